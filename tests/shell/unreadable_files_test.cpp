// Damaged files of the player's at start-up: one error box names them all
// with what is used instead, and the game goes on to the title.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/form.h"
#include "tests/common/game_fixture.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

bool Names(const std::string& box, const std::string& what) { return box.find(what) != std::string::npos; }

// Starts the game, runs it to the title and closes it in order.
void StartAndClose() {
  TForm1 form;
  ASSERT_FALSE(form.StartupFailed);
  bool done = false;
  for (int i = 0; i < 5 && !form.Closed; ++i) form.AppIdle(done);
  EXPECT_FALSE(form.Closed);
  EXPECT_EQ(form.SceneState, gsTitle);
  form.FormDestroy();
}

TEST(UnreadableFiles, OneBoxAtStartUpNamesEachAndTheGameGoesOn) {
  test::HeadlessGame game;
  test::WriteMinimalGameFolder();
  const std::vector<uint8_t> keys = {90, 88, 67};
  const std::vector<uint8_t> ranking(100, 7), settings(5, 1), random(10, 3);
  test::WriteFile("KeyCon.dat", keys);
  test::WriteFile("hisc.scr", ranking);
  test::WriteFile("config.dat", settings);
  test::WriteFile("Random.rtd", random);

  StartAndClose();
  ASSERT_EQ(game.backend.Errors.size(), 1u);
  const std::string box = game.backend.Errors[0];
  for (const char* what : {"KeyCon.dat is shorter than 8 bytes; the default keys are used",
                           "Random.rtd is shorter than 2048 bytes; a generated random table is used",
                           "hisc.scr is shorter than 600 bytes", "kept as hisc.scr.bad",
                           "config.dat is shorter than 32 bytes", "kept as config.dat.bad"})
    EXPECT_TRUE(Names(box, what)) << what << " in: " << box;
  // The close kept the damaged ranking and settings and wrote whole ones;
  // the files no program writes stay as they were.
  EXPECT_EQ(test::ReadFile("hisc.scr.bad"), ranking);
  EXPECT_EQ(test::ReadFile("config.dat.bad"), settings);
  EXPECT_EQ(fs::file_size("hisc.scr"), 600u);
  EXPECT_EQ(fs::file_size("config.dat"), 32u);
  EXPECT_EQ(test::ReadFile("KeyCon.dat"), keys);
  EXPECT_EQ(test::ReadFile("Random.rtd"), random);

  // The next start names only what is still damaged.
  game.backend.Errors.clear();
  StartAndClose();
  ASSERT_EQ(game.backend.Errors.size(), 1u);
  EXPECT_TRUE(Names(game.backend.Errors[0], "KeyCon.dat"));
  EXPECT_FALSE(Names(game.backend.Errors[0], "hisc.scr"));
  EXPECT_FALSE(Names(game.backend.Errors[0], "config.dat"));

  // Whole files, or none at all: no box.
  test::WriteFile("KeyCon.dat", {90, 88, 67, 86, 38, 40, 37, 39});
  fs::remove("Random.rtd");
  game.backend.Errors.clear();
  StartAndClose();
  EXPECT_TRUE(game.backend.Errors.empty());
}

}  // namespace
}  // namespace quill
