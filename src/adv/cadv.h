// The adventure object: every piece of state of the story engine and of the screens around it.
// Each frame runs one screen mode, an input step and then a draw step, followed by the modal
// yes/no dialogs that can lie over any mode. The story interpreter is its base.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "adv/cellatlas.h"
#include "adv/cglist.h"
#include "adv/gallerylists.h"
#include "adv/interfacefonts.h"
#include "adv/persistentdata.h"
#include "core/apphost.h"
#include "media/cmovie.h"
#include "media/csprite.h"
#include "media/ctexture.h"
#include "script/interpreter.h"

class CADV final : public CINTERPRETER {
 public:
  // Screen modes.
  static constexpr int32_t MODE_NONE = 0, MODE_OPENING = 1, MODE_SCRIPT = 2, MODE_SAVELOAD = 3, MODE_CONFIG = 4,
                           MODE_BACKLOG = 5, MODE_TITLE = 6, MODE_CGMODE = 8, MODE_OMOIDEMODE = 9,
                           MODE_MOVIEMODE = 11, MODE_SOUNDMODE = 12;

  CADV();
  ~CADV() override;

  bool Init();
  // −1 when not ready, 1 when Alt+Return asks for a screen-mode switch, else 0.
  int Frame(int32_t elapsedMs);
  // After a frame: how many ms the screen stays as it is unless input comes (at most
  // kLongestStillMs), so the loop may sleep that long; 0 when it cannot say.
  static constexpr int32_t kLongestStillMs = 100;
  int32_t StillForMs() const;
  void DeviceLost();
  void DeviceRestore();

  // The shared click test. which: 0 decide, 1 cancel, −1 decide even while a dialog is open.
  // rect (optional): a button; (0, 0, −1, −1) counts a click anywhere; (−1, −1, 0, 0) only the
  // decide and cancel buttons.
  bool CheckClick(int which, const ScreenRect* rect) override;
  static bool RectsOverlap(const ScreenRect& a, const ScreenRect& b);
  // Rectangles for CheckClick: a click anywhere counts (something is hovered), or only the
  // decide and cancel buttons.
  static constexpr ScreenRect kClickAnywhere{0, 0, -1, -1};
  static constexpr ScreenRect kButtonsOnly{-1, -1, 0, 0};
  // The square of `size` pixels whose top-left corner is the pointer: the screens' hover box.
  static ScreenRect BoxAt(Point p, int size) { return {p.x, p.y, p.x + size, p.y + size}; }
  static bool StrictlyInside(const ScreenRect& r, Point p) {
    return r.left < p.x && p.x < r.right && r.top < p.y && p.y < r.bottom;
  }
  // A rounded box tinted with `colour` (0xRRGGBB) covering (x−8, y−8)–(x+w+8, y+h+8).
  void DrawDialogBox(float x, float y, float w, float h, uint32_t colour);
  void DrawDialogBoxAlpha(float x, float y, float w, float h, uint32_t colour, int32_t alpha);
  // The same box with a 3-pixel border in `border`.
  void DrawFramedBox(float x, float y, float w, float h, uint32_t fill, uint32_t border);
  void OpenQuitConfirm();
  void ReturnToTitle() override;
  void PlayOpening();
  // Starts opening the opening movie (settings read, sound made) while the rest of the start
  // goes on; PlayOpening takes it.
  void OpenOpeningAhead();
  // The system pictures the start decodes, for decoding ahead.
  static std::vector<std::string> StartupPictures();

  // --- the mode machinery ---
  int32_t elapsedMs = 0;
  bool altEnterHeld = false;
  bool ready = false;
  bool cursorInside = false;
  bool leftClick = false;
  bool rightClick = false;
  uint32_t frameTime = 0;
  uint32_t prevFrameTime = 0;
  Point cursor;
  bool confirmOpen = false;
  bool confirmToTitle = false;
  int32_t confirmChoice = 1;
  bool quitRequested = false;
  bool resetConfirmOpen = false;
  int32_t mode = MODE_NONE;
  int32_t configReturnMode = MODE_TITLE;
  bool saveAllowed = false;
  int32_t backlogReturnMode = MODE_SCRIPT;
  int32_t saveLoadReturnMode = MODE_SCRIPT;
  bool saveLoadIsSave = false;
  int32_t titleState = 0;
  int32_t titleChoice = 0;
  float fadeAlpha = 0;
  bool moviePlaying = false;
  bool movieEnded = true;
  uint8_t fullInstall = 0;

  // The configuration screen.
  int32_t cfgPage = 0;          // 0 window and text, 1 sound and pad; kept between visits
  int32_t cfgHoverTab = 0;
  int32_t cfgHoverRow = -1;     // −1 when no option is hovered
  int32_t cfgHoverChoice = 0;   // −1 the return button, −2 the reset box
  ScreenRect cfgHoverRect{};
  int32_t resetChoice = 1;      // 0 yes, 1 no

 private:
  enum class Answer { kOpen, kCancel, kNo, kYes };
  // The yes/no question of the confirmation dialogs, `choice` its lit answer (0 yes, 1 no).
  Answer AskYesNo(int32_t& choice, const std::string& question, uint32_t boxColour = 0x666666);
  // Reads aloud what has the focus when speech is on, once a frame; a dialog reads its own.
  void Narrate();
  void NarrateDialog(const std::string& question, int32_t choice);
  void CONFIG_Proc();
  void CONFIG_Flip();
  void RESET_Proc();
  void LoadConfigPictures();
  void ApplyConfigChoice(int row, int choice);
  void LeaveConfig();
  void DrawConfigOptions();
  bool cfgLoaded_ = false;
  bool cfgTabHit_ = false;       // a tab is hovered this frame
  bool cfgHovered_ = false;      // anything is hovered this frame
  CTEXTURE cfgParts_;
  CCELLATLAS cfgAtlas_;
  CSPRITE cfgBackground_[38 * 50];
  std::string cfgHeadings_[2][8];   // CP932, made when the pictures load
  std::string cfgLabels_[2][8][9];

 public:
  // The save/load screen.
  int32_t slPage = 0;
  int32_t slHover = 0;       // 0–4 a slot of the page, −1 return, −2 a page button, −3 the overwrite box
  int32_t slHoverPage = -1;  // the page button under the cursor
  bool savePending = false;
  bool overwriteOpen = false;
  int32_t overwriteChoice = 1;
  bool tipHovered = false;
  float tipAlpha = 0;
  void SaveLoad_Open(bool isSave);
  void BuildSlotList();
  bool SaveSlot(int n);
  bool LoadSlot(int n);

  // The in-story system menu.
  static constexpr int kMenuItems = 5;
  int32_t menuState = 0;  // 0 closed, 1 open (items sliding in or resting), 2 closing
  int32_t menuChoice = 4;
  float menuX[4] = {800, 800, 800, 800};
  bool menuTextBoxWasShown = false;
  float menuIconAngle = 0;
  // The galleries' unlock flags ("data.dat") and the CG list they follow.
  GalleryFlags galleryFlags;
  CCGLIST cgList;
  OmoideList omoideList;
  SoundList soundList;
  // Reads the CG, recollection and sound lists; a list that cannot be read keeps the one before.
  void ReadGalleryLists();

  // The galleries. The title opens them from the states 30 (CG), 40 (recollection), 50 (movies)
  // and 60 (sound); `startTitleState`, set before Init, makes the first title visit open one.
  int32_t startTitleState = 0;
  // The title state of a gallery by its command-line name (cg, omoide, movie, sound), else 0.
  static int32_t GalleryTitleState(std::string_view name);
  // CG mode: the page shown, the chosen cell (1–10), the hovered page button, and what an accept
  // does (0 open the chosen thumbnail, 1 change page, 3 return).
  int32_t cgPage = 0, cgChoice = 1, cgHoverPage = 0, cgAction = 0;
  // Recollection mode, alike.
  int32_t omPage = 0, omChoice = 1, omHoverPage = 0, omAction = 0;
  // Sound and movie mode: the selected entry, the hovered control (0 previous, 1 play, 4 stop,
  // 5 next), the action (0 a control, 3 return) and the selection bar's pulse in milliseconds.
  int32_t sndIndex = 0, sndButton = 0, sndAction = 0, sndPulse = 0;
  int32_t mvIndex = 0, mvButton = 0, mvAction = 0, mvPulse = 0;
  static constexpr int kMovieEntries = 9;
  static constexpr int kButtonPrevious = 0, kButtonPlay = 1, kButtonStop = 4, kButtonNext = 5;
  // Opening routines, run before `mode` changes to the gallery.
  void CGMODE_Open();
  void OMOIDEMODE_Init();
  void SOUNDMODE_Init();
  void MOVIEMODE_Init();
  // CG mode's page buttons; recollection mode's are OmoideList::PageButtons.
  int32_t CgPageButtons() const { return (cgList.EntryCount() + 9) / 10; }
  // Writes the read-text progress file.
  void WriteReadProgress();

 private:
  // The hooks the interpreter asks.
  bool DialogOpen() const override { return confirmOpen || resetConfirmOpen; }
  bool SystemMenuOpen() const override { return menuState != 0; }
  bool AltEnterHeld() const override { return altEnterHeld; }
  void ReopenGallery(int32_t galleryMode) override;
  void OpenCgGallery() override;
  int32_t TextSpeed() const override;
  int32_t AutoSpeed() const override;
  bool SkipAtChoice() const override;
  bool AutoAtChoice() const override;
  void ChoiceClockSound(bool on) override;
  bool SkipUnread() const override;
  bool WindowActive() const override;
  bool CursorInside() const override { return cursorInside; }
  bool RightClick() const override { return rightClick; }
  bool TabPressed() override;
  bool SkipButtonHeld() override;
  bool CursorIn(const ScreenRect& area) const override;
  void SystemVariableChanged() override;
  void StartCapture(std::string_view stageName) override;
  void SetOmoideFlag(int n) override;
  void SetMovieFlag(int i) override;
  bool LookUpCg(std::string_view name, bool& seen) override;
  void MarkCgSeen(std::string_view name) override;
  bool StoryMoviePlaying() const override { return moviePlaying && mode == MODE_SCRIPT; }
  bool OpenStoryMovie(const std::string& path) override;
  void PlayStoryMovie() override;
  void StopStoryMovie() override;
  // The story's movie over the background; ended or cancelled, the slot is released.
  void DrawStoryMovie();

  // Modes.
  void InputStep();
  void DrawStep();
  void OPENING_Proc();
  void OPENING_Flip();
  void CONFIRM_Proc();
  void StepDraw();
  void TITLE_Init();
  void TITLE_Flip();
  // The galleries' steps. Thumbnail cell c of a page and page button k.
  static ScreenRect GalleryCell(int c);
  static ScreenRect GalleryPageButton(int k);
  void CGMODE_Init();
  void CGMODE_Proc();
  void CGMODE_Flip();
  void OMOIDEMODE_Proc();
  void OMOIDEMODE_Flip();
  void SOUNDMODE_Proc();
  void SOUNDMODE_Flip();
  void MOVIEMODE_Proc();
  void MOVIEMODE_Flip();
  // A thumbnail's script, from a fresh story; it comes back to `fromOrigin`'s gallery.
  void StartGalleryScript(const char* path, int32_t fromOrigin);
  // From any gallery back to the title with the cancel sound (the title's music starts again
  // when none plays).
  void GalleryToTitle();
  // A gallery's clicks: cancel goes back to the title (false); true when a click or decide
  // should act on what is hovered.
  bool GalleryClicked();
  // A gallery's background, the shared parts, and thumbnail pictures into `galleryThumbs_`.
  void LoadGalleryPictures(const char* background);
  void LoadThumbnail(int slot, const char* name, bool fromThumbPackage);
  // A thumbnail cell: shadow, picture (slot, or none when −1), outline when chosen.
  void DrawThumbnail(float x, float y, int slot, uint32_t shadow, bool outlined);
  void DrawPageButtons(int32_t count, int32_t shown, int32_t hovered, bool hovering);
  void DrawReturnButton(bool lit);
  // Previous, play, stop and next; `lit` the button number drawn lit, or −1.
  void DrawPlayerControls(int32_t lit);
  // Hover on the player controls and the return button; true when something is hovered.
  bool HoverPlayerControls(int32_t& button, int32_t& action);
  void StopGalleryMovie();
  // The selection bar's alpha, 0 … 192 and back over 3.6 seconds, moving `pulse` on.
  static int32_t PulseAlpha(int32_t& pulse, int32_t elapsedMs);
  static constexpr int kGalleryThumbs = 31;  // 0 the closed picture, 1–30 the entries'
  CTEXTURE galleryThumbs_[kGalleryThumbs];
  CTEXTURE galleryParts_;
  CCELLATLAS galleryBgAtlas_;
  CSPRITE galleryBackground_[50 * 38];
  std::string cgCounters_[CCGLIST::kMaxEntries];  // "seen/total" of each entry, made on opening
  std::string movieTitles_[kMovieEntries];         // CP932
  bool galleryHovered_ = false;
  void AnswerReturnToTitle();
  void StartStory();
  void ContinueFromTitle();
  void BeginStory(const char* path, int32_t fromOrigin);

  void SaveLoad_Proc();
  void SaveLoad_Flip();
  void LoadSaveLoadPictures();
  void DrawStoryStill();
  struct SaveSlotEntry {
    CTEXTURE picture;
    std::string dateText;
    bool exists = false;
  };
  SaveSlotEntry slots_[25];
  int savePendingSlot_ = 0;
  int slLastPage_ = 0;
  // A save or load that could not be done says so in the tooltip's place for a while (ms left).
  std::string slNotice_;
  int32_t slNoticeMs_ = 0;
  void ShowSaveLoadNotice(const char* utf8);
  bool slHovered_ = false;
  int slBackgroundKind_ = 0;  // 1 save, 2 load, 0 none yet
  CCELLATLAS slAtlas_;
  CSPRITE slBackground_[50 * 38];
  CTEXTURE slParts_;

  // The choices, run by the draw step while the interpreter waits for one.
  void StepSelect();
  void StepBattleSelect();
  bool ChoiceInputAllowed() const;
  void DrawRect(float x, float y, float w, float h, uint32_t colour, int32_t alpha);

  // The in-story controls and the system menu.
  void StoryControls();
  void OpenSystemMenu();
  void SystemMenu();
  void DrawSystemMenu();
  void MenuAction(int item);

  // The message history screen.
  int32_t historyIndex = 0;  // the entry shown, 0 .. count − 2
  int32_t historySel = 0;    // 1 jump back, 2 close, 3 up arrow, 4 down arrow, 5 scroll bar
  int32_t historySlide = 0;  // 1 while the buttons slide in
  float jumpX = 800, closeX = 1056;
  void BACKLOG_Open();
  void BACKLOG_Flip();
  void ShowHistoryEntry(int i);
  bool HistoryEntryAllowsJump() const;
  // One entry older (−1) or newer (+1); past the newest closes when `closeAtEnd`.
  void StepHistory(int step, bool closeAtEnd);
  void CloseHistory();
  void JumpBack();
  bool historyBoxVisible_ = true;
  int32_t historyBoxAlpha_ = 255;
  SAVEDATA jumpRecord_{};

  // Drawing helpers.
  void DrawCell(const CTEXTURE& texture, int32_t cx, int32_t cy, int32_t cw, int32_t ch, float x, float y, float w,
                float h, uint32_t colour, int32_t alpha, float degrees = 0);
  void DrawFade(int32_t alpha);
  void LoadPictures();
  // A picture of the system package into a texture of its own size, or cut into `columns` ×
  // `rows` cells of an atlas drawn from (0, 0); a missing picture is logged and draws nothing.
  void LoadSystemTexture(CTEXTURE& texture, const char* name);
  void CutSystemPicture(CCELLATLAS& atlas, const char* name, int columns, int rows, CSPRITE* cells);
  void LoadTitlePicture();
  void DrawTitlePicture();

  CTEXTURE dialogTexture_;
  CTEXTURE menuTexture_;
  // The title's labels (7 rows of 3 × 16 cells) and the timed choice's panel (12 × 44 cells),
  // cut into the title's cell atlas.
  CCELLATLAS titleAtlas_;
  CSPRITE labelCells_[7][3 * 16];
  // Row 4 of the open title menu: the right half (movies) rather than the left (sound) is hovered.
  bool titleMovieHalf_ = false;
 public:
  CSPRITE battlePanelCells[12 * 44];

 private:
  CSPRITE scratch_;
  CSPRITE fadeSprite_;
  CSPRITE rectSprite_;
  std::unique_ptr<CMOVIE> movie_;
  InterfaceFonts fonts_;
  bool altEnterWasHeld_ = false;
  bool confirmHovered_ = false;
};
