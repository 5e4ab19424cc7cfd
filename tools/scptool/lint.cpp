/*
 * Checks a game's scripts and configuration text files for mistakes the engine would accept
 * silently or stumble over, and reports each as a line-numbered error or warning. LintScript first
 * scans the raw bytes for text that is not Shift-JIS and for bad line ends, then tokenizes with
 * the engine's own CSCRIPT reader, gives each token its source line through ReadLinedTokens, and
 * hands the tokens to Linter. Linter walks them once, sending each command word by its argshapes
 * Shape to argument, block, variable or condition checks, while tracking open if( blocks, the #if
 * flag, labels and slot pictures. Game holds the opened packages that resource checks look into;
 * ListLinter, LintGalleryLists and LintAppData check the gallery lists and APPDATA.TXT the same
 * way.
 */
#include "lint.h"

#include <algorithm>
#include <map>
#include <cstdio>
#include <string>
#include <vector>

#include "adv/gallerylists.h"
#include "argshapes.h"
#include "capture/stagefile.h"
#include "platform/encoding.h"
#include "platform/file.h"
#include "script/commandtable.h"
#include "script/cscript.h"
#include "script/scriptargs.h"

namespace lint {

namespace {

// Limits of the text window and the name table, as the engine applies them.
constexpr int kMessageLines = 3;
// Counted as CountChars counts, so a double-byte character is one of the 30.
constexpr int kLineChars = 30;
constexpr int kNameChars = 7;
// Name numbers in both @text, and @def_text run from 0 to 127.
constexpr int kNameEntries = 128;
// A @text, token may list up to this many voice names.
constexpr int kVoices = 16;
// The most choices @select and @battle_select each accept.
constexpr int kChoices = 4;
// Measured on the @SET_COMMENT argument after its surrounding quotes are removed.
constexpr std::size_t kCommentBytes = 62;

using Tok = LinedToken;

// The reader yields an empty token for a trailing blank and "\n" or "\r" for line ends; all of
// these separate words rather than being words.
bool Blank(std::string_view t) { return t.empty() || t == "\n" || t == "\r"; }

// Unsigned decimal only: no sign, no spaces, and the empty string is not a number.
bool Digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number with an optional sign; large values saturate, which keeps range tests right.
bool Integer(std::string_view s, long long& value) {
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (!Digits(s)) return false;
  long long v = 0;
  // Clamping at 10^12 on each step keeps v from overflowing: twenty nines read as 1000000000000,
  // which is still outside every range checked here.
  for (char c : s) v = std::min(v * 10 + (c - '0'), 1'000'000'000'000LL);
  value = negative ? -v : v;
  return true;
}

// Steps by enc::CharLength, so a two-byte Shift-JIS character counts once; "AB" followed by one
// double-byte character counts 3.
int CountChars(std::string_view text) {
  int n = 0;
  for (std::size_t i = 0; i < text.size(); i += enc::CharLength(text.substr(i))) ++n;
  return n;
}

// Messages show tokens in UTF-8, with line ends escaped but backslashes left as they are.
std::string Show(std::string_view token) { return ShowToken(token, false); }

std::string Q(std::string_view token) { return "'" + Show(token) + "'"; }

// Builds the expected form from the field names, for example "SLOT,position,ms" for @chr_move.
std::string Form(const Shape& shape) {
  std::string form;
  for (int i = 0; i < shape.fieldCount; ++i) {
    if (i) form += ',';
    form += FieldName(shape.fields[i]);
  }
  return form;
}

template <std::size_t N>
bool OneOf(std::string_view text, const std::string_view (&words)[N]) {
  return std::find(std::begin(words), std::end(words), text) != std::end(words);
}

std::string Joined(std::initializer_list<std::string_view> words) {
  std::string s;
  for (std::string_view w : words) s += std::string(s.empty() ? "" : ", ") + std::string(w);
  return s;
}

bool ScriptExists(const Context& context, const std::string& path) {
  if (context.scripts) return context.scripts->GetSize(path) > 0;
  std::string_view rest = path;
  if (rest.substr(0, 4) == "SCP\\") rest.remove_prefix(4);
  auto native = fs::Resolve(rest, context.scriptDir);
  if (!native || fs::IsDir(*native)) return false;
  fs::File file;
  return file.Open(*native) && file.Size() > 0;
}

}  // namespace

std::vector<LinedToken> ReadLinedTokens(CSCRIPT& script) {
  std::vector<Tok> tokens;
  // Each line end that yields tokens leaves a marker naming the line after it, whether or not
  // that line holds anything. So the reader's number is that of the line after the last line
  // with words, and lags behind after blank and comment lines. Line e has words exactly when a
  // marker names e + 1; a token's own line is the first such line at or after the reader's.
  std::vector<int> wordLines;
  // `last` starts at the reader's initial number, so a marker is recorded only when that number
  // changes.
  int last = script.GetLine();
  for (;;) {
    std::string_view t = script.GetToken();
    if (script.GetLine() != last) {
      last = script.GetLine();
      // The new number names the line after the one that just ended, so the line with words is one
      // less.
      wordLines.push_back(last - 1);
    }
    tokens.push_back({t, last});
    // The EOF token is kept, so the linter's cursor always has a last token to stop on.
    if (t == "EOF") break;
  }
  for (Tok& t : tokens) {
    auto own = std::lower_bound(wordLines.begin(), wordLines.end(), t.line);
    if (own != wordLines.end()) t.line = *own;
    // Words before any marker that no line end closed stand on the first line.
    t.line = std::max(t.line, 1);
  }
  return tokens;
}

namespace {

// Walks the tokens once with a single cursor i_; each handler consumes the tokens of its own
// command, so what a token is read as depends on the handlers before it. Findings collect in out_
// and are handed back once by Run.
class Linter {
 public:
  Linter(std::vector<Tok> tokens, const Context& context) : toks_(std::move(tokens)), context_(context) {}

  std::vector<Diagnostic> Run() {
    for (;;) {
      const std::size_t at = i_;
      // `at` is the index of t, kept so Else and Close can record and refer back to the brace
      // token.
      const Tok& t = Next();
      if (t.text == "EOF") break;
      if (Blank(t.text)) continue;
      if (t.text == "}else{") {
        Else(at);
        continue;
      }
      if (t.text == "}") {
        Close(at);
        continue;
      }
      const CommandRow* row = FindCommand(t.text);
      // An engine word is looked up by the engine's spelling of it, which can differ from the
      // token: "$[3]" finds the "$" shape. Other words are tried exactly as written.
      const Shape* shape = row ? FindShape(row->word) : FindShape(t.text);
      if (!shape) {
        // A word of the engine's table that this tool does not describe takes nothing more.
        if (!row && t.text.back() == ':') {
          Label(t);
        } else if (!row) {
          const std::string_view near = NearestCommand(t.text);
          Error(t.line, "unknown word " + Q(t.text) + (near.empty() ? "" : " (did you mean " + std::string(near) + "?)"));
        }
        continue;
      }
      Command(t, *shape);
    }
    // Every if( still open at EOF was never closed; each is reported at its own line.
    for (const IfBlock& b : ifs_) Error(b.line, "if( without its closing }");
    if (flagOpen_) Error(flagLine_, "#if without #endif");
    // The stable sort keeps findings on one line in the order they were made. Run moves out_ away,
    // so it is called once per Linter.
    std::stable_sort(out_.begin(), out_.end(), [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
    return std::move(out_);
  }

 private:
  // One open if(: thenStart is the token index just after its condition, where the skip for a
  // failed condition begins.
  struct IfBlock {
    int line = 0;
    std::size_t thenStart = 0;
    bool hasElse = false;
    std::size_t elseAt = 0;  // the "}else{" token
  };

  // Clamped to the last token, which is always "EOF", so reading past the end keeps returning EOF.
  const Tok& Peek() const { return toks_[std::min(i_, toks_.size() - 1)]; }
  const Tok& Next() {
    const Tok& t = Peek();
    // The cursor never moves past the last token, so Next at EOF returns EOF again.
    if (i_ < toks_.size() - 1) ++i_;
    return t;
  }
  void SkipBlanks() {
    while (Peek().text != "EOF" && Blank(Peek().text)) Next();
  }

  // The third field marks a warning; PrintReport counts the two kinds apart and only errors make
  // the run fail.
  void Error(int line, std::string text) { out_.push_back({line, std::move(text), false}); }
  void Warning(int line, std::string text) { out_.push_back({line, std::move(text), true}); }

  // A label seen twice: a jump finds the nearest one after it, so which one runs depends on
  // where the jump stands.
  void Label(const Tok& t) {
    // try_emplace keeps the first definition's line, so every later duplicate is reported against
    // it.
    auto [at, added] = labels_.try_emplace(std::string(t.text), t.line);
    if (!added) {
      Error(t.line, "label " + Q(t.text) + " is defined again (first on line " + std::to_string(at->second) +
                        "): a jump goes to the nearest one after it");
    }
  }

  // What each slot's buffers hold as far as this script shows: a picture loaded into the hidden
  // buffer and not yet brought to the front, and whether any command filled the shown one.
  struct SlotState {
    int loadedLine = 0;  // the @chr_load waiting in the hidden buffer, or 0
    bool shownFilled = false;
  };

  // Walks each letter of a slot field such as "AC"; letters outside A to C are ignored. Reports at
  // line_, which the caller sets first.
  void TrackSlots(std::string_view word, std::string_view slots) {
    for (char c : slots) {
      if (c < 'A' || c > 'C') continue;
      SlotState& s = slots_[c - 'A'];
      if (word == "@chr_load") {
        s.loadedLine = line_;
      } else if (word == "@chr_change" || word == "@chr_slide_in" || word == "@chr_turn" || word == "@chr_swap_screen") {
        // The hidden buffer comes to the front.
        s.loadedLine = 0;
        s.shownFilled = true;
      } else if (word == "@chr_show" && !s.shownFilled && s.loadedLine > 0) {
        Warning(line_, std::string("@chr_show ") + c + ": nothing filled slot " + c +
                           "'s shown buffer; the picture @chr_load put in its hidden buffer on line " +
                           std::to_string(s.loadedLine) + " stays hidden (bring it forward with @chr_swap_screen " + c +
                           " first, or show it with @chr_change or @chr_slide_in)");
      }
    }
  }

  // A word that ends a block whose closing brace is missing.
  static bool StartsCommand(std::string_view t) {
    // Block parsers stop here when a closing brace is missing: any known command word, an if(, an
    // }else{ or EOF ends the block.
    if (t == "}else{" || t == "EOF" || t.substr(0, 3) == "if(") return true;
    if (t.empty() || (t[0] != '@' && t[0] != '#')) return false;
    return FindCommand(t) != nullptr || FindShape(t) != nullptr;
  }

  void Command(const Tok& t, const Shape& shape) {
    switch (shape.block) {
      case Block::kNone: Arguments(t, shape); return;
      case Block::kCondition: Condition(t); return;
      case Block::kVariable: Variable(t); return;
      case Block::kText: Text(t); return;
      case Block::kDefText: DefText(t); return;
      case Block::kSelect: Select(t); return;
      case Block::kBattleSelect: BattleSelect(t); return;
      case Block::kFlagIf: FlagIf(t); return;
      // #endif closes the flag block even when none was open, so each stray #endif is reported.
      case Block::kFlagEndif:
        if (!flagOpen_) Error(t.line, "#endif without #if");
        flagOpen_ = false;
        return;
    }
  }

  // --- one argument token of comma-separated fields ---

  void Arguments(const Tok& t, const Shape& shape) {
    // A word without fields consumes nothing, so the next token is read as a new word.
    if (shape.fieldCount == 0) return;
    const Tok& a = Next();
    const std::string word = Show(t.text);
    // The argument must be the very next token; a line end or EOF there means it was left out.
    if (Blank(a.text) || a.text == "EOF") {
      Error(t.line, word + ": missing argument (" + Form(shape) + ")");
      return;
    }
    // As the engine splits: the last field takes the rest, commas and all.
    std::string_view fields[4];
    int count = 0;
    std::string_view rest = a.text;
    // Splits at no more than fieldCount - 1 commas: with @chr_load's SLOT,file, "A,pic,1.png"
    // gives "A" and "pic,1.png".
    while (count < shape.fieldCount - 1) {
      std::size_t comma = rest.find(',');
      if (comma == std::string_view::npos) break;
      fields[count++] = rest.substr(0, comma);
      rest.remove_prefix(comma + 1);
    }
    fields[count++] = rest;
    const std::string head = word + " " + Show(a.text) + ": ";
    // Too few commas leave count short, as "A" alone does for @chr_move's SLOT,position,ms.
    if (count < shape.fieldCount) {
      Error(a.line, head + "expects " + Form(shape));
      return;
    }
    // Only the first bad field of a token is reported, and the later checks are skipped.
    for (int i = 0; i < count; ++i) {
      std::string problem = FieldProblem(shape.fields[i], fields[i]);
      if (!problem.empty()) {
        Error(a.line, head + problem);
        return;
      }
    }
    if (shape.word == "@SET_COMMENT") {
      std::string_view c = a.text;
      // Surrounding double quotes are not counted toward the 62 bytes.
      if (c.size() >= 2 && c.front() == '"' && c.back() == '"') c = c.substr(1, c.size() - 2);
      if (c.size() > kCommentBytes) Error(a.line, head + "a save comment holds at most 62 bytes");
    }
    // The file is always the last field; resources are checked only when a game folder was opened.
    if (shape.resource != Resource::kNone && context_.game) CheckResource(a.line, shape.resource, fields[count - 1]);
    if (shape.fields[0] == Field::kSlot || shape.fields[0] == Field::kSlots) {
      line_ = a.line;
      TrackSlots(shape.word, fields[0]);
    } else if (shape.word == "@anime_load") {
      // The animation fills slot B or C's buffers directly.
      long long no = 0;
      // FieldProblem has already held the pattern to 0..3, so 0 or 1 marks slot index 1 (B) and 2
      // or 3 marks index 2 (C).
      if (Integer(fields[0], no)) slots_[no / 2 + 1].shownFilled = true;
    }
  }

  // Returns "" for an acceptable field, otherwise a message without the word and argument, which
  // Arguments puts in front.
  std::string FieldProblem(Field field, std::string_view f) {
    static constexpr std::string_view kSlots[] = {"A", "B", "C", "AB", "AC", "BC", "ABC"};
    static constexpr std::string_view kSides[] = {"top", "bottom", "left", "right"};
    static constexpr std::string_view kScrolls[] = {"up", "down", "left", "right"};
    long long v = 0;
    // Parses into v and tests lo..hi inclusive; the message shows the parsed value, which may be
    // the saturated one.
    auto range = [&](long long lo, long long hi, const char* what) -> std::string {
      if (!Integer(f, v)) return Q(f) + " is not a number";
      if (v < lo || v > hi) return std::string(what) + " " + std::to_string(v) + " is not " + std::to_string(lo) + " to " + std::to_string(hi);
      return {};
    };
    switch (field) {
      case Field::kSlot:
        return f == "A" || f == "B" || f == "C" ? std::string() : Q(f) + " is not a slot (A, B or C)";
      case Field::kSlots:
        return OneOf(f, kSlots) ? std::string() : Q(f) + " is not a slot or slots (A, B, C, AB, AC, BC, ABC)";
      case Field::kSide:
        return OneOf(f, kSides) ? std::string() : Q(f) + " is not one of " + Joined({"top", "bottom", "left", "right"});
      case Field::kScroll:
        return OneOf(f, kScrolls) ? std::string() : Q(f) + " is not one of " + Joined({"up", "down", "left", "right"});
      case Field::kQuake: return f == "ver" || f == "hor" ? std::string() : Q(f) + " is not ver or hor";
      case Field::kOnOff: return f == "on" || f == "off" ? std::string() : Q(f) + " is not on or off";
      case Field::kShowHide: return f == "show" || f == "hide" ? std::string() : Q(f) + " is not show or hide";
      case Field::kPosition: return range(0, 4, "position");
      case Field::kMs:
        if (!Integer(f, v)) return Q(f) + " is not a number";
        return v < 0 ? "negative duration " + std::to_string(v) : std::string();
      case Field::kNumber: return Integer(f, v) ? std::string() : Q(f) + " is not a number";
      case Field::kCount:
        if (!Integer(f, v)) return Q(f) + " is not a number";
        return v < 0 ? "negative value " + std::to_string(v) : std::string();
      case Field::kLevel: return range(0, 100, "volume");
      case Field::kChannel:
        // A channel must be bare digits, so "+3" is refused here although Integer would take it.
        if (!Digits(f)) return Q(f) + " is not a channel (0 to 7)";
        return range(0, 7, "channel");
      case Field::kAnimeEntry: return range(0, 31, "entry");
      case Field::kPattern: return range(0, 3, "pattern");
      case Field::kOmoide: return range(1, 20, "flag");
      // The file is only checked for being there; whether it exists in the game is CheckResource's
      // job.
      case Field::kFile: return f.empty() ? "missing file name" : std::string();
      case Field::kAny: return {};
      case Field::kScript: {
        std::string path = "SCP\\" + std::string(f);
        // ".scp" is appended unless the name already holds it anywhere: "ep1" is checked as
        // SCP\ep1.scp, and "ep1.scp" as written.
        if (f.find(".scp") == std::string_view::npos) path += ".scp";
        return ScriptExists(context_, path) ? std::string() : "script " + Show(path) + " not found";
      }
      case Field::kStage: return StageProblem(f);
      case Field::kLabel:
        // A bare "*", or a name without the star, is rejected before the label is looked for.
        if (f.size() < 2 || f[0] != '*') return Q(f) + " is not a label reference (*name)";
        return LabelExists(f) ? std::string() : "label " + Show(f) + " not found";
    }
    return {};
  }

  // A stage file of the system package, and the scripts it hands back to (named as they are).
  std::string StageProblem(std::string_view name) {
    // Uses the scripts package when there is one, otherwise system.pkd; with neither, the check is
    // skipped instead of failing.
    const CPACK* pack = context_.scripts;
    if (!pack && context_.game && context_.game->hasSystem) pack = &context_.game->system;
    if (!pack) return {};  // stage files live in the system package only
    const std::string path = "STAGEDATA\\" + std::string(name) + ".conf";
    CSCRIPT stage;
    if (pack->GetSize(path) <= 0 || !stage.Load(path, *pack)) return "stage file " + Show(path) + " not found";
    StageFile file;
    file.Read(stage);
    // Both scripts a stage can lead to are checked; an empty name means the stage names none.
    for (const std::string* next : {&file.nextScript, &file.gameOverScript}) {
      if (next->empty()) continue;
      const std::string script = "SCP\\" + *next;
      if (!ScriptExists(context_, script)) return Show(path) + " hands back to " + Show(script) + ", which is not there";
    }
    return {};
  }

  // Searches the whole token list, so a label defined after the reference counts too; "*start"
  // matches a token "start:".
  bool LabelExists(std::string_view reference) const {
    std::string target(reference.substr(1));
    target += ':';
    return std::any_of(toks_.begin(), toks_.end(), [&](const Tok& t) { return t.text == target; });
  }

  // A choice target: "*label" in this script, or another script.
  void Target(int line, std::string_view target) {
    if (target.empty()) {
      Error(line, "choice without a target");
    } else if (target[0] == '*') {
      if (!LabelExists(target)) Error(line, "label " + Show(target) + " not found");
    } else {
      // A choice's script target always gets ".scp" appended, unlike a @load argument.
      std::string path = "SCP\\" + std::string(target) + ".scp";
      if (!ScriptExists(context_, path)) Error(line, "script " + Show(path) + " not found");
    }
  }

  // --- pictures, sounds and movies of the game ---

  void InPackage(int line, const CPACK& pack, bool open, const char* packName, const std::string& path) {
    // A package that did not open is treated like a missing member, size -1.
    const int32_t size = open ? pack.GetSize(path) : -1;
    if (size < 0) {
      Error(line, Show(path) + " not found in " + packName);
    } else if (size == 0) {
      Error(line, Show(path) + " is empty in " + packName);
    }
  }

  void Loose(int line, const std::string& path) {
    auto native = fs::Resolve(path, context_.game->dir);
    if (!native || fs::IsDir(*native)) Error(line, Show(path) + " not found in the game folder");
  }

  // Builds the path inside the package or folder that this kind of file is looked for in, then
  // checks that the file is present.
  void CheckResource(int line, lint::Resource kind, std::string_view file) {
    const Game& g = *context_.game;
    const std::string name(file);
    switch (kind) {
      case Resource::kBg: {
        const std::string path = "BG\\" + name;
        // A background path holding SYSTEM anywhere, case as written, is looked for in system.pkd
        // instead of bg.pkd.
        if (path.find("SYSTEM") != std::string::npos) {
          InPackage(line, g.system, g.hasSystem, "system.pkd", path);
        } else {
          InPackage(line, g.bg, g.hasBg, "bg.pkd", path);
        }
        return;
      }
      case Resource::kChr: InPackage(line, g.chr, g.hasChr, "chr.pkd", "CHR\\" + name); return;
      case Resource::kFont: InPackage(line, g.system, g.hasSystem, "system.pkd", "textbox\\" + name); return;
      case Resource::kSe: Loose(line, "SOUND\\SE\\" + name); return;
      case Resource::kBgm: Loose(line, "SOUND\\BGM\\" + name); return;
      case Resource::kMovie: {
        // The engine drops the last four characters, the extension, and opens the rest.
        if (name.size() <= 4) {
          Error(line, "movie name " + Q(name) + " has nothing before its four-character extension");
          return;
        }
        const std::string stem = name.substr(0, name.size() - 4);
        // Both DATA\1 and DATA\2 must hold the stem; each missing copy is reported on its own.
        Loose(line, "DATA\\1\\" + stem);
        Loose(line, "DATA\\2\\" + stem);
        return;
      }
      case Resource::kNone: return;
    }
  }

  // --- blocks ---

  // The "{" that opens a block, on a line of its own after the command. Not consumed when
  // missing, so the lines that follow are still read.
  bool Open(const Tok& t, const std::string& word) {
    // The cursor is restored on failure, so the blanks skipped while looking for { are read again
    // by the caller's loop.
    const std::size_t keep = i_;
    SkipBlanks();
    if (Peek().text == "{") {
      Next();
      return true;
    }
    i_ = keep;
    Error(t.line, word + " without { (a line holding only {)");
    return false;
  }

  void Text(const Tok& t) {
    const std::size_t at = t.text.find("@text,");
    const std::string word = Show(t.text);
    // Characters before "@text," in the same token are reported, and reading goes on from after
    // it.
    if (at > 0) Error(t.line, Q(t.text) + ": text before @text,");
    std::string_view rest = t.text.substr(at + 6);
    const std::size_t comma = rest.find(',');
    const std::string_view number = rest.substr(0, comma);
    long long n = -1;
    // Digits is tested first so that a sign is refused; values from 128 up and non-numbers share
    // one message.
    if (!Digits(number) || !Integer(number, n) || n >= kNameEntries) {
      Error(t.line, word + ": name number " + Q(number) + " is not 0 to 127");
    }
    // Voice names follow the name number after a comma.
    if (comma != std::string_view::npos) Voices(t.line, word, rest.substr(comma + 1));

    const bool opened = Open(t, "@text");
    if (opened) {
      // The engine drops the token right after "{", so "{" must end its line.
      const Tok& after = Peek();
      if (after.text != "\n" && after.text != "EOF") {
        Error(after.line, "text after { is dropped: { must stand alone on its line");
        // The dropped token is consumed, so it is not also checked as a message line.
        Next();
      }
    }
    int lines = 0;
    int lastLine = -1;
    for (;;) {
      const Tok& l = Peek();
      if (l.text == "\n") {
        Next();
        continue;
      }
      // "}" or "},nowait" closes the message; any other token starting with } ends it with an
      // error.
      if (l.text == "}" || l.text == "},nowait") {
        Next();
        return;
      }
      if (!l.text.empty() && l.text[0] == '}') {
        Next();
        Error(l.line, Q(l.text) + " does not close @text: } or },nowait");
        return;
      }
      // A command word here means the closing brace is missing; it is not consumed, so Run reads
      // it next. It is reported only when { was present, since Open already reported a missing
      // one.
      if (StartsCommand(l.text)) {
        if (opened) Error(t.line, "@text without } (a line holding only } or },nowait)");
        return;
      }
      Next();
      // Two tokens from one source line mean the reader split the line at a blank; an empty one is
      // a trailing blank.
      if (l.line == lastLine) {
        Error(l.line, l.text.empty() ? "a blank at the end of a message line makes an empty line of its own"
                                     : "two message lines on one source line: quote a line that holds blanks");
      }
      lastLine = l.line;
      // Reported once, at the fourth line; further lines add no more of this error.
      if (++lines == kMessageLines + 1) Error(l.line, "more than three lines in one message");
      const int chars = CountChars(l.text);
      if (chars > kLineChars) {
        Error(l.line, "message line of " + std::to_string(chars) + " characters (at most 30, quotes included)");
      }
      HalfWidth(l);
    }
  }

  // The text window draws double-byte characters only; the others take no room and show
  // nothing. The quotes round a line are the script's, not the text's.
  void HalfWidth(const Tok& l) {
    std::string_view text = l.text;
    // Quotes are stripped only when both ends hold one.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    std::vector<std::string_view> seen;
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t n = enc::CharLength(text.substr(i));
      const std::string_view ch = text.substr(i, n);
      // Each distinct single-byte character is listed once, in order of first appearance: "A.A"
      // lists 'A' and '.'.
      if (n == 1 && std::find(seen.begin(), seen.end(), ch) == seen.end()) seen.push_back(ch);
      i += n;
    }
    if (seen.empty()) return;
    std::string names;
    for (std::string_view ch : seen) names += (names.empty() ? "" : ", ") + Q(ch);
    Warning(l.line, "half-width characters are not drawn: " + names + " (write them full-width)");
  }

  // Splits the rest of the @text, token at commas; empty names are counted but not looked up, and
  // files are checked only when a game folder was opened.
  void Voices(int line, const std::string& word, std::string_view list) {
    int count = 0;
    for (;;) {
      const std::size_t comma = list.find(',');
      const std::string_view voice = list.substr(0, comma);
      // Reported once, at the seventeenth name.
      if (++count == kVoices + 1) Error(line, word + ": more than 16 voices");
      if (!voice.empty() && context_.game) Loose(line, "SOUND\\VOICE\\" + std::string(voice) + ".ogg");
      if (comma == std::string_view::npos) break;
      list.remove_prefix(comma + 1);
    }
  }

  // Entries are read a word at a time, as the engine reads them: a number and the three words
  // after it, wherever the line ends fall.
  void DefText(const Tok& t) {
    const bool opened = Open(t, "@def_text");
    for (;;) {
      while (Peek().text == "\n") Next();
      const Tok& first = Peek();
      if (first.text == "}") {
        Next();
        return;
      }
      if (StartsCommand(first.text)) {
        if (opened) Error(t.line, "@def_text without }");
        return;
      }
      Next();
      const int line = first.line;
      if (first.text.empty()) {
        // The empty token is consumed alone, and the next token starts a new entry.
        Error(line, "@def_text: a blank at the end of an entry line is read as the next entry's number");
        continue;
      }
      // Here an entry is cut short at a line end, } or EOF, and an entry with fewer than four
      // words is reported.
      std::string_view fields[4] = {first.text};
      std::string entry = Show(first.text);
      int count = 1;
      while (count < 4) {
        const std::string_view f = Peek().text;
        if (f == "\n" || f == "}" || f == "EOF") break;
        fields[count++] = Next().text;
        entry += " " + Show(f);
      }
      const std::string head = "@def_text entry '" + entry + "': ";
      if (count < 4) {
        Error(line, head + "expects number, name, colour, on|off");
        continue;
      }
      long long n = -1;
      if (!Digits(fields[0]) || !Integer(fields[0], n) || n >= kNameEntries) {
        Error(line, head + "name number " + Q(fields[0]) + " is not 0 to 127");
      }
      if (CountChars(fields[1]) > kNameChars) Error(line, head + "a name holds at most 7 characters");
      // The colour must be one to four hex digits in either case: "ff0" passes, "" and "12345" do
      // not.
      const bool hex = !fields[2].empty() && fields[2].size() <= 4 &&
                       fields[2].find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
      if (!hex) Error(line, head + "colour " + Q(fields[2]) + " is not 1 to 4 hex digits");
      // The accepted spellings of the name plate switch.
      static constexpr std::string_view kPlate[] = {"on", "ON", "On", "off", "OFF", "Off"};
      if (!OneOf(fields[3], kPlate)) Error(line, head + Q(fields[3]) + " is not on or off");
    }
  }

  // Each choice is one token, text,target, split at its first comma; a token without a comma is
  // reported and not counted among the four.
  void Select(const Tok& t) {
    const bool opened = Open(t, "@select");
    int choices = 0;
    for (;;) {
      SkipBlanks();
      const Tok& c = Peek();
      if (c.text == "}") {
        Next();
        break;
      }
      if (StartsCommand(c.text)) {
        if (opened) Error(t.line, "@select without }");
        break;
      }
      Next();
      const std::size_t comma = c.text.find(',');
      if (comma == std::string_view::npos) {
        Error(c.line, "choice " + Q(c.text) + " has no ,target (quote a text that holds blanks)");
        continue;
      }
      // Reported once, at the fifth choice.
      if (++choices == kChoices + 1) Error(c.line, "more than four choices");
      Target(c.line, c.text.substr(comma + 1));
    }
    // Also reported when the block was never opened and nothing followed.
    if (choices == 0) Error(t.line, "@select without choices");
  }

  // Choices are text,target,value, and the block ends with a token holding "},", then the time
  // limit and the target taken when it runs out, as in "},10,*late".
  void BattleSelect(const Tok& t) {
    const bool opened = Open(t, "@battle_select");
    int choices = 0;
    for (;;) {
      SkipBlanks();
      const Tok& c = Peek();
      // Any token holding "}," ends the block, wherever the "}," stands in it.
      if (c.text.find("},") != std::string_view::npos) {
        Next();
        // "},seconds,target": the time limit and where the story goes when it runs out.
        std::string_view rest = c.text.substr(c.text.find("},") + 2);
        const std::size_t comma = rest.find(',');
        long long seconds = 0;
        if (comma == std::string_view::npos) {
          Error(c.line, Q(c.text) + ": expects },seconds,target");
        } else if (!Integer(rest.substr(0, comma), seconds) || seconds <= 0) {
          Error(c.line, Q(c.text) + ": the time limit " + Q(rest.substr(0, comma)) + " is not a number of seconds above 0");
        } else {
          Target(c.line, rest.substr(comma + 1));
        }
        break;
      }
      if (c.text == "}") {
        Next();
        Error(c.line, "@battle_select ends with },seconds,target, not }");
        break;
      }
      if (StartsCommand(c.text)) {
        if (opened) Error(t.line, "@battle_select without },seconds,target");
        break;
      }
      Next();
      const std::size_t first = c.text.find(',');
      // `second` stays npos when there is no first comma, so one test covers both missing commas.
      const std::size_t second = first == std::string_view::npos ? first : c.text.find(',', first + 1);
      if (second == std::string_view::npos) {
        Error(c.line, "choice " + Q(c.text) + ": expects text,target,value");
        continue;
      }
      if (++choices == kChoices + 1) Error(c.line, "more than four choices");
      std::string_view value = c.text.substr(second + 1);
      // The value runs to the next comma or the end: "yes,*a,3,x" gives "3".
      value = value.substr(0, value.find(','));
      long long v = 0;
      if (!Integer(value, v)) Error(c.line, "choice " + Q(c.text) + ": the needed value " + Q(value) + " is not a number");
      // The target lies between the first two commas.
      Target(c.line, c.text.substr(first + 1, second - first - 1));
    }
    if (choices == 0) Error(t.line, "@battle_select without choices");
  }

  // --- variables and conditions ---

  // What is wrong with a variable reference ("" when nothing); `suffix` is what follows "]".
  static std::string VariableProblem(std::string_view text, std::string_view& suffix) {
    // $[n] takes indexes 0 to 100, $FAV[n] 0 to 5 and $SYS[n] 0 to 32; the prefix length says
    // where "[" must stand.
    int max = 100;
    std::size_t prefix = 1;
    if (text.substr(0, 4) == "$FAV") {
      max = 5;
      prefix = 4;
    } else if (text.substr(0, 4) == "$SYS") {
      max = 32;
      prefix = 4;
    }
    const std::size_t open = text.find('[');
    if (open == std::string_view::npos) return Q(text) + ": variable without [";
    // A [ anywhere else, as in "$X[1]", means the text matches none of the variable forms.
    if (open != prefix) return Q(text) + " is not a variable ($[n], $FAV[n] or $SYS[n])";
    const std::size_t close = text.find(']', open + 1);
    if (close == std::string_view::npos) return Q(text) + ": variable without ]";
    const std::string_view index = text.substr(open + 1, close - open - 1);
    long long n = 0;
    if (!Digits(index) || !Integer(index, n)) return Q(text) + ": index " + Q(index) + " is not a number";
    if (n > max) return Q(text) + ": index " + std::to_string(n) + " is above " + std::to_string(max);
    // `suffix` is left unchanged on any problem and set only on success.
    suffix = text.substr(close + 1);
    return {};
  }

  void Variable(const Tok& t) {
    std::string_view suffix;
    std::string problem = VariableProblem(t.text, suffix);
    if (!problem.empty()) {
      Error(t.line, problem);
      // The engine drops the statement with its "= value".
      if (t.text.find("++", 1) == std::string_view::npos && t.text.find("--", 1) == std::string_view::npos &&
          Peek().text == "=") {
        Next();
        Next();
      }
      return;
    }
    // x++ and x-- are complete statements.
    if (suffix == "++" || suffix == "--") return;
    if (!suffix.empty()) {
      Error(t.line, Q(t.text) + ": expects ++, -- or = value");
      return;
    }
    // = must be its own token: "$[1]=3" leaves the suffix "=3" and was caught above, and "$[1] =3"
    // fails here.
    if (Peek().text != "=") {
      Error(t.line, Q(t.text) + ": expects ++, -- or = value (with blanks around =)");
      return;
    }
    Next();
    const Tok& v = Next();
    if (Blank(v.text) || v.text == "EOF") {
      Error(t.line, Q(t.text) + " =: missing value");
    } else if (!Digits(v.text)) {
      // A value is bare digits only: "-1", "+2" and "$[3]" are refused.
      Error(v.line, Q(t.text) + " = " + Show(v.text) + ": the value must be decimal digits (no sign, no variable)");
    }
  }

  void Condition(const Tok& t) {
    // if( must be a token of its own; in "if(x" the text after if( is lost.
    if (t.text.size() > 3) Error(t.line, Q(t.text) + ": text right after if( is not read; put a blank after if(");
    std::vector<std::string_view> queue;
    int depth = 0;
    bool closed = false;
    for (;;) {
      const Tok& c = Peek();
      // The condition runs to "){" on the same line; reaching the line end first is reported, but
      // the if( is still pushed.
      if (c.text == "){") {
        Next();
        closed = true;
        break;
      }
      if (c.text == "\n" || c.text == "EOF") break;
      Next();
      // Parentheses only track depth and are not kept as operands or comparisons.
      if (c.text == "(") {
        ++depth;
      } else if (c.text == ")") {
        if (--depth < 0) Error(c.line, "too many ) in the condition");
      } else if (!c.text.empty()) {
        queue.push_back(c.text);
      }
    }
    if (!closed) Error(t.line, "if( without ){ on its line");
    if (queue.empty()) {
      Error(t.line, "if( without a condition");
    } else {
      // Tokens must alternate operand, comparison, operand: even positions a number or variable,
      // odd ones ==, < or >. So "$[1] == 3 < 5" has an acceptable shape.
      for (std::size_t k = 0; k < queue.size(); ++k) {
        std::string_view q = queue[k];
        if (k % 2 == 1) {
          if (q != "==" && q != "<" && q != ">") Error(t.line, Q(q) + " is not a comparison (==, < or >)");
        } else if (q.find('$') != std::string_view::npos) {
          std::string_view suffix;
          std::string problem = VariableProblem(q, suffix);
          // A variable in a condition cannot carry ++ or --.
          if (problem.empty() && !suffix.empty()) problem = Q(q) + " is not a variable";
          if (!problem.empty()) Error(t.line, problem);
        } else if (!Digits(q)) {
          Error(t.line, "operand " + Q(q) + " is not a number or a variable");
        }
      }
      // An even count means the last token was a comparison: "$[1] ==" has two.
      if (queue.size() % 2 == 0) Error(t.line, "the condition ends with a comparison and no operand");
    }
    // thenStart is the token after "){", or where reading stopped, the point a failed condition's
    // skip begins.
    ifs_.push_back({t.line, i_, false, 0});
  }

  void Else(std::size_t at) {
    const Tok& t = toks_[at];
    // A second }else{ for the same if( is reported like one without an if(.
    if (ifs_.empty() || ifs_.back().hasElse) {
      Error(t.line, "}else{ without if(");
      return;
    }
    ifs_.back().hasElse = true;
    ifs_.back().elseAt = at;
  }

  // Pops the innermost if( and checks the skips the engine makes for it: of the then part when the
  // condition fails, and of the else part when it holds.
  void Close(std::size_t at) {
    if (ifs_.empty()) {
      Error(toks_[at].line, "} without if(");
      return;
    }
    const IfBlock b = ifs_.back();
    ifs_.pop_back();
    // The engine skips a block by looking for the first "}" (or "}else{"), whatever block it
    // closes; the words after that one run even though their block was to be skipped.
    const std::size_t thenEnd = b.hasElse ? b.elseAt : at;
    const std::size_t stop = SkipCheck(b.line, b.thenStart, thenEnd, true, "if the condition fails");
    // Skipped when SkipCheck already reported words running anyway, so each if( gets at most one
    // of the two messages.
    if (b.hasElse && stop < thenEnd && !ranAnyway_) {
      // The "}else{" is then met as a word, and what it does depends on the if( blocks before.
      Error(b.line, "if the condition fails, the engine's skip ends at the } of line " + std::to_string(toks_[stop].line) +
                        " and meets the }else{ of line " + std::to_string(toks_[b.elseAt].line) +
                        " as a word: whether the else part runs depends on earlier if( blocks");
    }
    // The else part is skipped up to the first "}" only; an "}else{" inside it does not stop the
    // skip, hence elseStops is false.
    if (b.hasElse) SkipCheck(toks_[b.elseAt].line, b.elseAt + 1, at, false, "if the condition holds");
  }

  // Where the engine's skip from `from` stops (`end` when the block's own brace); reports words
  // between that stop and `end`, which run although their block was skipped.
  std::size_t SkipCheck(int line, std::size_t from, std::size_t end, bool elseStops, const char* when) {
    ranAnyway_ = false;
    std::size_t stop = from;
    while (stop < end && toks_[stop].text != "}" && !(elseStops && toks_[stop].text == "}else{")) ++stop;
    // The block's own brace was the first one found, so the skip ends where it should.
    if (stop >= end) return end;
    for (std::size_t k = stop + 1; k < end; ++k) {
      std::string_view w = toks_[k].text;
      // Blanks and further braces are not words that run.
      if (Blank(w) || w == "}" || w == "}else{") continue;
      Error(line, std::string(when) + ", the engine's skip ends at the } of line " + std::to_string(toks_[stop].line) +
                      " and line " + std::to_string(toks_[k].line) + " runs anyway");
      ranAnyway_ = true;
      // Only the first word that runs is reported.
      break;
    }
    return stop;
  }

  void FlagIf(const Tok& t) {
    const Tok& name = Next();
    if (Blank(name.text) || name.text == "EOF") Error(t.line, "#if: missing CG name");
    else if (context_.cgList && context_.cgList->FlagOf(name.text) < 0) {
      Error(t.line, "#if " + Show(name.text) + ": not a picture of the CG list, so the block never runs");
    }
    // #if blocks do not nest: a second one is reported and moves the open line to itself.
    if (flagOpen_) Error(t.line, "#if inside an #if block: the first #endif ends both");
    flagOpen_ = true;
    flagLine_ = t.line;
  }

  std::vector<Tok> toks_;
  const Context& context_;
  // Index of the next token to read; it stays below toks_.size().
  std::size_t i_ = 0;
  // The innermost open if( is last.
  std::vector<IfBlock> ifs_;
  bool flagOpen_ = false;
  int flagLine_ = 0;
  bool ranAnyway_ = false;  // the last SkipCheck found words that run anyway
  std::vector<Diagnostic> out_;
  // Label text with its colon, mapped to its first defining line.
  std::map<std::string, int> labels_;
  // Indexed 0 to 2 for slots A to C.
  SlotState slots_[3];
  // The line TrackSlots reports at, set just before each call.
  int line_ = 0;
};

// Line ends the reader cannot take: a line feed alone, or a last line without CR LF.
bool LineEndProblems(const uint8_t* data, std::size_t size, std::vector<Diagnostic>& out) {
  // Returns true only for a bare LF, which stops all further checks of the script; a last line
  // without CR LF is reported while linting goes on. A last line of only blanks, or starting with
  // // after blanks, loses no word and is not reported.
  int line = 1;
  std::size_t lineStart = 0;
  for (std::size_t p = 0; p < size; ++p) {
    if (data[p] != '\n') continue;
    // p == 0 means the file starts with LF, with no CR before it.
    if (p == 0 || data[p - 1] != '\r') {
      out.push_back({line, "line ends in LF alone: scripts need CR LF line ends (nothing else checked)"});
      return true;
    }
    ++line;
    lineStart = p + 1;
  }
  // The bytes after the last LF form the unterminated last line; for a file ending in CR LF it is
  // empty.
  std::string_view last(reinterpret_cast<const char*>(data) + lineStart, size - lineStart);
  const std::size_t first = last.find_first_not_of(" \t");
  if (first != std::string_view::npos && last.substr(first, 2) != "//") {
    out.push_back({line, "the last line has no CR LF: the engine drops its last word"});
  }
  return false;
}

}  // namespace

// Returns true for any existing folder; each package that cannot be resolved or opened only leaves
// its flag false, which LintGameFiles reports.
bool Game::Open(const std::string& gameDir, std::string* error) {
  dir = gameDir;
  if (!fs::IsDir(gameDir)) {
    if (error) *error = gameDir + " is not a folder";
    return false;
  }
  auto open = [&](CPACK& pack, const char* name) {
    auto native = fs::Resolve(name, gameDir);
    return native && pack.OpenFile(*native);
  };
  hasSystem = open(system, "system.pkd");
  hasBg = open(bg, "bg.pkd");
  hasChr = open(chr, "chr.pkd");
  hasThumb = open(thumb, "thumb.pkd");
  return true;
}

namespace {

// Bytes of the code page: a single byte below 0x80 or a half-width katakana, or a lead byte
// with a trail byte. (Unassigned pairs are left to the engine; they show as a blank.)
std::size_t SjisLength(const uint8_t* p, std::size_t left) {
  // Returns 0 when the byte cannot start a character, or when a lead byte has no valid trail byte,
  // including a lead byte at the very end.
  const uint8_t b = p[0];
  if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) return 1;
  if (!((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) || left < 2) return 0;
  const uint8_t t = p[1];
  return (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC) ? 2 : 0;
}

// Well-formed UTF-8 holding at least one character beyond ASCII.
bool LooksUtf8(const uint8_t* data, std::size_t size) {
  bool wide = false;
  for (std::size_t i = 0; i < size;) {
    const uint8_t b = data[i];
    // The lead byte's high bits give the length, and every following byte must be a continuation
    // byte.
    std::size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 && b >= 0xC2 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 && b <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > size) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((data[i + k] & 0xC0) != 0x80) return false;
    }
    wide = wide || n > 1;
    i += n;
  }
  // Pure ASCII returns false: it is valid Shift-JIS as well, so there is nothing to convert.
  return wide;
}

// Counts the LF bytes before `at`, scanning from the start on every call.
int LineAt(const uint8_t* data, std::size_t at) {
  return 1 + static_cast<int>(std::count(data, data + at, static_cast<uint8_t>('\n')));
}

// Levenshtein distance with one rolling row, where `diagonal` keeps the previous row's value at
// j-1 before it is overwritten; "@wiat" to "@wait" is 2.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

}  // namespace

// Returns true only when the file looks like UTF-8, which ends the lint; otherwise it reports the
// first bad byte with a count of the other lines holding such bytes and lets linting go on.
bool EncodingProblems(const uint8_t* data, std::size_t size, std::vector<Diagnostic>& out) {
  std::size_t first = size;
  int badLines = 0, lastBadLine = 0;
  for (std::size_t i = 0; i < size;) {
    const std::size_t n = SjisLength(data + i, size - i);
    if (n > 0) {
      i += n;
      continue;
    }
    const int line = LineAt(data, i);
    if (first == size) first = i;
    // Bad bytes are met in file order, so comparing with the previous bad line counts each line
    // once.
    if (line != lastBadLine) ++badLines;
    lastBadLine = line;
    ++i;
  }
  if (first == size) return false;
  if (LooksUtf8(data, size)) {
    std::size_t wide = 0;
    while (data[wide] < 0x80) ++wide;
    out.push_back({LineAt(data, wide), "the file is UTF-8, not Shift-JIS: convert it to CP932 (gametool build does)"});
    return true;
  }
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02X", data[first]);
  std::string text = std::string("byte ") + byte + " is not Shift-JIS";
  if (badLines > 1) text += " (" + std::to_string(badLines - 1) + " more line" + (badLines > 2 ? "s hold" : " holds") + " such bytes)";
  out.push_back({LineAt(data, first), text});
  return false;
}

// Only words starting with @ or # get a suggestion, and only from table words sharing that first
// character; a distance of 3 or more suggests nothing, and on a tie the earlier table word wins.
std::string_view NearestCommand(std::string_view word) {
  if (word.size() < 2 || (word[0] != '@' && word[0] != '#')) return {};
  std::size_t count = 0;
  const Shape* shapes = Shapes(count);
  std::string_view best;
  std::size_t bestDistance = 3;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view w = shapes[i].word;
    if (w[0] != word[0]) continue;
    const std::size_t d = EditDistance(word, w);
    if (d < bestDistance) {
      best = w;
      bestDistance = d;
    }
  }
  return best;
}

std::string Summary(std::size_t errors, std::size_t warnings) {
  return std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") + std::to_string(warnings) +
         (warnings == 1 ? " warning" : " warnings");
}

// Returns 1 when any error was found; warnings alone give 0.
int PrintReport(const std::vector<FileDiagnostic>& found, std::size_t scripts) {
  std::size_t errors = 0, warnings = 0;
  for (const FileDiagnostic& f : found) {
    std::printf("%s\n", FormatDiagnostic(f).c_str());
    ++(f.diagnostic.warning ? warnings : errors);
  }
  std::printf("%s in %zu script%s\n", Summary(errors, warnings).c_str(), scripts, scripts == 1 ? "" : "s");
  return errors ? 1 : 0;
}

std::vector<Diagnostic> LintScript(std::string_view name, const uint8_t* data, std::size_t size, const Context& context) {
  std::vector<Diagnostic> out;
  // UTF-8 and bare-LF files stop here with their single finding, since tokenizing them would give
  // nothing useful.
  if (EncodingProblems(data, size, out)) return out;
  if (LineEndProblems(data, size, out)) return out;
  CSCRIPT script;
  script.LoadFromMemory(name, data, size);
  std::vector<Diagnostic> found = Linter(ReadLinedTokens(script), context).Run();
  out.insert(out.end(), found.begin(), found.end());
  // Byte-level findings are merged with the linter's and sorted again, stably, by line.
  std::stable_sort(out.begin(), out.end(), [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  return out;
}

// A double-byte character is copied as a pair, so a trail byte equal to a backslash is never
// escaped; plain runs are converted to UTF-8 together, while line ends, and backslashes when
// asked, become escapes.
std::string ShowToken(std::string_view token, bool escapeBackslash) {
  std::string out, run;
  auto flush = [&] {
    out += enc::Cp932ToUtf8(run);
    run.clear();
  };
  for (std::size_t i = 0; i < token.size(); ++i) {
    char c = token[i];
    if (enc::IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < token.size()) {
      run += c;
      run += token[++i];
    } else if ((c == '\\' && escapeBackslash) || c == '\n' || c == '\r') {
      flush();
      out += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : "\\r";
    } else {
      run += c;
    }
  }
  flush();
  return out;
}

namespace {

// The gallery lists' checks, one list at a time.
class ListLinter {
 public:
  // Holds references only, so lists, context and out must outlive it.
  ListLinter(const CPACK& lists, const Context& context, std::vector<FileDiagnostic>& out)
      : lists_(lists), context_(context), out_(out) {}

  // The entries of the list `path` with their lines; false when the game has no such list (its
  // gallery is then empty, which the engine tells in its log).
  bool Open(const char* path, std::vector<Tok>& entries) {
    file_ = path;
    entries.clear();
    // A list of 0 bytes counts as absent.
    if (lists_.GetSize(path) <= 0) return false;
    script_.Load(path, lists_);
    for (const Tok& t : ReadLinedTokens(script_)) {
      // Line ends and EOF are dropped, so each remaining token is one entry.
      if (t.text != "EOF" && !Blank(t.text)) entries.push_back(t);
    }
    return true;
  }

  void Error(int line, std::string text) { out_.push_back({file_, {line, std::move(text)}}); }

  // `format` and n build the path: "SCP\\CG\\%02d.scp" with 7 gives SCP\CG\07.scp.
  void Script(int line, const char* format, int n) {
    char path[40];
    std::snprintf(path, sizeof path, format, n);
    if (!ScriptExists(context_, path)) Error(line, "script " + Show(path) + " not found");
  }

  void Thumbnail(int line, const char* format, int n) {
    // Skipped without a game; if thumb.pkd did not open, every thumbnail is reported missing.
    if (!context_.game) return;
    char path[40];
    std::snprintf(path, sizeof path, format, n);
    const Game& g = *context_.game;
    if (!g.hasThumb || g.thumb.GetSize(path) <= 0) Error(line, Show(path) + " not found in thumb.pkd");
  }

  void Picture(int line, std::string_view name) {
    if (!context_.game) return;
    const std::string path = "BG\\" + std::string(name);
    const Game& g = *context_.game;
    if (!g.hasBg || g.bg.GetSize(path) <= 0) Error(line, Show(path) + " not found in bg.pkd");
  }

  void Music(int line, std::string_view file) {
    if (!context_.game) return;
    const std::string path = "SOUND\\BGM\\" + std::string(file);
    auto native = fs::Resolve(path, context_.game->dir);
    if (!native || fs::IsDir(*native)) Error(line, Show(path) + " not found in the game folder");
  }

 private:
  const CPACK& lists_;
  const Context& context_;
  std::vector<FileDiagnostic>& out_;
  std::string file_;
  CSCRIPT script_;
};

}  // namespace

// Checks the three gallery lists in turn, each only when present; only CGMODE.TXT also fills
// cgList. Findings are filed under each list's path.
std::vector<FileDiagnostic> LintGalleryLists(const CPACK& lists, const Context& context, CCGLIST& cgList) {
  std::vector<FileDiagnostic> out;
  ListLinter check(lists, context, out);
  std::vector<Tok> entries;
  std::vector<std::string_view> fields;

  if (check.Open("CONFIG\\CGMODE.TXT", entries)) {
    int names = 0;
    for (std::size_t t = 0; t < entries.size(); ++t) {
      const int line = entries[t].line;
      // Entries beyond kMaxEntries are reported once and are not checked.
      if (t == static_cast<std::size_t>(CCGLIST::kMaxEntries)) {
        check.Error(line, "more than 60 entries: the rest are left out");
        break;
      }
      // Each entry is a comma list of picture names, split into at most kMaxNames + 1 fields;
      // empty names are skipped.
      gallery::SplitFields(entries[t].text, fields, CCGLIST::kMaxNames + 1);
      for (std::string_view name : fields) {
        if (name.empty()) continue;
        // `names` counts across all entries; the message comes once, at the first name past the
        // limit, but every name is still looked up.
        if (++names == CCGLIST::kMaxNames + 1) check.Error(line, "more than 60 names: " + Show(name) + " and the rest have no flag");
        check.Picture(line, name);
      }
      // Entry t, counted from 0, uses script and thumbnail number t + 1: the third entry uses
      // SCP\CG\03.scp.
      const int number = static_cast<int>(t) + 1;
      check.Script(line, "SCP\\CG\\%02d.scp", number);
      if (number <= 30) {
        check.Thumbnail(line, "THUMB\\CGMODE\\%02d.png", number);
      } else {
        check.Error(line, "entry " + std::to_string(number) + " has no thumbnail: only the first 30 have");
      }
    }
    CSCRIPT script;
    // The file is read again through CCGLIST itself, so cgList holds what that reader makes of it.
    script.Load("CONFIG\\CGMODE.TXT", lists);
    cgList.Read(script);
  }

  if (check.Open("CONFIG\\OMOIDEMODE.TXT", entries)) {
    // Ends as the last entry's line, where the script and thumbnail findings below are filed; it
    // stays 1 for an empty list.
    int line = 1;
    for (const Tok& e : entries) {
      line = e.line;
      gallery::SplitFields(e.text, fields, 2);
      if (fields.size() < 2) {
        check.Error(e.line, Q(e.text) + " is not total,perPage");
        continue;
      }
      const int32_t total = args::Number(fields[0]), perPage = args::Number(fields[1]);
      if (total < 0 || total > OmoideList::kMaxTotal) check.Error(e.line, "total " + Show(fields[0]) + " is outside 0..20");
      if (perPage < 1 || perPage > OmoideList::kMaxPerPage) check.Error(e.line, "per page " + Show(fields[1]) + " is outside 1..12");
    }
    if (entries.empty()) check.Error(line, "no total,perPage entry: the gallery stays empty");
    // The scripts and thumbnails of every thumbnail the engine shows.
    OmoideList list;
    CSCRIPT script;
    script.Load("CONFIG\\OMOIDEMODE.TXT", lists);
    list.Read(script);
    // Uses the total OmoideList reads, not the values checked above, so scripts and thumbnails 1
    // to total are looked for.
    for (int n = 1; n <= list.total; ++n) {
      check.Script(line, "SCP\\OMOIDE\\%02d.scp", n);
      check.Thumbnail(line, "THUMB\\OMOIDEMODE\\%02d.png", n);
    }
  }

  if (check.Open("CONFIG\\SOUNDMODE.TXT", entries)) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const Tok& e = entries[i];
      if (i == static_cast<std::size_t>(SoundList::kMaxTracks)) {
        check.Error(e.line, "more than 20 tracks: the rest are left out");
        break;
      }
      gallery::SplitFields(e.text, fields, 2);
      // A track needs a non-empty file after its title.
      if (fields.size() < 2 || fields[1].empty()) {
        check.Error(e.line, Q(e.text) + " is not title,file");
        continue;
      }
      check.Music(e.line, fields[1]);
    }
  }
  return out;
}

// Does nothing when the file is absent or empty. Otherwise it walks keyword and value pairs:
// APP_TITLE and LOG_PREFIX take text, STORY_SAVE and TITLE_MENU a switch.
std::vector<FileDiagnostic> LintAppData(const CPACK& system) {
  std::vector<FileDiagnostic> out;
  constexpr const char* kFile = "CONFIG\\APPDATA.TXT";
  if (system.GetSize(kFile) <= 0) return out;
  CSCRIPT script;
  script.Load(kFile, system);
  const std::vector<Tok> tokens = ReadLinedTokens(script);
  auto error = [&](int line, std::string text) { out.push_back({kFile, {line, std::move(text)}}); };
  bool titled = false;
  for (std::size_t i = 0; i < tokens.size() && tokens[i].text != "EOF"; ++i) {
    const Tok& word = tokens[i];
    if (Blank(word.text)) continue;
    const bool text = word.text == "APP_TITLE" || word.text == "LOG_PREFIX";
    const bool flag = word.text == "STORY_SAVE" || word.text == "TITLE_MENU";
    if (!text && !flag) {
      error(word.line, "unknown word " + Q(word.text) + ": the engine skips it");
      // The rest of its line is its value, not more words.
      while (i + 1 < tokens.size() && tokens[i + 1].line == word.line && tokens[i + 1].text != "EOF") ++i;
      continue;
    }
    // A keyword followed by a line end or EOF has no value.
    if (i + 1 >= tokens.size() || tokens[i + 1].text == "EOF" || Blank(tokens[i + 1].text)) {
      error(word.line, Show(word.text) + " has no value");
      ++i;  // the engine takes the line end for it
      continue;
    }
    const Tok& value = tokens[++i];
    if (flag) {
      // ON, on and 1, or OFF, off and 0, are the accepted spellings; anything else is reported as
      // leaving the switch off.
      if (value.text != "ON" && value.text != "on" && value.text != "1" && value.text != "OFF" && value.text != "off" &&
          value.text != "0") {
        error(value.line, Show(word.text) + " " + Q(value.text) + " is neither ON nor OFF: the switch stays off");
      }
      continue;
    }
    // APP_TITLE keeps 99 bytes and LOG_PREFIX 103; a 120-byte title is reported as 120 bytes with
    // 99 kept.
    const std::size_t limit = word.text == "APP_TITLE" ? 99 : 103;
    if (value.text.size() > limit) {
      error(value.line, Show(word.text) + " is " + std::to_string(value.text.size()) + " bytes: the engine keeps " +
                            std::to_string(limit));
    }
    // Only an APP_TITLE that had a value counts as a title.
    titled = titled || word.text == "APP_TITLE";
  }
  if (!titled) error(1, "no APP_TITLE: the window and the user folder have no title");
  return out;
}

}  // namespace lint
