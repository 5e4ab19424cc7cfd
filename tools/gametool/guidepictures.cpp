// guidepictures: draws the author's guide's pictures of the interface layouts: each shared
// picture the screens cut their pieces from (the demo's own, as an example), twice its size,
// with every piece outlined and numbered as the engine's layout tables give them. Prints the
// tables that go with the pictures.
//
//   guidepictures DOCS_DIR SCRATCH_DIR
#include <cstdio>
#include <string>
#include <vector>

#include "adv/configimages.h"
#include "adv/galleryimages.h"
#include "adv/saveloadimages.h"
#include "adv/systemimages.h"
#include "backgrounds.h"
#include "configpictures.h"
#include "gallerypictures.h"
#include "output.h"
#include "platform/file.h"
#include "platform/png.h"
#include "uipictures.h"

namespace {

using sysimg::Cell;

// A named cut-out of a shared picture, given by its position and size in the picture's own pixels.
struct Piece {
  const char* name;
  Cell cell;
};

struct Layout {
  const char* file;     // below the docs folder
  const char* picture;  // as the engine names it
  // The encoded picture; it is empty when it could not be made, and Draw reports that as a
  // failure.
  std::vector<uint8_t> png;
  // Kept in the order of the printed table; each piece's number in the picture is its index plus
  // one.
  std::vector<Piece> pieces;
};

// Every source pixel becomes a kScale × kScale block, and piece positions and sizes are multiplied
// by the same factor.
constexpr int kScale = 2;

// 3 × 5 digits, a row of three bits per line.
constexpr uint8_t kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
                                    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// Outlines and numbers take these in turn by piece index and start again after the sixth, so
// neighbouring pieces differ.
constexpr uint32_t kColours[] = {0xFFFF3030, 0xFF30C0FF, 0xFFFFD000, 0xFF40E040, 0xFFFF60FF, 0xFFFF9020};

// A pixel buffer holding one uint32_t per pixel, all zero at first, that clips every write to its
// bounds.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h) {}
  void Set(int x, int y, uint32_t c) {
    // Writes outside the canvas are dropped, so outlines and numbers near an edge need no checks
    // of their own.
    if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<std::size_t>(y) * w_ + x] = c;
  }
  // Half-open: it fills x0 ≤ x < x1 and y0 ≤ y < y1, and an empty or reversed range fills nothing.
  void Fill(int x0, int y0, int x1, int y1, uint32_t c) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) Set(x, y, c);
    }
  }
  // Draws one-pixel lines just inside each edge of the same half-open rectangle, so they cover the
  // rectangle's border pixels and not those around it.
  void Outline(int x0, int y0, int x1, int y1, uint32_t c) {
    Fill(x0, y0, x1, y0 + 1, c);
    Fill(x0, y1 - 1, x1, y1, c);
    Fill(x0, y0, x0 + 1, y1, c);
    Fill(x1 - 1, y0, x1, y1, c);
  }
  // A number in a dark box at (x, y), digits two pixels to a dot.
  void Number(int x, int y, int n, uint32_t c) {
    const std::string text = std::to_string(n);
    // The box is 2 pixels of margin plus 8 per digit wide and 14 high; "12" gets an 18 × 14 box.
    Fill(x, y, x + 2 + static_cast<int>(text.size()) * 8, y + 14, 0xE0000000);
    for (std::size_t i = 0; i < text.size(); ++i) {
      const uint8_t* d = kDigits[text[i] - '0'];
      for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 3; ++col) {
          // The bit 4 >> col takes the row's columns from the left, and each set bit fills a 2 × 2
          // block, so a digit takes 6 × 10 pixels with a 2-pixel gap before the next.
          if (d[row] & (4 >> col)) Fill(x + 2 + static_cast<int>(i) * 8 + col * 2, y + 2 + row * 2, x + 4 + static_cast<int>(i) * 8 + col * 2, y + 4 + row * 2, c);
        }
      }
    }
  }
  // Row-major, width pixels to a row, handed as is to the PNG writer.
  const uint32_t* Pixels() const { return px_.data(); }

 private:
  int w_, h_;
  std::vector<uint32_t> px_;
};

bool Draw(const std::string& docs, const Layout& l) {
  img::PngImage image;
  // Asks for 8-bit colour, with or without alpha; an empty or undecodable picture fails the layout
  // before anything is printed.
  if (l.png.empty() || img::DecodePng(l.png.data(), l.png.size(), img::PngWant::kColor8, image) != img::PngStatus::kOk) {
    std::fprintf(stderr, "guidepictures: cannot make %s\n", l.picture);
    return false;
  }
  const int w = image.width * kScale, h = image.height * kScale;
  Canvas c(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // A checkerboard under what is transparent.
      const uint32_t check = ((x / 16 + y / 16) % 2) ? 0xFF9A9A9A : 0xFF6E6E6E;
      // Each output pixel samples the source pixel at (x / 2, y / 2), a plain nearest-neighbour
      // enlargement.
      const uint8_t* p = &image.rows[(static_cast<std::size_t>(y / kScale) * image.width + x / kScale) * image.channels];
      // Pictures without an alpha channel count as opaque and hide the checkerboard.
      const int a = image.channels == 4 ? p[3] : 255;
      // Blends a source channel over the checkerboard's matching channel by alpha, rounding down:
      // alpha 128, source 255 and a checker channel of 110 give (255·128 + 110·127) / 255 = 182.
      auto mix = [&](int s, int shift) { return (s * a + static_cast<int>((check >> shift) & 255) * (255 - a)) / 255; };
      // The result is always opaque, packed as alpha, red, green and blue from the top byte down.
      c.Set(x, y, 0xFF000000u | static_cast<uint32_t>(mix(p[0], 16)) << 16 | static_cast<uint32_t>(mix(p[1], 8)) << 8 |
                      static_cast<uint32_t>(mix(p[2], 0)));
    }
  }
  // Prints the picture's line with its image link and the head of the table that the loop below
  // fills.
  std::printf("\n%s (%d × %d), ![](%s)\n\n| # | piece | x, y, width, height |\n|---|---|---|\n", l.picture, image.width, image.height, l.file);
  for (std::size_t i = 0; i < l.pieces.size(); ++i) {
    const Cell& k = l.pieces[i].cell;
    const uint32_t colour = kColours[i % std::size(kColours)];
    // Outlines use the scaled cell, so a piece at (4, 6) of size 10 × 8 is outlined from (8, 12)
    // to (28, 28) on the canvas.
    c.Outline(k.x * kScale, k.y * kScale, (k.x + k.w) * kScale, (k.y + k.h) * kScale, colour);
    // The number sits one pixel inside the outline's top-left corner and matches the table's #
    // column.
    c.Number(k.x * kScale + 1, k.y * kScale + 1, static_cast<int>(i + 1), colour);
    std::printf("| %zu | %s | %d, %d, %d, %d |\n", i + 1, l.pieces[i].name, k.x, k.y, k.w, k.h);
  }
  // The canvas is written only after every piece is drawn; the write's result is this layout's
  // result.
  return img::WritePng(fs::Join(docs, l.file), c.Pixels(), w, h, false);
}

}  // namespace

int main(int argc, char** argv) {
  // Both folders are required; the scratch folder receives the demo's generated files for the
  // gallery.
  if (argc != 3) {
    std::fputs("usage: guidepictures DOCS_DIR SCRATCH_DIR\n", stderr);
    return 2;
  }
  const std::string docs = argv[1];
  std::vector<Layout> layouts;
  layouts.push_back({"layout-dialog.png", sysimg::kDialogImage, demo::DialogPng(),
                     {{"box corner (top-left quarter)", sysimg::kBoxCorner},
                      {"box filler", sysimg::kBoxFiller},
                      {"border corner", sysimg::kBorderCorner},
                      {"border strip", sysimg::kBorderStrip},
                      {"yes", sysimg::kYes},
                      {"yes, lit", sysimg::kYesLit},
                      {"no", sysimg::kNo},
                      {"no, lit", sysimg::kNoLit}}});
  layouts.push_back({"layout-menu.png", sysimg::kMenuImage, demo::MenuPng(),
                     {{"menu row 1", sysimg::kMenuItems[0]},
                      {"menu row 2", sysimg::kMenuItems[1]},
                      {"menu row 3", sysimg::kMenuItems[2]},
                      {"menu row 4", sysimg::kMenuItems[3]},
                      {"menu icon", sysimg::kMenuIcon},
                      {"auto off", sysimg::kAutoOff},
                      {"auto on", sysimg::kAutoOn},
                      {"skip off", sysimg::kSkipOff},
                      {"skip on", sysimg::kSkipOn},
                      {"history: jump back", sysimg::kJumpBack},
                      {"history: jump back, lit", sysimg::kJumpBackLit},
                      {"history: close", sysimg::kClose},
                      {"history: close, lit", sysimg::kCloseLit},
                      {"history: scroll arrow (pointing up)", sysimg::kScrollArrow},
                      {"history: scroll thumb", sysimg::kScrollThumb}}});
  // The configuration parts are filled in steps: the nine frame pieces first, then the tabs and
  // buttons.
  Layout config{"layout-config.png", cfgimg::kPartsImage, demo::ConfigPartsPng(), {}};
  const char* frameNames[3][3] = {{"frame: top-left", "frame: top", "frame: top-right"},
                                  {"frame: left", "frame: inside", "frame: right"},
                                  {"frame: bottom-left", "frame: bottom", "frame: bottom-right"}};
  for (int r = 0; r < 3; ++r) {
    // Goes row by row, so the frame pieces are numbered 1 to 9 from top-left to bottom-right,
    // matching frameNames.
    for (int k = 0; k < 3; ++k) config.pieces.push_back({frameNames[r][k], cfgimg::kFramePieces[r][k]});
  }
  config.pieces.insert(config.pieces.end(), {{"tab, shown page (5 pieces of 32 × 32)", cfgimg::kTabSelected},
                                             {"tab, other page", cfgimg::kTabPlain},
                                             {"tab caption: text", cfgimg::kTabLabels[0]},
                                             {"tab caption: sound", cfgimg::kTabLabels[1]},
                                             {"return", cfgimg::kReturn},
                                             {"return, lit", cfgimg::kReturnLit},
                                             {"reset box", cfgimg::kReset},
                                             {"reset box, lit", cfgimg::kResetLit}});
  layouts.push_back(std::move(config));
  Layout saves{"layout-saveparts.png", slimg::kPartsImage, demo::SavePartsPng(), {{"slot frame (tinted)", slimg::kSlotFrame}}};
  for (int i = 0; i < 5; ++i) {
    static const char* names[] = {"page button 1", "page button 2", "page button 3", "page button 4", "page button 5"};
    saves.pieces.push_back({names[i], slimg::kPageButtons[i]});
  }
  saves.pieces.insert(saves.pieces.end(), {{"overwrite box", slimg::kTickBox},
                                           {"overwrite box, ticked", slimg::kTickBoxOn},
                                           {"return", slimg::kReturn},
                                           {"return, lit", slimg::kReturnLit}});
  layouts.push_back(std::move(saves));
  // The galleries' parts are written by the demo's gallery painter into a package folder.
  const std::string scratch = argv[2];
  std::vector<uint8_t> galleryParts;
  // (its thumbnails are made from the story's backgrounds, so those come first).
  const bool backgrounds = demo::WriteGenerated(fs::Join(scratch, "bg/BG/bg01.png"), demo::ValleyDawnPng()) &&
                           demo::WriteGenerated(fs::Join(scratch, "bg/BG/bg02.png"), demo::ForestClearingPng()) &&
                           demo::WriteGenerated(fs::Join(scratch, "bg/BG/bg03.png"), demo::CrystalRuinsPng());
  // The gallery painter runs only when all three backgrounds were written. If any step or the read
  // fails, galleryParts stays empty and the gallery layout is reported as not made while the
  // others are still drawn.
  if (backgrounds && demo::WriteGalleryPictures(scratch)) fs::ReadFile(fs::Join(scratch, "system/CONFIG/gallery_parts.png"), galleryParts);
  layouts.push_back({"layout-gallery.png", galimg::kPartsImage, galleryParts,
                     {{"return", galimg::kReturn},
                      {"return, lit", galimg::kReturnLit},
                      {"page button (tinted)", galimg::kPageButton},
                      {"movie list tile", galimg::kMovieTile},
                      {"previous", galimg::kPrevious[0]},
                      {"previous, lit", galimg::kPrevious[1]},
                      {"play", galimg::kPlay[0]},
                      {"play, lit", galimg::kPlay[1]},
                      {"stop", galimg::kStop[0]},
                      {"stop, lit", galimg::kStop[1]},
                      {"next", galimg::kNext[0]},
                      {"next, lit", galimg::kNext[1]}}});
  bool ok = true;
  // Draw comes first in the expression so that every layout is drawn even after one fails; the
  // status is 1 if any failed.
  for (const Layout& l : layouts) ok = Draw(docs, l) && ok;
  return ok ? 0 : 1;
}
