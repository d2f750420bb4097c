/*
 * Tests play itself: the way from the title into a stage, the game frame, the stage start with its
 * wipe and banner, and the ship. Two ways of driving the form are used. Frame runs a whole idle
 * pass, which polls the keys and runs the current scene; Control polls and calls only
 * ControlPlayer, so the rest of the frame cannot disturb what is measured. PlayFromTitle suits the
 * first way, and ReadyForControl sets the ship's values for the second. Game state lives in
 * form->Stg, scene state in the form.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "formats/stage_data.h"
#include "platform/vk.h"
#include "shell/form.h"
#include "tests/common/game_fixture.h"

namespace quill {
namespace {

// Z decides in the menus and fires the main shot, X fires the sub weapon, and C throws a bomb.
constexpr int kA = 'Z', kB = 'X', kC = 'C';

// A stage whose map scrolls at the start speed, with no enemies, on a small
// parts picture.
void WriteStage(int n) {
  TStageData stage;
  stage.PartsFileName.Set("bmp\\parts.bmp");
  stage.SpeedAdd.fill(127);
  stage.GotoLineFrom = 600;  // no jump
  test::WriteFile("stage" + std::to_string(n) + ".stg", EncodeStageData(stage));
  test::WriteSolidBmp("bmp/parts.bmp", 100, 100, 0x4060A0);
}

// Adds up the flags themselves, so it counts correctly only while Active is 0 or 1.
int ActiveShots(const TSTG& s) {
  int n = 0;
  for (const TPlayerShot& p : s.PlayerShots) n += p.Active;
  return n;
}

class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteMinimalGameFolder();
    WriteStage(1);
    WriteStage(2);
    // The form is built but nothing is loaded yet: a test has to run the loading scene first, by
    // Frame, RunScene or ReadyForControl.
    form = std::make_unique<TForm1>();
    ASSERT_FALSE(form->StartupFailed);
  }
  void Frame(std::set<int> keys = {}) {
    game.backend.Keys = std::move(keys);
    bool done = true;
    form->AppIdle(done);
  }
  // The second frame lets the key go. Where a test must look at the scene directly after the
  // press, it uses Frame instead.
  void Press(int key) {
    Frame({key});
    Frame();
  }
  // Title -> play mode -> name "ABC" -> character select -> stage 1.
  void PlayFromTitle(int upPresses, bool shift) {
    Frame();  // loading
    Frame();  // to the title
    Frame();  // title entry
    ASSERT_EQ(form->SceneState, gsTitle);
    Press(kA);  // MAIN GAME
    ASSERT_EQ(form->SceneState, gsPlayModeSelect);
    Press(kA);  // NORMAL PLAY MODE
    ASSERT_EQ(form->SceneState, gsNameEntry);
    // The cursor starts on A. Each step to the right moves one letter on, and the third letter
    // ends the entry without a further confirmation.
    Press(kA);
    Press(vk::Right);
    Press(kA);
    Press(vk::Right);
    Frame({kA});
    ASSERT_EQ(form->SceneState, gsCharacterSelect);
    // Lets the decide key go, so the press that ended the name does not choose a character as
    // well.
    Frame();
    for (int i = 0; i < upPresses; ++i) Press(vk::Up);
    if (shift) {
      // Shift held during the choice turns on GodMode.
      Frame({vk::Shift, kA});
    } else {
      Frame({kA});
    }
    ASSERT_EQ(form->SceneState, gsNewGame);
    Frame();  // new game, wipe, banner, stage start
    ASSERT_EQ(form->SceneState, gsPlaying);
  }
  // A form ready for play without the menus.
  void ReadyForControl(uint8_t character) {
    // Tests call this in loops, so the sheets are loaded only the first time, while the scene is
    // still gsLoading.
    if (form->SceneState == gsLoading) form->RunScene();  // load the sheets
    TSTG& s = *form->Stg;
    s.Character = character;
    // Normal and slow speed are 5 and 4 for character 0, 7 and 5 for character 1, and 5 and 5 for
    // character 2.
    s.MoveSpeed = character == 1 ? 7 : 5;
    s.SlowSpeed = character == 0 ? 4 : 5;
    s.PlayerX = 150;
    s.PlayerY = 200;
    s.Shield = 4;
    s.Bombs = 3;
    // The start of a stage gives 50 frames of protection; without them hits count from the first
    // frame.
    s.Invincible = 0;
    s.ShotGauge = 0;
    s.ShotCooldown = 0;
    s.PlayerHitWidth = 2;
    s.PlayerHitHeight = 2;
  }
  void Control(std::set<int> keys) {
    game.backend.Keys = std::move(keys);
    form->Key->Poll();
    form->ControlPlayer();
  }
  test::HeadlessGame game;
  std::unique_ptr<TForm1> form;
};

TEST_F(PlayTest, FromTheTitleIntoStageOneAndPlaying) {
  PlayFromTitle(0, false);
  TSTG& s = *form->Stg;
  EXPECT_EQ(s.PlayerName.Str(), "ABC");
  EXPECT_EQ(s.Character, 0);
  EXPECT_EQ(form->GodMode, 0);
  EXPECT_EQ(s.Level, 0);
  EXPECT_EQ(form->StageFileName, "stage1.stg");
  EXPECT_EQ(s.PartsLoaded, 1);
  EXPECT_EQ(form->Alpha->RandomIndex, 0);
  EXPECT_EQ(form->PlayFrame, 0);
  EXPECT_EQ(s.PlayerX, 150);
  EXPECT_EQ(s.PlayerY, 200);
  EXPECT_EQ(s.Shield, 4);
  EXPECT_EQ(s.Invincible, 50);
  EXPECT_EQ(s.Bombs, 3);
  EXPECT_EQ(s.Lives, 2);
  EXPECT_EQ(s.Power, 0);
  EXPECT_EQ(s.ShotGauge, 0);
  EXPECT_EQ(s.PlayerAlive, 1);
  EXPECT_EQ(s.PlayerHitWidth, 2);
  EXPECT_EQ(s.PowerItemValue, 100);
  EXPECT_EQ(form->FadeCount, 15);

  const uint64_t presents = game.backend.PresentCount;
  Frame();
  EXPECT_EQ(form->PlayFrame, 1);
  EXPECT_EQ(game.backend.PresentCount, presents + 1);
  EXPECT_EQ(s.Invincible, 49);
  for (int i = 0; i < 3; ++i) Frame({vk::Right});
  // Three frames at speed 5 move the ship from 150 to 165, and the bank grows by one in each.
  EXPECT_EQ(s.PlayerX, 165);
  EXPECT_EQ(s.PlayerBank, 3);
  EXPECT_EQ(ActiveShots(s), 0);
  // The gauge passed 3 in the fourth controlled frame: holding A fires at once.
  Frame({kA, vk::Up});
  EXPECT_EQ(s.PlayerY, 196);  // slow speed while A is held
  EXPECT_EQ(s.ShotCooldown, 3);
  EXPECT_EQ(ActiveShots(s), 2);
  for (int i = 0; i < 30; ++i) Frame({kA});
  EXPECT_GT(ActiveShots(s), 2);
  EXPECT_EQ(form->SceneState, gsPlaying);
  // One empty frame, three to the right, one with A and up, and thirty with A make 35.
  EXPECT_EQ(form->PlayFrame, 35);
}

TEST_F(PlayTest, HiddenCharacterAndGodModeReachPlay) {
  PlayFromTitle(6, true);  // 0 1 0 1 0 1 2
  EXPECT_EQ(form->Stg->Character, 2);
  EXPECT_EQ(form->Stg->MoveSpeed, 5);
  EXPECT_EQ(form->Stg->SlowSpeed, 5);
  EXPECT_EQ(form->GodMode, 1);
}

TEST_F(PlayTest, StageSelectGameStartsAtFullPowerOnTheChosenStage) {
  // Loading, the change to the title and the title's entry step, as in PlayFromTitle.
  Frame();
  Frame();
  Frame();
  Press(vk::Down);
  Press(kA);  // STAGE SELECT
  ASSERT_EQ(form->SceneState, gsStageSelect);
  Press(vk::Down);
  Press(kA);  // EPSODE 2
  ASSERT_EQ(form->SceneState, gsPlayModeSelect);
  EXPECT_EQ(form->StageNo, 2);
  EXPECT_EQ(form->StageSelectMode, 1);
  // Jumps over the mode and name menus; SceneInit 1 makes the next frame run the entry step of the
  // character select.
  form->SceneState = gsCharacterSelect;  // the name and character as in a full game
  form->SceneInit = 1;
  Frame();
  Frame({kA});
  Frame();
  ASSERT_EQ(form->SceneState, gsPlaying);
  EXPECT_EQ(form->StageFileName, "stage2.stg");
  // A game from the title starts with power 0; a single stage starts with 65.
  EXPECT_EQ(form->Stg->Power, 65);
}

TEST_F(PlayTest, NextStageKeepsScoreLivesBombsPowerAndBank) {
  PlayFromTitle(0, false);
  TSTG& s = *form->Stg;
  // Ten frames to the left give the ship a bank other than 0, so that keeping it can be told from
  // resetting it.
  for (int i = 0; i < 10; ++i) Frame({kA, vk::Left});
  // Each value differs from what a new game or a stage start sets, such as 5 lives instead of 2,
  // so both a wrong reset and a missing one show up.
  s.Score = 12345;
  s.Lives = 5;
  s.Bombs = 1;
  s.Power = 40;
  s.Shield = 2;
  s.Cycle20 = 7;
  s.PlayerDeathCounter = 3;
  form->BulletClearFrames = 9;
  const int32_t bank = s.PlayerBank;
  form->StageNo = 2;
  form->SceneState = gsStageStart;
  Frame();
  ASSERT_EQ(form->SceneState, gsPlaying);
  EXPECT_EQ(form->StageFileName, "stage2.stg");
  EXPECT_EQ(s.Score, 12345);
  EXPECT_EQ(s.Lives, 5);
  EXPECT_EQ(s.Bombs, 1);
  EXPECT_EQ(s.Power, 40);
  EXPECT_EQ(s.PlayerBank, bank);
  EXPECT_EQ(s.Shield, 4);
  EXPECT_EQ(s.Invincible, 50);
  EXPECT_EQ(s.PlayerX, 150);
  EXPECT_EQ(s.PlayerY, 200);
  EXPECT_EQ(s.Cycle20, 0);
  EXPECT_EQ(s.PlayerDeathCounter, 0);
  EXPECT_EQ(form->BulletClearFrames, 0);
  EXPECT_EQ(form->Alpha->RandomIndex, 0);
  EXPECT_EQ(ActiveShots(s), 0);
}

TEST_F(PlayTest, FrameLooksAtWhatTheLastEngineStepLeft) {
  PlayFromTitle(0, false);
  TSTG& s = *form->Stg;
  // Losing the ship takes precedence: when the stage is cleared in the same step, the continue
  // menu still follows.
  struct Case {
    uint8_t cleared, alive;
    int32_t scene;
  } cases[] = {{1, 1, gsStageClear}, {0, 0, gsContinue}, {1, 0, gsContinue}};
  for (const Case& c : cases) {
    // The case before has moved the scene on, so it is put back each time.
    form->SceneState = gsPlaying;
    s.StageCleared = c.cleared;
    s.PlayerAlive = c.alive;
    const uint64_t presents = game.backend.PresentCount;
    form->GameFrame();
    EXPECT_EQ(form->SceneState, c.scene) << int(c.cleared) << int(c.alive);
    EXPECT_EQ(game.backend.PresentCount, presents + 1);  // the frame still runs to its end
  }
}

TEST_F(PlayTest, ShipWithoutShieldNeitherMovesNorFires) {
  PlayFromTitle(0, false);
  TSTG& s = *form->Stg;
  s.Shield = 0;
  s.Lives = 1;
  // Enough gauge for either weapon, so only the empty shield can hold back the shot.
  s.ShotGauge = 100;
  Frame({vk::Right, kA, kC});
  EXPECT_EQ(s.PlayerX, 150);
  EXPECT_EQ(s.Bombs, 3);
  EXPECT_EQ(ActiveShots(s), 0);
}

TEST_F(PlayTest, BossMusicCueAtTimer150And40) {
  PlayFromTitle(0, false);
  test::WriteFile("bgm/boss.mid", {'M', 'T', 'h', 'd'});
  test::WriteFile("bgm/boss2.mid", {'M', 'T', 'h', 'd'});
  TSTG& s = *form->Stg;
  // Runs one frame with the timer at the given value and returns only the music lines of that
  // frame.
  auto frameAt = [&](int32_t timer) {
    s.BossWarningTimer = timer;
    game.backend.Log.clear();
    form->GameFrame();
    std::vector<std::string> music;
    for (const std::string& line : game.backend.Log)
      if (line.rfind("music-", 0) == 0) music.push_back(line);
    return music;
  };
  // Stage 5 has a boss tune of its own. The start at 40 is tried before the stop at 150, so that
  // there is a track to stop.
  for (int stage : {1, 5}) {
    form->StageNo = stage;
    s.BossParts[0].Active = 1;
    s.BossWarningKind = 3;
    // The cues react to one exact value each, so the neighbouring values 41 and 151 must do
    // nothing.
    EXPECT_TRUE(frameAt(41).empty());
    const std::vector<std::string> started = frameAt(40);
    ASSERT_FALSE(started.empty()) << stage;
    EXPECT_EQ(started.back().rfind(std::string("music-play ") + (stage == 5 ? "bgm/boss2.mid" : "bgm/boss.mid"), 0), 0u)
        << started.back();
    EXPECT_TRUE(frameAt(151).empty());
    const std::vector<std::string> stopped = frameAt(150);
    EXPECT_NE(std::find(stopped.begin(), stopped.end(), "music-stop"), stopped.end()) << stage;
  }
  // Not while the warning is of another kind, nor without the boss body.
  s.BossWarningKind = 1;
  EXPECT_TRUE(frameAt(40).empty());
  s.BossWarningKind = 3;
  s.BossParts[0].Active = 0;
  EXPECT_TRUE(frameAt(40).empty());
}

TEST_F(PlayTest, StageStartWithoutStageFileOrBannerClosesTheProgram) {
  form->RunScene();
  std::filesystem::remove("stage1.stg");
  form->SceneState = gsStageStart;
  form->StartStage();
  EXPECT_TRUE(form->Closed);
  EXPECT_EQ(form->Stg->PartsLoaded, 0);

  // Reset so that the second close can be seen by itself.
  form->Closed = false;
  WriteStage(1);
  std::filesystem::remove("bmp/stage_font.bmp");
  const uint64_t presents = game.backend.PresentCount;
  form->StartStage();
  EXPECT_TRUE(form->Closed);
  // The banner would add another 41 presents, as the next test shows.
  EXPECT_EQ(game.backend.PresentCount - presents, 41u);  // the wipe only, no banner
  EXPECT_EQ(form->SceneState, gsPlaying);                // the stage start goes on meanwhile
}

TEST_F(PlayTest, BannerRunsFortyOneStepsOfTwentyFiveMilliseconds) {
  form->RunScene();
  // Loading has already moved the counters and the clock, so only differences are compared.
  const uint64_t presents = game.backend.PresentCount, pumps = game.backend.PumpCount;
  const uint32_t clock = game.backend.Clock;
  form->StageTitle();
  EXPECT_EQ(game.backend.PresentCount - presents, 41u);
  // The banner is a loop of its own inside one frame, so it has to pump messages at each step to
  // keep the window responding.
  EXPECT_GE(game.backend.PumpCount - pumps, 41u);
  EXPECT_GE(game.backend.Clock - clock, 41u * 25u);
}

// The wipe reads no input: a button first pressed while it runs is a press
// in the first frame after it.
TEST_F(PlayTest, ButtonPressedDuringAWipeIsAPressInTheFrameAfterIt) {
  PlayFromTitle(0, false);
  TSTG& s = *form->Stg;
  // Arms the backend to press the key at the third pump from now, which falls inside the wipe. The
  // key then stays held, since nothing here takes it away.
  auto pressDuringTheWipe = [this](int key) {
    const uint64_t from = game.backend.PumpCount;
    // The hook runs after this helper has returned, so both values are captured by copy.
    game.backend.OnPump = [from, key](HeadlessBackend& b, uint64_t n) {
      if (n == from + 3) b.Keys.insert(key);
    };
  };

  // A bomb pressed while the next stage's wipe runs, held through the banner.
  form->StageNo = 2;
  form->SceneState = gsStageStart;
  pressDuringTheWipe(kC);
  Frame();
  game.backend.OnPump = nullptr;
  ASSERT_EQ(form->SceneState, gsPlaying);
  // The bomb must still be unspent: the key went down after this frame's poll.
  ASSERT_EQ(s.Bombs, 3);
  // C has been held for a while, but this is the first poll that sees it, so it counts as a new
  // press.
  Frame({kC});
  EXPECT_EQ(s.Bombs, 2);
  EXPECT_EQ(form->BulletClearFrames, 29);

  // The back key's wipe: the title, in the same frame, sees the frame's own
  // poll; down pressed during the wipe moves the cursor in the next frame.
  form->SceneState = gsGameOver;
  // A frame without keys releases C before the next part.
  Frame();
  pressDuringTheWipe(vk::Down);
  Frame({vk::Escape});
  game.backend.OnPump = nullptr;
  ASSERT_EQ(form->SceneState, gsTitle);
  // A poll during the wipe would have cleared the Escape press and reported down already in this
  // frame.
  EXPECT_EQ(form->Key->PushEscape, 1);
  EXPECT_EQ(form->MenuCursor, 0);
  Frame({vk::Down});
  EXPECT_EQ(form->MenuCursor, 1);
}

TEST_F(PlayTest, TextsOfRecordingReplayAndGodMode) {
  // Pixels of the texts' places change when they are drawn.
  PlayFromTitle(0, false);
  auto region = [this](int x0, int y0, int x1, int y1) {
    std::vector<uint16_t> px;
    const TDDDDSurface& f = *form->Stg->Playfield;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) px.push_back(f.Row(y)[x]);
    return px;
  };
  // A running fade would change the pixels by itself, so it is turned off before the comparison
  // picture is drawn.
  form->FadeCount = 0;
  form->GameFrame();
  const auto plainRec = region(10, 28, 70, 42);
  const auto plainGod = region(20, 18, 80, 32);
  form->Recording = 1;
  form->GodMode = 1;
  form->GameFrame();
  EXPECT_NE(region(10, 28, 70, 42), plainRec);
  EXPECT_NE(region(20, 18, 80, 32), plainGod);
}

// --- the ship ---

TEST_F(PlayTest, MovementBankAndBorders) {
  ReadyForControl(0);
  TSTG& s = *form->Stg;
  struct Case {
    uint8_t character;
    std::set<int> keys;
    // A diagonal step is shorter on each axis: speed 5 moves 4, speed 7 moves 5, and slow speed 4
    // moves 3. Left and right together cancel out and do not count as a diagonal, so down with
    // both of them moves the full 7.
    int dx, dy;
  } cases[] = {
      {0, {vk::Right, vk::Down}, 4, 4},   {0, {vk::Left, vk::Up, kA}, -3, -3}, {1, {vk::Right, vk::Up}, 5, -5},
      {1, {vk::Left}, -7, 0},             {2, {vk::Up, kA}, 0, -5},            {0, {vk::Left, vk::Right}, 0, 0},
      {1, {vk::Left, vk::Right, vk::Down}, 0, 7},
  };
  for (const Case& c : cases) {
    ReadyForControl(c.character);
    // ReadyForControl leaves the bank alone, so it is cleared here to see the single step of this
    // case.
    s.PlayerBank = 0;
    Control(c.keys);
    EXPECT_EQ(s.PlayerX, 150 + c.dx) << int(c.character) << " " << c.keys.size();
    EXPECT_EQ(s.PlayerY, 200 + c.dy) << int(c.character) << " " << c.keys.size();
    EXPECT_EQ(s.PlayerBank, c.dx > 0 ? 1 : (c.dx < 0 ? -1 : 0));
  }
  ReadyForControl(1);
  // Forty diagonal steps of 5 would reach 350 and 0; the ship stops at 290 and 10, and the bank
  // stops at 9.
  for (int i = 0; i < 40; ++i) Control({vk::Right, vk::Up});
  EXPECT_EQ(s.PlayerX, 290);
  EXPECT_EQ(s.PlayerY, 10);
  EXPECT_EQ(s.PlayerBank, 9);
  // Without keys the bank goes back by one each frame, from 9 to 5.
  for (int i = 0; i < 4; ++i) Control({});
  EXPECT_EQ(s.PlayerBank, 5);
}

TEST_F(PlayTest, SpreadShotsByCharacterAndLevel) {
  // The level is the power divided by 20: 19 still gives character 1 two shots, 39 three, 59 four
  // and 60 five. Power 80 would be level 4, for which character 0 fires nothing.
  struct Case {
    uint8_t character;
    int32_t power;
    int shots;
  } cases[] = {{0, 0, 2}, {0, 20, 3}, {0, 40, 4}, {0, 65, 5}, {1, 19, 2}, {1, 39, 3}, {1, 59, 4}, {1, 60, 5},
               {0, 80, 0}, {2, 0, 1},  {2, 65, 1}};
  for (const Case& c : cases) {
    ReadyForControl(c.character);
    TSTG& s = *form->Stg;
    // Removes the shots of the case before; otherwise they would be counted too.
    s.ClearForStage();
    s.Power = c.power;
    form->FireMainShot();
    EXPECT_EQ(ActiveShots(s), c.shots) << int(c.character) << " " << c.power;
  }
  // Character 1 at level 3: the outermost slanting shots.
  ReadyForControl(1);
  TSTG& s = *form->Stg;
  s.ClearForStage();
  s.Power = 65;
  form->FireMainShot();
  // Five shots fill slots 0 to 4, so slot 4 holds the last one. It starts 10 to the left of the
  // ship and 7 above it.
  const TPlayerShot& last = s.PlayerShots[4];
  EXPECT_EQ(last.X, 140);
  EXPECT_EQ(last.Y, 193);
  EXPECT_EQ(last.VX, -7);
  EXPECT_EQ(last.VY, -17);
  EXPECT_EQ(last.Kind, 1);
  EXPECT_EQ(last.Damage, 4);
  EXPECT_EQ(last.HitY, -10);
  EXPECT_EQ(last.HitHeight, 10);
  // The laser: a beam down to just above the ship, damage by level.
  const int32_t damage[4] = {3, 3, 4, 5};
  for (int level = 0; level < 4; ++level) {
    ReadyForControl(2);
    s.ClearForStage();
    // The lowest power of each level: 0, 20, 40 and 60.
    s.Power = level * 20;
    form->FireMainShot();
    // 93 plus half the height of 200 is 193, which is 7 above the ship at 200.
    EXPECT_EQ(s.PlayerShots[0].Y, 93);
    EXPECT_EQ(s.PlayerShots[0].HitWidth, 40);
    EXPECT_EQ(s.PlayerShots[0].HitHeight, 200);
    EXPECT_EQ(s.PlayerShots[0].Kind, 10);
    EXPECT_EQ(s.PlayerShots[0].Damage, damage[level]);
  }
}

TEST_F(PlayTest, GaugeCooldownAndSubWeapon) {
  ReadyForControl(0);
  TSTG& s = *form->Stg;
  s.ClearForStage();
  // The gauge rises by one each frame and must be above 3 to fire. Frames one to three bring it
  // only to 3; the fourth makes it 4, and the shot takes 2.
  for (int frame = 1; frame <= 3; ++frame) Control({kA});
  EXPECT_EQ(ActiveShots(s), 0);
  Control({kA});  // the fourth frame: gauge 4
  EXPECT_EQ(ActiveShots(s), 2);
  EXPECT_EQ(s.ShotGauge, 2);
  for (int frame = 0; frame < 3; ++frame) Control({kA});  // every third frame
  EXPECT_EQ(ActiveShots(s), 4);

  s.ClearForStage();
  s.ShotGauge = 49;  // plus one this frame: exactly 50 does nothing
  Control({kB});
  EXPECT_EQ(s.ShotGauge, 50);
  EXPECT_EQ(ActiveShots(s), 0);
  EXPECT_EQ(s.Sounds[13].Requested, 0);
  // Releases B for a new press. The frame also raises the gauge, so it is set to 50 again below.
  Control({});
  s.ShotGauge = 50;
  Control({kB});
  // 50 plus one for this frame is 51, which is above the limit; the weapon takes 50 and leaves 1.
  EXPECT_EQ(s.ShotGauge, 1);
  EXPECT_EQ(ActiveShots(s), 2);
  EXPECT_EQ(s.Sounds[13].Requested, 1);
  EXPECT_EQ(s.PlayerShots[0].X, 140);
  EXPECT_EQ(s.PlayerShots[0].VX, -3);
  EXPECT_EQ(s.PlayerShots[1].VY, -9);
  EXPECT_EQ(s.PlayerShots[1].Kind, 4);
}

TEST_F(PlayTest, BombSpendsClearsBulletsButBeamsAndThrowsSplashes) {
  // The number of splash shots for characters 0, 1 and 2.
  const int splashes[3] = {27, 26, 24};
  for (uint8_t character = 0; character < 3; ++character) {
    ReadyForControl(character);
    TSTG& s = *form->Stg;
    s.ClearForStage();
    // The round before ended with C held, and a held key throws no second bomb.
    game.backend.Keys.clear();
    form->Key->Poll();  // C released
    for (int i = 0; i < 3; ++i) {
      s.EnemyBullets[i].Active = 1;
      // The middle bullet gets kind 5, a beam, which the bomb must leave alone.
      s.EnemyBullets[i].Kind = static_cast<uint8_t>(i == 1 ? 5 : 0);
      // Bullet positions are in hundredths of a pixel: these are at x 10, 20 and 30 and y 10,
      // while the ship is at 150, 200. So only the bomb can remove them, not a hit.
      s.EnemyBullets[i].X = 1000 * (i + 1);  // far from the ship
      s.EnemyBullets[i].Y = 1000;
    }
    Control({kC});
    EXPECT_EQ(s.Bombs, 2);
    EXPECT_EQ(s.Invincible, 60);
    EXPECT_EQ(form->BulletClearFrames, 29);
    EXPECT_EQ(s.EnemyBullets[0].Active, 0);
    EXPECT_EQ(s.EnemyBullets[1].Active, 1);  // the beam survives
    EXPECT_EQ(ActiveShots(s), splashes[character]) << int(character);
  }
  TSTG& s = *form->Stg;
  // Bullets fired into the clearing vanish for 28 more controlled frames.
  for (int frame = 1; frame <= 29; ++frame) {
    // The slot is filled again before each frame, as the frame before may have emptied it. The
    // counter stands at 29 after the bomb, and the bullet put in at frame 29 is the first to stay.
    s.EnemyBullets[5].Active = 1;
    s.EnemyBullets[5].X = 100;
    Control({});
    EXPECT_EQ(s.EnemyBullets[5].Active, frame <= 28 ? 0 : 1) << frame;
  }
  // With no bombs left the press has no effect, so the ship gets no protection from it.
  s.Bombs = 0;
  s.Invincible = 0;
  Control({kC});
  EXPECT_EQ(s.Invincible, 0);
}

TEST_F(PlayTest, HitLowersShieldUnlessInvulnerableOrGodMode) {
  ReadyForControl(0);
  TSTG& s = *form->Stg;
  auto bulletOnShip = [&s] {
    TEnemyBullet& b = s.EnemyBullets[0];
    // Starts from a fresh bullet, so nothing from the one before carries over.
    b = TEnemyBullet{};
    b.Active = 1;
    // The ship is in pixels and bullets are in hundredths, so 150 becomes 15000.
    b.X = s.PlayerX * 100;
    b.Y = s.PlayerY * 100;
    b.HitWidth = 4;
    b.HitHeight = 4;
  };
  s.ClearForStage();
  bulletOnShip();
  Control({});
  EXPECT_EQ(s.Shield, 3);
  EXPECT_EQ(s.Invincible, 100);
  EXPECT_EQ(s.EnemyBullets[0].Active, 0);
  bulletOnShip();
  Control({});  // invulnerable: the bullet vanishes without effect
  EXPECT_EQ(s.Shield, 3);
  EXPECT_EQ(s.EnemyBullets[0].Active, 0);

  s.Invincible = 0;
  form->GodMode = 1;
  bulletOnShip();
  Control({});
  EXPECT_EQ(s.Shield, 3);
  // GodMode saves only the shield: the hit still counts and starts the usual 100 frames of
  // protection.
  EXPECT_EQ(s.Invincible, 100);

  form->GodMode = 0;
  s.Invincible = 0;
  bulletOnShip();
  Control({kC});  // a bomb in the frame of the hit
  EXPECT_EQ(s.Shield, 3);
  // 60 comes from the bomb and 100 would come from a hit, so the bomb took effect before the
  // bullet could count.
  EXPECT_EQ(s.Invincible, 60);
}

}  // namespace
}  // namespace quill
