// Short texts in a system font (menu captions, numbers, file information): laid out by our code
// into a rectangle, each glyph a quad from the font's glyph atlas, tinted by the text colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "media/ctexture.h"
#include "platform/font.h"
#include "platform/gfx.h"

class CFONT {
 public:
  // Format flags, with the values of the Direct3D text calls the screens were written for.
  static constexpr uint32_t kTextLeft = 0x000;
  static constexpr uint32_t kTextTop = 0x000;
  static constexpr uint32_t kTextCenter = 0x001;
  static constexpr uint32_t kTextRight = 0x002;
  static constexpr uint32_t kTextVCenter = 0x004;
  static constexpr uint32_t kTextBottom = 0x008;
  static constexpr uint32_t kTextWordBreak = 0x010;
  static constexpr uint32_t kTextSingleLine = 0x020;
  static constexpr uint32_t kTextNoClip = 0x100;

  static constexpr int kAtlasSize = 512;

  // Screen rectangle: left and top inside, right and bottom just outside.
  struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
  };

  CFONT() = default;
  ~CFONT();
  CFONT(const CFONT&) = delete;
  CFONT& operator=(const CFONT&) = delete;

  // A font of `height` pixels (cell height; negative: character height), weight 700 when
  // `bold` else 400, face name in CP932 ("ＭＳ Ｐゴシック"). Replaces any held font. False when
  // no face can be had. The glyph atlas is made when the first glyph is drawn, so fonts of
  // screens not yet shown cost no texture memory.
  bool Create(gfx::Device* device, int32_t height, bool italic, bool bold, std::string_view faceName);
  // Draws the text (CP932, up to a NUL) into `rect` in the ARGB colour. Does nothing without a
  // font. Line feeds break lines unless kTextSingleLine is given.
  void DrawText(std::string_view text, const Rect& rect, uint32_t color, uint32_t format);
  // The extent the text takes when laid out in `rect`: its widest line and the height of its
  // lines, placed as DrawText places them.
  Rect MeasureText(std::string_view text, const Rect& rect, uint32_t format);
  void Release();

  bool Valid() const { return face != nullptr; }
  int LineHeight() const { return face ? face->LineHeight() : 0; }
  const font::Face* Face() const { return face.get(); }
  // Glyphs rasterised since creation (a cached glyph is never rasterised again).
  uint64_t GlyphsRendered() const { return glyphsRendered; }

 private:
  struct Entry {
    int16_t x = 0, y = 0;  // place in the atlas
    int16_t w = 0, h = 0;
    int16_t left = 0, top = 0;
    int16_t advance = 0;
  };
  struct Line {
    std::size_t begin = 0, end = 0, next = 0;
    int width = 0;
  };

  const Entry* Lookup(uint16_t code);
  bool Place(Entry& e, const font::Glyph& g);
  Line NextLine(std::string_view text, std::size_t begin, int maxWidth, bool wrap, bool single);
  // Number of lines and the first line's top for the format.
  int LayoutTop(std::string_view text, const Rect& rect, uint32_t format, int* lines, int* widest);

  gfx::Device* device = nullptr;
  std::unique_ptr<font::Face> face;
  CTEXTURE atlas;
  std::unordered_map<uint16_t, Entry> glyphs;
  int shelfX = 0, shelfY = 0, shelfHeight = 0;
  font::Glyph scratch;
  std::vector<uint32_t> upload;
  uint64_t glyphsRendered = 0;
};
