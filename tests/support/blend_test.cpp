#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/alpha16.h"

namespace quill {
namespace {

uint32_t PairAt(const TDDDDSurface& s, int32_t x, int32_t y) {
  return s.Pixel(x, y) | (static_cast<uint32_t>(s.Pixel(x + 1, y)) << 16);
}
void SetPair(TDDDDSurface& s, int32_t x, int32_t y, uint32_t v) {
  s.SetPixel(x, y, static_cast<uint16_t>(v));
  s.SetPixel(x + 1, y, static_cast<uint16_t>(v >> 16));
}

enum class Op { Blend, DrawAlpha, FillBlend, FillAlpha };

struct PairCase {
  std::string name;
  uint8_t is565;
  Op op;
  uint8_t mode;
  uint8_t level;         // DrawAlpha, FillAlpha
  uint32_t transparent;  // TransparentPair
  uint32_t s;            // source pair; for the fills its low half is the colour
  uint32_t d;            // destination pair before
  uint32_t want;         // destination pair after
};

// One pair drawn on its own, once starting on an even column and once on an
// odd one (the odd start is the unaligned case).
uint32_t RunPair(const PairCase& c, int32_t x) {
  Talpha16 a;
  a.Is565 = c.is565;
  a.TransparentPair = c.transparent;
  TDDDDSurface dest(6, 1), src(6, 1);
  SetPair(dest, x, 0, c.d);
  SetPair(src, x, 0, c.s);
  const TRect r{x, 0, x + 2, 1};
  const uint16_t colour = static_cast<uint16_t>(c.s);
  switch (c.op) {
    case Op::Blend: a.Blend(dest, x, 0, src, r, c.mode); break;
    case Op::DrawAlpha: a.DrawAlpha(dest, x, 0, src, r, c.level, c.mode); break;
    case Op::FillBlend: a.FillBlend(dest, r, colour, c.mode); break;
    case Op::FillAlpha: a.FillAlpha(dest, r, colour, c.level, c.mode); break;
  }
  return PairAt(dest, x, 0);
}

std::vector<PairCase> PairCases() {
  const uint8_t k555 = 0, k565 = 1;
  std::vector<PairCase> v = {
      // Saturating add and its side effects.
      {"add555 red low bit dropped", k555, Op::Blend, 0, 0, 0, 0x04000400, 0x7C007C00, 0x78007800},
      {"add555 grey+grey saturates", k555, Op::Blend, 0, 0, 0, 0x42104210, 0x42104210, 0xFFFFFFFF},
      {"add565 red", k565, Op::Blend, 0, 0, 0, 0x08000800, 0xF800F800, 0xF000F000},
      {"add565 carry into right pixel", k565, Op::Blend, 0, 0, 0, 0x84108410, 0x84108410, 0xFFBFFFBE},
      // One black pixel does not leave the pair out: the pixel under it loses
      // the bits ADD drops; the red carry stays as bit 15 in 5-5-5.
      {"add555 half black pair", k555, Op::Blend, 0, 0, 0, 0x7C000000, 0x7FFF7FFF, 0xFFDF7BDF},
      {"add565 half black pair", k565, Op::Blend, 0, 0, 0, 0xF8000000, 0xFFFFFFFF, 0xF7DEF7DE},
      // Average.
      {"avg555 white over black", k555, Op::Blend, 1, 0, 0, 0x7FFF7FFF, 0, 0x3DEF3DEF},
      {"avg565 white over black", k565, Op::Blend, 1, 0, 0, 0xFFFFFFFF, 0, 0x7BEF7BEF},
      // 5-5-5 subtract: Blend removes with the full complement, bit 15 included.
      {"sub555 blend white pair sets 5,10,15", k555, Op::Blend, 2, 0, 0, 0x7FFF7FFF, 0, 0x84208420},
      {"sub565 blend black source", k565, Op::Blend, 2, 0, 0, 0, 0xFFFFFFFF, 0x08210821},
      {"sub555 blend black source", k555, Op::Blend, 2, 0, 0, 0, 0x7FFF7FFF, 0x84208420},
      {"sub565 drawalpha 7FFF pair not left out", k565, Op::DrawAlpha, 2, 255, 0, 0x7FFF7FFF, 0xFFFFFFFF, 0x8FFF8FFF},
      // Level-weighted modes.
      {"alpha565 k8 white over black", k565, Op::DrawAlpha, 1, 128, 0, 0xFFFFFFFF, 0, 0x7BEF7BEF},
      {"alpha565 k8 white over white", k565, Op::DrawAlpha, 1, 128, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xF7DEF7DE},
      {"drawadd565 k8 drops low bits", k565, Op::DrawAlpha, 0, 128, 0, 0xFFFFFFFF, 0, 0x73CE73CE},
      {"drawalpha level 15 draws nothing", k565, Op::DrawAlpha, 1, 15, 0, 0xFFFFFFFF, 0x12345678, 0x12345678},
      {"drawalpha level 255 is k15", k565, Op::DrawAlpha, 1, 255, 0, 0xFFFFFFFF, 0, 0xF79EF79E},
      {"weighted555 k1", k555, Op::DrawAlpha, 1, 16, 0, 0x7FFF7FFF, 0, 0x04210421},
      {"weighted555 k8", k555, Op::DrawAlpha, 1, 128, 0, 0x7FFF7FFF, 0, 0x3DEF3DEF},
      {"weighted555 k15", k555, Op::DrawAlpha, 1, 255, 0, 0x7FFF7FFF, 0, 0x7BDE7BDE},
      {"weighted555 k15 keeps bit 15", k555, Op::DrawAlpha, 1, 240, 0, 0xFFFFFFFF, 0, 0xFBDEFBDE},
      // Fills.
      {"fillblend565 add sets low bits", k565, Op::FillBlend, 0, 0, 0, 0x0000, 0, 0x08610861},
      {"fillblend555 add", k555, Op::FillBlend, 0, 0, 0, 0x0421, 0x7C007C00, 0x78017801},
      {"fillblend565 avg", k565, Op::FillBlend, 1, 0, 0, 0xFFFF, 0, 0x7BEF7BEF},
      {"fillblend565 sub clears low bits", k565, Op::FillBlend, 2, 0, 0, 0xFFFF, 0xFFFFFFFF, 0xF79EF79E},
      {"fillblend555 sub black", k555, Op::FillBlend, 2, 0, 0, 0x0000, 0x7FFF7FFF, 0x84208420},
      {"fillalpha565 darken box", k565, Op::FillAlpha, 1, 128, 0, 0x0000, 0xFFFFFFFF, 0x7BEF7BEF},
      // Mode 1 of FillAlpha is a plain sum: channels of 32 carry over.
      {"fillalpha555 unclamped carry", k555, Op::FillAlpha, 1, 17, 0, 0x7FFF, 0x7FFF7FFF, 0x84208420},
      {"fillalpha565 add scaled red", k565, Op::FillAlpha, 0, 255, 0, 0xF800, 0, 0xF000F000},
      {"fillalpha565 sub white removes little", k565, Op::FillAlpha, 2, 255, 0, 0xFFFF, 0xFFFFFFFF, 0xF79EF79E},
      {"fillalpha level 15 draws nothing", k565, Op::FillAlpha, 0, 15, 0, 0xFFFF, 0x12345678, 0x12345678},
      {"bad mode draws nothing", k565, Op::FillBlend, 3, 0, 0, 0xFFFF, 0x12345678, 0x12345678},
      {"bad mode blend", k565, Op::Blend, 7, 0, 0, 0xFFFFFFFF, 0x12345678, 0x12345678},
  };
  // White weighted by k/16 for every level step, alone over black.
  const uint16_t white565[15] = {0x0861, 0x18E3, 0x2144, 0x39E7, 0x4248, 0x52CA, 0x7BAF, 0x7BEF,
                                 0x8450, 0xAD35, 0xBDB7, 0xC618, 0xDEBB, 0xE71C, 0xF79E};
  for (int k = 1; k <= 15; ++k) {
    const uint32_t w = white565[k - 1] | (static_cast<uint32_t>(white565[k - 1]) << 16);
    v.push_back({"weighted white k" + std::to_string(k), k565, Op::DrawAlpha, 1, static_cast<uint8_t>(k * 16), 0,
                 0xFFFFFFFF, 0, w});
  }
  return v;
}

TEST(Alpha16Blend, PairResultsBothLayouts) {
  for (const PairCase& c : PairCases()) {
    for (int32_t x : {0, 1}) {
      char got[16];
      const uint32_t r = RunPair(c, x);
      std::snprintf(got, sizeof got, "%08X", r);
      EXPECT_EQ(r, c.want) << c.name << " at column " << x << ": got " << got;
    }
  }
}

TEST(Alpha16Blend, ScaleColor) {
  Talpha16 a;
  a.Is565 = 0;
  EXPECT_EQ(a.ScaleColor(0x7FFF, 128), 0x3DEF);
  EXPECT_EQ(a.ScaleColor(0xFFFF, 255), 0x7BDE);  // bit 15 is not a channel in 5-5-5
  a.Is565 = 1;
  EXPECT_EQ(a.ScaleColor(0xFFFF, 255), 0xF7DE);
  EXPECT_EQ(a.ScaleColor(0xF800, 255), 0xF000);
  EXPECT_EQ(a.ScaleColor(0xFFFF, 0), 0);
}

// Which source pairs are left out, per mode, layout and TransparentPair
// (weighted modes at Level 128, so that a drawn pair shows as a change).
TEST(Alpha16Blend, LeftOutPairs) {
  struct Case {
    const char* name;
    uint8_t is565;
    Op op;
    uint8_t mode;
    uint32_t transparent, s, d, want;
  };
  const uint32_t d = 0xFFFFFFFF;
  const Case cases[] = {
      // Add: a black pair is left out, so the low bits ADD drops stay.
      {"add black", 1, Op::Blend, 0, 0, 0, d, d},
      {"drawadd black", 1, Op::DrawAlpha, 0, 0, 0, d, d},
      {"add555 black", 0, Op::Blend, 0, 0, 0, 0x7FFF7FFF, 0x7FFF7FFF},
      // Average and alpha leave out the TransparentPair.
      {"avg black, pair 0", 1, Op::Blend, 1, 0, 0, d, d},
      {"alpha black, pair 0", 1, Op::DrawAlpha, 1, 0, 0, d, d},
      {"avg black drawn, other pair", 1, Op::Blend, 1, 0x12345678, 0, d, 0x7BEF7BEF},
      {"alpha black drawn, other pair", 1, Op::DrawAlpha, 1, 0x12345678, 0, d, 0x7BEF7BEF},
      {"avg pair itself left out", 1, Op::Blend, 1, 0x12345678, 0x12345678, d, d},
      {"alpha pair itself left out", 0, Op::DrawAlpha, 1, 0x12345678, 0x12345678, d, d},
      // Add and subtract do not look at TransparentPair.
      {"add ignores pair", 1, Op::Blend, 0, 0x10401040, 0x10401040, 0, 0x10401040},
      {"sub ignores pair", 1, Op::Blend, 2, 0x12345678, 0x12345678, d, 0x12345678 | 0x08210821},
      // Subtract leaves out white: the full word, or 7FFF7FFF in 5-5-5 DrawAlpha.
      {"blend sub565 white", 1, Op::Blend, 2, 0, 0xFFFFFFFF, 0x12345678, 0x12345678},
      {"blend sub555 full white", 0, Op::Blend, 2, 0, 0xFFFFFFFF, 0x12345678, 0x12345678},
      {"drawalpha sub565 white", 1, Op::DrawAlpha, 2, 0, 0xFFFFFFFF, 0x12345678, 0x12345678},
      {"drawalpha sub555 7FFF", 0, Op::DrawAlpha, 2, 0, 0x7FFF7FFF, 0x12345678, 0x12345678},
  };
  for (const Case& c : cases) {
    const PairCase pc{c.name, c.is565, c.op, c.mode, 128, c.transparent, c.s, c.d, c.want};
    EXPECT_EQ(RunPair(pc, 0), c.want) << c.name;
    EXPECT_EQ(RunPair(pc, 1), c.want) << c.name << " (odd column)";
  }
}

// Source pixels that survive ADD(0, s) unchanged in 5-6-5: the column in
// green bits 6-10, the row in blue bits 1-4, never 0.
uint16_t Marker(int32_t col, int32_t row) { return static_cast<uint16_t>(((col + 1) << 6) | ((row + 1) << 1)); }

struct ClipCase {
  const char* name;
  int32_t x, y;
  TRect src;
  // Expected: destination columns [dx0, dx1) and rows [dy0, dy1) hold source
  // (sx0 + i, sy0 + j); everything else stays 0.
  int32_t dx0, dx1, dy0, dy1, sx0, sy0;
};

TEST(Alpha16Blend, ClipTable) {
  const ClipCase none = {"", 0, 0, {}, 0, 0, 0, 0, 0, 0};
  auto nothing = [&](const char* name, int32_t x, int32_t y, TRect r) {
    ClipCase c = none;
    c.name = name;
    c.x = x;
    c.y = y;
    c.src = r;
    return c;
  };
  // Destination 16x4, source 24x4.
  const ClipCase cases[] = {
      {"negative X", -5, 0, {0, 0, 20, 1}, 0, 14, 0, 1, 5, 0},
      {"negative Y", 0, -1, {0, 0, 4, 3}, 0, 4, 0, 2, 0, 1},
      {"odd width leaves last column", 2, 1, {0, 0, 5, 2}, 2, 6, 1, 3, 0, 0},
      {"odd start column", 3, 0, {1, 1, 5, 2}, 3, 7, 0, 1, 1, 1},
      {"odd source column", 4, 2, {3, 0, 9, 2}, 4, 10, 2, 4, 3, 0},
      {"right edge cut, odd rest", 13, 0, {0, 0, 6, 1}, 13, 15, 0, 1, 0, 0},
      {"bottom edge cut", 0, 2, {0, 0, 2, 4}, 0, 2, 2, 4, 0, 0},
      {"source saved by destination clip", 8, 0, {16, 0, 25, 1}, 8, 16, 0, 1, 16, 0},
      nothing("source past right edge cancels", 0, 0, {20, 0, 25, 1}),
      nothing("source past bottom cancels", 0, 0, {0, 2, 4, 5}),
      nothing("width 1", 0, 0, {3, 0, 4, 4}),
      nothing("width 0", 0, 0, {3, 0, 3, 4}),
      nothing("source given right to left", 10, 0, {8, 0, 2, 2}),
      nothing("source given bottom to top", 0, 3, {0, 3, 4, 1}),
      nothing("source left negative", 0, 0, {-2, 0, 4, 1}),
      nothing("source top past surface", 0, 0, {0, 5, 4, 6}),
      nothing("X past destination", 17, 0, {0, 0, 4, 1}),
      nothing("X at destination edge", 16, 0, {0, 0, 4, 1}),
      nothing("wholly left of destination", -10, 0, {0, 0, 4, 1}),
      nothing("huge numbers", 0x7FFFFFF0, 0x7FFFFFF0, {0, 0, 0x7FFFFFFF, 0x7FFFFFFF}),
      nothing("huge negative", -0x7FFFFFFF, 0, {0, 0, 0x7FFFFFFF, 1}),
  };
  for (const ClipCase& c : cases) {
    for (int variant = 0; variant < 2; ++variant) {
      Talpha16 a;
      a.Is565 = 1;
      TDDDDSurface dest(16, 4), src(24, 4);
      for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 24; ++x) src.SetPixel(x, y, Marker(x, y));
      if (variant == 0) {
        a.Blend(dest, c.x, c.y, src, c.src, 0);
      } else {
        // ClipBlend on locked descriptions takes the same clip step.
        a.ClipBlend(dest.Lock(), c.x, c.y, src.Lock(), c.src, 0);
      }
      for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 16; ++x) {
          const bool in = x >= c.dx0 && x < c.dx1 && y >= c.dy0 && y < c.dy1;
          const uint16_t want = in ? Marker(c.sx0 + x - c.dx0, c.sy0 + y - c.dy0) : 0;
          EXPECT_EQ(dest.Pixel(x, y), want) << c.name << " variant " << variant << " at " << x << "," << y;
        }
    }
  }
}

TEST(Alpha16Blend, DrawAlphaClipsLikeBlend) {
  Talpha16 a;
  a.Is565 = 1;
  TDDDDSurface dest(16, 2), src(24, 2);
  for (int32_t x = 0; x < 24; ++x) src.SetPixel(x, 0, 0xFFFF);
  a.DrawAlpha(dest, -5, 0, src, TRect{0, 0, 20, 1}, 128, 1);
  for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(dest.Pixel(x, 0), x < 14 ? 0x7BEF : 0) << x;
  TDDDDSurface dest2(16, 2);
  a.DrawAlpha(dest2, 0, 0, src, TRect{20, 0, 25, 1}, 255, 0);
  for (uint16_t p : dest2.Pixels()) EXPECT_EQ(p, 0);
}

TEST(Alpha16Blend, FillClipTable) {
  struct Case {
    const char* name;
    TRect rect;
    int32_t x0, x1, y0, y1;  // filled area, empty when x0 == x1
  };
  const Case cases[] = {
      {"ordered", {2, 1, 10, 3}, 2, 10, 1, 3},
      {"left and right exchanged", {10, 1, 2, 3}, 2, 10, 1, 3},
      {"top and bottom exchanged", {2, 3, 10, 1}, 2, 10, 1, 3},
      {"both exchanged", {10, 3, 2, 1}, 2, 10, 1, 3},
      {"negative corner, odd rest", {-3, -2, 5, 2}, 0, 4, 0, 2},
      {"past right and bottom", {12, 2, 40, 9}, 12, 16, 2, 4},
      {"odd left column", {3, 0, 8, 1}, 3, 7, 0, 1},
      {"width 1", {5, 0, 6, 4}, 0, 0, 0, 0},
      {"empty", {5, 0, 5, 4}, 0, 0, 0, 0},
      {"right of surface", {17, 0, 20, 4}, 0, 0, 0, 0},
      {"left of surface", {-8, 0, -1, 4}, 0, 0, 0, 0},
      {"huge", {-0x7FFFFFFF, -0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}, 0, 16, 0, 4},
  };
  for (const Case& c : cases) {
    for (int op = 0; op < 2; ++op) {
      Talpha16 a;
      a.Is565 = 1;
      TDDDDSurface dest(16, 4);
      if (op == 0)
        a.FillBlend(dest, c.rect, 0xFFFF, 1);
      else
        a.FillAlpha(dest, c.rect, 0xFFFF, 255, 0);
      const uint16_t want = op == 0 ? 0x7BEF : 0xF7DE;
      for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 16; ++x) {
          const bool in = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
          EXPECT_EQ(dest.Pixel(x, y), in ? want : 0) << c.name << " op " << op << " at " << x << "," << y;
        }
    }
  }
}

TEST(Alpha16Blend, RowsFollowEachSurfacesPitch) {
  // Different widths (pitches) on the two surfaces, several rows.
  Talpha16 a;
  a.Is565 = 0;
  TDDDDSurface dest(7, 5), src(11, 6);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 11; ++x) src.SetPixel(x, y, static_cast<uint16_t>((y << 10) | (x << 5) | 1));
  a.Blend(dest, 1, 1, src, TRect{2, 1, 8, 5}, 1);  // average with black
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 7; ++x) {
      const bool in = x >= 1 && x < 7 && y >= 1 && y < 5;
      const uint16_t s = src.Pixel(x - 1 + 2, y - 1 + 1);
      EXPECT_EQ(dest.Pixel(x, y), in ? static_cast<uint16_t>((s >> 1) & 0x3DEF) : 0) << x << "," << y;
    }
}

TEST(Alpha16Blend, SameSurfaceSourceAndDestination) {
  // The playfield can be both; pairs are read and written one after another.
  Talpha16 a;
  a.Is565 = 1;
  TDDDDSurface s(8, 1);
  for (int32_t x = 0; x < 8; ++x) s.SetPixel(x, 0, 0x1040);
  a.Blend(s, 2, 0, s, TRect{0, 0, 6, 1}, 0);
  // Each written pair is read again as the source two pairs later.
  EXPECT_EQ(PairAt(s, 0, 0), 0x10401040u);
  EXPECT_EQ(PairAt(s, 2, 0), 0x20802080u);
  EXPECT_EQ(PairAt(s, 4, 0), 0x30C030C0u);
  EXPECT_EQ(PairAt(s, 6, 0), 0x41004100u);
}

TEST(Alpha16Blend, DetectPixelFormat) {
  Talpha16 a;
  EXPECT_EQ(a.Is565, 0);
  TDDDDSurface s(4, 4);
  a.DetectPixelFormat(s);
  EXPECT_EQ(a.Is565, 1);  // the software surfaces are 5-6-5
}

}  // namespace
}  // namespace quill
