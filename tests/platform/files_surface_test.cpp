/*
 * Checks case-blind path lookup, whole-block file reads and writes, and 16-bit surface drawing
 * against small hand-made inputs. The file tests work in a temporary directory and reach the same
 * file through differently spelled names. The surface tests give pixels distinct values, so a
 * wrong offset, clip or copy order shows up as a wrong number.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/files.h"
#include "platform/surface.h"
#include "tests/common/testutil.h"

namespace quill {
namespace {

TEST(Files, ResolverMatchesEachComponentWithoutCase) {
  test::TempDir dir;
  test::WriteFile("BMP/Sub/Title.BMP", {1});
  EXPECT_EQ(ResolvePath("bmp\\sub\\title.bmp"), "BMP/Sub/Title.BMP");
  EXPECT_TRUE(FileExists("bmp\\SUB\\title.bmp"));
  // A name that does not exist keeps its spelling for what is missing.
  EXPECT_EQ(ResolvePath("bmp\\new\\x.dat"), "BMP/new/x.dat");
  // The name matches the folder BMP, but a folder does not count as a file.
  EXPECT_FALSE(FileExists("bmp"));
  EXPECT_TRUE(DirectoryExists("Bmp"));
}

TEST(Files, ReadBlockAndAtomicWrite) {
  test::TempDir dir;
  uint8_t buf[4] = {9, 9, 9, 9};
  EXPECT_EQ(ReadBlock("a.dat", buf, 4), ReadResult::Missing);
  test::WriteFile("a.dat", {1, 2, 3});
  EXPECT_EQ(ReadBlock("a.dat", buf, 4), ReadResult::Short);
  // A short read must leave the caller's buffer as it was.
  EXPECT_EQ(buf[0], 9);
  test::WriteFile("a.dat", {1, 2, 3, 4, 5});
  bool longer = false;
  EXPECT_EQ(ReadBlock("A.DAT", buf, 4, &longer), ReadResult::Ok);  // found without case
  EXPECT_TRUE(longer);
  EXPECT_EQ(buf[3], 4);
  const uint8_t data[4] = {5, 6, 7, 8};
  // Had this made a second file beside a.dat, the next read could still find the old five bytes
  // and set longer.
  ASSERT_TRUE(WriteAtomic("A.DAT", data, 4));  // replaces a.dat, found without case
  EXPECT_EQ(ReadBlock("a.dat", buf, 4, &longer), ReadResult::Ok);
  EXPECT_FALSE(longer);
  EXPECT_EQ(buf[3], 8);
  std::string error;
  EXPECT_FALSE(WriteAtomic("nofolder\\b.dat", data, 4, &error));
  EXPECT_NE(error.find("the folder nofolder"), std::string::npos) << error;
}

TEST(Surface, BlitClipsKeysAndRejectsOutsideSource) {
  TDDDDSurface src(4, 2), dst(4, 4);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) src.SetPixel(x, y, static_cast<uint16_t>(x == 1 ? 0 : 10 * y + x + 1));
  dst.FillRect(TRect{0, 0, 4, 4}, 7);
  // Source row 0 is 1, 0, 3, 4. Starting at x = -1 drops the 1, so 3 lands at x = 1 and 4 at x =
  // 2; source row 1 would fall on y = 4 and is clipped.
  dst.BltFast(-1, 3, src, TRect{0, 0, 4, 2}, BLT_SRCCOLORKEY);
  // Column 1 of the source is key 0: the destination keeps 7 there.
  EXPECT_EQ(dst.Pixel(0, 3), 7);
  EXPECT_EQ(dst.Pixel(1, 3), 3);
  EXPECT_EQ(dst.Pixel(2, 3), 4);
  EXPECT_EQ(dst.Pixel(0, 2), 7);
  dst.BltFast(0, 0, src, TRect{0, 0, 5, 2}, 0);  // past the source: nothing
  EXPECT_EQ(dst.Pixel(0, 0), 7);
  dst.BltFast(0, 0, src, TRect{2, 0, 2, 2}, 0);  // empty: nothing
  EXPECT_EQ(dst.Pixel(0, 0), 7);
}

TEST(Surface, OverlappingCopyOnOneSurfaceActsLikeMemmove) {
  TDDDDSurface s(6, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) s.SetPixel(x, y, static_cast<uint16_t>(y * 10 + x + 1));
  // A plain left-to-right copy would reread its own output and leave 2 at x = 5 instead of 4.
  s.BltFast(2, 0, s, TRect{0, 0, 4, 1}, 0);  // shift a row right by 2
  EXPECT_EQ(s.Pixel(2, 0), 1);
  EXPECT_EQ(s.Pixel(5, 0), 4);
  // Row 1 must reach row 2 before row 0 overwrites it, otherwise (0, 2) would be 1.
  s.BltFast(0, 1, s, TRect{0, 0, 6, 2}, 0);  // shift rows down by 1
  EXPECT_EQ(s.Pixel(0, 2), 11);
  EXPECT_EQ(s.Pixel(5, 1), 4);
}

TEST(Surface, LoadBmpConvertsTo565AtTopLeft) {
  test::TempDir dir;
  test::WriteBmp("p.bmp", 2, 2, [](int x, int y) { return x == 1 && y == 0 ? 0xFF0000u : 0x00FF00u; });
  TDDDDSurface s(3, 3);
  ASSERT_TRUE(s.LoadFromFile("P.bmp"));
  EXPECT_EQ(s.Pixel(1, 0), 0xF800);
  EXPECT_EQ(s.Pixel(0, 1), 0x07E0);
  // The picture is 2 x 2, so this corner of the 3 x 3 surface stays untouched.
  EXPECT_EQ(s.Pixel(2, 2), 0);
  EXPECT_FALSE(s.LoadFromFile("missing.bmp"));
}

}  // namespace
}  // namespace quill
