/*
 * Draws CP932 text from a font face whose glyphs are rasterised on first use into one 512×512
 * atlas texture, their placements cached by character code. NextLine is the only line breaker:
 * LayoutTop runs it to count lines and place the first, then MeasureText and DrawText run it
 * again, so measured and drawn extents agree. DrawText emits one tinted, clipped quad per visible
 * glyph. Nothing is laid out before Create succeeds, and Release drops face, atlas and glyph cache
 * together because cached entries point into the atlas.
 */
#include "media/cfont.h"

#include <algorithm>
#include <cstring>

#include "media/csprite.h"
#include "platform/encoding.h"
#include "core/clog.h"

namespace {

constexpr int kPad = 1;  // empty texels between atlas glyphs, so filtering never bleeds

// Glyph cache key: bytes 0x82 0xA0 give 0x82A0, and a single byte 0x41 stays 0x41.
uint16_t CharCode(std::string_view text, std::size_t i, std::size_t length) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  return length == 2 ? static_cast<uint16_t>(b0 << 8 | static_cast<unsigned char>(text[i + 1])) : b0;
}

}  // namespace

CFONT::~CFONT() { Release(); }

bool CFONT::Create(gfx::Device* dev, int32_t height, bool italic, bool bold, std::string_view faceName) {
  // Releasing first means a failed Create leaves no font rather than the previous one.
  Release();
  if (!dev) return false;
  face = font::Face::Open(faceName, height, bold ? font::kWeightBold : font::kWeightNormal, italic);
  if (!face) {
    g_log.Log(2, "CFONT::Create", __LINE__, std::string("no font for ") + std::string(faceName));
    return false;
  }
  device = dev;
  return true;
}

void CFONT::Release() {
  atlas.Release();
  face.reset();
  glyphs.clear();
  shelfX = shelfY = shelfHeight = 0;
  device = nullptr;
}

// False when the atlas has no room left.
bool CFONT::Place(Entry& e, const font::Glyph& g) {
  // Shelf packing: a glyph that would pass the right edge starts a new shelf below the tallest
  // glyph of the current one; with shelfX 500 and width 12, 500 + 12 + 1 > 512. A texture that
  // cannot be made or filled gives true with an empty size, so only lack of room makes the caller
  // clear the atlas.
  if (g.width + kPad > kAtlasSize || g.rows + kPad > kAtlasSize) return false;
  if (!atlas.Valid() && !atlas.Create(device, kAtlasSize, kAtlasSize, gfx::Format::ARGB8888)) {
    e.w = e.h = 0;  // no texture: the glyph keeps its advance and draws nothing
    return true;
  }
  if (shelfX + g.width + kPad > kAtlasSize) {
    shelfX = 0;
    shelfY += shelfHeight;
    shelfHeight = 0;
  }
  if (shelfY + g.rows + kPad > kAtlasSize) return false;
  e.x = static_cast<int16_t>(shelfX);
  e.y = static_cast<int16_t>(shelfY);
  shelfX += g.width + kPad;
  shelfHeight = std::max(shelfHeight, g.rows + kPad);
  // White glyphs whose coverage is the alpha: the vertex colour tints them.
  upload.resize(static_cast<std::size_t>(g.width) * g.rows);
  for (std::size_t i = 0; i < upload.size(); ++i) upload[i] = static_cast<uint32_t>(g.coverage[i]) << 24 | 0xFFFFFF;
  if (atlas.UploadRect(upload.data(), e.x, e.y, g.width, g.rows) != 0) {
    // Not a full atlas: the glyph keeps its advance and draws nothing.
    e.w = e.h = 0;
    return true;
  }
  e.w = static_cast<int16_t>(g.width);
  e.h = static_cast<int16_t>(g.rows);
  return true;
}

// Callers check the face first. A miss rebuilds the CP932 bytes from the code and caches the entry
// even when nothing was rendered, so each code is rasterised once per atlas fill. The pointer
// lasts until a full atlas or Release clears the cache.
const CFONT::Entry* CFONT::Lookup(uint16_t code) {
  if (auto it = glyphs.find(code); it != glyphs.end()) return &it->second;
  Entry e;
  char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  const std::string_view ch = code > 0xFF ? std::string_view(bytes, 2) : std::string_view(bytes + 1, 1);
  const char32_t cp = font::Cp932CharToCodePoint(ch);
  if (cp >= 0x20 && face->Render(cp, scratch)) {
    ++glyphsRendered;
    e.advance = static_cast<int16_t>(scratch.advance);
    e.left = static_cast<int16_t>(scratch.left);
    e.top = static_cast<int16_t>(scratch.top);
    if (scratch.width > 0 && scratch.rows > 0) {
      if (!Place(e, scratch)) {
        // The atlas is full: start it again; glyphs drawn earlier are re-rasterised when next seen.
        g_log.Log(1, "CFONT", __LINE__, "glyph atlas full, cleared");
        // Every cached entry points into the old contents, so all go; the glyph being placed
        // becomes the first on the empty atlas.
        glyphs.clear();
        shelfX = shelfY = shelfHeight = 0;
        if (!Place(e, scratch)) e.w = e.h = 0;  // larger than the atlas
      }
    }
  }
  return &glyphs.emplace(code, e).first->second;
}

// [begin, end) is drawn and next starts the following line. Breaks are remembered before a run of
// spaces, which the next line skips, and between two double-byte characters. With advances of 10
// and maxWidth 35, in "ab cd" the space records a break at 2 with width 20, and 'c' would reach
// 40, giving {0, 2, 3, 20}.
CFONT::Line CFONT::NextLine(std::string_view text, std::size_t begin, int maxWidth, bool wrap, bool single) {
  constexpr std::size_t kNone = std::string_view::npos;
  int width = 0;
  std::size_t breakEnd = kNone, breakNext = kNone;
  int breakWidth = 0;
  bool previousDouble = false;
  std::size_t i = begin;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b == '\n' && !single) return {begin, i, i + 1, width};
    const std::size_t length = enc::CharLength(text.substr(i));
    const bool isDouble = length == 2;
    if (b == ' ') {
      // A line broken here drops the run of spaces.
      breakEnd = i;
      breakWidth = width;
      breakNext = i;
      while (breakNext < text.size() && text[breakNext] == ' ') ++breakNext;
    } else if (isDouble && previousDouble) {
      breakEnd = breakNext = i;
      breakWidth = width;
    }
    const int advance = b < 0x20 ? 0 : Lookup(CharCode(text, i, length))->advance;
    // i > begin keeps a width break from returning an empty line; spaces never force a break, so
    // trailing spaces may pass maxWidth.
    if (wrap && b != ' ' && i > begin && width + advance > maxWidth) {
      if (breakEnd != kNone && breakEnd > begin) return {begin, breakEnd, breakNext, breakWidth};
      return {begin, i, i, width};  // a word wider than the rectangle is cut
    }
    width += advance;
    i += length;
    previousDouble = isDouble;
  }
  return {begin, text.size(), text.size(), width};
}

// Empty text counts as one line, and a final line feed adds no empty line. With top 0, bottom 100
// and three lines of 20, VCenter gives (100 − 60) / 2 = 20; VCenter wins over Bottom.
int CFONT::LayoutTop(std::string_view text, const Rect& rect, uint32_t format, int* lines, int* widest) {
  const bool single = format & kTextSingleLine;
  const bool wrap = (format & kTextWordBreak) && !single;
  const int maxWidth = rect.right - rect.left;
  int count = 0;
  int wide = 0;
  for (std::size_t pos = 0;;) {
    const Line line = NextLine(text, pos, maxWidth, wrap, single);
    ++count;
    wide = std::max(wide, line.width);
    if (line.next >= text.size()) break;
    pos = line.next;
  }
  *lines = count;
  *widest = wide;
  const int total = count * face->LineHeight();
  if (format & kTextVCenter) return rect.top + (rect.bottom - rect.top - total) / 2;
  if (format & kTextBottom) return rect.bottom - total;
  return rect.top;
}

CFONT::Rect CFONT::MeasureText(std::string_view text, const Rect& rect, uint32_t format) {
  if (!face) return {};
  text = text.substr(0, text.find('\0'));
  int lines = 0, widest = 0;
  const int top = LayoutTop(text, rect, format, &lines, &widest);
  int left = rect.left;
  // The box is placed by its widest line; DrawText aligns each line by its own width.
  if (format & kTextCenter) left = rect.left + (rect.right - rect.left - widest) / 2;
  else if (format & kTextRight) left = rect.right - widest;
  return {left, top, left + widest, top + lines * face->LineHeight()};
}

void CFONT::DrawText(std::string_view text, const Rect& rect, uint32_t color, uint32_t format) {
  if (!face || !device) return;
  text = text.substr(0, text.find('\0'));
  const bool single = format & kTextSingleLine;
  const bool wrap = (format & kTextWordBreak) && !single;
  const bool clip = !(format & kTextNoClip);
  const int maxWidth = rect.right - rect.left;
  int lines = 0, widest = 0;
  int lineTop = LayoutTop(text, rect, format, &lines, &widest);
  const int ascent = face->Ascent();
  constexpr float kTexel = 1.0f / kAtlasSize;
  bool bound = false;

  for (std::size_t pos = 0;;) {
    const Line line = NextLine(text, pos, maxWidth, wrap, single);
    int pen = rect.left;
    if (format & kTextCenter) pen = rect.left + (maxWidth - line.width) / 2;
    else if (format & kTextRight) pen = rect.right - line.width;
    for (std::size_t i = line.begin; i < line.end;) {
      const std::size_t length = enc::CharLength(text.substr(i));
      const auto b = static_cast<unsigned char>(text[i]);
      if (b < 0x20) {
        i += length;
        continue;
      }
      const Entry& g = *Lookup(CharCode(text, i, length));
      i += length;
      // top is the glyph's rise above the baseline, which lies ascent below the line's top.
      float x0 = static_cast<float>(pen + g.left), y0 = static_cast<float>(lineTop + ascent - g.top);
      float x1 = x0 + g.w, y1 = y0 + g.h;
      float u0 = g.x * kTexel, v0 = g.y * kTexel, u1 = (g.x + g.w) * kTexel, v1 = (g.y + g.h) * kTexel;
      pen += g.advance;
      if (g.w == 0 || g.h == 0) continue;
      if (clip) {
        // Cut the quad to the rectangle, moving its texture coordinates with it.
        const float cl = std::max(x0, static_cast<float>(rect.left)), cr = std::min(x1, static_cast<float>(rect.right));
        const float ct = std::max(y0, static_cast<float>(rect.top)), cb = std::min(y1, static_cast<float>(rect.bottom));
        if (cl >= cr || ct >= cb) continue;
        // Quads are drawn one texel per pixel, so a quad at x0 10 clipped to left 13 moves u0 by
        // 3/512.
        u0 += (cl - x0) * kTexel;
        u1 -= (x1 - cr) * kTexel;
        v0 += (ct - y0) * kTexel;
        v1 -= (y1 - cb) * kTexel;
        x0 = cl, x1 = cr, y0 = ct, y1 = cb;
      }
      // Binding waits for the first visible glyph, so an invisible text leaves the device state
      // and the sprite cache untouched.
      if (!bound) {
        device->SetTexture(atlas.Id());
        device->SetBlendMode(gfx::BlendMode::kAlpha);
        bound = true;
      }
      // Pixel centres sit on integer coordinates; the half-pixel shift maps texels onto pixels.
      const gfx::Vertex quad[4] = {
          {x0 - 0.5f, y0 - 0.5f, 0, 1, color, 0, u0, v0},
          {x1 - 0.5f, y0 - 0.5f, 0, 1, color, 0, u1, v0},
          {x0 - 0.5f, y1 - 0.5f, 0, 1, color, 0, u0, v1},
          {x1 - 0.5f, y1 - 0.5f, 0, 1, color, 0, u1, v1},
      };
      device->DrawQuad(quad);
    }
    if (line.next >= text.size()) break;
    pos = line.next;
    lineTop += face->LineHeight();
  }
  // The sprites' texture cache no longer knows what stage 0 holds.
  if (bound) CSPRITE::ForgetBoundTexture();
}
