/*
 * Runs the loading scene against generated files on a headless backend, then drives presenting,
 * fading and the block wipe on a form of its own. The loading tests write a game folder, take away
 * or shorten one file, run the scene and look at what ended up in the sprite sheets, sounds and
 * error log. The presenting tests paint known pixels into the playfield and compare them with the
 * last frame the backend was shown. Time is the backend's counter, so waits can be checked to the
 * exact tick.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/form.h"
#include "support/cosmetic_random.h"
#include "tests/common/game_fixture.h"

namespace quill {
namespace {

using Point = std::pair<int, int>;

// Cell width 10 + k, height 20 + k for enemy data slot k.
void WriteEnemyData(size_t size = 640) {
  // The buffer starts as zeros, so the low bytes set below are the whole value of each size:
  // widths stay under 30 and heights under 40.
  std::vector<uint8_t> b(size, 0);
  for (int k = 0; k < 20; ++k) {
    // Sizes are four bytes apart, widths from offset 0 and heights from offset 80. The test is
    // against the last byte of the field, so a field that would be cut by the end of the buffer is
    // left out whole. For k = 19 the height ends at 80 + 76 + 3 = 159, so even the 639-byte file
    // still holds all the sizes and differs in length alone.
    if (4 * k + 3 < static_cast<int>(size)) b[4 * k] = static_cast<uint8_t>(10 + k);
    if (80 + 4 * k + 3 < static_cast<int>(size)) b[80 + 4 * k] = static_cast<uint8_t>(20 + k);
  }
  test::WriteFile("EnemySetData.dat", b);
}

// Every file the loading reads, with enemy cell sizes that tell the data
// slots apart.
void WriteResources() {
  test::WriteMinimalGameFolder();
  WriteEnemyData();
}

// Holds just the headless game. The forms are built inside the tests, because the files have to be
// arranged before a form loads them.
class ResourcesTest : public ::testing::Test {
 protected:
  test::HeadlessGame game;
};

TEST_F(ResourcesTest, LoadsTheSlotTables) {
  WriteResources();
  TForm1 form;
  // Has to be set before the scene runs, since the loading picks the shot sheet by it.
  form.ShotColor = 2;
  form.RunScene();
  EXPECT_EQ(form.SceneState, gsLoaded);
  EXPECT_EQ(form.SceneInit, 1);
  EXPECT_FALSE(form.Closed);
  EXPECT_EQ(form.Stg->QuitRequest, 0);
  EXPECT_EQ(form.Alpha->Is565, 1);
  EXPECT_EQ(form.TitleSurface->Height(), 600);
  EXPECT_EQ(form.SelectSurface->Height(), 450);

  struct Sheet {
    // Slots 10 to 13, 20, 21 and 23 take their cell size from the enemy data. Slot 12 is 15 by 25,
    // which is k = 5 there (10 + 5 and 20 + 5), and slot 23 is 27 by 37, which is k = 17. A wrong
    // data slot would therefore show up as a wrong size.
    int slot, w, h, frames, rows, flash;
  } sheets[] = {{0, 50, 50, 7, 3, 1},   {1, 48, 47, 4, 4, 0},    {2, 16, 16, 34, 1, 0},  {3, 8, 24, 6, 1, 0},
                {4, 8, 8, 18, 1, 0},    {5, 48, 48, 16, 1, 0},   {8, 300, 50, 1, 10, 0}, {9, 12, 18, 11, 1, 0},
                {10, 10, 20, 3, 1, 1},  {11, 12, 22, 5, 1, 1},   {12, 15, 25, 7, 1, 1},  {13, 16, 26, 1, 1, 1},
                {20, 23, 33, 9, 1, 1},  {21, 25, 35, 10, 1, 1},  {23, 27, 37, 5, 1, 1},  {24, 80, 80, 1, 1, 0},
                {25, 40, 300, 1, 1, 0}, {26, 128, 128, 5, 3, 0}, {27, 8, 8, 20, 1, 0},   {28, 12, 16, 20, 1, 0},
                {29, 50, 50, 1, 1, 0}};
  for (const Sheet& s : sheets) {
    const TSpriteSheet& got = form.Stg->Sheets[s.slot];
    EXPECT_EQ(got.Loaded, 1) << s.slot;
    EXPECT_EQ(got.CellWidth, s.w) << s.slot;
    EXPECT_EQ(got.CellHeight, s.h) << s.slot;
    EXPECT_EQ(got.FrameCount, s.frames) << s.slot;
    EXPECT_EQ(got.RowCount, s.rows) << s.slot;
    EXPECT_EQ(got.HasFlash, s.flash) << s.slot;
  }
  // These slots must still be empty once loading has finished.
  for (int slot : {6, 7, 30, 35, 39, 40}) EXPECT_EQ(form.Stg->Sheets[slot].Loaded, 0) << slot;

  // Sounds in their loading order, each on its channel.
  std::vector<std::string> loaded;
  // Keeps the part of the log line after "se/", so a line ending in "se/bom4.wav" gives
  // "bom4.wav".
  for (const std::string& line : game.backend.Log)
    if (line.rfind("wave-load", 0) == 0) loaded.push_back(line.substr(line.find("se/") + 3));
  const std::vector<std::string> order = {
      "bom4.wav",  "bom5.wav",     "bom6.wav",    "bom7.wav",    "shot5.wav", "shot3.wav", "shot6.wav", "shot7.wav",
      "shot8.wav", "warning2.wav", "decide1.wav", "decide2.wav", "Get1.wav",  "1UP.wav",   "ENS.wav",   "laser2.wav"};
  EXPECT_EQ(loaded, order);
  // Indexed by sound slot, which is not the loading order: shot8.wav is the ninth file loaded but
  // sits in slot 14, on channel 7.
  const int channels[16] = {0, 1, 2, 3, 4, 5, 6, 7, 3, 0, 1, 7, 3, 4, 7, 4};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(form.Stg->Sounds[i].Loaded, 1) << i;
    EXPECT_EQ(form.Stg->Sounds[i].Channel, channels[i]) << i;
  }
  for (int i = 16; i <= 20; ++i) EXPECT_EQ(form.Stg->Sounds[i].Loaded, 0) << i;
  // The slot keeps the name with a backslash, while the backend log shows the same path with a
  // forward slash.
  EXPECT_EQ(form.Stg->Sounds[14].FileName, "se\\shot8.wav");

  // The loaded scene hands over to the title.
  form.RunScene();
  EXPECT_EQ(form.SceneState, gsTitle);
  EXPECT_EQ(form.SceneInit, 1);
}

TEST_F(ResourcesTest, MissingShotSheetGoesOnAndQuitsNextFrame) {
  WriteResources();
  // With shot colour 2 this is the file behind sheet slot 2, so that slot alone is expected to
  // stay empty.
  std::filesystem::remove("bmp/comshot3.bmp");
  TForm1 form;
  form.ShotColor = 2;
  form.RunScene();
  EXPECT_EQ(form.Stg->QuitRequest, 255);
  EXPECT_EQ(form.Stg->Sheets[2].Loaded, 0);
  // Slot 23 and sound 15 being loaded shows that the scene ran on past the failed sheet instead of
  // returning early.
  EXPECT_EQ(form.Stg->Sheets[23].Loaded, 1);
  EXPECT_EQ(form.Stg->Sounds[15].Loaded, 1);
  EXPECT_EQ(form.SceneState, gsLoaded);
}

TEST_F(ResourcesTest, MissingTitleOrSelectStopsTheLoadingAtOnce) {
  for (const char* missing : {"bmp/title.bmp", "bmp/select.bmp"}) {
    // Writes the whole folder again in each round, so that the file removed in the round before is
    // back and just one is absent.
    WriteResources();
    std::filesystem::remove(missing);
    TForm1 form;
    form.RunScene();
    EXPECT_TRUE(form.Closed) << missing;
    EXPECT_EQ(form.SceneState, gsLoading) << missing;
    // Sheet 0 and sound 0 are still empty, so the two pictures are checked before any of that work
    // starts.
    EXPECT_EQ(form.Stg->Sheets[0].Loaded, 0) << missing;
    EXPECT_EQ(form.Stg->Sounds[0].Loaded, 0) << missing;
  }
}

TEST_F(ResourcesTest, MissingOrShortEnemyDataShowsOneErrorAndEnds) {
  // Size 0 stands for no file at all, and 639 is one byte less than the full 640.
  for (size_t size : {size_t{0}, size_t{639}}) {
    WriteResources();
    if (size == 0) {
      std::filesystem::remove("EnemySetData.dat");
    } else {
      WriteEnemyData(size);
    }
    // Both rounds share the fixture's backend, so the errors and the pump count of the first have
    // to be cleared before the second.
    game.backend.Errors.clear();
    game.backend.PumpCount = 0;
    // The failure is reported through the error box and not the exit code, which stays 0. The
    // single pump counted below means the run ended on its first frame.
    EXPECT_EQ(RunApplication(), 0);
    ASSERT_EQ(game.backend.Errors.size(), 1u) << size;
    EXPECT_NE(game.backend.Errors[0].find("EnemySetData.dat"), std::string::npos) << game.backend.Errors[0];
    EXPECT_EQ(game.backend.PumpCount, 1u) << size;
  }
}

// Offers a form with a patterned playfield, plus two readers: one for the frame last presented and
// one for the playfield it came from.
class PresentTest : public ::testing::Test {
 protected:
  PresentTest() {
    test::WriteStatusPictures();
    form = std::make_unique<TForm1>();
    // Fixes the 5-6-5 pixel layout, which the colour values expected in the fade test depend on.
    form->Alpha->Is565 = 1;
    // A playfield whose every pixel tells where it came from.
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 300; ++x)
        form->Stg->Playfield->SetPixel(x, y, static_cast<uint16_t>(1 + x + 300 * (y % 200)));
  }
  uint16_t Shown(int x, int y) const { return game.backend.LastFrame[static_cast<size_t>(y) * 640 + x]; }
  // The pattern value at (299, 299) is 1 + 299 + 300 * 99 = 30000. Taking y modulo 200 keeps the
  // largest value at 60000, inside 16 bits, and the added 1 means no pixel is 0.
  uint16_t Field(int x, int y) const { return form->Stg->Playfield->Pixel(x, y); }

  // Declared before the form so that it is built first and destroyed last; the form works on this
  // backend for its whole life.
  test::HeadlessGame game;
  std::unique_ptr<TForm1> form;
};

TEST_F(PresentTest, PlacementPerScreenMode) {
  constexpr uint16_t kOld = 0x1234;  // what the screen showed before
  for (uint8_t fullScreen : {uint8_t{0}, uint8_t{1}}) {
    form->FullScreen = fullScreen;
    form->ScreenMode = 0;
    // Fills the back surface with a known colour first, so that a pixel drawn outside the
    // picture's rectangle can be told from one left alone.
    form->DDDD1.Back().FillRect(TRect{0, 0, 640, 480}, kOld);
    form->PresentScreen();
    // The 300 by 300 picture is centred on 640 by 480: (640 - 300) / 2 = 170 and (480 - 300) / 2 =
    // 90, so its last pixel lands on (469, 389).
    EXPECT_EQ(Shown(170, 90), Field(0, 0));
    EXPECT_EQ(Shown(469, 389), Field(299, 299));
    EXPECT_EQ(Shown(300, 200), Field(130, 110));
    for (auto [x, y] : std::initializer_list<Point>{{169, 90}, {470, 90}, {170, 89}, {170, 390}, {0, 0}, {639, 479}})
      EXPECT_EQ(Shown(x, y), kOld) << x << "," << y;

    // Indexed by screen mode, so entry 0 stays empty.
    std::vector<uint16_t> enlarged[3];
    for (uint8_t mode : {uint8_t{1}, uint8_t{2}}) {
      form->ScreenMode = mode;
      form->DDDD1.Back().FillRect(TRect{0, 0, 640, 480}, kOld);
      form->PresentScreen();
      // 1.5 times: every source pixel pair covers three screen pixels.
      EXPECT_EQ(Shown(95, 15), Field(0, 0)) << int(mode);
      // The picture is 450 wide from x = 95. Offset 1 maps to 1 * 300 / 450, rounded down to
      // source column 0, offset 2 to column 1, offset 3 to column 2, and offset 449 to column 299.
      EXPECT_EQ(Shown(96, 16), Field(0, 0)) << int(mode);
      EXPECT_EQ(Shown(97, 15), Field(1, 0)) << int(mode);
      EXPECT_EQ(Shown(98, 15), Field(2, 0)) << int(mode);
      EXPECT_EQ(Shown(544, 464), Field(299, 299)) << int(mode);
      for (auto [x, y] : std::initializer_list<Point>{{94, 15}, {545, 15}, {95, 14}, {95, 465}, {0, 0}, {639, 479}})
        EXPECT_EQ(Shown(x, y), kOld) << int(mode) << " " << x << "," << y;
      enlarged[mode] = game.backend.LastFrame;
    }
    EXPECT_EQ(enlarged[1], enlarged[2]);
    // The whole picture is the platform's nearest-neighbour stretch.
    TDDDDSurface reference(640, 480);
    reference.FillRect(TRect{0, 0, 640, 480}, kOld);
    reference.Blt(TRect{95, 15, 545, 465}, *form->Stg->Playfield, TRect{0, 0, 300, 300}, 0);
    // Compares all 640 by 480 pixels, so the border around the picture is covered too.
    EXPECT_EQ(enlarged[1], reference.Pixels());

    // Another mode shows nothing and leaves the screen as it was.
    const uint64_t presents = game.backend.PresentCount;
    form->ScreenMode = 3;
    form->DDDD1.Back().FillRect(TRect{0, 0, 640, 480}, kOld);
    form->PresentScreen();
    EXPECT_EQ(game.backend.PresentCount, presents);
    EXPECT_EQ(form->DDDD1.Back().Pixel(170, 90), kOld);
  }
}

TEST_F(PresentTest, FadeLevelsOverItsFourteenSteps) {
  // White snapshot over a new scene that draws black: the level shows.
  form->Stg->Playfield->FillRect(TRect{0, 0, 300, 300}, 0xFFFF);
  form->StartFade();
  EXPECT_EQ(form->FadeCount, 15);
  // The step count goes from 15 to 1, which gives these fourteen levels. The snapshot is white and
  // the scene black, so each value is the snapshot's remaining share.
  const uint16_t want[] = {0xF79E, 0xE71C, 0xDEBB, 0xC618, 0xBDB7, 0xAD35, 0x8450,
                           0x7BEF, 0x7BAF, 0x52CA, 0x4248, 0x39E7, 0x2144, 0x18E3};
  for (uint16_t w : want) {
    // The fade blends into the playfield itself, so the scene has to be redrawn before each step
    // or the last result would be blended again.
    form->Stg->Playfield->FillRect(TRect{0, 0, 300, 300}, 0);
    form->DrawFade();
    EXPECT_EQ(form->Stg->Playfield->Pixel(0, 0), w) << form->FadeCount;
    EXPECT_EQ(form->Stg->Playfield->Pixel(299, 299), w) << form->FadeCount;
    EXPECT_EQ(form->Alpha->TransparentPair, 0u);
  }
  // At 1 the fade is over: the next call draws nothing and leaves the count where it is.
  EXPECT_EQ(form->FadeCount, 1);
  form->Stg->Playfield->FillRect(TRect{0, 0, 300, 300}, 0);
  form->DrawFade();
  EXPECT_EQ(form->Stg->Playfield->Pixel(0, 0), 0);
  EXPECT_EQ(form->FadeCount, 1);

  // A black snapshot is drawn too (it darkens), and a new fade restarts.
  form->Stg->Playfield->FillRect(TRect{0, 0, 300, 300}, 0);
  form->StartFade();
  form->Stg->Playfield->FillRect(TRect{0, 0, 300, 300}, 0xFFFF);
  form->DrawFade();
  // One step over white with a black snapshot. 0x0861 and the first level above, 0xF79E, add up to
  // 0xFFFF, so the two shares of the first step make up a full white.
  EXPECT_EQ(form->Stg->Playfield->Pixel(10, 10), 0x0861);
  EXPECT_EQ(form->FadeCount, 14);
}

TEST_F(PresentTest, FinishFrameBlinksTheFpsText) {
  // An all-white font makes a lit pixel depend on where a glyph is placed and not on its shape.
  test::WriteBmp("bmp/font3.bmp", 320, 8, [](int, int) { return 0xFFFFFFu; });
  form->Stg->LoadSheet("bmp\\font3.bmp", 8, 8, 20, 1, 27, 0);
  form->Fps = 40;
  // The text shows while tick modulo 1024 is above 512: off at 512, on at 513 and 1023, and off
  // again at 1024, where the remainder is 0.
  for (uint32_t tick : {512u, 513u, 1023u, 1024u}) {
    form->Stg->Playfield->FillRect(TRect{0, 0, 300, 300}, 0);
    game.backend.Clock = tick;
    form->FinishFrame();
    // "FPSx40": six glyphs centred on 270, from 270 - 24 to 270 + 18.
    const bool shown = tick % 1024 > 512;
    // The glyphs are 8 by 8, so the text covers rows 18 to 25. The checks take the first glyph's
    // top left corner, the last glyph's bottom left corner and the pixel just left of the text.
    EXPECT_EQ(form->Stg->Playfield->Pixel(246, 18) != 0, shown) << tick;
    EXPECT_EQ(form->Stg->Playfield->Pixel(288, 25) != 0, shown) << tick;
    EXPECT_EQ(form->Stg->Playfield->Pixel(245, 18), 0) << tick;
    EXPECT_EQ(Shown(170 + 246, 90 + 18) != 0, shown) << tick;  // and presented
  }
}

// The order in which the 25 blocks first brighten, seen at each present.
std::vector<int> WipeOrder(HeadlessBackend& backend, TForm1& form, uint64_t seed, int* presents) {
  SeedCosmeticRandom(seed);
  std::vector<int> order;
  std::set<int> seen;
  *presents = 0;
  // Runs at each present and notes the blocks that have turned bright since the one before.
  backend.OnPresent = [&](HeadlessBackend&, const TDDDDSurface& screen) {
    ++*presents;
    for (int i = 0; i < 25; ++i) {
      // Blocks are 60 pixels square, numbered row by row from the playfield's corner on the
      // screen. Block 7 is column 2, row 1, so it starts at (290, 150).
      const int x = 170 + (i % 5) * 60, y = 90 + (i / 5) * 60;
      if (screen.Pixel(x, y) != 0 && screen.Pixel(x + 59, y + 59) != 0 && seen.insert(i).second) order.push_back(i);
    }
    // Exactly one new block lights up per present until all 25 are lit.
    EXPECT_EQ(static_cast<int>(order.size()), std::min(*presents, 25));
  };
  form.Stg->Playfield->FillRect(TRect{0, 0, 300, 300}, 0);
  form.WipeScreen();
  // The callback refers to this function's local variables, so it has to be removed before they go
  // out of scope.
  backend.OnPresent = nullptr;
  return order;
}

TEST_F(PresentTest, WipeRunsFortyOneStepsOnTheClock) {
  // Leaves a sound request pending, to check below that the wipe has dealt with it by the time it
  // returns.
  form->Stg->PlaySound(3);
  const uint32_t start = game.backend.Clock;
  const uint64_t pumps = game.backend.PumpCount;
  int presents = 0;
  const std::vector<int> first = WipeOrder(game.backend, *form, 7, &presents);
  EXPECT_EQ(presents, 41);
  EXPECT_EQ(game.backend.Clock - start, 41u * 25u);
  EXPECT_GE(game.backend.PumpCount - pumps, 41u);
  EXPECT_EQ(form->Stg->Sounds[3].Requested, 0);
  ASSERT_EQ(first.size(), 25u);
  EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), 25u);

  // Every block ends with 15 additions of $101010 to black.
  TDDDDSurface ref(2, 1);
  // Builds the expected colour with the same blend routine, so that its rounding matches the
  // wipe's step by step.
  for (int i = 0; i < 15; ++i) form->Alpha->FillBlend(ref, TRect{0, 0, 2, 1}, form->Alpha->RGBTo16(0x101010), 0);
  const auto& px = form->Stg->Playfield->Pixels();
  // Without this check a wipe that drew nothing could pass the comparison below, since both sides
  // would be black.
  EXPECT_NE(ref.Pixel(0, 0), 0);
  EXPECT_TRUE(std::all_of(px.begin(), px.end(), [&ref](uint16_t p) { return p == ref.Pixel(0, 0); }));

  // The picks come from the cosmetic generator alone.
  EXPECT_EQ(WipeOrder(game.backend, *form, 7, &presents), first);
  // WipeOrder sets the seed and blackens the playfield itself, so a repeat with seed 7 has to
  // match although the clock and the form have moved on.
  EXPECT_NE(WipeOrder(game.backend, *form, 8, &presents), first);
}

}  // namespace
}  // namespace quill
