// The least the program does before its first frame, for comparison with the start-up figure:
// the platform layer's headless window and graphics device (the same libraries loaded), one
// texture drawn into the back buffer, shown and read back. No game data is touched.
#include <cstdint>
#include <vector>

#include "platform/gfx.h"
#include "platform/window.h"

int main() {
  sys::SetMessageBoxesToStderr(true);
  auto window = sys::Window::Create("first frame", sys::VideoOptions{.headless = true});
  if (!window) return 1;
  gfx::Device& device = window->Device();
  gfx::TextureId texture = gfx::kNoTexture;
  if (gfx::Failed(device.CreateTexture(256, 256, gfx::Format::ARGB8888, &texture))) return 1;
  void* bits = nullptr;
  int pitch = 0;
  if (gfx::Failed(device.LockRect(texture, nullptr, &bits, &pitch))) return 1;
  for (int y = 0; y < 256; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(bits) + y * pitch);
    for (int x = 0; x < 256; ++x) row[x] = 0xFF000000u | static_cast<uint32_t>(x << 16 | y << 8);
  }
  device.UnlockRect(texture);
  device.BeginScene();
  device.Clear(0xFF000000u);
  device.SetTexture(texture);
  const gfx::Vertex quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFFu, 0, 0, 0},
                               {255.5f, -0.5f, 0, 1, 0xFFFFFFFFu, 0, 1, 0},
                               {-0.5f, 255.5f, 0, 1, 0xFFFFFFFFu, 0, 0, 1},
                               {255.5f, 255.5f, 0, 1, 0xFFFFFFFFu, 0, 1, 1}};
  device.DrawQuad(quad);
  device.EndScene();
  device.Present();
  std::vector<uint32_t> pixels(static_cast<std::size_t>(gfx::kScreenWidth) * gfx::kScreenHeight);
  if (!device.ReadBackBuffer(pixels.data())) return 1;
  device.ReleaseTexture(texture);
  return pixels[0] == 0xFF000000u ? 0 : 1;
}
