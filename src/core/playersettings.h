// The player's own settings of this engine, kept in velkor.ini in the user folder beside
// system.dat (which keeps the game's settings and its fixed layout). Plain "key = value" lines;
// a key that is missing, unknown or badly written keeps its default and is reported once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class Scaling { kSmooth, kSharp, kInteger };
enum class RendererChoice { kAuto, kGl, kSoftware };

struct PlayerSettings {
  bool speech = false;            // read messages, choices and menus aloud
  Scaling scaling = Scaling::kSmooth;
  bool pauseOnFocusLoss = true;   // the capture game pauses when the window loses the focus
  RendererChoice renderer = RendererChoice::kAuto;
  // The window as the last run left it (the game writes these when it ends).
  int windowWidth = 800, windowHeight = 600;
  bool windowPositioned = false;  // false: centred
  int windowX = 0, windowY = 0;
  int fullscreenDisplay = 0;      // 1 for the first display; 0: the one the window is on
};

namespace player_settings {

inline constexpr const char* kFileName = "velkor.ini";
// Larger files are not ours: the defaults stay.
inline constexpr std::size_t kMaxFileBytes = 64 * 1024;
// Bounds of the window keys' values.
inline constexpr int kMinWindowSide = 64, kMaxWindowSide = 16384, kMaxWindowPosition = 1000000, kMaxDisplays = 64;

// Reads the text of a settings file. Each line that cannot be used adds one line (ASCII, bytes
// outside printable ASCII shown as \xNN) to `problems`; its key keeps the value it had.
PlayerSettings Parse(std::string_view text, std::vector<std::string>* problems);

// The file written at the first start: every key commented out at its default, with what it does.
std::string DefaultText();

// `text` with `key` set to `value`: the key's last active line is rewritten in place, else its
// commented default line, else a line is added at the end. Other lines stay byte for byte.
std::string WithValue(std::string_view text, std::string_view key, std::string_view value);

const char* Name(Scaling s);
const char* Name(RendererChoice r);

// The settings in force (the defaults until Load).
const PlayerSettings& Current();
// Reads the user folder's file, or writes the commented defaults there when there is none.
// Problems go to the log, once each.
void Load();
// Changes the speech setting now and in the file (written atomically; the rest of the file kept).
void SetSpeech(bool on);
// Keeps the window's size, place and full-screen display in the file, when they changed.
void SetWindow(int width, int height, bool positioned, int x, int y, int fullscreenDisplay);

// What `renderer` asks for ("auto", "gl" or "software"), for the code that makes the renderer.
RendererChoice Renderer();

}  // namespace player_settings
