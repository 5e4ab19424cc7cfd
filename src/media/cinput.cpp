/*
 * Turns raw reads from an in::InputBackend into held states and one-shot presses for the keyboard,
 * the mouse and up to 16 pads. Keyboard and mouse presses are latched on the up-to-down edge
 * during polling and cleared by the query that reports them. Pad presses instead use latches that
 * the query sets and PollPads clears once the button or stick is released. Pads are matched to
 * backend entries by id, so a surviving pad keeps its state when others come or go. Without a
 * backend, every query answers false or neutral.
 */
#include "media/cinput.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/encoding.h"
#include "core/clog.h"

namespace {

// The high bit of a key, mouse-button or pad-button byte; set means down.
constexpr uint8_t kDown = 0x80;
constexpr int32_t kWheelThreshold = 15;
constexpr int32_t kWheelCooldownPolls = 5;
// Stick positions outside this open interval count as pushed (as for the logical buttons).
constexpr int32_t kStickLow = 31784, kStickHigh = 33750;

bool StickPushed(const in::JoyState& s, int direction) {
  switch (direction) {
    case 0: return s.y < kStickLow;
    case 1: return s.y > kStickHigh;
    case 2: return s.x < kStickLow;
    case 3: return s.x > kStickHigh;
    default: return false;
  }
}

const char* DeviceTypeName(uint8_t type) {
  switch (type) {
    case 0x14: return "ジョイスティック";
    case 0x15: return "ゲームパッド";
    case 0x16: return "ステアリング用デバイス";
    case 0x17: return "フライト・シミュレーション用コントローラー";
    case 0x18: return "一人称アクション・ゲーム・デバイス";
    case 0x1C: return "補助デバイス";
    default: return "定義されていないデバイス";
  }
}

// Device names come from the system in UTF-8; the log holds CP932. Characters without a CP932
// form cannot be kept, so such a name keeps its ASCII and shows '?' for the rest.
std::string NameForLog(const std::string& utf8) {
  if (auto cp932 = enc::Utf8ToCp932(utf8)) return *cp932;
  std::string out;
  // Fallback: ASCII bytes are kept, each UTF-8 lead byte becomes one '?', and continuation bytes
  // (10xxxxxx) are dropped, so "aé" (61 C3 A9) logs as "a?".
  for (unsigned char c : utf8) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if ((c & 0xC0) != 0x80) {
      out += '?';
    }
  }
  return out;
}

}  // namespace

bool CINPUT::Create(in::InputBackend* backend) {
  backend_ = backend;
  padCount_ = 0;
  padsEnabled_ = 0;
  for (auto& name : padNames_) name.clear();
  if (!backend_) return false;

  const std::string format = enc::Msg("ゲームパッド[%d] インスタンス名[%s] プロダクト名[%s] デバイス[%s]");
  padListVersion_ = backend_->PadListVersion();
  const int available = backend_->PadCount();
  // Pads past kMaxPads are neither logged nor kept.
  for (int i = 0; i < available && padCount_ < kMaxPads; ++i) {
    const in::PadInfo info = backend_->Pad(i);
    const std::string instance = NameForLog(info.instanceName);
    const std::string product = NameForLog(info.productName);
    const std::string typeName = enc::Msg(DeviceTypeName(info.deviceType));
    char line[CLOG::kLineBuffer];
    std::snprintf(line, sizeof line, format.c_str(), padCount_, instance.c_str(), product.c_str(), typeName.c_str());
    g_log.LogMessage(0, std::string_view(line, enc::Cp932CutLength(line, std::char_traits<char>::length(line))));

    // Pad i of the backend is pad i here: the backend lists only pads it could open.
    pads_[padCount_] = Pad{};
    pads_[padCount_].id = info.id;
    pads_[padCount_].standard = info.standardLayout;
    padNames_[padCount_] = instance;
    ++padCount_;
  }
  // Set only once a backend exists; until then PadReady, and so every pad query, answers false.
  padsEnabled_ = 1;
  return true;
}

void CINPUT::PollKeyboard() {
  if (!backend_) return;
  if (!backend_->ReadKeyboard(keyRaw_)) return;  // latches keep their values
  for (int code = 0; code < in::kKeyCount; ++code) {
    // A key seen down on one poll sets keyPressed_; while it stays down nothing changes, so one
    // physical press yields one KeyPressed answer however long it is held.
    if (keyRaw_[code] & kDown) {
      if (keyHeld_[code] == 0) {
        keyHeld_[code] = kDown;
        keyPressed_[code] = 1;
      }
    } else {
      // A press that nobody asked for before the release is dropped.
      if (keyHeld_[code]) keyPressed_[code] = 0;
      keyHeld_[code] = 0;
    }
  }
}

void CINPUT::PollMouse() {
  // Counted down on every poll, whether or not the read succeeds. After Wheel sets it to 5, the
  // next four polls ignore the wheel, and the fifth, having brought it to 0, reads it again.
  if (wheelCooldown_ > 0) --wheelCooldown_;
  if (!backend_) return;
  if (!backend_->ReadMouse(mouseState_)) return;
  for (int b = 0; b < kMouseButtons; ++b) {
    if (mouseState_.buttons[b] & kDown) {
      if (mouseHeld_[b] == 0) {
        mouseHeld_[b] = kDown;
        mousePressed_[b] = 1;
      }
    } else {
      if (mouseHeld_[b]) mousePressed_[b] = 0;
      mouseHeld_[b] = 0;
    }
  }
  // A movement between −15 and 15 leaves both flags as they were; a flag set earlier stays until
  // Wheel or ClearWheel takes it.
  if (wheelCooldown_ == 0) {
    if (mouseState_.wheel > kWheelThreshold) {
      wheelUp_ = 1;
      wheelDown_ = 0;
    } else if (mouseState_.wheel < -kWheelThreshold) {
      wheelDown_ = 1;
      wheelUp_ = 0;
    }
  }
}

// Builds the new table in backend order. A pad found by id keeps its state, latches and hat
// memory, a new id starts from defaults, and each old pad whose id is gone is logged under its old
// index.
void CINPUT::UpdatePadList() {
  padListVersion_ = backend_->PadListVersion();
  const int available = std::min(backend_->PadCount(), kMaxPads);
  std::array<Pad, kMaxPads> pads{};
  std::array<std::string, kMaxPads> names;
  std::array<bool, kMaxPads> kept{};
  for (int i = 0; i < available; ++i) {
    const in::PadInfo info = backend_->Pad(i);
    names[i] = NameForLog(info.instanceName);
    int old = 0;
    while (old < padCount_ && pads_[old].id != info.id) ++old;
    if (old < padCount_) {
      pads[i] = pads_[old];  // its state and latches go on
      kept[old] = true;
      continue;
    }
    pads[i].id = info.id;
    pads[i].standard = info.standardLayout;
    g_log.LogMessage(1, "pad " + std::to_string(i) + " connected: " + names[i] +
                            (info.standardLayout ? " (game controller)" : " (joystick)"));
  }
  for (int old = 0; old < padCount_; ++old) {
    if (!kept[old]) g_log.LogMessage(1, "pad " + std::to_string(old) + " removed: " + padNames_[old]);
  }
  pads_ = pads;
  padNames_ = names;
  padCount_ = available;
}

void CINPUT::PollPads() {
  if (!backend_) return;
  // A changed list version is the only trigger for rebuilding, and only once Create has enabled
  // pads.
  if (padsEnabled_ && backend_->PadListVersion() != padListVersion_) UpdatePadList();
  for (int p = 0; p < padCount_; ++p) {
    Pad& pad = pads_[p];
    in::JoyState scratch;
    // On a failed read the previous state stays in force.
    if (backend_->ReadPad(p, scratch)) pad.state = scratch;
    for (int b = 0; b < kPadButtons; ++b) {
      // Releasing a button or letting the stick back inside the dead range clears its latch, so
      // the next push is reported again. A failed read leaves the latches as they were.
      if (!(pad.state.buttons[b] & kDown)) pad.buttonLatch[b] = 0;
    }
    for (int d = 0; d < 4; ++d) {
      if (!StickPushed(pad.state, d)) pad.stickLatch[d] = 0;
    }
  }
}

bool CINPUT::KeyHeld(int code) const {
  return code >= 0 && code < in::kKeyCount && (keyHeld_[code] & kDown);
}

bool CINPUT::KeyPressed(int code) {
  if (code < 0 || code >= in::kKeyCount || !keyPressed_[code]) return false;
  keyPressed_[code] = 0;
  return true;
}

bool CINPUT::MouseHeld(int button) const {
  return button >= 0 && button < kMouseButtons && (mouseHeld_[button] & kDown);
}

bool CINPUT::MousePressed(int button) {
  if (button < 0 || button >= kMouseButtons || !mousePressed_[button]) return false;
  mousePressed_[button] = 0;
  return true;
}

int CINPUT::Wheel() {
  int answer = wheelUp_ ? 1 : wheelDown_ ? -1 : 0;
  if (answer != 0) {
    wheelUp_ = wheelDown_ = 0;
    wheelCooldown_ = kWheelCooldownPolls;
  }
  return answer;
}

void CINPUT::ClearWheel() { wheelUp_ = wheelDown_ = 0; }

bool CINPUT::PadButtonHeld(int pad, int button) const {
  return PadReady(pad) && button >= 0 && button < kPadButtons && (pads_[pad].state.buttons[button] & kDown);
}

bool CINPUT::PadButtonPressed(int pad, int button) {
  // Unlike KeyPressed, this reports any held, unlatched button: a button already down when first
  // asked answers true once, and the latch then blocks it until PollPads sees the release.
  if (!PadButtonHeld(pad, button) || pads_[pad].buttonLatch[button]) return false;
  pads_[pad].buttonLatch[button] = 1;
  return true;
}

bool CINPUT::StandardDirectionPressed(int pad, int direction) {
  if (!PadStandard(pad) || direction < 0 || direction >= 4) return false;
  static constexpr in::StandardPadButton kDpad[4] = {in::kPadDpadUp, in::kPadDpadDown, in::kPadDpadLeft,
                                                     in::kPadDpadRight};
  // The d-pad and the stick have separate latches, so pushing both the same way can answer true on
  // two successive calls.
  if (PadButtonPressed(pad, kDpad[direction])) return true;
  Pad& p = pads_[pad];
  if (!StickPushed(p.state, direction) || p.stickLatch[direction]) return false;
  p.stickLatch[direction] = 1;
  return true;
}

bool CINPUT::PadHatPressed(int pad, int32_t angle) {
  if (!PadReady(pad)) return false;
  Pad& p = pads_[pad];
  const uint32_t hat = p.state.pov[0];
  // Low 16 bits all set mean the hat is centred; forgetting lastHat lets the next push in any
  // direction report again.
  if ((hat & 0xFFFF) == 0xFFFF) {
    p.lastHat = -1;
    return false;
  }
  // lastHat is shared by all angles. With the hat held at 9000, the first query for 9000 answers
  // true and later ones false, until the hat centres or a query reports another angle.
  if (hat != static_cast<uint32_t>(angle) || static_cast<int32_t>(hat) == p.lastHat) return false;
  p.lastHat = static_cast<int32_t>(hat);
  return true;
}

bool CINPUT::PadHatHeld(int pad, int32_t angle) {
  if (!PadReady(pad)) return false;
  Pad& p = pads_[pad];
  const uint32_t hat = p.state.pov[0];
  if ((hat & 0xFFFF) == 0xFFFF) {
    p.lastHat = -1;
    return false;
  }
  return hat == static_cast<uint32_t>(angle);
}

void CINPUT::PadAxes(int pad, int32_t out[3]) const {
  if (!PadReady(pad)) {
    out[0] = out[1] = out[2] = kAxisCentre;
    return;
  }
  const in::JoyState& s = pads_[pad].state;
  out[0] = s.x;
  out[1] = s.y;
  out[2] = s.z;
}

void CINPUT::PadRotation(int pad, int32_t out[3]) const {
  if (!PadReady(pad)) {
    out[0] = out[1] = out[2] = kAxisCentre;
    return;
  }
  const in::JoyState& s = pads_[pad].state;
  out[0] = s.rx;
  out[1] = s.ry;
  out[2] = s.rz;
}

void CINPUT::Cursor(int* x, int* y, bool* insideWindow) const {
  if (backend_) {
    backend_->Cursor(x, y, insideWindow);
    return;
  }
  if (x) *x = 0;
  if (y) *y = 0;
  if (insideWindow) *insideWindow = false;
}

const std::string& CINPUT::PadName(int pad) const {
  // A static empty string, so the returned reference stays valid for an out-of-range index.
  static const std::string kNone;
  return pad >= 0 && pad < padCount_ ? padNames_[pad] : kNone;
}
