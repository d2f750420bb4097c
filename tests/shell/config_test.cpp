/*
 * Drives the settings menu of the headless game one frame at a time and checks the values, their
 * texts and the sounds and music that follow. The fixture runs the real loading scene, then jumps
 * to the menu by setting the scene fields. Key presses go through Frame, which the shorter helpers
 * build on; a choice needs a fresh press, so Choose is followed by Release before the next one.
 * Sound requests last for one frame, while the backend's log grows until a test clears it. One
 * test runs AppIdle instead, to see which requests reach the backend.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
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

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteMinimalGameFolder();
    test::WriteFile("bgm/title.mid", {'M', 'T', 'h', 'd'});
    test::WriteFile("bgm/title.wav", test::SilentWave());
    // The form comes after the files, which have to be there for its start and for the loading
    // scene.
    form = std::make_unique<TForm1>();
    ASSERT_FALSE(form->StartupFailed);
    form->RunScene();  // loading
    ASSERT_EQ(form->SceneState, gsLoaded);
    // Skips the title menu. SceneInit at 0 has the scene's entry still to do, and the frame below,
    // with no key held, does it before a test presses anything.
    form->SceneState = gsConfig;
    form->SceneInit = 0;
    form->MenuCursor = 0;
    Frame();
  }
  // One menu frame with these keys held; sound requests are cleared first.
  void Frame(std::set<int> keys = {}) {
    form->Stg->ClearSoundRequests();
    game.backend.Keys = std::move(keys);
    // The poll has to stand between setting the keys and running the scene, or the scene would act
    // on the keys of the frame before.
    form->Key->Poll();
    form->RunScene();
  }
  // The second frame lets the key go, so that the next tap is a new press. It also clears the
  // sound requests, so a test that asks for them uses Frame or Choose.
  void Tap(int key) {
    Frame({key});
    Frame();
  }
  void Choose() { Frame({kA}); }
  void Release() { Frame(); }
  bool Requested(int slot) const { return form->Stg->Sounds[slot].Requested == 1; }
  bool Logged(const std::string& prefix) const {
    return std::any_of(game.backend.Log.begin(), game.backend.Log.end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }
  // Declared before the form and so destroyed after it: the backend outlives the form that uses
  // it.
  test::HeadlessGame game;
  std::unique_ptr<TForm1> form;
};

TEST_F(ConfigTest, CursorStopsAtBothEndsWithTheCursorSound) {
  Frame({kUp});
  EXPECT_EQ(form->MenuCursor, 0);
  EXPECT_TRUE(Requested(10));
  // Ten steps lead from item 0 to item 10; the two extra taps push against the end.
  for (int i = 0; i < 12; ++i) Tap(kDown);
  EXPECT_EQ(form->MenuCursor, 10);
  Frame({kDown});
  EXPECT_EQ(form->MenuCursor, 10);
  EXPECT_TRUE(Requested(10));
  Frame();
  EXPECT_FALSE(Requested(10));
}

TEST_F(ConfigTest, EveryItemStepsThroughItsValues) {
  // Each row presses until the value has gone round. WaveVolume 5 steps to 6, shown as 40%, and 9
  // wraps to 0, shown as 100%. In the rows with stored values out of range, 255 gives (255 + 1) %
  // 3 = 1, NORMAL; adding in a byte would wrap to 0 and show EASY. Likewise 12 gives 13 % 10 = 3,
  // or 70%.
  struct Case {
    int32_t item;
    std::function<void(TForm1&)> set;  // a starting value
    std::vector<std::string> shown;    // after each press
  } cases[] = {
      {1, [](TForm1& f) { f.GameLevel = 1; }, {"HARD", "EASY", "NORMAL"}},
      {2, [](TForm1& f) { f.ScreenMode = 0; }, {"VIDEO", "SYSTEM", "NORMAL"}},
      {3, [](TForm1& f) { f.Stg->SeOff = 0; }, {"OFF", "ON"}},
      {4, [](TForm1& f) { f.BgmOff = 0; }, {"OFF", "ON"}},
      {5,
       [](TForm1& f) { f.Stg->WaveVolume = 5; },
       {"40%", "30%", "20%", "10%", "100%", "90%", "80%", "70%", "60%", "50%"}},
      {6, [](TForm1& f) { f.ShotWaitOff = 0; }, {"OFF", "ON"}},
      {7, [](TForm1& f) { f.Stg->BackgroundOff = 0; }, {"OFF", "ON"}},
      {8, [](TForm1& f) { f.EditWait = 5; }, {"1", "2", "3", "NO WAIT", "-5", "-4", "-3", "-2", "-1", "0"}},
      {9, [](TForm1& f) { f.ShotColor = 0; }, {"BLUE", "GREEN", "RED"}},
      {10, [](TForm1& f) { f.BgmType = 0; }, {"MP3", "WAVE", "MIDI"}},
      // Out-of-range stored values show as numbers; the first step brings
      // them back into range, computed from the unsigned byte.
      {4, [](TForm1& f) { f.BgmOff = 7; }, {"ON", "OFF"}},
      {1, [](TForm1& f) { f.GameLevel = 255; }, {"NORMAL"}},
      {5, [](TForm1& f) { f.Stg->WaveVolume = 12; }, {"70%"}},
  };
  for (const Case& c : cases) {
    form->MenuCursor = c.item;
    c.set(*form);
    for (const std::string& want : c.shown) {
      Choose();
      // Item 3 is the effects switch itself, whose press can silence its own sound.
      EXPECT_TRUE(Requested(9) || c.item == 3) << c.item;
      EXPECT_EQ(form->ConfigValueText(c.item), want) << c.item;
      Release();
    }
    EXPECT_EQ(form->SceneState, gsConfig);
    EXPECT_EQ(form->MenuCursor, c.item);
  }
  // BgmOff is 1 here, left by the row that started at 7 and stepped to 0 and then 1.
  EXPECT_EQ(form->ConfigValueText(4), "OFF");
  form->BgmOff = 7;
  EXPECT_EQ(form->ConfigValueText(4), "7");
}

TEST_F(ConfigTest, ReturnToMenuLeavesTheTitleEntryUndone) {
  form->MenuCursor = 0;
  Choose();
  EXPECT_TRUE(Requested(9));
  EXPECT_EQ(form->SceneState, gsTitle);
  // Still 0, so the title scene does its entry work when it next runs.
  EXPECT_EQ(form->SceneInit, 0);
  EXPECT_EQ(form->MenuCursor, 4);
  EXPECT_EQ(form->FadeCount, 14);  // started, then one step drawn by this frame
}

TEST_F(ConfigTest, SoundSwitchAndVolumeActAtThisFramesFlush) {
  bool done = true;
  // One frame with the key down and one with it up, both in the log that is cleared first.
  auto pressThroughFrameLoop = [&] {
    game.backend.Log.clear();
    game.backend.Keys = {kA};
    form->AppIdle(done);
    game.backend.Keys = {};
    form->AppIdle(done);
  };
  form->MenuCursor = 3;  // SE SOUND: the press that turns effects off is silent
  pressThroughFrameLoop();
  EXPECT_EQ(form->Stg->SeOff, 1);
  EXPECT_FALSE(Logged("play 0 "));
  pressThroughFrameLoop();
  EXPECT_EQ(form->Stg->SeOff, 0);
  EXPECT_TRUE(Logged("play 0 "));
  form->MenuCursor = 5;  // WAVE VOLUME: the choose sound already plays at the new volume
  form->Stg->WaveVolume = 5;
  pressThroughFrameLoop();
  EXPECT_EQ(form->Stg->WaveVolume, 6);
  // The space in " -600" keeps a number such as -1600 from matching, and the length test keeps
  // substr from starting before the text.
  const bool atNewVolume = std::any_of(game.backend.Log.begin(), game.backend.Log.end(), [](const std::string& l) {
    return l.rfind("play 0 ", 0) == 0 && l.size() > 5 && l.substr(l.size() - 5) == " -600";
  });
  EXPECT_TRUE(atNewVolume);
}

TEST_F(ConfigTest, MusicItemsRestartTheTitleMusic) {
  form->MenuCursor = 10;  // BGM SELECT: MIDI -> MP3 (no file: silence) -> WAVE -> MIDI
  form->BgmType = 0;
  game.backend.Log.clear();
  Choose();
  Release();
  // SetUp writes the title tune as MIDI and WAVE only, so the MP3 setting finds nothing to play.
  EXPECT_EQ(form->BgmPlaying, 0);
  Choose();
  Release();
  EXPECT_TRUE(Logged("loop 8 "));
  EXPECT_EQ(form->BgmPlayingType, 2);
  game.backend.Log.clear();
  Choose();
  Release();
  // The WAVE tune has to stop on its channel when the MIDI one takes over, or both would sound.
  EXPECT_TRUE(Logged("stop 8"));
  EXPECT_TRUE(Logged("music-play bgm/title.mid"));

  form->MenuCursor = 4;  // BGM SOUND off stops the music, on starts it anew
  game.backend.Log.clear();
  Choose();
  Release();
  EXPECT_EQ(form->BgmOff, 1);
  EXPECT_TRUE(Logged("music-stop"));
  EXPECT_EQ(form->BgmPlaying, 0);
  Choose();
  Release();
  EXPECT_EQ(form->BgmPlaying, 1);
  EXPECT_TRUE(Logged("music-play bgm/title.mid"));
}

TEST_F(ConfigTest, ShotColourReloadsSheetTwoWhenItsPictureExists) {
  form->MenuCursor = 9;
  form->ShotColor = 0;
  // Held to compare addresses only; the surface may be gone after the reload, so it must not be
  // read through.
  const TDDDDSurface* before = form->Stg->Sheets[2].Surface.get();
  Choose();
  Release();
  EXPECT_EQ(form->ShotColor, 1);
  const TDDDDSurface* blue = form->Stg->Sheets[2].Surface.get();
  EXPECT_NE(blue, before);
  EXPECT_EQ(form->Stg->Sheets[2].CellWidth, 16);
  EXPECT_EQ(form->Stg->Sheets[2].FrameCount, 34);
  // Without the green picture the sheet stays and the setting changes.
  std::remove("bmp/comshot3.bmp");
  Choose();
  Release();
  EXPECT_EQ(form->ShotColor, 2);
  // The same address shows that the blue sheet was left alone, and QuitRequest that a missing
  // picture does not end the game.
  EXPECT_EQ(form->Stg->Sheets[2].Surface.get(), blue);
  EXPECT_EQ(form->Stg->QuitRequest, 0);
}

TEST_F(ConfigTest, ScreenModeClearsTheScreen) {
  form->MenuCursor = 2;
  form->ScreenMode = 0;
  // Painted white first, so that black corners can only come from the change of mode.
  form->DDDD1.Back().FillRect(TRect{0, 0, 640, 480}, 0xFFFF);
  Choose();
  EXPECT_EQ(form->ScreenMode, 1);
  // The corner outside the playfield's area is black again.
  EXPECT_EQ(form->DDDD1.Back().Pixel(0, 0), 0);
  EXPECT_EQ(form->DDDD1.Back().Pixel(639, 479), 0);
}

}  // namespace
}  // namespace quill
