// The fourteen enemy sheets.
#include <algorithm>
#include <functional>

#include "tools/makedata/art_core.h"

namespace quill::makedata::art {

namespace {

// Draws frames numbered from 1 into cells running left to right, then down. With 12 cells of 50 x
// 50 per row, frame 13 lands at (0, 50). One canvas serves the whole sheet, and Clear before each
// frame resets the matrix, so a painter may leave its translation in place. Cells without a frame
// stay black, the key colour. The picture size is given separately and has to cover the rows used,
// because PutKeyed drops pixels that fall outside.
void Sheet(PictureList& out, const char* name, int cw, int ch, int frames, int perRow, int picW, int picH,
           const std::function<void(cairo_t*, int)>& paint) {
  Image img(picW, picH);
  Canvas cv(cw, ch);
  for (int f = 1; f <= frames; ++f) {
    cv.Clear();
    paint(cv.cr, f);
    PutKeyed(cv, img, ((f - 1) % perRow) * cw, ((f - 1) / perRow) * ch);
  }
  out.push_back({name, std::move(img)});
}

// Small interceptor pointing down (nose at +y), bank -1..1.
void PaintDart(cairo_t* cr, double cx, double cy, double bank) {
  // The sides are drawn in a loop instead of with Mirror because a banked wing differs from its
  // partner in width and brightness.
  const uint32_t hull = 0x8A7FA8, wing = 0x5C4E86;
  for (int s = -1; s <= 1; s += 2) {
    // The wing on the side named by the sign of bank dips: at bank -1 that is the left one, s =
    // -1. It is narrowed to 0.72 and darkened. At bank 0 neither dips, so both take 1.04 and 1.1
    // and the ship stays symmetric.
    const bool dips = bank != 0 && (bank < 0) == (s < 0);
    const double wf = dips ? 0.72 : 1.04, sh = dips ? 0.75 : 1.1;
    cairo_save(cr);
    cairo_translate(cr, cx + bank * 2, cy);
    // A negative x scale flips the wing, so one set of points with positive x serves both sides.
    cairo_scale(cr, s * wf, 1);
    Poly(cr, {3, -10, 27, -14, 27, -9, 8, 8, 3, 8});
    Metal(cr, 0, -14, 20, 8, Shade(wing, sh));
    Poly(cr, {18, -12, 27, -14, 27, -9, 20, -6});
    Hex(cr, Shade(0xC03040, sh));
    cairo_fill(cr);
    Poly(cr, {4, -14, 9, -19, 10, -12, 5, -8});
    Metal(cr, 4, -19, 10, -8, Shade(hull, sh * 0.9));
    cairo_restore(cr);
  }
  cairo_save(cr);
  // The fuselage shifts 2.5 pixels per unit of bank against 2 for the wings, and the canopy
  // another 0.8. These small differences suggest a roll. It is painted after the wings to hide
  // their roots.
  cairo_translate(cr, cx + bank * 2.5, cy);
  Poly(cr, {0, 18, 5, 4, 5, -14, 3, -17, -3, -17, -5, -14, -5, 4});
  Metal(cr, -5, -17, 5, 18, hull);
  cairo_save(cr);
  cairo_translate(cr, bank * 0.8, 4);
  ShadedEllipse(cr, 0, 0, 2.3, 4.5, 0xE04050, 0xFFD0D0, 0x601018);
  cairo_restore(cr);
  Lamp(cr, 0, -15, 1.8, 0xFF9A30);
  cairo_restore(cr);
}

// Medium gunships of sheet 1 (100 x 100), pointing down.
void PaintGunship(cairo_t* cr, int variant) {
  cairo_t* c = cr;
  // Moves y 0 to the middle of the 100-pixel cell while x keeps running from 0 to 100. The shift
  // is not undone here; Sheet clears it before the next frame.
  cairo_translate(c, 0, 50);
  switch (variant) {
    case 1: {  // twin-turret gunship
      // Inside Mirror x counts outwards from the centre line at 50, outside it x is the position
      // in the cell. A wing point at 44 therefore appears at 94 and at 6.
      Mirror(c, 50, [&] {
        Poly(c, {6, -8, 44, -22, 46, 8, 30, 22, 8, 20});
        Metal(c, 0, -22, 46, 22, 0x6C7A5A);
        Poly(c, {30, -16, 46, -22, 46, -6, 34, -4});
        Hex(c, 0xB8402C);
        cairo_fill(c);
        Poly(c, {22, 4, 26, 4, 26, 34, 22, 34});
        // The gradient runs across the barrel, from x 22 to 26, so it is shaded like a tube along
        // its length.
        Metal(c, 22, 0, 26, 0, 0x8A8A90);
        Lamp(c, 40, 12, 2.2, 0xFFB030);
      });
      // The hull spans x 38 to 62 and is painted after the wings, whose inner edges at 44 and 56
      // it covers.
      Poly(c, {50, 46, 62, 24, 62, -30, 56, -42, 44, -42, 38, -30, 38, 24});
      Metal(c, 38, -42, 62, 46, 0x7E8C68);
      ShadedEllipse(c, 50, -8, 10, 10, 0x5A6448, 0xA8B890, 0x2A3020);
      Poly(c, {47, -4, 53, -4, 53, 20, 47, 20});
      Metal(c, 47, 0, 53, 0, 0x9A9AA0);
      ShadedEllipse(c, 50, 30, 4, 6, 0xE04030, 0xFFD0A0, 0x601010);
      break;
    }
    case 2: {  // wide bomber
      Mirror(c, 50, [&] {
        Poly(c, {4, -4, 48, 8, 48, 16, 20, 18, 6, 28});
        Metal(c, 0, -4, 48, 28, 0x5A6480);
        // Each slot starts 10 pixels further out and 2.5 lower than the one before, following the
        // slope of the wing's front edge.
        for (int i = 0; i < 3; ++i) {
          Poly(c, {14.0 + 10 * i, 6.0 + i * 2.5, 19.0 + 10 * i, 7.0 + i * 2.5, 19.0 + 10 * i, 22, 14.0 + 10 * i, 22});
          Metal(c, 14, 0, 20, 0, 0x404858);
        }
        Lamp(c, 46, 12, 2, 0x60FF80);
      });
      Poly(c, {50, 42, 60, 28, 60, -36, 40, -36, 40, 28});
      Metal(c, 40, -36, 60, 42, 0x6E7898);
      Poly(c, {44, -30, 56, -30, 56, -10, 44, -10});
      Hex(c, 0x303848);
      cairo_fill(c);
      for (int i = 0; i < 3; ++i) Lamp(c, 50, -26 + i * 7, 1.8, 0xFF5040);
      ShadedEllipse(c, 50, 30, 4.5, 6, 0x50C0FF, 0xE0FFFF, 0x104060);
      break;
    }
    case 3: {  // armoured saucer
      ShadedEllipse(c, 50, 0, 44, 40, 0x8A7060, 0xE0D0B8, 0x3A2A20);
      cairo_arc(c, 50, 0, 32, 0, 2 * Pi);
      cairo_set_line_width(c, 2);
      Hex(c, 0x4A3A30);
      cairo_stroke(c);
      // Lamps stand 45 degrees apart, starting at 22.5 so that none sits on an axis. Their orbit
      // of 38 x 34 stays inside the 44 x 40 body, and odd and even ones alternate in colour.
      for (int i = 0; i < 8; ++i) {
        const double a = i * Pi / 4 + Pi / 8;
        Lamp(c, 50 + std::cos(a) * 38, std::sin(a) * 34, 2.4, i % 2 ? 0xFF6030 : 0xFFE040);
      }
      ShadedEllipse(c, 50, 0, 20, 18, 0x6A8090, 0xD8F0FF, 0x203040);
      ShadedEllipse(c, 50, 0, 9, 9, 0xE03040, 0xFFC0C0, 0x500810);
      break;
    }
    case 4: {  // scout carrier (spare look)
      Mirror(c, 50, [&] {
        Poly(c, {5, -30, 30, -40, 40, -10, 36, 30, 8, 38});
        Metal(c, 0, -40, 40, 38, 0x707080);
        Lamp(c, 30, -30, 2, 0xFFB030);
      });
      ShadedEllipse(c, 50, 0, 14, 34, 0x8888A0, 0xF0F0FF, 0x303040);
      ShadedEllipse(c, 50, 14, 5, 8, 0xFF8030, 0xFFE0A0, 0x602010);
      break;
    }
    // Frame 5 arrives here, as does any variant without a case of its own.
    default: {  // drifting gun platform with a rotating gun (enemies 130-132)
      Mirror(c, 50, [&] {
        Poly(c, {0, -42, 26, -36, 42, -14, 42, 14, 26, 36, 0, 42});
        Metal(c, 0, -42, 42, 42, 0x7A5A6A);
        Poly(c, {30, -20, 46, -24, 46, 24, 30, 20});
        Metal(c, 30, -24, 46, 24, 0x5A4A58);
        Lamp(c, 40, -18, 2.2, 0x60E0FF);
        Lamp(c, 40, 18, 2.2, 0x60E0FF);
      });
      cairo_arc(c, 50, 0, 20, 0, 2 * Pi);
      Metal(c, 30, -20, 70, 20, 0x9A7A8A);
      // The barrels point along the diagonals and are painted over the disc of radius 20, which
      // they overhang by 7 pixels. Saving and restoring per barrel keeps the rotations from adding
      // up.
      for (int i = 0; i < 4; ++i) {
        cairo_save(c);
        cairo_translate(c, 50, 0);
        cairo_rotate(c, i * Pi / 2 + Pi / 4);
        Poly(c, {12, -2.5, 27, -2.5, 27, 2.5, 12, 2.5});
        Metal(c, 12, -3, 12, 3, 0xA0A0A8);
        cairo_restore(c);
      }
      ShadedEllipse(c, 50, 0, 9, 9, 0xC040E0, 0xFFD0FF, 0x400850);
      break;
    }
  }
}

// Gun pod of sheet 2 (70 x 60) pointing in direction a (radians, y down).
void PaintPod(cairo_t* cr, double a) {
  cairo_save(cr);
  // The pivot is the centre of the 70 x 60 cell, so the later rotation turns the gun in place.
  cairo_translate(cr, 35, 30);
  // body stays level, the pod swivels
  ShadedEllipse(cr, 0, -2, 24, 16, 0x5E6E7E, 0xC8D8E8, 0x202830);
  Mirror(cr, 0, [&] {
    Poly(cr, {14, -8, 33, -16, 33, -2, 18, 8});
    Metal(cr, 14, -16, 33, 8, 0x4A5A6A);
    Lamp(cr, 29, -10, 1.8, 0xFF5030);
  });
  // Rotating only now leaves the body and side pods level. Angle 0 points right and, with y
  // running down, 90 degrees points down.
  cairo_rotate(cr, a);
  Poly(cr, {-6, -9, 12, -7, 24, -3, 24, 3, 12, 7, -6, 9});
  Metal(cr, -6, -9, 24, 9, 0x9AA6B4);
  Poly(cr, {20, -2, 31, -2, 31, 2, 20, 2});
  Metal(cr, 20, -2, 20, 2, 0xB0B0B8);
  cairo_restore(cr);
  // Painted after the restore, in cell coordinates, so that the highlight on the cap stays at the
  // upper left whatever the gun angle.
  ShadedEllipse(cr, 35, 30, 7, 7, 0xE8A030, 0xFFF0C0, 0x603000);
}

// Heavy cruiser of sheet 3 (150 x 86), pointing down.
void PaintCruiser(cairo_t* cr) {
  // Puts y 0 at half of the cell height of 86. Like the gunships, this relies on Sheet to clear
  // the shift.
  cairo_translate(cr, 0, 43);
  Mirror(cr, 75, [&] {
    Poly(cr, {10, -40, 48, -36, 72, -18, 72, 6, 56, 26, 24, 40, 10, 42});
    Metal(cr, 0, -40, 72, 42, 0x5A6070);
    Poly(cr, {52, -30, 72, -18, 72, -6, 54, -14});
    Hex(cr, 0xB03028);
    cairo_fill(cr);
    // The dark panels step 12 pixels outwards and shift down with the sweep of the hull; their
    // lower edges drop more slowly, so the outer panels are shorter.
    for (int i = 0; i < 3; ++i) {
      Poly(cr, {24.0 + i * 12, -22.0 + i * 4, 32.0 + i * 12, -21.0 + i * 4, 32.0 + i * 12, 8.0 + i * 2, 24.0 + i * 12,
                8.0 + i * 2});
      Metal(cr, 24, 0, 34, 0, 0x3A4050);
    }
    ShadedEllipse(cr, 40, 20, 8, 8, 0x707888, 0xD0D8E8, 0x202430);
    Poly(cr, {38, 20, 42, 20, 42, 38, 38, 38});
    Metal(cr, 38, 0, 42, 0, 0x9090A0);
    Lamp(cr, 66, 0, 2.2, 0xFFA030);
    // engine glow at the rear (top)
    Poly(cr, {20, -42, 32, -42, 30, -38, 22, -38});
    Hex(cr, 0x60C0FF);
    cairo_fill(cr);
  });
  // The central hull covers x 62 to 88. The mirrored halves begin 10 pixels from the centre, at 65
  // and 85, so their inner edges disappear beneath it.
  Poly(cr, {75, 42, 88, 20, 88, -38, 62, -38, 62, 20});
  Metal(cr, 62, -38, 88, 42, 0x6A7284);
  ShadedEllipse(cr, 75, -10, 11, 14, 0x8A4050, 0xF0B0C0, 0x300810);
  ShadedEllipse(cr, 75, 26, 5, 7, 0xFFD040, 0xFFFFE0, 0x604000);
}

// Spinning three-blade mine (sheet 4), rotation t 0..1 over the cycle.
void PaintMine(cairo_t* cr, double t) {
  cairo_save(cr);
  cairo_translate(cr, 25, 25);
  for (int i = 0; i < 3; ++i) {
    cairo_save(cr);
    // With three equal blades the outline repeats after 120 degrees, so one cycle turns only that
    // far. Nine frames give steps of about 13.3 degrees, and going from the last frame back to the
    // first is one more equal step.
    cairo_rotate(cr, t * 2 * Pi / 3 + i * 2 * Pi / 3);
    Poly(cr, {-4, -6, 20, -10, 22, -4, 6, 6});
    Metal(cr, -4, -10, 22, 6, 0xA07A40);
    Lamp(cr, 18, -6, 1.6, 0xFF4020);
    cairo_restore(cr);
  }
  cairo_restore(cr);
  // The hub is painted outside the rotation, so its highlight holds still while the blades turn
  // beneath it.
  ShadedEllipse(cr, 25, 25, 10, 10, 0x7A6A5A, 0xE8D8C8, 0x302418);
  ShadedEllipse(cr, 25, 25, 4.5, 4.5, 0xFF3030, 0xFFD0D0, 0x600000);
}

// Tumbling cross drone (sheet 5), 4-fold, rotation t over the cycle.
void PaintCross(cairo_t* cr, double t) {
  cairo_save(cr);
  cairo_translate(cr, 25, 25);
  // Four equal arms repeat after 90 degrees. Over 17 frames that makes about 5.3 degrees per
  // frame, the wrap to frame 1 included.
  cairo_rotate(cr, t * Pi / 2);
  for (int i = 0; i < 4; ++i) {
    cairo_save(cr);
    cairo_rotate(cr, i * Pi / 2);
    Poly(cr, {-5, -8, 5, -8, 9, -21, 0, -24, -9, -21});
    Metal(cr, -9, -24, 9, -8, 0x3A7A9A);
    Lamp(cr, 0, -19, 1.7, 0xA0FF60);
    cairo_restore(cr);
  }
  cairo_restore(cr);
  ShadedEllipse(cr, 25, 25, 9, 9, 0x607080, 0xE0F0FF, 0x182028);
  ShadedEllipse(cr, 25, 25, 4, 4, 0x40E0FF, 0xFFFFFF, 0x004050);
}

// Rising interceptor (sheet 6), nose up. fold 0 folded .. 1 open; bank -1..1.
void PaintRiser(cairo_t* cr, double fold, double bank) {
  const uint32_t hull = 0xB07040, wing = 0x905830;
  for (int s = -1; s <= 1; s += 2) {
    const bool dips = bank != 0 && (bank < 0) == (s < 0);
    // Two effects are multiplied: bank narrows the dipping wing to as little as 0.7 and widens the
    // other to 1.04, while fold runs from a quarter of the width to the full width. Unlike the
    // dart, bank may take half steps here, so its size scales the effect.
    const double wf = (dips ? 1 - 0.3 * std::abs(bank) : 1 + 0.04 * std::abs(bank)) * (0.25 + 0.75 * fold);
    const double sh = dips ? 1 - 0.25 * std::abs(bank) : 1 + 0.1 * std::abs(bank);
    cairo_save(cr);
    cairo_translate(cr, 25 + bank * 2, 25);
    cairo_scale(cr, s, 1);
    cairo_save(cr);
    // The order matters: move to the wing root, turn, then scale along the wing's own length.
    // Scaling before turning would skew the wing. At fold 0 it is swung about 63 degrees back
    // towards the tail; at fold 1 the angle is zero.
    cairo_translate(cr, 4, 2);
    cairo_rotate(cr, (1 - fold) * 1.1);
    cairo_scale(cr, wf, 1);
    Poly(cr, {0, -6, 20, 4, 20, 10, 0, 10});
    Metal(cr, 0, -6, 20, 10, Shade(wing, sh));
    Poly(cr, {15, 1, 20, 4, 20, 10, 15, 10});
    Hex(cr, Shade(0x2A3A60, sh));
    cairo_fill(cr);
    cairo_restore(cr);
    // The tail fin comes after the inner restore, so it is mirrored and follows the bank but does
    // not fold.
    Poly(cr, {2, 8, 8, 18, 8, 21, 2, 18});
    Metal(cr, 2, 8, 8, 21, Shade(hull, sh));
    cairo_restore(cr);
  }
  cairo_save(cr);
  cairo_translate(cr, 25 + bank * 2.4, 25);
  Poly(cr, {0, -21, 5, -10, 5, 16, 3, 20, -3, 20, -5, 16, -5, -10});
  Metal(cr, -5, -21, 5, 20, hull);
  ShadedEllipse(cr, bank, -6, 2.5, 5, 0x40FFB0, 0xE0FFF0, 0x005030);
  Lamp(cr, 0, 19, 2, 0xFFC040);
  cairo_restore(cr);
}

// Ground turret bases and guns (sheets 7, 8, 9), gun angle a.
void PaintTurret(cairo_t* cr, int kind, double a) {
  // kind is tested twice: the base is painted first and stays level, then the matching gun is
  // painted under the rotation.
  if (kind == 0) {  // armoured dome
    Poly(cr, {12, 4, 38, 4, 46, 12, 46, 38, 38, 46, 12, 46, 4, 38, 4, 12});
    Metal(cr, 4, 4, 46, 46, 0x6A6458);
    for (int i = 0; i < 4; ++i) {
      // The low bit of i picks the column and the next bit the row, which puts a bolt in each
      // corner: (9, 9), (41, 9), (9, 41), (41, 41).
      const double x = i % 2 ? 41 : 9, y = i / 2 ? 41 : 9;
      cairo_arc(cr, x, y, 1.5, 0, 2 * Pi);
      Hex(cr, 0x302C24);
      cairo_fill(cr);
    }
  } else if (kind == 1) {  // tracked tank hull
    Poly(cr, {6, 6, 16, 6, 16, 44, 6, 44});
    Metal(cr, 6, 6, 16, 44, 0x4A4A40);
    Poly(cr, {34, 6, 44, 6, 44, 44, 34, 44});
    Metal(cr, 34, 6, 44, 44, 0x4A4A40);
    // Tread lines are left open and gathered in one path, seven per track from y 8 to 41, then
    // drawn by the single stroke below.
    for (int i = 0; i < 7; ++i) {
      Poly(cr, {6, 8.0 + i * 5.5, 16, 8.0 + i * 5.5}, false);
      Poly(cr, {34, 8.0 + i * 5.5, 44, 8.0 + i * 5.5}, false);
    }
    cairo_set_line_width(cr, 1);
    Hex(cr, 0x2A2A24);
    cairo_stroke(cr);
    Poly(cr, {14, 10, 36, 10, 38, 40, 12, 40});
    Metal(cr, 12, 10, 38, 40, 0x7A8060);
  } else {  // sandbagged gun nest
    cairo_arc(cr, 25, 25, 21, 0, 2 * Pi);
    Metal(cr, 4, 4, 46, 46, 0x8A7A5A);
    // Twelve bags sit 30 degrees apart. They share one gradient around the middle of the cell, so
    // bags at the upper left are light and those at the lower right dark, as if lit together.
    for (int i = 0; i < 12; ++i) {
      const double b = i * Pi / 6;
      cairo_arc(cr, 25 + std::cos(b) * 18, 25 + std::sin(b) * 18, 3.6, 0, 2 * Pi);
      Metal(cr, 20, 20, 30, 30, 0xA08E68);
    }
    cairo_arc(cr, 25, 25, 13, 0, 2 * Pi);
    Hex(cr, 0x3C362C);
    cairo_fill(cr);
  }
  cairo_save(cr);
  // The gun turns about the centre of the 50 x 50 cell and points right at angle 0.
  cairo_translate(cr, 25, 25);
  cairo_rotate(cr, a);
  if (kind == 0) {
    Poly(cr, {4, -5, 23, -3, 23, 3, 4, 5});
    Metal(cr, 4, -5, 4, 5, 0x9A9488);
    // The dome is painted after the barrel to hide its inner end, which starts at 4, inside the
    // radius of 10.
    cairo_arc(cr, 0, 0, 10, 0, 2 * Pi);
    Metal(cr, -10, -10, 10, 10, 0x8A8070);
    Lamp(cr, -3, 0, 2.2, 0xFF4030);
  } else if (kind == 1) {
    Poly(cr, {6, -2.5, 24, -2.5, 24, 2.5, 6, 2.5});
    Metal(cr, 6, -3, 6, 3, 0xA0A090);
    Poly(cr, {-9, -8, 7, -8, 10, -4, 10, 4, 7, 8, -9, 8});
    Metal(cr, -9, -8, 10, 8, 0x8A9070);
    Lamp(cr, -4, 0, 1.8, 0xFFD040);
  } else {
    // The two barrels lie 3.5 pixels either side of the axis and are 3 pixels thick.
    for (int s = -1; s <= 1; s += 2) {
      Poly(cr, {4, s * 3.5 - 1.5, 22, s * 3.5 - 1.5, 22, s * 3.5 + 1.5, 4, s * 3.5 + 1.5});
      Metal(cr, 4, -2, 4, 2, 0xB0B0A8);
    }
    Poly(cr, {-7, -7, 7, -7, 7, 7, -7, 7});
    Metal(cr, -7, -7, 7, 7, 0x6A7A5A);
    Lamp(cr, 0, 0, 2, 0x60FF60);
  }
  cairo_restore(cr);
}

// Big battleship of sheet 10 (146 x 134), pointing down; phase varies lights.
void PaintBattleship(cairo_t* cr, int phase) {
  // Only whether phase is even matters, so the nine frames alternate between two light patterns.
  const bool lit = phase % 2 == 0;
  cairo_translate(cr, 0, 67);
  Mirror(cr, 73, [&] {
    Poly(cr, {8, -60, 40, -56, 66, -30, 70, 10, 58, 40, 30, 60, 8, 64});
    Metal(cr, 0, -60, 70, 64, 0x6A4E4A);
    Poly(cr, {40, -20, 66, -30, 70, 10, 46, 6});
    Metal(cr, 40, -30, 70, 10, 0x4A3432);
    Poly(cr, {56, -26, 66, -30, 68, -12, 58, -12});
    Hex(cr, 0xA83020);
    cairo_fill(cr);
    // side gun (fires the sweeps at x +- 35)
    ShadedEllipse(cr, 35, 10, 10, 10, 0x6A7480, 0xD0DCE8, 0x1C2028);
    Poly(cr, {33, 12, 37, 12, 37, 30, 33, 30});
    Metal(cr, 33, 0, 37, 0, 0x9AA0A8);
    // The comparison lights lamps 0 and 2 in even phases and 1 and 3 in odd ones, so the row seems
    // to blink in turn.
    for (int i = 0; i < 4; ++i) Lamp(cr, 20 + i * 10, -44 + i * 6, 1.6, lit == (i % 2 == 0) ? 0xFFC040 : 0x804010);
    // forward twin turret
    ShadedEllipse(cr, 18, 40, 7, 7, 0x8A7A70, 0xF0E0D0, 0x2A2018);
    Poly(cr, {15, 42, 17, 42, 17, 58, 15, 58});
    Metal(cr, 15, 0, 17, 0, 0xB0A8A0);
    Poly(cr, {19, 42, 21, 42, 21, 58, 19, 58});
    Metal(cr, 19, 0, 21, 0, 0xB0A8A0);
    Poly(cr, {16, -62, 30, -62, 28, -57, 18, -57});
    Hex(cr, 0x70D0FF);
    cairo_fill(cr);
  });
  // The spine is painted last over the mirrored halves, and the bridge, lamps and domes go on top
  // of it.
  Poly(cr, {73, 64, 88, 36, 90, -50, 80, -62, 66, -62, 56, -50, 58, 36});
  Metal(cr, 56, -62, 90, 64, 0x7A6A60);
  Poly(cr, {64, -40, 82, -40, 82, -14, 64, -14});
  Metal(cr, 64, -40, 82, -14, 0x3A4250);
  for (int i = 0; i < 3; ++i) Lamp(cr, 73, -35 + i * 8, 1.8, lit ? 0xFF4040 : 0x90FF90);
  ShadedEllipse(cr, 73, 16, 12, 14, 0x7A3A4A, 0xF0A8B8, 0x280810);
  ShadedEllipse(cr, 73, 48, 5, 7, 0xFFE060, 0xFFFFF0, 0x604000);
}

// Silo craft of sheet 11: frame 1 a closed hatch, then it rises out.
void PaintSilo(cairo_t* cr, int f) {
  // The stages overlap. The hatch opens over frames 1 to 4 and the climb runs from frame 3 to 10,
  // with open and rise clamped to 0..1 outside those spans. The pit is painted up to frame 7, the
  // craft from frame 3 and its shadow from frame 5, so frames 8 to 10 show craft and shadow
  // without the pit.
  const double open = std::clamp((f - 1) / 3.0, 0.0, 1.0);
  const double rise = std::clamp((f - 3) / 7.0, 0.0, 1.0);
  if (f <= 7) {
    cairo_arc(cr, 25, 25, 19, 0, 2 * Pi);
    Metal(cr, 6, 6, 44, 44, 0x5E5A50);
    cairo_arc(cr, 25, 25, 15, 0, 2 * Pi);
    Hex(cr, 0x262420);
    cairo_fill(cr);
    // hatch halves slide apart
    for (int s = -1; s <= 1; s += 2) {
      cairo_save(cr);
      // The clip is set before the translation, so it stays over the pit while the halves move.
      // Fully open, a half has slid 14 of its 15 pixels and just a sliver remains visible. The
      // restore lifts the clip again.
      cairo_rectangle(cr, 10, 10, 30, 30);
      cairo_clip(cr);
      cairo_translate(cr, 25 + s * open * 14, 25);
      cairo_scale(cr, s, 1);
      // Adds the right half of a disc; closing the path draws the straight edge where the two
      // halves meet, and the negative scale makes the left one.
      cairo_arc(cr, 0, 0, 15, -Pi / 2, Pi / 2);
      cairo_close_path(cr);
      Metal(cr, 0, -15, 15, 15, 0x7A7464);
      Poly(cr, {0, -15, 2, -15, 2, 15, 0, 15});
      Hex(cr, 0xC0A020);
      cairo_fill(cr);
      cairo_restore(cr);
    }
  }
  if (f >= 3) {
    const double sc = 0.55 + 0.45 * rise;
    cairo_save(cr);
    if (f >= 5) {  // shadow falls behind as it climbs
      cairo_save(cr);
      // The shadow drifts to the lower right while the craft moves up by as much as 3 pixels and
      // grows from 0.55 to full size; the widening gap reads as height.
      cairo_translate(cr, 25 + rise * 6, 25 + rise * 7);
      cairo_scale(cr, sc * 0.9, sc * 0.9);
      cairo_arc(cr, 0, 0, 14, 0, 2 * Pi);
      // Over the pit the shadow blends. Where nothing lies beneath, its alpha of about 191 is
      // above PutKeyed's default cut of 110, so it comes out as solid dark colour.
      Hex(cr, 0x222018, 0.75);
      cairo_fill(cr);
      cairo_restore(cr);
    }
    cairo_translate(cr, 25, 25 - rise * 3);
    cairo_scale(cr, sc, sc);
    for (int s = -1; s <= 1; s += 2) {
      cairo_save(cr);
      cairo_scale(cr, s, 1);
      Poly(cr, {4, -6, 22, 6, 22, 12, 4, 10});
      Metal(cr, 4, -6, 22, 12, 0x7A4A8A);
      Lamp(cr, 18, 8, 1.8, 0xFF60C0);
      cairo_restore(cr);
    }
    Poly(cr, {0, 20, 6, 8, 6, -14, 0, -18, -6, -14, -6, 8});
    Metal(cr, -6, -18, 6, 20, 0x9A70AA);
    ShadedEllipse(cr, 0, 4, 3, 5, 0xFFE040, 0xFFFFE0, 0x605000);
    cairo_restore(cr);
  }
}

// Orb fighter with a turning ring (sheet 12), 3-fold, t over the cycle.
void PaintOrb(cairo_t* cr, double t) {
  cairo_save(cr);
  cairo_translate(cr, 25, 25);
  // The three lugs repeat after 120 degrees. The caller's t reaches exactly 1 on frame 10, so that
  // frame has the same outline as frame 1.
  cairo_rotate(cr, t * 2 * Pi / 3);
  cairo_arc(cr, 0, 0, 20, 0, 2 * Pi);
  // Running the inner circle the opposite way leaves a hole under Cairo's default winding rule; in
  // the same direction the ring would fill in as a disc.
  cairo_arc_negative(cr, 0, 0, 15, 2 * Pi, 0);
  Metal(cr, -20, -20, 20, 20, 0x8A5A3A);
  for (int i = 0; i < 3; ++i) {
    cairo_save(cr);
    cairo_rotate(cr, i * 2 * Pi / 3);
    Poly(cr, {-4, -23, 4, -23, 3, -14, -3, -14});
    Metal(cr, -4, -23, 4, -14, 0xC08A50);
    Lamp(cr, 0, -17.5, 1.6, 0xFFF060);
    cairo_restore(cr);
  }
  cairo_restore(cr);
  ShadedEllipse(cr, 25, 25, 11, 11, 0x3A6A9A, 0xD0F0FF, 0x101C30);
  ShadedEllipse(cr, 25, 25, 4.5, 4.5, 0xFF5030, 0xFFE0D0, 0x501000);
}

// Ground battery with a turning four-barrel head (sheet 13), angle a.
void PaintBattery(cairo_t* cr, double a) {
  Poly(cr, {16, 4, 48, 4, 60, 16, 60, 48, 48, 60, 16, 60, 4, 48, 4, 16});
  Metal(cr, 4, 4, 60, 60, 0x5A5A62);
  cairo_arc(cr, 32, 32, 23, 0, 2 * Pi);
  cairo_set_line_width(cr, 2.5);
  Hex(cr, 0xB0A020);
  // Cairo copies the dash lengths during the call, so a temporary list is enough: 6 units drawn, 3
  // skipped.
  cairo_set_dash(cr, std::initializer_list<double>{6, 3}.begin(), 2, 0);
  cairo_stroke(cr);
  // The dash must be switched off again, or the rims that Metal strokes would be dashed as well,
  // in later frames too, since Clear does not reset it.
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_save(cr);
  cairo_translate(cr, 32, 32);
  cairo_rotate(cr, a);
  for (int i = 0; i < 4; ++i) {
    cairo_save(cr);
    cairo_rotate(cr, i * Pi / 2);
    Poly(cr, {8, -3, 26, -3, 26, 3, 8, 3});
    Metal(cr, 8, -3, 8, 3, 0x9A9AA4);
    Poly(cr, {22, -4, 27, -4, 27, 4, 22, 4});
    Metal(cr, 22, -4, 22, 4, 0x6A6A74);
    cairo_restore(cr);
  }
  // The cap has radius 13 and is painted after the barrels, covering their inner ends at 8.
  cairo_arc(cr, 0, 0, 13, 0, 2 * Pi);
  Metal(cr, -13, -13, 13, 13, 0x7A7A88);
  cairo_restore(cr);
  ShadedEllipse(cr, 32, 32, 6, 6, 0x40FF80, 0xE0FFE0, 0x004020);
}

}  // namespace

void MakeEnemyPictures(PictureList& out) {
  // Frames 1, 2 and 3 become bank -1, 0 and 1.
  Sheet(out, "bmp/Enemy1.bmp", 60, 40, 3, 3, 180, 40, [](cairo_t* cr, int f) { PaintDart(cr, 30, 20, f - 2.0); });
  Sheet(out, "bmp/Enemy2.bmp", 100, 100, 5, 5, 500, 100, [](cairo_t* cr, int f) { PaintGunship(cr, f); });
  // The gun angle falls from 180 to 0 degrees in steps of 30: frame 1 points left, frame 4
  // straight down and frame 7 right.
  Sheet(out, "bmp/enemy3.bmp", 70, 60, 7, 7, 490, 60,
        [](cairo_t* cr, int f) { PaintPod(cr, (180.0 - (f - 1) * 30.0) * Pi / 180); });
  Sheet(out, "bmp/Enemy4.bmp", 150, 86, 1, 1, 150, 86, [](cairo_t* cr, int) { PaintCruiser(cr); });
  Sheet(out, "bmp/Enemy5.bmp", 50, 50, 9, 9, 450, 50, [](cairo_t* cr, int f) { PaintMine(cr, (f - 1) / 9.0); });
  // Seventeen frames at twelve per row need two rows; the last seven cells stay black.
  Sheet(out, "bmp/Enemy6.bmp", 50, 50, 17, 12, 600, 100,
        [](cairo_t* cr, int f) { PaintCross(cr, (f - 1) / 17.0); });
  // Frames 1 to 7 unfold the wings, and frames 8 to 12 bank from -1 to 1 in half steps. Frame 10
  // is level and fully open, so it matches frame 7.
  Sheet(out, "bmp/Enemy7.bmp", 50, 50, 12, 12, 600, 50, [](cairo_t* cr, int f) {
    if (f <= 7)
      PaintRiser(cr, (f - 1) / 6.0, 0);
    else
      PaintRiser(cr, 1, (f - 10) / 2.0);
  });
  static const char* turretNames[] = {"bmp/Enemy8.bmp", "bmp/Enemy9.bmp", "bmp/Enemy10.bmp"};
  // k is both the index of the file name and the turret kind. Eighteen frames of 20 degrees cover
  // the full circle, from 0 to 340.
  for (int k = 0; k < 3; ++k)
    Sheet(out, turretNames[k], 50, 50, 18, 12, 600, 100,
          [k](cairo_t* cr, int f) { PaintTurret(cr, k, (f - 1) * 20.0 * Pi / 180); });
  // Nine frames at four per row fill three rows of 134 pixels, hence the height of 402; three
  // cells remain empty.
  Sheet(out, "bmp/Enemy11.bmp", 146, 134, 9, 4, 584, 402, [](cairo_t* cr, int f) { PaintBattleship(cr, f - 1); });
  Sheet(out, "bmp/Enemy12.bmp", 50, 50, 10, 10, 500, 50, [](cairo_t* cr, int f) { PaintSilo(cr, f); });
  Sheet(out, "bmp/Enemy13.bmp", 50, 50, 10, 10, 500, 50, [](cairo_t* cr, int f) { PaintOrb(cr, (f - 1) / 9.0); });
  // The angles run 0, 54, 18, 72 and 36 degrees. The four barrels look alike after 90 degrees, so
  // each step, the wrap to frame 1 included, amounts to a turn of 54 degrees.
  Sheet(out, "bmp/Enemy14.bmp", 64, 64, 5, 5, 320, 64,
        [](cairo_t* cr, int f) { PaintBattery(cr, ((3 * (f - 1)) % 5) * (Pi / 2) / 5); });
}

}  // namespace quill::makedata::art
