// Movies played into textures: CMOVIE opens a movie file and paces its frames against the
// engine clock; CMovieTexture holds the two textures the frames are copied into.
//
// The decoder thread only decodes. Every texture write happens on the main thread, in Update,
// which Poll calls each frame: the frame due at the current clock is copied into the texture
// being written, and the indices swap. Callers draw CurrentTexture (or call Draw) with the v
// coordinate flipped, because the texture's first row holds the picture's bottom row.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx.h"

namespace audio {
class Mixer;
}
namespace movie {
class Decoder;
}

// Failure code for a texture format the frame copy does not write.
inline constexpr int32_t kMovieErrTypeNotAccepted = static_cast<int32_t>(0x8004022Au);

class CMovieTexture {
 public:
  explicit CMovieTexture(gfx::Device* device);
  ~CMovieTexture();
  CMovieTexture(const CMovieTexture&) = delete;
  CMovieTexture& operator=(const CMovieTexture&) = delete;

  // Prepares both textures for a width × |height| picture: the smallest powers of two (from 2)
  // that hold it, in `format` (XRGB8888, or ARGB1555 where 32 bits are not wanted). 0, or the
  // failure code after showing what failed.
  gfx::Result SetMediaType(int32_t width, int32_t height, gfx::Format format = gfx::Format::XRGB8888);

  // Copies one frame of videoHeight rows of videoPitch bytes (blue, green, red per pixel) into
  // textures[writeIndex], first row to the top, then swaps. A failed copy drops the frame.
  gfx::Result DoRenderSample(const uint8_t* sample);

  // The texture that is not being written.
  gfx::TextureId CurrentTexture() const { return textures[1 - writeIndex]; }

  // One row of `width` BGR pixels into 32-bit X8R8G8B8 (four at a time) or 16-bit A1R5G5B5.
  static void ConvertRowX8R8G8B8(const uint8_t* source, uint8_t* dest, int32_t width);
  static void ConvertRowA1R5G5B5(const uint8_t* source, uint8_t* dest, int32_t width);

  gfx::Device* device = nullptr;
  gfx::TextureId textures[2] = {gfx::kNoTexture, gfx::kNoTexture};
  gfx::Format textureFormat = gfx::Format::XRGB8888;
  int32_t videoWidth = 0;
  int32_t videoHeight = 0;
  int32_t videoPitch = 0;
  int32_t textureWidth = 0;
  int32_t textureHeight = 0;
  int32_t writeIndex = 0;

 private:
  void ReleaseTextures();
  void ClearTexture(gfx::TextureId id);
};

class CMOVIE {
 public:
  CMOVIE();
  ~CMOVIE();
  CMOVIE(const CMOVIE&) = delete;
  CMOVIE& operator=(const CMOVIE&) = delete;

  // Opens the movie named by a CP932 path below the game folder ("DATA\1\opening") and prepares
  // its textures; `volume` 0..99 (clamped). 0, or the failure code after an error box. The movie
  // decodes ahead but does not run until Run.
  int32_t Open(gfx::Device* device, const char* fileName, bool withSound, float volume);
  // The same for a native file path.
  int32_t OpenFile(gfx::Device* device, const std::string& nativePath, bool withSound, float volume);

  // Opens a movie on a thread of its own (the opening, while the graphics device is made): the
  // next Open of the same file with the same sound takes it instead of opening the file again.
  // Nothing when the file does not exist; a failure is reported by that Open.
  static void OpenAhead(const char* fileName, bool withSound, float volume);
  // Waits for a movie opened ahead and closes it when no Open took it.
  static void DropAhead();

  // Once per frame: shows the frame due now; −1 exactly once when the movie has ended (it is
  // then stopped), else 0.
  int32_t Poll();
  // Copies the frame due at the engine clock into the texture (Poll does it; callers that want
  // the newest frame in this frame's draw call it before drawing). Under the virtual clock it
  // waits, at most 2 s, for a frame the decoder has not finished, so fixed-step runs repeat.
  void Update();

  gfx::TextureId CurrentTexture() const;
  // Draws the current frame as a quad over (x, y, w, h) with the picture upright.
  bool Draw(float x, float y, float w, float h);

  // Starts or resumes the pictures and the sound, paced by the engine clock.
  void Run();
  // Pauses; Run resumes from the same place.
  void Stop();
  bool IsRunning() const { return running; }
  bool IsOpen() const { return decoder != nullptr; }
  // Length of the movie and time played so far, in milliseconds.
  int32_t Duration() const;
  int32_t Position() const;

  // Stops and releases everything; the object can open another movie afterwards.
  void Close();

  // The mixer for the next Open's sound (tests); null is the process's mixer.
  void SetMixer(audio::Mixer* m) { mixer = m; }

  gfx::Device* device = nullptr;
  gfx::TextureId texture = gfx::kNoTexture;  // the renderer's texture not being written
  std::unique_ptr<movie::Decoder> decoder;   // stands in for the graph and its interfaces
  int32_t videoWidth = 0;
  int32_t videoHeight = 0;
  int32_t videoPitch = 0;
  float uMax = 1.0f;
  float vMax = 1.0f;
  std::unique_ptr<CMovieTexture> renderer;
  int32_t textureWidth = 0;
  int32_t textureHeight = 0;

 private:
  audio::Mixer* mixer = nullptr;
  bool running = false;
  bool ended = false;         // Poll has reported the end
  uint32_t startTime = 0;     // clock at which position 0 would have been
  uint32_t stoppedAt = 0;     // position while stopped
};
