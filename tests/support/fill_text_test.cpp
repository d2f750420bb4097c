#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/text.h"
#include "support/alpha16.h"
#include "support/cosmetic_random.h"

namespace quill {
namespace {

TEST(Alpha16Colours, RGBTo16PerLayout) {
  struct Case {
    uint32_t rgb;
    uint16_t p555, p565;
  };
  const Case cases[] = {
      {0xFFFFFF, 0x7FFF, 0xFFFF}, {0xFF0000, 0x7C00, 0xF800}, {0x00FF00, 0x03E0, 0x07E0},
      {0x808080, 0x4210, 0x8410}, {0x88AAFF, 0x46BF, 0x8D5F}, {0x000000, 0x0000, 0x0000},
      {0x0000FF, 0x001F, 0x001F}, {0xFF030303, 0x0000, 0x0000},  // low bits dropped, top byte ignored
  };
  Talpha16 a;
  for (const Case& c : cases) {
    a.Is565 = 0;
    EXPECT_EQ(a.RGBTo16(c.rgb), c.p555) << std::hex << c.rgb;
    a.Is565 = 1;
    EXPECT_EQ(a.RGBTo16(c.rgb), c.p565) << std::hex << c.rgb;
  }
}

TEST(Alpha16Colours, RGBToColorSwapsRedAndBlue) {
  Talpha16 a;
  EXPECT_EQ(a.RGBToColor(0x123456), 0x563412u);
  EXPECT_EQ(a.RGBToColor(0xAB123456), 0x563412u);
  EXPECT_EQ(a.RGBToColor(0xFFFFFFFF), 0xFFFFFFu);
}

int CountValue(const TDDDDSurface& s, uint16_t v) {
  int n = 0;
  for (uint16_t p : s.Pixels()) n += p == v;
  return n;
}

TEST(Alpha16Fill, FillRectClampsAndIgnoresEmpty) {
  Talpha16 a;
  TDDDDSurface s(300, 300);
  a.FillRect(s, TRect{-10, -10, 1000, 1000}, 0xFFFFFF);  // cut to the pixel's width
  EXPECT_EQ(CountValue(s, 0xFFFF), 300 * 300);

  TDDDDSurface t(20, 10);
  a.FillRect(t, TRect{5, 2, 9, 4}, 0x1234);
  EXPECT_EQ(CountValue(t, 0x1234), 8);
  EXPECT_EQ(t.Pixel(5, 2), 0x1234);
  EXPECT_EQ(t.Pixel(8, 3), 0x1234);
  EXPECT_EQ(t.Pixel(9, 3), 0);
  // Inverted and empty rectangles are not reordered: nothing is filled.
  TDDDDSurface u(20, 10);
  for (const TRect& r : {TRect{9, 2, 5, 4}, TRect{5, 4, 9, 2}, TRect{5, 2, 5, 4}, TRect{25, 0, 30, 5},
                         TRect{-9, -9, -1, -1}})
    a.FillRect(u, r, 0x1234);
  EXPECT_EQ(CountValue(u, 0), 200);
}

// A 16x4 picture with a different value in every pixel, never 0.
void Picture(TDDDDSurface& s) {
  for (int32_t y = 0; y < s.Height(); ++y)
    for (int32_t x = 0; x < s.Width(); ++x) s.SetPixel(x, y, static_cast<uint16_t>(100 * (y + 1) + x));
}

TEST(Alpha16Jitter, RowsShiftByTheirTableEntries) {
  Talpha16 a;
  // Start 1022: the rows read entries 1022, 1023, 0, 1 (the index wraps).
  a.RandomTable[1022] = 512;   // offset 0
  a.RandomTable[1023] = 0;     // -Amplitude
  a.RandomTable[0] = 1023;     // 511 * 4 / 512 = 3
  a.RandomTable[1] = 100;      // -412 * 4 / 512 = -3.2, toward zero
  TDDDDSurface s(16, 4), orig(16, 4);
  Picture(s);
  Picture(orig);
  a.JitterRectFrom(s, TRect{2, 0, 12, 4}, 4, 1022);
  const int offsets[4] = {0, -4, 3, -3};
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      const int32_t from = x - offsets[y];
      // Covered by the shifted copy of columns 2..11, or kept.
      const uint16_t want = (from >= 2 && from < 12) ? orig.Pixel(from, y) : orig.Pixel(x, y);
      EXPECT_EQ(s.Pixel(x, y), want) << x << "," << y;
    }
}

TEST(Alpha16Jitter, EdgeCasesAndWildTables) {
  Talpha16 a;
  TDDDDSurface orig(16, 4);
  Picture(orig);
  auto same = [&](const TDDDDSurface& s) { return s.Pixels() == orig.Pixels(); };
  {
    TDDDDSurface s(16, 4);
    Picture(s);
    a.JitterRect(s, TRect{0, 0, 16, 4}, 0);  // amplitude 0 copies rows onto themselves
    EXPECT_TRUE(same(s));
    a.JitterRect(s, TRect{0, 2, 16, 2}, 50);  // no rows
    a.JitterRect(s, TRect{0, 3, 16, 1}, 50);
    EXPECT_TRUE(same(s));
  }
  {
    // Any start gives the same result when every entry is the same.
    for (int i = 0; i < 1024; ++i) a.RandomTable[i] = 0;
    TDDDDSurface s(16, 4);
    Picture(s);
    a.JitterRect(s, TRect{0, 0, 16, 4}, 2);
    for (int32_t y = 0; y < 4; ++y) {
      for (int32_t x = 0; x < 14; ++x) EXPECT_EQ(s.Pixel(x, y), orig.Pixel(x + 2, y)) << x << "," << y;
      for (int32_t x = 14; x < 16; ++x) EXPECT_EQ(s.Pixel(x, y), orig.Pixel(x, y)) << x << "," << y;
    }
  }
  {
    // Values far outside 0..1023, huge amplitudes and rectangles reaching
    // past the surface: everything is clipped, nothing outside is touched.
    const int16_t wild[] = {32767, -32768, 1023, 0, 20000, -1};
    for (int i = 0; i < 1024; ++i) a.RandomTable[i] = wild[i % 6];
    for (int32_t amp : {0x7FFFFFFF, -0x7FFFFFFF - 1, 100000, 17}) {
      TDDDDSurface s(16, 4);
      Picture(s);
      a.JitterRect(s, TRect{-50, -3, 70, 9}, amp);
      a.JitterRectFrom(s, TRect{-0x7FFFFFFF, -0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}, amp, -5);
      a.JitterRectFrom(s, TRect{3, 1, 9, 3}, amp, 0x7FFFFFFF);
    }
  }
}

TEST(Alpha16Jitter, StartComesFromTheCosmeticGenerator) {
  // JitterRect takes its start from the cosmetic generator, not from Random.
  Talpha16 a;
  for (int i = 0; i < 1024; ++i) a.RandomTable[i] = static_cast<int16_t>(i);
  SeedCosmeticRandom(77);
  const int32_t start = CosmeticRandom(1023);
  EXPECT_GE(start, 0);
  EXPECT_LE(start, 1022);
  TDDDDSurface s1(16, 4), s2(16, 4);
  Picture(s1);
  Picture(s2);
  a.RandomIndex = 5;
  SeedCosmeticRandom(77);
  a.JitterRect(s1, TRect{0, 0, 16, 4}, 8);
  a.JitterRectFrom(s2, TRect{0, 0, 16, 4}, 8, start);
  EXPECT_EQ(s1.Pixels(), s2.Pixels());
  EXPECT_EQ(a.RandomIndex, 5);
}

TEST(Alpha16Stretch, StretchesAndClips) {
  Talpha16 a;
  TDDDDSurface src(2, 2), dest(6, 6);
  src.SetPixel(0, 0, 1);
  src.SetPixel(1, 0, 2);
  src.SetPixel(0, 1, 3);
  src.SetPixel(1, 1, 4);
  a.StretchBlt(dest, TRect{1, 1, 5, 5}, src, TRect{0, 0, 2, 2}, BLT_WAIT_STRETCH);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 6; ++x) {
      const bool in = x >= 1 && x < 5 && y >= 1 && y < 5;
      const uint16_t want = in ? src.Pixel((x - 1) / 2, (y - 1) / 2) : 0;
      EXPECT_EQ(dest.Pixel(x, y), want) << x << "," << y;
    }
  // Partly outside the destination: the rest is clipped.
  TDDDDSurface d2(6, 6);
  a.StretchBlt(d2, TRect{4, 4, 8, 8}, src, TRect{0, 0, 2, 2}, BLT_WAIT_STRETCH);
  EXPECT_EQ(d2.Pixel(4, 4), 1);
  EXPECT_EQ(d2.Pixel(5, 5), 1);
  EXPECT_EQ(CountValue(d2, 0), 32);
  // Inverted, empty, outside or oversized rectangles draw nothing.
  TDDDDSurface d3(6, 6);
  for (const auto& [dr, sr] : {std::pair{TRect{5, 1, 1, 5}, TRect{0, 0, 2, 2}}, {TRect{1, 1, 5, 5}, TRect{2, 0, 0, 2}},
                               {TRect{1, 1, 1, 5}, TRect{0, 0, 2, 2}}, {TRect{10, 10, 20, 20}, TRect{0, 0, 2, 2}},
                               {TRect{1, 1, 5, 5}, TRect{0, 0, 3, 2}}})
    a.StretchBlt(d3, dr, src, sr, BLT_WAIT_STRETCH);
  EXPECT_EQ(CountValue(d3, 0), 36);
}

constexpr uint16_t kBackground = 0x1234;

struct TextDraw {
  int drawn = 0;   // pixels of the text colour
  int other = 0;   // pixels neither background nor text colour
  int32_t minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

TextDraw Inspect(const TDDDDSurface& s, uint16_t colour) {
  TextDraw t;
  for (int32_t y = 0; y < s.Height(); ++y)
    for (int32_t x = 0; x < s.Width(); ++x) {
      const uint16_t p = s.Pixel(x, y);
      if (p == colour) {
        ++t.drawn;
        t.minX = std::min(t.minX, x);
        t.maxX = std::max(t.maxX, x);
        t.minY = std::min(t.minY, y);
        t.maxY = std::max(t.maxY, y);
      } else if (p != kBackground) {
        ++t.other;
      }
    }
  return t;
}

TDDDDSurface& Filled(TDDDDSurface& s) {
  for (uint16_t& p : s.Pixels()) p = kBackground;
  return s;
}

TEST(Alpha16Text, GlyphsOnlyInOneColourNoGrey) {
  Talpha16 a;
  a.Is565 = 1;
  TDDDDSurface s(200, 40);
  a.TextOut(Filled(s), 12, 6, "Hello, world", 0xFFFFFF, 9, 0);
  const TextDraw t = Inspect(s, 0xFFFF);
  EXPECT_EQ(t.other, 0);  // no grey fringe, nothing but glyphs
  EXPECT_GT(t.drawn, 60);
  EXPECT_GE(t.minX, 12);
  EXPECT_GE(t.minY, 6);
  EXPECT_LT(t.maxY, 6 + 20);  // a size 9 line fits its 20-row band
  // Between the glyphs the background stays: inside the text's box most
  // pixels are untouched.
  int kept = 0;
  for (int32_t y = t.minY; y <= t.maxY; ++y)
    for (int32_t x = t.minX; x <= t.maxX; ++x) kept += s.Pixel(x, y) == kBackground;
  EXPECT_GT(kept, t.drawn);

  // Drawn again one pixel to the left, as the message windows do: thicker.
  a.TextOut(s, 11, 6, "Hello, world", 0xFFFFFF, 9, 0);
  const TextDraw t2 = Inspect(s, 0xFFFF);
  EXPECT_GT(t2.drawn, t.drawn);
  EXPECT_EQ(t2.other, 0);

  // Colour in the current layout; black draws the colour key.
  TDDDDSurface s555(200, 40);
  a.Is565 = 0;
  a.TextOut(Filled(s555), 0, 0, "Hello", 0xFF0000, 14, FONT_BOLD);
  const TextDraw r = Inspect(s555, 0x7C00);
  EXPECT_GT(r.drawn, 30);
  EXPECT_EQ(r.other, 0);
  a.TextOut(s555, 2, 2, "Hello", 0x000000, 14, FONT_BOLD);
  EXPECT_GT(CountValue(s555, 0), 0);
}

TEST(Alpha16Text, StylesAndFonts) {
  Talpha16 a;
  a.Is565 = 1;
  auto draw = [&](uint8_t size, uint8_t style, const std::string& text) {
    TDDDDSurface s(300, 60);
    a.TextOut(Filled(s), 4, 4, text, 0xFFFFFF, size, style);
    return Inspect(s, 0xFFFF);
  };
  const TextDraw plain = draw(14, 0, "Sample");
  const TextDraw under = draw(14, FONT_UNDERLINE, "Sample");
  const TextDraw strike = draw(14, FONT_STRIKEOUT, "Sample");
  const TextDraw italic = draw(14, FONT_ITALIC, "Sample");
  const TextDraw small = draw(9, 0, "Sample");
  EXPECT_GT(under.drawn, plain.drawn);
  EXPECT_GT(under.maxY, plain.maxY - 1);
  EXPECT_GT(strike.drawn, plain.drawn);
  EXPECT_NE(italic.drawn, 0);
  EXPECT_LT(small.drawn, plain.drawn);
  for (const TextDraw* t : {&plain, &under, &strike, &italic, &small}) EXPECT_EQ(t->other, 0);
  // An unknown family still finds a face.
  a.FontName = "No Such Font Family";
  EXPECT_GT(draw(12, 0, "Sample").drawn, 0);
  EXPECT_FALSE(FindFontFile("System", false, false).empty());
}

TEST(Alpha16Text, ClippedAndBadTextNeverAborts) {
  Talpha16 a;
  a.Is565 = 1;
  TDDDDSurface s(30, 10);
  for (int32_t x : {-20, -5, 25, 0x7FFFFFF0, -0x7FFFFFF0})
    for (int32_t y : {-8, 3, 9, 0x7FFFFFF0})
      a.TextOut(Filled(s), x, y, "Wide text", 0xFFFFFF, 14, FONT_BOLD);
  // Bytes that are not code page 932 draw replacement marks.
  TDDDDSurface t(100, 30);
  a.TextOut(Filled(t), 0, 0, std::string("\xFF\xFD\x82", 3), 0xFFFFFF, 12, 0);
  EXPECT_GT(Inspect(t, 0xFFFF).drawn, 0);
  TDDDDSurface e(100, 30);
  a.TextOut(Filled(e), 0, 0, "", 0xFFFFFF, 12, 0);
  a.TextOut(e, 0, 0, std::string("\0abc", 4), 0xFFFFFF, 12, 0);
  EXPECT_EQ(Inspect(e, 0xFFFF).drawn, 0);
  a.TextOut(e, 0, 0, "size 0", 0xFFFFFF, 0, 0);
  a.TextOut(e, 0, 0, "x", 0xFFFFFF, 255, 0xFF);
}

TEST(Alpha16Text, CodePage932) {
  EXPECT_EQ(Cp932ToUtf8("abc 123"), "abc 123");
  EXPECT_EQ(Cp932ToUtf8("\x82\xA0"), "\xE3\x81\x82");  // hiragana a
  EXPECT_EQ(Cp932ToUtf8("\xB1"), "\xEF\xBD\xB1");      // half-width katakana a
  const std::string fffd = "\xEF\xBF\xBD";
  EXPECT_EQ(Cp932ToUtf8("A\xFF" "B"), "A" + fffd + "B");
  EXPECT_EQ(Cp932ToUtf8("A\x82"), "A" + fffd);  // lead byte cut off at the end
  // Japanese text is drawn (from a fallback face when the chosen one lacks it).
  Talpha16 a;
  a.Is565 = 1;
  TDDDDSurface s(100, 30);
  a.TextOut(Filled(s), 0, 0, "\x82\xA0\x82\xA2", 0xFFFFFF, 12, 0);
  const TextDraw t = Inspect(s, 0xFFFF);
  EXPECT_GT(t.drawn, 20);
  EXPECT_EQ(t.other, 0);
}

}  // namespace
}  // namespace quill
