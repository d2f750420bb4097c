// Bitmap fonts: glyphs rendered with Cairo text at eight times the size,
// reduced to coverage and thresholded, so no anti-aliased fringe is left.
#include <algorithm>
#include <cstring>

#include "tools/makedata/art_core.h"

namespace quill::makedata::art {

namespace {

// Samples per output pixel along each axis, so every pixel is judged from 64 samples.
constexpr int Super = 8;

// One byte per pixel, row by row, 1 for ink. At answers false outside the box, so PaintGlyph can
// look at neighbours past the border without checks of its own.
struct Mask {
  int w = 0, h = 0;
  std::vector<uint8_t> on;
  bool At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[size_t(y * w + x)]; }
};

// The glyph's coverage in a box of w x h pixels: capHeight pixels tall caps,
// centred horizontally, baseline at the box's bottom minus descent.
Mask RenderGlyph(const char* utf8, int w, int h, double capHeight, double baseline, const char* face, bool bold,
                 double cut = 0.42, double widthScale = 1.0) {
  Canvas c(w * Super, h * Super);
  cairo_t* cr = c.cr;
  cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  // size such that capital H has capHeight
  cairo_set_font_size(cr, 100);
  // The font size is scaled from a measured H: if H came out 72 high at size 100, a cap height of
  // 11 would give 100 * 88 / 72, about 122. The face must therefore have an H with some height.
  cairo_text_extents_t he;
  cairo_text_extents(cr, "H", &he);
  const double size = 100 * capHeight * Super / he.height;
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, utf8, &e);
  // Narrows a glyph that would fill more than 98% of the box. With w of 9 the limit is 70.56
  // samples, so a glyph 80 wide gets a scale of 0.882. An empty glyph has width 0 and does not
  // reach the division.
  if (e.width * widthScale > w * Super * 0.98) widthScale = w * Super * 0.98 / e.width;
  cairo_save(cr);
  cairo_translate(cr, w * Super / 2.0, 0);
  cairo_scale(cr, widthScale, 1);
  // Puts the middle of the ink, not of the advance width, on the centre line of the box. The
  // baseline counts from the top: 12.0 in a box 13 high leaves one pixel row below it.
  cairo_move_to(cr, -(e.x_bearing + e.width / 2), baseline * Super);
  Rgb(cr, 1, 1, 1);
  cairo_show_text(cr, utf8);
  cairo_restore(cr);
  // Cairo requires this flush before its pixels are read directly. Rows are then found by the
  // stride, which may be wider than the pixels need.
  cairo_surface_flush(c.surface);
  const unsigned char* data = cairo_image_surface_get_data(c.surface);
  const int stride = cairo_image_surface_get_stride(c.surface);
  Mask m;
  m.w = w;
  m.h = h;
  m.on.assign(size_t(w * h), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int sum = 0;
      for (int sy = 0; sy < Super; ++sy) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y * Super + sy) * size_t(stride));
        for (int sx = 0; sx < Super; ++sx) sum += int(row[x * Super + sx] >> 24);
      }
      // The 64 alpha values add up to at most 16320. With a cut of 0.42 the threshold is 6854.4,
      // so 27 fully covered samples (6885) set the pixel and 26 (6630) do not.
      m.on[size_t(y * w + x)] = sum >= cut * 255 * Super * Super ? 1 : 0;
    }
  return m;
}

struct Style {
  uint32_t top, bottom, outline;
  bool shadowOnly;  // a drop shadow down-right instead of a full outline
};

// Paints a glyph mask into img at (x0, y0); the outline stays inside the
// limit columns so the glyph keeps its blank column.
void PaintGlyph(Image& img, int x0, int y0, const Mask& m, const Style& s, int limitW, int limitH) {
  // Runs over the limits, not the mask size, so a shadow or outline can fall beyond the mask: the
  // 5 x 7 small glyphs are painted with limits of 7 x 8. Pixels that are neither body nor edge
  // keep what img held.
  for (int y = 0; y < limitH; ++y)
    for (int x = 0; x < limitW; ++x) {
      const bool body = m.At(x, y);
      bool edge = false;
      if (!body) {
        if (s.shadowOnly)
          edge = m.At(x - 1, y - 1) || m.At(x, y - 1) || m.At(x - 1, y);
        else
          for (int dy = -1; dy <= 1 && !edge; ++dy)
            for (int dx = -1; dx <= 1 && !edge; ++dx) edge = m.At(x + dx, y + dy);
      }
      if (body) {
        const double t = m.h > 1 ? double(y) / (m.h - 1) : 0;
        const uint32_t c = Mix(s.top, s.bottom, t);
        img.Set(x0 + x, y0 + y, int(c >> 16), int((c >> 8) & 255), int(c & 255));
      } else if (edge) {
        img.Set(x0 + x, y0 + y, int(s.outline >> 16), int((s.outline >> 8) & 255), int(s.outline & 255));
      }
    }
}

// 5 x 7 glyphs of the small font: outline fonts thresholded at this size
// lose their strokes, so these are drawn by hand.
const char* const kSmallGlyphs[40][7] = {
    {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."},  // 0
    {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."},  // 1
    {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"},  // 2
    {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."},  // 3
    {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."},  // 4
    {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."},  // 5
    {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."},  // 6
    {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."},  // 7
    {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."},  // 8
    {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."},  // 9
    {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"},  // x
    {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // A
    {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."},  // B
    {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."},  // C
    {"###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."},  // D
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},  // E
    {"#####", "#....", "#....", "####.", "#....", "#....", "#...."},  // F
    {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"},  // G
    {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // H
    {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."},  // I
    {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."},  // J
    {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"},  // K
    {"#....", "#....", "#....", "#....", "#....", "#....", "#####"},  // L
    {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"},  // M
    {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"},  // N
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // O
    {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."},  // P
    {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"},  // Q
    {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"},  // R
    {".####", "#....", "#....", ".###.", "....#", "....#", "####."},  // S
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."},  // T
    {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // U
    {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."},  // V
    {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."},  // W
    {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"},  // X
    {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."},  // Y
    {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"},  // Z
    {".....", ".....", ".....", ".....", ".....", ".....", "....."},  // space
    {"##...", "##..#", "...#.", "..#..", ".#...", "#..##", "...##"},  // %
    {".....", ".....", ".....", "#####", ".....", ".....", "....."},  // -
};

const char* const kTimes = "\xC3\x97";

}  // namespace

// The position in alphabet is the row in kSmallGlyphs, so both must keep the same order. Each byte
// moves the pen 6 pixels, known or not, so an unlisted character such as a lower case a leaves a
// gap. The shadow reaches column 5 at most and stops before the next glyph.
void SmallText(Image& img, int x, int y, const std::string& text, uint32_t top, uint32_t bottom, uint32_t shadow) {
  static const char* alphabet = "0123456789xABCDEFGHIJKLMNOPQRSTUVWXYZ %-";
  const Style st{top, bottom, shadow, true};
  for (char ch : text) {
    const char* at = std::strchr(alphabet, ch);
    // strchr also finds the closing zero of alphabet when ch is 0; without the second test g would
    // be 40, one past the table.
    if (at != nullptr && *at != 0) {
      const int g = int(at - alphabet);
      Mask m;
      m.w = 5;
      m.h = 7;
      m.on.assign(35, 0);
      for (int yy = 0; yy < 7; ++yy)
        for (int xx = 0; xx < 5; ++xx) m.on[size_t(yy * 5 + xx)] = kSmallGlyphs[g][yy][xx] == '#' ? 1 : 0;
      PaintGlyph(img, x, y, m, st, 7, 8);
    }
    x += 6;
  }
}

// Appends three finished sheets to out. Cells sit at fixed multiples of the cell size, so the
// order of each alphabet decides where a character is found. Each image is moved into the list, so
// its painting must be done before the push_back.
void MakeFontPictures(PictureList& out) {
  // font3: 8x8 cells, glyph in columns 0-6, column 7 black
  {
    Image img(320, 8);
    const Style st{0xFFFFFF, 0xA8E0FF, 0x182038, true};
    for (int g = 0; g < 40; ++g) {
      Mask m;
      m.w = 5;
      m.h = 7;
      m.on.assign(35, 0);
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 5; ++x) m.on[size_t(y * 5 + x)] = kSmallGlyphs[g][y][x] == '#' ? 1 : 0;
      PaintGlyph(img, g * 8, 0, m, st, 7, 8);
    }
    out.push_back({"bmp/font3.bmp", std::move(img)});
  }
  // font2: 12x16 cells in three styles, column 11 blank
  {
    const char* alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ ()-+x%";
    // 43 characters at 12 pixels give the width, and three styles at 16 give the height. The order
    // differs from the small font, where x follows the digits.
    Image img(516, 48);
    const Style styles[3] = {{0xFFFFFF, 0x9CB8E8, 0x101838, false},
                             {0xFFF2A0, 0xFF9A20, 0x301808, false},
                             {0xFFD0F0, 0xFF3080, 0x300818, false}};
    for (int g = 0; g < 43; ++g) {
      char s[2] = {alphabet[g], 0};
      if (s[0] == ' ') continue;
      const char* txt = s[0] == 'x' ? kTimes : s;
      // glyph body in a 9 x 13 box inside the 11 x 16 drawable area (1 px outline)
      Mask body = RenderGlyph(txt, 9, 13, 11.0, 12.0, "DejaVu Sans", true, 0.42);
      Mask m;
      m.w = 11;
      m.h = 16;
      m.on.assign(11 * 16, 0);
      // Shifts the body one pixel right and down, to columns 1 to 9 and rows 1 to 13. The outline
      // then fits in columns 0 to 10.
      for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 9; ++x) m.on[size_t((y + 1) * 11 + x + 1)] = body.on[size_t(y * 9 + x)];
      for (int row = 0; row < 3; ++row) PaintGlyph(img, g * 12, row * 16, m, styles[row], 11, 16);
    }
    out.push_back({"bmp/font2.bmp", std::move(img)});
  }
  // font1: status digits (two looks), marks and items
  {
    Image img(132, 54);
    const Style looks[2] = {{0xE8FFFF, 0x40A8FF, 0x102040, false}, {0xFFF0C0, 0xFF7A20, 0x301008, false}};
    for (int row = 0; row < 2; ++row)
      for (int d = 0; d < 10; ++d) {
        char s[2] = {char('0' + d), 0};
        // The widening by 1.1 is still subject to the 98% limit in RenderGlyph. A digit as tall as
        // H, 14 high on a baseline of 14.5, leaves half a pixel above and below in the 15 row box.
        Mask body = RenderGlyph(s, 9, 15, 14.0, 14.5, "DejaVu Sans Mono", true, 0.42, 1.1);
        Mask m;
        m.w = 11;
        m.h = 18;
        m.on.assign(11 * 18, 0);
        for (int y = 0; y < 15; ++y)
          for (int x = 0; x < 9; ++x) m.on[size_t((y + 1) * 11 + x + 1)] = body.on[size_t(y * 9 + x)];
        PaintGlyph(img, d * 12, row * 18, m, looks[row], 11, 18);
      }
    Canvas c(12, 18);
    cairo_t* cr = c.cr;
    // Paints one mark and copies it into the third row, at y 36. Frames count from 1, so frame 7
    // lands at x 72. The canvas is shared by the marks, hence the clear before and the save and
    // restore around paint.
    auto cell = [&](int frame, const std::function<void()>& paint) {
      c.Clear();
      cairo_save(cr);
      paint();
      cairo_restore(cr);
      PutKeyed(c, img, (frame - 1) * 12, 36);
    };
    for (int ch = 0; ch < 3; ++ch) cell(ch + 1, [&] { PaintShip(cr, ch, 0, 6, 9, 0.26); });
    cell(7, [&] {  // arrow above the picture, pointing up
      Poly(cr, {6, 4, 11, 12, 1, 12});
      FillLinear(cr, 0, 4, 0, 12, 0xFFF6A0, 0xFF8A20);
    });
    cell(8, [&] {  // arrow below, pointing down
      Poly(cr, {1, 6, 11, 6, 6, 14});
      FillLinear(cr, 0, 6, 0, 14, 0xFFF6A0, 0xFF8A20);
    });
    auto capsule = [&](uint32_t col, const char* letter) {
      // cairo_arc draws a line from any current point, so the path must start empty. The same
      // joining makes the right side, from (11, 6) to (11, 12), and close_path makes the left one.
      // The shape covers y 1 to 17 in a cell 18 high.
      cairo_new_path(cr);
      cairo_arc(cr, 6, 6, 5, Pi, 2 * Pi);
      cairo_arc(cr, 6, 12, 5, 0, Pi);
      cairo_close_path(cr);
      FillLinear(cr, 1, 0, 11, 0, Shade(col, 1.5), Shade(col, 0.55), true);
      cairo_set_line_width(cr, 1);
      Hex(cr, Shade(col, 0.35));
      cairo_stroke(cr);
      Rgb(cr, 1, 1, 1);
      Text(cr, letter, 6, 9.2, 8.5, true);
    };
    cell(9, [&] { capsule(0xE03020, "P"); });
    cell(10, [&] { capsule(0x2060E0, "B"); });
    cell(11, [&] {  // shield mark
      Poly(cr, {1.5, 4, 6, 2, 10.5, 4, 10, 10, 6, 15, 2, 10});
      FillLinear(cr, 0, 2, 0, 15, 0xA0FFB0, 0x20A040, true);
      cairo_set_line_width(cr, 1);
      Hex(cr, 0x104020);
      cairo_stroke(cr);
    });
    out.push_back({"bmp/font1.bmp", std::move(img)});
  }
}

}  // namespace quill::makedata::art
