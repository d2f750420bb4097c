/*
 * Draws sprites, text and fills into a software playfield and reads pixels back, then requests
 * sounds and reads the calls a headless backend logged. Expected pixels come from the loaded
 * sheet, the blending object or fixed 16-bit values. The fixture owns one TSTG and the objects
 * behind two defs globals, so sheets, playfield and globals are shared by the steps of a test.
 * Steps therefore clear the field or the log before acting, or an earlier result would be read as
 * the new one. The sound tests build on the same fixture and load four waves first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/dddd.h"
#include "stage/stg.h"
#include "support/alpha16.h"
#include "support/defs.h"
#include "tests/common/game_fixture.h"

namespace quill {
namespace {

// Each cell of a W x H grid gets its own colour, so a drawn pixel tells
// which cell it came from.
uint32_t CellColour(int x, int y, int w, int h) {
  // Steps of 8 in red and 4 in green survive the cut to 5 and 6 bits, so neighbouring cells stay
  // distinct after loading. Red repeats after 31 columns and green then moves on: column 42, row 2
  // gives red 8 * 12 = 96 and green 4 * 34 = 136, while column 11 in that row has green 132. Red
  // is at least 8, so no cell is black like the cleared field. Green stays within a byte for rows
  // 0 to 3 only.
  const int col = x / w, row = y / h;
  const uint32_t red = 8u * (1 + col % 31), green = 4u * (1 + row * 16 + col / 31);
  return (red << 16) | (green << 8) | 0x80;
}

void WriteGridBmp(const std::string& path, int w, int h, int cols, int rows) {
  test::WriteBmp(path, w * cols, h * rows, [w, h](int x, int y) { return CellColour(x, y, w, h); });
}

class SheetsTest : public ::testing::Test {
 protected:
  SheetsTest() {
    // Pictures and globals are in place before TSTG is built, so its constructor can use both.
    test::WriteStatusPictures();
    // A new Talpha16 starts with Is565 at 0, while the software surfaces are 5-6-5.
    alpha.Is565 = 1;
    defs::Alpha = &alpha;
    defs::DDSD = &ddsd;
    stg = std::make_unique<TSTG>();
  }
  // The globals point into this fixture and must not outlive it. Members are destroyed after this
  // body, so stg goes away with both globals already null.
  ~SheetsTest() override {
    defs::Alpha = nullptr;
    defs::DDSD = nullptr;
  }

  bool PlayfieldBlack() const {
    const auto& px = stg->Playfield->Pixels();
    return std::all_of(px.begin(), px.end(), [](uint16_t p) { return p == 0; });
  }
  void ClearField(uint16_t v = 0) { stg->Playfield->FillRect(TRect{0, 0, 300, 300}, v); }

  // Declared first, so it is built before stg and destroyed after it.
  test::HeadlessGame game;
  Talpha16 alpha;
  TDDSD ddsd;
  std::unique_ptr<TSTG> stg;
};

TEST_F(SheetsTest, FrameNumbersRunOnIntoTheNextRows) {
  WriteGridBmp("bmp/grid.bmp", 48, 10, 13, 3);  // 13 cells of 48 a row
  // The file is written with a forward slash and loaded with a backslash; both must reach the same
  // file.
  stg->LoadSheet("bmp\\grid.bmp", 48, 10, 1, 3, 5, 0);
  ASSERT_EQ(stg->Sheets[5].Loaded, 1);
  const TDDDDSurface& sheet = *stg->Sheets[5].Surface;
  // Frame and row count from 1, the cells from 0. Frame 15 of row 2 is 2 past the 13 cells of a
  // row, so it lands on the second cell of row 3: (1, 2).
  struct Case {
    uint8_t frame, row;
    int cellX, cellY;
  } cases[] = {{1, 1, 0, 0}, {13, 1, 12, 0}, {14, 1, 0, 1}, {27, 1, 0, 2}, {15, 2, 1, 2}};
  for (const Case& c : cases) {
    ClearField();
    stg->DrawSprite(100, 100, c.frame, c.row, 5, 0);
    // Centred: the top left corner lands at (100 - 24, 100 - 5).
    EXPECT_EQ(stg->Playfield->Pixel(76, 95), sheet.Pixel(c.cellX * 48, c.cellY * 10)) << int(c.frame);
    EXPECT_EQ(stg->Playfield->Pixel(123, 104), sheet.Pixel(c.cellX * 48 + 47, c.cellY * 10 + 9)) << int(c.frame);
    // The sprite covers columns 76 to 123, so 75 and 124 are the first columns outside it.
    EXPECT_EQ(stg->Playfield->Pixel(75, 95), 0);
    EXPECT_EQ(stg->Playfield->Pixel(124, 104), 0);
  }
}

TEST_F(SheetsTest, DrawModes) {
  // One white cell with a flash copy in slot 1, the same without in slot 2.
  test::WriteSolidBmp("bmp/white.bmp", 20, 20, 0xFFFFFF);
  stg->LoadSheet("bmp\\white.bmp", 20, 20, 1, 1, 1, 1);
  stg->LoadSheet("bmp\\white.bmp", 20, 20, 1, 1, 2, 0);
  ASSERT_EQ(stg->Sheets[1].HasFlash, 1);
  ASSERT_EQ(stg->Sheets[2].HasFlash, 0);
  const uint16_t flash = stg->Sheets[1].FlashSurface->Pixel(0, 0);
  const uint16_t ground = 0x4208;  // dark grey under every sprite
  // What the blending primitive gives for one pixel pair.
  auto blended = [this, ground](uint8_t level, int kind) {
    // Two pixels wide because the blending works on pairs; an area one pixel wide would draw
    // nothing.
    TDDDDSurface dest(2, 1);
    dest.FillRect(TRect{0, 0, 2, 1}, ground);
    // A negative kind selects the plain add of mode 4. Otherwise kind 1 is the weighted blend of
    // modes 11 to 25 and kind 0 the weighted add of modes 31 to 45. The level is 16 times the
    // distance from 10 or 30: mode 18 gives 8 * 16 = 128. Modes 10 and 30 come to level 0 and
    // leave the ground as it was.
    if (kind < 0) {
      alpha.Blend(dest, 0, 0, *stg->Sheets[1].Surface, TRect{0, 0, 2, 1}, 0);
    } else {
      alpha.DrawAlpha(dest, 0, 0, *stg->Sheets[1].Surface, TRect{0, 0, 2, 1}, level, static_cast<uint8_t>(kind));
    }
    return dest.Pixel(0, 0);
  };
  struct Case {
    uint8_t sheet, mode;
    uint16_t want;
  } cases[] = {
      {1, 0, 0xFFFF},           {1, 1, flash},    {2, 1, 0xFFFF},  // flash asked of a sheet without a flash copy
      {1, 4, blended(0, -1)},   {1, 10, ground},  {1, 11, blended(16, 1)}, {1, 18, blended(128, 1)},
      {1, 25, blended(240, 1)}, {1, 30, ground},  {1, 31, blended(16, 0)}, {1, 38, blended(128, 0)},
      {1, 45, blended(240, 0)}, {1, 2, ground},   {1, 3, ground},          {1, 5, ground},
      {1, 6, ground},           {1, 9, ground},   {1, 26, ground},         {1, 29, ground},
      {1, 46, ground},          {1, 255, ground},
  };
  for (const Case& c : cases) {
    // Grey rather than black, so a mode that draws nothing can be told from one that draws black.
    ClearField(ground);
    stg->DrawSprite(150, 150, 1, 1, c.sheet, c.mode);
    EXPECT_EQ(stg->Playfield->Pixel(140, 140), c.want) << "mode " << int(c.mode) << " sheet " << int(c.sheet);
    EXPECT_EQ(stg->Playfield->Pixel(139, 140), ground) << int(c.mode);
  }
  // Known values: half-weight blend and add of white over black.
  ClearField();
  stg->DrawSprite(150, 150, 1, 1, 1, 18);
  EXPECT_EQ(stg->Playfield->Pixel(140, 140), 0x7BEF);
  ClearField();
  stg->DrawSprite(150, 150, 1, 1, 1, 4);
  EXPECT_EQ(stg->Playfield->Pixel(140, 140), 0xF7DE);  // the add drops each channel's low bit
}

TEST_F(SheetsTest, BadCellsAndSlotsDrawNothing) {
  test::WriteSolidBmp("bmp/white.bmp", 64, 64, 0xFFFFFF);
  for (int slot : {3, 4, 6}) stg->LoadSheet("bmp\\white.bmp", 32, 32, 1, 1, slot, 0);
  // The picture holds 2 x 2 cells of 32. Frame 3 must not wrap to the second row, since the wrap
  // does not follow the picture's width. With height 1 << 30, row 3 would start at 2 * 2^30 =
  // 2^31, one more than an int32_t holds.
  struct Case {
    const char* what;
    int32_t w, h;
    uint8_t frame, row, sheet;
  } cases[] = {
      {"width 0", 0, 32, 1, 1, 3},
      {"height 0", 32, 0, 1, 1, 3},
      {"negative width", -8, 32, 1, 1, 3},
      {"width over 640", 641, 32, 5, 1, 3},
      {"frame 0", 32, 32, 0, 1, 3},
      {"row 0", 32, 32, 1, 0, 3},
      {"cell right of picture", 32, 32, 3, 1, 3},
      {"cell below picture", 32, 32, 1, 3, 3},
      {"huge height", 32, 1 << 30, 1, 3, 3},
      {"unloaded slot", 32, 32, 1, 1, 7},
      {"sheet 41", 32, 32, 1, 1, 41},
      {"sheet 255", 32, 32, 1, 1, 255},
  };
  for (const Case& c : cases) {
    // The cell size is set directly in the loaded slot, so sizes that do not suit the picture
    // reach DrawSprite.
    stg->Sheets[3].CellWidth = c.w;
    stg->Sheets[3].CellHeight = c.h;
    ClearField();
    stg->DrawSprite(150, 150, c.frame, c.row, c.sheet, 0);
    EXPECT_TRUE(PlayfieldBlack()) << c.what;
  }
  // The frame wrap carries the row byte from 255 to 0: outside too.
  stg->Sheets[4].CellWidth = 3;
  // With 48-pixel cells a row holds 13, so cells 3 wide fit more than 200 times. Frame 255 then
  // wraps exactly once, and row 255 + 1 becomes 0 in a byte.
  stg->Sheets[4].CellHeight = 1;
  ClearField();
  stg->DrawSprite(150, 150, 255, 255, 4, 0);
  EXPECT_TRUE(PlayfieldBlack());
}

TEST_F(SheetsTest, TextPlacementForBothFonts) {
  WriteGridBmp("bmp/font2.bmp", 12, 16, 43, 3);
  WriteGridBmp("bmp/font3.bmp", 8, 8, 40, 1);
  // The 20 and 1 passed here do not limit what can be drawn: glyph 43 and row 3 are both reached
  // below.
  stg->LoadSheet("bmp\\font2.bmp", 12, 16, 20, 1, 28, 0);
  stg->LoadSheet("bmp\\font3.bmp", 8, 8, 20, 1, 27, 0);
  const TDDDDSurface& large = *stg->Sheets[28].Surface;
  const TDDDDSurface& small = *stg->Sheets[27].Surface;
  // Glyphs and rows count from 1. Each cell has a single colour, so its top left pixel stands for
  // the whole glyph.
  auto largeGlyph = [&large](int g, int row) { return large.Pixel((g - 1) * 12, (row - 1) * 16); };
  auto smallGlyph = [&small](int g) { return small.Pixel((g - 1) * 8, 0); };

  // "Ab": A is glyph 11, the lower-case b falls back to glyph 1.
  ClearField();
  // Two glyphs of 12 centred on 150 cover columns 138 to 161, and 16 rows centred on 100 start at
  // 92.
  stg->DrawText(150, 100, "Ab", 0);
  EXPECT_EQ(stg->Playfield->Pixel(138, 92), largeGlyph(11, 1));
  EXPECT_EQ(stg->Playfield->Pixel(150, 92), largeGlyph(1, 1));
  EXPECT_EQ(stg->Playfield->Pixel(161, 107), largeGlyph(1, 1));
  EXPECT_EQ(stg->Playfield->Pixel(137, 92), 0);
  EXPECT_EQ(stg->Playfield->Pixel(162, 92), 0);

  // Style 2 takes row 3; "x" and "%" are the last glyphs.
  ClearField();
  stg->DrawText(150, 100, "x%", 2);
  EXPECT_EQ(stg->Playfield->Pixel(138, 92), largeGlyph(42, 3));
  EXPECT_EQ(stg->Playfield->Pixel(150, 92), largeGlyph(43, 3));

  // Style 3: centres from X - 4n + 4, 7 apart, so glyphs overlap by a column.
  ClearField();
  // The small font has its own glyph numbers: "x" is 11 here but 42 in the large one.
  stg->DrawText(100, 50, "x-9", 3);
  EXPECT_EQ(stg->Playfield->Pixel(88, 46), smallGlyph(11));   // centre 92
  EXPECT_EQ(stg->Playfield->Pixel(95, 46), smallGlyph(40));   // centre 99, over the x's last column
  EXPECT_EQ(stg->Playfield->Pixel(102, 46), smallGlyph(10));  // centre 106
  EXPECT_EQ(stg->Playfield->Pixel(109, 53), smallGlyph(10));
  EXPECT_EQ(stg->Playfield->Pixel(87, 46), 0);
  EXPECT_EQ(stg->Playfield->Pixel(110, 46), 0);

  // Styles past 3 draw nothing, and neither does an empty string.
  for (uint8_t style : {uint8_t{4}, uint8_t{255}}) {
    ClearField();
    stg->DrawText(150, 100, "ABC", style);
    EXPECT_TRUE(PlayfieldBlack()) << int(style);
  }
  ClearField();
  stg->DrawText(150, 100, "", 0);
  EXPECT_TRUE(PlayfieldBlack());
}

TEST_F(SheetsTest, FlashCopyPerPixelLayout) {
  // White on the left half, black on the right (the border on an even column).
  test::WriteBmp("bmp/half.bmp", 8, 2, [](int x, int) { return x < 4 ? 0xFFFFFFu : 0u; });
  // Both values hold red 26 and blue 30; green is about half, 31 of 63 in 5-6-5 and 15 of 31 in
  // 5-5-5.
  struct Case {
    uint8_t is565;
    uint16_t white;
  } cases[] = {{1, 0xD3FE}, {0, 0x69FE}};
  for (const Case& c : cases) {
    // Set before LoadSheet, which makes the flash copy in the layout chosen at that moment.
    alpha.Is565 = c.is565;
    stg->LoadSheet("bmp\\half.bmp", 4, 2, 2, 1, 0, 1);
    const TSpriteSheet& s = stg->Sheets[0];
    ASSERT_EQ(s.HasFlash, 1);
    EXPECT_EQ(s.FlashSurface->Pixel(0, 0), c.white) << int(c.is565);
    EXPECT_EQ(s.FlashSurface->Pixel(3, 1), c.white) << int(c.is565);
    EXPECT_EQ(s.FlashSurface->Pixel(4, 0), 0) << int(c.is565);
    EXPECT_EQ(s.FlashSurface->Pixel(7, 1), 0) << int(c.is565);
    // The picture itself stays 5-6-5 white in both rounds; only the flash copy follows Is565.
    EXPECT_EQ(s.Surface->Pixel(0, 0), 0xFFFF);
  }
  // A black picture gives a black flash copy.
  test::WriteSolidBmp("bmp/black.bmp", 6, 6, 0);
  stg->LoadSheet("bmp\\black.bmp", 6, 6, 1, 1, 0, 1);
  const auto& px = stg->Sheets[0].FlashSurface->Pixels();
  EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](uint16_t p) { return p == 0; }));
}

TEST_F(SheetsTest, ReloadingReplacesSurfacesAndBadFilesKeepTheSlot) {
  test::WriteSolidBmp("bmp/a.bmp", 40, 20, 0xFFFFFF);
  test::WriteSolidBmp("bmp/b.bmp", 30, 10, 0x808080);
  // The signature is right but the header is cut short, so the load must fail after the file was
  // found.
  test::WriteFile("bmp/bad.bmp", {'B', 'M', 1, 2, 3});
  stg->LoadSheet("bmp\\a.bmp", 20, 20, 2, 1, 10, 1);
  EXPECT_EQ(stg->Sheets[10].Surface->Width(), 40);
  EXPECT_EQ(stg->Sheets[10].HasFlash, 1);

  // The second load asks for no flash copy, so none is left.
  stg->LoadSheet("BMP\\B.BMP", 15, 10, 2, 1, 10, 0);
  // A reference to the slot, not a copy, so the checks after the later loads see its current
  // state.
  const TSpriteSheet& s = stg->Sheets[10];
  EXPECT_EQ(s.Surface->Width(), 30);
  EXPECT_EQ(s.Surface->Height(), 10);
  EXPECT_EQ(s.HasFlash, 0);
  EXPECT_EQ(s.FlashSurface.get(), nullptr);
  EXPECT_EQ(s.CellWidth, 15);
  EXPECT_EQ(stg->QuitRequest, 0);

  for (const char* name : {"bmp\\missing.bmp", "bmp\\bad.bmp"}) {
    // Reset each round, so the 255 must come from this load.
    stg->QuitRequest = 0;
    // Comparing the pointer shows that the same surface object is kept, not an equal one loaded
    // again.
    const TDDDDSurface* before = s.Surface.get();
    // Cell size 5 and the flash request differ from what the slot holds, so a partly applied load
    // would show.
    stg->LoadSheet(name, 5, 5, 1, 1, 10, 1);
    EXPECT_EQ(stg->QuitRequest, 255) << name;
    EXPECT_EQ(s.Surface.get(), before) << name;
    EXPECT_EQ(s.CellWidth, 15) << name;
    EXPECT_EQ(s.HasFlash, 0) << name;
    EXPECT_EQ(s.Loaded, 1) << name;
  }
}

TEST_F(SheetsTest, FillOpaqueKeepsKeyPixelsAndClips) {
  TDDDDSurface surface(10, 4);
  surface.FillRect(TRect{0, 0, 10, 4}, 0x1234);
  // A pixel of the key value 0 inside the filled area; it must come through untouched.
  surface.SetPixel(2, 1, 0);
  // Given reversed and reaching past the surface.
  stg->FillOpaque(surface, TRect{20, 3, 1, -5}, 0xFFFFFF, 0);
  // The rectangle is put in order as columns 1 to 20 and rows -5 to 3, then cut to columns 1 to 9
  // and rows 0 to 2. Right and bottom are exclusive, so row 3 keeps its old colour.
  EXPECT_EQ(surface.Pixel(0, 0), 0x1234);
  EXPECT_EQ(surface.Pixel(1, 0), 0xFFFF);
  EXPECT_EQ(surface.Pixel(9, 2), 0xFFFF);
  EXPECT_EQ(surface.Pixel(2, 1), 0);
  EXPECT_EQ(surface.Pixel(5, 3), 0x1234);
  stg->ClearPlayfield();
  EXPECT_TRUE(PlayfieldBlack());
}

class SoundTest : public SheetsTest {
 protected:
  SoundTest() {
    for (const char* f : {"se/a.wav", "se/b.wav", "se/c.wav", "se/d.wav"}) test::WriteFile(f, test::SilentWave());
    // The channel comes before the slot. Slots 0 and 9 share channel 0, which lets the tests make
    // two sounds compete for it.
    stg->LoadSound("se\\a.wav", 0, 0);
    stg->LoadSound("se\\b.wav", 0, 9);
    stg->LoadSound("se\\c.wav", 4, 4);
    stg->LoadSound("se\\d.wav", 3, 3);
    // A setting of 5 reaches the backend as volume -500, the default in Play; 0 stays 0.
    stg->WaveVolume = 5;
  }
  std::vector<std::string> Flush() {
    // Cleared first, so the result holds only the calls made by this flush.
    game.backend.Log.clear();
    stg->FlushSounds();
    return game.backend.Log;
  }
  // Valid for loaded slots only, since Wave is null in a slot whose file was missing.
  int Wave(int slot) const { return stg->Sounds[slot].Wave->Handle(); }
  std::string Play(int ch, int slot, int volume = -500) const {
    return "play " + std::to_string(ch) + " " + std::to_string(Wave(slot)) + " " + std::to_string(volume);
  }
};

TEST_F(SoundTest, FlushStartsEachChannelOnceWithItsHighestSlot) {
  // Slot 9 is requested before slot 0 and still wins, so the slot number decides and not the order
  // of requests. Slot 0's request is used up as well and does not sound on the next flush. The
  // three requests for slot 4 give one start.
  stg->PlaySound(9);
  stg->PlaySound(0);
  stg->PlaySound(4);
  stg->PlaySound(4);
  stg->PlaySound(4);
  const std::vector<std::string> want = {"stop 0", Play(0, 9), "stop 4", Play(4, 4)};
  EXPECT_EQ(Flush(), want);
  EXPECT_EQ(stg->ChannelSound[0], 9);
  EXPECT_EQ(stg->ChannelSound[4], 4);
  EXPECT_TRUE(Flush().empty());  // the requests were consumed

  stg->WaveVolume = 0;
  stg->PlaySound(0);
  EXPECT_EQ(Flush(), (std::vector<std::string>{"stop 0", Play(0, 0, 0)}));
  EXPECT_EQ(stg->ChannelSound[0], 0);
}

TEST_F(SoundTest, SeOffClearsRequestsButStartsNothing) {
  stg->SeOff = 1;
  stg->PlaySound(9);
  stg->PlaySound(3);
  EXPECT_TRUE(Flush().empty());
  for (const TSoundSlot& s : stg->Sounds) EXPECT_EQ(s.Requested, 0);
  for (uint8_t p : stg->ChannelPlay) EXPECT_EQ(p, 0);
  EXPECT_EQ(stg->ChannelSound[0], 9);  // the channel still takes its new wave
  // Sounds requested while SeOff was set must not start late once it is cleared.
  stg->SeOff = 0;
  EXPECT_TRUE(Flush().empty());
}

TEST_F(SoundTest, MissingWaveLeavesTheSlotSilent) {
  // Channel 3 has to hold slot 3 first, or its release to 255, meaning no slot, could not be seen.
  stg->PlaySound(3);
  Flush();
  ASSERT_EQ(stg->ChannelSound[3], 3);
  // Reloaded from a missing file: unloaded, and the channel lets go of it.
  stg->LoadSound("se\\gone.wav", 3, 3);
  EXPECT_EQ(stg->Sounds[3].Loaded, 0);
  EXPECT_EQ(stg->Sounds[3].Wave.get(), nullptr);
  EXPECT_EQ(stg->Sounds[3].FileName, "se\\gone.wav");
  EXPECT_EQ(stg->ChannelSound[3], 255);
  stg->PlaySound(3);
  stg->PlaySound(20);  // never loaded
  EXPECT_TRUE(Flush().empty());
  EXPECT_EQ(stg->Sounds[3].Requested, 0);
  EXPECT_EQ(stg->Sounds[20].Requested, 0);
}

}  // namespace
}  // namespace quill
