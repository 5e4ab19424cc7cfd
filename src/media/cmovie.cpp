/*
 * Plays a movie file into a pair of dynamic textures and draws the current one as a quad. CMOVIE
 * opens a movie::Decoder, possibly one opened ahead on a background thread in g_ahead, and a
 * CMovieTexture sized up to powers of two. Each Update asks the decoder for the frame due at the
 * wall-clock Position, and CMovieTexture converts its 24-bit rows into the texture, alternating
 * between the two textures. Run and Stop keep the position across pauses through startTime and
 * stoppedAt, and Poll reports the end once. Close releases everything and runs before each open.
 */
#include "media/cmovie.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "media/csprite.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/memory.h"
#include "platform/movie.h"
#include "core/clog.h"
#include "core/showerror.h"

namespace {

// How long the main thread waits for a frame under the virtual clock.
constexpr uint32_t kVirtualWaitMs = 2000;

// The smallest power of two not below n, at least 2 and at most 2^30: 640 gives 1024, 480 gives
// 512 and 1 gives 2.
int32_t PowerOfTwoAtLeast(int32_t n) {
  int32_t p = 2;
  while (p < n && p < (1 << 30)) p <<= 1;
  return p;
}

unsigned Hex(int32_t code) { return static_cast<unsigned>(code); }

// 0..99 becomes 1..100 and then hundredths of a decibel; NaN counts as silent.
movie::Options MakeOptions(bool withSound, float volume, audio::Mixer* mixer) {
  // Volume 99 gives level 100 and 0; 49 gives level 50 and about −1386; 0 or NaN give level 1 and
  // about −9210, all inside the clamp.
  const float level = (volume >= 0.0f ? std::min(volume, 99.0f) : 0.0f) + 1.0f;
  const double db = 2000.0 * std::log(level / 100.0);
  movie::Options options;
  options.withSound = withSound;
  options.volume = static_cast<int32_t>(std::clamp(db, -10000.0, 0.0));
  options.mixer = mixer;
  return options;
}

// The movie opened ahead, main thread only; the opening thread writes `decoder` and `result`
// and is joined before they are read.
struct OpenedAhead {
  std::string path;
  movie::Options options;
  std::thread thread;
  std::unique_ptr<movie::Decoder> decoder;
  movie::OpenResult result;
  ~OpenedAhead() {
    if (thread.joinable()) thread.join();
  }
};
OpenedAhead g_ahead;

bool SameOptions(const movie::Options& a, const movie::Options& b) {
  return a.withSound == b.withSound && a.volume == b.volume && a.mixer == b.mixer;
}

}  // namespace

// ---------------------------------------------------------------- CMovieTexture

CMovieTexture::CMovieTexture(gfx::Device* d) : device(d) {}

CMovieTexture::~CMovieTexture() { ReleaseTextures(); }

void CMovieTexture::ReleaseTextures() {
  for (gfx::TextureId& t : textures) {
    if (device && t != gfx::kNoTexture) device->ReleaseTexture(t);
    t = gfx::kNoTexture;
  }
}

void CMovieTexture::ClearTexture(gfx::TextureId id) {
  // In bands of rows: the device's lock buffer for movie textures stays the size of a frame.
  constexpr int32_t kBandRows = 16;
  // Bytes per texel: 4 for XRGB8888 and 2 for ARGB1555, the only formats SetMediaType accepts.
  const int bpp = textureFormat == gfx::Format::XRGB8888 ? 4 : 2;
  // A 512-row texture takes 32 locks; a height below 16 takes one shorter band.
  for (int32_t top = 0; top < textureHeight; top += kBandRows) {
    const gfx::Rect band{0, top, textureWidth, std::min(kBandRows, textureHeight - top)};
    void* bits = nullptr;
    int pitch = 0;
    if (gfx::Failed(device->LockRect(id, &band, &bits, &pitch))) return;
    for (int32_t y = 0; y < band.h; ++y) {
      uint8_t* row = static_cast<uint8_t*>(bits) + static_cast<std::ptrdiff_t>(y) * pitch;
      // Opaque black in each format: the alpha bit or byte set and the colour bits zero.
      if (bpp == 4) {
        const uint32_t black = 0xFF000000u;
        for (int32_t x = 0; x < textureWidth; ++x) std::memcpy(row + x * 4, &black, 4);
      } else {
        const uint16_t black = 0x8000u;
        for (int32_t x = 0; x < textureWidth; ++x) std::memcpy(row + x * 2, &black, 2);
      }
    }
    device->UnlockRect(id);
  }
}

gfx::Result CMovieTexture::SetMediaType(int32_t width, int32_t height, gfx::Format format) {
  ReleaseTextures();
  writeIndex = 0;
  // Height 0 and INT32_MIN are refused before std::abs, which cannot represent the negation of
  // INT32_MIN; any other negative height is taken by its magnitude.
  if (!device || width <= 0 || height == 0 || height == INT32_MIN) return gfx::kErrInvalidArg;
  videoWidth = width;
  videoHeight = std::abs(height);
  // Rows of 3 bytes per pixel, padded to a multiple of 4: width 5 gives 15, rounded up to 16.
  videoPitch = (videoWidth * 3 + 3) & ~3;
  textureWidth = PowerOfTwoAtLeast(videoWidth);
  textureHeight = PowerOfTwoAtLeast(videoHeight);

  char text[64];
  std::snprintf(text, sizeof text, "movie texture size(%d x %d)", textureWidth, textureHeight);
  g_log.Log(0, "CMovieTexture::SetMediaType", 0, text);

  if (format != gfx::Format::XRGB8888 && format != gfx::Format::ARGB1555) {
    ShowError("Texture is format we can't handle! Format = 0x%x", static_cast<unsigned>(format));
    return kMovieErrTypeNotAccepted;
  }
  textureFormat = format;
  for (gfx::TextureId& t : textures) {
    // Rewritten every frame: no copy in memory is needed.
    const gfx::Result r = device->CreateDynamicTexture(textureWidth, textureHeight, format, &t);
    // On any failure the textures made so far are released too, leaving none; a success that
    // yields no id counts as kErrFail.
    if (gfx::Failed(r) || t == gfx::kNoTexture) {
      t = gfx::kNoTexture;
      ReleaseTextures();
      const gfx::Result code = gfx::Failed(r) ? r : gfx::kErrFail;
      ShowError("Could not create the D3DX texture!  hr=0x%x", Hex(code));
      return code;
    }
    // Cleared once here, so the area outside the picture, which DoRenderSample never writes, shows
    // black.
    ClearTexture(t);
  }
  return gfx::kOk;
}

void CMovieTexture::ConvertRowX8R8G8B8(const uint8_t* s, uint8_t* d, int32_t width) {
  int32_t x = 0;
  // Each pass reads four pixels as three words. On a little-endian host, `a & 0xFFFFFF` holds
  // pixel 0's B, G and R, giving 0xFFRRGGBB, and the last pixel is the top three bytes of `c`.
  // Leftover pixels go through the byte loop below.
  for (; x + 4 <= width; x += 4, s += 12, d += 16) {
    // Twelve bytes B G R B | G R B G | R B G R hold four pixels.
    uint32_t a, b, c;
    std::memcpy(&a, s, 4);
    std::memcpy(&b, s + 4, 4);
    std::memcpy(&c, s + 8, 4);
    const uint32_t out[4] = {
        0xFF000000u | (a & 0xFFFFFFu),
        0xFF000000u | (a >> 24) | ((b & 0xFFFFu) << 8),
        0xFF000000u | (b >> 16) | ((c & 0xFFu) << 16),
        0xFF000000u | (c >> 8),
    };
    std::memcpy(d, out, sizeof out);
  }
  for (; x < width; ++x, s += 3, d += 4) {
    const uint32_t v = 0xFF000000u | uint32_t{s[2]} << 16 | uint32_t{s[1]} << 8 | s[0];
    std::memcpy(d, &v, 4);
  }
}

void CMovieTexture::ConvertRowA1R5G5B5(const uint8_t* s, uint8_t* d, int32_t width) {
  for (int32_t x = 0; x < width; ++x, s += 3, d += 2) {
    // Keeps the top five bits of each channel and sets the alpha bit: B 0xFF, G 0x00 and R 0x80
    // give 0x8000 | 0x4000 | 0x001F = 0xC01F.
    const uint16_t v = static_cast<uint16_t>(0x8000u | (s[2] & 0xF8u) << 7 | (s[1] & 0xF8u) << 2 | s[0] >> 3);
    std::memcpy(d, &v, 2);
  }
}

gfx::Result CMovieTexture::DoRenderSample(const uint8_t* sample) {
  if (!sample) return gfx::kErrPointer;
  const gfx::TextureId target = textures[writeIndex];
  if (!device || target == gfx::kNoTexture) return gfx::kErrFail;
  void* bits = nullptr;
  int pitch = 0;
  // The picture's rectangle only: the rest stays black from ClearTexture.
  const gfx::Rect picture{0, 0, videoWidth, videoHeight};
  if (gfx::Failed(device->LockRect(target, &picture, &bits, &pitch)) || !bits) return gfx::kErrFail;
  const bool wide = textureFormat == gfx::Format::XRGB8888;
  for (int32_t y = 0; y < videoHeight; ++y) {
    const uint8_t* src = sample + static_cast<std::ptrdiff_t>(y) * videoPitch;
    uint8_t* dst = static_cast<uint8_t*>(bits) + static_cast<std::ptrdiff_t>(y) * pitch;
    if (wide) ConvertRowX8R8G8B8(src, dst, videoWidth);
    else ConvertRowA1R5G5B5(src, dst, videoWidth);
  }
  device->UnlockRect(target);
  // The next frame goes into the other texture.
  writeIndex = 1 - writeIndex;
  return gfx::kOk;
}

// ---------------------------------------------------------------- CMOVIE

CMOVIE::CMOVIE() = default;

CMOVIE::~CMOVIE() {
  Close();
  device = nullptr;
}

int32_t CMOVIE::Open(gfx::Device* dev, const char* fileName, bool withSound, float volume) {
  // A name that resolves to no file closes any open movie and fails with movie::kErrNotFound.
  const std::optional<std::string> path = fs::Resolve(fileName ? fileName : "");
  if (!path) {
    Close();
    g_log.Log(2, "CMOVIE::Open", 0, std::string("movie not found: ") + (fileName ? fileName : ""));
    ShowError(
        "Could not add source filter to graph!  (hr==VFW_E_NOT_FOUND)\r\n\r\n"
        "This sample reads a media file from the DirectX SDK's media path.\r\n"
        "Please install the DirectX 9 SDK on this machine.");
    return movie::kErrNotFound;
  }
  return OpenFile(dev, *path, withSound, volume);
}

int32_t CMOVIE::OpenFile(gfx::Device* dev, const std::string& nativePath, bool withSound, float volume) {
  Close();
  device = dev;
  if (!device) return gfx::kErrPointer;
  const movie::Options options = MakeOptions(withSound, volume, mixer);

  movie::OpenResult result;
  std::unique_ptr<movie::Decoder> d;
  // The decoder opened ahead is taken only for the same resolved path and options. OpenAhead
  // passes no mixer, so this also requires this movie's mixer to be null. An ahead open that does
  // not match stays in place for a later call or for DropAhead.
  if (g_ahead.thread.joinable() && g_ahead.path == nativePath && SameOptions(g_ahead.options, options)) {
    g_ahead.thread.join();
    d = std::move(g_ahead.decoder);
    result = g_ahead.result;
  } else {
    d = movie::Decoder::Open(nativePath, options, &result);
  }
  if (!d) {
    g_log.Log(2, "CMOVIE::Open", 0, nativePath + ": " + result.message);
    switch (result.status) {
      case movie::OpenStatus::kNotFound:
        ShowError(
            "Could not add source filter to graph!  (hr==VFW_E_NOT_FOUND)\r\n\r\n"
            "This sample reads a media file from the DirectX SDK's media path.\r\n"
            "Please install the DirectX 9 SDK on this machine.");
        break;
      case movie::OpenStatus::kUnreadable:
        ShowError("Could not add source filter to graph!  hr=0x%x", Hex(result.code));
        break;
      default:
        ShowError("Could not connect pins!  hr=0x%x", Hex(result.code));
        break;
    }
    // A non-negative result.code is replaced by gfx::kErrFail.
    return result.code < 0 ? result.code : gfx::kErrFail;
  }

  const movie::Info& info = d->GetInfo();
  auto r = std::make_unique<CMovieTexture>(device);
  const gfx::Result made = r->SetMediaType(info.width, info.height);
  // On failure the decoder in `d` is destroyed on return, and the movie stays closed from the
  // Close above.
  if (gfx::Failed(made)) return made;

  decoder = std::move(d);
  renderer = std::move(r);
  texture = renderer->CurrentTexture();
  videoWidth = renderer->videoWidth;
  videoHeight = renderer->videoHeight;
  videoPitch = renderer->videoPitch;
  textureWidth = renderer->textureWidth;
  textureHeight = renderer->textureHeight;
  // The share of the texture the picture fills: 640 pixels wide in 1024 gives uMax 0.625.
  uMax = static_cast<float>(videoWidth) / static_cast<float>(textureWidth);
  vMax = static_cast<float>(videoHeight) / static_cast<float>(textureHeight);
  running = false;
  ended = false;
  stoppedAt = 0;
  return 0;
}

void CMOVIE::OpenAhead(const char* fileName, bool withSound, float volume) {
  DropAhead();
  const std::optional<std::string> path = fs::Resolve(fileName ? fileName : "");
  if (!path) return;
  g_ahead.path = *path;
  g_ahead.options = MakeOptions(withSound, volume, nullptr);
  g_ahead.result = {};
  g_ahead.thread = std::thread([] { g_ahead.decoder = movie::Decoder::Open(g_ahead.path, g_ahead.options, &g_ahead.result); });
}

void CMOVIE::DropAhead() {
  if (g_ahead.thread.joinable()) g_ahead.thread.join();
  g_ahead.decoder.reset();
  g_ahead.path.clear();
}

void CMOVIE::Run() {
  if (!decoder || running || ended) return;
  // Backdating the start by the stopped position resumes where Stop left off: stoppedAt 3000 at
  // now 10000 gives startTime 7000, so Position reads 3500 half a second later.
  startTime = sys::NowMs() - stoppedAt;
  running = true;
  decoder->PlaySound(true);
}

void CMOVIE::Stop() {
  if (!decoder || !running) return;
  stoppedAt = sys::NowMs() - startTime;
  running = false;
  decoder->PlaySound(false);
}

int32_t CMOVIE::Position() const {
  if (!decoder) return 0;
  // Unsigned subtraction stays correct across a wrap of NowMs; the result is capped at INT32_MAX.
  const uint32_t played = running ? sys::NowMs() - startTime : stoppedAt;
  return static_cast<int32_t>(std::min<uint32_t>(played, INT32_MAX));
}

int32_t CMOVIE::Duration() const { return decoder ? decoder->GetInfo().durationMs : 0; }

void CMOVIE::Update() {
  if (!decoder || !renderer || !running) return;
  // Under the virtual clock, TakeDue is given a 2000 ms wait; otherwise it is given 0.
  const uint32_t wait = sys::VirtualClockInUse() ? kVirtualWaitMs : 0;
  const movie::Frame* frame = decoder->TakeDue(Position(), wait);
  if (!frame) return;
  renderer->DoRenderSample(frame->rows);  // a failed copy drops this frame only
  // The frame goes back to the decoder even when the copy failed.
  decoder->Recycle(frame);
  texture = renderer->CurrentTexture();
}

int32_t CMOVIE::Poll() {
  if (!decoder || !running) return 0;
  Update();
  if (decoder->VideoDone() && Position() >= decoder->EndMs()) {
    Stop();
    // ended makes Run refuse to restart, and with running false later Polls return 0, so the end
    // is reported once.
    ended = true;
    return -1;
  }
  return 0;
}

gfx::TextureId CMOVIE::CurrentTexture() const { return renderer ? renderer->CurrentTexture() : gfx::kNoTexture; }

bool CMOVIE::Draw(float x, float y, float w, float h) {
  const gfx::TextureId t = CurrentTexture();
  if (!device || t == gfx::kNoTexture) return false;
  // Bound behind the sprites' back.
  CSPRITE::ForgetBoundTexture();
  device->SetTexture(t);
  device->SetBlendMode(gfx::BlendMode::kAlpha);
  const float l = x - 0.5f, top = y - 0.5f;
  const uint32_t white = 0xFFFFFFFFu;
  // The texture's first row is the picture's bottom: v runs from vMax at the top to 0.
  const gfx::Vertex v[4] = {
      {l, top, 0, 1, white, 0, 0, vMax},
      {l + w, top, 0, 1, white, 0, uMax, vMax},
      {l, top + h, 0, 1, white, 0, 0, 0},
      {l + w, top + h, 0, 1, white, 0, uMax, 0},
  };
  return !gfx::Failed(device->DrawQuad(v));
}

void CMOVIE::Close() {
  if (decoder) decoder->PlaySound(false);
  const bool had = decoder || renderer;
  decoder.reset();  // joins the decoder thread and frees the sound buffer
  renderer.reset();
  // A movie's frames and decoder buffers are the largest memory freed at once in a run.
  if (had) sys::ReturnFreeMemory();
  texture = gfx::kNoTexture;
  videoWidth = videoHeight = videoPitch = 0;
  textureWidth = textureHeight = 0;
  uMax = vMax = 1.0f;
  running = false;
  ended = false;
  stoppedAt = 0;
}
