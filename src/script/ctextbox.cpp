/*
 * Builds and draws the message window. Its frame comes from two 256-pixel pictures cut into
 * 32-pixel tiles and 16-pixel effect cells, glyphs are rendered one per cell into
 * 4-bit-per-channel textures, and the name plate and click mark come from an icon table. SetLine
 * stores lines and Advance walks them character by character, rendering each glyph and recording
 * its place. Draw paints tiles, glyphs, name and click mark with one shared alpha. StartEffect
 * hands Draw over to a show or hide animation until every cell finishes, and RestoreState rebuilds
 * the glyph cells by replaying saved pages.
 */
#include "script/ctextbox.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/clog.h"
#include "media/cimage.h"
#include "media/cpack.h"
#include "platform/encoding.h"

namespace {

// "▽" ends a page; it is shown as a full-width space.
constexpr std::string_view kPageMark = "\x81\xA4";
// Advance places this in place of kPageMark, so a page mark takes one glyph cell and one column
// like any other character.
constexpr std::string_view kFullWidthSpace = "\x81\x40";

constexpr int kCell = CGLYPHRASTER::kCellSize;
constexpr int kTexSize = 256;
constexpr int kCellsPerRow = 8;
constexpr int kGlyphTexCells = 64;
constexpr int kClickFirstCell = 26;
constexpr int kNameFirstCell = 40;
// Turns texel positions into texture coordinates: texel 128 becomes 0.5.
constexpr float kUv = 1.0f / kTexSize;
// 25 × 4 tiles of 32 pixels make the 800 × 128 window that FrameSource maps onto the two pictures.
constexpr int kTileSize = 32, kTileColumns = 25, kTileRows = 4;
constexpr int kFxSize = 16;
// The name plate is cut from the second picture at (32, 128), 224 × 48, and Draw sets it directly
// above the window.
constexpr int kPlateX = 32, kPlateY = 128, kPlateW = 224, kPlateH = 48;

// 32-bit BGRA pixels to A4R4G4B4.
uint16_t To4444(uint32_t argb) {
  // Keeps the top four bits of each 8-bit channel, with alpha in the highest byte: 0xFF336699
  // becomes 0xF369.
  return static_cast<uint16_t>(((argb >> 28) & 0xF) << 12 | ((argb >> 20) & 0xF) << 8 | ((argb >> 12) & 0xF) << 4 |
                               ((argb >> 4) & 0xF));
}

// Cells run left to right, eight to a row: cell 26 starts two cells across and three cells down.
void CellOrigin(int cell, int* x, int* y) {
  *x = (cell % kCellsPerRow) * kCell;
  *y = (cell / kCellsPerRow) * kCell;
}

}  // namespace

CTEXTBOX::CTEXTBOX() {
  name.reserve(32);
  for (auto& line : lines) line.reserve(64);
}

CTEXTBOX::~CTEXTBOX() = default;

int CTEXTBOX::CountChars(std::string_view text) {
  // Counts characters, not bytes, by stepping with enc::CharLength, so a two-byte character counts
  // once.
  int n = 0;
  for (std::size_t i = 0; i < text.size(); i += enc::CharLength(text.substr(i))) ++n;
  return n;
}

// --- creation ---

bool CTEXTBOX::Create(gfx::Device* dev) {
  device = dev;
  clickMark = true;
  alpha = 255;
  cursorX = 40;
  cursorY = static_cast<int32_t>(windowY) + 10;
  // Without a device nothing is created, but the fields above are already set.
  if (!dev) return false;
  // A zeroed image clears every glyph cell to transparent before any text is placed.
  static const uint16_t kBlank[kTexSize * kTexSize] = {};
  if (glyphTex.Create(dev, kTexSize, kTexSize, gfx::Format::ARGB4444)) glyphTex.Upload(kBlank);
  LoadPictures();

  // Each tile sprite is bound to whichever texture FrameSource names for its window position;
  // DrawTiles later groups tiles by that texture.
  for (int row = 0; row < kTileRows; ++row) {
    for (int col = 0; col < kTileColumns; ++col) {
      int tx = 0, ty = 0;
      const CTEXTURE* tex = FrameSource(col * kTileSize, row * kTileSize, &tx, &ty);
      tileSprites[row * kTileColumns + col].Setup(0, 0, kTileSize, kTileSize, tx * kUv, ty * kUv,
                                                  (tx + kTileSize) * kUv, (ty + kTileSize) * kUv,
                                                  const_cast<CTEXTURE*>(tex));
    }
  }
  for (int row = 0; row < kFxRows; ++row) {
    for (int col = 0; col < kFxColumns; ++col) {
      int tx = 0, ty = 0;
      const CTEXTURE* tex = FrameSource(col * kFxSize, row * kFxSize, &tx, &ty);
      fxSprites[row * kFxColumns + col].Setup(0, 0, kFxSize, kFxSize, tx * kUv, ty * kUv, (tx + kFxSize) * kUv,
                                              (ty + kFxSize) * kUv, const_cast<CTEXTURE*>(tex));
    }
  }
  plateSprite.Setup(0, 0, kPlateW, kPlateH, kPlateX * kUv, kPlateY * kUv, (kPlateX + kPlateW) * kUv,
                    (kPlateY + kPlateH) * kUv, &frameTiles2);
  auto cellSprite = [](CSPRITE& s, int cell, CTEXTURE* tex) {
    int x = 0, y = 0;
    CellOrigin(cell, &x, &y);
    s.Setup(0, 0, kCell, kCell, x * kUv, y * kUv, (x + kCell) * kUv, (y + kCell) * kUv, tex);
  };
  // The first 64 glyphs use the glyph texture. Later ones use icon-table cells from 0 upward, the
  // same cells PlaceGlyph writes for those indexes.
  for (int i = 0; i < kMaxGlyphs; ++i) {
    if (i < kGlyphTexCells) {
      cellSprite(glyphSprites[i], i, &glyphTex);
    } else {
      cellSprite(glyphSprites[i], i - kGlyphTexCells, &iconTable);
    }
  }
  // Name glyphs start at icon-table cell 40 and click-mark frames at cell 26; SetName overwrites
  // the name cells with rendered glyphs.
  for (int i = 0; i < kNameChars; ++i) cellSprite(nameSprites[i], kNameFirstCell + i, &iconTable);
  for (int i = 0; i < kClickFrames; ++i) cellSprite(clickSprites[i], kClickFirstCell + i, &iconTable);
  return true;
}

void CTEXTBOX::LoadPictures() {
  // A picture of any size is placed at the top left of its 256 × 256 texture.
  auto load = [](const char* member, CIMAGE& into) {
    CIMAGE picture;
    if (picture.LoadPNG(member, g_packSystem) != 0) return false;
    if (!into.Create(kTexSize, kTexSize)) return false;
    into.CopyRect(picture, 0, 0, std::min(picture.Width(), kTexSize), std::min(picture.Height(), kTexSize), 0, 0);
    return true;
  };
  CIMAGE image;
  if (load("textbox\\textbox_bg1.png", image)) {
    if (frameTiles.Create(device, kTexSize, kTexSize, gfx::Format::ARGB8888)) frameTiles.Upload(image.Pixels());
  } else {
    g_log.Log(1, "CTEXTBOX::Create", __LINE__, "textbox_bg1.png Load failed.");
  }
  if (load("textbox\\textbox_bg2.png", image)) {
    if (frameTiles2.Create(device, kTexSize, kTexSize, gfx::Format::ARGB8888)) frameTiles2.Upload(image.Pixels());
  } else {
    g_log.LogMessage(1, "textbox_bg2.png Load failed.");
  }
  // The icon table holds glyphs and name glyphs as well, so it exists even without its picture.
  std::vector<uint16_t> icons(kTexSize * kTexSize, 0);
  if (load("textbox\\text_table1.png", image)) {
    const auto* pixels = reinterpret_cast<const uint32_t*>(image.Pixels());
    for (std::size_t i = 0; i < icons.size(); ++i) icons[i] = To4444(pixels[i]);
  } else {
    g_log.LogMessage(1, "text_table1.png Load failed.");
  }
  if (iconTable.Create(device, kTexSize, kTexSize, gfx::Format::ARGB4444)) iconTable.Upload(icons.data());
}

void CTEXTBOX::Release() {
  glyphTex.Release();
  frameTiles.Release();
  frameTiles2.Release();
  iconTable.Release();
  device = nullptr;
}

// Example: wx 300 falls in strip 1 and is read from the first picture at tx 44, ty wy + 128. wx
// 768 is strip 3, read from the second picture at tx 0, ty wy + 128. Every wx from 1024 on also
// stays in strip 3.
const CTEXTURE* CTEXTBOX::FrameSource(int wx, int wy, int* tx, int* ty) const {
  // The 800-pixel window is kept as 256-pixel strips: the halves of the first picture, the
  // upper half of the second, and its lower-left 32-pixel block.
  const int strip = std::min(wx / kTexSize, 3);
  *tx = wx - strip * kTexSize;
  *ty = wy + (strip % 2) * 128;
  return strip < 2 ? &frameTiles : &frameTiles2;
}

void CTEXTBOX::SetPosition(float x, float y) {
  windowX = x;
  windowY = y;
}

void CTEXTBOX::SetColor(uint32_t c) {
  // The alpha nibble carries the glyph's coverage; a colour must leave it free.
  color = static_cast<uint16_t>(c & 0x0FFF);
  // Example: 0xFF000000 and 0x00001000 both reduce to colour 0, which becomes 1.
  if ((c & 0xFFFF) == 0 || color == 0) color = 1;
}

// --- text ---

void CTEXTBOX::SetName(std::string_view text) {
  // A name of kNameChars characters or more is replaced by this message, which is then itself
  // capped at kNameChars characters.
  static const std::string kTooLong = enc::Msg("◆文字数オーバー");
  if (CountChars(text) >= kNameChars) text = kTooLong;
  name.assign(text);
  nameChars = std::min(CountChars(name), kNameChars);
  uint16_t cell[CGLYPHRASTER::kCellPixels];
  std::size_t at = 0;
  for (int i = 0; i < nameChars; ++i) {
    const std::size_t length = enc::CharLength(std::string_view(name).substr(at));
    std::fill(std::begin(cell), std::end(cell), 0);
    bool custom = false;
    // Each character is rendered into icon-table cell 40 + i, and the rasterizer's custom flag is
    // kept per character in nameGlyphSmall.
    rasterizer.RenderGlyph(cell, std::string_view(name).substr(at, length), color, 0, 0, &custom);
    nameGlyphSmall[i] = custom ? 1 : 0;
    int x = 0, y = 0;
    CellOrigin(kNameFirstCell + i, &x, &y);
    if (iconTable.Valid()) iconTable.UploadRect(cell, x, y, kCell, kCell);
    at += length;
  }
}

int CTEXTBOX::SetLine(int k, std::string_view text) {
  if (k < 0 || k >= kLines) return -1;
  static const std::string kTooLong = enc::Msg("◆文字数制限オーバー◆");
  // A line over kLineChars characters is replaced whole by the message, not cut.
  if (CountChars(text) > kLineChars) text = kTooLong;
  lines[k].assign(text);
  lineChars[k] = CountChars(text);
  return 0;
}

std::size_t CTEXTBOX::CharOffset(int k, int index) const {
  std::string_view line = lines[k];
  std::size_t at = 0;
  // Stops at the end of the line, so an index past the last character gives the line's byte
  // length.
  for (int i = 0; i < index && at < line.size(); ++i) at += enc::CharLength(line.substr(at));
  return at;
}

bool CTEXTBOX::PlaceGlyph(int index, std::string_view character) {
  uint16_t cell[CGLYPHRASTER::kCellPixels] = {};
  bool custom = false;
  rasterizer.RenderGlyph(cell, character, color, 0, 0, &custom);
  // Every placed glyph writes its whole cell, so nothing of an earlier message shows through.
  CTEXTURE& tex = index < kGlyphTexCells ? glyphTex : iconTable;
  int x = 0, y = 0;
  CellOrigin(index < kGlyphTexCells ? index : index - kGlyphTexCells, &x, &y);
  if (tex.Valid()) tex.UploadRect(cell, x, y, kCell, kCell);
  return custom;
}

int CTEXTBOX::Advance(int mode) {
  if (mode == kClear) {
    // Only the lines, counters and cursor are reset. Glyph cells keep their old pixels until
    // overwritten, and the name stays.
    curLine = curChar = glyphCount = pageCount = 0;
    column = 0;
    for (auto& line : lines) line.clear();
    for (auto& n : lineChars) n = 0;
    cursorX = 40;
    cursorY = static_cast<int32_t>(windowY) + 10;
    return kTextRemains;
  }
  // Once the last line has been passed, every call returns kMessageShown until kClear.
  if (curLine == -1) return kMessageShown;
  for (;;) {
    if (curChar >= lineChars[curLine]) {
      const bool wasEmpty = lineChars[curLine] == 0;
      ++curLine;
      curChar = 0;
      if (!wasEmpty) column = 0;
      if (curLine >= kLines) {
        curLine = -1;
        ++pageCount;
        return kMessageShown;
      }
      continue;
    }
    std::string_view line = lines[curLine];
    const std::size_t at = CharOffset(curLine, curChar);
    const std::string_view ch = line.substr(at, enc::CharLength(line.substr(at)));
    // At kMaxGlyphs placed glyphs the walk stops without consuming the character, so later calls
    // keep returning kTextRemains until kClear.
    if (glyphCount >= kMaxGlyphs) return kTextRemains;
    const bool pageEnd = ch == kPageMark;
    if (pageEnd) ++pageCount;
    // One-byte characters are skipped without a cell. In kOneGlyph mode such a step still returns,
    // having placed nothing.
    if (ch.size() == 1) {
      ++curChar;  // single-byte characters are not shown and take no room
    } else {
      const bool custom = PlaceGlyph(glyphCount, pageEnd ? kFullWidthSpace : ch);
      glyphPlaces[glyphCount] = {column * 24.0f, static_cast<float>(curLine * 32 - (custom ? 8 : 0))};
      ++column;
      ++glyphCount;
      ++curChar;
      cursorX = static_cast<int32_t>(column * 24) + 40;
      cursorY = static_cast<int32_t>(windowY) + curLine * 32 + 10;
    }
    // A page mark stops the walk in both walking modes, after being placed as a space.
    if (pageEnd) return kPageShown;
    if (mode == kOneGlyph) return kTextRemains;
  }
}

// --- effects, glyph sheet, saved state ---

void CTEXTBOX::StartEffect(int type) {
  fxType = type;
  const bool show = type == kFxShowSqueeze || type == kFxShowShrink;
  for (int row = 0; row < kFxRows; ++row) {
    for (int col = 0; col < kFxColumns; ++col) {
      FxCell& cell = fxCells[row * kFxColumns + col];
      // Showing builds up from the bottom row, hiding goes from the top row.
      cell.level = show ? 0 : 255;
      // Example: when showing, row 0 waits 448–511 ms and row 2 waits 320–383 ms; when hiding, row
      // 0 waits 0–63 ms. The random part staggers the cells within a row.
      cell.delay = (show ? 448 - 64 * row : 64 * row) + std::rand() % 64;
    }
  }
  fxActive = true;
  alpha = 255;
}

bool CTEXTBOX::LoadCustomGlyphs(std::string_view file) {
  // Custom glyph files are looked up in the system package under textbox\.
  std::string member = "textbox\\";
  member += file;
  return rasterizer.LoadCustomGlyphs(g_packSystem, member);
}

void CTEXTBOX::SaveState() {
  saved.name = name;
  saved.color = color;
  saved.nameShown = nameShown;
  saved.clickMark = clickMark;
  saved.pageCount = pageCount;
  for (int k = 0; k < kLines; ++k) saved.lines[k] = lines[k];
}

void CTEXTBOX::RestoreState() {
  // Colour is set first because SetName renders its glyphs in the current colour. SetLine only
  // stores text, so the Advance calls that follow rebuild every glyph cell.
  SetColor(saved.color);
  SetName(saved.name);
  Advance(kClear);
  for (int k = 0; k < kLines; ++k) SetLine(k, saved.lines[k]);
  // Replays at least one page. Each kWholePage call stops at a page mark or the end, so the replay
  // ends on the saved page, and pageCount is counted up again along the way.
  const int pages = std::max(saved.pageCount, 1);
  for (int i = 0; i < pages; ++i) Advance(kWholePage);
  nameShown = saved.nameShown;
  clickMark = saved.clickMark;
}

// --- drawing ---

int32_t CTEXTBOX::StillForMs(int32_t longest) const {
  if (fxActive) return 0;
  if (clickMark && visible && alpha > 0 && iconTable.Valid()) {
    // The time until the next click-mark frame, kept between 1 and longest, so this branch never
    // returns 0.
    return std::clamp(kClickFrameMs - clickElapsed, 1, std::max(longest, 1));
  }
  return longest;
}

void CTEXTBOX::Draw(int32_t frameMs) {
  if (clickMark && frameMs > 0) {
    clickElapsed += frameMs;
    // Whole click periods in the elapsed time advance the frame and the remainder carries over: a
    // frame time of 2.5 periods moves two frames and keeps half a period.
    clickFrame = (clickFrame + clickElapsed / kClickFrameMs) % kClickFrames;
    clickElapsed %= kClickFrameMs;
  }
  // A hidden window still advances its effect by the frame time, so a show or hide started while
  // hidden finishes on schedule.
  if (!visible) {
    RunEffectUndrawn(frameMs);
    return;
  }
  // While an effect runs it takes the place of tiles and glyphs; the name plate and click mark
  // below are still drawn.
  if (fxActive) {
    // The effect runs by the frame time even where nothing can be drawn.
    DrawEffect(frameMs, true);
  } else {
    // Returning here also skips the name plate and the click mark.
    if (alpha == 0 || !device) return;  // nothing of the window would show
    DrawTiles();
    for (int i = 0; i < glyphCount; ++i)
      DrawGlyph(glyphSprites[i], windowX + 28 + glyphPlaces[i].x, windowY + 12 + glyphPlaces[i].y);
  }
  if (!device) return;
  if (nameShown) {
    if (frameTiles2.Valid()) {
      // Integer division comes first: alpha 255 gives 204.
      plateSprite.SetAlpha(alpha / 5 * 4);
      plateSprite.Draw(device, windowX, windowY - kPlateH, kPlateW, kPlateH);
    }
    for (int i = 0; i < nameChars; ++i) {
      // Centres the name by its length over a seven-character width: with three characters the
      // glyphs start at 64, 92 and 120.
      const float x = static_cast<float>((7 - nameChars) * 24 / 2 + i * 28 + 16);
      DrawGlyph(nameSprites[i], windowX + x, windowY - 37);
    }
  }
  if (clickMark && iconTable.Valid()) {
    CSPRITE& mark = clickSprites[clickFrame];
    mark.SetAlpha(alpha);
    mark.Draw(device, static_cast<float>(cursorX), static_cast<float>(cursorY), kCell, kCell);
  }
}

void CTEXTBOX::DrawTiles() {
  const int32_t a = alpha / 5 * 4;
  // Tiles do not overlap, so they are drawn texture by texture.
  for (const CTEXTURE* tex : {&frameTiles, &frameTiles2}) {
    if (!tex->Valid()) continue;
    for (int i = 0; i < kTiles; ++i) {
      CSPRITE& s = tileSprites[i];
      if (s.Texture() != tex) continue;
      s.SetAlpha(a);
      s.Draw(device, windowX + static_cast<float>((i % kTileColumns) * kTileSize),
             windowY + static_cast<float>((i / kTileColumns) * kTileSize), kTileSize, kTileSize);
    }
  }
}

void CTEXTBOX::DrawGlyph(CSPRITE& sprite, float x, float y) {
  if (!sprite.Texture() || !sprite.Texture()->Valid()) return;
  if (style == 1 || style == 2) {
    // Dark copies darken what lies below without adding colour.
    const int32_t dark = (alpha * 6 - 1530) / 10 + 153;
    sprite.SetBlendMode(1);
    sprite.SetAlpha(dark);
    if (style == 1) {
      sprite.Draw(device, x + 2, y + 2, kCell, kCell);
    } else {
      static constexpr float kOffsets[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
      for (const auto& o : kOffsets) sprite.Draw(device, x + o[0], y + o[1], kCell, kCell);
    }
  }
  sprite.SetBlendMode(0);
  sprite.SetAlpha(alpha);
  sprite.Draw(device, x, y, kCell, kCell);
}

void CTEXTBOX::RunEffectUndrawn(int32_t frameMs) {
  if (fxActive) DrawEffect(frameMs, false);
}

void CTEXTBOX::DrawEffect(int32_t frameMs, bool draw) {
  const bool show = fxType == kFxShowSqueeze || fxType == kFxShowShrink;
  const bool squeeze = fxType == kFxHideSqueeze || fxType == kFxShowSqueeze;
  // Cells still waiting are drawn at two thirds of the window alpha: 255 gives 170.
  const int32_t whole = alpha / 3 * 2;
  bool drawn = false, allWhole = true;
  for (int row = 0; row < kFxRows; ++row) {
    for (int col = 0; col < kFxColumns; ++col) {
      FxCell& cell = fxCells[row * kFxColumns + col];
      CSPRITE& s = fxSprites[row * kFxColumns + col];
      const bool valid = draw && device && s.Texture() && s.Texture()->Valid();
      const float x = windowX + static_cast<float>(col * kFxSize);
      const float y = windowY + static_cast<float>(row * kFxSize);
      // The delay may fall below zero by up to one frame; the cell starts moving on the next
      // frame, not this one.
      if (cell.delay > 0) {
        if (valid) {
          s.SetAlpha(whole);
          s.Draw(device, x, y, kFxSize, kFxSize);
        }
        cell.delay -= frameMs;
        drawn = true;
        allWhole = false;
        continue;
      }
      if (show) {
        // The level moves 2 per millisecond, so after its delay a cell goes from 0 to 255, or
        // back, in about 128 ms.
        cell.level = std::min(255, cell.level + 2 * frameMs);
        if (cell.level < 255) allWhole = false;
      } else {
        cell.level = std::max(0, cell.level - 2 * frameMs);
        if (cell.level == 0) continue;
      }
      // e is 0 at full level and grows negative as the level falls. At level 191, e is −4, and a
      // squeeze cell is drawn 12 wide and 32 high at (x + 2, y − 8).
      const float e = static_cast<float>(cell.level - 255) / 16.0f;
      float dx, dy, w, h;
      if (squeeze) {
        dx = x - e / 2;
        dy = y + 2 * e;
        w = kFxSize + e;
        h = kFxSize - 4 * e;
      } else {
        dx = x - 2 * e;
        dy = y - e;
        w = kFxSize + 2 * e;
        h = kFxSize + 2 * e;
      }
      if (valid) {
        // The top corners fade with the level, 127 at full level and 27 at level 55, while the
        // bottom corners stay at the waiting alpha.
        const int32_t top = 127 - (255 - cell.level) / 2;
        s.SetCornerAlpha(CSPRITE::kTopLeft, top);
        s.SetCornerAlpha(CSPRITE::kTopRight, top);
        s.SetCornerAlpha(CSPRITE::kBottomLeft, whole);
        s.SetCornerAlpha(CSPRITE::kBottomRight, whole);
        s.Draw(device, dx, dy, w, h);
      }
      drawn = true;
    }
  }
  // Showing ends once every cell is past its delay and at full level; hiding ends on the first
  // frame that draws no cell at all.
  if (show ? allWhole : !drawn) fxActive = false;
}
