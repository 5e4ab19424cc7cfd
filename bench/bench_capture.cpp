// The capture game: a capture of a cut with 2,000 corners (walk and compressed fill), the full
// redraw of the playfield picture, one frame of play with a long cut drawn and the busiest frame
// the game can have, as the engine's CPU share into a null device.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "capture/boss.h"
#include "capture/ccapture.h"
#include "capture/effects.h"
#include "capture/enemies.h"
#include "capture/playfield.h"
#include "capture/sparks.h"
#include "capture/stars.h"
#include "null_device.h"
#include "platform/gfx_sdl.h"
#include "platform/window.h"

namespace {

// A square wave in rows across the play area, from the top border down to the bottom one:
// nearly every step turns, so the corner list fills up.
std::vector<CellPoint> WaveCut(int maxCorners) {
  std::vector<CellPoint> pts{{21, 33}, {21, 37}};
  int y0 = 37;
  for (int row = 0; static_cast<int>(pts.size()) < maxCorners - 6; ++row) {
    const int step = row % 2 == 0 ? 2 : -2;
    int x = pts.back().x;
    while (x + 2 * step >= 21 && x + 2 * step <= 377 && static_cast<int>(pts.size()) < maxCorners - 6) {
      pts.push_back({x, y0 + 2});
      pts.push_back({x + step, y0 + 2});
      pts.push_back({x + step, y0});
      x += 2 * step;
      pts.push_back({x, y0});
    }
    if (static_cast<int>(pts.size()) >= maxCorners - 6 || y0 + 16 > 280) break;
    y0 += 8;
    pts.push_back({x, y0});
  }
  pts.push_back({pts.back().x, Playfield::kBottom});
  return pts;
}

int32_t DirTo(CellPoint a, CellPoint b) {
  if (b.x != a.x) return b.x > a.x ? kDirRight : kDirLeft;
  return b.y > a.y ? kDirDown : kDirUp;
}

// Marks the cut's cells and corner list as the player leaves them.
void DrawCut(Playfield& f, const std::vector<CellPoint>& pts) {
  f.StartCorners(pts[0].x, pts[0].y);
  f.Set(pts[0].x, pts[0].y, Playfield::kCut);
  for (std::size_t i = 1; i < pts.size(); ++i) {
    CellPoint p = pts[i - 1];
    const int32_t d = DirTo(p, pts[i]);
    while (!(p == pts[i])) {
      p.x += DirX(d);
      p.y += DirY(d);
      f.Set(p.x, p.y, Playfield::kCut);
    }
    f.AddCorner(pts[i].x, pts[i].y);
  }
}

void BM_CaptureOf2000Corners(benchmark::State& state) {
  const auto pts = WaveCut(Playfield::kMaxCorners);
  auto prepared = std::make_unique<Playfield>();
  prepared->Reset();
  DrawCut(*prepared, pts);
  auto field = std::make_unique<Playfield>();
  int blocks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    *field = *prepared;
    state.ResumeTiming();
    field->WalkBorder(pts.back().x, pts.back().y, kDirDown);
    blocks = field->Capture(kDirDown, kDirDown);
    field->CommitBlocks([](int, int) {});
    benchmark::DoNotOptimize(blocks);
  }
  state.counters["corners"] = prepared->CornerCount();
  state.counters["blocks"] = blocks;
}
BENCHMARK(BM_CaptureOf2000Corners)->Unit(benchmark::kMicrosecond);

// A game on a null device with a busy playfield: a few captures leave many runs per row.
struct Game {
  explicit Game(gfx::Device* use = nullptr) {
    capture->UseDevice(use ? use : &device);
    capture->DeviceRestore();
    capture->StartStage("bench");
    Playfield& f = capture->Field();
    const auto pts = WaveCut(900);
    DrawCut(f, pts);
    f.WalkBorder(pts.back().x, pts.back().y, kDirDown);
    f.Capture(kDirDown, kDirDown);
    f.CommitBlocks([](int, int) {});
  }
  NullDevice device;
  std::unique_ptr<CCAPTURE> capture = std::make_unique<CCAPTURE>();
};

void BM_PlayfieldRedraw(benchmark::State& state) {
  Game game;
  const uint64_t before = game.device.Quads();
  int64_t redraws = 0;
  for (auto _ : state) {
    game.capture->RedrawPicture();
    ++redraws;
  }
  state.counters["quads"] = static_cast<double>(game.device.Quads() - before) / static_cast<double>(redraws);
}
BENCHMARK(BM_PlayfieldRedraw)->Unit(benchmark::kMicrosecond);

// One frame of play while a cut with 2,000 corners is on screen (its runs drawn over the
// picture); the player stands still against its own line.
void BM_FrameWithCut(benchmark::State& state) {
  Game game;
  game.capture->Field().Reset();
  DrawCut(game.capture->Field(), WaveCut(Playfield::kMaxCorners));
  game.capture->RedrawPicture();
  PlayerInput in;
  const uint64_t before = game.device.Quads();
  int64_t frames = 0;
  for (auto _ : state) {
    game.capture->Step(16, in);
    game.capture->Draw();
    ++frames;
  }
  state.counters["quads"] = static_cast<double>(game.device.Quads() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameWithCut)->Unit(benchmark::kMicrosecond);

// The busiest frame the game can have: sixteen enemies of every kind, the boss with all 256 of its
// shots out as lasting ribbons, every one of the 1,485 stars in flight, sparks running along a
// long cut and a few hundred explosions; engine CPU for the step and the drawing.
void BM_BusiestFrame(benchmark::State& state) {
  Game game;
  CCAPTURE& c = *game.capture;
  c.SkipIntro();
  Playfield& f = c.Field();
  f.Reset();
  const auto pts = WaveCut(Playfield::kMaxCorners);
  DrawCut(f, pts);
  c.RedrawPicture();
  c.ThePlayer().x = 381;
  c.ThePlayer().y = 297;  // far from the line, so nothing reaches it
  CaptureWorld& world = c.World();
  c.TheBoss().Place(6, true, world);
  c.TheBoss().hp = 1 << 30;  // never beaten here
  StageFile& stage = c.Stage();
  stage.round = 1;
  stage.enemyCount = StageFile::kMaxEnemies;
  for (int i = 0; i < StageFile::kMaxEnemies; ++i) {
    EnemyEntry& e = stage.enemies[i];
    e = EnemyEntry{};
    e.kind = i % 8;
    e.x = e.homeX = 60 + 18 * i;
    e.y = e.homeY = 150;
    e.speed = 2;
    e.stepX = 1;
    e.stepY = e.kind == 7 ? 30 : 1;
  }
  enemy::ResetForStage({stage.enemies, static_cast<std::size_t>(stage.enemyCount)});
  auto refill = [&] {
    Boss& boss = c.TheBoss();
    for (int i = boss.ActiveShots(); i < Boss::kShots; ++i) boss.AddShot(100.0f + i, 120.0f + i, 3, 2, 1);
    for (int i = c.TheStars().ActiveCount(); i < Stars::kCount; ++i) {
      c.TheStars().Launch(world, 40.0f + (i * 37) % 720, 70.0f + (i * 53) % 500);
    }
    for (int i = c.TheSparks().ActiveCount(); i < Sparks::kCount; ++i) {
      const CellPoint& p = pts[static_cast<std::size_t>(i) * 7 % pts.size()];
      c.TheSparks().Launch(p.x, p.y, kDirRight);
    }
    for (int i = c.TheEffects().ActiveExplosions(); i < 300; ++i) c.TheEffects().Explode(400, 300, 64, 64);
  };
  // Half a second first, so every shot has a long trail.
  for (int i = 0; i < 30; ++i) {
    refill();
    c.Step(16, PlayerInput{});
  }
  PlayerInput in;
  const uint64_t before = game.device.Quads();
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    refill();
    state.ResumeTiming();
    c.Step(16, in);
    c.Draw();
    ++frames;
  }
  state.counters["quads"] = static_cast<double>(game.device.Quads() - before) / static_cast<double>(frames);
  state.counters["stars"] = c.TheStars().ActiveCount();
  state.counters["shots"] = c.TheBoss().ActiveShots();
}
BENCHMARK(BM_BusiestFrame)->Unit(benchmark::kMicrosecond);

gfx::Device* HeadlessDevice() {
  static std::unique_ptr<sys::Window> window = sys::Window::Create("bench", sys::VideoOptions{.headless = true});
  return window ? &window->DrawingDevice() : nullptr;
}

// The same redraw on the OpenGL renderer, waiting for Mesa to finish it.
void BM_PlayfieldRedrawOpenGl(benchmark::State& state) {
  gfx::Device* device = HeadlessDevice();
  if (!device) {
    state.SkipWithError(("no headless renderer: " + sys::VideoError()).c_str());
    return;
  }
  Game game(device);
  std::vector<uint32_t> pixels(static_cast<std::size_t>(gfx::kScreenWidth) * gfx::kScreenHeight);
  for (auto _ : state) {
    device->BeginScene();
    game.capture->RedrawPicture();
    device->EndScene();
    device->ReadBackBuffer(pixels.data());
  }
}
BENCHMARK(BM_PlayfieldRedrawOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole frame with the long cut on the OpenGL renderer: issue, present, read back.
void BM_FrameWithCutWholeFrame(benchmark::State& state) {
  gfx::Device* device = HeadlessDevice();
  if (!device) {
    state.SkipWithError(("no headless renderer: " + sys::VideoError()).c_str());
    return;
  }
  Game game(device);
  game.capture->Field().Reset();
  DrawCut(game.capture->Field(), WaveCut(Playfield::kMaxCorners));
  game.capture->RedrawPicture();
  std::vector<uint32_t> pixels(static_cast<std::size_t>(gfx::kScreenWidth) * gfx::kScreenHeight);
  PlayerInput in;
  for (auto _ : state) {
    device->BeginScene();
    device->Clear(0xFF000000u);
    game.capture->Step(16, in);
    game.capture->Draw();
    device->EndScene();
    device->Present();
    device->ReadBackBuffer(pixels.data());
  }
}
BENCHMARK(BM_FrameWithCutWholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
