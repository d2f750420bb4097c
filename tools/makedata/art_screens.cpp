// Title, menus, portraits, banners, status strips, message frames, faces and
// the ending pictures.
#include <algorithm>

#include "tools/makedata/art_core.h"

namespace quill::makedata::art {

namespace {

// Fills the whole canvas within the current clip, whatever the transform.
void Paint(Canvas& c, uint32_t rgb) {
  Hex(c.cr, rgb);
  cairo_paint(c.cr);
}

// Vertical sky through colour stops (position 0..1, colour).
void Sky(cairo_t* cr, double w, double h, std::initializer_list<std::pair<double, uint32_t>> stops) {
  // The gradient runs from 0 to h in the caller's current coordinates, so after a translate it
  // fills a lower part of the canvas, as MakeTitle does. Colours are 0xRRGGBB, split by shifts:
  // 0x5a3050 gives 90, 48 and 80 out of 255.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  for (auto [at, c] : stops)
    cairo_pattern_add_color_stop_rgb(p, at, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0);
  cairo_set_source(cr, p);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void Stars(cairo_t* cr, double w, double h, int count, uint32_t seed, double bright = 1) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    const double x = rng.Range(0, w), y = rng.Range(0, h), s = rng.Uni();
    // Squaring s favours small stars: 0.5 gives a radius of about 0.7, while 1 would give 1.7.
    // Those above 0.93, roughly one in fourteen, also get a halo.
    const double r = 0.4 + s * s * 1.3;
    Rgb(cr, 0.8 + 0.2 * rng.Uni(), 0.85, 1, (0.35 + 0.65 * rng.Uni()) * bright);
    cairo_arc(cr, x, y, r, 0, 2 * Pi);
    cairo_fill(cr);
    if (s > 0.93) Glow(cr, x, y, 4, 0.7, 0.8, 1, 0.5 * bright);
  }
}

// A skyline of blocks with lit windows along the bottom line.
void Skyline(cairo_t* cr, double w, double base, double minH, double maxH, uint32_t body, uint32_t windows,
             double litShare, uint32_t seed, double xmax = 1e9) {
  Rng rng(seed);
  // Starting left of the picture lets the edge cut through the first block, so the row does not
  // visibly begin there.
  double x = -4;
  // Only a block's left edge is tested, so the last one may run past w or xmax.
  while (x < w && x < xmax) {
    const double bw = rng.Range(14, 34), bh = rng.Range(minH, maxH);
    cairo_rectangle(cr, x, base - bh, bw, bh + 1);
    FillLinear(cr, x, 0, x + bw, 0, Shade(body, 1.25), Shade(body, 0.8));
    if (rng.Uni() < 0.3) {  // antenna
      cairo_rectangle(cr, x + bw / 2, base - bh - 8, 1.2, 8);
      Hex(cr, body);
      cairo_fill(cr);
      // A red lamp at the tip of the mast, half the mast's width to the right of its left edge.
      Glow(cr, x + bw / 2 + 0.6, base - bh - 8, 3, 1, 0.2, 0.2, 0.9);
    }
    // Windows lie on a grid of 4 by 5 pixels and each is lit by chance; unlit ones are not drawn.
    // A lit window takes an extra random number for its brightness, so changing litShare or the
    // grid also alters the blocks that follow, even with the same seed.
    for (double wy = base - bh + 4; wy < base - 3; wy += 5)
      for (double wx = x + 3; wx < x + bw - 3; wx += 4)
        if (rng.Uni() < litShare) {
          cairo_rectangle(cr, wx, wy, 2, 2.5);
          Hex(cr, Shade(windows, 0.7 + 0.3 * rng.Uni()));
          cairo_fill(cr);
        }
    x += bw + rng.Range(0, 3);
  }
}

// Soft clouds from noise, as a pixel pass over a canvas.
void Clouds(Canvas& c, double y0, double y1, uint32_t colour, double density, double scale, uint32_t seed) {
  // Pixels are read and written directly, so cairo must first finish its pending drawing here, and
  // be told of the change at the end. The pass works in device pixels and ignores the current
  // transform and clip.
  cairo_surface_flush(c.surface);
  unsigned char* data = cairo_image_surface_get_data(c.surface);
  const int stride = cairo_image_surface_get_stride(c.surface);
  const double cr = ((colour >> 16) & 255), cg = ((colour >> 8) & 255), cb = (colour & 255);
  for (int y = std::max(0, int(y0)); y < std::min(c.h, int(y1)); ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
    // The sine is 0 at y0 and y1 and 1 halfway, so the cloud band has no hard upper or lower edge.
    // If the two are equal the loop does not run and the division is never reached.
    const double fade = std::sin(Pi * (y - y0) / (y1 - y0));
    for (int x = 0; x < c.w; ++x) {
      // Dividing y by a smaller number than x squeezes the noise vertically, which stretches the
      // clouds sideways.
      const double n = Fbm(x / scale, y / (scale * 0.45), 0, 0, 5, seed);
      // Density sets the threshold and the factor 3 the softness. With density 0.5, noise up to
      // 0.5 gives no cloud and noise from about 0.83 gives full cover, before the fade is applied.
      double a = std::clamp((n - (1 - density)) * 3.0, 0.0, 1.0) * fade;
      if (a <= 0) continue;
      const uint32_t v = row[x];
      double r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
      // A second, finer noise varies the brightness of the cloud. It can lift a channel above its
      // range, which is why the blend below caps the product at 255.
      const double lit = 0.75 + 0.35 * Fbm(x / (scale * 0.5), y / (scale * 0.3) - 0.5, 0, 0, 3, seed + 5);
      r = r * (1 - a) + std::min(255.0, cr * lit) * a;
      g = g * (1 - a) + std::min(255.0, cg * lit) * a;
      b = b * (1 - a) + std::min(255.0, cb * lit) * a;
      // The pixel is written fully opaque and its old alpha is not looked at, so the backdrop has
      // to be painted before the clouds.
      row[x] = 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
    }
  }
  cairo_surface_mark_dirty(c.surface);
}

void Mountains(cairo_t* cr, double w, double base, double amp, double scale, uint32_t top, uint32_t bottom,
               uint32_t seed) {
  // The outline starts and ends 200 below the base, so the body reaches far under the ridge line.
  // Callers paint the nearer layers afterwards to cover that part.
  cairo_move_to(cr, 0, base + 200);
  for (double x = 0; x <= w; x += 2) cairo_line_to(cr, x, base - amp * Fbm(x / scale, 0.5, 0, 0, 5, seed));
  cairo_line_to(cr, w, base + 200);
  cairo_close_path(cr);
  // The gradient is tied to base and amp, not to the ridge's actual height, so high peaks show
  // more of the top colour than low ones.
  FillLinear(cr, 0, base - amp, 0, base + 60, top, bottom);
}

// Big logo text with outline and glow.
void Logo(cairo_t* cr, const char* text, double cx, double cy, double size) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  // Centres the inked box, not the pen position. With a width of 100, a bearing of 2 and cx = 150,
  // x is 98 and the ink runs from 100 to 200.
  const double x = cx - e.width / 2 - e.x_bearing, y = cy - e.height / 2 - e.y_bearing;
  // Four faint strokes of width 12, 9, 6 and 3 lie over each other, so the halo grows stronger
  // toward the letters. Each stroke clears the path, so the text outline is built anew every time.
  for (int i = 4; i >= 1; --i) {
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text);
    cairo_set_line_width(cr, i * 3.0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Rgb(cr, 0.3, 0.6, 1.0, 0.12);
    cairo_stroke(cr);
  }
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, text);
  cairo_set_line_width(cr, 3);
  Hex(cr, 0x101838);
  // Half of this 3 pixel stroke falls inside the letters. The fill comes after it on the kept path
  // and covers that half, leaving a dark border outside.
  cairo_stroke_preserve(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - size / 2, 0, cy + size / 2);
  cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(p, 0.45, 0.7, 0.85, 1);
  // The two close stops at 0.45 and 0.5 turn the colour sharply from pale to dark blue, like a
  // horizon reflected in metal.
  cairo_pattern_add_color_stop_rgb(p, 0.5, 0.25, 0.45, 0.85);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.75, 0.9, 1);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Additive glowing text (centred).
void GlowText(cairo_t* cr, const char* text, double cx, double cy, double size, double r, double g, double b,
              const char* face = "DejaVu Sans", double stretch = 1.0) {
  cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  cairo_save(cr);
  // Moving the origin to the text's centre makes the stretch below act about that centre, so the
  // text stays centred at any stretch. The offsets further down therefore leave out cx and cy.
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, stretch, 1);
  const double x = -e.width / 2 - e.x_bearing, y = -e.height / 2 - e.y_bearing;
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int i = 3; i >= 1; --i) {
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text);
    cairo_set_line_width(cr, i * 2.6);
    Rgb(cr, r, g, b, 0.22);
    cairo_stroke(cr);
  }
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, text);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, -size / 2, 0, size / 2);
  cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
  // The letters shade from white to a mix halfway between white and the glow colour, so they stay
  // lighter than their halo.
  cairo_pattern_add_color_stop_rgb(p, 1, 0.5 + r * 0.5, 0.5 + g * 0.5, 0.5 + b * 0.5);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // Undoes the move and the stretch. The font face and size were set before the save, so they stay
  // in force on this context.
  cairo_restore(cr);
}

// Turns a finished canvas into an image of the same size. The canvas itself is left to the caller.
Image FromCanvas(Canvas& c) {
  Image img(c.w, c.h);
  PutOnBlack(c, img, 0, 0);
  return img;
}

// Holds two 300 by 300 pictures in one: title art in rows 0-299 and the menu background below.
// Layers go from back to front, so the order of the calls decides what covers what.
void MakeTitle(PictureList& out) {
  Canvas c(300, 600);
  cairo_t* cr = c.cr;
  // title art
  Sky(cr, 300, 300, {{0, 0x060818}, {0.45, 0x141a44}, {0.8, 0x3a2a5a}, {1, 0x5a3050}});
  Stars(cr, 300, 220, 160, 11);
  Glow(cr, 236, 62, 40, 0.6, 0.7, 1.0, 0.35);
  cairo_arc(cr, 236, 62, 15, 0, 2 * Pi);
  FillLinear(cr, 222, 48, 250, 76, 0xF8F8FF, 0xA8B0D0);
  // A second disc, shifted and close to the sky's colour, covers most of the moon and leaves a
  // crescent.
  cairo_arc(cr, 242, 58, 13, 0, 2 * Pi);
  Hex(cr, 0x12183E, 0.85);
  cairo_fill(cr);
  Clouds(c, 140, 260, 0x5A3A6A, 0.5, 70, 5);
  Skyline(cr, 300, 300, 30, 70, 0x1A1C34, 0xFFD070, 0.3, 3, 300);
  // The nearer row has lower blocks and goes on top of the taller one. It reaches slightly below
  // row 300, and the menu background painted later covers that overlap.
  Skyline(cr, 300, 302, 10, 40, 0x24263E, 0xFFB050, 0.35, 4, 300);
  // keep the menu box and the bottom right calm
  cairo_rectangle(cr, 76, 166, 148, 118);
  Rgb(cr, 0.02, 0.03, 0.1, 0.55);
  cairo_fill(cr);
  // The rectangle is given again because cairo_fill has cleared the path.
  cairo_rectangle(cr, 76, 166, 148, 118);
  cairo_set_line_width(cr, 1);
  Rgb(cr, 0.5, 0.7, 1.0, 0.5);
  cairo_stroke(cr);
  cairo_rectangle(cr, 216, 286, 84, 14);
  Rgb(cr, 0.05, 0.05, 0.1, 0.7);
  cairo_fill(cr);
  // ships rising over the city
  PaintShip(cr, 0, -1, 40, 150, 1.5);
  PaintShip(cr, 1, 1, 262, 205, 1.2);
  PaintShip(cr, 2, 0, 36, 250, 0.9);
  Logo(cr, "QUILLMIRE", 150, 92, 40);
  Rgb(cr, 0.85, 0.9, 1.0);
  Text(cr, "- STRIKE OVER THE NIGHT CITY -", 150, 126, 10, true);
  // the common menu background (rows 300-599)
  cairo_save(cr);
  // From here to the matching restore, y = 0 means row 300 of the picture.
  cairo_translate(cr, 0, 300);
  Sky(cr, 300, 300, {{0, 0x101a3a}, {0.5, 0x0c1430}, {1, 0x141a44}});
  cairo_set_line_width(cr, 1);
  // Lines lean 300 pixels to the right on the way down, so they must start at -300 for the lower
  // left corner to be covered too.
  for (int i = -300; i < 600; i += 24) {
    Poly(cr, {double(i), 0, double(i) + 300, 300}, false);
    Rgb(cr, 0.3, 0.45, 0.9, 0.08);
    cairo_stroke(cr);
  }
  for (int y = 0; y < 300; y += 20) {
    // The half pixel puts a 1 pixel line on a pixel row instead of spreading it over two.
    Poly(cr, {0, double(y) + 0.5, 300, double(y) + 0.5}, false);
    Rgb(cr, 0.4, 0.6, 1.0, 0.07);
    cairo_stroke(cr);
  }
  Glow(cr, 150, 150, 200, 0.2, 0.3, 0.7, 0.25);
  // a faint emblem behind the menus
  cairo_save(cr);
  // The ship is drawn into a group at full strength, then the finished group is laid down at 7%.
  // Fading its parts one by one would let overlapping shapes show through.
  cairo_push_group(cr);
  PaintShip(cr, 0, 0, 150, 150, 4.5);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, 0.07);
  cairo_restore(cr);
  cairo_arc(cr, 150, 150, 120, 0, 2 * Pi);
  cairo_set_line_width(cr, 1.5);
  Rgb(cr, 0.5, 0.7, 1.0, 0.12);
  cairo_stroke(cr);
  cairo_arc(cr, 150, 150, 126, 0, 2 * Pi);
  cairo_set_line_width(cr, 0.8);
  // The outer ring uses the colour set for the inner one; just the line width was changed.
  cairo_stroke(cr);
  cairo_restore(cr);
  Image img = FromCanvas(c);
  LiftNearBlack(img);
  out.push_back({"bmp/title.bmp", std::move(img)});
}

// Three bands of 150 rows, one per character. The tables below share the index ch, so their
// entries must stay in the same order, which is also the order of the face and ship numbers.
void MakeSelect(PictureList& out) {
  Canvas c(300, 450);
  cairo_t* cr = c.cr;
  Paint(c, 0x000000);
  const char* names[3] = {"REN", "KITE", "MARA"};
  const char* types[3] = {"TYPE-A", "TYPE-B", "TYPE-C"};
  const char* weapons[3] = {"SPREAD SHOT", "WIDE SHOT", "LASER"};
  const int speed[3] = {5, 7, 5};
  const double accent[3][3] = {{1, 0.35, 0.3}, {0.35, 0.6, 1}, {0.35, 1, 0.5}};
  for (int ch = 0; ch < 3; ++ch) {
    cairo_save(cr);
    cairo_translate(cr, 0, ch * 150);
    cairo_rectangle(cr, 0, 0, 300, 150);
    // The glow has a radius of 110 around row 80 of a 150 row band. The clip stops it from
    // reaching the neighbours, and the restore at the end of the loop lifts it.
    cairo_clip(cr);
    const double* a = accent[ch];
    // backdrop glow and speed lines
    Glow(cr, 215, 80, 110, a[0] * 0.5, a[1] * 0.5, a[2] * 0.5, 0.6);
    // Each band has a fixed seed of its own, so the speed lines differ between bands yet come out
    // the same on each run.
    Rng rng(70 + ch);
    for (int i = 0; i < 20; ++i) {
      const double y = rng.Range(10, 140), x = rng.Range(-20, 160), l = rng.Range(20, 70);
      Poly(cr, {x, y, x + l, y}, false);
      cairo_set_line_width(cr, 1);
      Rgb(cr, a[0], a[1], a[2], 0.35);
      cairo_stroke(cr);
    }
    PaintFace(cr, ch, 160, 8, 1.42);
    PaintShip(cr, ch, ch == 1 ? 1 : -1, 64, 86, 2.1);
    GlowText(cr, names[ch], 64, 16, 17, a[0], a[1], a[2]);
    Rgb(cr, 0.8, 0.85, 0.95);
    Text(cr, types[ch], 64, 31, 8, true);
    Rgb(cr, 1, 1, 1);
    Text(cr, weapons[ch], 64, 136, 10, true);
    // Seven boxes show the speed: the first speed[ch] are in the accent colour and the rest grey,
    // so a value of 5 leaves two grey.
    for (int i = 0; i < 7; ++i) {
      cairo_rectangle(cr, 20 + i * 9, 143, 7, 4);
      if (i < speed[ch])
        Rgb(cr, a[0], a[1], a[2]);
      else
        Rgb(cr, 0.25, 0.25, 0.3);
      cairo_fill(cr);
    }
    cairo_restore(cr);
  }
  Image img = FromCanvas(c);
  out.push_back({"bmp/select.bmp", std::move(img)});
}

void MakeStageFont(PictureList& out) {
  Canvas c(150, 250);
  cairo_t* cr = c.cr;
  const char* line2[5] = {"NIGHT CITY", "DEEP FOREST", "WATER SIDE", "DARKNESS GATE", "FINAL BATTLE"};
  const uint32_t tint[5] = {0x2A3A8A, 0x1E6A2A, 0x1A5A8A, 0x6A2A8A, 0x9A2A1A};
  for (int n = 0; n < 5; ++n) {
    // Each stage takes 50 rows. The text centres at y + 12.5 and y + 36.5 put the two lines in
    // separate halves, so each half can be cut out by itself.
    const double y = n * 50;
    const std::string l1 = "STAGE " + std::to_string(n + 1);
    // line 2 in the upper 25 rows, line 1 in the lower 25
    Hex(cr, tint[n]);
    Text(cr, line2[n], 75, y + 12.5, 14, true);
    cairo_move_to(cr, 8, y + 47);
    cairo_line_to(cr, 142, y + 47);
    cairo_set_line_width(cr, 1.5);
    Hex(cr, Shade(tint[n], 1.4));
    cairo_stroke(cr);
    Hex(cr, 0x181820);
    Text(cr, l1.c_str(), 75, y + 36.5, 19, true, "DejaVu Serif");
  }
  Image img(150, 250);
  // No background was painted on this canvas, so what lies around the dark text comes from this
  // step.
  PutOnWhite(c, img, 0, 0);
  out.push_back({"bmp/stage_font.bmp", std::move(img)});
}

// Status strips: averaged over the playfield, so the bars are fully drawn
// (no half-black pixel pairs) and the value slots are darker panels.
void MakeLayer1(PictureList& out) {
  Canvas c(300, 32);
  cairo_t* cr = c.cr;
  for (int strip = 0; strip < 2; ++strip) {
    // The first strip goes into rows 16-31 and the second into rows 0-15.
    const double y = strip == 0 ? 16 : 0;
    cairo_rectangle(cr, 0, y, 300, 16);
    FillLinear(cr, 0, y, 0, y + 16, 0x5A6A9A, 0x1E2848);
    // The bright line falls on the outer edge of each strip: row 31 for the lower one, row 0 for
    // the upper one.
    cairo_rectangle(cr, 0, strip == 0 ? y + 15 : y, 300, 1);
    Hex(cr, 0x9AB0E8);
    cairo_fill(cr);
    // Draws one dark panel from x0 to x1 with a thin border. It captures y by reference and so
    // follows the strip of the current pass; the half pixel offsets keep the border crisp.
    auto slot = [&](double x0, double x1) {
      cairo_rectangle(cr, x0, y + 2, x1 - x0, 12);
      Hex(cr, 0x0E1230);
      cairo_fill(cr);
      cairo_rectangle(cr, x0 + 0.5, y + 2.5, x1 - x0 - 1, 11);
      cairo_set_line_width(cr, 1);
      Hex(cr, 0x3A4A80);
      cairo_stroke(cr);
    };
    if (strip == 0) {
      // The gaps between the slots are where labels and icons go. A slot that moves needs its
      // SmallText call or icon below moved as well.
      slot(18, 92);
      slot(92, 118);
      slot(162, 210);
      slot(236, 292);
    } else {
      slot(18, 98);
      slot(142, 206);
      slot(230, 246);
      slot(272, 288);
    }
  }
  // lives and bombs icons in the bottom strip
  PaintShip(cr, 0, 0, 223, 8, 0.27);
  // The ship above sits in the gap between columns 206 and 230, and this bomb with its fuse and
  // spark in the one between 246 and 272.
  cairo_arc(cr, 264, 9, 4.2, 0, 2 * Pi);
  FillLinear(cr, 260, 5, 268, 13, 0x9AB8FF, 0x203C90);
  Poly(cr, {266, 5.5, 268.5, 3}, false);
  cairo_set_line_width(cr, 1);
  Hex(cr, 0xD0C0A0);
  cairo_stroke(cr);
  cairo_arc(cr, 268.8, 2.8, 1.2, 0, 2 * Pi);
  Hex(cr, 0xFFD040);
  cairo_fill(cr);
  Image img(300, 32);
  PutOnBlack(c, img, 0, 0);
  // labels
  const uint32_t lt = 0xFFFFFF, lb = 0xA8C8FF, sh = 0x101830;
  // Labels are written into the image, not onto the canvas, so they have to follow the copy or it
  // would overwrite them. Rows 20 and 4 lie four below the top of each strip.
  SmallText(img, 3, 20, "SC", lt, lb, sh);
  SmallText(img, 126, 20, "LV", lt, lb, sh);
  SmallText(img, 222, 20, "HI", lt, lb, sh);
  SmallText(img, 3, 4, "EN", lt, lb, sh);
  SmallText(img, 110, 4, "SHLD", lt, lb, sh);

  LiftNearBlack(img);
  out.push_back({"bmp/Layer1.bmp", std::move(img)});
}

// Message window frames, applied by subtract: white leaves the playfield,
// darker tones darken it.
void MakeEvent1(PictureList& out) {
  Canvas c(200, 80);
  cairo_t* cr = c.cr;
  for (int w = 0; w < 2; ++w) {
    const double y = w * 40;
    // Cairo joins an arc to the current point with a line, so a leftover point would add a stray
    // edge to the frame.
    cairo_new_path(cr);
    const double r = 6;
    // Four quarter circles, clockwise from the top left. Cairo draws the straight sides itself by
    // linking each arc to the end of the one before.
    cairo_arc(cr, 2 + r, y + 1 + r, r, Pi, 1.5 * Pi);
    cairo_arc(cr, 198 - r, y + 1 + r, r, 1.5 * Pi, 2 * Pi);
    cairo_arc(cr, 198 - r, y + 39 - r, r, 0, 0.5 * Pi);
    cairo_arc(cr, 2 + r, y + 39 - r, r, 0.5 * Pi, Pi);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + 40);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.42, 0.47, 0.62);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.22, 0.26, 0.42);
    cairo_set_source(cr, p);
    // Keeps the path for the dark border stroked below. The pattern can be destroyed at once, as
    // the context holds its own reference until the source changes.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 2);
    Hex(cr, 0x101420);
    cairo_stroke(cr);
    // inner bevel and the tab toward the face
    cairo_rectangle(cr, 6.5, y + 4.5, 187, 31);
    cairo_set_line_width(cr, 1);
    Hex(cr, 0x8894B8);
    cairo_stroke(cr);
    // The first frame has its tab on the right edge and the second on the left, mirrored at 200 -
    // x.
    if (w == 0)
      Poly(cr, {188, y + 14, 198, y + 20, 188, y + 26});
    else
      Poly(cr, {12, y + 14, 2, y + 20, 12, y + 26});
    Hex(cr, 0x101420);
    cairo_fill(cr);
  }
  Image img(200, 80);
  PutOnWhite(c, img, 0, 0);
  out.push_back({"bmp/event1.bmp", std::move(img)});
}

// Eight faces in a row, each in an 80 by 80 cell. The number f picks both the backdrop and the
// face, so the colours must follow the order of the faces.
void MakeEvent2(PictureList& out) {
  Canvas c(640, 80);
  cairo_t* cr = c.cr;
  const uint32_t backs[8] = {0x5A2030, 0x203A6A, 0x205A34, 0x3A3A5A, 0x2A1838, 0x200A18, 0x5A3A1A, 0x1A3A44};
  for (int f = 0; f < 8; ++f) {
    cairo_save(cr);
    cairo_rectangle(cr, f * 80, 0, 80, 80);
    // Nothing painted for one face can spill into the next cell. Clipping uses up the path, so the
    // same rectangle is added again for the backdrop.
    cairo_clip(cr);
    cairo_rectangle(cr, f * 80, 0, 80, 80);
    FillLinear(cr, 0, 0, 0, 80, Shade(backs[f], 1.5), Shade(backs[f], 0.6));
    PaintFace(cr, f, f * 80 + 2, 4, 0.76);
    // The border is centred 1 pixel inside the cell and 2 wide, so its outer half is not cut off
    // by the clip.
    cairo_rectangle(cr, f * 80 + 1, 1, 78, 78);
    cairo_set_line_width(cr, 2);
    Hex(cr, 0xC8D0E8);
    cairo_stroke(cr);
    cairo_rectangle(cr, f * 80 + 3, 3, 74, 74);
    cairo_set_line_width(cr, 1);
    Hex(cr, 0x202838);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  Image img = FromCanvas(c);
  LiftNearBlack(img);
  out.push_back({"bmp/event2.bmp", std::move(img)});
}

// A picture of ten rows of 50 pixels. The first two hold single messages, rows 3-6 hold the
// repeating bands, and the rest stay black.
void MakeBanners(PictureList& out) {
  Canvas c(300, 500);
  cairo_t* cr = c.cr;
  Paint(c, 0x000000);
  GlowText(cr, "GAME OVER", 150, 25, 30, 1, 0.25, 0.2, "DejaVu Serif");
  GlowText(cr, "STAGE CLEAR", 150, 75, 26, 0.3, 0.8, 1);
  // tiling rows: a stripe band with a period that divides 300, text twice
  struct Row {
    int row;
    const char* text;
    double r, g, b;
  };
  // Row numbers count from 1, so row 3 begins at y = 100.
  const Row rows[4] = {{3, "WARNING", 1, 0.2, 0.2},
                       {4, "SELECT SHIP", 0.3, 0.7, 1},
                       {5, "CONTINUE?", 1, 0.75, 0.2},
                       {6, "ENTER NAME", 0.4, 1, 0.5}};
  for (const Row& r : rows) {
    const double y = (r.row - 1) * 50;
    cairo_save(cr);
    cairo_rectangle(cr, 0, y, 300, 50);
    cairo_clip(cr);
    // Stripes repeat every 20 pixels, 15 times in 300. Stripe 15 starts at 300 but leans back to
    // 292, filling the right edge just as stripe 0 does from -8 on the left, so copies placed side
    // by side join without a seam.
    for (int i = -1; i < 16; ++i) {
      const double x = i * 20;
      Poly(cr, {x, y + 8, x + 10, y + 8, x + 2, y + 42, x - 8, y + 42});
      Rgb(cr, r.r * 0.35, r.g * 0.35, r.b * 0.35);
      cairo_fill(cr);
    }
    for (int e = 0; e < 2; ++e) {
      cairo_rectangle(cr, 0, y + (e ? 42 : 6), 300, 2);
      Rgb(cr, r.r, r.g, r.b, 0.9);
      cairo_fill(cr);
    }
    for (int k = 0; k < 2; ++k) {
      // A black plate 124 wide hides the stripes behind each copy of the text. The copies are
      // centred at 75 and 225, so their spacing of 150 also carries on across the seam.
      cairo_rectangle(cr, 75 + k * 150 - 62, y + 12, 124, 26);
      Rgb(cr, 0, 0, 0);
      cairo_fill(cr);
      GlowText(cr, r.text, 75 + k * 150, y + 25, 18, r.r, r.g, r.b, "DejaVu Sans", 0.92);
    }
    cairo_restore(cr);
  }
  Image img = FromCanvas(c);
  out.push_back({"bmp/mes1.bmp", std::move(img)});
}

// ---- ending pictures, 640 x 480 (the text band 395-425 is darkened by the game)
void Sea(Canvas& c, double horizon, uint32_t top, uint32_t bottom, double sunX, uint32_t sun, uint32_t seed) {
  // Paints water from the horizon to the bottom edge, then a track of glints below the sun.
  // Callers pass the sunX of their own sun glow and a horizon above the bottom, as the depth is
  // divided by that distance.
  cairo_t* cr = c.cr;
  cairo_rectangle(cr, 0, horizon, c.w, c.h - horizon);
  FillLinear(cr, 0, horizon, 0, c.h, top, bottom);
  Rng rng(seed);
  for (int i = 0; i < 260; ++i) {
    // The power crowds the glints toward the horizon: a random 0.5 lands about a third of the way
    // down.
    const double y = horizon + std::pow(rng.Uni(), 1.6) * (c.h - horizon);
    const double d = (y - horizon) / (c.h - horizon);
    // The track widens from 20 to 180 pixels on either side as it nears the viewer, and the glints
    // get longer and thicker too.
    const double spread = 20 + d * 160;
    const double x = sunX + rng.Range(-spread, spread);
    const double l = 3 + d * 30 * rng.Uni();
    cairo_rectangle(cr, x - l / 2, y, l, 1 + d * 1.5);
    // Opacity falls off sideways. At sunX it may reach 0.75, at the rim of the track it is 0.25.
    Hex(cr, sun, 0.25 + 0.5 * rng.Uni() * (1 - std::abs(x - sunX) / spread));
    cairo_fill(cr);
  }
}

// Ren: the Heart falls; below, the city lights its lamps again.
void EndVictory(Canvas& c) {
  cairo_t* cr = c.cr;
  Sky(cr, 640, 480, {{0, 0x1a0a30}, {0.5, 0x5a2a50}, {0.75, 0xc06040}, {1, 0x301018}});
  Stars(cr, 640, 200, 120, 31, 0.6);
  Glow(cr, 420, 220, 260, 1, 0.6, 0.3, 0.8);
  Glow(cr, 420, 220, 110, 1, 0.95, 0.8, 1);
  Rng rng(32);
  for (int i = 0; i < 40; ++i) {  // debris trails
    // Each trail starts outside the bright centre, 60 to 120 pixels from it, and r1 builds on r0,
    // so its far end is always farther out.
    const double a = rng.Range(0, 2 * Pi), r0 = rng.Range(60, 120), r1 = r0 + rng.Range(40, 200);
    cairo_move_to(cr, 420 + std::cos(a) * r0, 220 + std::sin(a) * r0);
    cairo_line_to(cr, 420 + std::cos(a) * r1, 220 + std::sin(a) * r1);
    cairo_set_line_width(cr, rng.Range(1, 3));
    Rgb(cr, 1, 0.8, 0.5, 0.6);
    cairo_stroke(cr);
  }
  Clouds(c, 260, 420, 0x40203A, 0.5, 90, 33);
  // The skyline comes after the clouds, so it stands in front of them, and the ships follow in
  // front of both.
  Skyline(cr, 640, 480, 40, 120, 0x201426, 0xFFD080, 0.45, 34);
  PaintShip(cr, 0, -2, 150, 250, 3.4);
  PaintShip(cr, 1, 1, 250, 330, 1.6);
  PaintShip(cr, 2, 2, 70, 350, 1.4);
}

// Ren flies in over the sea toward the lit runway at dawn.
void EndHomeward(Canvas& c) {
  cairo_t* cr = c.cr;
  Sky(cr, 640, 300, {{0, 0x203a78}, {0.6, 0xe89060}, {1, 0xffd090}});
  Glow(cr, 470, 300, 200, 1, 0.85, 0.5, 0.9);
  // With y pointing down, the arc from Pi to 2 * Pi is the upper half of the disc, so the sun
  // stands half risen on the horizon at 300.
  cairo_arc(cr, 470, 300, 30, Pi, 2 * Pi);
  Hex(cr, 0xFFF4D0);
  cairo_fill(cr);
  Clouds(c, 60, 260, 0xF8B890, 0.42, 110, 41);
  // The sea starts at row 300, where the sky ends, and its glints follow the sun at x = 470.
  Sea(c, 300, 0x7a6a88, 0x142040, 470, 0xFFE0A0, 42);
  // the base on the shore and its runway lights
  Poly(cr, {0, 300, 260, 300, 180, 330, 0, 350});
  FillLinear(cr, 0, 300, 0, 350, 0x3A3040, 0x1A1620);
  for (int i = 0; i < 12; ++i) {
    // t runs from 0 at the far end of the runway to 1 at the near end. The lamps grow from 2 to 6,
    // and the second row moves up to 40 pixels away from the first, which gives the depth.
    const double t = i / 11.0;
    const double x = 230 - t * 210, y = 304 + t * 40;
    Glow(cr, x, y, 2 + 4 * t, 1, 0.9, 0.5, 1);
    Glow(cr, x + 40 * t, y + 6 * t, 2 + 4 * t, 0.5, 0.8, 1, 1);
  }
  Skyline(cr, 160, 302, 6, 22, 0x2A2434, 0xFFE090, 0.5, 43);
  cairo_move_to(cr, 330, 150);
  cairo_line_to(cr, 640, 60);
  cairo_set_line_width(cr, 3);
  Rgb(cr, 1, 1, 1, 0.35);
  cairo_stroke(cr);
  cairo_save(cr);
  // The origin moves to the ship's place and the ship is painted at (0, 0), so the rotation turns
  // it on the spot instead of swinging it round the corner of the picture.
  cairo_translate(cr, 320, 160);
  cairo_rotate(cr, -1.3);
  PaintShip(cr, 0, -2, 0, 0, 2.6);
  cairo_restore(cr);
}

// Kite loops three times over the harbour as the city wakes.
void EndHarbour(Canvas& c) {
  cairo_t* cr = c.cr;
  Sky(cr, 640, 330, {{0, 0x3a5a9a}, {0.6, 0xf0b080}, {0.85, 0xffe0b0}, {1, 0xffd8a0}});
  Glow(cr, 470, 320, 220, 1, 0.9, 0.6, 0.85);
  Clouds(c, 30, 230, 0xFFD8C0, 0.4, 120, 51);
  Skyline(cr, 640, 330, 50, 170, 0x4A3A5A, 0xFFE8A0, 0.12, 52);
  // A lower, darker row in front of the first makes the taller blocks look distant. The sea then
  // starts at 334 and covers the feet of both.
  Skyline(cr, 640, 334, 25, 90, 0x2A2034, 0xFFD080, 0.18, 53);
  Sea(c, 334, 0x5a5a80, 0x101830, 470, 0xFFE8B0, 54);
  // piers
  for (int i = 0; i < 4; ++i) {
    cairo_rectangle(cr, 40 + i * 150, 334, 14, 40 + i * 8);
    Hex(cr, 0x2A2030);
    cairo_fill(cr);
  }
  // three loops of vapour, the ship at the top of the last
  for (int i = 0; i < 3; ++i) {
    cairo_save(cr);
    cairo_translate(cr, 180 + i * 110, 150);
    cairo_scale(cr, 48, 62);
    cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
    cairo_restore(cr);
    cairo_set_line_width(cr, 3);
    Rgb(cr, 1, 1, 1, 0.45 + 0.15 * i);
    cairo_stroke(cr);
  }
  cairo_save(cr);
  // The third loop is centred at 180 + 2 * 110 = 400 and its top is at 150 - 62 = 88, which is
  // where the ship goes.
  cairo_translate(cr, 400, 88);
  cairo_rotate(cr, -Pi / 2);
  PaintShip(cr, 1, 2, 0, 0, 1.7);
  cairo_restore(cr);
  for (int i = 0; i < 6; ++i) {  // gulls
    // The remainder scatters the birds without random numbers: the heights added are 0, 37, 34,
    // 31, 28 and 25.
    const double x = 90 + i * 23 + (i % 2) * 8, y = 250 + (i * 37) % 40;
    cairo_move_to(cr, x - 6, y);
    cairo_curve_to(cr, x - 3, y - 4, x - 1, y - 3, x, y);
    cairo_curve_to(cr, x + 1, y - 3, x + 3, y - 4, x + 6, y);
    cairo_set_line_width(cr, 1.5);
    Hex(cr, 0x3A2A3A);
    cairo_stroke(cr);
  }
}

// Kite in the hangar, a new engine waiting in its crate.
void EndHangar(Canvas& c) {
  cairo_t* cr = c.cr;
  Sky(cr, 640, 480, {{0, 0x1a2030}, {0.6, 0x2a3244}, {1, 0x3a4050}});
  // roof girders and lamps
  for (int i = 0; i < 8; ++i) {
    // Each pass draws one of two crossing diagonals, and a step of 90 repeats the cross along the
    // roof.
    Poly(cr, {i * 90.0 - 40, 0, i * 90.0 + 40, 120}, false);
    Poly(cr, {i * 90.0 + 40, 0, i * 90.0 - 40, 120}, false);
    cairo_set_line_width(cr, 3);
    Hex(cr, 0x101420);
    cairo_stroke(cr);
  }
  cairo_rectangle(cr, 0, 118, 640, 6);
  Hex(cr, 0x101420);
  cairo_fill(cr);
  for (int i = 0; i < 4; ++i) {
    // The glow is painted before its lamp, so the lamp keeps a hard edge. Both are centred at 80 +
    // i * 160.
    Glow(cr, 80 + i * 160, 130, 90, 1, 0.95, 0.8, 0.35);
    cairo_rectangle(cr, 60 + i * 160, 124, 40, 6);
    Hex(cr, 0xFFF4D8);
    cairo_fill(cr);
  }
  // the open door onto the morning
  cairo_rectangle(cr, 200, 150, 240, 210);
  FillLinear(cr, 0, 150, 0, 360, 0x8AB8F0, 0xF0E0C0);
  Glow(cr, 280, 200, 40, 1, 1, 1, 0.6);
  Glow(cr, 380, 240, 50, 1, 1, 1, 0.5);
  // the floor
  cairo_rectangle(cr, 0, 360, 640, 120);
  FillLinear(cr, 0, 360, 0, 480, 0x5A6070, 0x22262E);
  for (int i = 0; i < 9; ++i) {
    Poly(cr, {i * 80.0, 360, i * 80.0 - 60, 480}, false);
    cairo_set_line_width(cr, 1);
    Hex(cr, 0x7A8090);
    cairo_stroke(cr);
  }
  // The ship comes after the door and floor but before the crate, so the crate stands in front
  // where they overlap.
  PaintShip(cr, 1, 0, 320, 250, 4.2);
  // engine crate with a note
  cairo_rectangle(cr, 470, 320, 120, 80);
  FillLinear(cr, 470, 320, 590, 400, 0xB08A58, 0x6A4A28);
  cairo_rectangle(cr, 470, 320, 120, 80);
  cairo_set_line_width(cr, 3);
  Hex(cr, 0x4A3018);
  cairo_stroke(cr);
  Poly(cr, {470, 320, 590, 400}, false);
  // The diagonal brace uses the width and colour still set from the crate's border.
  cairo_stroke(cr);
  cairo_rectangle(cr, 540, 330, 34, 24);
  Hex(cr, 0xF8F4E8);
  cairo_fill(cr);
  Rgb(cr, 0.2, 0.2, 0.3);
  Text(cr, "DEX", 557, 342, 9, true);
  cairo_save(cr);
  cairo_rectangle(cr, 40, 330, 150, 150);
  // Limits the portrait to a 150 pixel square in the bottom left corner of the picture.
  cairo_clip(cr);
  PaintFace(cr, 1, 40, 330, 1.5);
  cairo_restore(cr);
}

// Mara sets down by Lake Serin in the first light.
void EndLake(Canvas& c) {
  cairo_t* cr = c.cr;
  Sky(cr, 640, 300, {{0, 0x3a5a90}, {0.7, 0xb0c8e0}, {1, 0xf8e0c0}});
  Glow(cr, 520, 280, 160, 1, 0.9, 0.7, 0.7);
  Clouds(c, 40, 220, 0xFFFFFF, 0.4, 120, 61);
  // The far range is painted first and the nearer, greener one over it. Both reach well below the
  // horizon, and the sea from row 320 hides their lower parts.
  Mountains(cr, 640, 300, 120, 180, 0x6A80A0, 0x4A6080, 62);
  Mountains(cr, 640, 320, 60, 60, 0x2A5A3A, 0x1A3A24, 63);
  Sea(c, 320, 0x7A98B8, 0x2A4060, 520, 0xFFF0D0, 64);
  // the near shore and the ship at rest
  cairo_move_to(cr, 0, 400);
  cairo_curve_to(cr, 200, 370, 420, 380, 640, 410);
  cairo_line_to(cr, 640, 480);
  cairo_line_to(cr, 0, 480);
  cairo_close_path(cr);
  FillLinear(cr, 0, 370, 0, 480, 0x5A8A40, 0x2A4A20);
  Rng rng(66);
  for (int i = 0; i < 60; ++i) {
    const double x = rng.Range(0, 640), y = rng.Range(400, 480);
    // Blades start at a random point on the shore, lean up to 2 pixels to either side and rise 4
    // to 10. The braced list evaluates left to right, so the draws have a fixed order.
    Poly(cr, {x, y, x + rng.Range(-2, 2), y - rng.Range(4, 10)}, false);
    cairo_set_line_width(cr, 1.2);
    Hex(cr, 0x8ABA60);
    cairo_stroke(cr);
  }
  PaintShip(cr, 2, 0, 180, 380, 1.8);
  for (int i = 0; i < 7; ++i) {  // birds
    const double x = 300 + i * 26 + (i % 2) * 9, y = 120 + (i * 29) % 50;
    cairo_move_to(cr, x - 7, y);
    cairo_curve_to(cr, x - 3, y - 5, x - 1, y - 3, x, y);
    cairo_curve_to(cr, x + 1, y - 3, x + 3, y - 5, x + 7, y);
    cairo_set_line_width(cr, 1.6);
    Hex(cr, 0x2A3040);
    cairo_stroke(cr);
  }
}

// Where the gate stood: broken pillars, and a young tree in the sun.
void EndTree(Canvas& c) {
  cairo_t* cr = c.cr;
  Sky(cr, 640, 480, {{0, 0x4a70b0}, {0.55, 0xf0c090}, {0.8, 0xffe8c0}, {1, 0x6a5a50}});
  Glow(cr, 320, 330, 240, 1, 0.9, 0.6, 0.8);
  Clouds(c, 20, 250, 0xFFE8D8, 0.38, 130, 81);
  // the hill
  cairo_move_to(cr, 0, 400);
  // The curve peaks at about row 347 in the middle, so the trunk, whose foot is at 372, stands in
  // the hill and not above it.
  cairo_curve_to(cr, 160, 330, 480, 330, 640, 400);
  cairo_line_to(cr, 640, 480);
  cairo_line_to(cr, 0, 480);
  cairo_close_path(cr);
  FillLinear(cr, 0, 340, 0, 480, 0x6A9A4A, 0x2A4A22);
  // broken pillars of the gate
  for (int s = -1; s <= 1; s += 2) {
    const double x = 320 + s * 170;
    // The four upper corners lie at different heights, 214 to 236, which gives the broken top. The
    // pillars stand at x = 150 and x = 490.
    Poly(cr, {x - 22, 400, x + 22, 400, x + 20, 230, x + 6, 214, x - 4, 236, x - 20, 226});
    FillLinear(cr, x - 22, 0, x + 22, 0, 0x7A6A8A, 0x3A2E48);
    for (int k = 0; k < 4; ++k) {
      cairo_rectangle(cr, x - 22, 250 + k * 38, 44, 3);
      Hex(cr, 0x2A2034);
      cairo_fill(cr);
    }
    // Rubble beside the pillar. Multiplying the offsets by s mirrors it, so it lies on the outer
    // side of both.
    Poly(cr, {x + s * 30, 402, x + s * 36, 386, x + s * 50, 384, x + s * 56, 400});
    FillLinear(cr, 0, 384, 0, 402, 0x7A6A8A, 0x3A2E48);
  }
  // the young tree
  Poly(cr, {316, 372, 324, 372, 322, 320, 318, 320});
  Hex(cr, 0x6A4A2A);
  cairo_fill(cr);
  Rng rng(83);
  // Nine overlapping ellipses form the crown and cover the top of the trunk. The vertical scatter
  // is cut to 70%, so the crown is wider than it is tall.
  for (int i = 0; i < 9; ++i) {
    const double a = rng.Range(0, 2 * Pi), r = rng.Range(6, 20);
    ShadedEllipse(cr, 320 + std::cos(a) * r, 305 + std::sin(a) * r * 0.7, 14, 12, 0x4A9A3A, 0xB0F080, 0x1A4A18);
  }
  Glow(cr, 320, 300, 70, 0.8, 1, 0.6, 0.25);
  PaintShip(cr, 2, -1, 520, 110, 1.2);
}
void MakeEndings(PictureList& out) {
  // The position in this table sets the number in the file name, so the first scene becomes #end1.
  // Reordering the entries would change which picture each file holds.
  void (*scenes[6])(Canvas&) = {EndVictory, EndHomeward, EndHarbour, EndHangar, EndLake, EndTree};
  for (int i = 0; i < 6; ++i) {
    // Each scene gets a canvas of its own, so a clip, transform or font set by one cannot affect
    // the next.
    Canvas c(640, 480);
    Paint(c, 0x000000);
    scenes[i](c);
    Image img = FromCanvas(c);
    LiftNearBlack(img);
    out.push_back({"bmp/#end" + std::to_string(i + 1) + ".bmp", std::move(img)});
  }
}

}  // namespace

// Appends the screens to out in this order. The calls share nothing but that list, as each maker
// has its own canvas and image.
void MakeScreenPictures(PictureList& out) {
  MakeTitle(out);
  MakeSelect(out);
  MakeStageFont(out);
  MakeLayer1(out);
  MakeEvent1(out);
  MakeEvent2(out);
  MakeBanners(out);
  MakeEndings(out);
}

}  // namespace quill::makedata::art
