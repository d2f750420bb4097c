#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/form.h"
#include "tests/common/game_fixture.h"

namespace quill {
namespace {

constexpr int kA = 'Z', kUp = 38, kDown = 40;

class InterruptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteMinimalGameFolder();
    test::WriteFile("bgm/stage2.mid", {'M', 'T', 'h', 'd'});
    form = std::make_unique<TForm1>();
    ASSERT_FALSE(form->StartupFailed);
    form->RunScene();  // loading
    ASSERT_EQ(form->SceneState, gsLoaded);
    form->SceneInit = 0;
  }
  void Frame(std::set<int> keys = {}) {
    form->Stg->ClearSoundRequests();
    game.backend.Keys = std::move(keys);
    form->Key->Poll();
    form->RunScene();
  }
  void Tap(int key) {
    Frame({key});
    Frame();
  }
  bool Requested(int slot) const { return form->Stg->Sounds[slot].Requested == 1; }
  bool Logged(const std::string& prefix) const {
    return std::any_of(game.backend.Log.begin(), game.backend.Log.end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }
  // A game in play at stage 2 with a score, on the NORMAL table.
  void InGame() {
    TSTG& s = *form->Stg;
    form->StageNo = 2;
    s.StageNo = 2;
    s.Level = 0;
    s.Score = 4321;
    s.PlayerName.Set("ABC");
    s.Character = 1;
  }
  test::HeadlessGame game;
  std::unique_ptr<TForm1> form;
};

TEST_F(InterruptTest, PauseCursorClampsAndItemsAct) {
  form->SceneState = gsPause;
  form->MenuCursor = 7;  // left by a replay's slot: opens on the last item
  Frame();
  EXPECT_EQ(form->MenuCursor, 4);
  Frame({kDown});
  EXPECT_EQ(form->MenuCursor, 4);
  EXPECT_TRUE(Requested(10));
  for (int i = 0; i < 6; ++i) Tap(kUp);
  EXPECT_EQ(form->MenuCursor, 0);

  // SHOT WAIT and SCREEN MODE change the settings; a decide press is silent.
  form->MenuCursor = 4;
  Frame({kA});
  EXPECT_EQ(form->ShotWaitOff, 1);
  EXPECT_FALSE(Requested(9));
  Frame();
  Frame({kA});
  EXPECT_EQ(form->ShotWaitOff, 0);
  Frame();
  form->MenuCursor = 3;
  form->ScreenMode = 2;
  form->DDDD1.Back().FillRect(TRect{0, 0, 640, 480}, 0xFFFF);
  Frame({kA});
  EXPECT_EQ(form->ScreenMode, 0);
  EXPECT_EQ(form->DDDD1.Back().Pixel(0, 0), 0);
  Frame();
  EXPECT_EQ(form->SceneState, gsPause);

  // BGM REPLAY starts the stage's music again.
  form->StageNo = 2;
  form->MenuCursor = 2;
  game.backend.Log.clear();
  Frame({kA});
  EXPECT_TRUE(Logged("music-play bgm/stage2.mid"));
  Frame();

  // CONTINUE: play goes on from the next frame.
  form->MenuCursor = 0;
  Frame({kA});
  EXPECT_EQ(form->SceneState, gsPlaying);
  EXPECT_EQ(form->SceneInit, 1);
}

TEST_F(InterruptTest, PauseReturnToMenuAbandonsTheGame) {
  InGame();
  form->SceneState = gsPause;
  form->MenuCursor = 1;
  const auto before = form->Stg->RankScores;
  Frame({kA});
  EXPECT_EQ(form->SceneState, gsTitle);
  EXPECT_EQ(form->SceneInit, 1);
  EXPECT_EQ(form->Stg->RankScores, before);
}

TEST_F(InterruptTest, ContinueMenuChoices) {
  InGame();
  TSTG& s = *form->Stg;
  form->SceneState = gsContinue;
  form->MenuCursor = 0;
  // Either key toggles the two items.
  Tap(kDown);
  EXPECT_EQ(form->MenuCursor, 1);
  Frame({kUp});
  EXPECT_EQ(form->MenuCursor, 0);
  EXPECT_TRUE(Requested(10));
  Frame();

  // CONTINUE: the score so far enters the ranking, then the ship restarts.
  s.PlayerAlive = 0;
  s.Lives = 0;
  s.Bombs = 0;
  Frame({kA});
  EXPECT_EQ(s.RankScores[10], 4321);
  EXPECT_EQ(s.RankNames[10].Str(), "ABC");
  EXPECT_EQ(s.RankStages[10], 2);
  EXPECT_EQ(form->SceneState, gsPlaying);
  EXPECT_EQ(form->SceneInit, 1);
  EXPECT_EQ(form->MenuCursor, 0);
  EXPECT_EQ(s.PlayerAlive, 1);
  EXPECT_EQ(s.PlayerX, 150);
  EXPECT_EQ(s.PlayerY, 250);
  EXPECT_EQ(s.ShotGauge, 150);
  EXPECT_EQ(s.Power, 65);
  EXPECT_EQ(s.Score, 0);
  EXPECT_EQ(s.Bombs, 3);
  EXPECT_EQ(s.Lives, 2);
  EXPECT_EQ(s.Shield, 4);
  EXPECT_EQ(s.Invincible, 80);

  // GIVE UP GAME: ranking entry and the game over screen.
  s.Score = 9000;
  form->SceneState = gsContinue;
  Frame();
  Tap(kDown);
  Frame({kA});
  EXPECT_EQ(form->SceneState, gsGameOver);
  EXPECT_EQ(form->MenuCursor, 0);
  EXPECT_EQ(s.RankScores[10], 9000);
  EXPECT_EQ(s.RankScores[11], 4321);

  // A single-stage game makes no entry; a cursor left elsewhere decides nothing.
  form->StageSelectMode = 1;
  s.Score = 99999;
  form->SceneState = gsContinue;
  form->MenuCursor = 2;  // the bar is still drawn where the cursor points
  form->FadeCount = 0;
  Frame();
  EXPECT_EQ(s.Playfield->Pixel(150, 280) & 0xF800, 0xF800);
  form->MenuCursor = 4;
  Frame();
  Frame({kA});
  EXPECT_EQ(form->SceneState, gsContinue);
  Frame();
  Tap(kDown);
  EXPECT_EQ(form->MenuCursor, 1);
  Frame({kA});
  EXPECT_EQ(form->SceneState, gsGameOver);
  EXPECT_EQ(s.RankScores[10], 9000);
}

TEST_F(InterruptTest, GameOverWaitsForAButtonExceptInTheDemo) {
  form->SceneState = gsGameOver;
  Frame();
  Frame();
  EXPECT_EQ(form->SceneState, gsGameOver);
  Frame({kA});
  EXPECT_EQ(form->SceneState, gsTitle);
  EXPECT_EQ(form->SceneInit, 1);
  form->SceneState = gsGameOver;
  form->SceneInit = 0;
  form->DemoMode = 1;
  Frame();
  EXPECT_EQ(form->SceneState, gsTitle);
}

TEST_F(InterruptTest, AllStageClearEntersTheRankingAndTheEnding) {
  InGame();
  form->Stg->StageNo = 5;
  form->SceneState = gsAllClear;
  Frame();
  EXPECT_EQ(form->SceneState, gsEnding);
  EXPECT_EQ(form->Stg->RankScores[10], 4321);
  EXPECT_EQ(form->Stg->RankStages[10], 5);
}

TEST(StageBonus, Arithmetic) {
  EXPECT_EQ(TForm1::StageBonusTotal(3, 2, 30000), 58000);
  EXPECT_EQ(TForm1::StageBonusTotal(3, 2, 0), 28000);
  EXPECT_EQ(TForm1::StageBonusTotal(0, 0, 0), 0);
  const int32_t total = 58000;
  struct Case {
    int32_t step, want;
  } cases[] = {{0, 0}, {29, 0}, {30, 0}, {31, 794}, {66, 28602}, {102, 57205}, {103, 58000}, {120, 58000}};
  for (const Case& c : cases) EXPECT_EQ(TForm1::StageBonusShown(c.step, total), c.want) << c.step;
}

TEST_F(InterruptTest, StageClearBonusCountsWaitsAndMovesOn) {
  TSTG& s = *form->Stg;
  InGame();
  s.MaxHit = 3;
  s.Lives = 2;
  s.NoMissBonus = 30000;
  form->SceneState = gsStageClear;
  int32_t scoreDuringCount = -1;
  uint64_t presents = 0;
  game.backend.OnPresent = [&](HeadlessBackend&, const TDDDDSurface&) {
    ++presents;
    if (presents == 121) scoreDuringCount = s.Score;
  };
  uint32_t start = game.backend.Clock;
  Frame();
  // 121 steps of at least 25 ms, then 10 s without a button.
  EXPECT_GE(game.backend.Clock - start, 121u * 25u + 10000u);
  EXPECT_LT(game.backend.Clock - start, 121u * 25u + 10100u);
  EXPECT_EQ(scoreDuringCount, 4321);
  EXPECT_EQ(s.Score, 4321 + 58000);
  EXPECT_EQ(form->StageNo, 3);
  EXPECT_EQ(form->SceneState, gsStageStart);

  // A button pressed during the wait ends it.
  game.backend.OnPresent = nullptr;
  game.backend.OnPump = [](HeadlessBackend& b, uint64_t) { b.Keys = {kA}; };
  s.NoMissBonus = 0;
  form->SceneState = gsStageClear;
  start = game.backend.Clock;
  Frame();
  EXPECT_LT(game.backend.Clock - start, 121u * 25u + 100u);
  EXPECT_EQ(s.Score, 4321 + 58000 + 28000);
  EXPECT_EQ(form->StageNo, 4);
}

TEST_F(InterruptTest, StageClearBonusLastStageAndSingleStage) {
  TSTG& s = *form->Stg;
  game.backend.OnPump = [](HeadlessBackend& b, uint64_t) { b.Keys = {kA}; };
  struct Case {
    uint8_t selectMode, replaying;
    int32_t stage, want;
    int32_t wantInit;
  } cases[] = {
      {0, 0, 5, gsAllClear, 0},  // full game after stage 5: ranking and ending follow
      {0, 1, 5, gsTitle, 1},     // a replay goes to the title instead
      {1, 0, 3, gsTitle, 1},     // a single stage: the title, no ranking entry
      {1, 1, 3, gsTitle, 1},
  };
  for (const Case& c : cases) {
    InGame();
    form->StageSelectMode = c.selectMode;
    form->Replaying = c.replaying;
    form->StageNo = c.stage;
    form->SceneState = gsStageClear;
    form->SceneInit = 0;
    const auto before = s.RankScores;
    Frame();
    EXPECT_EQ(form->SceneState, c.want) << c.stage << int(c.replaying);
    EXPECT_EQ(form->SceneInit, c.wantInit);
    EXPECT_EQ(form->StageNo, c.stage + 1);
    EXPECT_EQ(s.RankScores, before);
    if (c.selectMode == 0) {
      EXPECT_EQ(form->Replaying, 0);
    }
  }
}

TEST_F(InterruptTest, RunningRecordingsAreSavedWithTheirStage) {
  std::filesystem::create_directory("PlayData");
  auto stageByte = [](const char* file) {
    const std::vector<uint8_t> data = test::ReadFile(file);
    return data.size() == 90016 ? int(data[90013]) : -1;
  };
  // The continue menu's first frame ends the recording and saves it.
  InGame();
  form->Recording = 1;
  form->PlayDataSlot = 3;
  form->PlayFrame = 40;
  form->SceneState = gsContinue;
  Frame();
  EXPECT_EQ(form->Recording, 0);
  EXPECT_EQ(stageByte("PlayData/PlayData3.PDF"), 2);

  // A single stage cleared: the stage plus 10; a full game after stage 5: 6.
  game.backend.OnPump = [](HeadlessBackend& b, uint64_t) { b.Keys = {kA}; };
  struct Case {
    uint8_t selectMode;
    int32_t stage, want;
  } cases[] = {{1, 3, 13}, {0, 5, 6}};
  for (const Case& c : cases) {
    form->Recording = 1;
    form->PlayDataSlot = 4;
    form->PlayFrame = 40;
    form->StageSelectMode = c.selectMode;
    form->StageNo = c.stage;
    form->SceneState = gsStageClear;
    Frame();
    EXPECT_EQ(form->Recording, 0);
    EXPECT_EQ(stageByte("PlayData/PlayData4.PDF"), c.want) << c.stage;
  }
}

}  // namespace
}  // namespace quill
