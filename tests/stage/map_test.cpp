/*
 * Checks how a stage's map scrolls, from the stage file to the pixels of the drawn strip. A test
 * edits the fixture's stage record, Start writes it to disk, loads it and starts the map at speed
 * 10, and ScrollMap, ScrollBackground or Update then moves things on frame by frame. Positions
 * count tenths of a pixel line, so a 50-line row is 500 units and MapPos / 500 is the newest row
 * in the strip. The record and the TSTG outlive a Start, so later cases in a test see what earlier
 * ones changed.
 */
#include <gtest/gtest.h>

#include "formats/stage_data.h"
#include "stage/stg.h"
#include "support/alpha16.h"
#include "support/defs.h"
#include "tests/common/game_fixture.h"

namespace quill {
namespace {

constexpr uint16_t kPartColour[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};

class MapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteStatusPictures();
    defs::Alpha = &alpha;
    // 2 x 2 parts: red, green / blue, white.
    test::WriteBmp("bmp/Parts.bmp", 100, 100, [](int x, int y) {
      const uint32_t c[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
      return c[(y / 50) * 2 + x / 50];
    });
    // Differs from the written file in case and separator, so each Start also needs the name
    // matched regardless of both.
    stage.PartsFileName.Set("BMP\\parts.bmp");
    // 127 is the zero point of a row's speed byte: the speed stays as it is.
    stage.SpeedAdd.fill(127);
    stg = std::make_unique<TSTG>();
  }
  void TearDown() override { defs::Alpha = nullptr; }
  void Save(const std::string& name = "stage1.stg") { test::WriteFile(name, EncodeStageData(stage)); }
  void Start() {
    Save();
    stg->LoadStage("stage1.stg", 1);
    // A failed ASSERT leaves only Start, not the calling test, which then goes on without a
    // started map.
    ASSERT_EQ(stg->QuitRequest, 0);
    stg->StartMap(10);
  }
  test::HeadlessGame game;
  Talpha16 alpha;
  TStageData stage;
  std::unique_ptr<TSTG> stg;
};

TEST_F(MapTest, StartDrawsRowsZeroToSixBottomUp) {
  for (int c = 0; c < 6; ++c) {
    stage.Part(c, 0) = 1;
    stage.Part(c, 6) = 3;
  }
  stage.Part(2, 3) = 2;
  Start();
  EXPECT_EQ(stg->PartsColumns, 2);
  EXPECT_EQ(stg->MapPos, 3000);
  EXPECT_EQ(stg->MapWindowTop(), 50);
  EXPECT_EQ(stg->MapStrip->Pixel(10, 320), kPartColour[1]);  // row 0: strip lines 300..349
  EXPECT_EQ(stg->MapStrip->Pixel(10, 10), kPartColour[3]);   // row 6: lines 0..49
  EXPECT_EQ(stg->MapStrip->Pixel(110, 160), kPartColour[2]); // row 3 column 2
  EXPECT_EQ(stg->MapStrip->Pixel(10, 160), kPartColour[0]);
}

TEST_F(MapTest, SpeedTenEntersRowSevenAfterFiftyFramesAndShiftsTheStrip) {
  for (int c = 0; c < 6; ++c) stage.Part(c, 7) = 2;
  stage.Part(0, 6) = 3;
  Start();
  // 49 frames at speed 10 bring MapPos from 3000 to 3490, still row 6; the fiftieth makes it 3500,
  // where row 7 begins.
  for (int f = 1; f < 50; ++f) {
    stg->ScrollMap();
    ASSERT_EQ(stg->MapStrip->Pixel(10, 10), kPartColour[3]) << f;
  }
  stg->ScrollMap();
  EXPECT_EQ(stg->MapPos, 3500);
  EXPECT_EQ(stg->MapWindowTop(), 50);
  EXPECT_EQ(stg->MapStrip->Pixel(10, 10), kPartColour[2]);   // new row at the top
  EXPECT_EQ(stg->MapStrip->Pixel(10, 60), kPartColour[3]);   // row 6 moved down by 50
  EXPECT_EQ(stg->MapStrip->Pixel(10, 349), kPartColour[0]);  // row 1 now at the bottom
}

TEST_F(MapTest, RowBytesChangeSpeedOrNot) {
  struct Case {
    uint8_t byte;
    int32_t speedAfter;
  } cases[] = {{132, 15}, {120, 3}, {200, 10}, {201, 10}, {255, 10}, {0, 0}};
  // A byte adds its distance from 127: 132 gives 10 + 5 = 15, 120 gives 10 - 7 = 3. 0 would give
  // -117 and is held at 0; 200, 201 and 255 leave the speed alone on a row entered by scrolling.
  for (const Case& c : cases) {
    stage.SpeedAdd.fill(127);
    stage.SpeedAdd[7] = c.byte;
    Start();
    for (int f = 0; f < 50; ++f) stg->ScrollMap();
    EXPECT_EQ(stg->MapSpeed, c.speedAfter) << int(c.byte);
  }
  stage.SpeedAdd.fill(127);
  stage.SpeedAdd[0] = 201;  // row 0 sets the start speed, whatever it holds
  Start();
  EXPECT_EQ(stg->MapSpeed, 84);
  for (int r = 1; r < 512; ++r) stage.SpeedAdd[r] = 199;  // +72 a row: the speed stays below 500
  Start();
  for (int f = 0; f < 200; ++f) stg->ScrollMap();
  // From 84, five rows of +72 reach 444; a sixth would give 516, so the limit cuts in.
  EXPECT_EQ(stg->MapSpeed, 499);
}

TEST_F(MapTest, LoopJumpRepeatsRowsAndHoldsAtTheLastRow) {
  stage.GotoLineFrom = 9;
  stage.GotoLineTo = 7;
  stage.SpeedAdd[0] = 255;  // 10 + 128 = 138 tenths a frame
  for (int c = 0; c < 6; ++c) {
    stage.Part(c, 7) = 3;
    stage.Part(c, 8) = 1;
    stage.Part(c, 9) = 2;
  }
  Start();
  // Forty frames at 138 cover 5520 units, enough to refill the seven-row strip. Without the jump
  // the map would end at 8520, in row 17.
  for (int f = 0; f < 40; ++f) {
    stg->ScrollMap();
    ASSERT_GE(stg->MapPos / 500, 6);
    ASSERT_LE(stg->MapPos / 500, 9);
  }
  // Rows 8 and 9 repeat: the strip shows them alternating.
  const uint16_t top = stg->MapStrip->Pixel(10, 10);
  ASSERT_TRUE(top == kPartColour[1] || top == kPartColour[2]);
  for (int k = 1; k < 6; ++k)
    EXPECT_EQ(stg->MapStrip->Pixel(10, 10 + 50 * k), k % 2 ? (top == kPartColour[1] ? kPartColour[2] : kPartColour[1]) : top);

  stage.GotoLineFrom = 600;  // beyond the map: no jump, the map holds in row 511
  Start();
  stg->MapSpeed = 499;
  // Without the hold, 600 frames at 499 would run on to row 604.
  for (int f = 0; f < 600; ++f) stg->ScrollMap();
  EXPECT_EQ(stg->MapPos / 500, 511);
}

TEST_F(MapTest, BackgroundModes) {
  test::WriteSolidBmp("bmp/bstage1.bmp", 300, 300, 0x00FF00);
  struct Case {
    uint8_t byte;
    int32_t speed;
    int32_t pos1, pos2;
  } cases[] = {
      {127 - 100, 15, 7, 14}, {127 - 100, -15, 2993, 2986}, {127, 15, 0, 0},
      {127 + 100, 15, 15, 30}, {127 + 5, 15, 5, 10},        {127 - 20, 15, 2980, 2960},
  };
  // Row 511's byte less 127 picks the background's motion: 100 follows the map speed, -100 takes
  // half of it rounded toward zero (15 gives 7, -15 gives -7), and 0, 5 and -20 are themselves the
  // step. Positions wrap at 3000, ten times the picture's 300 lines, so -7 from 0 becomes 2993.
  for (const Case& c : cases) {
    stage.SpeedAdd[511] = c.byte;
    Start();
    stg->LoadBackground("bmp\\bstage1.bmp");
    stg->MapSpeed = c.speed;
    stg->ScrollBackground();
    EXPECT_EQ(stg->BackgroundPos, c.pos1) << int(c.byte) << " " << c.speed;
    stg->ScrollBackground();
    EXPECT_EQ(stg->BackgroundPos, c.pos2) << int(c.byte) << " " << c.speed;
  }
  stg->LoadBackground("bmp\\missing.bmp");
  EXPECT_EQ(stg->Background->Pixel(150, 150), 0);
}

TEST_F(MapTest, MapHeldInTheLastRowHoldsGroundEnemiesAndTheBackground) {
  test::WriteSolidBmp("bmp/bstage1.bmp", 300, 300, 0x00FF00);
  stage.GotoLineFrom = 600;  // no loop
  for (const int mode : {100, -100}) {
    stage.SpeedAdd[511] = static_cast<uint8_t>(127 + mode);
    Start();
    stg->LoadBackground("bmp\\bstage1.bmp");
    stg->MapSpeed = 499;
    while (stg->MapPos < 510 * 500) stg->Update();
    stg->SpawnEnemy(75, -25, 90);  // a turret on the ground
    const int32_t backgroundBefore = stg->BackgroundPos;
    const TEnemy& turret = stg->Enemies[0];
    // The turret keeps its place on the map through the last rows and the hold.
    int32_t offset = 0;
    // From row 510 on fewer than 1000 units are left, under 100 pixel lines, so the map reaches
    // its hold while the turret is still in play.
    for (int f = 0; f < 40; ++f) {
      stg->Update();
      ASSERT_EQ(turret.Active, 1) << mode << " frame " << f;
      if (f == 0) offset = turret.VY - stg->MapPos;
      ASSERT_EQ(turret.VY - stg->MapPos, offset) << mode << " frame " << f;
    }
    // The last position inside row 511; one unit more would be row 512, past the map's end.
    ASSERT_EQ(stg->MapPos, 511 * 500 + 499);
    EXPECT_NE(stg->BackgroundPos, backgroundBefore) << mode;  // it followed the map up to the hold
    const int16_t y = turret.Y;
    const int32_t background = stg->BackgroundPos, window = stg->MapWindowTop();
    for (int f = 0; f < 20; ++f) {
      stg->Update();
      EXPECT_EQ(turret.Y, y) << mode;
      EXPECT_EQ(stg->BackgroundPos, background) << mode;
      EXPECT_EQ(stg->MapWindowTop(), window) << mode;
    }
    EXPECT_EQ(stg->MapSpeed, 0) << mode;
  }
}

TEST_F(MapTest, BadStageFilesLeaveTheStageAndRequestTheClose) {
  stage.GotoLineFrom = 42;
  Start();
  TStageData other = stage;
  other.GotoLineFrom = 99;
  std::vector<uint8_t> shortFile = EncodeStageData(other);
  // Lacking one byte is enough to be refused, and the 99 in this record must not replace the 42
  // already loaded.
  shortFile.pop_back();
  test::WriteFile("stage2.stg", shortFile);
  stg->LoadStage("stage2.stg", 2);
  EXPECT_EQ(stg->QuitRequest, 255);
  EXPECT_EQ(stg->Stage.GotoLineFrom, 42);

  // Cleared by hand so that the next load has to raise the request itself.
  stg->QuitRequest = 0;
  stg->LoadStage("stage9.stg", 9);  // missing
  EXPECT_EQ(stg->QuitRequest, 255);
  EXPECT_EQ(stg->StageNo, 9);

  // These files have the full size and fail through their parts name or picture alone; a picture
  // 25 pixels wide holds no whole 50-pixel part.
  for (const char* parts : {"C:\\game\\bmp\\parts.bmp", "bmp\\narrow.bmp", ""}) {
    test::WriteSolidBmp("bmp/narrow.bmp", 25, 50, 0xFFFFFF);  // 0 columns
    other.PartsFileName.Set(parts);
    test::WriteFile("stage3.stg", EncodeStageData(other));
    stg->QuitRequest = 0;
    stg->LoadStage("stage3.stg", 3);
    EXPECT_EQ(stg->QuitRequest, 255) << parts;
  }
}

}  // namespace
}  // namespace quill
