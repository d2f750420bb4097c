/*
 * Exercises TSTG, the stage object: its start values, the ranking and settings files, death and
 * respawn, extra lives, per-frame counters and the frame rate figure. Each test gets a new
 * fixture, which sets up the headless game and the shared Talpha16 before the test body builds its
 * own TSTG. The file tests put a file on disk first, because construction or LoadConfig reads it,
 * and compare bytes after Release or SaveConfig.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "stage/stg.h"
#include "support/alpha16.h"
#include "support/defs.h"
#include "tests/common/game_fixture.h"

namespace quill {
namespace {

class StgTest : public ::testing::Test {
 protected:
  // The members are already built when this runs, so game exists before the pictures are written.
  void SetUp() override {
    test::WriteStatusPictures();
    defs::Alpha = &alpha;
  }
  // A TSTG local to a test body is destroyed before this runs, so defs::Alpha stays valid for its
  // whole life.
  void TearDown() override { defs::Alpha = nullptr; }
  test::HeadlessGame game;
  Talpha16 alpha;
};

TEST_F(StgTest, CreationSetsDefaultsAndTables) {
  TSTG stg;
  EXPECT_EQ(stg.QuitRequest, 0);
  EXPECT_EQ(stg.PowerItemValue, 100);
  EXPECT_EQ(stg.MapSpeed, 1);
  EXPECT_EQ(stg.ChannelSound[7], 255);
  EXPECT_EQ(stg.RankNames[59].Str(), "XXX");
  EXPECT_EQ(stg.SinTable[180], 100);
  EXPECT_EQ(stg.SinTable[540], -100);
  EXPECT_EQ(stg.SinTable[360], 0);
  // Indices are half degrees and values are rounded to nearest: 169 is 84.5 degrees, 99.54 gives
  // 100, while 168 is 84 degrees, 99.45 gives 99.
  for (int i = 169; i <= 191; ++i) EXPECT_EQ(stg.SinTable[i], 100) << i;
  EXPECT_EQ(stg.SinTable[168], 99);
  EXPECT_TRUE(stg.Playfield->UseClipRect);
}

TEST_F(StgTest, MissingStatusPictureRequestsQuitAndKeepsRanking) {
  std::filesystem::remove("bmp/Layer1.bmp");
  const std::vector<uint8_t> stored(600, 7);
  test::WriteFile("hisc.scr", stored);
  TSTG stg;
  EXPECT_EQ(stg.QuitRequest, 255);
  stg.Release();
  EXPECT_EQ(test::ReadFile("hisc.scr"), stored);
}

TEST_F(StgTest, RankingRoundTripIsByteExact) {
  std::vector<uint8_t> raw(600);
  for (int i = 0; i < 600; ++i) raw[i] = static_cast<uint8_t>(i * 7 + 3);
  test::WriteFile("HISC.SCR", raw);
  TSTG stg;
  // Scores are little-endian. Bytes 240 to 243 are 93 9A A1 A8 in hex, so this score is negative
  // and must still survive the round trip unchanged.
  EXPECT_EQ(stg.RankScores[0], static_cast<int32_t>(raw[240] | raw[241] << 8 | raw[242] << 16 | raw[243] << 24));
  EXPECT_EQ(stg.RankStages[0], raw[540]);
  stg.Release();
  EXPECT_EQ(test::ReadFile("HISC.SCR"), raw);
}

TEST_F(StgTest, ShortRankingFileIsTreatedAsMissingAndKeptAsBad) {
  const std::vector<uint8_t> shortFile(599, 1);
  test::WriteFile("hisc.scr", shortFile);
  TSTG stg;
  EXPECT_EQ(stg.QuitRequest, 0);
  EXPECT_EQ(stg.RankNames[0].Str(), "XXX");
  EXPECT_FALSE(std::filesystem::exists("hisc.scr.bad"));  // nothing is written before the save
  stg.Release();
  EXPECT_EQ(test::ReadFile("hisc.scr.bad"), shortFile);
  uint8_t defaults[600];
  // The ranking must outlive Release, as the expected file image is encoded from it here.
  stg.EncodeHiScores(defaults);
  EXPECT_EQ(test::ReadFile("hisc.scr"), std::vector<uint8_t>(defaults, defaults + 600));
}

TEST_F(StgTest, ConfigRoundTripKeepsReservedBytes) {
  std::vector<uint8_t> raw(32);
  for (int i = 0; i < 32; ++i) raw[i] = static_cast<uint8_t>(200 + i);
  test::WriteFile("config.dat", raw);
  TSTG stg;
  ASSERT_TRUE(stg.LoadConfig());
  stg.SaveConfig();
  EXPECT_EQ(test::ReadFile("config.dat"), raw);
  test::WriteFile("config.dat", {1, 2});
  EXPECT_FALSE(stg.LoadConfig());  // short: treated as missing
  // The earlier load left 200 here, so 0 shows that a failed load clears the old settings.
  EXPECT_EQ(stg.ConfigData[0], 0);
  EXPECT_FALSE(std::filesystem::exists("config.dat.bad"));
  stg.ConfigData[3] = 1;
  stg.SaveConfig();  // the short file is kept before it is replaced
  EXPECT_EQ(test::ReadFile("config.dat.bad"), (std::vector<uint8_t>{1, 2}));
  std::vector<uint8_t> written(32, 0);
  written[3] = 1;
  EXPECT_EQ(test::ReadFile("config.dat"), written);
}

// Power drops by 15 but not below 0. Bombs 0 and 2 both become 3, 5 becomes 6, and 6 stays. With
// no lives left the player stays dead and keeps the bombs, yet still loses power.
TEST_F(StgTest, DeathTimelineAndRespawn) {
  TSTG stg;
  struct Case {
    uint8_t lives, bombs;
    int32_t power;
    uint8_t wantLives, wantBombs, wantAlive;
    int32_t wantPower;
  } cases[] = {
      {2, 0, 30, 1, 3, 1, 15}, {2, 2, 10, 1, 3, 1, 0}, {2, 5, 65, 1, 6, 1, 50},
      {2, 6, 20, 1, 6, 1, 5},  {0, 4, 20, 0, 4, 0, 5},
  };
  for (const Case& c : cases) {
    stg.Lives = c.lives;
    stg.Bombs = c.bombs;
    stg.Power = c.power;
    stg.PlayerAlive = 1;
    stg.Shield = 0;
    stg.NoMissBonus = 30000;
    stg.PlayerDeathCounter = 0;
    // The first 39 steps only count; the 40th resets the counter and applies all the losses at
    // once.
    for (int f = 1; f < 40; ++f) {
      stg.PlayerDeathStep();
      ASSERT_EQ(stg.PlayerDeathCounter, f);
    }
    EXPECT_EQ(stg.NoMissBonus, 30000);
    stg.PlayerDeathStep();
    EXPECT_EQ(stg.PlayerDeathCounter, 0);
    EXPECT_EQ(stg.NoMissBonus, 0);
    EXPECT_EQ(stg.Power, c.wantPower);
    EXPECT_EQ(stg.Lives, c.wantLives);
    EXPECT_EQ(stg.Bombs, c.wantBombs);
    EXPECT_EQ(stg.PlayerAlive, c.wantAlive);
    if (c.wantAlive) {
      EXPECT_EQ(stg.Shield, 4);
      EXPECT_EQ(stg.ShotGauge, 150);
      EXPECT_EQ(stg.Invincible, 100);
    }
  }
}

TEST_F(StgTest, ExtraLifeOncePerCrossingUpToNine) {
  TSTG stg;
  stg.BossParts[0].HP = 0;
  stg.PlayerAlive = 1;
  stg.Shield = 4;
  stg.Lives = 7;
  stg.Score = 499999;
  stg.Update();
  stg.Score = 1500000;  // crosses two multiples at once: one life
  stg.Update();
  EXPECT_EQ(stg.Lives, 8);
  EXPECT_EQ(stg.Sounds[12].Requested, 1);
  stg.Score = 2000000;
  stg.Update();
  EXPECT_EQ(stg.Lives, 9);
  stg.Score = 2500000;
  stg.Update();
  EXPECT_EQ(stg.Lives, 9);
  stg.Lives = 8;
  stg.Update();  // the crossing at 9 lives is not remembered
  EXPECT_EQ(stg.Lives, 8);
}

TEST_F(StgTest, UpdateTicksCountersAndInvulnerability) {
  TSTG stg;
  stg.Invincible = 1;
  stg.Cycle20 = 19;
  stg.Update();
  EXPECT_EQ(stg.Invincible, 0);
  EXPECT_EQ(stg.Cycle20, 0);
  EXPECT_EQ(stg.BlinkPhase, 1);
  stg.Update();
  EXPECT_EQ(stg.Invincible, 0);
  EXPECT_EQ(stg.BlinkPhase, 0);
}

TEST_F(StgTest, FrameStatistics) {
  TSTG stg;
  // The rate is 1000 / average - 0.5, ties going to even, capped at 255: 25 ms gives 39.5, so 40,
  // and 8 ms gives 124.5, so 124. Times of 1001 and -1 are ignored, leaving 10 ms and 100.
  struct Case {
    std::vector<int32_t> times;
    int32_t fps;
  } cases[] = {
      {{25, 25, 25}, 40}, {{8}, 124}, {{20}, 50}, {{10, 1001, -1}, 100}, {{30}, 33}, {{}, 0}, {{0, 0}, 255}, {{1}, 255},
      // 1000 / (200 / 3) - 0.5 and 1000 / (250 / 13) - 0.5 miss 14.5 and 51.5
      // by the roundings of the division steps.
      {{67, 67, 66}, 15}, {{22, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19}, 51},
  };
  for (const Case& c : cases) {
    stg.ResetFrameStats();
    for (int32_t t : c.times) stg.AddFrameTime(t);
    EXPECT_EQ(stg.AverageFps(), c.fps) << c.times.size();
  }
  stg.ResetFrameStats();
  for (int i = 0; i < 10005; ++i) stg.AddFrameTime(5);
  // Counting stops at 10001, so the last four frames are dropped.
  EXPECT_EQ(stg.FrameTimeCount, 10001u);

  // Against the quotient of the 80-bit type, rounded by the floating point
  // unit's own mode.
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  int mismatches = 0;
  // Averages run from 3 ms, which hits the cap, to 60 ms. The mismatch limit is tested only
  // between counts, so one count can report more than five.
  for (uint32_t count = 1; count <= 300 && mismatches < 5; ++count) {
    for (uint32_t total = 3 * count; total <= 60 * count; ++total) {
      stg.FrameTimeTotal = total;
      stg.FrameTimeCount = count;
      // The average must be divided out first, as the rounding of each step can decide a tie.
      const long double x = 1000.0L / (static_cast<long double>(total) / static_cast<long double>(count)) - 0.5L;
      const long double want = std::min(std::nearbyint(x), 255.0L);
      if (stg.AverageFps() != static_cast<int32_t>(want)) {
        ADD_FAILURE() << total << " ms in " << count << " frames: " << stg.AverageFps() << " want " << want;
        ++mismatches;
      }
    }
  }
}

}  // namespace
}  // namespace quill
