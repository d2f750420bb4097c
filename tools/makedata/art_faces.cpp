// Faces of the pilots and the crew, for the message windows and portraits.
#include <algorithm>

#include "tools/makedata/art_core.h"

namespace quill::makedata::art {

namespace {

// Colours are 0xRRGGBB. hair_style also steers PaintFace, not only Hair: 9 replaces the whole
// portrait, 7 swaps the head for a machine face, 5 leaves out the human features and 8 tilts the
// brows.
struct FaceLook {
  uint32_t skin, hair, eye, suit, trim;
  // 0 long, 1 spiky, 2 bob, 3 ponytail + headset, 4 cap, 5 helmet, 6 goggles, 7 machine, 8 dark lord,
  // 9 living core
  int hair_style;
  bool female;
};

// The look number given to PaintFace is the row index here, so reordering the rows changes who
// appears. A ninth row needs both the array size and the clamp in PaintFace raised.
const FaceLook kFaces[8] = {
    {0xF6D2B8, 0xC8322A, 0x2A9AE0, 0xE8E8F0, 0xD82A30, 0, true},   // pilot of the red ship
    {0xE8C0A0, 0x263A6A, 0xE0A020, 0x3A5AA8, 0x9CF0FF, 1, false},  // pilot of the blue ship
    {0xF8DCC8, 0xE8D070, 0x30B050, 0x2E8A50, 0xFFD84A, 2, true},   // pilot of the green ship
    {0xE8C4A4, 0x4A2E1C, 0x5A7A40, 0x4A5060, 0x80E0FF, 3, false},  // operator at headquarters
    {0xDCD4E4, 0x3A2450, 0xFF3040, 0x2A2034, 0xC040E0, 8, false},  // the enemy commander
    {0xC8C0D0, 0x3A2A48, 0xFF3060, 0x2A2030, 0xB040E0, 9, false},  // the heart of the enemy
    {0xE0B898, 0x2A2420, 0x50A040, 0xB86020, 0xFFC040, 6, false},  // mechanic
    {0xA8B8C8, 0x5A6A7A, 0x40FFE0, 0x3A4A5A, 0x40FFE0, 7, false},  // ship computer
};

// Leaves an ellipse as the current path for the caller to fill. The unit circle is built under a
// stretched matrix, and Cairo keeps the path across the restore, so later painting uses the
// caller's own matrix. Both radii must be non-zero, because a zero scale puts the context into an
// error state.
void Ellipse(cairo_t* cr, double x, double y, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
  cairo_restore(cr);
}

// Layers one eye from back to front: white, iris, pupil, highlight, lid. PaintFace passes side 1
// for the eye at x 40 and -1 for the one at x 60, so the irises sit at 40.3 and 59.7, turned
// slightly towards each other.
void Eye(cairo_t* cr, double x, double y, uint32_t iris, bool female, int side) {
  Ellipse(cr, x, y, 5.6, female ? 4.4 : 3.4);
  Hex(cr, 0xFAFAFA);
  cairo_fill(cr);
  Ellipse(cr, x + side * 0.3, y + 0.3, 3.0, female ? 3.9 : 3.1);
  FillLinear(cr, 0, y - 4, 0, y + 4, Shade(iris, 0.5), Shade(iris, 1.3));
  Ellipse(cr, x + side * 0.3, y + 0.5, 1.4, 1.9);
  Hex(cr, 0x181018);
  cairo_fill(cr);
  // The offset is not multiplied by side, so the highlight lies up and to the left in both eyes,
  // as from a single light.
  Ellipse(cr, x - 1.2, y - 1.4, 1.0, 1.0);
  Hex(cr, 0xFFFFFF);
  cairo_fill(cr);
  // upper lid
  cairo_set_line_width(cr, female ? 1.8 : 1.4);
  cairo_move_to(cr, x - 6, y - (female ? 2.5 : 1.5));
  cairo_curve_to(cr, x - 3, y - 5.5, x + 3, y - 5.5, x + 6.2, y - 2);
  Hex(cr, 0x2A1810);
  cairo_stroke(cr);
}

// PaintFace calls this twice: with back set before the neck and head, which then cover the inner
// part, and with back clear after the features, so that fringes and caps lie over them. The points
// are in the 100 unit face space.
void Hair(cairo_t* cr, const FaceLook& k, bool back) {
  const uint32_t h = k.hair;
  auto fill = [&](double y0, double y1) { FillLinear(cr, 0, y0, 0, y1, Shade(h, 1.35), Shade(h, 0.6)); };
  switch (k.hair_style) {
    case 0:
      if (back) {
        // The strands run down to y 100 and lie over the suit, because PaintFace has already
        // painted the shoulders by then.
        cairo_move_to(cr, 26, 40);
        cairo_curve_to(cr, 22, 10, 78, 10, 74, 40);
        cairo_curve_to(cr, 80, 70, 84, 90, 78, 100);
        cairo_line_to(cr, 22, 100);
        cairo_curve_to(cr, 16, 90, 20, 70, 26, 40);
        fill(10, 100);
      } else {
        cairo_move_to(cr, 27, 44);
        cairo_curve_to(cr, 24, 16, 76, 14, 74, 44);
        cairo_line_to(cr, 68, 32);
        cairo_line_to(cr, 62, 40);
        cairo_line_to(cr, 56, 30);
        cairo_line_to(cr, 48, 40);
        cairo_line_to(cr, 42, 30);
        cairo_line_to(cr, 34, 42);
        cairo_line_to(cr, 31, 34);
        cairo_close_path(cr);
        fill(14, 44);
      }
      break;
    case 1:
      if (!back) {
        // The list is read as x, y pairs: (26, 46), (20, 30) and so on. The outer spikes come
        // first, up to y 6, then the jagged hairline runs back from right to left.
        PolyV(cr, {26, 46, 20, 30, 28, 32, 26, 16, 36, 24, 40, 8, 48, 20, 58, 6, 62, 20, 72, 12, 72, 28, 82, 26, 74,
                   46, 68, 34, 60, 40, 54, 30, 46, 40, 40, 30, 32, 40});
        fill(6, 46);
      }
      break;
    case 2:
      if (back) {
        cairo_move_to(cr, 24, 44);
        cairo_curve_to(cr, 20, 8, 80, 8, 76, 44);
        cairo_curve_to(cr, 80, 60, 80, 72, 74, 78);
        cairo_line_to(cr, 26, 78);
        cairo_curve_to(cr, 20, 72, 20, 60, 24, 44);
        fill(8, 78);
      } else {
        cairo_move_to(cr, 26, 46);
        cairo_curve_to(cr, 24, 14, 76, 14, 74, 46);
        cairo_line_to(cr, 70, 36);
        cairo_curve_to(cr, 60, 38, 40, 38, 30, 36);
        cairo_close_path(cr);
        fill(14, 46);
        // hair clip
        Poly(cr, {64, 26, 70, 24, 71, 28, 65, 30});
        Hex(cr, k.trim);
        cairo_fill(cr);
      }
      break;
    case 3:
      if (back && k.female) {
        cairo_move_to(cr, 70, 30);
        cairo_curve_to(cr, 92, 36, 90, 70, 84, 88);
        cairo_curve_to(cr, 80, 70, 78, 50, 70, 42);
        cairo_close_path(cr);
        fill(30, 88);
      } else {
        cairo_move_to(cr, 27, 44);
        cairo_curve_to(cr, 24, 14, 76, 14, 73, 44);
        cairo_curve_to(cr, 64, 30, 44, 26, 30, 40);
        cairo_close_path(cr);
        fill(14, 44);
        // headset
        cairo_set_line_width(cr, 3);
        // Angles grow clockwise on screen because y points down, so going from Pi to 2 Pi passes
        // over the top of the head. The band stops 0.05 Pi, or 9 degrees, short of level at each
        // end.
        cairo_arc(cr, 50, 44, 27, Pi * 1.05, Pi * 1.95);
        Hex(cr, 0x404858);
        cairo_stroke(cr);
        Ellipse(cr, 24, 50, 4, 7);
        Hex(cr, 0x505868);
        cairo_fill(cr);
        cairo_set_line_width(cr, 1.6);
        cairo_move_to(cr, 24, 56);
        cairo_curve_to(cr, 26, 68, 34, 72, 40, 70);
        Hex(cr, 0x404858);
        cairo_stroke(cr);
        Ellipse(cr, 41, 70, 2, 1.6);
        Hex(cr, k.trim);
        cairo_fill(cr);
      }
      break;
    case 4:
      if (!back) {
        cairo_move_to(cr, 28, 44);
        cairo_curve_to(cr, 28, 34, 72, 34, 72, 44);
        cairo_line_to(cr, 72, 36);
        cairo_line_to(cr, 28, 36);
        cairo_close_path(cr);
        fill(30, 44);
        // peaked cap
        cairo_move_to(cr, 22, 34);
        cairo_curve_to(cr, 22, 8, 78, 8, 78, 34);
        cairo_close_path(cr);
        FillLinear(cr, 0, 10, 0, 34, 0x5A6A48, 0x2A3420);
        Poly(cr, {24, 32, 76, 32, 70, 40, 30, 40});
        Hex(cr, 0x1E2418);
        cairo_fill(cr);
        Ellipse(cr, 50, 24, 5, 4);
        Hex(cr, k.trim);
        cairo_fill(cr);
        // moustache
        cairo_move_to(cr, 42, 67);
        cairo_curve_to(cr, 46, 64, 54, 64, 58, 67);
        cairo_curve_to(cr, 54, 66, 46, 66, 42, 67);
        cairo_set_line_width(cr, 2.2);
        Hex(cr, 0x888888);
        cairo_stroke(cr);
      }
      break;
    case 5:
      if (!back) {
        // The shell stands in for the face, since PaintFace skips the head and features for this
        // style. The neck is still painted there, and the shell, reaching down to y 86, covers it.
        cairo_move_to(cr, 22, 56);
        cairo_curve_to(cr, 18, 4, 82, 4, 78, 56);
        cairo_curve_to(cr, 78, 74, 66, 84, 50, 86);
        cairo_curve_to(cr, 34, 84, 22, 74, 22, 56);
        FillLinear(cr, 0, 8, 0, 86, 0x6A5A80, 0x1C1426);
        Poly(cr, {28, 46, 72, 46, 66, 58, 34, 58});
        Hex(cr, 0x140810);
        cairo_fill(cr);
        Glow(cr, 40, 52, 7, 1, 0.2, 0.4, 1);
        Glow(cr, 60, 52, 7, 1, 0.2, 0.4, 1);
        Poly(cr, {50, 10, 54, 30, 50, 40, 46, 30});
        Hex(cr, k.trim);
        cairo_fill(cr);
        for (int i = 0; i < 4; ++i) {
          Poly(cr, {40.0 + i * 6, 70, 42.0 + i * 6, 70, 42.0 + i * 6, 78, 40.0 + i * 6, 78});
          Hex(cr, 0x0C0810);
          cairo_fill(cr);
        }
      }
      break;
    case 6:
      if (!back) {
        cairo_move_to(cr, 26, 40);
        cairo_curve_to(cr, 24, 12, 76, 12, 74, 40);
        cairo_close_path(cr);
        FillLinear(cr, 0, 12, 0, 40, 0xE07A30, 0x8A4010);
        Poly(cr, {26, 38, 74, 38, 86, 44, 26, 44});
        Hex(cr, 0x7A3A10);
        cairo_fill(cr);
        // goggles on the cap
        for (int s = -1; s <= 1; s += 2) {
          cairo_arc(cr, 50 + s * 10, 30, 6, 0, 2 * Pi);
          Hex(cr, 0x303030);
          cairo_fill(cr);
          cairo_arc(cr, 50 + s * 10, 30, 4.2, 0, 2 * Pi);
          FillLinear(cr, 0, 26, 0, 34, 0xA0F0FF, 0x2080A0);
        }
        // stubble
        cairo_move_to(cr, 34, 66);
        // Two curves with the same ends enclose a thin crescent. At x 50 it covers about y 72 to
        // 76.5, below the mouth, whose lowest point is near 68.5. Half opacity lets the skin show
        // through.
        cairo_curve_to(cr, 38, 80, 62, 80, 66, 66);
        cairo_curve_to(cr, 60, 74, 40, 74, 34, 66);
        Hex(cr, 0x6A5040, 0.5);
        cairo_fill(cr);
      }
      break;
    case 8:
      if (back) {
        cairo_move_to(cr, 24, 40);
        cairo_curve_to(cr, 20, 6, 80, 6, 76, 40);
        cairo_curve_to(cr, 84, 70, 90, 90, 86, 100);
        cairo_line_to(cr, 14, 100);
        cairo_curve_to(cr, 10, 90, 16, 70, 24, 40);
        fill(6, 100);
      } else {
        // swept fringe
        cairo_move_to(cr, 27, 46);
        cairo_curve_to(cr, 22, 12, 78, 10, 74, 44);
        cairo_curve_to(cr, 66, 30, 52, 24, 40, 38);
        cairo_curve_to(cr, 36, 32, 32, 36, 27, 46);
        fill(10, 46);
        // circlet with horns and a gem
        cairo_set_line_width(cr, 2.2);
        Hex(cr, 0xB8A8C8);
        cairo_move_to(cr, 28, 30);
        cairo_curve_to(cr, 40, 24, 60, 24, 72, 30);
        cairo_stroke(cr);
        Poly(cr, {30, 30, 22, 8, 36, 27});
        FillLinear(cr, 22, 8, 36, 30, 0xE0D8F0, 0x5A4A6A);
        Poly(cr, {70, 30, 78, 8, 64, 27});
        FillLinear(cr, 64, 8, 78, 30, 0xE0D8F0, 0x5A4A6A);
        Glow(cr, 50, 26, 5, 1, 0.25, 0.8, 1);
        // armoured collar
        Poly(cr, {20, 100, 26, 80, 40, 76, 50, 84, 60, 76, 74, 80, 80, 100});
        // The collar belongs to the front pass because it has to cover the neck, the suit and the
        // long back hair, which are painted earlier.
        FillLinear(cr, 0, 76, 0, 100, 0x6A5A7A, 0x1E1626);
        Poly(cr, {26, 80, 16, 72, 30, 78});
        Hex(cr, 0x9A88B0);
        cairo_fill(cr);
        Poly(cr, {74, 80, 84, 72, 70, 78});
        Hex(cr, 0x9A88B0);
        cairo_fill(cr);
      }
      break;
    // Styles 7 and 9 have no case, as PaintFace returns before it calls Hair for them.
    default:
      break;
  }
}

// The enemy's living core: a burning eye in a nest of tendrils.
void PaintCore(cairo_t* cr) {
  Glow(cr, 50, 50, 60, 0.6, 0.05, 0.4, 0.8);
  // Each turn of the loop takes the angle jitter, the length and the width from rng in that order,
  // so an extra or moved draw would change the tendrils that follow.
  Rng rng(905);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 14; ++i) {
    // The 14 tendrils are spaced about 0.449 radians apart. A jitter of at most 0.2 either way
    // leaves neighbours at least 0.049 apart, so they keep their order round the circle. With l
    // near 52, a tip can reach 2 units past the 100 unit square.
    const double a = i * 2 * Pi / 14 + rng.Range(-0.2, 0.2), l = rng.Range(34, 52);
    // The roots start at radius 16, under the ball painted after the loop. The control points turn
    // 0.5 one way and 0.4 the other, which gives each tendril its S bend.
    cairo_move_to(cr, 50 + std::cos(a) * 16, 50 + std::sin(a) * 16);
    cairo_curve_to(cr, 50 + std::cos(a + 0.5) * l * 0.6, 50 + std::sin(a + 0.5) * l * 0.6,
                   50 + std::cos(a - 0.4) * l * 0.8, 50 + std::sin(a - 0.4) * l * 0.8, 50 + std::cos(a) * l,
                   50 + std::sin(a) * l);
    cairo_set_line_width(cr, rng.Range(2.5, 5));
    Hex(cr, 0x4A1840);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 1);
    Hex(cr, 0xC04090);
    cairo_stroke(cr);
  }
  ShadedEllipse(cr, 50, 50, 24, 24, 0x6A1848, 0xE070B0, 0x200818);
  ShadedEllipse(cr, 50, 50, 15, 11, 0xF0D040, 0xFFFFE0, 0x803000);
  Ellipse(cr, 50, 50, 3, 10);
  Hex(cr, 0x200810);
  cairo_fill(cr);
  Glow(cr, 44, 45, 5, 1, 1, 1, 0.8);
}

}  // namespace

// Paints a portrait laid out on a 100 unit square whose top left corner lands on (x, y); a scale
// of 0.5 makes it 50 units wide. The order hides the joins: shoulders, back hair, neck, head,
// features, front hair. Each way out must call cairo_restore to undo the save. A look out of range
// is clamped, so -1 gives row 0 and 12 gives row 7.
void PaintFace(cairo_t* cr, int look, double x, double y, double scale) {
  const FaceLook& k = kFaces[std::clamp(look, 0, 7)];
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  if (k.hair_style == 9) {
    PaintCore(cr);
    cairo_restore(cr);
    return;
  }
  // shoulders
  cairo_move_to(cr, 4, 100);
  cairo_curve_to(cr, 6, 84, 22, 78, 38, 76);
  cairo_line_to(cr, 62, 76);
  cairo_curve_to(cr, 78, 78, 94, 84, 96, 100);
  cairo_close_path(cr);
  FillLinear(cr, 0, 76, 0, 100, Shade(k.suit, 1.2), Shade(k.suit, 0.55));
  Poly(cr, {38, 76, 50, 92, 62, 76, 58, 76, 50, 86, 42, 76});
  Hex(cr, k.trim);
  cairo_fill(cr);
  if (k.hair_style == 7) {  // machine face
    cairo_move_to(cr, 26, 30);
    cairo_curve_to(cr, 26, 6, 74, 6, 74, 30);
    cairo_line_to(cr, 72, 66);
    cairo_line_to(cr, 58, 80);
    cairo_line_to(cr, 42, 80);
    cairo_line_to(cr, 28, 66);
    cairo_close_path(cr);
    FillLinear(cr, 26, 0, 74, 0, 0xD0DCE8, 0x4A5A6A);
    Poly(cr, {30, 40, 70, 40, 68, 54, 32, 54});
    Hex(cr, 0x101820);
    cairo_fill(cr);
    Glow(cr, 40, 47, 7, 0.25, 1, 0.9, 1);
    Glow(cr, 60, 47, 7, 0.25, 1, 0.9, 1);
    for (int i = 0; i < 5; ++i) {
      Poly(cr, {38.0 + i * 5, 64, 41.0 + i * 5, 64, 41.0 + i * 5, 70, 38.0 + i * 5, 70});
      Hex(cr, i == 2 ? 0x40FFE0 : 0x2A3440);
      cairo_fill(cr);
    }
    Lamp(cr, 50, 20, 3, 0xFF4040);
    cairo_restore(cr);
    return;
  }
  Hair(cr, k, true);
  // neck and head
  Poly(cr, {42, 64, 58, 64, 60, 78, 40, 78});
  Hex(cr, Shade(k.skin, 0.8));
  cairo_fill(cr);
  if (k.hair_style != 5) {
    cairo_move_to(cr, 28, 44);
    cairo_curve_to(cr, 26, 16, 74, 16, 72, 44);
    cairo_curve_to(cr, 72, 60, 62, 72, 50, 74);
    cairo_curve_to(cr, 38, 72, 28, 60, 28, 44);
    // The inner circle sits up and to the left of the outer one, which moves the highlight to that
    // side. The context takes its own reference in cairo_set_source, so the destroy below gives up
    // only the one created here; without it the pattern would leak.
    cairo_pattern_t* p = cairo_pattern_create_radial(44, 40, 4, 50, 48, 34);
    auto st = [&](double at, uint32_t c) {
      cairo_pattern_add_color_stop_rgb(p, at, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0);
    };
    st(0, Shade(k.skin, 1.15));
    st(0.7, k.skin);
    st(1, Shade(k.skin, 0.72));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    Eye(cr, 40, 50, k.eye, k.female, 1);
    Eye(cr, 60, 50, k.eye, k.female, -1);
    // brows
    cairo_set_line_width(cr, k.female ? 1.4 : 2.2);
    Hex(cr, Shade(k.hair, 0.6));
    // Raises the outer brow ends and lowers the inner ones: from 42 outside and 41 inside to 38.5
    // and 44.5. With 0 the brows stay almost level.
    const double slant = k.hair_style == 8 ? 3.5 : 0;  // a scowl
    cairo_move_to(cr, 34, 42 - slant);
    cairo_line_to(cr, 45, 41 + slant);
    cairo_move_to(cr, 55, 41 + slant);
    cairo_line_to(cr, 66, 42 - slant);
    cairo_stroke(cr);
    // nose and mouth
    cairo_set_line_width(cr, 1);
    Hex(cr, Shade(k.skin, 0.6));
    cairo_move_to(cr, 50, 55);
    cairo_line_to(cr, 49, 61);
    cairo_line_to(cr, 51, 61);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.4);
    Hex(cr, k.female ? 0xB04850 : 0x804030);
    cairo_move_to(cr, 45, 67);
    cairo_curve_to(cr, 48, 69, 52, 69, 55, 67);
    cairo_stroke(cr);
    if (k.female) {  // cheeks
      Ellipse(cr, 36, 59, 4, 2);
      Hex(cr, 0xFF8080, 0.35);
      cairo_fill(cr);
      Ellipse(cr, 64, 59, 4, 2);
      Hex(cr, 0xFF8080, 0.35);
      cairo_fill(cr);
    }
  }
  Hair(cr, k, false);
  cairo_restore(cr);
}

}  // namespace quill::makedata::art
