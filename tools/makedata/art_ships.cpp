// The three player ships with their bank frames, the engine flame and the
// crater marks.
#include <algorithm>

#include "tools/makedata/art_core.h"

namespace quill::makedata::art {

namespace {

// Draws a sheet with three ships at seven bank steps plus two flame frames, then a second sheet of
// four craters, and appends both to the caller's list. PaintShip picks a palette, draws one wing
// outline twice with one copy mirrored, and lays the fuselage over the wing roots. Ship and flame
// cells share one 50 by 50 canvas, which has to be cleared before each cell. Craters skip the
// canvas and are computed pixel by pixel from noise with fixed seeds.
struct ShipLook {
  uint32_t hull, hullLight, wing, wingDark, trim, glass;
};

// Indexed by character, so the order must match the case order in WingHalf and Fuselage.
const ShipLook kLooks[3] = {
    {0xE8ECF2, 0xFFFFFF, 0xD8262E, 0x7A1014, 0xFFC23A, 0x5FE0FF},
    {0xB9C6D8, 0xEEF4FF, 0x2F6FE0, 0x16306E, 0x9CF0FF, 0xFFE07A},
    {0xD8D0B0, 0xFFF6D8, 0x2FA85A, 0x134A28, 0xFFD84A, 0xFF7AD0},
};

// One half of the wing set, drawn for the right side (x >= 0).
void WingHalf(cairo_t* cr, int character, const ShipLook& k, double shade) {
  // Shade is the brightness PaintShip works out for this side. The base colours go through it,
  // while the gun and pod metal stay fixed and so do not change with bank.
  const uint32_t w = Shade(k.wing, shade), wd = Shade(k.wingDark, shade);
  switch (character) {
    case 0:
      Poly(cr, {3, -4, 21, 9, 21, 14, 15, 15, 4, 13});
      FillLinear(cr, 3, -4, 20, 15, Shade(w, 1.25), wd);
      Poly(cr, {13, 8, 21, 9, 21, 14, 15, 15});
      Hex(cr, Shade(k.hull, shade));
      cairo_fill(cr);
      Poly(cr, {17, 2, 18, 2, 18, 9, 17, 9});  // wing gun
      Hex(cr, 0x5A6070);
      cairo_fill(cr);
      Poly(cr, {3, 11, 9, 19, 9, 21, 3, 18});  // tail fin
      FillLinear(cr, 3, 11, 9, 21, w, wd);
      break;
    case 1:
      // forward swept wing with an engine pod
      Poly(cr, {4, 4, 19, -8, 22, -6, 22, 2, 6, 14});
      FillLinear(cr, 4, -8, 22, 14, Shade(w, 1.3), wd);
      cairo_save(cr);
      // Pod parts are given around their own centre at (12, 4). The restore further down returns
      // to ship coordinates before the trim stripe is drawn.
      cairo_translate(cr, 12, 4);
      Poly(cr, {-3, -12, 0, -15, 3, -12, 3, 12, -3, 12});
      FillLinear(cr, -3, 0, 3, 0, Shade(k.hullLight, shade), Shade(k.hull, shade * 0.7));
      Poly(cr, {-1, -16, 1, -16, 1, -12, -1, -12});
      Hex(cr, 0x404858);
      cairo_fill(cr);
      Poly(cr, {-2.5, 12, 2.5, 12, 2, 15, -2, 15});
      Hex(cr, 0x303440);
      cairo_fill(cr);
      cairo_restore(cr);
      Poly(cr, {10, 5, 14, 5, 14, 7, 10, 7});
      Hex(cr, Shade(k.trim, shade));
      cairo_fill(cr);
      break;
    default:
      // delta with turned-up tips
      Poly(cr, {3, -12, 19, 10, 22, 4, 22, 16, 16, 17, 4, 15});
      FillLinear(cr, 3, -12, 22, 17, Shade(w, 1.3), wd);
      Poly(cr, {8, 6, 18, 13, 18, 14, 8, 9});
      Hex(cr, Shade(k.trim, shade));
      cairo_fill(cr);
      Poly(cr, {19, 10, 22, 4, 22, 16});
      Hex(cr, Shade(k.hull, shade));
      cairo_fill(cr);
      break;
  }
}

void Fuselage(cairo_t* cr, int character, const ShipLook& k, int bank) {
  // Half a pixel per bank step, so lean runs from -1.5 to 1.5 over the frames made here. It slides
  // the hull gradient and the canopy sideways, and in case 0 it also moves the shoulders the
  // opposite way, which makes the hull seem to roll.
  const double lean = bank * 0.5;  // the far side of the hull shows when banking
  switch (character) {
    case 0:
      Poly(cr, {0, -23, 4 - lean * 0.3, -10, 5, 8, 3.5, 19, -3.5, 19, -5, 8, -4 - lean * 0.3, -10});
      FillLinear(cr, -5 + lean, 0, 5 + lean, 0, Shade(k.hull, 0.72), k.hullLight);
      Poly(cr, {-1, -14, 1, -14, 1.5, 10, -1.5, 10});
      Hex(cr, k.wing);
      cairo_fill(cr);
      break;
    case 1:
      Poly(cr, {0, -21, 5, -12, 6, 10, 4, 19, -4, 19, -6, 10, -5, -12});
      FillLinear(cr, -6 + lean, 0, 6 + lean, 0, Shade(k.hull, 0.65), k.hullLight);
      Poly(cr, {-4, 2, 4, 2, 4, 4, -4, 4});
      Hex(cr, k.wing);
      cairo_fill(cr);
      break;
    default:
      Poly(cr, {0, -24, 3.5, -14, 4.5, 6, 3, 19, -3, 19, -4.5, 6, -3.5, -14});
      FillLinear(cr, -4.5 + lean, 0, 4.5 + lean, 0, Shade(k.hull, 0.7), k.hullLight);
      cairo_arc(cr, 0, 8, 5.5, 0, 2 * Pi);
      cairo_set_line_width(cr, 1.6);
      Hex(cr, k.trim);
      cairo_stroke(cr);
      break;
  }
  // canopy
  cairo_save(cr);
  cairo_translate(cr, lean * 0.6, character == 1 ? -9 : -8);
  ShadedEllipse(cr, 0, 0, 2.4, 5.5, k.glass, 0xFFFFFF, Shade(k.glass, 0.35));
  cairo_restore(cr);
  // nozzle
  Poly(cr, {-2.5, 18, 2.5, 18, 2, 21, -2, 21});
  Hex(cr, 0x3A3E48);
  cairo_fill(cr);
  Poly(cr, {-1.5, 20, 1.5, 20, 1.2, 21, -1.2, 21});
  Hex(cr, 0xFFB040);
  cairo_fill(cr);
}

}  // namespace

// Paints one ship centred near (x, y). Negative bank lowers the left wing, positive the right, and
// the whole ship slides 0.7 units per step towards the lowered side. The outer save and restore
// leave the caller's transform as it was.
void PaintShip(cairo_t* cr, int character, int bank, double x, double y, double scale) {
  // The clamp keeps the palette index within 0..2. A character above 2 gets the third palette and
  // also the default shapes.
  const ShipLook& k = kLooks[std::clamp(character, 0, 2)];
  cairo_save(cr);
  cairo_translate(cr, x + bank * 0.7 * scale, y);
  cairo_scale(cr, scale, scale);
  for (int side = -1; side <= 1; side += 2) {
    // True for the wing on the side of the bank. With bank 0 neither wing dips, so both keep width
    // 1 and shade 1.
    const bool dips = bank != 0 && (bank < 0) == (side < 0);
    const double ab = std::abs(bank);
    // The lowered wing is foreshortened and darkened while the raised one widens and brightens. At
    // bank 3 the factors are 0.58 and 0.61 against 1.09 and 1.18.
    const double widthF = dips ? 1 - 0.14 * ab : 1 + 0.03 * ab;
    const double shade = dips ? 1 - 0.13 * ab : 1 + 0.06 * ab;
    cairo_save(cr);
    // A side of -1 mirrors the right-hand outline, so WingHalf needs only one set of coordinates.
    cairo_scale(cr, side * widthF, 1);
    WingHalf(cr, character, k, shade);
    cairo_restore(cr);
  }
  cairo_save(cr);
  cairo_scale(cr, 1 - 0.04 * std::abs(bank), 1);
  // Has to follow both wings, because the wing outlines start 3 or 4 units from the centre line
  // and the hull covers their roots.
  Fuselage(cr, character, k, bank);
  cairo_restore(cr);
  cairo_restore(cr);
}

namespace {

// Builds the flame from a unit half disc stretched to wid by len. The gradient is created after
// the scale, so it stretches along with the shape and fades to zero alpha near the tip.
void PaintFlame(cairo_t* cr, double cx, double top, double len, double wid) {
  cairo_save(cr);
  cairo_translate(cr, cx, top);
  cairo_scale(cr, wid, len);
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0.05, 0, 0, 0.05, 1);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(p, 0.2, 0.6, 0.85, 1, 1);
  cairo_pattern_add_color_stop_rgba(p, 0.55, 0.2, 0.35, 1, 0.8);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.1, 0.05, 0.6, 0);
  cairo_set_source(cr, p);
  // From 0 to Pi is the lower half here, since y grows downward; the flame hangs below top.
  cairo_arc(cr, 0, 0, 1, 0, Pi);
  cairo_fill(cr);
  // The context holds its own reference to the pattern from cairo_set_source, so this releases
  // only the local one.
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

}  // namespace

void MakeShipPictures(PictureList& out) {
  // Seven columns of 50 for bank -3..3 and four rows of 50: three ships, then the flame frames.
  Image img(350, 200);
  Canvas c(50, 50);
  for (int ch = 0; ch < 3; ++ch)
    for (int f = 0; f < 7; ++f) {
      c.Clear();
      // soft shadow-free ship, centred
      PaintShip(c.cr, ch, f - 3, 25, 26, 1.0);
      PutKeyed(c, img, f * 50, ch * 50);
    }
  // row 4: engine flame (drawn 20 below the ship's centre), additive
  for (int f = 0; f < 2; ++f) {
    c.Clear();
    // The second frame is longer and thinner, which gives a flicker when the two alternate. Tips
    // end at rows 42 and 47, inside the cell.
    PaintFlame(c.cr, 25, 25, f == 0 ? 17 : 22, f == 0 ? 3.6 : 3.0);
    Glow(c.cr, 25, 27, 6, 0.5, 0.7, 1.0, 0.9);
    PutOnBlack(c, img, f * 50, 150);
  }
  out.push_back({"bmp/player.bmp", std::move(img)});

  // craters burnt into the map: a ragged scorch, a dark pit and a raised rim
  Image d(200, 50);
  Rng rng(29);
  for (int i = 0; i < 4; ++i) {
    // Base radii are 15, 17.2, 19.4 and 21.6, so the craters grow from left to right.
    const double R = 15 + i * 2.2;
    const uint32_t seed = 40 + uint32_t(i);
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 50; ++x) {
        const double dx = x - 24.5, dy = y - 24.5;
        const double a = std::atan2(dy, dx);
        // The angle is mapped onto 0..8 and the noise period is 8, so the outline closes without a
        // step where atan2 jumps from Pi to -Pi.
        const double edge = R * (0.78 + 0.4 * Fbm((a + Pi) / (2 * Pi) * 8, 0.5, 8, 0, 3, seed));
        // Distance as a fraction of the local edge: 0 at the centre, 1 at the rim. The cap of 24
        // keeps large craters inside their own cell.
        const double t = std::sqrt(dx * dx + dy * dy) / std::min(edge, 24.0);
        if (t >= 1) continue;
        const double n = Fbm(x / 4.0, y / 4.0, 0, 0, 3, seed + 9);
        // The threshold climbs with t: noise below 0.55 is dropped at t = 0.9, and below almost
        // 0.75 near the edge, so the scorch breaks up gradually.
        if (t > 0.8 && n < 0.35 + (t - 0.8) * 2) continue;  // ragged outer scorch
        double r, g, b;
        if (t < 0.45) {
          r = 30 + 30 * n;
          g = 24 + 24 * n;
          b = 22 + 20 * n;
        } else if (t < 0.62) {
          // Rescales 0.45..0.62 to 0..1, so the rim brightens outward; the next branch then
          // darkens again towards the edge.
          const double k = (t - 0.45) / 0.17;
          r = 60 + 60 * k + 20 * n;
          g = 48 + 48 * k + 16 * n;
          b = 40 + 36 * k + 12 * n;
        } else {
          const double k = std::clamp((t - 0.62) / 0.38, 0.0, 1.0);
          r = (110 - 70 * k) + 20 * n;
          g = (92 - 58 * k) + 16 * n;
          b = (76 - 46 * k) + 12 * n;
        }
        d.Set(i * 50 + x, y, int(r), int(g), int(b));
      }
    // Runs after the pixel loop because the embers overwrite finished crater pixels. The largest
    // offset is 0.4 * 21.6, about 8.6, so both pixels of an ember stay in the cell.
    for (int k = 0; k < 7; ++k) {  // embers in the pit
      const double a = rng.Range(0, 2 * Pi), l = rng.Range(0, R * 0.4);
      const int ex = i * 50 + int(24.5 + std::cos(a) * l), ey = int(24.5 + std::sin(a) * l);
      d.Set(ex, ey, 230, 110, 30);
      d.Set(ex + 1, ey, 160, 60, 20);
    }
  }
  LiftNearBlack(d);
  out.push_back({"bmp/destroy.bmp", std::move(d)});
}

}  // namespace quill::makedata::art
