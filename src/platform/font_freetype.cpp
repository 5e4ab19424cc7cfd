#include "platform/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>

#include "platform/encoding.h"
#include "platform/file.h"

namespace font {
namespace {

// The Windows face names the game asks for, sent to faces that exist here. Matched strongly so
// that the family wins over fontconfig's language and style preferences.
constexpr char kAliases[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="pattern">
    <test qual="any" name="family"><string>ＭＳ ゴシック</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>IPAGothic</string><string>VL Gothic</string></edit>
  </match>
  <match target="pattern">
    <test qual="any" name="family"><string>MS Gothic</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>IPAGothic</string><string>VL Gothic</string></edit>
  </match>
  <match target="pattern">
    <test qual="any" name="family"><string>ＭＳ Ｐゴシック</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>IPAPGothic</string><string>VL PGothic</string></edit>
  </match>
  <match target="pattern">
    <test qual="any" name="family"><string>MS PGothic</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>IPAPGothic</string><string>VL PGothic</string></edit>
  </match>
  <match target="pattern">
    <test qual="any" name="family"><string>Arial</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>Liberation Sans</string><string>Arimo</string><string>DejaVu Sans</string></edit>
  </match>
</fontconfig>
)";

// FreeType and fontconfig are not thread-safe: every call goes through this object's mutex.
// Faces keep it alive, so it outlives the last of them whatever the order of static teardown.
struct Library {
  std::mutex mutex;
  FT_Library ft = nullptr;
  FcConfig* config = nullptr;
  bool aliasesLoaded = false;
  // Faces open now, by what was asked for (UTF-8 name, height, weight, italic): a face asked
  // for again is shared rather than opened and read once more.
  std::map<std::tuple<std::string, int, int, bool>, std::weak_ptr<Face::Impl>> open;

  Library() {
    if (FT_Init_FreeType(&ft) != 0) ft = nullptr;
    // The system's configuration, our aliases after it, then the font list.
    config = FcInitLoadConfig();
    if (!config) return;
    aliasesLoaded = FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kAliases), FcTrue);
    FcConfigBuildFonts(config);
  }
  ~Library() {
    if (config) FcConfigDestroy(config);
    if (ft) FT_Done_FreeType(ft);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
};

std::shared_ptr<Library> GetLibrary() {
  static std::shared_ptr<Library> library = std::make_shared<Library>();
  return library;
}

struct Match {
  std::string file;
  int index = 0;
  std::string family;
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
};

std::string PatternString(FcPattern* p, const char* object) {
  FcChar8* s = nullptr;
  return FcPatternGetString(p, object, 0, &s) == FcResultMatch && s ? reinterpret_cast<const char*>(s) : "";
}

Match ReadMatch(FcPattern* p) {
  Match m;
  m.file = PatternString(p, FC_FILE);
  m.family = PatternString(p, FC_FAMILY);
  FcPatternGetInteger(p, FC_INDEX, 0, &m.index);
  FcPatternGetInteger(p, FC_WEIGHT, 0, &m.weight);
  FcPatternGetInteger(p, FC_SLANT, 0, &m.slant);
  return m;
}

// A pattern for a family asked in Japanese; `charset`, when given, must be covered.
FcPattern* MakePattern(Library& lib, const std::string& familyUtf8, int weight, bool italic, FcCharSet* charset) {
  FcPattern* p = FcPatternCreate();
  if (!p) return nullptr;
  if (!familyUtf8.empty()) FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyUtf8.c_str()));
  FcPatternAddString(p, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddInteger(p, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(p, FC_SCALABLE, FcTrue);
  if (charset) FcPatternAddCharSet(p, FC_CHARSET, charset);
  FcConfigSubstitute(lib.config, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  return p;
}

// Caller holds the library mutex.
bool FindFace(Library& lib, const std::string& familyUtf8, int weight, bool italic, Match& out) {
  if (!lib.config) return false;
  FcPattern* p = MakePattern(lib, familyUtf8, weight, italic, nullptr);
  if (!p) return false;
  FcResult result = FcResultNoMatch;
  FcPattern* m = FcFontMatch(lib.config, p, &result);
  FcPatternDestroy(p);
  if (!m) return false;
  out = ReadMatch(m);
  FcPatternDestroy(m);
  return !out.file.empty();
}

// The first face, in fontconfig's order of preference, whose coverage includes `cp`.
bool FindFaceFor(Library& lib, char32_t cp, int weight, bool italic, Match& out) {
  if (!lib.config) return false;
  FcCharSet* cs = FcCharSetCreate();
  if (!cs) return false;
  FcCharSetAddChar(cs, cp);
  FcPattern* p = MakePattern(lib, "", weight, italic, cs);
  bool found = false;
  if (p) {
    FcResult result = FcResultNoMatch;
    FcFontSet* set = FcFontSort(lib.config, p, FcFalse, nullptr, &result);
    if (set) {
      for (int i = 0; i < set->nfont && !found; ++i) {
        FcCharSet* fontChars = nullptr;
        if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &fontChars) != FcResultMatch) continue;
        if (!FcCharSetHasChar(fontChars, cp)) continue;
        out = ReadMatch(set->fonts[i]);
        found = !out.file.empty();
      }
      FcFontSetDestroy(set);
    }
    FcPatternDestroy(p);
  }
  FcCharSetDestroy(cs);
  return found;
}

// Font files are read as FreeType asks for their parts rather than mapped whole: a Japanese face
// is several megabytes, of which the game's text needs a small part.
struct FaceFile {
  fs::File file;
  FT_StreamRec stream{};
};

unsigned long ReadFaceFile(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
  if (count == 0) return offset <= stream->size ? 0 : 1;  // a seek: non-zero is an error
  const auto* f = static_cast<const FaceFile*>(stream->descriptor.pointer);
  const int64_t n = f->file.ReadAt(static_cast<int64_t>(offset), buffer, static_cast<int64_t>(count));
  return n > 0 ? static_cast<unsigned long>(n) : 0;
}

// Opens face `index` of a font file; null on failure.
FT_Face OpenFace(FT_Library ft, const std::string& path, int index, std::unique_ptr<FaceFile>& file) {
  file = std::make_unique<FaceFile>();
  if (!file->file.Open(path)) return nullptr;
  const int64_t size = file->file.Size();
  if (size <= 0) return nullptr;
  file->stream.size = static_cast<unsigned long>(size);
  file->stream.descriptor.pointer = file.get();
  file->stream.read = ReadFaceFile;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = &file->stream;
  FT_Face face = nullptr;
  return FT_Open_Face(ft, &args, index, &face) == 0 ? face : nullptr;
}

struct SizedFace {
  FT_Face face = nullptr;
  std::unique_ptr<FaceFile> source;  // outlives `face`
  std::string file;
  int index = 0;
  bool embolden = false;
  bool oblique = false;
};

}  // namespace

struct Face::Impl {
  std::shared_ptr<Library> lib;
  int height = 0;
  int weight = kWeightNormal;
  bool italic = false;
  std::string family;  // of faces[0]
  // [0] is the face asked for, the rest fallbacks opened on demand.
  std::vector<SizedFace> faces;
  // Which of `faces` draws a character the first face lacks; -1 when none has it.
  std::unordered_map<char32_t, int> fallbackFor;
  bool triedVlGothic = false;

  ~Impl() {
    std::lock_guard lock(lib->mutex);
    for (auto& f : faces)
      if (f.face) FT_Done_Face(f.face);
  }

  // Opens and sizes a face; -1 on failure. Caller holds the mutex.
  int Add(const Match& m) {
    for (std::size_t i = 0; i < faces.size(); ++i)
      if (faces[i].file == m.file && faces[i].index == m.index) return static_cast<int>(i);
    if (!lib->ft || faces.size() >= 8) return -1;
    std::unique_ptr<FaceFile> source;
    FT_Face face = OpenFace(lib->ft, m.file, m.index, source);
    if (!face) return -1;
    FT_Size_RequestRec request{};
    const bool cell = height >= 0;
    request.type = cell ? FT_SIZE_REQUEST_TYPE_REAL_DIM : FT_SIZE_REQUEST_TYPE_NOMINAL;
    request.height = static_cast<FT_Long>(cell ? (height == 0 ? 16 : height) : -height) * 64;
    if (!FT_IS_SCALABLE(face) || FT_Request_Size(face, &request) != 0) {
      FT_Done_Face(face);
      return -1;
    }
    SizedFace sized;
    sized.face = face;
    sized.source = std::move(source);
    sized.file = m.file;
    sized.index = m.index;
    // Synthesised as the Windows font mapper does when the face has no such style.
    sized.embolden = weight >= 600 && m.weight < FC_WEIGHT_DEMIBOLD;
    sized.oblique = italic && m.slant == FC_SLANT_ROMAN;
    if (sized.oblique) {
      FT_Matrix shear{0x10000, 0x3000, 0, 0x10000};  // about 11 degrees
      FT_Set_Transform(face, &shear, nullptr);
    }
    faces.push_back(std::move(sized));
    return static_cast<int>(faces.size()) - 1;
  }

  // The face that draws `cp`; -1 when none. Caller holds the mutex.
  int FaceFor(char32_t cp) {
    if (FT_Get_Char_Index(faces[0].face, cp) != 0) return 0;
    if (auto it = fallbackFor.find(cp); it != fallbackFor.end()) return it->second;
    int found = -1;
    for (std::size_t i = 1; i < faces.size() && found < 0; ++i)
      if (FT_Get_Char_Index(faces[i].face, cp) != 0) found = static_cast<int>(i);
    if (found < 0 && !triedVlGothic) {
      triedVlGothic = true;
      Match m;
      if (FindFace(*lib, "VL Gothic", weight, italic, m)) {
        const int i = Add(m);
        if (i > 0 && FT_Get_Char_Index(faces[i].face, cp) != 0) found = i;
      }
    }
    if (found < 0) {
      Match m;
      if (FindFaceFor(*lib, cp, weight, italic, m)) {
        const int i = Add(m);
        if (i >= 0 && FT_Get_Char_Index(faces[i].face, cp) != 0) found = i;
      }
    }
    if (fallbackFor.size() < 4096) fallbackFor.emplace(cp, found);
    return found;
  }
};

Face::Face(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {
  // Unrounded metrics: a cell height asked for is the line height exactly, as on Windows.
  const FT_Face ft = impl_->faces[0].face;
  const FT_Size_Metrics& metrics = ft->size->metrics;
  const FT_Long ascender = FT_MulFix(ft->ascender, metrics.y_scale);
  const FT_Long descender = FT_MulFix(-ft->descender, metrics.y_scale);
  ascent_ = static_cast<int>((ascender + 32) >> 6);
  descent_ = impl_->height > 0 ? impl_->height - ascent_ : static_cast<int>((descender + 32) >> 6);
  family_ = impl_->family;
  file_ = impl_->faces[0].file;
}

Face::~Face() = default;

void Prepare() { GetLibrary(); }

std::unique_ptr<Face> Face::Open(std::string_view nameCp932, int height, int weight, bool italic) {
  if (height < -1024 || height > 1024) return nullptr;
  std::shared_ptr<Library> library = GetLibrary();
  Library& lib = *library;
  const std::string name = enc::Cp932ToUtf8(nameCp932);
  std::lock_guard lock(lib.mutex);
  const auto key = std::make_tuple(name, height, weight, italic);
  if (auto it = lib.open.find(key); it != lib.open.end()) {
    if (std::shared_ptr<Impl> impl = it->second.lock()) return std::unique_ptr<Face>(new Face(std::move(impl)));
    lib.open.erase(it);
  }
  auto impl = std::make_shared<Impl>();
  impl->lib = std::move(library);
  impl->height = height;
  impl->weight = weight;
  impl->italic = italic;
  Match m;
  if (!FindFace(lib, name, weight, italic, m)) return nullptr;
  if (impl->Add(m) != 0) return nullptr;
  impl->family = m.family;
  lib.open.emplace(key, impl);
  return std::unique_ptr<Face>(new Face(std::move(impl)));
}

bool Face::HasGlyph(char32_t codePoint) const {
  std::lock_guard lock(impl_->lib->mutex);
  return FT_Get_Char_Index(impl_->faces[0].face, codePoint) != 0;
}

bool Face::Render(char32_t codePoint, Glyph& out) {
  out.width = out.rows = out.left = out.top = out.advance = 0;
  out.coverage.clear();
  std::lock_guard lock(impl_->lib->mutex);
  const int which = impl_->FaceFor(codePoint);
  if (which < 0) return false;
  const SizedFace& sized = impl_->faces[which];
  FT_Face face = sized.face;
  const FT_UInt index = FT_Get_Char_Index(face, codePoint);
  // Outlines only: embedded bitmaps of CJK faces are one-bit and would lose the grey levels.
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  if (sized.embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Embolden(slot);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bm = slot->bitmap;
  out.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO) return bm.rows == 0;
  out.width = static_cast<int>(bm.width);
  out.rows = static_cast<int>(bm.rows);
  out.coverage.resize(static_cast<std::size_t>(out.width) * out.rows);
  const int pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
  for (int y = 0; y < out.rows; ++y) {
    const int srcRow = bm.pitch < 0 ? out.rows - 1 - y : y;
    const uint8_t* src = bm.buffer + static_cast<std::size_t>(srcRow) * pitch;
    uint8_t* dst = out.coverage.data() + static_cast<std::size_t>(y) * out.width;
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
      const int levels = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
      for (int x = 0; x < out.width; ++x) dst[x] = static_cast<uint8_t>(src[x] * 255 / levels);
    } else {
      for (int x = 0; x < out.width; ++x) dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    }
  }
  return true;
}

char32_t Cp932CharToCodePoint(std::string_view cp932) {
  if (cp932.empty() || cp932.size() > 2) return 0;
  const auto first = static_cast<unsigned char>(cp932[0]);
  if (cp932.size() == 1) {
    if (first < 0x80) return first;
    // Half-width katakana and their punctuation, U+FF61..U+FF9F in order.
    if (first >= 0xA1 && first <= 0xDF) return 0xFF61 + (first - 0xA1);
    return 0;
  }
  if (!enc::IsLeadByte(first)) return 0;
  const std::string utf8 = enc::Cp932ToUtf8(cp932);
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  char32_t cp = 0;
  std::size_t len = 0;
  if (utf8.size() >= 2 && (s[0] & 0xE0) == 0xC0) {
    cp = s[0] & 0x1F;
    len = 2;
  } else if (utf8.size() >= 3 && (s[0] & 0xF0) == 0xE0) {
    cp = s[0] & 0x0F;
    len = 3;
  } else if (utf8.size() >= 4 && (s[0] & 0xF8) == 0xF0) {
    cp = s[0] & 0x07;
    len = 4;
  } else {
    return 0;
  }
  if (utf8.size() != len) return 0;  // not exactly one character
  for (std::size_t i = 1; i < len; ++i) cp = (cp << 6) | (s[i] & 0x3F);
  return cp == 0xFFFD ? 0 : cp;
}

bool AliasesLoaded() {
  auto lib = GetLibrary();
  std::lock_guard lock(lib->mutex);
  return lib->aliasesLoaded;
}

std::string ResolveFamily(std::string_view nameCp932) {
  auto lib = GetLibrary();
  std::lock_guard lock(lib->mutex);
  Match m;
  return FindFace(*lib, enc::Cp932ToUtf8(nameCp932), kWeightNormal, false, m) ? m.family : std::string();
}

}  // namespace font
