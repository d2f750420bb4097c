// Every close that a bad or missing file causes: one error box naming the
// file, then the orderly close that saves the settings and the ranking.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "formats/stage_data.h"
#include "shell/form.h"
#include "tests/common/game_fixture.h"

namespace quill {
namespace {

// The signature is right, but eleven bytes are fewer than the 14-byte BMP file header, so the file
// is there and still cannot be read as a picture.
const std::vector<uint8_t> kGarbage = {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9};

void WriteStage(const char* parts) {
  TStageData stage;
  stage.PartsFileName.Set(parts);
  stage.SpeedAdd.fill(127);
  test::WriteFile("stage1.stg", EncodeStageData(stage));
  test::WriteSolidBmp("bmp/parts.bmp", 100, 100, 0x4060A0);
}

class CloseBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteMinimalGameFolder();
    WriteStage("bmp\\parts.bmp");
    // Put there at the size the checks expect, so a close that truncates the ranking or writes it
    // at another size is caught.
    test::WriteFile("hisc.scr", std::vector<uint8_t>(600, 0));
    // A run that does not close by itself fails instead of hanging.
    game.backend.OnPump = [](HeadlessBackend& b, uint64_t n) {
      // ExpectOneBoxAndSaves reads a set CloseFlag as a run that had to be stopped from here.
      if (n > 3000) b.CloseFlag = true;
    };
  }
  void ExpectOneBoxAndSaves(const std::string& file, const std::string& what) {
    ASSERT_EQ(game.backend.Errors.size(), 1u) << what;
    EXPECT_NE(game.backend.Errors[0].find(file), std::string::npos) << what << ": " << game.backend.Errors[0];
    EXPECT_FALSE(game.backend.CloseFlag) << what << " did not close by itself";
    EXPECT_TRUE(std::filesystem::exists("config.dat")) << what;
    EXPECT_EQ(std::filesystem::file_size("hisc.scr"), 600u) << what;
    // The next case must write its own config.dat, record its own box and get the full 3000 pumps,
    // so all three are reset here.
    std::filesystem::remove("config.dat");
    game.backend.Errors.clear();
    game.backend.PumpCount = 0;
  }
  test::HeadlessGame game;
};

TEST_F(CloseBoxTest, StartUpFilesCloseWithOneBox) {
  struct Case {
    const char* what;
    std::function<void()> damage;
    // Looked for as a case-sensitive part of the message, so it needs the backslash and the
    // capitals the program uses: Title.bmp when the title picture is missing, title.bmp when it is
    // unreadable.
    const char* named;
  } cases[] = {
      {"unreadable status picture", [] { test::WriteFile("bmp/Layer1.bmp", kGarbage); }, "bmp\\Layer1.bmp"},
      {"missing status picture", [] { std::filesystem::remove("bmp/ENS.bmp"); }, "bmp\\ENS.bmp"},
      {"unreadable title picture", [] { test::WriteFile("bmp/title.bmp", kGarbage); }, "bmp\\title.bmp"},
      {"missing title picture", [] { std::filesystem::remove("bmp/title.bmp"); }, "bmp\\Title.bmp"},
      {"unreadable select picture", [] { test::WriteFile("bmp/select.bmp", kGarbage); }, "bmp\\select.bmp"},
      // Two bad sheets, one box: the first.
      {"unreadable and missing sheets",
       [] {
         test::WriteFile("bmp/player.bmp", kGarbage);
         std::filesystem::remove("bmp/bom.bmp");
       },
       "bmp\\player.bmp"},
      {"missing enemy sheet", [] { std::filesystem::remove("bmp/Enemy14.bmp"); }, "bmp\\Enemy14.bmp"},
      {"title tune that fails to load",
       [this] {
         test::WriteFile("bgm/title.mid", {'M', 'T', 'h', 'd'});
         game.backend.MusicLoadFails = true;
       },
       "bgm\\title.mid"},
  };
  for (const Case& c : cases) {
    test::WriteMinimalGameFolder();
    game.backend.MusicLoadFails = false;
    // Must come after the rebuild and before the damage: with no music left over, only the tune
    // case, which writes title.mid itself, can fail on music.
    std::filesystem::remove_all("bgm");
    c.damage();
    // A close caused by a bad file still returns 0; the box is the only sign of the error.
    EXPECT_EQ(RunApplication(), 0) << c.what;
    ExpectOneBoxAndSaves(c.named, c.what);
  }
}

TEST_F(CloseBoxTest, StageAndEndingFilesCloseWithOneBox) {
  struct Case {
    const char* what;
    std::function<void()> damage;
    const char* named;
    bool ending;
  } cases[] = {
      {"short stage file", [] { test::WriteFile("stage1.stg", std::vector<uint8_t>(100, 0)); }, "stage1.stg", false},
      {"missing stage file", [] { std::filesystem::remove("stage1.stg"); }, "stage1.stg", false},
      {"missing parts picture", [] { std::filesystem::remove("bmp/parts.bmp"); }, "bmp\\parts.bmp", false},
      {"unreadable parts picture", [] { test::WriteFile("bmp/parts.bmp", kGarbage); }, "bmp\\parts.bmp", false},
      // A missing stage title picture and a missing parts picture: one box.
      {"missing banner and parts pictures",
       [] {
         std::filesystem::remove("bmp/stage_font.bmp");
         std::filesystem::remove("bmp/parts.bmp");
       },
       "bmp\\stage_font.bmp", false},
      {"missing ending script", [] {}, "mes\\ending.txt", true},
  };
  for (const Case& c : cases) {
    // Brings back the stage file and parts picture that an earlier case removed or overwrote.
    WriteStage("bmp\\parts.bmp");
    test::WriteMinimalGameFolder();
    c.damage();
    {
      // The inner block ends the form's life before the saved files are checked.
      TForm1 form;
      bool done = false;
      form.AppIdle(done);  // loading
      form.AppIdle(done);  // to the title
      // These files are first needed by the stage start or the ending, so loading and the title
      // must pass without a box.
      ASSERT_TRUE(game.backend.Errors.empty()) << c.what;
      if (c.ending) {
        form.EndingScene();
      } else {
        form.StageNo = 1;
        form.StartStage();
      }
      // The form gets at most three idle passes to turn the error into a close.
      for (int i = 0; i < 3 && !form.Closed; ++i) form.AppIdle(done);
      EXPECT_TRUE(form.Closed) << c.what;
      form.FormDestroy();
    }
    ExpectOneBoxAndSaves(c.named, c.what);
  }
}

}  // namespace
}  // namespace quill
