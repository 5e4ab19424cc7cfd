// The story's text window: an 800 × 128 box at the bottom of the screen with up to three lines
// of a message typed out glyph by glyph, pages ending at "▽" marks, the speaker's name plate,
// the animated click-wait mark and two tile-based show/hide effects. Glyphs are rendered once,
// when they are typed, into two shared cell textures; a frame only draws sprites.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "media/csprite.h"
#include "media/ctexture.h"
#include "platform/gfx.h"
#include "script/glyph.h"

class CTEXTBOX {
 public:
  static constexpr int kLines = 3;
  static constexpr int kLineChars = 30;
  static constexpr int kMaxGlyphs = 96;
  static constexpr int kNameChars = 8;  // room for the name glyphs (the overflow marker has 8)
  static constexpr int kTiles = 100;    // 4 rows × 25 columns of 32 × 32
  static constexpr int kFxRows = 8, kFxColumns = 50, kFxCells = kFxRows * kFxColumns;
  static constexpr int kClickFrames = 14;
  static constexpr int32_t kClickFrameMs = 33;

  // Advance modes and results.
  static constexpr int kClear = -1, kOneGlyph = 0, kWholePage = 1;
  static constexpr int kTextRemains = 0, kMessageShown = 1, kPageShown = 2;

  // Effect types: hide and show of the squeezing tiles, hide and show of the shrinking tiles.
  static constexpr int kFxHideSqueeze = 0, kFxShowSqueeze = 1, kFxHideShrink = 2, kFxShowShrink = 3;

  CTEXTBOX();
  ~CTEXTBOX();
  CTEXTBOX(const CTEXTBOX&) = delete;
  CTEXTBOX& operator=(const CTEXTBOX&) = delete;

  // Loads the three pictures from the system package, creates the textures and sprites, shows
  // the click-wait mark and sets alpha 255. A missing picture is logged and the window draws
  // with what it has. False only without a device.
  bool Create(gfx::Device* device);
  void Release();

  void SetPosition(float x, float y);
  void SetStyle(int32_t s) { style = s; }
  // The glyph colour as 0x0RGB; a value whose low 16 bits are 0 becomes 1.
  void SetColor(uint32_t c);
  void SetAlpha(int32_t a) { alpha = a < 0 ? 0 : (a > 255 ? 255 : a); }

  // Fewer than 8 characters: stored and rendered into the name cells; otherwise a marker text.
  void SetName(std::string_view text);
  void ShowName(bool on) { nameShown = on; }
  bool IsNameShown() const { return nameShown; }

  // k outside 0..2 gives -1. A line of more than 30 characters is replaced by a marker text.
  int SetLine(int k, std::string_view text);
  // -1 clears; 0 places one more character; 1 places everything up to the next page end.
  // 0 while text remains, 2 at a click-wait mark, 1 when the whole message is shown.
  int Advance(int mode);
  void ShowClickMark(bool on) {
    clickMark = on;
    clickFrame = 0;
    clickElapsed = 0;
  }

  // Types 0 and 2 hide, 1 and 3 show the window tile by tile; alpha becomes 255.
  void StartEffect(int type);
  bool IsEffectRunning() const { return fxActive; }
  // How long the window looks as it does now, at most `longest` ms: 0 while an effect runs,
  // the time to the click mark's next frame while the mark shows.
  int32_t StillForMs(int32_t longest) const;

  // The custom sheet for ① to ⑯ from "textbox\" + file of the system package.
  bool LoadCustomGlyphs(std::string_view file);

  // Keeps the name, colour, plate and mark flags, pages and lines; restoring shows the same
  // page again.
  void SaveState();
  void RestoreState();

  // Once per frame from the story's draw step; nothing is drawn while not visible, but a running
  // effect still goes on by the frame time.
  void Draw(int32_t frameMs);
  // The frame of a window that is not drawn at all (the script hid it): a running effect goes on
  // by the frame time, so that whatever waits for its end is not left waiting.
  void RunEffectUndrawn(int32_t frameMs);

  // Characters of a CP932 text: a lead byte and the byte after it count once.
  static int CountChars(std::string_view text);

  // Where the glyph of character `index` (placed glyphs) sits relative to the text origin.
  struct GlyphPlace {
    float x = 0, y = 0;
  };

  float windowX = 0, windowY = 444;
  int32_t alpha = 255;
  int32_t style = 0;
  uint16_t color = 0x0FFF;
  std::string lines[kLines];
  int32_t lineChars[kLines] = {};
  int32_t curLine = 0, curChar = 0;
  int32_t glyphCount = 0;
  float column = 0;
  int32_t pageCount = 0;
  GlyphPlace glyphPlaces[kMaxGlyphs];
  std::string name;
  int32_t nameChars = 0;
  bool nameShown = false;
  uint8_t nameGlyphSmall[kNameChars] = {};
  bool clickMark = false;
  int32_t clickFrame = 0;
  int32_t clickElapsed = 0;
  int32_t cursorX = 40, cursorY = 454;
  bool fxActive = false;
  int32_t fxType = 0;
  struct FxCell {
    int32_t delay = 0;
    int32_t level = 0;
  };
  FxCell fxCells[kFxCells];
  // The window is drawn at all (the system menu and the story's start hide it).
  bool visible = true;

  // For tests and the figures.
  const CTEXTURE& GlyphTexture() const { return glyphTex; }
  const CTEXTURE& IconTable() const { return iconTable; }
  CGLYPHRASTER& Rasterizer() { return rasterizer; }

 private:
  struct Saved {
    std::string name;
    uint16_t color = 0x0FFF;
    bool nameShown = false;
    bool clickMark = false;
    int32_t pageCount = 0;
    std::string lines[kLines];
  };

  // Byte offset of character `index` in line k.
  std::size_t CharOffset(int k, int index) const;
  // Renders one character into the cell of glyph `index`; true when it came from the sheet.
  bool PlaceGlyph(int index, std::string_view character);
  // The texture and pixel position that show window pixel (wx, wy) of the frame picture.
  const CTEXTURE* FrameSource(int wx, int wy, int* tx, int* ty) const;
  // Advances the effect by the frame time; draws its cells only when `draw` is set.
  void DrawEffect(int32_t frameMs, bool draw);
  void DrawTiles();
  // A glyph sprite with the dark copies of the style first.
  void DrawGlyph(CSPRITE& sprite, float x, float y);
  void LoadPictures();

  gfx::Device* device = nullptr;
  CTEXTURE glyphTex;     // glyphs 0..63
  CTEXTURE frameTiles;   // textbox_bg1.png
  CTEXTURE frameTiles2;  // textbox_bg2.png
  CTEXTURE iconTable;    // glyphs 64..95, the click-wait frames, the name glyphs
  CSPRITE tileSprites[kTiles];
  CSPRITE fxSprites[kFxCells];
  CSPRITE plateSprite;
  CSPRITE glyphSprites[kMaxGlyphs];
  CSPRITE nameSprites[kNameChars];
  CSPRITE clickSprites[kClickFrames];
  CGLYPHRASTER rasterizer;
  Saved saved;
};
