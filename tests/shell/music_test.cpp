/*
 * Drives TForm1's background music against a headless backend and checks it through the backend's
 * log and the form's own fields. A test picks a music type in BgmType (0 MIDI, 1 MP3, 2 WAVE),
 * calls PlayBgm with a path without extension, then compares the music lines logged since the last
 * TakeLog. Reading the log also empties it, so the order of TakeLog calls decides which actions a
 * comparison covers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/music.h"
#include "platform/vk.h"
#include "shell/form.h"
#include "tests/common/game_fixture.h"

namespace quill {
namespace {

class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteStatusPictures();
    test::WriteSolidBmp("bmp/title.bmp", 300, 600, 0x203040);
    // Four header bytes are enough here, as the headless backend only logs the MIDI load and play.
    for (const char* n : {"bgm/title.mid", "bgm/stage1.mid"}) test::WriteFile(n, {'M', 'T', 'h', 'd'});
    test::WriteFile("bgm/title.wav", test::SilentWave());
    // An MP3 file begins with an ID3 tag or a frame header.
    test::WriteFile("bgm/title.mp3", {'I', 'D', '3', 3, 0});
    // Starts with neither an ID3 tag nor a frame header, so the MP3 path has to refuse it.
    test::WriteFile("bgm/bad.mp3", {'R', 'I', 'F', 'F'});
  }
  // Keeps lines that start with a music prefix; "loop 8" and "stop 8" belong to WAVE music, which
  // plays through sound slot 8. The whole log is cleared, including lines that were filtered out.
  std::vector<std::string> TakeLog() {
    std::vector<std::string> l;
    for (const std::string& s : game.backend.Log)
      if (s.rfind("music", 0) == 0 || s.rfind("loop 8", 0) == 0 || s.rfind("stop 8", 0) == 0) l.push_back(s);
    game.backend.Log.clear();
    return l;
  }
  // Each test's form is a local, so it is destroyed before this backend.
  test::HeadlessGame game;
};

using Log = std::vector<std::string>;

TEST_F(MusicTest, MidiPlayRestartsAndStopFrees) {
  TForm1 form;
  ASSERT_EQ(form.MusicDisabled, 0);
  TakeLog();
  form.PlayBgm("bgm\\title");
  EXPECT_EQ(TakeLog(), (Log{"music-load bgm/title.mid", "music-play bgm/title.mid loop"}));
  EXPECT_EQ(form.BgmPlaying, 1);
  form.PlayBgm("bgm\\TITLE");  // the same track starts again from the beginning
  EXPECT_EQ(TakeLog(), (Log{"music-stop", "music-free", "music-load bgm/title.mid", "music-play bgm/title.mid loop"}));
  form.BgmOff = 1;  // "BGM SOUND" off still stops
  form.PlayBgm("bgm\\title");
  EXPECT_EQ(TakeLog(), (Log{"music-stop", "music-free"}));
  EXPECT_EQ(form.BgmPlaying, 0);
}

TEST_F(MusicTest, TypeSwitchStopsByTheTypeThatPlays) {
  TForm1 form;
  form.PlayBgm("bgm\\stage1");
  form.BgmType = 2;  // WAVE: the MIDI track is stopped through the library
  TakeLog();
  form.PlayBgm("bgm\\title");
  const Log l = TakeLog();
  // Guards the indexing below; lines between the free and the final loop are left open.
  ASSERT_GE(l.size(), 3u);
  EXPECT_EQ(l[0], "music-stop");
  EXPECT_EQ(l[1], "music-free");
  EXPECT_EQ(l.back(), "loop 8 1 0");
  EXPECT_EQ(form.BgmPlayingType, 2);
  form.BgmType = 1;
  form.PlayBgm("bgm\\title");
  // BgmType is already 1, yet the stop goes to slot 8 because BgmPlayingType was still 2. MP3 is
  // played without "loop"; its repeat comes from the end report.
  EXPECT_EQ(TakeLog(), (Log{"stop 8", "music-load bgm/title.mp3", "music-play bgm/title.mp3"}));
}

TEST_F(MusicTest, MissingOrBadFilesLeaveSilence) {
  TForm1 form;
  for (uint8_t type : {0, 1, 2, 7}) {
    form.BgmType = type;
    form.PlayBgm("bgm\\nothing");
    EXPECT_EQ(form.BgmPlaying, 0) << int(type);
  }
  form.BgmType = 1;
  form.PlayBgm("bgm\\bad");  // not MPEG audio
  EXPECT_EQ(form.BgmPlaying, 0);
  test::WriteFile("bgm/broken.wav", {1, 2, 3});
  form.BgmType = 2;
  form.PlayBgm("bgm\\broken");
  EXPECT_EQ(form.BgmPlaying, 0);
  // Unlike a failed MIDI load, which sets 255, a missing or bad file does not ask the game to
  // close.
  EXPECT_EQ(form.Stg->QuitRequest, 0);
}

TEST_F(MusicTest, MidiLoadFailureRequestsCloseWithoutPlaying) {
  TForm1 form;
  game.backend.MusicLoadFails = true;
  TakeLog();
  form.PlayBgm("bgm\\title");
  EXPECT_EQ(form.Stg->QuitRequest, 255);
  EXPECT_EQ(form.BgmPlaying, 0);
  EXPECT_EQ(TakeLog(), (Log{"music-bad bgm/title.mid"}));
  form.StopBgm();
  form.FormDestroy();  // frees and closes twice over without harm
  WOLOFree(12345);
  WOLOClose();
}

TEST_F(MusicTest, NoSynthesizerDisablesAllMusic) {
  // Must precede the form, whose MusicDisabled is checked straight after construction.
  game.backend.MidiOk = false;
  TForm1 form;
  EXPECT_EQ(form.MusicDisabled, 1);
  for (uint8_t type : {0, 1, 2}) {
    form.BgmType = type;
    form.PlayBgm("bgm\\title");
    EXPECT_EQ(form.BgmPlaying, 0);
  }
  EXPECT_TRUE(TakeLog().empty());
}

TEST_F(MusicTest, Mp3EndRestartsOnlyTheCurrentTrack) {
  TForm1 form;
  form.BgmType = 1;
  form.PlayBgm("bgm\\title");
  TakeLog();
  const int first = game.backend.MusicStream;
  form.MusicStreamEnded(first);
  EXPECT_EQ(TakeLog(), (Log{"music-play bgm/title.mp3"}));
  form.MP3Player1EndPlay(1);  // a reason other than 0 does nothing
  EXPECT_TRUE(TakeLog().empty());
  form.PlayBgm("bgm\\title");  // a new track: the old end report is stale
  TakeLog();
  form.MusicStreamEnded(first);
  EXPECT_TRUE(TakeLog().empty());
  form.StopBgm();
  // Passes the current stream, so only the stopped state can hold the restart back.
  form.MusicStreamEnded(game.backend.MusicStream);  // stopped: no restart
  EXPECT_EQ(TakeLog(), (Log{"music-stop"}));
}

TEST_F(MusicTest, PlayerCursorClampsAndExits) {
  TForm1 form;
  form.SceneState = gsBgmPlayer;
  form.SceneInit = 1;
  bool done = false;
  // Polling with no keys held first makes the keys of each call count as a new press.
  auto frame = [&](std::set<int> keys) {
    game.backend.Keys.clear();
    form.Key->Poll();
    game.backend.Keys = keys;
    form.AppIdle(done);
  };
  frame({vk::Up});
  EXPECT_EQ(form.MenuCursor, 0);
  // From 0, nine presses reach item 9 and the other three must leave it there.
  for (int i = 0; i < 12; ++i) frame({vk::Down});
  EXPECT_EQ(form.MenuCursor, 9);
  form.BgmType = 1;
  form.MenuCursor = 8;  // "TITLE MENU"
  frame({'Z'});
  EXPECT_EQ(form.SceneState, gsBgmPlayer);
  EXPECT_EQ(form.BgmPlaying, 1);
  // Moved off 8 so that the 5 expected below can only come from leaving the screen.
  form.MenuCursor = 0;
  frame({'X'});
  EXPECT_EQ(form.SceneState, gsTitle);
  EXPECT_EQ(form.SceneInit, 0);
  EXPECT_EQ(form.MenuCursor, 5);
  EXPECT_EQ(form.BgmPlaying, 1);  // the chosen track goes on
}

}  // namespace
}  // namespace quill
