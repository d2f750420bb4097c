/*
 * Tests the ending from its script text up to the return to the title. TEndingScript hands out
 * lines, EndingStart looks for the section of Stg->Character and fills a TEndingRun, and each
 * EndingPass moves that run on by pictures, text lines and key presses. Most tests call these
 * steps by hand, so they can look at the run in between; the last one lets EndingScene run the
 * whole loop. Waits are measured on the backend's Clock.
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
#include "tests/common/game_fixture.h"

namespace quill {
namespace {

constexpr int kA = 'Z';

// The bytes are written as given, so a test decides itself between CR LF and plain LF line ends.
void WriteScript(const std::string& text) { test::WriteFile("mes/ending.txt", std::vector<uint8_t>(text.begin(), text.end())); }

TEST(EndingScript, ReadsLinesWithoutTheirEnds) {
  TForm1::TEndingScript script;
  // The long line has 134 characters: 128 are returned, and the last 6 are dropped together with
  // the line end. The final line has no end at all and must still be read.
  script.Text = "first\r\nsecond\n\n" + std::string(130, 'x') + "tail\r\nlast";
  EXPECT_EQ(script.ReadLine(), "first");
  EXPECT_EQ(script.ReadLine(), "second");
  EXPECT_EQ(script.ReadLine(), "");
  EXPECT_EQ(script.ReadLine(), std::string(128, 'x'));  // the rest of the line is skipped
  EXPECT_EQ(script.ReadLine(), "last");
  EXPECT_TRUE(script.AtEnd());
  EXPECT_EQ(script.ReadLine(), "");  // past the end: empty lines
}

class EndingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteMinimalGameFolder();
    form = std::make_unique<TForm1>();
    ASSERT_FALSE(form->StartupFailed);
    form->RunScene();
  }
  // One pass with these keys held (pressed when they were not held before).
  void Pass(TForm1::TEndingRun& run, std::set<int> keys = {}) {
    // There is no Poll here because EndingPass reads the keys itself.
    game.backend.Keys = std::move(keys);
    form->EndingPass(run);
  }
  test::HeadlessGame game;
  std::unique_ptr<TForm1> form;
};

TEST_F(EndingTest, StartFindsTheSectionOfTheCharacter) {
  // The text before the first marker belongs to no character and must be skipped.
  WriteScript("intro\r\n$0\r\nzero\r\n$1\r\none\r\n$2\r\ntwo\r\n$END\r\n");
  form->Stg->Character = 1;
  TForm1::TEndingRun run;
  ASSERT_TRUE(form->EndingStart(run));
  EXPECT_EQ(run.Line, "one");
  EXPECT_EQ(form->Alpha->TransparentPair, 0x45261421u);
  EXPECT_EQ(run.Background->Pixel(0, 0), 0xFFFF);
  EXPECT_EQ(run.Picture->Pixel(639, 479), 0);
}

TEST_F(EndingTest, NoScriptQuitsAndNoSectionGoesToTheTitle) {
  TForm1::TEndingRun run;
  form->SceneState = gsEnding;
  // The fixture writes no script. Both failures return false, but a missing file asks for the
  // program to quit and leaves the scene alone, while a missing section goes to the title with its
  // entry step pending.
  EXPECT_FALSE(form->EndingStart(run));
  EXPECT_EQ(form->Stg->QuitRequest, 255);
  EXPECT_EQ(form->SceneState, gsEnding);

  form->Stg->QuitRequest = 0;
  WriteScript("$0\nzero\n$END\n");
  form->Stg->Character = 2;
  EXPECT_FALSE(form->EndingStart(run));
  EXPECT_EQ(form->Stg->QuitRequest, 0);
  EXPECT_EQ(form->SceneState, gsTitle);
  EXPECT_EQ(form->SceneInit, 1);
  EXPECT_EQ(form->Alpha->TransparentPair, 0u);
}

TEST_F(EndingTest, PicturesTextsAndTheHighScorePart) {
  // The # is part of the file name: the script line both marks a picture and names it.
  test::WriteSolidBmp("bmp/#a.bmp", 640, 480, 0x0000FF);
  WriteScript("$0\r\n#a.bmp\r\nHello\r\n$SUBEND\r\nMore\r\n$END\r\n");
  form->Stg->Character = 0;
  struct Case {
    int32_t score;
    bool more;
  } cases[] = {{1799999, false}, {1800000, true}};
  // The part after $SUBEND is for scores of 1800000 and more; one point less ends the run at that
  // marker.
  for (const Case& c : cases) {
    form->Stg->Score = c.score;
    TForm1::TEndingRun run;
    ASSERT_TRUE(form->EndingStart(run));
    ASSERT_EQ(run.Line, "#a.bmp");
    const uint32_t before = game.backend.Clock;
    Pass(run);  // the picture fades in for a second, then its next line shows
    EXPECT_GE(game.backend.Clock - before, 1000u);
    // Blue 0x0000FF in 24 bits is 0x001F in the 16-bit surface.
    EXPECT_EQ(run.Background->Pixel(10, 10), 0x001F);  // blue is now the background
    EXPECT_EQ(run.Line, "Hello");
    EXPECT_FALSE(run.Done);
    Pass(run);  // no press: the line stays
    EXPECT_EQ(run.Line, "Hello");
    Pass(run, {kA});
    EXPECT_EQ(run.Done, !c.more) << c.score;
    if (c.more) {
      EXPECT_EQ(run.Line, "More");
      // Lets the key go, so the next pass sees a new press.
      Pass(run);
      Pass(run, {kA});
      EXPECT_EQ(run.Line, "$END");
      EXPECT_TRUE(run.Done);
    }
  }
}

TEST_F(EndingTest, EscapeEndsTheLoopAndHandsOverToTheTitle) {
  // With no $END and no press of the decide key, Escape is what ends this loop.
  WriteScript("$0\nA line of text\n");
  form->Stg->Character = 0;
  form->SceneState = gsEnding;
  // Colours the playfield so that the black pixel checked at the end proves it was cleared.
  form->Stg->Playfield->FillRect(TRect{0, 0, 300, 300}, 0x1234);
  uint64_t pressAt = 0;
  game.backend.OnPump = [&pressAt](HeadlessBackend& b, uint64_t n) {
    // The pump count has already grown during set-up, so the moment of the press is set from the
    // first pump seen here.
    if (pressAt == 0) pressAt = n + 5;
    if (n == pressAt) b.Keys = {vk::Escape};
  };
  const uint32_t before = game.backend.Clock;
  form->EndingScene();
  // Five passes of at least 33 ms, then two fades of 21 steps of 75 ms.
  EXPECT_GE(game.backend.Clock - before, 5u * 33 + 42u * 75);
  // The least possible time is 165 + 3150 = 3315 ms, so this bound leaves room for rounding but
  // not for a second run of the fades.
  EXPECT_LT(game.backend.Clock - before, 5000u);
  EXPECT_EQ(form->SceneState, gsTitle);
  EXPECT_EQ(form->SceneInit, 1);
  EXPECT_EQ(form->Alpha->TransparentPair, 0u);
  EXPECT_EQ(form->Stg->Playfield->Pixel(150, 150), 0);
  const std::vector<uint16_t>& shown = game.backend.LastFrame;
  EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](uint16_t p) { return p == 0; }));
}

}  // namespace
}  // namespace quill
