#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/form.h"
#include "tests/common/game_fixture.h"

namespace quill {
namespace {

constexpr int kA = 'Z';

class RankingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteMinimalGameFolder();
    form = std::make_unique<TForm1>();
    ASSERT_FALSE(form->StartupFailed);
    form->RunScene();  // loading
    ASSERT_EQ(form->SceneState, gsLoaded);
  }
  // Table t holds 900, 800, ..., 100 in places 0..8, named A0..A8.
  void FillOrdered(int t) {
    TSTG& s = *form->Stg;
    for (int r = 0; r < 9; ++r) {
      s.RankScores[t * 10 + r] = 900 - 100 * r;
      s.RankNames[t * 10 + r].Set("A" + std::to_string(r));
      s.RankCharacters[t * 10 + r] = static_cast<uint8_t>(r % 3);
      s.RankStages[t * 10 + r] = static_cast<uint8_t>(r);
    }
  }
  std::vector<int32_t> Scores(int t) const {
    return std::vector<int32_t>(form->Stg->RankScores.begin() + t * 10, form->Stg->RankScores.begin() + t * 10 + 10);
  }
  void Enter(int8_t level, int32_t score, const std::string& name = "NEW") {
    TSTG& s = *form->Stg;
    s.Level = level;
    s.Score = score;
    s.PlayerName.Set(name);
    s.Character = 2;
    s.StageNo = 3;
    form->EnterRanking();
  }
  void Frame(std::set<int> keys = {}) {
    form->Stg->ClearSoundRequests();
    game.backend.Keys = std::move(keys);
    form->Key->Poll();
    form->RunScene();
  }
  test::HeadlessGame game;
  std::unique_ptr<TForm1> form;
};

TEST_F(RankingTest, InsertionPlacesByScore) {
  struct Case {
    int32_t score;
    std::vector<int32_t> want;  // places 0..9 of the table afterwards
    int32_t place;              // where the new entry stands
  } cases[] = {
      // Equal to place 3: goes below it; places 4..7 move down, old place 8 lost.
      {600, {900, 800, 700, 600, 600, 500, 400, 300, 200, 0}, 4},
      {1000, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 0}, 0},
      // Above only the last shown place: it takes place 8, nothing moves.
      {150, {900, 800, 700, 600, 500, 400, 300, 200, 150, 0}, 8},
      // Equal to the last shown place, or lower than all: only the spare place.
      {100, {900, 800, 700, 600, 500, 400, 300, 200, 100, 100}, 9},
      {50, {900, 800, 700, 600, 500, 400, 300, 200, 100, 50}, 9},
      // Signed comparison.
      {-5, {900, 800, 700, 600, 500, 400, 300, 200, 100, -5}, 9},
  };
  for (const Case& c : cases) {
    FillOrdered(1);
    form->Stg->RankScores[19] = 0;
    Enter(0, c.score);
    EXPECT_EQ(Scores(1), c.want) << c.score;
    const TSTG& s = *form->Stg;
    EXPECT_EQ(s.RankNames[10 + c.place].Str(), "NEW") << c.score;
    EXPECT_EQ(s.RankCharacters[10 + c.place], 2) << c.score;
    EXPECT_EQ(s.RankStages[10 + c.place], 3) << c.score;
    if (c.place < 8) {
      // The moved places keep their whole record.
      EXPECT_EQ(s.RankNames[10 + c.place + 1].Str(), "A" + std::to_string(c.place)) << c.score;
      EXPECT_EQ(s.RankStages[10 + c.place + 1], c.place) << c.score;
      EXPECT_EQ(s.RankCharacters[10 + c.place + 1], c.place % 3) << c.score;
    }
  }
  // Other tables are untouched.
  EXPECT_EQ(Scores(0), std::vector<int32_t>(10, 0));
  EXPECT_EQ(Scores(2), std::vector<int32_t>(10, 0));
}

TEST_F(RankingTest, DefaultTableLevelsAndStoredValues) {
  // Into the default table a score of 0 goes to the spare place; any
  // positive score to the top.
  Enter(-1, 0, "ZER");
  EXPECT_EQ(form->Stg->RankNames[0].Str(), "XXX");
  EXPECT_EQ(form->Stg->RankNames[9].Str(), "ZER");
  Enter(1, 1, "ONE");
  EXPECT_EQ(form->Stg->RankScores[20], 1);
  EXPECT_EQ(form->Stg->RankNames[20].Str(), "ONE");

  // The stage is stored as its low byte; the name at most three characters.
  form->Stg->StageNo = 261;
  form->Stg->Level = 0;
  form->Stg->Score = 5;
  form->Stg->PlayerName.Set("AB");
  form->EnterRanking();
  EXPECT_EQ(form->Stg->RankStages[10], 5);
  EXPECT_EQ(form->Stg->RankNames[10].Str(), "AB");

  // A stored length byte beyond the capacity moves down as three characters.
  FillOrdered(1);
  form->Stg->RankNames[10].Raw[0] = 200;
  Enter(0, 950);
  EXPECT_EQ(form->Stg->RankNames[11].Raw[0], 3);

  // A level of no table (from a play data file) makes no entry.
  const auto before = form->Stg->RankScores;
  for (int8_t level : {int8_t{5}, int8_t{-2}, int8_t{127}, int8_t{-128}}) {
    Enter(level, 99999);
    EXPECT_EQ(form->Stg->RankScores, before) << int(level);
  }
  // Levels 2..4 reach the hidden tables 3..5.
  Enter(4, 77);
  EXPECT_EQ(form->Stg->RankScores[50], 77);
}

TEST_F(RankingTest, ScreenShowsTheThreeTablesThenReturns) {
  form->SceneState = gsRanking;
  form->SceneInit = 0;
  Frame();
  EXPECT_EQ(form->SceneState, gsRanking);
  EXPECT_EQ(form->SceneInit, 0);
  for (int expect : {1, 2}) {
    Frame({kA});
    EXPECT_EQ(form->SceneInit, expect);
    EXPECT_EQ(form->Stg->Sounds[9].Requested, 1);
    Frame();
    EXPECT_EQ(form->SceneInit, expect);
  }
  Frame({kA});
  EXPECT_EQ(form->SceneState, gsTitle);
  EXPECT_EQ(form->SceneInit, 0);
  EXPECT_EQ(form->Stg->Sounds[9].Requested, 1);
  EXPECT_EQ(form->FadeCount, 15);  // started after the frame was presented

  // A table number out of range shows EASY and goes on from there.
  form->SceneState = gsRanking;
  form->SceneInit = 7;
  Frame();
  Frame({kA});
  EXPECT_EQ(form->SceneInit, 1);
}

TEST_F(RankingTest, ScoreDigitsUseTwoFontRows) {
  // Font sheet 9 with a distinct colour per cell: the score's seven digits
  // come from rows 1 (lower four) and 2 (upper three).
  TSpriteSheet& font = form->Stg->Sheets[9];
  ASSERT_TRUE(font.Surface);
  TDDDDSurface& f = *font.Surface;
  for (int row = 0; row < 3; ++row)
    for (int cell = 0; cell < 11; ++cell)
      f.FillRect(TRect{cell * 12, row * 18, cell * 12 + 12, row * 18 + 18},
                 static_cast<uint16_t>(0x0100 * (row + 1) + cell + 1));
  form->Stg->RankScores[0] = 1234567;
  form->SceneState = gsRanking;
  form->SceneInit = 0;
  form->FadeCount = 0;
  form->Stg->Sheets[28].Loaded = 0;  // no text over the digits
  form->Stg->Sheets[27].Loaded = 0;
  Frame();
  const TDDDDSurface& pf = *form->Stg->Playfield;
  // Digit j is centred at x = 185 - 12 j on the line y = 70.
  const int digits[7] = {7, 6, 5, 4, 3, 2, 1};
  for (int j = 0; j < 7; ++j) {
    const uint16_t want = static_cast<uint16_t>(0x0100 * (j <= 3 ? 1 : 2) + digits[j] + 1);
    EXPECT_EQ(pf.Pixel(185 - 12 * j, 70), want) << j;
  }
  // The second place's score 0 shows seven zeros (frame 1 = digit 0).
  for (int j = 0; j < 7; ++j)
    EXPECT_EQ(pf.Pixel(185 - 12 * j, 95), static_cast<uint16_t>(0x0100 * (j <= 3 ? 1 : 2) + 1)) << j;
}

}  // namespace
}  // namespace quill
