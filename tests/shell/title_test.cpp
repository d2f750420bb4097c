/*
 * Plays through the menus from the title to the name entry by feeding key sets to the form and
 * running one scene frame at a time. A test enters a scene with its entry code armed, presses
 * keys, and then reads the cursor, the next scene, the sound requests and the backend log. The
 * scene functions are called without the idle handler, so frame counters move by exactly one per
 * step. The log builds up over a test, and is cleared where an earlier line could be mistaken for
 * a new one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/vk.h"
#include "shell/form.h"
#include "formats/playdata.h"
#include "tests/common/game_fixture.h"

namespace quill {
namespace {

// What a key does depends on the scene: kB chooses on the title but erases in the name entry, and
// kC chooses in the play mode menu but does nothing in the name entry.
constexpr int kA = 'Z', kB = 'X', kC = 'C';

// Starts each test from a form that has finished loading. Step is one frame; Tap and Enter are
// built on it.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteMinimalGameFolder();
    // Four bytes are enough here: MThd is the tag a MIDI file begins with, and the tests look only
    // for the play request in the log.
    for (const char* name : {"bgm/title.mid", "bgm/select.mid"}) test::WriteFile(name, {'M', 'T', 'h', 'd'});
    form = std::make_unique<TForm1>();
    ASSERT_FALSE(form->StartupFailed);
    form->RunScene();  // loading
    ASSERT_EQ(form->SceneState, gsLoaded);
  }
  // One scene frame with these keys held.
  void Step(std::set<int> keys = {}) {
    // The keys must be in place before the poll, and the poll must come before the scene, which
    // works on the state it took.
    game.backend.Keys = std::move(keys);
    form->Key->Poll();
    form->RunScene();
  }
  void Tap(int key) {
    // The second, empty step releases the key so that the next tap counts as a new press. A tap
    // therefore takes two frames, which matters wherever a timer is checked.
    Step({key});
    Step();
  }
  void Enter(int32_t scene) {
    form->SceneState = scene;
    // Arms the entry code, which the frame that follows runs with no key held.
    form->SceneInit = 1;
    Step();
  }
  bool Logged(const std::string& prefix) const {
    return std::any_of(game.backend.Log.begin(), game.backend.Log.end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }
  test::HeadlessGame game;
  std::unique_ptr<TForm1> form;
};

TEST_F(MenuTest, TitleEntryResetsTheGameStart) {
  form->StageNo = 4;
  form->PlayFrame = 99;
  form->Recording = 1;
  form->Replaying = 1;
  form->GodMode = 1;
  form->DemoMode = 1;
  form->MenuCursor = 5;
  form->TitleIdleFrames = 300;
  Enter(gsTitle);
  EXPECT_EQ(form->SceneInit, 0);
  EXPECT_EQ(form->StageNo, 1);
  EXPECT_EQ(form->PlayFrame, 0);
  EXPECT_EQ(form->Recording, 0);
  EXPECT_EQ(form->Replaying, 0);
  EXPECT_EQ(form->GodMode, 0);
  EXPECT_EQ(form->DemoMode, 0);
  EXPECT_EQ(form->MenuCursor, 0);
  // The entry sets the count to 0 and the same frame already adds one.
  EXPECT_EQ(form->TitleIdleFrames, 1);
  EXPECT_TRUE(Logged("music-play bgm/title.mid"));

  // Back from the configuration menu: no entry code, the count goes on.
  game.backend.Log.clear();
  form->SceneInit = 0;
  form->MenuCursor = 4;
  Step();
  EXPECT_EQ(form->MenuCursor, 4);
  EXPECT_EQ(form->TitleIdleFrames, 2);
  EXPECT_FALSE(Logged("music-"));
}

TEST_F(MenuTest, TitleCursorClampsAndEveryPressSoundsAndResetsIdle) {
  Enter(gsTitle);
  TSTG& s = *form->Stg;
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(form->TitleIdleFrames, 6);
  s.ClearSoundRequests();
  // A stray value, to show that a press on the title clears it.
  form->SubCursor = 7;
  Step({vk::Up});  // at MAIN GAME already
  EXPECT_EQ(form->MenuCursor, 0);
  EXPECT_EQ(s.Sounds[10].Requested, 1);
  EXPECT_EQ(form->TitleIdleFrames, 1);
  EXPECT_EQ(form->SubCursor, 0);
  // Eight presses from 0 would reach 8, but the last of the seven items is 6.
  for (int i = 0; i < 8; ++i) Tap(vk::Down);
  EXPECT_EQ(form->MenuCursor, 6);
  Step();
  s.ClearSoundRequests();
  // With both keys the cursor goes up to 5 and back down to 6. The other order would stop at 6
  // first and end on 5.
  Step({vk::Up, vk::Down});
  EXPECT_EQ(form->MenuCursor, 6);
  EXPECT_EQ(s.Sounds[10].Requested, 1);
  Step();
  Tap(vk::Up);
  EXPECT_EQ(form->MenuCursor, 5);
}

TEST_F(MenuTest, TitleItemsLeadToTheirScenes) {
  struct Case {
    int32_t item, scene, sceneInit;
    uint64_t presents;  // wipe (41) plus the frame (1)
    uint8_t stageSelectMode, replaying;
  } cases[] = {
      {0, gsPlayModeSelect, 1, 42, 0, 0}, {1, gsStageSelect, 1, 42, 1, 0}, {2, gsRanking, 0, 1, 9, 0},
      {3, gsPlayDataSelect, 1, 42, 0, 1}, {4, gsConfig, 0, 1, 9, 0},       {5, gsBgmPlayer, 1, 1, 9, 0},
      {6, gsQuit, 0, 41, 9, 0},
  };
  for (const Case& c : cases) {
    // These values differ from what a new game sets, and 9 marks a mode that the choice did not
    // touch.
    form->GameLevel = 2;
    form->StageSelectMode = 9;
    form->Stg->Level = 5;
    form->Stg->Score = 777;
    Enter(gsTitle);
    // The cursor and the recording flag are set after the entry, because the entry code resets
    // both.
    form->MenuCursor = c.item;
    form->Recording = 1;
    game.backend.Log.clear();
    const uint64_t presents = game.backend.PresentCount;
    Step({kB});
    EXPECT_EQ(form->SceneState, c.scene) << c.item;
    EXPECT_EQ(form->SceneInit, c.sceneInit) << c.item;
    EXPECT_EQ(game.backend.PresentCount - presents, c.presents) << c.item;
    EXPECT_EQ(form->StageSelectMode, c.stageSelectMode) << c.item;
    EXPECT_EQ(form->Replaying, c.replaying) << c.item;
    EXPECT_EQ(Logged("play 0 "), c.item != 6) << c.item;  // the choose sound, flushed before any wipe
    if (c.item <= 1) {
      // The play level is one less than the level in the settings: 2 gives 1.
      EXPECT_EQ(form->Stg->Level, 1);
      EXPECT_EQ(form->Stg->Score, 0);
    }
    if (c.item <= 1 || c.item == 3) {
      EXPECT_EQ(form->Recording, 0) << c.item;
    }
    if (c.item == 4) {
      EXPECT_EQ(form->MenuCursor, 0);
    }
    EXPECT_EQ(form->Stg->QuitRequest == 255, c.item == 6) << c.item;
    // Cleared for the next round, since the quit item leaves it at 255.
    form->Stg->QuitRequest = 0;
  }
}

TEST_F(MenuTest, AttractDemoStartsOnThe501stIdleFrameOverAChoice) {
  auto demo = std::make_unique<TPlayData>();
  demo->Stage = 6;
  form->Stg->WritePlayData("Demo.PDF", *demo);
  Enter(gsTitle);  // the entry frame counts as the first
  // With the entry frame this makes 500 frames, the last number at which the title still waits.
  for (int i = 0; i < 499; ++i) Step();
  EXPECT_EQ(form->SceneState, gsTitle);
  EXPECT_EQ(form->DemoMode, 0);
  // Item 4 would lead to the configuration menu, so the scene reached tells which of the two won.
  form->MenuCursor = 4;
  Step({kA});  // a choose key does not reset the count; the demo wins
  EXPECT_EQ(form->DemoMode, 1);
  EXPECT_EQ(form->SceneState, gsNewGame);
  EXPECT_EQ(form->SceneInit, 1);
}

TEST_F(MenuTest, PlayModeSelectMusicHelpWindowAndChoice) {
  // A value of 1 means the player came through the stage select, where this music is already
  // playing.
  form->StageSelectMode = 1;
  Enter(gsPlayModeSelect);
  EXPECT_FALSE(Logged("music-"));  // the select music goes on after the stage select
  TSTG& s = *form->Stg;
  // The window opens at 200 and the entry frame counts it down once.
  EXPECT_EQ(s.WindowTimer[1], 199);
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_EQ(s.WindowTimer[1], 189);
  Tap(vk::Down);
  Tap(vk::Down);  // at the end already: the window opens again all the same
  EXPECT_EQ(form->MenuCursor, 1);
  // The second tap sets it to 200 again; its press frame leaves 199 and its release frame 198.
  EXPECT_EQ(s.WindowTimer[1], 198);
  form->Replaying = 1;
  Step({kC});
  EXPECT_EQ(form->SceneState, gsPlayDataSelect);
  EXPECT_EQ(form->SceneInit, 1);
  EXPECT_EQ(form->Recording, 1);
  EXPECT_EQ(form->Replaying, 0);
  EXPECT_EQ(form->MenuCursor, 0);
  // The fade has been started but no step of it drawn yet.
  EXPECT_EQ(form->FadeCount, 15);

  form->StageSelectMode = 0;
  Enter(gsPlayModeSelect);
  EXPECT_TRUE(Logged("music-play bgm/select.mid"));
  Step({kA});
  EXPECT_EQ(form->SceneState, gsNameEntry);
  EXPECT_EQ(form->Recording, 0);
}

TEST_F(MenuTest, StageSelectClampsAndSetsTheStage) {
  Enter(gsStageSelect);
  EXPECT_TRUE(Logged("music-play bgm/select.mid"));
  Tap(vk::Up);
  EXPECT_EQ(form->MenuCursor, 0);
  for (int i = 0; i < 6; ++i) Tap(vk::Down);
  EXPECT_EQ(form->MenuCursor, 4);
  // The cursor goes from 4 back to 3, and stages are numbered from 1, so the choice gives stage 4.
  Tap(vk::Up);
  Step({kA});
  EXPECT_EQ(form->StageNo, 4);
  EXPECT_EQ(form->SceneState, gsPlayModeSelect);
  EXPECT_EQ(form->SceneInit, 1);
}

// --- character select ---

TEST_F(MenuTest, ThirdCharacterAfterMoreThanThreeUpPresses) {
  Enter(gsCharacterSelect);
  EXPECT_EQ(form->SubCursor, 9);  // the band shakes from the entry
  // Up moves forward and wraps. The first four presses go round two characters, the fourth from 1
  // back to 0; after that 2 can be reached, and the seventh press wraps from 2 to 0.
  const int32_t afterUp[] = {1, 0, 1, 0, 1, 2, 0};
  for (int32_t want : afterUp) {
    Tap(vk::Up);
    EXPECT_EQ(form->MenuCursor, want);
  }
  EXPECT_EQ(form->CharacterCount, 3);
  Tap(vk::Down);
  EXPECT_EQ(form->MenuCursor, 2);

  // Down presses never unlock, and a new visit locks again.
  Enter(gsCharacterSelect);
  EXPECT_EQ(form->CharacterCount, 2);
  // An even number of presses over two characters ends at 0 again.
  for (int i = 0; i < 6; ++i) Tap(vk::Down);
  EXPECT_EQ(form->CharacterCount, 2);
  EXPECT_EQ(form->MenuCursor, 0);
}

TEST_F(MenuTest, ChoiceSetsSpeedsAndShiftAtTheChoiceGivesGodMode) {
  struct Case {
    // Six presses are needed to reach character 2, as the unlocking uses up the first four.
    int ups;
    uint8_t character, move, slow;
    bool shift;
    // God mode needs Shift and no recording: the last case holds Shift while recording and gets
    // none.
    uint8_t recording, god;
  } cases[] = {{0, 0, 5, 4, true, 0, 1}, {1, 1, 7, 5, false, 0, 0}, {6, 2, 5, 5, true, 1, 0}};
  for (const Case& c : cases) {
    form->Recording = c.recording;
    Enter(gsCharacterSelect);
    for (int i = 0; i < c.ups; ++i) Tap(vk::Up);
    if (c.shift) {
      Step({vk::Shift, kA});
    } else {
      Step({kA});
    }
    EXPECT_EQ(form->SceneState, gsNewGame);
    EXPECT_EQ(form->SceneInit, 1);
    EXPECT_EQ(form->MenuCursor, 0);
    EXPECT_EQ(form->Stg->Character, c.character);
    EXPECT_EQ(form->Stg->MoveSpeed, c.move);
    EXPECT_EQ(form->Stg->SlowSpeed, c.slow);
    EXPECT_EQ(form->GodMode, c.god) << c.ups;
  }
  // Shift released before the choose key gives none.
  form->Recording = 0;
  Enter(gsCharacterSelect);
  // The flag follows the Shift key frame by frame, so what counts is its state in the frame of the
  // choice.
  Step({vk::Shift});
  EXPECT_EQ(form->GodMode, 1);
  Step({kA});
  EXPECT_EQ(form->GodMode, 0);
}

// --- name entry ---

TEST_F(MenuTest, NameEntryGridMovesAndStops) {
  Enter(gsNameEntry);
  struct Move {
    int key;
    int32_t want;
  } moves[] = {{vk::Left, 0},  {vk::Up, 0},    {vk::Right, 1}, {vk::Down, 10}, {vk::Down, 19}, {vk::Down, 19},
               {vk::Right, 20}, {vk::Up, 11},  {vk::Left, 10}, {vk::Left, 9},  {vk::Left, 8},  {vk::Right, 9}};
  for (const Move& m : moves) {
    form->Stg->ClearSoundRequests();
    Step({m.key});
    EXPECT_EQ(form->SubCursor, m.want);
    EXPECT_EQ(form->Stg->Sounds[10].Requested, 1);  // also when nothing moved
    EXPECT_EQ(form->MenuAux, 0);
    Step();
  }
  form->SubCursor = 26;
  Tap(vk::Right);
  EXPECT_EQ(form->SubCursor, 26);
}

TEST_F(MenuTest, NameEntryLettersEraseAndFinish) {
  Enter(gsNameEntry);
  Tap(kB);  // nothing to erase
  EXPECT_EQ(form->MenuCursor, 0);
  Tap(kA);  // A
  Tap(kC);  // C does nothing here
  Tap(vk::Right);
  Tap(kA);  // B
  EXPECT_EQ(form->MenuCursor, 2);
  EXPECT_EQ(form->NameLetters[1], "B");
  Tap(kB);
  EXPECT_EQ(form->MenuCursor, 1);
  EXPECT_EQ(form->NameLetters[1], " ");
  Tap(vk::Right);
  // The letter left is A at position 0. Erasing first moves back to 0 and C goes there; entering
  // first would have put C behind the A and then erased it.
  Step({kA, kB});  // erase, then enter: the A is replaced by C
  EXPECT_EQ(form->MenuCursor, 1);
  EXPECT_EQ(form->NameLetters[0], "C");
  Step();
  form->SubCursor = 26;  // the space
  Tap(kA);
  EXPECT_EQ(form->SceneState, gsNameEntry);
  // The third letter completes the name and leaves the scene in the same frame.
  Step({kA});
  EXPECT_EQ(form->SceneState, gsCharacterSelect);
  EXPECT_EQ(form->SceneInit, 1);
  EXPECT_EQ(form->FadeCount, 15);
  EXPECT_EQ(form->Stg->PlayerName.Str(), "C  ");
  // The first raw byte is the length, which counts the trailing spaces too.
  EXPECT_EQ(form->Stg->PlayerName.Raw[0], 3);
}

}  // namespace
}  // namespace quill
