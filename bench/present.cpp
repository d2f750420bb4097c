// Cost of presenting one frame per screen mode, and of one sprite per draw
// mode on the playfield.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/backend.h"
#include "platform/headless.h"
#include "shell/form.h"
#include "support/defs.h"
#include "tests/common/game_fixture.h"

namespace quill {
namespace {

void FillPattern(TDDDDSurface& s) {
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) s.SetPixel(x, y, static_cast<uint16_t>(x * 31 + y * 7));
}

// One presented frame: playfield to the back buffer (1:1, or stretched to
// 450x450), then Flip into the headless backend's frame copy.
void BM_PresentHeadless(benchmark::State& state) {
  test::TempDir dir;
  test::WriteStatusPictures();
  HeadlessBackend backend;
  SetPlatform(&backend);
  {
    TForm1 form;
    form.ScreenMode = static_cast<uint8_t>(state.range(0));
    FillPattern(*form.Stg->Playfield);
    for (auto _ : state) {
      form.PresentScreen();
      benchmark::DoNotOptimize(backend.LastFrame.data());
    }
  }
  SetPlatform(nullptr);
}
BENCHMARK(BM_PresentHeadless)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The same through the SDL backend on its dummy video driver: adds the
// texture upload and the (software) render of the 640x480 picture.
void BM_PresentSdlDummy(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  test::TempDir dir;
  test::WriteStatusPictures();
  std::unique_ptr<Backend> backend = MakeSdlBackend();
  SetPlatform(backend.get());
  {
    TForm1 form;
    form.ScreenMode = static_cast<uint8_t>(state.range(0));
    FillPattern(*form.Stg->Playfield);
    for (auto _ : state) form.PresentScreen();
  }
  SetPlatform(nullptr);
}
BENCHMARK(BM_PresentSdlDummy)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// One DrawSprite of a 50x50 cell (with flash copy) in the given mode.
void BM_DrawSprite(benchmark::State& state) {
  test::TempDir dir;
  test::WriteStatusPictures();
  HeadlessBackend backend;
  SetPlatform(&backend);
  {
    Talpha16 alpha;
    alpha.Is565 = 1;
    defs::Alpha = &alpha;
    TSTG stg;
    test::WriteBmp("bmp/sheet.bmp", 350, 150,
                   [](int x, int y) { return ((x * 5) << 16 | (y * 3) << 8 | 0x80) & 0xFFFFFF; });
    stg.LoadSheet("bmp\\sheet.bmp", 50, 50, 7, 3, 0, 1);
    FillPattern(*stg.Playfield);
    const uint8_t mode = static_cast<uint8_t>(state.range(0));
    for (auto _ : state) {
      stg.DrawSprite(150, 150, 4, 2, 0, mode);
      benchmark::ClobberMemory();
    }
    defs::Alpha = nullptr;
  }
  SetPlatform(nullptr);
}
BENCHMARK(BM_DrawSprite)->Arg(0)->Arg(1)->Arg(4)->Arg(18)->Arg(25)->Arg(38)->Arg(45)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace quill
