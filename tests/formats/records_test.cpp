// Stage and enemy data records: byte layout, conversions, file reads.
#include <gtest/gtest.h>

#include <filesystem>

#include "formats/enemy_set_data.h"
#include "formats/stage_data.h"
#include "tests/common/testutil.h"

namespace quill {
namespace {

// Puts distinct values at the first and last elements of the fields, so a wrong offset or swapped
// index shows up in the encoded bytes.
TStageData SampleStage() {
  TStageData s;
  s.PartsFileName.Set("bmp\\parts1.bmp");
  s.PartsFileName.Raw[200] = 0x5A;  // junk past the length survives
  // The two halves differ, which exposes a wrong byte order; 0xBEEF below also needs all 16 bits
  // unsigned.
  s.GotoLineFrom = 0x1234;
  s.GotoLineTo = 0xBEEF;
  s.Part(0, 0) = 1;
  s.Part(0, 511) = 2;
  s.Part(1, 0) = 3;
  s.Part(5, 511) = 4;
  s.SpeedAdd[0] = 5;
  s.SpeedAdd[511] = 6;
  s.Enemy(0, 0) = 7;
  s.Enemy(1, 0) = 8;
  s.Enemy(5, 511) = 255;
  return s;
}

TEST(StageData, GoldenBytesAtEveryOffset) {
  const std::vector<uint8_t> b = EncodeStageData(SampleStage());
  // 256 for the name, 2 + 2 for the line numbers, 6 * 512 for the parts, 512 for the speeds and 6
  // * 512 for the enemies.
  ASSERT_EQ(b.size(), 6916u);
  EXPECT_EQ(b[0], 14);
  EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 15), "bmp\\parts1.bmp");
  EXPECT_EQ(b[200], 0x5A);
  EXPECT_EQ(b[256], 0x34);
  EXPECT_EQ(b[257], 0x12);
  EXPECT_EQ(b[258], 0xEF);
  EXPECT_EQ(b[259], 0xBE);
  // Cells are stored column by column, so a cell lies at column * 512 + row from the start of its
  // table.
  EXPECT_EQ(b[260], 1);              // column 0, row 0
  EXPECT_EQ(b[260 + 511], 2);        // column 0, row 511
  EXPECT_EQ(b[260 + 512], 3);        // column 1, row 0
  EXPECT_EQ(b[260 + 5 * 512 + 511], 4);
  EXPECT_EQ(b[3331], 4);             // last MapParts byte
  EXPECT_EQ(b[3332], 5);
  EXPECT_EQ(b[3843], 6);
  EXPECT_EQ(b[3844], 7);
  EXPECT_EQ(b[3844 + 512], 8);
  EXPECT_EQ(b[6915], 255);
  // Counts what the sample set: 14 letters, their length byte, the junk byte, four line number
  // bytes, four parts, two speeds and three enemies. Any other nonzero byte would mean that an
  // unset field is not zero.
  size_t nonzero = 0;
  for (uint8_t v : b) nonzero += v != 0;
  EXPECT_EQ(nonzero, 14u + 1 + 1 + 4 + 4 + 2 + 3);

  TStageData back;
  ASSERT_TRUE(DecodeStageData(b.data(), b.size(), back));
  // Encoding again compares the whole record, including the junk behind the name.
  EXPECT_EQ(EncodeStageData(back), b);
  EXPECT_EQ(back.GotoLineFrom, 0x1234);
  EXPECT_EQ(back.Enemy(5, 511), 255);
}

TEST(StageData, ShortStringLengthClampedOnRead) {
  // A length of 255 is the longest the 256-byte name field can hold, so it is taken whole.
  std::vector<uint8_t> b(6916, 'a');
  b[0] = 255;
  TStageData s;
  ASSERT_TRUE(DecodeStageData(b.data(), b.size(), s));
  EXPECT_EQ(s.PartsFileName.Str(), std::string(255, 'a'));
  TShortString<3> small;
  // The stored length 200 exceeds the capacity of 3. Str stops at the capacity, and Set below cuts
  // both the text and the length byte to it.
  small.Raw = {200, 'x', 'y', 'z'};
  EXPECT_EQ(small.Str(), "xyz");
  small.Set("abcdef");
  EXPECT_EQ(small.Raw[0], 3);
  EXPECT_EQ(small.Str(), "abc");
}

TEST(StageData, FileRoundTripShortFilesLeaveRecordUntouched) {
  test::TempDir tmp;
  const TStageData sample = SampleStage();
  std::string err;
  ASSERT_TRUE(WriteStageFile("s.stg", sample, &err)) << err;
  EXPECT_EQ(test::ReadFile("s.stg"), EncodeStageData(sample));
  TStageData in;
  ASSERT_TRUE(ReadStageFile("s.stg", in, &err)) << err;
  EXPECT_EQ(EncodeStageData(in), EncodeStageData(sample));

  // The empty file and the one a single byte short are the two ends of the refused range.
  for (size_t size : {size_t{0}, size_t{6915}}) {
    test::WriteFile("bad.stg", std::vector<uint8_t>(size, 0xAA));
    // Starts from known contents, so a partial read into the caller's record would show.
    TStageData keep = sample;
    err.clear();
    EXPECT_FALSE(ReadStageFile("bad.stg", keep, &err)) << size;
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(EncodeStageData(keep), EncodeStageData(sample)) << size;
  }
  // A longer file gives its first 6916 bytes.
  for (size_t extra : {size_t{1}, size_t{3084}}) {
    std::vector<uint8_t> longer = EncodeStageData(sample);
    longer.resize(longer.size() + extra, 0xAA);
    test::WriteFile("long.stg", longer);
    TStageData got;
    ASSERT_TRUE(ReadStageFile("long.stg", got, &err)) << err;
    EXPECT_EQ(EncodeStageData(got), EncodeStageData(sample)) << extra;
  }
  TStageData keep = sample;
  EXPECT_FALSE(ReadStageFile("missing.stg", keep, &err));
  EXPECT_EQ(EncodeStageData(keep), EncodeStageData(sample));
  // A null buffer is refused even when the stated size is right.
  EXPECT_FALSE(DecodeStageData(nullptr, 6916, keep));
}

TEST(StageData, FailedWriteIntoMissingFolderReported) {
  test::TempDir tmp;
  std::string err;
  EXPECT_FALSE(WriteStageFile("no_such_folder/s.stg", SampleStage(), &err));
  EXPECT_FALSE(err.empty());
  TEnemySetData d = DefaultEnemySetData();
  err.clear();
  EXPECT_FALSE(WriteEnemySetFile("no_such_folder/EnemySetData.dat", d, &err));
  EXPECT_FALSE(err.empty());
  // A failed write must not create the folder on its way.
  EXPECT_FALSE(std::filesystem::exists("no_such_folder"));
}

// The count is pixels / 50, with exact halves going to the even neighbour: 75 is 1.5 and gives 2,
// 125 is 2.5 and also gives 2. Negative sizes give 0. For the largest int, adding 25 before
// dividing would overflow 32 bits.
TEST(StageData, PartsCountRoundsHalfToEven) {
  const struct {
    int pixels, count;
  } cases[] = {{-50, 0}, {0, 0}, {25, 0}, {26, 1}, {50, 1}, {74, 1}, {75, 2}, {100, 2}, {124, 2}, {125, 2},
               {126, 3}, {175, 4}, {225, 4}, {275, 6}, {500, 10}, {640, 13}, {2147483647, 42949673}};
  for (const auto& c : cases) EXPECT_EQ(PartsCount(c.pixels), c.count) << c.pixels;
}

// The record is eight fields of 20 slots with 4 bytes each, field after field, low byte first. A
// value therefore lies at field * 80 + slot * 4: CellHeight[1] is at 80 + 4 = 84 and Score[19] at
// 560 + 76 = 636.
TEST(EnemySetData, GoldenBytesAndDefaults) {
  TEnemySetData d;
  d.CellWidth[0] = 0x01020304;
  d.CellHeight[1] = -2;
  d.HitOffsetX[2] = 3;
  d.HitOffsetY[3] = 4;
  d.HitWidth[4] = 5;
  d.HitHeight[5] = 6;
  // One more than a signed 16-bit number can hold, so a narrower field would change it.
  d.HitPoint[6] = 32768;
  d.Score[19] = 0x7F000001;
  const std::vector<uint8_t> b = EncodeEnemySetData(d);
  ASSERT_EQ(b.size(), 640u);
  const std::vector<uint8_t> w0 = {4, 3, 2, 1};
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 4), w0);
  const std::vector<uint8_t> m2 = {0xFE, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 84, b.begin() + 88), m2);
  EXPECT_EQ(b[160 + 8], 3);
  EXPECT_EQ(b[240 + 12], 4);
  EXPECT_EQ(b[320 + 16], 5);
  EXPECT_EQ(b[400 + 20], 6);
  EXPECT_EQ(b[480 + 24], 0x00);
  EXPECT_EQ(b[480 + 25], 0x80);
  EXPECT_EQ(b[636], 1);
  EXPECT_EQ(b[639], 0x7F);
  TEnemySetData back;
  ASSERT_TRUE(DecodeEnemySetData(b.data(), b.size(), back));
  EXPECT_EQ(EncodeEnemySetData(back), b);
  EXPECT_EQ(back.CellHeight[1], -2);

  const TEnemySetData def = DefaultEnemySetData();
  const std::vector<uint8_t> db = EncodeEnemySetData(def);
  // Reads the defaults from the encoded bytes by field number, in file order from CellWidth as 0
  // to Score as 7. The casts come before the shifts because a byte of 128 or more shifted by 24
  // would not fit in an int.
  auto at = [&](size_t field, int slot) {
    const size_t o = field * 80 + size_t(slot) * 4;
    return int32_t(uint32_t(db[o]) | uint32_t(db[o + 1]) << 8 | uint32_t(db[o + 2]) << 16 | uint32_t(db[o + 3]) << 24);
  };
  EXPECT_EQ(at(0, 6), 150);
  EXPECT_EQ(at(1, 6), 86);
  EXPECT_EQ(at(4, 13), 106);
  EXPECT_EQ(at(5, 13), 94);
  EXPECT_EQ(at(6, 13), 2500);
  EXPECT_EQ(at(7, 17), 1500);
  EXPECT_EQ(at(0, 17), 64);
  EXPECT_EQ(at(7, 1), 150);
  for (int slot = 0; slot < 20; ++slot) {
    EXPECT_EQ(at(2, slot), 0);
    EXPECT_EQ(at(3, slot), 0);
  }
  // The last two slots have no defaults: all eight of their fields are 0.
  for (size_t f = 0; f < 8; ++f)
    for (int slot : {18, 19}) EXPECT_EQ(at(f, slot), 0);
}

TEST(EnemySetData, ShortFilesLeaveRecordUntouchedLongerGiveTheirFirstBytes) {
  test::TempDir tmp;
  const TEnemySetData def = DefaultEnemySetData();
  std::string err;
  ASSERT_TRUE(WriteEnemySetFile("EnemySetData.dat", def, &err)) << err;
  TEnemySetData in;
  ASSERT_TRUE(ReadEnemySetFile("EnemySetData.dat", in, &err)) << err;
  EXPECT_EQ(EncodeEnemySetData(in), EncodeEnemySetData(def));
  for (size_t size : {size_t{0}, size_t{639}}) {
    test::WriteFile("bad.dat", std::vector<uint8_t>(size, 0x11));
    TEnemySetData keep = def;
    EXPECT_FALSE(ReadEnemySetFile("bad.dat", keep, &err)) << size;
    EXPECT_EQ(EncodeEnemySetData(keep), EncodeEnemySetData(def)) << size;
  }
  std::vector<uint8_t> longer = EncodeEnemySetData(def);
  // One byte more than the record; it must be ignored, not make the read fail.
  longer.resize(641, 0x11);
  test::WriteFile("long.dat", longer);
  TEnemySetData got;
  ASSERT_TRUE(ReadEnemySetFile("long.dat", got, &err)) << err;
  EXPECT_EQ(EncodeEnemySetData(got), EncodeEnemySetData(def));
}

TEST(EnemySetData, HitBoxConversions) {
  int32_t ox, oy, w, h;
  // The offset is the middle of the box minus the middle of the cell, each halved as an integer:
  // (3 + 44) / 2 - 50 / 2 = 23 - 25 = -2. The size is the plain difference, 44 - 3 = 41.
  CornersToStored({3, 5, 44, 40}, 50, 50, ox, oy, w, h);
  EXPECT_EQ(ox, -2);
  EXPECT_EQ(oy, -3);
  EXPECT_EQ(w, 41);
  EXPECT_EQ(h, 35);
  // The way back goes half the size to each side of the middle: 25 - 2 = 23, and 41 / 2 = 20 gives
  // 3 and 43. The right edge was 44, so an odd width comes back one pixel smaller.
  THitCorners c = StoredToCorners(ox, oy, w, h, 50, 50);
  EXPECT_EQ(c.Left, 3);
  EXPECT_EQ(c.Top, 5);
  EXPECT_EQ(c.Right, 43);
  EXPECT_EQ(c.Bottom, 39);
  // Odd boxes lose a pixel once, then stay stable.
  CornersToStored(c, 50, 50, ox, oy, w, h);
  // The width is now 40, which halves exactly, so the same corners return.
  const THitCorners again = StoredToCorners(ox, oy, w, h, 50, 50);
  EXPECT_EQ(again.Left, 3);
  EXPECT_EQ(again.Right, 43);
  EXPECT_EQ(again.Bottom, 39);
  // Coinciding corners: size 0.
  CornersToStored({10, 12, 10, 12}, 60, 40, ox, oy, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(ox, -20);
  EXPECT_EQ(oy, -8);
  // Negative sums truncate toward zero.
  CornersToStored({-7, -3, 0, 0}, 7, 5, ox, oy, w, h);
  // -7 / 2 is -3 and half the cell width 7 is 3. Rounding down would give -4 - 3 instead.
  EXPECT_EQ(ox, -3 - 3);
  EXPECT_EQ(oy, -1 - 2);
  // A negative size is not corrected: half of -7 is -3, so Left becomes 6 and Right 0, with the
  // edges swapped.
  c = StoredToCorners(0, 0, -7, -5, 7, 5);
  EXPECT_EQ(c.Left, 3 + 3);
  EXPECT_EQ(c.Right, 3 - 3);
  // Extreme stored values from a foreign file convert without overflow.
  c = StoredToCorners(INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN);
  (void)c;
  CornersToStored({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, INT32_MIN, INT32_MAX, ox, oy, w, h);
  EXPECT_EQ(w, -1);  // 2^32 - 1 wraps
}

}  // namespace
}  // namespace quill
