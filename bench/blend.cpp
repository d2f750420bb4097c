// Full-playfield blends (300x300, 5-6-5) against SDL2's software blitter
// doing the nearest thing on the same pixel buffers. Prints the throughput
// ratio per operation at the end.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/alpha16.h"

namespace {

using quill::Talpha16;
using quill::TDDDDSurface;
using quill::TRect;

constexpr int32_t kSize = 300;

// The same seed gives the same pixels, so separate program runs blend identical input.
void Noise(TDDDDSurface& s, uint32_t seed) {
  for (uint16_t& p : s.Pixels()) {
    seed = seed * 1664525u + 1013904223u;
    // Unsigned overflow wraps, which is the generator's modulus; the upper half is kept because
    // the low bits of such a sequence repeat after short periods.
    p = static_cast<uint16_t>(seed >> 16);
  }
}

// The SDL surfaces borrow the pixel memory of dest, src and solid, so those buffers must neither
// move nor be resized while the wrappers exist.
struct Playfield {
  TDDDDSurface dest{kSize, kSize}, src{kSize, kSize}, solid{kSize, kSize};
  Talpha16 alpha;
  SDL_Surface* sdlDest = nullptr;
  SDL_Surface* sdlSrc = nullptr;
  SDL_Surface* sdlSolid = nullptr;
  static constexpr uint16_t kColour = 0x0088;

  Playfield() {
    // Must agree with the RGB565 format given to SDL below, or the two sides would read different
    // colours from the same pixels.
    alpha.Is565 = 1;
    Noise(dest, 1);
    Noise(src, 2);
    for (uint16_t& p : solid.Pixels()) p = kColour;
    // SDL surfaces over the very same pixels.
    auto wrap = [](TDDDDSurface& s) {
      return SDL_CreateRGBSurfaceWithFormatFrom(s.Pixels().data(), s.Width(), s.Height(), 16, s.PitchBytes(),
                                                SDL_PIXELFORMAT_RGB565);
    };
    sdlDest = wrap(dest);
    sdlSrc = wrap(src);
    sdlSolid = wrap(solid);
  }
  // Runs before the pixel-owning members are destroyed; SDL frees its surface headers here but not
  // the borrowed pixels.
  ~Playfield() {
    SDL_FreeSurface(sdlDest);
    SDL_FreeSurface(sdlSrc);
    SDL_FreeSurface(sdlSolid);
  }
  // Mode and alpha are set on each call because sdlSrc is shared by benchmarks that need different
  // ones. An alphaMod of 255 leaves the source unscaled.
  void SdlBlit(SDL_Surface* from, SDL_BlendMode mode, uint8_t alphaMod) {
    SDL_SetSurfaceBlendMode(from, mode);
    SDL_SetSurfaceAlphaMod(from, alphaMod);
    SDL_Rect r{0, 0, kSize, kSize};
    SDL_Rect d{0, 0, kSize, kSize};
    SDL_BlitSurface(from, &r, sdlDest, &d);
  }
};

// Built on the first call and shared by all the benchmarks. Since dest is not refilled, each blend
// works on what the previous one left there.
Playfield& Field() {
  static Playfield f;
  return f;
}

const TRect kAll{0, 0, kSize, kSize};

template <class Fn>
void Run(benchmark::State& state, Fn fn) {
  Playfield& f = Field();
  for (auto _ : state) {
    fn(f);
    // Together with the clobber, this makes the compiler treat the pixels as read, so the blend
    // cannot be dropped as unused work.
    benchmark::DoNotOptimize(f.dest.Pixels().data());
    benchmark::ClobberMemory();
  }
  // One iteration counts as 90,000 pixels, so the items per second on the console are pixels per
  // second.
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

// Ours.
void Quill_Add(benchmark::State& s) { Run(s, [](Playfield& f) { f.alpha.Blend(f.dest, 0, 0, f.src, kAll, 0); }); }
void Quill_Average(benchmark::State& s) { Run(s, [](Playfield& f) { f.alpha.Blend(f.dest, 0, 0, f.src, kAll, 1); }); }
void Quill_Subtract(benchmark::State& s) { Run(s, [](Playfield& f) { f.alpha.Blend(f.dest, 0, 0, f.src, kAll, 2); }); }
void Quill_Alpha128(benchmark::State& s) {
  Run(s, [](Playfield& f) { f.alpha.DrawAlpha(f.dest, 0, 0, f.src, kAll, 128, 1); });
}
void Quill_FillBlend(benchmark::State& s) {
  Run(s, [](Playfield& f) { f.alpha.FillBlend(f.dest, kAll, Playfield::kColour, 1); });
}

// SDL's nearest: additive blit; 50% blend for average and alpha 128; its
// modulate blit stands in for subtract (SDL has no subtract blit); a 50%
// blend of a solid surface for the fill.
void SDL_Add(benchmark::State& s) { Run(s, [](Playfield& f) { f.SdlBlit(f.sdlSrc, SDL_BLENDMODE_ADD, 255); }); }
// 128 of 255 is about 0.502, the closest to an even mix that stays just above half.
void SDL_Average(benchmark::State& s) { Run(s, [](Playfield& f) { f.SdlBlit(f.sdlSrc, SDL_BLENDMODE_BLEND, 128); }); }
void SDL_Subtract(benchmark::State& s) { Run(s, [](Playfield& f) { f.SdlBlit(f.sdlSrc, SDL_BLENDMODE_MOD, 255); }); }
void SDL_Alpha128(benchmark::State& s) { Run(s, [](Playfield& f) { f.SdlBlit(f.sdlSrc, SDL_BLENDMODE_BLEND, 128); }); }
void SDL_FillBlend(benchmark::State& s) {
  Run(s, [](Playfield& f) { f.SdlBlit(f.sdlSolid, SDL_BLENDMODE_BLEND, 128); });
}

// The function names become the lookup keys in Summary, which joins "Quill_" or "SDL_" to the
// operation; renaming one side drops its row.
BENCHMARK(Quill_Add);
BENCHMARK(SDL_Add);
BENCHMARK(Quill_Average);
BENCHMARK(SDL_Average);
BENCHMARK(Quill_Subtract);
BENCHMARK(SDL_Subtract);
BENCHMARK(Quill_Alpha128);
BENCHMARK(SDL_Alpha128);
BENCHMARK(Quill_FillBlend);
BENCHMARK(SDL_FillBlend);

// Console output as usual, plus the time per run kept for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Run here is the reporter's nested type, which hides the function template above. Aggregate
  // rows such as means are skipped, and with repetitions the last one wins.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0)
        nsPerOp_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Summary() const {
    std::printf("\n%-12s %14s %14s %10s\n", "operation", "quill Mpx/s", "SDL Mpx/s", "ratio");
    for (const char* op : {"Add", "Average", "Subtract", "Alpha128", "FillBlend"}) {
      const auto q = nsPerOp_.find(std::string("Quill_") + op), s = nsPerOp_.find(std::string("SDL_") + op);
      // A filter on the command line can leave out either half of a pair, and then there is no
      // ratio to print.
      if (q == nsPerOp_.end() || s == nsPerOp_.end()) continue;
      // Adjusted times are in the reporter's unit (ns by default).
      const double px = static_cast<double>(kSize) * kSize;
      // Pixels per nanosecond times 1000 gives megapixels per second: 90,000 pixels in 45,000 ns
      // is 2 per ns, or 2000 Mpx/s. The ratio divides SDL's time by ours, so above 1 means ours is
      // faster.
      std::printf("%-12s %14.1f %14.1f %9.2fx\n", op, px / q->second * 1e3, px / s->second * 1e3,
                  s->second / q->second);
    }
  }

 private:
  std::map<std::string, double> nsPerOp_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Summary();
  benchmark::Shutdown();
  return 0;
}
