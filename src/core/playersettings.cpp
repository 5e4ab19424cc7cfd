/*
 * Reads and writes the player's settings file, a line-based "key = value" text in the user folder.
 * Load resets g_current to defaults, writes the commented default text when no file exists, and
 * otherwise parses the file and logs each problem. Parse never fails: a bad or missing key keeps
 * its default. The setters change g_current, then rewrite the file through Update. Update edits
 * only the given keys with WithValue, so the player's comments, order and other keys survive. Keys
 * and words such as on or off match without regard to ASCII case.
 */
#include "core/playersettings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <tuple>
#include <utility>

#include "core/clog.h"
#include "core/paths.h"
#include "platform/file.h"

namespace player_settings {

namespace {

// The settings in force; Load replaces it whole and the setters change single fields.
PlayerSettings g_current;

constexpr std::size_t kShownBytes = 40;  // of a bad key or value, in a report

// '\n' is not a blank here because ForEachLine has already split on it; what remains to strip is
// spaces, tabs and the CR of a CR LF line.
std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// ASCII only, so bytes of CP932 or UTF-8 text compare exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Case-blind equality of two strings of the same length; e.g. "ON" equals "on", while "on " does
// not.
bool Same(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// Shows outside bytes safely in a log line.
std::string Shown(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size() && i < kShownBytes; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      // Each other byte takes four characters, e.g. a tab becomes \x09.
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  // The cut is at 40 bytes of the input, so a report stays short even for a long key or value.
  if (s.size() > kShownBytes) out += "...";
  return out;
}

// Four words for each side, any case; anything else, the empty value included, gives nothing, so
// the caller reports it.
std::optional<bool> Switch(std::string_view v) {
  for (const char* yes : {"on", "true", "yes", "1"}) {
    if (Same(v, yes)) return true;
  }
  for (const char* no : {"off", "false", "no", "0"}) {
    if (Same(v, no)) return false;
  }
  return std::nullopt;
}

// A whole decimal number within [low, high], with an optional sign.
std::optional<int> Number(std::string_view v, int low, int high) {
  // Trimmed again because Pair passes the raw parts around the separator, e.g. "800 " and " 600"
  // of "800 x 600".
  v = Trim(v);
  bool negative = false;
  if (!v.empty() && (v.front() == '-' || v.front() == '+')) {
    negative = v.front() == '-';
    v.remove_prefix(1);
  }
  // At most nine digits keeps n below 1,000,000,000 without checking each step; a lone sign is
  // rejected as empty.
  if (v.empty() || v.size() > 9) return std::nullopt;
  int64_t n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (negative) n = -n;
  // e.g. "-5" with low 0 fails here, and the caller keeps the default.
  if (n < low || n > high) return std::nullopt;
  return static_cast<int>(n);
}

// "A<sep>B" as two numbers within [low, high].
std::optional<std::pair<int, int>> Pair(std::string_view v, char sep, int low, int high) {
  // Splits at the first separator, so in "800x600x2" the second part is "600x2", which then fails
  // as a number.
  const std::size_t at = v.find(sep);
  if (at == std::string_view::npos) return std::nullopt;
  const auto a = Number(v.substr(0, at), low, high), b = Number(v.substr(at + 1), low, high);
  if (!a || !b) return std::nullopt;
  return std::pair{*a, *b};
}

// Linear search of a name table; the first case-blind match wins.
template <typename E, std::size_t N>
std::optional<E> OneOf(std::string_view v, const std::pair<const char*, E> (&names)[N]) {
  for (const auto& [name, value] : names) {
    if (Same(v, name)) return value;
  }
  return std::nullopt;
}

// The same tables turn names into values in Parse and values back into names in Name.
constexpr std::pair<const char*, Scaling> kScalings[] = {
    {"smooth", Scaling::kSmooth}, {"sharp", Scaling::kSharp}, {"integer", Scaling::kInteger}};
constexpr std::pair<const char*, RendererChoice> kRenderers[] = {
    {"auto", RendererChoice::kAuto}, {"gl", RendererChoice::kGl}, {"software", RendererChoice::kSoftware}};

// A key and its value on one line; nothing for blank and comment lines.
struct Entry {
  std::string_view key, value;
  bool hasEquals = false;
};
// Key and value come back trimmed; a line without '=' gives its whole text as the key with
// hasEquals false, so Parse can report it.
std::optional<Entry> Split(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() == '#' || line.front() == ';') return std::nullopt;
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return Entry{line, {}, false};
  std::string_view value = Trim(line.substr(eq + 1));
  // A comment after the value, set off by a blank.
  for (std::size_t i = 1; i < value.size(); ++i) {
    // Starting at 1 keeps a '#' that opens the value, so "key = #x" keeps "#x", and "a#b" without
    // a blank stays whole.
    if ((value[i] == '#' || value[i] == ';') && (value[i - 1] == ' ' || value[i - 1] == '\t')) {
      value = Trim(value.substr(0, i));
      break;
    }
  }
  return Entry{Trim(line.substr(0, eq)), value, true};
}

template <typename F>
void ForEachLine(std::string_view text, F&& f) {
  // number counts lines from 1 for reports; start and end are byte offsets into text, which
  // WithValue splices at.
  std::size_t start = 0, number = 1;
  // The <= lets an empty last line after a final '\n' reach f, and an empty text gives one empty
  // line.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    f(number++, text.substr(start, end - start), start, end);
    if (end == text.size()) break;
    start = end + 1;
  }
}

}  // namespace

// Each line is read on its own; a later line with the same key overwrites an earlier one, and
// problems, when given, gets one message per ignored line or value.
PlayerSettings Parse(std::string_view text, std::vector<std::string>* problems) {
  PlayerSettings s;
  auto report = [&](std::size_t line, const std::string& what) {
    if (problems) problems->push_back("line " + std::to_string(line) + ": " + what);
  };
  ForEachLine(text, [&](std::size_t number, std::string_view line, std::size_t, std::size_t) {
    const auto entry = Split(line);
    if (!entry) return;
    if (!entry->hasEquals) {
      report(number, "\"" + Shown(entry->key) + "\" is not \"key = value\"; ignored");
      return;
    }
    const std::string_view key = entry->key, value = entry->value;
    auto bad = [&](const char* expected) {
      report(number, std::string(key) + " = \"" + Shown(value) + "\" is not " + expected + "; the default stays");
    };
    if (Same(key, "speech")) {
      if (auto v = Switch(value)) s.speech = *v; else bad("on or off");
    } else if (Same(key, "pause_on_focus_loss")) {
      if (auto v = Switch(value)) s.pauseOnFocusLoss = *v; else bad("on or off");
    } else if (Same(key, "scaling")) {
      if (auto v = OneOf(value, kScalings)) s.scaling = *v; else bad("smooth, sharp or integer");
    } else if (Same(key, "renderer")) {
      if (auto v = OneOf(value, kRenderers)) s.renderer = *v; else bad("auto, gl or software");
    } else if (Same(key, "window_size")) {
      // Both numbers must be within bounds or neither is taken, e.g. "800x600" sets both, "0x600"
      // keeps both defaults.
      if (auto v = Pair(value, 'x', kMinWindowSide, kMaxWindowSide)) std::tie(s.windowWidth, s.windowHeight) = *v;
      else bad("WIDTHxHEIGHT (64 to 16384 each)");
    } else if (Same(key, "window_position")) {
      // Both spellings mean centred; windowX and windowY keep their defaults.
      if (Same(value, "centred") || Same(value, "centered")) {
        s.windowPositioned = false;
      } else if (auto v = Pair(value, ',', -kMaxWindowPosition, kMaxWindowPosition)) {
        std::tie(s.windowX, s.windowY) = *v;
        s.windowPositioned = true;
      } else {
        bad("X,Y or centred");
      }
    } else if (Same(key, "fullscreen_display")) {
      // 0 selects the window's own display, 1 the first.
      if (auto v = Number(value, 0, kMaxDisplays)) s.fullscreenDisplay = *v; else bad("a display number (1 the first; 0 the window's own)");
    } else {
      report(number, "unknown key \"" + Shown(key) + "\"; ignored");
    }
  });
  return s;
}

// Every key is shown commented out, so a fresh file sets nothing, yet WithValue finds a line per
// key to replace later.
std::string DefaultText() {
  return "# velkor.ini: the player's own settings of this engine. The game's settings stay in\n"
         "# system.dat. One \"key = value\" a line; '#' starts a comment. A key left out keeps its\n"
         "# default (shown commented below). docs/settings.md describes every key.\n"
         "\n"
         "# Read messages, choices, menus and questions aloud through the desktop's speech\n"
         "# service (speech-dispatcher): on | off. The V key switches it while playing.\n"
         "# speech = off\n"
         "\n"
         "# How the 800 x 600 picture is enlarged: smooth | sharp (nearest pixels) |\n"
         "# integer (the largest whole multiple, with black borders).\n"
         "# scaling = smooth\n"
         "\n"
         "# Pause the capture game when the window loses the focus or is minimised: on | off.\n"
         "# pause_on_focus_loss = on\n"
         "\n"
         "# How pictures are drawn: auto | gl | software.\n"
         "# renderer = auto\n"
         "\n"
         "# The window as the game last left it, written when the game ends: its size and place\n"
         "# on the desktop (centred: the middle of the first display), and the display that full\n"
         "# screen fills (1 the first; 0 the one the window is on).\n"
         "# window_size = 800x600\n"
         "# window_position = centred\n"
         "# fullscreen_display = 0\n";
}

// Replaces the last active line for the key; without one, the first commented-out line for it
// (e.g. "# speech = off" becomes "speech = on"); without either, appends the line at the end after
// adding a missing final line feed.
std::string WithValue(std::string_view text, std::string_view key, std::string_view value) {
  std::size_t activeStart = std::string_view::npos, activeEnd = 0, commentStart = std::string_view::npos, commentEnd = 0;
  ForEachLine(text, [&](std::size_t, std::string_view line, std::size_t start, std::size_t end) {
    if (auto entry = Split(line); entry && entry->hasEquals && Same(entry->key, key)) {
      activeStart = start;
      activeEnd = end;
      return;
    }
    std::string_view t = Trim(line);
    // Split skips '#' lines, so the comment is stripped by hand here; only the first commented
    // line for the key is kept.
    if (t.empty() || t.front() != '#' || commentStart != std::string_view::npos) return;
    t = Trim(t.substr(1));
    if (auto entry = Split(t); entry && entry->hasEquals && Same(entry->key, key)) {
      commentStart = start;
      commentEnd = end;
    }
  });
  const std::string line = std::string(key) + " = " + std::string(value);
  std::size_t start = activeStart, end = activeEnd;
  // An active line wins over a commented one, even when the comment comes first.
  if (start == std::string_view::npos) start = commentStart, end = commentEnd;
  if (start == std::string_view::npos) {
    std::string out(text);
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out + line + "\n";
  }
  // A CR of a CR LF line stays with the line.
  const bool cr = end > start && text[end - 1] == '\r';
  // Other lines for the same key stay; with two active "speech" lines only the later changes, the
  // one Parse reads last.
  return std::string(text.substr(0, start)) + line + (cr ? "\r" : "") + std::string(text.substr(end));
}

// A value outside the table falls back to the default's name.
const char* Name(Scaling s) {
  for (const auto& [name, value] : kScalings) {
    if (value == s) return name;
  }
  return "smooth";
}

const char* Name(RendererChoice r) {
  for (const auto& [name, value] : kRenderers) {
    if (value == r) return name;
  }
  return "auto";
}

const PlayerSettings& Current() { return g_current; }
RendererChoice Renderer() { return g_current.renderer; }

namespace {

// The file lives in the user folder, beside the other files the program writes.
std::string FilePath() { return fs::Join(GetUserDir(), kFileName); }

// A failed write is only logged; g_current already holds the new values, so they last for this
// run.
void Write(const std::string& text) {
  std::string why;
  if (!fs::WriteFileAtomic(FilePath(), text.data(), text.size(), &why)) {
    g_log.LogMessage(1, std::string(kFileName) + ": cannot be written (" + why + "); the settings hold for this run");
  }
}

}  // namespace

void Load() {
  // Reset first, so a file that cannot be read leaves the defaults, not the values of an earlier
  // load.
  g_current = {};
  const std::string path = FilePath();
  // A missing file is created with the default text, which sets no key, so the defaults in
  // g_current already match it.
  if (!fs::Exists(path)) {
    Write(DefaultText());
    return;
  }
  std::vector<uint8_t> bytes;
  // A file that fails this read keeps the defaults and is not rewritten here.
  if (!fs::ReadFile(path, bytes, static_cast<int64_t>(kMaxFileBytes))) {
    g_log.LogMessage(1, std::string(kFileName) + ": cannot be read or larger than 64 KiB; the defaults hold");
    return;
  }
  std::vector<std::string> problems;
  g_current = Parse({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, &problems);
  for (const std::string& p : problems) g_log.LogMessage(1, std::string(kFileName) + " " + p);
}

namespace {

// Sets keys in the file, keeping the rest of it.
void Update(std::initializer_list<std::pair<std::string_view, std::string>> values) {
  const std::string path = FilePath();
  std::vector<uint8_t> bytes;
  // A missing file starts from the default text, so the first setter writes the full commented
  // file with its keys filled in.
  std::string text = DefaultText();
  if (fs::Exists(path)) {
    // A file we cannot read is left alone rather than replaced by one that forgets its keys.
    if (!fs::ReadFile(path, bytes, static_cast<int64_t>(kMaxFileBytes))) return;
    text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  // Applied in order on the growing text, so each edit sees the ones before it.
  for (const auto& [key, value] : values) text = WithValue(text, key, value);
  Write(text);
}

}  // namespace

// The setting in force changes at once; the file is read and rewritten on each call.
void SetSpeech(bool on) {
  g_current.speech = on;
  Update({{"speech", on ? "on" : "off"}});
}

void SetWindow(int width, int height, bool positioned, int x, int y, int fullscreenDisplay) {
  PlayerSettings& c = g_current;
  // Clamped to the same bounds Parse accepts, so whatever is written reads back without a report.
  width = std::clamp(width, kMinWindowSide, kMaxWindowSide);
  height = std::clamp(height, kMinWindowSide, kMaxWindowSide);
  x = std::clamp(x, -kMaxWindowPosition, kMaxWindowPosition);
  y = std::clamp(y, -kMaxWindowPosition, kMaxWindowPosition);
  fullscreenDisplay = std::clamp(fullscreenDisplay, 0, kMaxDisplays);
  // Nothing is written when nothing changed; for a centred window x and y are not compared.
  if (width == c.windowWidth && height == c.windowHeight && positioned == c.windowPositioned &&
      (!positioned || (x == c.windowX && y == c.windowY)) && fullscreenDisplay == c.fullscreenDisplay) {
    return;
  }
  c.windowWidth = width;
  c.windowHeight = height;
  c.windowPositioned = positioned;
  // x and y are stored even when centred, though the file then gets "centred" and a reload keeps
  // the default position.
  c.windowX = x;
  c.windowY = y;
  c.fullscreenDisplay = fullscreenDisplay;
  Update({{"window_size", std::to_string(width) + "x" + std::to_string(height)},
          {"window_position", positioned ? std::to_string(x) + "," + std::to_string(y) : "centred"},
          {"fullscreen_display", std::to_string(fullscreenDisplay)}});
}

}  // namespace player_settings
