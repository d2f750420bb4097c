// makedemo: the attract demo recorded by playing the game in a folder made
// by makedata, and the game's own demo replaying it from the title.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless.h"
#include "shell/form.h"
#include "formats/playdata.h"
#include "tests/common/testutil.h"
#include "tests/common/made_folder.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

std::string GameData() { return test::MadeGameFolder(MAKEDATA_PATH, QUILL_BINARY_DIR, "demo-data"); }

std::set<std::string> ListFiles(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) out.insert(fs::relative(e.path(), dir).string());
  return out;
}

std::string ReadText(const std::string& path) {
  const std::vector<uint8_t> b = test::ReadFile(path);
  return std::string(b.begin(), b.end());
}

int RunMakeDemo(const std::string& dir, const std::string& log) {
  const std::string cmd = std::string("\"") + MAKEDEMO_PATH + "\" \"" + dir + "\" > \"" + log + "\" 2>&1";
  return std::system(cmd.c_str());
}

class Demo : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = GameData();
    ASSERT_TRUE(fs::exists(data_ + "/stage1.stg")) << "makedata failed; see " << QUILL_BINARY_DIR << "/demo-data/log";
  }
  // A fresh copy of the game folder below the test's temporary folder.
  std::string Copy(const std::string& name) {
    const std::string dir = dir_.Path() + "/" + name;
    fs::copy(data_, dir, fs::copy_options::recursive);
    return dir;
  }

  test::TempDir dir_;
  std::string data_;
};

// Two runs on two fresh folders give the same valid record, and each folder
// ends up as makedata left it plus Demo.PDF.
TEST_F(Demo, RecordsTheSameValidDemoOnEveryRun) {
  const std::set<std::string> made = ListFiles(data_);
  std::vector<std::vector<uint8_t>> files;
  for (const char* name : {"a", "b"}) {
    const std::string dir = Copy(name);
    ASSERT_EQ(RunMakeDemo(dir, dir_.Path() + "/log"), 0) << ReadText(dir_.Path() + "/log");
    std::set<std::string> want = made;
    want.insert("Demo.PDF");
    EXPECT_EQ(ListFiles(dir), want);
    EXPECT_TRUE(fs::is_empty(dir + "/PlayData"));
    files.push_back(test::ReadFile(dir + "/Demo.PDF"));
  }
  ASSERT_EQ(files[0].size(), PlayDataSize);
  EXPECT_TRUE(files[0] == files[1]) << "two runs differ";

  auto d = std::make_unique<TPlayData>();
  DecodePlayData(files[0].data(), *d);
  EXPECT_TRUE(PlayDataFieldsValid(*d));
  EXPECT_EQ(d->Stage, 1);
  EXPECT_EQ(d->Level, 0);
  EXPECT_EQ(d->AverageFps, 40);
  EXPECT_EQ(d->PlayerName.Length(), 3u);
  EXPECT_GT(d->Score, 0);

  // One end mark, 60 to 90 seconds in; before it real play: the shot
  // held, moves, the sub weapon and a bomb; nothing after it.
  int end = 0, moves = 0, subs = 0, bombs = 0;
  for (int i = 1; i <= PlayDataLastFrame && end == 0; ++i) {
    const uint8_t b = d->Keys[static_cast<size_t>(i)];
    if (b == PlayEndMark) {
      end = i;
      break;
    }
    EXPECT_EQ(b & 1, 0) << "frame " << i;
    EXPECT_NE(b & pkShot, 0) << "frame " << i;
    moves += (b & (pkUp | pkDown | pkLeft | pkRight)) != 0;
    subs += (b & pkSub) != 0;
    bombs += (b & pkBomb) != 0;
  }
  EXPECT_GE(end, 2400);
  EXPECT_LE(end, 3600);
  EXPECT_GT(moves, end / 5);
  EXPECT_GT(subs, 3);
  EXPECT_GE(bombs, 1);
  for (int i = end + 1; i <= PlayDataLastFrame; ++i) ASSERT_EQ(d->Keys[static_cast<size_t>(i)], 0) << "frame " << i;
}

// The title left alone starts the game's attract demo with the file, which
// reads through the game's checks and replays without an error.
TEST_F(Demo, AttractDemoReplaysItFromTheTitle) {
  const std::string dir = Copy("game");
  ASSERT_EQ(RunMakeDemo(dir, dir_.Path() + "/log"), 0) << ReadText(dir_.Path() + "/log");
  fs::current_path(dir);
  HeadlessBackend backend;
  SetPlatform(&backend);
  {
    TForm1 form;
    ASSERT_FALSE(form.StartupFailed);
    auto check = std::make_unique<TPlayData>();
    EXPECT_TRUE(form.Stg->ReadPlayData("Demo.PDF", *check));

    bool done = false;
    int titleFrames = 0, playFrames = 0, lastFrame = 0, shotFrames = 0;
    std::set<int32_t> xs;
    for (int turn = 0; turn < 1200 && playFrames < 400; ++turn) {
      backend.PumpEvents();
      if (done) backend.WaitEvent(50);
      ASSERT_NO_THROW(form.AppIdle(done));
      ASSERT_FALSE(form.Closed);
      if (form.SceneState == gsTitle) ++titleFrames;
      if (form.DemoMode == 1 && form.SceneState == gsPlaying && form.PlayFrame > 0) {
        ASSERT_EQ(form.Replaying, 1);
        ASSERT_EQ(form.PlayFrame, lastFrame + 1);
        lastFrame = form.PlayFrame;
        ++playFrames;
        xs.insert(form.Stg->PlayerX);
        for (const TPlayerShot& shot : form.Stg->PlayerShots)
          if (shot.Active == 1) {
            ++shotFrames;
            break;
          }
      }
    }
    EXPECT_GE(titleFrames, 500);
    EXPECT_EQ(playFrames, 400);
    EXPECT_EQ(form.DemoMode, 1);
    EXPECT_EQ(form.StageNo, 1);
    EXPECT_EQ(form.Stg->Character, check->Character);
    // The recorded input steers the ship and fires.
    EXPECT_GT(xs.size(), 20u);
    EXPECT_GT(shotFrames, 300);

    // At the end mark the demo goes through the game over screen back to
    // the title.
    bool gameOver = false;
    for (int turn = 0; turn < 4000 && !(gameOver && form.SceneState == gsTitle); ++turn) {
      backend.PumpEvents();
      if (done) backend.WaitEvent(50);
      ASSERT_NO_THROW(form.AppIdle(done));
      ASSERT_FALSE(form.Closed);
      if (form.SceneState == gsGameOver) gameOver = true;
      if (form.Replaying == 1 && form.PlayFrame > 0) lastFrame = form.PlayFrame;
    }
    EXPECT_TRUE(gameOver);
    EXPECT_EQ(form.SceneState, gsTitle);
    EXPECT_GE(lastFrame, 2400);
    EXPECT_TRUE(backend.Errors.empty()) << backend.Errors.front();
  }
  SetPlatform(nullptr);
}

// Folders it cannot use are refused before anything is written.
TEST_F(Demo, RefusesFoldersItCannotUse) {
  const std::string empty = dir_.Path() + "/empty";
  fs::create_directories(empty);
  EXPECT_NE(RunMakeDemo(empty, dir_.Path() + "/log"), 0);
  EXPECT_TRUE(fs::is_empty(empty));

  const std::string dir = Copy("taken");
  const std::vector<uint8_t> mine(PlayDataSize, 7);
  test::WriteFile(dir + "/PlayData/PlayData0.PDF", mine);
  EXPECT_NE(RunMakeDemo(dir, dir_.Path() + "/log"), 0);
  EXPECT_EQ(test::ReadFile(dir + "/PlayData/PlayData0.PDF"), mine);
  EXPECT_FALSE(fs::exists(dir + "/Demo.PDF"));
}

}  // namespace
}  // namespace quill
