/*
 * Turns the replay file into timed events and plays them back frame by frame. Parse reads the text
 * line by line into Event records, where a tap or click adds its release at the next frame, then
 * sorts them by frame. Apply moves the cursor next_ forward through that sorted list, so Parse has
 * to finish first, frames have to come in rising order, and each event is applied once.
 */
#include "shell/inputreplay.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <sstream>

#include "platform/file.h"
#include "platform/input.h"
#include "core/clog.h"

namespace {

// Limits that keep every later sum in range: a frame and the one after it, a wheel turn in
// 120ths of a notch, a cursor step between two positions.
constexpr int64_t kMaxFrame = INT32_MAX;
// With at most 100000 notches, the 120ths that Apply adds stay within 12000000 per event, far
// inside int.
constexpr int kMaxWheelNotches = 100000;
constexpr int kMaxCoordinate = 1000000;

// Succeeds only when from_chars takes the whole word, so "12x", "" and "+5" fail, and so does a
// value outside T's range.
template <typename T>
bool Number(const std::string& s, T* out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && end == s.data() + s.size();
}

// Any negative result is taken by callers as a bad word.
int ButtonIndex(const std::string& s) {
  if (s == "left") return 0;
  if (s == "right") return 1;
  if (s == "middle") return 2;
  return -1;
}

int DownUp(const std::string& s) {
  if (s == "down") return 1;
  if (s == "up") return 0;
  return -1;
}

// The index follows the order of names, 0 for x up to 5 for rz; a kPadAxis event stores it in a.
int AxisIndex(const std::string& s) {
  static const char* names[] = {"x", "y", "z", "rx", "ry", "rz"};
  for (int i = 0; i < 6; ++i) {
    if (s == names[i]) return i;
  }
  return -1;
}

}  // namespace

// Passes 16 << 20 bytes (16 MiB) to fs::ReadFile as its size limit; a failed read gives the
// message and Parse is never reached.
bool InputReplay::Load(const std::string& nativePath, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!fs::ReadFile(nativePath, bytes, 16 << 20)) {
    if (error) *error = "cannot read input file " + nativePath;
    return false;
  }
  return Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

// Resets every member first, so a second Parse replaces the first. Blank and comment-only lines
// are skipped but still counted, so each message names the line as the file numbers it.
bool InputReplay::Parse(std::string_view text, std::string* error) {
  events_.clear();
  next_ = 0;
  usesPad_ = false;
  attachesPad_ = false;
  std::istringstream lines{std::string(text)};
  std::string line;
  for (int lineNo = 1; std::getline(lines, line); ++lineNo) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    auto bad = [&](const char* why) {
      if (error) *error = "input file line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    int64_t frame = 0;
    if (!Number(w[0], &frame) || frame < 1 || frame > kMaxFrame) {
      return bad("the line must start with a frame number from 1 to 2147483647");
    }
    if (w.size() < 2) return bad("an event is missing after the frame");
    const std::string& what = w[1];
    // args counts the words after the event name; each branch checks it before reading w[2] and
    // beyond.
    auto args = w.size() - 2;
    if (what == "key" || what == "tap") {
      // key needs a name and a state, tap only a name: "10 tap W" gives a down at frame 10 and an
      // up at 11.
      if (args != (what == "key" ? 2u : 1u)) return bad("key takes NAME down|up, tap takes NAME");
      int code = in::KeyCodeFromName(w[2]);
      // A code of zero or less is refused.
      if (code <= 0) return bad("unknown key name");
      if (what == "tap") {
        events_.push_back({frame, Kind::kKey, code, 1});
        events_.push_back({frame + 1, Kind::kKey, code, 0});
      } else {
        int d = DownUp(w[3]);
        if (d < 0) return bad("key state must be down or up");
        events_.push_back({frame, Kind::kKey, code, d});
      }
    } else if (what == "mouse" || what == "click") {
      int x = 0, y = 0;
      if (args < 2 || !Number(w[2], &x) || !Number(w[3], &y)) return bad("expected X Y");
      auto inRange = [](int v) { return v >= -kMaxCoordinate && v <= kMaxCoordinate; };
      if (!inRange(x) || !inRange(y)) return bad("X and Y must lie within -1000000..1000000");
      // The move is recorded before the click's down, and the stable sort keeps that order, so the
      // button goes down at the new place.
      events_.push_back({frame, Kind::kMouse, x, y});
      if (what == "click") {
        // The optional fourth word picks the button, left (0) when it is absent; more than three
        // arguments are refused.
        int b = args >= 3 ? ButtonIndex(w[4]) : 0;
        if (b < 0 || args > 3) return bad("click takes X Y [left|right|middle]");
        events_.push_back({frame, Kind::kButton, b, 1});
        events_.push_back({frame + 1, Kind::kButton, b, 0});
      } else if (args != 2) {
        return bad("mouse takes X Y");
      }
    } else if (what == "button") {
      // Exactly two arguments; otherwise both stay -1 and the line fails.
      int b = args == 2 ? ButtonIndex(w[2]) : -1;
      int d = args == 2 ? DownUp(w[3]) : -1;
      if (b < 0 || d < 0) return bad("button takes left|right|middle down|up");
      events_.push_back({frame, Kind::kButton, b, d});
    } else if (what == "wheel") {
      int n = 0;
      if (args != 1 || !Number(w[2], &n) || n < -kMaxWheelNotches || n > kMaxWheelNotches) {
        return bad("wheel takes a number of notches from -100000 to 100000");
      }
      events_.push_back({frame, Kind::kWheel, n});
    } else if (what == "pad") {
      // Set before any check; together with attachesPad_ it decides UsesPad.
      usesPad_ = true;
      if (args == 0) return bad("pad takes attach, detach, button, axis or hat");
      if (args == 3 && w[2] == "button") {
        int b = 0, d = DownUp(w[4]);
        if (!Number(w[3], &b) || b < 0 || b > 31 || d < 0) return bad("pad button takes 0..31 down|up");
        events_.push_back({frame, Kind::kPadButton, b, d});
      } else if (args == 3 && w[2] == "axis") {
        int a = AxisIndex(w[3]), v = 0;
        if (a < 0 || !Number(w[4], &v) || v < 0 || v > 65535) return bad("pad axis takes x|y|z|rx|ry|rz 0..65535");
        events_.push_back({frame, Kind::kPadAxis, a, v});
      } else if (args == 2 && w[2] == "hat") {
        int d = 0;
        // Centre is stored as -1, which Apply turns into the all-ones hat value.
        if (w[3] == "centre" || w[3] == "center") {
          d = -1;
        } else if (!Number(w[3], &d) || d < 0 || d >= 36000) {
          return bad("pad hat takes 0..35999 or centre");
        }
        events_.push_back({frame, Kind::kPadHat, d});
      } else if (w[2] == "attach" && args <= 2) {
        // No argument or "controller" gives 1, "joystick" gives 0, anything else -1: "5 pad attach
        // joystick" stores a 0.
        int controller = args == 1 || w[3] == "controller" ? 1 : w[3] == "joystick" ? 0 : -1;
        if (controller < 0) return bad("pad attach takes controller or joystick");
        attachesPad_ = true;
        events_.push_back({frame, Kind::kPadAttach, controller});
      } else if (w[2] == "detach" && args == 1) {
        events_.push_back({frame, Kind::kPadDetach});
      } else {
        return bad("pad takes attach [controller|joystick], detach, button N down|up, axis NAME VALUE or hat DEGREES|centre");
      }
    } else if (what == "close") {
      if (args != 0) return bad("close takes nothing");
      events_.push_back({frame, Kind::kClose});
    } else {
      return bad("unknown event");
    }
  }
  // Sorting by frame alone, with a stable sort, keeps the file's order within a frame, so a down
  // written before an up in the same frame is applied first.
  std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
  return true;
}

bool InputReplay::Apply(int64_t frame, in::EventInput& input) {
  bool close = false;
  // Takes every event up to and including frame, so events of a frame that was never applied run
  // late rather than being lost.
  for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) {
    const Event& e = events_[next_];
    switch (e.kind) {
      case Kind::kKey: input.SetKey(e.a, e.b != 0); break;
      // The last argument is true only inside the 800 × 600 screen: (900, 10) moves the cursor but
      // marks it outside.
      case Kind::kMouse: input.MoveCursor(e.a, e.b, e.a >= 0 && e.a < 800 && e.b >= 0 && e.b < 600); break;
      case Kind::kButton: input.SetMouseButton(e.a, e.b != 0); break;
      // Notches become 120ths: -3 adds -360.
      case Kind::kWheel: input.AddWheel(e.a * 120); break;
      case Kind::kPadButton:
        // When a software pad is attached the events go to it, otherwise to pad 0 of EventInput.
        if (in::VirtualPadAttached()) in::SetVirtualPadButton(e.a, e.b != 0);
        else input.SetPadButton(0, e.a, e.b != 0);
        break;
      case Kind::kPadAxis:
        if (in::VirtualPadAttached()) in::SetVirtualPadAxis(e.a, e.b);
        else input.SetPadAxis(0, e.a, e.b);
        break;
      case Kind::kPadHat: {
        const uint32_t hat = e.a < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(e.a);
        if (in::VirtualPadAttached()) in::SetVirtualPadHat(hat);
        else input.SetPadHat(0, 0, hat);
        break;
      }
      case Kind::kPadAttach:
        // A failed attach is only logged; the replay goes on.
        if (std::string error; !in::AttachVirtualPad(e.a != 0, &error)) {
          g_log.LogMessage(2, "input file: no pad attached: " + error);
        }
        break;
      case Kind::kPadDetach: in::DetachVirtualPad(); break;
      case Kind::kClose: close = true; break;
    }
  }
  return close;
}
