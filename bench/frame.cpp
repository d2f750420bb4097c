// One engine frame (TSTG::Update + TSTG::Draw): at peak load, and averaged
// over whole stages played from the stage files.
//
// QUILL_GAME_DIR names a game folder (as written by makedata); without it a
// small folder of solid pictures and a made-up stage is written to /tmp.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "formats/stage_data.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "stage/stg.h"
#include "support/alpha16.h"
#include "support/defs.h"
#include "tests/common/game_fixture.h"

namespace {

using namespace quill;

struct SheetEntry {
  const char* file;
  int32_t cellWidth, cellHeight;
  uint8_t frames, rows;
  int32_t slot;
  uint8_t flash;
};

// The play sheets as the game loads them (enemy sheets follow).
const SheetEntry kSheets[] = {
    {"bmp\\player.bmp", 50, 50, 7, 3, 0, 1},     {"bmp\\bom.bmp", 48, 47, 4, 4, 1, 0},
    {"bmp\\comshot1.bmp", 16, 16, 34, 1, 2, 0},  {"bmp\\myshot.bmp", 8, 24, 6, 1, 3, 0},
    {"bmp\\effect.bmp", 8, 8, 18, 1, 4, 0},      {"bmp\\myshot2.bmp", 48, 48, 16, 1, 5, 0},
    {"bmp\\mes1.bmp", 300, 50, 1, 10, 8, 0},     {"bmp\\font1.bmp", 12, 18, 11, 1, 9, 0},
    {"bmp\\destroy.bmp", 50, 50, 1, 1, 29, 0},   {"bmp\\font2.bmp", 12, 16, 20, 1, 28, 0},
    {"bmp\\font3.bmp", 8, 8, 20, 1, 27, 0},      {"bmp\\bom2.bmp", 128, 128, 5, 3, 26, 0},
    {"bmp\\comshot_ls.bmp", 40, 300, 1, 1, 25, 0}, {"bmp\\event2.bmp", 80, 80, 1, 1, 24, 0},
};
const char* const kEnemySheets[] = {"bmp\\Enemy1.bmp",  "bmp\\Enemy2.bmp",  "bmp\\enemy3.bmp", "bmp\\Enemy4.bmp",
                                    "bmp\\Enemy5.bmp",  "bmp\\Enemy6.bmp",  "bmp\\Enemy7.bmp", "bmp\\Enemy8.bmp",
                                    "bmp\\Enemy9.bmp",  "bmp\\Enemy10.bmp", "bmp\\Enemy11.bmp", "bmp\\Enemy12.bmp",
                                    "bmp\\Enemy13.bmp", "bmp\\Enemy14.bmp"};
const int kEnemyDataSlots[] = {0, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17};

// A stage of its own when no game folder is given: parts everywhere, an
// enemy row every few rows, the boss cell near the end.
void WriteMadeUpFolder() {
  test::WriteMinimalGameFolder();
  for (int s = 1; s <= 5; ++s) {
    for (int n = 0; n <= 9; ++n)
      test::WriteSolidBmp("bmp/Boss" + std::to_string(s) + std::to_string(n) + ".bmp", 80, 60, 0x808080);
    test::WriteSolidBmp("bmp/bstage" + std::to_string(s) + ".bmp", 300, 300, 0x202040);
    TStageData stage;
    test::WriteSolidBmp("bmp/parts" + std::to_string(s) + ".bmp", 500, 500, 0x406040);
    stage.PartsFileName.Set("bmp\\parts" + std::to_string(s) + ".bmp");
    for (int r = 0; r < StageRowCount; ++r) {
      stage.SpeedAdd[r] = 127;
      for (int c = 0; c < StageColumnCount; ++c) stage.Part(c, r) = static_cast<uint8_t>(1 + (r + c) % 90);
      if (r % 3 == 0 && r < 150) stage.Enemy(r % StageColumnCount, r) = static_cast<uint8_t>(10 * (1 + r % 9));
    }
    stage.Enemy(2, 150) = 255;
    const std::vector<uint8_t> bytes = EncodeStageData(stage);
    test::WriteFile("stage" + std::to_string(s) + ".stg", bytes);
  }
  test::WriteSolidBmp("bmp/comshot_ls.bmp", 320, 300, 0x606060);
}

class Game {
 public:
  Game() {
    if (const char* dir = std::getenv("QUILL_GAME_DIR")) {
      std::filesystem::current_path(dir);
    } else {
      temp_ = std::make_unique<test::TempDir>();
      WriteMadeUpFolder();
    }
    SetPlatform(&backend_);
    alpha_.Is565 = 1;
    alpha_.LoadRandomTable("Random.rtd");
    defs::Alpha = &alpha_;
    stg = std::make_unique<TSTG>();
    stg->LoadEnemySetData();
    for (const SheetEntry& e : kSheets) stg->LoadSheet(e.file, e.cellWidth, e.cellHeight, e.frames, e.rows, e.slot, e.flash);
    for (int i = 0; i < 14; ++i)
      stg->LoadSheet(kEnemySheets[i], stg->EnemySet.CellWidth[kEnemyDataSlots[i]],
                     stg->EnemySet.CellHeight[kEnemyDataSlots[i]], 5, 1, 10 + i, 1);
    if (stg->QuitRequest != 0) std::fprintf(stderr, "frame bench: some pictures are missing\n");
  }
  ~Game() {
    defs::Alpha = nullptr;
    SetPlatform(nullptr);
  }

  void StartStage(int n) {
    TSTG& s = *stg;
    s.ClearForStage();
    s.PlayerAlive = 1;
    s.Shield = 4;
    s.Lives = 3;
    s.Bombs = 3;
    s.Power = 45;
    s.ShotGauge = 100;
    s.PlayerX = 150;
    s.PlayerY = 250;
    s.PlayerHitWidth = s.PlayerHitHeight = 2;
    s.PlayerName.Set("ABC");
    s.LoadStage("stage" + std::to_string(n) + ".stg", n);
    s.StartMap(10);
    s.LoadBoss(static_cast<uint8_t>(n));
    s.LoadMessages("mes\\stage" + std::to_string(n) + "_0.txt");
    s.Cycle20 = s.BlinkPhase = 0;
    s.BossDeathCounter = s.PlayerDeathCounter = 0;
    alpha_.RandomIndex = 0;
    frame_ = 0;
  }

  // One play frame: the ship sways and fires like a held button; it is
  // never lowered, so the stage runs to its end.
  void PlayFrame() {
    TSTG& s = *stg;
    ++frame_;
    s.PlayerX = 150 + s.SinTable[static_cast<size_t>((frame_ * 2) % 720)] * 110 / 100;
    if (frame_ % 4 == 0) {
      const int16_t x = static_cast<int16_t>(s.PlayerX), y = static_cast<int16_t>(s.PlayerY - 20);
      s.AddPlayerShot(x, y, -2, -14, 0, 0, 8, 24, 1, 8);
      s.AddPlayerShot(x, y, 0, -14, 0, 0, 8, 24, 2, 8);
      s.AddPlayerShot(x, y, 2, -14, 0, 0, 8, 24, 3, 8);
    }
    s.HitPlayer();
    s.Update();
    s.Draw();
    s.Invincible = 10;
  }
  int Frames() const { return frame_; }

  std::unique_ptr<TSTG> stg;

 private:
  std::unique_ptr<test::TempDir> temp_;
  HeadlessBackend backend_;
  Talpha16 alpha_;
  int frame_ = 0;
};

Game& TheGame() {
  static Game game;
  return game;
}

// Every list full: all 201 bullet records (beams among them), 50 enemies,
// 200 particles, 100 explosions and the stage 5 boss with all ten records.
void FillPeak(TSTG& s, const std::array<TBossPart, 11>& boss) {
  for (int i = 0; i <= 200; ++i) {
    TEnemyBullet& b = s.EnemyBullets[i];
    b = TEnemyBullet{};
    b.Active = 1;
    b.X = (10 + (i * 37) % 280) * 100;
    b.Y = (20 + (i * 53) % 260) * 100;
    b.Kind = static_cast<uint8_t>(i % 20 == 0 ? 5 : 0);
    b.Age = i % 20 == 0 ? 60 : 0;
    b.Frame = 1 + i % 8;
    b.HitWidth = b.HitHeight = 6;
  }
  for (int i = 0; i < 50; ++i) {
    TEnemy& e = s.Enemies[i];
    e = TEnemy{};
    e.Active = 1;
    e.X = static_cast<int16_t>(20 + (i * 41) % 260);
    e.Y = static_cast<int16_t>(20 + (i * 29) % 200);
    e.Layer = 150;
    e.HitWidth = e.HitHeight = 24;
    e.HitPoint = 30000;
    e.Sheet = static_cast<uint8_t>(i % 14);
    e.Frame = 1;
    e.Movement = static_cast<uint8_t>(i % 5);
    e.Score = 100;
  }
  for (int i = 0; i < 200; ++i) {
    TParticle& p = s.Particles[i];
    p = TParticle{};
    p.Active = 1;
    p.X = static_cast<int16_t>((i * 7) % 300);
    p.Y = static_cast<int16_t>((i * 13) % 300);
    p.Kind = 0;
    p.Frame = 2 + i % 10;
  }
  for (int i = 0; i < 100; ++i) {
    TExplosion& e = s.Explosions[i];
    e = TExplosion{};
    e.Active = 1;
    e.X = static_cast<int16_t>((i * 17) % 300);
    e.Y = static_cast<int16_t>((i * 23) % 300);
    // Half small keyed blasts, half big added ones, all of them drawing.
    e.Kind = static_cast<uint8_t>(i % 2);
    e.Age = 1 + i % 4;
    e.Frame = 1 + i % 5;
  }
  for (int i = 0; i < 40; ++i) s.AddPlayerShot(static_cast<int16_t>(20 + i * 7), 280, 0, -14, 0, 0, 8, 24, 2, 1);
  s.BossParts = boss;
  s.BossPhase = 0;
  s.QuakeTimer = 0;
}

// The stage 5 boss with all ten records out and hittable, placed once.
std::array<TBossPart, 11> PeakBoss(TSTG& s) {
  s.LoadBoss(5);
  s.StartBoss();
  for (int i = 0; i <= 9; ++i) {
    s.BossParts[i].Active = 1;
    s.BossParts[i].Layer = static_cast<int16_t>(150 + i);
    s.BossParts[i].HP = s.BossParts[i].MaxHP = 30000;
    s.BossParts[i].OffsetX = static_cast<int16_t>(i >= 5 ? 30 * (i - 7) : s.BossParts[i].OffsetX);
  }
  s.BossParts[0].Y = 120;
  s.UpdateBoss();
  return s.BossParts;
}

void BM_PeakLoadFrame(benchmark::State& state) {
  Game& g = TheGame();
  g.StartStage(5);
  const std::array<TBossPart, 11> boss = PeakBoss(*g.stg);
  for (auto _ : state) {
    state.PauseTiming();
    FillPeak(*g.stg, boss);
    state.ResumeTiming();
    g.stg->Update();
    g.stg->Draw();
    benchmark::DoNotOptimize(g.stg->EnemyBulletCount);
  }
}
BENCHMARK(BM_PeakLoadFrame)->Unit(benchmark::kMicrosecond);

// Update and Draw separately at the same load.
void BM_PeakLoadDrawOnly(benchmark::State& state) {
  Game& g = TheGame();
  g.StartStage(5);
  FillPeak(*g.stg, PeakBoss(*g.stg));
  for (auto _ : state) {
    g.stg->Draw();
    g.stg->QuakeTimer = 0;
  }
}
BENCHMARK(BM_PeakLoadDrawOnly)->Unit(benchmark::kMicrosecond);

// A whole stage from its start to the stage clear (or 12000 frames).
void BM_StageAverageFrame(benchmark::State& state) {
  Game& g = TheGame();
  const int n = static_cast<int>(state.range(0));
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    g.StartStage(n);
    state.ResumeTiming();
    while (g.stg->StageCleared == 0 && g.Frames() < 12000) g.PlayFrame();
    frames += g.Frames();
  }
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["per_frame"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StageAverageFrame)->DenseRange(1, 5)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
