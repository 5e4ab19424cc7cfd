// System fonts: faces looked up by the names the engine asks for ("ＭＳ ゴシック", "Arial", ...)
// and glyphs rasterised to 8-bit coverage. FreeType draws the outlines; fontconfig finds the
// faces, with aliases of our own that send the Windows face names to the installed Japanese
// gothics. A face that lacks a character falls back to VL Gothic, then to any face that has it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace font {

// Weights on the 100..900 scale of the engine's font calls.
inline constexpr int kWeightNormal = 400;
inline constexpr int kWeightMedium = 500;
inline constexpr int kWeightBold = 700;

// One rasterised glyph: `width` × `rows` coverage bytes (0 none .. 255 full), rows `width`
// bytes apart, top row first. `left` is the bitmap's left edge from the pen position, `top` its
// top edge above the baseline; `advance` moves the pen, in whole pixels.
struct Glyph {
  int width = 0;
  int rows = 0;
  int left = 0;
  int top = 0;
  int advance = 0;
  std::vector<uint8_t> coverage;
};

class Face {
 public:
  ~Face();
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  // The face fontconfig picks for `nameCp932` with the Windows meaning of `height`: positive is
  // the cell height (ascent + descent), negative the character height, 0 a default of 16.
  // Weight and italic are synthesised when the face has no such style. Nothing when no face
  // at all can be opened.
  // Faces opened with the same request while one of them lives share their font files and
  // what was learnt of fallbacks.
  static std::unique_ptr<Face> Open(std::string_view nameCp932, int height, int weight, bool italic);

  // Rasterises `codePoint`, from this face or a fallback face that has it. False (and an empty
  // glyph with the advance of a space where known) when no face has it.
  bool Render(char32_t codePoint, Glyph& out);
  // True when this face itself has the character (no fallback).
  bool HasGlyph(char32_t codePoint) const;

  // Pixels above and below the baseline; their sum is the line height.
  int Ascent() const { return ascent_; }
  int Descent() const { return descent_; }
  int LineHeight() const { return ascent_ + descent_; }
  // Family name (UTF-8) and file of the face that was chosen.
  const std::string& Family() const { return family_; }
  const std::string& File() const { return file_; }

  struct Impl;

 private:
  explicit Face(std::shared_ptr<Impl> impl);
  std::shared_ptr<Impl> impl_;  // shared by the faces opened with the same request
  int ascent_ = 0;
  int descent_ = 0;
  std::string family_;
  std::string file_;
};

// Reads the font configuration and font list now (it takes a while): on a thread of its own at
// start-up, so that the first Open does not wait for it.
void Prepare();

// The single character `cp932` (one byte, or a lead and a trail byte) as a code point; 0 when it
// is not exactly one valid CP932 character.
char32_t Cp932CharToCodePoint(std::string_view cp932);

// The family fontconfig resolves `nameCp932` to (with our aliases), for the log and tests.
std::string ResolveFamily(std::string_view nameCp932);
// True when fontconfig accepted our face-name aliases.
bool AliasesLoaded();

}  // namespace font
