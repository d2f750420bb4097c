/*
 * Checks the frame loop around the scenes: start-up, frame timing, the back key, and the settings
 * and ranking files. Some tests call the idle handler on a form directly and measure how far the
 * backend clock moved. Others run the whole application and end it from the pump callback, then
 * read the files it left in the folder.
 */
#include <gtest/gtest.h>

#include "platform/vk.h"
#include "shell/form.h"
#include "tests/common/game_fixture.h"

namespace quill {
namespace {

class SpineTest : public ::testing::Test {
 protected:
  // Runs before the test body, so the pictures are on disk by the time a form is built.
  void SetUp() override { test::WriteStatusPictures(); }
  test::HeadlessGame game;
};

// The cases fit two rules, both in whole numbers. Level -1 gives n / 3, at most 20: 59 gives 19
// and 60 gives 20. Levels 0 and 1 give (n - 30) / 5, at most 15: 104 gives 14 and 105 gives 15.
// Levels outside -1 to 1 give no delay.
TEST(SlowDown, TableByLevel) {
  struct Case {
    int32_t level, n, want;
  } cases[] = {{-1, 0, 0},  {-1, 59, 19}, {-1, 60, 20}, {-1, 300, 20}, {0, 30, 0},  {0, 31, 0},   {0, 35, 1},
               {0, 104, 14}, {0, 105, 15}, {1, 104, 14}, {1, 200, 15},  {2, 200, 0}, {-2, 100, 0}};
  for (const Case& c : cases) EXPECT_EQ(TForm1::SlowDown(c.level, c.n), c.want) << c.level << " " << c.n;
}

TEST_F(SpineTest, StartupAsksAndOpensWindowed) {
  TForm1 form;
  ASSERT_FALSE(form.StartupFailed);
  EXPECT_EQ(game.backend.Infos.at(0), "ask: Play FullScreenMode ?");
  EXPECT_TRUE(game.backend.Opened);
  EXPECT_FALSE(game.backend.FullScreen);
  EXPECT_EQ(form.FullScreen, 0);
  // This test writes no settings file, so these are the values a form starts with by itself.
  EXPECT_EQ(form.GameLevel, 1);
  EXPECT_EQ(form.EditWait, 5);
  EXPECT_EQ(form.Stg->WaveVolume, 5);
  EXPECT_EQ(form.Stg->BlitWait, 1);
  EXPECT_EQ(form.SceneState, gsLoading);
}

TEST_F(SpineTest, FrameTimeIsTwentyPlusEditWait) {
  TForm1 form;
  form.SceneState = 3;  // no handler
  // Starts as true so that the check in the first round proves the idle handler sets it to false.
  bool done = true;
  struct Case {
    uint8_t wait;
    // 20 plus the wait, so 8 gives 28. A wait of 9 is out of range and gives no waiting at all.
    uint32_t want;
  } cases[] = {{5, 25}, {0, 20}, {8, 28}, {9, 0}};
  for (const Case& c : cases) {
    form.EditWait = c.wait;
    const uint32_t before = game.backend.Clock;
    // Makes the last frame end right now, so the whole frame time is still to be waited for.
    form.LastFrameTime = before;
    form.AppIdle(done);
    EXPECT_FALSE(done);
    EXPECT_EQ(game.backend.Clock - before, c.want) << int(c.wait);
  }
}

// Puts n still bullets in the middle of the playfield, away from the ship.
void SetBullets(TSTG& stg, int n) {
  // Resets all the slots from 0 to 200 before lighting the first n, so a call with n = 0 empties
  // the table.
  for (int i = 0; i <= 200; ++i) {
    TEnemyBullet& b = stg.EnemyBullets[i];
    b = TEnemyBullet{};
    if (i >= n) continue;
    b.Active = 1;
    // Bullet positions are in hundredths of a pixel: 15000 is 150 and 10000 is 100, well above the
    // ship at y = 280.
    b.X = 15000;
    b.Y = 10000;
    b.Frame = 1;
  }
}

TEST_F(SpineTest, PlayFramesAreSlowedAndMeasuredOnlyWithoutSlowDown) {
  TForm1 form;
  form.SceneState = gsPlaying;
  bool done = true;
  TSTG& stg = *form.Stg;
  stg.Level = 0;
  stg.PlayerAlive = 1;
  stg.Shield = 4;
  // Long enough to outlast the three frames run here, so the ship's state cannot end the scene.
  stg.Invincible = 100000;
  stg.PlayerX = 150;
  stg.PlayerY = 280;
  SetBullets(stg, 104);  // counted by the render of this frame
  form.LastFrameTime = game.backend.Clock;
  uint32_t before = game.backend.Clock;
  form.AppIdle(done);
  ASSERT_EQ(form.SceneState, gsPlaying);
  EXPECT_EQ(stg.EnemyBulletCount, 104);
  // At level 0, 104 bullets add (104 - 30) / 5 = 14 to the normal 25.
  EXPECT_EQ(game.backend.Clock - before, 25u + 14u);
  // A slowed frame is left out of the measurement; the unslowed one below is the first to count.
  EXPECT_EQ(stg.FrameTimeCount, 0u);
  SetBullets(stg, 0);
  // LastFrameTime is not set by hand this time: the frame before has to have left it at the
  // current clock for the difference to be 25.
  before = game.backend.Clock;
  form.AppIdle(done);
  EXPECT_EQ(game.backend.Clock - before, 25u);
  EXPECT_EQ(stg.FrameTimeCount, 1u);
  EXPECT_EQ(stg.FrameTimeTotal, 25u);
  form.ShotWaitOff = 1;  // "SHOT WAIT" off: no slow-down
  // With the setting on, 200 bullets at level 0 would add the full 15.
  SetBullets(stg, 200);
  before = game.backend.Clock;
  form.AppIdle(done);
  EXPECT_EQ(game.backend.Clock - before, 25u);
}

TEST_F(SpineTest, BackKeyRoutingByScene) {
  TForm1 form;
  bool done = true;
  struct Case {
    int32_t from, to;
    bool quit;
  } cases[] = {{gsPlaying, gsPause, false},  {gsPause, gsPlaying, false}, {gsRanking, gsTitle, false},
               {gsConfig, gsTitle, false},   {gsTitle, gsQuit, true}};
  form.Stg->PlayerAlive = 1;
  form.Stg->Shield = 4;
  for (const Case& c : cases) {
    form.SceneState = c.from;
    form.MenuCursor = 3;
    form.Stg->QuitRequest = 0;
    game.backend.Keys.clear();
    // Polling with no keys down makes the Escape that follows count as a new press and not as one
    // still held from the round before.
    form.Key->Poll();
    game.backend.Keys = {vk::Escape};
    form.AppIdle(done);
    EXPECT_EQ(form.SceneState, c.to) << c.from;
    EXPECT_EQ(form.Stg->QuitRequest == 255, c.quit) << c.from;
    if (c.from == gsPause) {
      // Leaving the pause puts the menu cursor back to 0 from the 3 set above.
      EXPECT_EQ(form.MenuCursor, 0);
    }
  }
  // The loading scenes do not go back: no wipe runs there.
  for (int32_t scene : {gsLoading, gsLoaded}) {
    form.SceneState = scene;
    form.Stg->QuitRequest = 0;
    game.backend.Keys.clear();
    form.Key->Poll();
    game.backend.Keys = {vk::Escape};
    const uint64_t presents = game.backend.PresentCount;
    form.AppIdle(done);
    // A wipe alone presents 41 times, so a smaller count shows that none ran.
    EXPECT_LT(game.backend.PresentCount - presents, 41u) << scene;
    EXPECT_NE(form.Stg->QuitRequest, 255) << scene;
  }
  // During the attract demo the back key does nothing.
  form.Stg->QuitRequest = 0;
  form.SceneState = gsRanking;
  // The same scene goes back to the title in the table above, where no demo is running.
  form.DemoMode = 1;
  game.backend.Keys.clear();
  form.Key->Poll();
  game.backend.Keys = {'V'};
  form.AppIdle(done);
  EXPECT_EQ(form.SceneState, gsRanking);
}

TEST_F(SpineTest, OutOfRangeSettingsFallBackAndReservedBytesSurvive) {
  std::vector<uint8_t> raw(32, 0);
  raw[0] = 3;   // level
  raw[4] = 7;   // screen mode
  raw[6] = 10;  // volume
  raw[7] = 12;  // edit wait
  raw[8] = 3;   // shot colour
  raw[9] = 200; // music type
  raw[2] = 1;
  // Each reserved byte holds its own index, so a lost or shifted one would be noticed.
  for (int i = 10; i < 32; ++i) raw[i] = static_cast<uint8_t>(i);
  test::WriteFile("config.dat", raw);
  {
    // The form lives in an inner block so that it is destroyed, and whatever it saves is written,
    // before the file is read back.
    TForm1 form;
    EXPECT_EQ(form.GameLevel, 1);
    EXPECT_EQ(form.ScreenMode, 0);
    EXPECT_EQ(form.Stg->WaveVolume, 5);
    EXPECT_EQ(form.EditWait, 5);
    EXPECT_EQ(form.ShotColor, 0);
    EXPECT_EQ(form.BgmType, 0);
    EXPECT_EQ(form.ShotWaitOff, 1);
  }
  const std::vector<uint8_t> saved = test::ReadFile("config.dat");
  ASSERT_EQ(saved.size(), 32u);
  for (int i = 10; i < 32; ++i) EXPECT_EQ(saved[i], i);
  // The level written is the fallback 1 and not the 3 that was read.
  EXPECT_EQ(saved[0], 1);
}

TEST_F(SpineTest, RunsHundredsOfFramesAndShutdownWritesBothFiles) {
  test::WriteMinimalGameFolder();
  int frames = 0;
  game.backend.OnPump = [&frames](HeadlessBackend& b, uint64_t n) {
    frames = static_cast<int>(n);
    if (n == 300) b.CloseFlag = true;  // the window manager closes the window
  };
  EXPECT_EQ(RunApplication(), 0);
  EXPECT_EQ(frames, 300);
  // One frame time less than the 300 pumps, because the pump that brings the close request need
  // not be followed by a full wait.
  EXPECT_GE(game.backend.Clock, 299u * 25u);
  EXPECT_EQ(test::ReadFile("config.dat").size(), 32u);
  EXPECT_EQ(test::ReadFile("hisc.scr").size(), 600u);
  EXPECT_TRUE(game.backend.CursorShown);
  EXPECT_TRUE(game.backend.InCorner);
}

TEST_F(SpineTest, LongerSettingsAndRankingFilesSurviveAWholeRun) {
  test::WriteMinimalGameFolder();
  std::vector<uint8_t> settings = {2, 1, 1, 0, 0, 1, 7, 3, 2, 1};
  for (int i = 10; i < 32; ++i) settings.push_back(static_cast<uint8_t>(3 * i));
  std::vector<uint8_t> ranking(600);
  for (int i = 0; i < 600; ++i) ranking[i] = static_cast<uint8_t>(i * 7 + 3);
  std::vector<uint8_t> longSettings = settings, longRanking = ranking;
  // Makes the files 40 and 601 bytes long with a filler tail. The bytes before it are all
  // acceptable, so the saved files must equal the first 32 and 600 bytes.
  longSettings.resize(40, 0xEE);
  longRanking.push_back(0xEE);
  test::WriteFile("config.dat", longSettings);
  test::WriteFile("hisc.scr", longRanking);
  game.backend.OnPump = [](HeadlessBackend& b, uint64_t n) {
    if (n == 60) b.CloseFlag = true;
  };
  EXPECT_EQ(RunApplication(), 0);
  EXPECT_EQ(test::ReadFile("config.dat"), settings);
  EXPECT_EQ(test::ReadFile("hisc.scr"), ranking);
  // An overlong file is read as usual and not set aside under a .bad name.
  EXPECT_FALSE(std::filesystem::exists("config.dat.bad"));
  EXPECT_FALSE(std::filesystem::exists("hisc.scr.bad"));
}

TEST_F(SpineTest, MissingStatusPictureClosesAtFirstFrameWithoutTouchingRanking) {
  // Removes one of the pictures that SetUp has just written.
  std::filesystem::remove("bmp/event1.bmp");
  const std::vector<uint8_t> ranking(600, 0x42);
  test::WriteFile("hisc.scr", ranking);
  EXPECT_EQ(RunApplication(), 0);
  EXPECT_EQ(game.backend.PumpCount, 1u);
  // An early end must not replace the stored ranking with one that was never loaded.
  EXPECT_EQ(test::ReadFile("hisc.scr"), ranking);
}

}  // namespace
}  // namespace quill
