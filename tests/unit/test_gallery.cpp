// The four galleries on a fake device: which thumbnails open, the page buttons, the scripts the
// thumbnails run and the way back, sound mode's selection and movie mode's list; and the
// recollection and sound lists read from text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "adv/cadv.h"
#include "adv/gallerylists.h"
#include "core/paths.h"
#include "core/systemdata.h"
#include "fake_device.h"
#include "log_watch.h"
#include "media/cinput.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "script/cscript.h"
#include "shell/capp.h"
#include "adv_screen_fixture.h"
#include "test_support.h"

namespace {

// Text as the engine reads it (CR LF), loaded into `script`.
void LoadText(CSCRIPT& script, const std::string& text, const char* name = "CONFIG\\LIST.TXT") {
  static std::string bytes;
  bytes.clear();
  for (char c : testing_support::Sjis(text)) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  script.LoadFromMemory(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// --- the lists ---

struct OmoideCase {
  const char* text;
  int32_t total, perPage, buttons;
};

TEST(GalleryLists, RecollectionListIsBoundedAndALaterEntryWins) {
  const OmoideCase cases[] = {
      {"20,12\n", 20, 12, 2},          // two pages, the second of eight
      {"16,8\n", 16, 8, 3},            // the third page is empty
      {"12,12\n", 12, 12, 0},          // one page: no buttons
      {"3,2\n// comment\n5,4\n", 5, 4, 2},
      {"30,0\n", 20, 1, 21},           // more than the flags hold; a page of none would divide by zero
      {"-3,99\n", 0, 12, 0},
      {"7\n", 0, 12, 0},               // no per-page field: left out
      {"", 0, 12, 0},
  };
  for (const OmoideCase& c : cases) {
    CSCRIPT script;
    LoadText(script, c.text);
    OmoideList list;
    list.Read(script);
    EXPECT_EQ(list.total, c.total) << c.text;
    EXPECT_EQ(list.perPage, c.perPage) << c.text;
    EXPECT_EQ(list.PageButtons(), c.buttons) << c.text;
  }
}

TEST(GalleryLists, SoundListKeepsTwentyTracksWithAFileEach) {
  std::string text = "丘の歌,title.ogg\nなまえだけ\n,\n";
  for (int i = 0; i < 25; ++i) text += "曲" + std::to_string(i) + ",t" + std::to_string(i) + ".ogg\n";
  CSCRIPT script;
  LoadText(script, text);
  testing_support::LogWatch log;
  SoundList list;
  list.Read(script);
  ASSERT_EQ(list.Count(), SoundList::kMaxTracks);
  EXPECT_EQ(list.tracks[0].title, testing_support::Sjis("丘の歌"));
  EXPECT_EQ(list.tracks[0].file, "title.ogg");
  EXPECT_EQ(list.tracks[1].file, "t0.ogg") << "entries without a file are left out";
  EXPECT_EQ(list.tracks[19].file, "t18.ogg");
  EXPECT_EQ(log.Count("more than 20 tracks"), 1);
}

TEST(GalleryLists, CgEntriesCountTheirSeenPicturesAndOpenByTheirFirst) {
  CSCRIPT script;
  LoadText(script, "a.png,b.png,c.png\nd.png\nB.PNG,e.png\n");
  CCGLIST list;
  list.Read(script);
  ASSERT_EQ(list.EntryCount(), 3);
  uint8_t flags[60] = {};
  flags[1] = 1;  // b.png
  flags[5] = 1;  // e.png (B.PNG shares b.png's flag)
  struct Case {
    int entry, total, seen, firstFlag;
  } cases[] = {{0, 3, 1, 0}, {1, 1, 0, 3}, {2, 2, 2, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(list.EntryTotal(c.entry), c.total) << c.entry;
    EXPECT_EQ(list.EntrySeen(c.entry, flags), c.seen) << c.entry;
    // A name listed twice is one picture: its flag is that of its first place.
    EXPECT_EQ(list.EntryFirstFlag(c.entry), c.firstFlag) << c.entry;
  }
}

// --- the screens ---

class Gallery : public testing_support::AdvScreen {
 protected:
  void BeforeInit() override { g_app.cursor = {400, 30}; }

 public:
  // The title opens the gallery of `state` (30, 40, 50, 60).
  void Open(int32_t state) {
    adv_.mode = CADV::MODE_TITLE;
    adv_.titleState = state;
    g_app.cursor = {400, 30};
    Frame();
  }
  void CgList(const std::string& text) {
    CSCRIPT script;
    LoadText(script, text, "CONFIG\\CGMODE.TXT");
    adv_.cgList.Read(script);
  }
  // `count` entries of one picture each, "cgN.png".
  void CgEntries(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "cg" + std::to_string(i) + ".png\n";
    CgList(text);
  }
  static Point Cell(int c) { return {53 + 177 * (c % 4) + 80, 144 + 135 * (c / 4) + 60}; }
  // Page button k; the hover box stays above the return button's.
  static Point PageButton(int k) { return {608 + 32 * k + 8, 510}; }
  void ClickCell(int c) { Click(Cell(c).x, Cell(c).y); }
  void ClickPage(int k) { Click(PageButton(k).x, PageButton(k).y); }

};

constexpr int kPrevious = 280, kPlay = 350, kStop = 450, kNext = 510, kControlsY = 560;

TEST_F(Gallery, AnEntryWhoseFirstPictureIsUnseenStaysClosedWhateverElseWasSeen) {
  CgList("ev01.png,ev01b.png\nev02.png\n");
  adv_.galleryFlags.bytes[1] = 1;  // ev01b seen, ev01 not
  Open(30);
  ASSERT_EQ(adv_.mode, CADV::MODE_CGMODE);
  ClickCell(0);
  EXPECT_EQ(adv_.mode, CADV::MODE_CGMODE) << "a closed thumbnail cannot be chosen";
  // Decide with nothing hovered takes the chosen cell, the first: still closed.
  g_app.cursor = {400, 30};
  Tap(0x1C);
  EXPECT_EQ(adv_.mode, CADV::MODE_CGMODE);
  adv_.galleryFlags.bytes[0] = 1;
  ClickCell(0);
  EXPECT_EQ(adv_.mode, CADV::MODE_SCRIPT);
  EXPECT_EQ(adv_.script.GetName(), "SCP\\CG\\01.scp");
}

TEST_F(Gallery, CgPageButtonsFollowTheEntryCountTenAPage) {
  struct Case {
    int entries, lastButton;
  } cases[] = {{30, 2}, {31, 3}, {10, 0}, {60, 5}};
  for (const Case& c : cases) {
    CgEntries(c.entries);
    Open(30);
    ASSERT_EQ(adv_.mode, CADV::MODE_CGMODE);
    ClickPage(c.lastButton);
    EXPECT_EQ(adv_.cgPage, c.lastButton) << c.entries << " entries";
    ClickPage(c.lastButton + 1);
    EXPECT_EQ(adv_.cgPage, c.lastButton) << c.entries << " entries: no button past the last";
  }
}

TEST_F(Gallery, TheThirdThumbnailOfPageTwoRunsScript13AndItsEndComesBack) {
  CgEntries(25);
  adv_.galleryFlags.bytes[12] = 1;
  adv_.saveAllowed = true;
  Open(30);
  ClickPage(1);
  ASSERT_EQ(adv_.cgPage, 1);
  ClickCell(2);
  ASSERT_EQ(adv_.mode, CADV::MODE_SCRIPT);
  EXPECT_EQ(adv_.script.GetName(), "SCP\\CG\\13.scp");
  EXPECT_EQ(adv_.origin, CADV::kOriginCg);
  EXPECT_FALSE(adv_.saveAllowed);
  // The script is not in this game: it ends at once, and CG mode opens again on its first page.
  testing_support::LogWatch log;
  Frame();
  EXPECT_EQ(adv_.mode, CADV::MODE_CGMODE);
  EXPECT_EQ(adv_.cgPage, 0);
  EXPECT_EQ(adv_.origin, 6);
  EXPECT_EQ(log.Count("EOF"), 1) << "the end of the script is told once";
}

TEST_F(Gallery, CgQuitComesBackAndLeavingGoesToTheTitleWithoutStartingAStory) {
  CgEntries(3);
  adv_.galleryFlags.bytes[0] = 1;
  Open(30);
  ClickCell(0);
  ASSERT_EQ(adv_.mode, CADV::MODE_SCRIPT);
  // The thumbnail's script, as the game would hold it.
  LoadText(adv_.script, "@wait 1\n#cg_quit\n", "SCP\\CG\\01.scp");
  for (int i = 0; i < 5 && adv_.mode == CADV::MODE_SCRIPT; ++i) Frame();
  EXPECT_EQ(adv_.mode, CADV::MODE_CGMODE);
  // A story reaching #cg_quit leaves the title mid-fade; the way back must not restart it.
  adv_.titleState = 22;
  Click(750, 550);  // the return button
  EXPECT_EQ(adv_.mode, CADV::MODE_TITLE);
  EXPECT_EQ(adv_.titleState, 21) << "the title shows its menu";
}

struct OmoidePages {
  int32_t total, perPage;
  int buttons;
};

TEST_F(Gallery, RecollectionPageButtonsAndTheScriptOfPageTwoCellThree) {
  const OmoidePages cases[] = {{20, 12, 2}, {16, 8, 3}, {12, 12, 0}};
  for (const OmoidePages& c : cases) {
    adv_.omoideList.total = c.total;
    adv_.omoideList.perPage = c.perPage;
    for (int n = 1; n <= 20; ++n) adv_.galleryFlags.bytes[59 + n] = 1;
    Open(40);
    ASSERT_EQ(adv_.mode, CADV::MODE_OMOIDEMODE);
    for (int k = 0; k < 4; ++k) {
      ClickPage(k);
      EXPECT_EQ(adv_.omPage, k < c.buttons ? k : std::max(c.buttons - 1, 0)) << c.total << "/" << c.perPage << " button " << k;
    }
    if (c.buttons == 0) continue;
    ClickPage(1);
    ClickCell(2);
    ASSERT_EQ(adv_.mode, CADV::MODE_SCRIPT);
    char want[32];
    std::snprintf(want, sizeof want, "SCP\\OMOIDE\\%02d.scp", c.perPage + 3);
    EXPECT_EQ(adv_.script.GetName(), want);
    Frame();  // the missing script ends: back in recollection mode
    EXPECT_EQ(adv_.mode, CADV::MODE_OMOIDEMODE);
  }
}

TEST_F(Gallery, AClosedRecollectionCannotBeChosen) {
  adv_.omoideList.total = 4;
  adv_.omoideList.perPage = 4;
  adv_.galleryFlags.bytes[61] = 1;  // recollection 2
  Open(40);
  ClickCell(0);
  EXPECT_EQ(adv_.mode, CADV::MODE_OMOIDEMODE);
  ClickCell(1);
  EXPECT_EQ(adv_.mode, CADV::MODE_SCRIPT);
  EXPECT_EQ(adv_.script.GetName(), "SCP\\OMOIDE\\02.scp");
}

TEST_F(Gallery, SoundModeSelectionWrapsAndOneEntryStays) {
  struct Case {
    int tracks, button, want;
  } cases[] = {{1, kPrevious, 0}, {1, kNext, 0}, {3, kPrevious, 2}, {3, kNext, 1}, {0, kNext, 0}};
  for (const Case& c : cases) {
    adv_.soundList.tracks.clear();
    for (int i = 0; i < c.tracks; ++i) adv_.soundList.tracks.push_back({"t", "none" + std::to_string(i) + ".ogg"});
    Open(60);
    ASSERT_EQ(adv_.mode, CADV::MODE_SOUNDMODE);
    Click(c.button, kControlsY);
    EXPECT_EQ(adv_.sndIndex, c.want) << c.tracks << " tracks, x " << c.button;
    Click(750, 550);
    EXPECT_EQ(adv_.mode, CADV::MODE_TITLE);
  }
}

TEST_F(Gallery, MovieModePlaysOnlySeenMoviesAndWrapsItsSelection) {
  Open(50);
  ASSERT_EQ(adv_.mode, CADV::MODE_MOVIEMODE);
  testing_support::LogWatch log;
  Click(kPlay, kControlsY);
  EXPECT_FALSE(adv_.moviePlaying) << "no movie seen: play starts nothing";
  EXPECT_EQ(log.Count("MOVIEMODE"), 0);
  Click(kPrevious, kControlsY);
  EXPECT_EQ(adv_.mvIndex, 8);
  Click(kNext, kControlsY);
  EXPECT_EQ(adv_.mvIndex, 0);
  // Seen but not in this game: the missing file is told and the list stays.
  adv_.galleryFlags.bytes[90] = 1;
  Click(kPlay, kControlsY);
  EXPECT_FALSE(adv_.moviePlaying);
  EXPECT_EQ(log.Count("(DATA\\1\\f1add)"), 1);
  Click(400, 300, true);
  EXPECT_EQ(adv_.mode, CADV::MODE_TITLE);
}

}  // namespace
