// scripts/refresh_game_folder.sh, the step of play.sh that lays out the
// shipped files in the game folder: what it puts back, what it replaces, and
// what of the player's it must leave alone (files, linked files and folders,
// the folder's mode), with no temporary file left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/common/made_folder.h"
#include "tests/common/testutil.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::string Text(const std::string& path) {
  const std::vector<uint8_t> b = test::ReadFile(path);
  return std::string(b.begin(), b.end());
}

// Every entry below dir, links not followed.
std::set<std::string> Tree(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) out.insert(fs::relative(e.path(), dir).string());
  return out;
}

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777u : 0u;
}

// Works in a temporary folder: fake makers ("tools/") that copy the made
// folder and write a Demo.PDF of a chosen text, the cache ("cache/"), the
// game folder ("game/"), the player's files kept elsewhere ("outside/"), and
// the TMPDIR of the runs ("tmp/").
class Refresh : public ::testing::Test {
 protected:
  void SetUp() override {
    made_ = test::MadeGameFolder(MAKEDATA_PATH, QUILL_BINARY_DIR, "demo-data");
    ASSERT_TRUE(fs::exists(made_ + "/stage1.stg")) << "makedata failed; see " << QUILL_BINARY_DIR << "/demo-data/log";
    fs::create_directories("tools");
    fs::create_directories("tmp");
    fs::create_directories("outside");
    test::WriteFile("tools/makedata", Bytes("#!/bin/sh\nexec cp -R '" + made_ + "/.' \"$1\"/\n"));
    fs::permissions("tools/makedata", fs::perms::owner_all);
    SetDemo("demo 1", 0);
  }

  void SetDemo(const std::string& text, int rc) {
    test::WriteFile("tools/makedemo", Bytes("#!/bin/sh\nprintf '" + text + "' > \"$1/Demo.PDF\"\nexit " +
                                            std::to_string(rc) + "\n"));
    fs::permissions("tools/makedemo", fs::perms::owner_all);
  }

  // Runs the refresh with relative paths from the test's folder; its exit
  // code, stderr in err_.
  int Run() {
    const std::string cmd = "umask 027; TMPDIR='" + dir_.Path() + "/tmp' bash '" QUILL_SOURCE_DIR
                            "/scripts/refresh_game_folder.sh' tools/makedata tools/makedemo cache game "
                            "> out.log 2> err.log";
    const int status = std::system(cmd.c_str());
    err_ = Text("err.log");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Nothing half made is left in the temporary folder, the cache or the
  // game folder.
  void ExpectNothingLeft(const std::string& when) {
    EXPECT_TRUE(fs::is_empty("tmp")) << when;
    std::set<std::string> cache;
    for (const auto& e : fs::directory_iterator("cache")) cache.insert(e.path().filename().string());
    EXPECT_EQ(cache, (std::set<std::string>{"game", "lock", "stamp"})) << when;
    for (const std::string& name : Tree("game"))
      EXPECT_EQ(name.find(".refresh."), std::string::npos) << when << ": " << name;
  }

  // The shipped files as makedata made them, with the given Demo.PDF.
  void ExpectShipped(const std::string& demo, const std::set<std::string>& except, const std::string& when) {
    for (const std::string& name : Tree(made_)) {
      if (except.count(name) || !fs::is_regular_file(made_ + "/" + name)) continue;
      EXPECT_EQ(test::ReadFile("game/" + name), test::ReadFile(made_ + "/" + name)) << when << ": " << name;
    }
    EXPECT_EQ(Text("game/Demo.PDF"), demo) << when;
  }

  // A shipped picture, to be deleted by the player.
  std::string Picture() const {
    for (const auto& e : fs::directory_iterator(made_ + "/bmp")) return "bmp/" + e.path().filename().string();
    return "";
  }

  test::TempDir dir_;
  std::string made_;
  std::string err_;
};

TEST_F(Refresh, KeepsThePlayersFilesLinksAndModeAndPutsBackWhatIsMissing) {
  // A new game folder: laid out whole, with the umask's mode.
  ASSERT_EQ(Run(), 0) << err_;
  EXPECT_EQ(ModeOf("game"), 0750u);
  ExpectShipped("demo 1", {}, "first run");
  std::set<std::string> laidOut = Tree(made_);
  laidOut.insert({"Demo.PDF", ".makedata-stamp"});
  EXPECT_EQ(Tree("game"), laidOut);
  ExpectNothingLeft("first run");

  // The player's own keys, stage and recordings folder, a deleted picture.
  fs::permissions("game", static_cast<fs::perms>(0755));
  const std::vector<uint8_t> keys = Bytes("QWERTYUI");
  test::WriteFile("game/KeyCon.dat", keys);
  test::WriteFile("outside/mine.stg", Bytes("designer's stage"));
  fs::remove("game/stage1.stg");
  fs::create_symlink("../outside/mine.stg", "game/stage1.stg");
  test::WriteFile("outside/rec/PlayData1.PDF", Bytes("a recording"));
  fs::remove("game/PlayData");
  fs::create_directory_symlink("../outside/rec", "game/PlayData");
  const std::string picture = Picture();
  ASSERT_FALSE(picture.empty());
  fs::remove("game/" + picture);

  const auto expectPlayersKept = [&](const std::string& when) {
    EXPECT_EQ(test::ReadFile("game/KeyCon.dat"), keys) << when;
    EXPECT_EQ(Text("outside/mine.stg"), "designer's stage") << when;
    EXPECT_TRUE(fs::is_symlink("game/PlayData")) << when;
    EXPECT_EQ(fs::read_symlink("game/PlayData"), "../outside/rec") << when;
    EXPECT_EQ(Tree("outside/rec"), (std::set<std::string>{"PlayData1.PDF"})) << when;
    EXPECT_EQ(Text("outside/rec/PlayData1.PDF"), "a recording") << when;
    EXPECT_EQ(ModeOf("game"), 0755u) << when;
    EXPECT_EQ(err_, "") << when;
    ExpectNothingLeft(when);
  };

  // The makers unchanged: only what is missing comes back.
  ASSERT_EQ(Run(), 0) << err_;
  EXPECT_EQ(test::ReadFile("game/" + picture), test::ReadFile(made_ + "/" + picture));
  expectPlayersKept("makers unchanged");

  // A maker that fails changes nothing and leaves nothing behind.
  SetDemo("demo 2", 1);
  EXPECT_NE(Run(), 0);
  EXPECT_EQ(Text("game/Demo.PDF"), "demo 1");
  EXPECT_TRUE(fs::is_symlink("game/stage1.stg"));
  ExpectNothingLeft("failed maker");

  // A maker changed: the shipped files are replaced, a linked one by a plain
  // file, the player's are not.
  SetDemo("demo 2", 0);
  ASSERT_EQ(Run(), 0) << err_;
  EXPECT_FALSE(fs::is_symlink("game/stage1.stg"));
  ExpectShipped("demo 2", {"KeyCon.dat"}, "maker changed");
  expectPlayersKept("maker changed");
}

// The game matches names without regard to case, so must the refresh; a
// shipped folder that is a link is never written into.
TEST_F(Refresh, MatchesNamesInAnyCaseAndSkipsALinkedFolder) {
  ASSERT_EQ(Run(), 0) << err_;
  const std::vector<uint8_t> keys = Bytes("ASDFGHJK");
  fs::remove("game/KeyCon.dat");
  test::WriteFile("game/keycon.dat", keys);
  const std::string picture = Picture();
  fs::rename("game/bmp", "game/BMP");
  fs::remove("game/BMP/" + picture.substr(4));
  fs::rename("game/bgm", "outside/bgm");
  fs::create_directory_symlink("../outside/bgm", "game/bgm");
  const std::set<std::string> linked = Tree("outside/bgm");
  const std::string song = *linked.begin();
  test::WriteFile("outside/bgm/" + song, Bytes("my song"));
  fs::remove("outside/bgm/" + *linked.rbegin());

  for (const char* demo : {"demo 1", "demo 2"}) {  // makers unchanged, then changed
    SetDemo(demo, 0);
    ASSERT_EQ(Run(), 0) << err_;
    EXPECT_FALSE(fs::exists("game/KeyCon.dat")) << demo;
    EXPECT_EQ(test::ReadFile("game/keycon.dat"), keys) << demo;
    EXPECT_FALSE(fs::exists("game/bmp")) << demo;
    EXPECT_EQ(test::ReadFile("game/BMP/" + picture.substr(4)), test::ReadFile(made_ + "/" + picture)) << demo;
    EXPECT_EQ(Text("outside/bgm/" + song), "my song") << demo;
    EXPECT_FALSE(fs::exists("outside/bgm/" + *linked.rbegin())) << demo;
    EXPECT_NE(err_.find("bgm is a link"), std::string::npos) << demo << ": " << err_;
    EXPECT_EQ(Text("game/Demo.PDF"), demo);
    ExpectNothingLeft(demo);
  }
}

}  // namespace
}  // namespace quill
