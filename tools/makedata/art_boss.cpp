// The five boss machines, one sheet per part: intact cell, then wrecked cell.
#include <algorithm>

#include "tools/makedata/art_core.h"

namespace quill::makedata::art {

namespace {

// Turn an intact cell into its wrecked look: darker, scorched, holed, embers.
void Wreck(Image& img, int x0, int w, uint32_t seed) {
  Rng rng(seed);
  for (int y = 0; y < img.h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      uint8_t* p = img.At(x, y);
      // Pure black is empty background. Skipping it keeps the silhouette, since scorching would
      // otherwise spill outside the machine.
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
      // Two noise fields with different seeds and scales are combined, so holes appear only where
      // both are high and stay scattered patches.
      const double n = Fbm(x / 7.0, y / 7.0, 0, 0, 3, seed);
      const double n2 = Noise(x / 4.0, y / 4.0, 0, 0, seed + 7);
      if (n > 0.7 && n2 > 0.5) {  // torn out
        p[0] = p[1] = p[2] = 0;
        continue;
      }
      const double grey = (p[0] + p[1] + p[2]) / 3.0;
      // The factor falls from 0.8 at n = 0 to 0.4 at n = 1, so the metal gets darker towards the
      // tears.
      const double k = 0.4 + 0.4 * (1 - n);
      // Each channel is averaged with the grey value and then darkened, green and blue slightly
      // more, which leaves a warm tint. With n = 0.5, a pixel of 200, 100, 60 has grey 120 and k
      // 0.6 and becomes 96, 60, 47.
      double r = (grey * 0.5 + p[0] * 0.5) * k, g = (grey * 0.5 + p[1] * 0.5) * k * 0.92,
             b = (grey * 0.5 + p[2] * 0.5) * k * 0.88;
      // Both limits lie a little under those of the torn-out test, and pixels passing that test
      // have already been skipped, so what remains is a band around the holes.
      if (n > 0.66 && n2 > 0.42) {  // glowing rim of the tears
        r = 220;
        g = 90 + 80 * n2;
        b = 30;
      }
      img.Set(x, y, int(r), int(g), int(b));
    }
  // stray embers
  for (int i = 0; i < w * img.h / 300; ++i) {
    // x is drawn before y; swapping the two would move every ember although the seed is unchanged.
    const int x = x0 + rng.Below(w), y = rng.Below(img.h);
    uint8_t* p = img.At(x, y);
    if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
    img.Set(x, y, 255, 170, 60);
  }
  // Runs after all pixel writes and gets the whole sheet, so the intact cell passes through it as
  // well.
  LiftNearBlack(img);
}

// Selects the finishing steps in BossSheet. Keyed and Faded cells are placed with PutKeyed and get
// the Wreck pass, Faded also goes through FixPairs, and Glow is placed with PutOnBlack and has to
// paint its own wrecked state.
enum class Look { Keyed, Faded, Glow };

// Paints a part twice side by side, intact on the left and wrecked on the right, and appends the
// sheet to out. The flag given to paint is true for the second cell. Painters wrapped by Plain or
// Flip ignore it, so their two cells start out alike and the damage comes from Wreck alone.
void BossSheet(PictureList& out, int stage, int n, int cw, int chh, Look look,
               const std::function<void(cairo_t*, bool)>& paint) {
  Image img(cw * 2, chh);
  Canvas cv(cw, chh);
  for (int cell = 0; cell < 2; ++cell) {
    // One canvas serves both cells, so the first drawing has to be wiped before the second.
    cv.Clear();
    // Painters move the origin and do not undo it. Without this save and the restore below, the
    // second cell would be drawn with the offset applied twice.
    cairo_save(cv.cr);
    paint(cv.cr, cell == 1);
    cairo_restore(cv.cr);
    if (look == Look::Glow)
      PutOnBlack(cv, img, cell * cw, 0);
    else
      PutKeyed(cv, img, cell * cw, 0);
  }
  // Only the right half is damaged. The seed differs for each part, as part numbers stay below 10:
  // stage 1 part 2 gives 12. Left and right twins therefore break differently.
  if (look != Look::Glow) Wreck(img, cw, cw, uint32_t(stage * 10 + n));
  if (look == Look::Faded) FixPairs(img);
  std::string name = "bmp/Boss" + std::to_string(stage) + std::to_string(n) + ".bmp";
  // img is moved from here, so nothing may use it afterwards.
  out.push_back({name, std::move(img)});
}

// The stroke is centred on the radius: r = 13 with w = 2 covers 12 to 14. cairo_arc joins on to an
// unfinished path with a line, so callers must have painted theirs before.
void Ring(cairo_t* cr, double x, double y, double r, double w, uint32_t c) {
  cairo_arc(cr, x, y, r, 0, 2 * Pi);
  cairo_set_line_width(cr, w);
  Hex(cr, c);
  cairo_stroke(cr);
}

// Draws a gun tube pointing down, centred on x, with a darker muzzle band over its last 3 units
// that stands out 1 unit on each side. For x = -6, y1 = 24, w = 5 the tube spans -8.5 to -3.5 and
// the band -9.5 to -2.5 from y 21 to 24. Equal y values in the gradient make the shading run
// across the tube only.
void Barrel(cairo_t* cr, double x, double y0, double y1, double w, uint32_t c) {
  Poly(cr, {x - w / 2, y0, x + w / 2, y0, x + w / 2, y1, x - w / 2, y1});
  Metal(cr, x - w / 2, 0, x + w / 2, 0, c);
  Poly(cr, {x - w / 2 - 1, y1 - 3, x + w / 2 + 1, y1 - 3, x + w / 2 + 1, y1, x - w / 2 - 1, y1});
  Metal(cr, x - w / 2, 0, x + w / 2, 0, Shade(c, 0.7));
}

// ---- stage 1: night city bomber fortress (gunmetal, orange lights)
constexpr uint32_t kS1 = 0x56647A, kS1d = 0x3A4454, kS1a = 0xFF9A2A;

void Boss1Body(cairo_t* cr) {
  // Half of the 130x100 cell, so coordinates are relative to its centre. The other painters with a
  // translate are likewise tied to the cell size passed for them in MakeBossPictures.
  cairo_translate(cr, 65, 50);
  // Only the half with x >= 0 is described. The outline starts and ends at x = 0, so it meets its
  // reflection without a gap.
  Mirror(cr, 0, [&] {
    Poly(cr, {0, -48, 22, -44, 40, -20, 64, -6, 64, 22, 40, 34, 18, 48, 0, 48});
    Metal(cr, 0, -48, 64, 48, kS1);
    Poly(cr, {44, -4, 64, -6, 64, 22, 46, 26});
    Metal(cr, 44, -6, 64, 26, kS1d);
    for (int i = 0; i < 3; ++i) Lamp(cr, 50 + i * 5, 2 + i * 6, 1.6, kS1a);
    Poly(cr, {8, -40, 20, -38, 20, -22, 8, -22});
    Metal(cr, 8, -40, 20, -22, kS1d);
    Poly(cr, {24, -12, 34, -12, 34, 30, 24, 30});
    Hex(cr, 0x2A3240);
    cairo_fill(cr);
  });
  // bridge and core (the body's hit box sits at -15)
  Poly(cr, {-16, -36, 16, -36, 22, -10, 14, 6, -14, 6, -22, -10});
  Metal(cr, -22, -36, 22, 6, 0x6A7A92);
  ShadedEllipse(cr, 0, -16, 11, 11, 0xD03020, 0xFFD0B0, 0x400800);
  Ring(cr, 0, -16, 13, 2, 0x2A3240);
  // These lamps sit at -16 to 16 in steps of 8 and are already symmetric, so they stay outside
  // Mirror.
  for (int i = 0; i < 5; ++i) Lamp(cr, -16 + i * 8, -31, 1.5, 0x80E0FF);
}

void Boss1Wing(cairo_t* cr) {
  // left wing, root at the right edge
  cairo_translate(cr, 50, 30);
  // The root at x = 50 lands on 100, the right edge of the cell, where the wing meets the body.
  // Flip moves it to the left edge for the other wing.
  Poly(cr, {50, -14, 50, 18, -20, 28, -48, 22, -48, 10, -10, -10});
  Metal(cr, -48, -14, 50, 28, kS1);
  Poly(cr, {-48, 10, -30, 4, -30, 26, -48, 22});
  Hex(cr, 0xB83A24);
  cairo_fill(cr);
  // engine nacelle (the hit box leans to -10, 8)
  Poly(cr, {-22, -4, -2, -4, 2, 6, 2, 24, -2, 28, -22, 28, -26, 24, -26, 6});
  Metal(cr, -26, -4, 2, 28, kS1d);
  ShadedEllipse(cr, -12, 24, 8, 4, 0xFF8A20, 0xFFF0B0, 0x602000);
  for (int i = 0; i < 4; ++i) Lamp(cr, 40 - i * 12, -4 + i * 3.5, 1.5, kS1a);
  Barrel(cr, 16, 4, 26, 4, 0x9098A8);
}

void Boss1Turret(cairo_t* cr) {
  cairo_translate(cr, 24, 26);
  cairo_arc(cr, 0, 0, 20, 0, 2 * Pi);
  Metal(cr, -20, -20, 20, 20, 0x6A7890);
  Ring(cr, 0, 0, 15, 1.5, 0x303848);
  Barrel(cr, -6, 2, 24, 5, 0xA0A8B8);
  Barrel(cr, 6, 2, 24, 5, 0xA0A8B8);
  // Drawn after the barrels so that the dome covers their upper ends.
  ShadedEllipse(cr, 0, -3, 9, 9, 0x5A6478, 0xD8E0F0, 0x202430);
  Lamp(cr, 0, -3, 3, kS1a);
}

void Boss1Cannon(cairo_t* cr) {
  cairo_translate(cr, 28, 28);
  Poly(cr, {-20, -20, 20, -20, 24, 0, 16, 22, -16, 22, -24, 0});
  Metal(cr, -24, -20, 24, 22, 0x707E96);
  // The barrel ends at 28 + 27 = 55, just inside the 56-unit cell; a longer one would be cut off.
  Barrel(cr, 0, 0, 27, 9, 0xB0B8C8);
  ShadedEllipse(cr, 0, -6, 12, 10, 0x8090A8, 0xF0F4FF, 0x283040);
  ShadedEllipse(cr, 0, -6, 5, 5, 0xFF4030, 0xFFE0D0, 0x500800);
}

// ---- stage 2: forest crab walker (bronze, green eyes)
constexpr uint32_t kS2 = 0x7A6440, kS2d = 0x4E3E28, kS2a = 0x60FF70;

void Boss2Body(cairo_t* cr) {
  cairo_translate(cr, 50, 50);
  ShadedEllipse(cr, 0, 0, 44, 46, kS2, 0xE8D0A0, 0x2A2010);
  Mirror(cr, 0, [&] {
    for (int i = 0; i < 3; ++i) {
      // The inner edge steps by 22 and the outer one by 20, so the plates fan slightly. The .0
      // keeps the terms with i in double, because a braced list rejects a non-constant int where a
      // double is expected.
      Poly(cr, {6.0, -34.0 + i * 22, 30.0, -28.0 + i * 20, 30.0, -22.0 + i * 20, 6.0, -26.0 + i * 22});
      Metal(cr, 6, -34, 30, -22, kS2d);
    }
    Lamp(cr, 34, 10, 2, kS2a);
  });
  ShadedEllipse(cr, 0, 4, 14, 20, 0x3A5A30, 0xB0F0A0, 0x102008);
  ShadedEllipse(cr, 0, 4, 6, 9, kS2a, 0xFFFFFF, 0x104010);
}

void Boss2Eye(cairo_t* cr) {
  cairo_translate(cr, 16, 18);
  Poly(cr, {-12, -14, 12, -14, 15, 4, 8, 16, -8, 16, -15, 4});
  Metal(cr, -15, -14, 15, 16, kS2);
  ShadedEllipse(cr, 0, 0, 8, 8, 0x208030, 0xE0FFE0, 0x002008);
  Barrel(cr, 0, 6, 17, 4, 0xA09070);
}

void Boss2Arm(cairo_t* cr) {
  // left arm joint at the upper right of the cell
  cairo_translate(cr, 22, 32);
  Poly(cr, {14, -26, 20, -18, 4, 30, -8, 30, -12, 20, 2, -26});
  Metal(cr, -12, -26, 20, 30, kS2);
  ShadedEllipse(cr, 10, -20, 9, 9, kS2d, 0xC0A070, 0x1A1408);
  ShadedEllipse(cr, -3, 24, 8, 8, kS2d, 0xC0A070, 0x1A1408);
  for (int i = 0; i < 3; ++i) {
    // Passed false, the two points are used as an open line to stroke. Each seam moves 4 left and
    // 10 down, following the slant of the arm.
    Poly(cr, {6.0 - i * 4, -8.0 + i * 10, 12.0 - i * 4, -6.0 + i * 10}, false);
    cairo_set_line_width(cr, 1.5);
    Hex(cr, 0x2A2010);
    cairo_stroke(cr);
  }
  Lamp(cr, 2, 2, 2, kS2a);
}

void Boss2Claw(cairo_t* cr) {
  // left pincer, opening downward, with the forearm reaching up to the arm
  cairo_translate(cr, 40, 53);
  // Starts at y = -53, which is the top edge of the cell, so the forearm has no gap towards the
  // arm. It comes first, letting the claw cover its lower end.
  Poly(cr, {-34, -53, -22, -53, 4, -14, -8, -8});
  Metal(cr, -34, -53, 4, -8, Shade(kS2, 0.85));
  ShadedEllipse(cr, -28, -47, 6, 6, kS2d, 0xC0A070, 0x1A1408);
  Poly(cr, {10, -24, 26, -18, 30, 0, 14, 14, -10, 12, -30, 2, -28, -12, -6, -20});
  Metal(cr, -30, -24, 30, 14, kS2);
  // This tip and the next leave the space between x = -20 and 16 open at the bottom, which forms
  // the pincer's mouth.
  Poly(cr, {-28, 0, -20, 8, -24, 24, -34, 16});
  Metal(cr, -34, 0, -20, 24, Shade(kS2, 1.1));
  Poly(cr, {22, 2, 30, 8, 26, 24, 16, 16});
  Metal(cr, 16, 2, 30, 24, Shade(kS2, 1.1));
  Poly(cr, {-8, -8, 8, -8, 8, 6, -8, 6});
  Metal(cr, -8, -8, 8, 6, kS2d);
  Lamp(cr, 0, -1, 3, kS2a);
}

// ---- stage 3: water-side hover tank (navy, white stripes)
constexpr uint32_t kS3 = 0x3C5A7E, kS3d = 0x26384E, kS3a = 0xFFE040;

void Boss3Body(cairo_t* cr) {
  cairo_translate(cr, 85, 70);
  Mirror(cr, 0, [&] {
    // struts out to the hover pods
    Poly(cr, {36, -24, 84, -22, 84, -6, 36, -2});
    // The struts begin at x = 36 and are painted before the hull, which reaches x = 40 and more at
    // this height and hides their inner ends.
    Metal(cr, 36, -24, 84, -2, kS3d);
    Poly(cr, {40, -16, 84, -15, 84, -12, 40, -12});
    Hex(cr, 0xE8ECF0);
    cairo_fill(cr);
    Poly(cr, {0, -68, 26, -62, 40, -40, 42, 30, 30, 60, 0, 66});
    Metal(cr, 0, -68, 42, 66, kS3);
    Poly(cr, {30, -36, 40, -40, 42, 30, 32, 34});
    Metal(cr, 30, -40, 42, 34, kS3d);
    Poly(cr, {6, -58, 10, -58, 10, 58, 6, 58});
    Hex(cr, 0xE8ECF0);
    cairo_fill(cr);
    Lamp(cr, 34, -20, 1.8, kS3a);
    Lamp(cr, 34, 0, 1.8, kS3a);
    Lamp(cr, 34, 20, 1.8, kS3a);
  });
  // core dome (hit box at -30)
  cairo_arc(cr, 0, -30, 17, 0, 2 * Pi);
  Metal(cr, -17, -47, 17, -13, 0x506E92);
  ShadedEllipse(cr, 0, -30, 11, 11, 0x30C8E0, 0xE8FFFF, 0x003040);
  Poly(cr, {-18, 10, 18, 10, 18, 44, -18, 44});
  Metal(cr, -18, 10, 18, 44, kS3d);
  // Four tubes at x = -9, -3, 3 and 9, painted over the box and reaching 18 units below it.
  for (int i = 0; i < 4; ++i) Barrel(cr, -9 + i * 6, 30, 62, 3.5, 0x9AA8B8);
}

void Boss3Gun(cairo_t* cr) {
  cairo_translate(cr, 14, 14);
  cairo_arc(cr, 0, 0, 11, 0, 2 * Pi);
  Metal(cr, -11, -11, 11, 11, 0x5C7AA0);
  Barrel(cr, 0, 0, 13, 4, 0xB0BCC8);
  Lamp(cr, 0, -2, 3, kS3a);
}

void Boss3Side(cairo_t* cr) {
  cairo_translate(cr, 14, 32);
  Poly(cr, {-10, -30, 10, -30, 12, 24, 6, 30, -6, 30, -12, 24});
  Metal(cr, -12, -30, 12, 30, 0x4C6A90);
  for (int i = 0; i < 3; ++i) Lamp(cr, 0, -20 + i * 10, 2, 0xFF5030);
  Barrel(cr, 0, 14, 31, 5, 0xA8B4C0);
}

void Boss3Pod(cairo_t* cr) {
  // outer hover skirt with intake fans
  cairo_translate(cr, 26, 46);
  Poly(cr, {-16, -44, 16, -44, 24, -30, 24, 34, 14, 44, -14, 44, -24, 34, -24, -30});
  Metal(cr, -24, -44, 24, 44, kS3);
  for (int i = 0; i < 2; ++i) {
    // The fans are centred at y = -20 and 16.
    const double y = -20 + i * 36;
    cairo_arc(cr, 0, y, 13, 0, 2 * Pi);
    Hex(cr, 0x1A2838);
    cairo_fill(cr);
    for (int b = 0; b < 6; ++b) {
      // Saved for each blade so that its angle counts from the upright frame; otherwise the
      // rotations and offsets would add up. The blades are 60 degrees apart, and the second fan is
      // turned by 0.3 radians so the two do not look identical.
      cairo_save(cr);
      cairo_translate(cr, 0, y);
      cairo_rotate(cr, b * Pi / 3 + i * 0.3);
      Poly(cr, {0, -2, 12, -4, 12, 1, 0, 2});
      Hex(cr, 0x8AA0B8);
      cairo_fill(cr);
      cairo_restore(cr);
    }
    ShadedEllipse(cr, 0, y, 4, 4, 0x8090A0, 0xFFFFFF, 0x203040);
  }
  Poly(cr, {-22, 38, 22, 38, 22, 42, -22, 42});
  Hex(cr, 0xE8ECF0);
  cairo_fill(cr);
}

// ---- stage 4: darkness gate (violet, magenta eyes)
constexpr uint32_t kS4 = 0x5A3E6E, kS4d = 0x38264A, kS4a = 0xFF40C0;

void Boss4Body(cairo_t* cr) {
  cairo_translate(cr, 70, 60);
  Mirror(cr, 0, [&] {
    Poly(cr, {0, -58, 24, -52, 46, -60, 40, -30, 64, -10, 60, 20, 40, 50, 16, 58, 0, 52});
    Metal(cr, 0, -60, 64, 58, kS4);
    Poly(cr, {30, -40, 46, -60, 44, -36});
    Hex(cr, 0xC0A8D8);
    cairo_fill(cr);
    Poly(cr, {40, -6, 60, -8, 56, 16, 40, 20});
    Metal(cr, 40, -8, 60, 20, kS4d);
    Lamp(cr, 48, 6, 2.2, kS4a);
  });
  // the gate: a dark eye that burns
  ShadedEllipse(cr, 0, -10, 30, 36, kS4d, 0x9A70B0, 0x100818);
  cairo_save(cr);
  // Scaling a unit circle gives an ellipse 16 wide and 8 high from its centre. The path survives
  // cairo_restore, so the fill below still uses it while the scale is gone for later drawing.
  cairo_translate(cr, 0, -28);
  cairo_scale(cr, 16, 8);
  cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
  cairo_restore(cr);
  Hex(cr, 0x200818);
  cairo_fill(cr);
  ShadedEllipse(cr, 0, -28, 10, 6, kS4a, 0xFFE0F8, 0x500028);
  Glow(cr, 0, -28, 5, 1, 1, 1, 0.9);
  for (int i = 0; i < 5; ++i) {
    // Five teeth from 27 to 153 degrees in steps of 31.5. With y pointing down they line the lower
    // rim, the middle one at 90 degrees having its tip at (0, 50).
    const double a = Pi * (0.15 + 0.175 * i);
    Poly(cr, {std::cos(a) * 26, 10 + std::sin(a) * 30, std::cos(a) * 34, 10 + std::sin(a) * 40,
              std::cos(a + 0.1) * 26, 10 + std::sin(a + 0.1) * 30});
    Hex(cr, 0xD8C8E8);
    cairo_fill(cr);
  }
}

void Boss4Wing(cairo_t* cr) {
  // left bat wing
  cairo_translate(cr, 36, 50);
  Poly(cr, {30, -44, 34, 20, 20, 30, 8, 20, -4, 40, -14, 24, -30, 46, -34, 0, -16, -30});
  Metal(cr, -34, -44, 34, 46, kS4);
  // Width and colour are set once for three ribs, because cairo_stroke clears the path but keeps
  // both settings. The ribs share the point (30, -40) and spread across the wing.
  cairo_set_line_width(cr, 2);
  Hex(cr, kS4d);
  Poly(cr, {30, -40, 8, 20}, false);
  cairo_stroke(cr);
  Poly(cr, {30, -40, -14, 24}, false);
  cairo_stroke(cr);
  Poly(cr, {30, -40, -30, 40}, false);
  cairo_stroke(cr);
  for (int i = 0; i < 3; ++i) Lamp(cr, 14 - i * 12, -14 + i * 8, 2.4, kS4a);
}

void Boss4Pillar(cairo_t* cr) {
  cairo_translate(cr, 24, 50);
  Poly(cr, {-14, -46, 0, -50, 14, -46, 18, 36, 8, 48, -8, 48, -18, 36});
  Metal(cr, -18, -50, 18, 48, 0x6A4A80);
  for (int i = 0; i < 4; ++i) {
    // Seams lie 18 units apart, from y = -30 to 24, each with a lamp 8 units below it in
    // alternating colours.
    Poly(cr, {-14.0, -30.0 + i * 18, 14.0, -30.0 + i * 18}, false);
    cairo_set_line_width(cr, 1.5);
    Hex(cr, kS4d);
    cairo_stroke(cr);
    Lamp(cr, 0, -22 + i * 18, 2.6, i % 2 ? 0xA040FF : kS4a);
  }
  Barrel(cr, 0, 36, 49, 6, 0x9A88B0);
}

// ---- stage 5: the final machine (ivory, gold, cyan core)
constexpr uint32_t kS5 = 0xD8D2C0, kS5d = 0x8A8270, kS5a = 0x40E8FF;

void Boss5Body(cairo_t* cr) {
  cairo_translate(cr, 55, 55);
  for (int i = 0; i < 8; ++i) {
    // Each spike is drawn pointing up and turned by a multiple of 45 degrees, so its shading turns
    // with it. Even ones are gold, odd ones dull. The disc of radius 36 painted afterwards covers
    // their bases, whose corners are about 31 from the centre.
    cairo_save(cr);
    cairo_rotate(cr, i * Pi / 4);
    Poly(cr, {-8, -30, 0, -53, 8, -30});
    Metal(cr, -8, -53, 8, -30, i % 2 ? kS5d : 0xC8A040);
    cairo_restore(cr);
  }
  cairo_arc(cr, 0, 0, 36, 0, 2 * Pi);
  Metal(cr, -36, -36, 36, 36, kS5);
  Ring(cr, 0, 0, 28, 3, 0xC8A040);
  cairo_arc(cr, 0, 0, 22, 0, 2 * Pi);
  Hex(cr, 0x182838);
  cairo_fill(cr);
  ShadedEllipse(cr, 0, 0, 17, 17, 0x2090C0, 0xE0FFFF, 0x002840);
  Glow(cr, 0, 0, 12, 0.7, 1, 1, 0.9);
}

// One painter for two shapes in the same 60x60 cell: kind 0 is the guard and any other value the
// blade. The lambdas in MakeBossPictures fix kind, as Plain and Flip accept painters that take
// only the context.
void Boss5Side(cairo_t* cr, int kind) {
  cairo_translate(cr, 30, 30);
  if (kind == 0) {  // lower guard (records 1, 2)
    Poly(cr, {-24, -20, 24, -20, 28, 4, 10, 28, -10, 28, -28, 4});
    Metal(cr, -28, -20, 28, 28, kS5);
    Poly(cr, {-16, -14, 16, -14, 18, 2, -18, 2});
    Hex(cr, 0xC8A040);
    cairo_fill(cr);
    ShadedEllipse(cr, 0, 8, 9, 9, 0x2080B0, 0xE0FFFF, 0x002030);
    Barrel(cr, -8, 14, 29, 4, 0xB8B0A0);
    Barrel(cr, 8, 14, 29, 4, 0xB8B0A0);
  } else {  // upper wing blade (records 3, 4)
    Poly(cr, {-26, -10, -8, -28, 26, -20, 28, 6, 4, 26, -20, 16});
    Metal(cr, -28, -28, 28, 26, kS5);
    Poly(cr, {-8, -28, 26, -20, 20, -12, -6, -18});
    Hex(cr, 0xC8A040);
    cairo_fill(cr);
    ShadedEllipse(cr, 2, 2, 8, 8, 0x30A0E0, 0xE8FFFF, 0x002030);
    Lamp(cr, -14, 4, 2.2, kS5a);
    Lamp(cr, 16, -6, 2.2, kS5a);
  }
}

// Works in plain cell coordinates, with (12, 12) as the centre of its 24x24 cell. It reads the
// wrecked flag itself because Glow sheets skip Wreck: a smaller reddish glow replaces the bright
// one with the white centre.
void Boss5Orbiter(cairo_t* cr, bool wrecked) {
  if (wrecked) {
    Glow(cr, 12, 12, 10, 0.8, 0.3, 0.1, 0.8);
    Glow(cr, 12, 12, 4, 1, 0.6, 0.3, 0.8);
    return;
  }
  Glow(cr, 12, 12, 12, 0.2, 0.7, 1.0, 1);
  Glow(cr, 12, 12, 7, 0.7, 0.95, 1, 1);
  Glow(cr, 12, 12, 3.5, 1, 1, 1, 1);
}

// The left part's painter mirrored for the right one.
std::function<void(cairo_t*, bool)> Flip(int w, std::function<void(cairo_t*)> f) {
  // w and f are copied into the lambda, which outlives this call.
  return [w, f](cairo_t* cr, bool) {
    // Together with the scale this maps x to w - x, so w must equal the cell width: with w = 100,
    // x = 100 goes to 0. In the reverse order the drawing would land left of the cell.
    cairo_translate(cr, w, 0);
    cairo_scale(cr, -1, 1);
    f(cr);
  };
}
std::function<void(cairo_t*, bool)> Plain(std::function<void(cairo_t*)> f) {
  return [f](cairo_t* cr, bool) { f(cr); };
}

}  // namespace

// Appends the sheets in stage and part order. Cell sizes must fit the fixed coordinates in the
// painters, and each Flip width repeats the cell width beside it.
void MakeBossPictures(PictureList& out) {
  BossSheet(out, 1, 0, 130, 100, Look::Keyed, Plain(Boss1Body));
  BossSheet(out, 1, 1, 100, 60, Look::Keyed, Plain(Boss1Wing));
  BossSheet(out, 1, 2, 100, 60, Look::Keyed, Flip(100, Boss1Wing));
  BossSheet(out, 1, 3, 48, 52, Look::Keyed, Plain(Boss1Turret));
  BossSheet(out, 1, 4, 56, 56, Look::Keyed, Plain(Boss1Cannon));

  BossSheet(out, 2, 0, 100, 100, Look::Keyed, Plain(Boss2Body));
  BossSheet(out, 2, 1, 32, 36, Look::Keyed, Plain(Boss2Eye));
  BossSheet(out, 2, 2, 32, 36, Look::Keyed, Flip(32, Boss2Eye));
  BossSheet(out, 2, 3, 44, 64, Look::Keyed, Plain(Boss2Arm));
  BossSheet(out, 2, 4, 44, 64, Look::Keyed, Flip(44, Boss2Arm));
  BossSheet(out, 2, 5, 80, 106, Look::Keyed, Plain(Boss2Claw));
  BossSheet(out, 2, 6, 80, 106, Look::Keyed, Flip(80, Boss2Claw));

  BossSheet(out, 3, 0, 170, 140, Look::Keyed, Plain(Boss3Body));
  BossSheet(out, 3, 1, 28, 28, Look::Keyed, Plain(Boss3Gun));
  // The outline is symmetric, but the twin still gets its own sheet, with another damage seed (32
  // instead of 31).
  BossSheet(out, 3, 2, 28, 28, Look::Keyed, Flip(28, Boss3Gun));
  BossSheet(out, 3, 3, 28, 64, Look::Keyed, Plain(Boss3Side));
  BossSheet(out, 3, 4, 28, 64, Look::Keyed, Flip(28, Boss3Side));
  BossSheet(out, 3, 5, 52, 92, Look::Keyed, Plain(Boss3Pod));
  BossSheet(out, 3, 6, 52, 92, Look::Keyed, Flip(52, Boss3Pod));

  BossSheet(out, 4, 0, 140, 120, Look::Keyed, Plain(Boss4Body));
  BossSheet(out, 4, 1, 72, 100, Look::Keyed, Plain(Boss4Wing));
  BossSheet(out, 4, 2, 72, 100, Look::Keyed, Flip(72, Boss4Wing));
  BossSheet(out, 4, 3, 48, 100, Look::Keyed, Plain(Boss4Pillar));
  BossSheet(out, 4, 4, 48, 100, Look::Keyed, Flip(48, Boss4Pillar));

  BossSheet(out, 5, 0, 110, 110, Look::Keyed, Plain(Boss5Body));
  BossSheet(out, 5, 1, 60, 60, Look::Faded, Plain([](cairo_t* cr) { Boss5Side(cr, 0); }));
  BossSheet(out, 5, 2, 60, 60, Look::Faded, Flip(60, [](cairo_t* cr) { Boss5Side(cr, 0); }));
  BossSheet(out, 5, 3, 60, 60, Look::Faded, Plain([](cairo_t* cr) { Boss5Side(cr, 1); }));
  BossSheet(out, 5, 4, 60, 60, Look::Faded, Flip(60, [](cairo_t* cr) { Boss5Side(cr, 1); }));
  // Passed without Plain, which would drop the wrecked flag this painter depends on.
  BossSheet(out, 5, 5, 24, 24, Look::Glow, Boss5Orbiter);
}

}  // namespace quill::makedata::art
