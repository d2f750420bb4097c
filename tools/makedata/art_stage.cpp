// Stage backgrounds (tiling top to bottom) and the parts pictures whose
// ground tiles, edges and objects build the maps.
#include <algorithm>

#include "tools/makedata/art_core.h"
#include "tools/makedata/parts_layout.h"

namespace quill::makedata::art {

namespace {

// Paints, for each of five themes, a 300 by 300 background and a sheet of 50 by 50 map parts.
// MakeParts computes one plain ground tile and reuses it under the ground variants, as the inner
// colour of the sixteen edge tiles and beneath the ground objects; floating objects go on a
// cleared canvas instead. Noise periods are matched to the tile or picture size so that repeats
// join. One generator per sheet is drawn on in sequence, so adding or removing a random draw
// alters everything painted after it.
double Smooth(double a, double b, double x) {
  const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Copies an image area to the canvas's top left corner as opaque pixels, replacing what was there.
// The loops stop at the canvas size but not at the image's, so the caller must keep sx + w and sy
// + h inside the image.
void ImageToCanvas(const Image& img, int sx, int sy, int w, int h, Canvas& c) {
  // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards;
  // otherwise pending or cached drawing may disagree with the memory.
  cairo_surface_flush(c.surface);
  unsigned char* data = cairo_image_surface_get_data(c.surface);
  const int stride = cairo_image_surface_get_stride(c.surface);
  for (int y = 0; y < h && y < c.h; ++y) {
    // Rows are found through the stride, in bytes, because cairo may pad a row beyond its width.
    uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
    for (int x = 0; x < w && x < c.w; ++x) {
      const uint8_t* p = img.At(sx + x, sy + y);
      // Packs alpha, red, green, blue from the high byte down: bytes 1, 2, 3 become 0xFF010203.
      row[x] = 0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
  }
  cairo_surface_mark_dirty(c.surface);
}

// ---------------------------------------------------------------- ground

struct Rgbf {
  // Channels on a 0..255 scale, kept fractional until Image::Set; the rooftop tints use the same
  // type for multipliers near 1.
  double r, g, b;
};

// Does not clamp t, so callers clamp a noise mix first. t = 0 gives a and t = 1 gives b.
Rgbf Lerp(Rgbf a, Rgbf b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Ground colour at tile pixel (x, y); repeats every 50 pixels both ways.
Rgbf GroundPixel(int theme, int x, int y) {
  // The divisor times the period has to be 50 for the tile to join itself: 12.5 * 4 here and 5 *
  // 10 on the next line. Change one and the other must follow.
  const double n = Fbm(x / 12.5, y / 12.5, 4, 4, 3, 100 + uint32_t(theme));
  const double f = Fbm(x / 5.0, y / 5.0, 10, 10, 2, 200 + uint32_t(theme));
  switch (theme) {
    case 1: {  // packed rooftops in 25 px blocks, each its own tint
      static const Rgbf tints[4] = {{0.95, 1.0, 1.12}, {1.08, 1.0, 0.92}, {0.92, 0.98, 1.2}, {1.0, 1.04, 0.96}};
      // Slab numbers the four blocks 0..3, left to right and then down: (30, 10) is slab 1 with sx
      // = 5. It indexes tints, so x and y must stay within 0..49.
      const int sx = x % 25, sy = y % 25, slab = (x / 25) + 2 * (y / 25);
      double v = 80 + 24 * n + 10 * f;
      // A dark joint, a light line beside it and a dark line at the far side make each block look
      // raised. The joint is tested first, so it wins at the corners.
      if (sx == 0 || sy == 0) v = 40;
      else if (sx == 1 || sy == 1) v *= 1.25;
      else if (sx == 24 || sy == 24) v *= 0.7;
      const Rgbf t = tints[slab];
      Rgbf c{v * t.r, v * t.g, v * t.b};
      // Only the upper right block carries this box, 14 pixels square from 6 to 19, with its lit
      // sides at the top and left.
      if (slab == 1 && sx > 5 && sy > 5 && sx < 20 && sy < 20) {  // raised plant room
        if (sx == 6 || sy == 6) c = {c.r * 1.3, c.g * 1.3, c.b * 1.3};
        else if (sx == 19 || sy == 19) c = {c.r * 0.6, c.g * 0.6, c.b * 0.6};
      }
      return c;
    }
    case 2: {  // meadow under a thin canopy
      const Rgbf dark{34, 78, 32}, light{112, 162, 64};
      Rgbf c = Lerp(dark, light, std::clamp(n * 1.3 - 0.1 + f * 0.25, 0.0, 1.0));
      // The lattice of 20 cells at 2.5 pixels spans 50, so flower spots also carry across tile
      // borders.
      const double flower = Noise(x / 2.5, y / 2.5, 20, 20, 203);
      if (flower > 0.9) c = Lerp(c, {235, 225, 130}, 0.6);
      return c;
    }
    case 3: {  // sand with grass tufts
      Rgbf c = Lerp({178, 152, 104}, {226, 204, 150}, std::clamp(n * 1.2 - 0.1 + (f - 0.5) * 0.3, 0.0, 1.0));
      const double grass = Fbm(x / 10.0, y / 10.0, 5, 5, 2, 303);
      // The blend weight starts at zero exactly where the test begins to pass, so tufts fade into
      // the sand without an outline.
      if (grass > 0.63) c = Lerp(c, {104, 146, 70}, Smooth(0.63, 0.72, grass) * (0.6 + 0.3 * f));
      return c;
    }
    case 4: {  // dark stone blocks with glowing seams
      double v = 50 + 40 * n + 12 * f;
      // The lower row of blocks is shifted by 12 pixels like brickwork. At y = 30 a seam falls on
      // x = 13. The pattern still wraps sideways because 50 is a multiple of 25.
      const int sx = (x + (y / 25 % 2) * 12) % 25, sy = y % 25;
      Rgbf c{v * 1.0, v * 0.86, v * 1.18};
      if (sx == 0 || sy == 0) c = {110, 40, 120};
      else if (sx == 1 || sy == 1) c = {c.r * 1.25, c.g * 1.25, c.b * 1.25};
      else if (sx == 24 || sy == 24) c = {c.r * 0.7, c.g * 0.7, c.b * 0.7};
      return c;
    }
    default: {  // riveted hull plates
      const int sx = x % 25, sy = y % 25;
      double v = 118 + 18 * n + 6 * f;
      if (sx == 0 || sy == 0) v = 62;
      else if (sx == 1 || sy == 1) v *= 1.3;
      else if (sx == 24 || sy == 24) v *= 0.72;
      // Placed after the bevel so that rivets keep their own brightness: four in each 25 pixel
      // plate, sixteen per tile.
      if ((sx == 4 || sx == 21) && (sy == 4 || sy == 21)) v = 180;
      return {v * 0.95, v, v * 1.08};
    }
  }
}

// Distance-like measure from a missing neighbour's side: positive inside.
double EdgeMeasure(int theme, int x, int y, int mask) {
  // Inset of the border at position t along a side: base plus or minus amp for noise between 0 and
  // 1, so 1 to 17 pixels for theme 2 but 5 to 9 for themes 1 and 5. The period of 4 makes the
  // border line meet itself in the next tile.
  auto wob = [&](double t, uint32_t s) {
    const double amp = theme == 2 ? 8.0 : theme == 3 ? 6.0 : theme == 4 ? 5.0 : 2.0;
    const double base = theme == 1 || theme == 5 ? 7.0 : 9.0;
    return base + amp * (Fbm(t / 12.5, 0.5, 4, 0, 3, s) - 0.5) * 2;
  };
  double e[4];
  int k = 0;
  // A set mask bit means the neighbour is present: 1 above, 2 right, 4 below, 8 left. Each clear
  // bit adds the distance from that side less its wobbling inset, with a separate seed per side.
  if (!(mask & 1)) e[k++] = y - wob(x, 11);
  if (!(mask & 4)) e[k++] = (49 - y) - wob(x, 13);
  if (!(mask & 8)) e[k++] = x - wob(y, 17);
  if (!(mask & 2)) e[k++] = (49 - x) - wob(y, 19);
  // With all four neighbours present (mask 15) there is no border, and 100 lies past each colour
  // band in EdgeColour.
  if (k == 0) return 100;
  // smooth minimum rounds the outer corners
  const double sk = 5;
  // One side gives back its own distance unchanged. Two equal distances of 10 give 10 - 5 * ln 2,
  // about 6.5, so the border moves inward where sides meet and the corner turns round. A larger sk
  // rounds more.
  double sum = 0;
  for (int i = 0; i < k; ++i) sum += std::exp(-e[i] / sk);
  return -sk * std::log(sum);
}

// Picks a colour by distance e from the border, with g as the ground beneath. From e = 7 inward
// every theme returns g, so the middle of an edge tile matches the plain ground.
Rgbf EdgeColour(int theme, Rgbf g, double e, int x, int y) {
  switch (theme) {
    case 1:  // wall side with windows, then the parapet
      // Lit windows need an odd whole part of e, which gives two rows, at 1..2 and 3..4, on every
      // third column.
      if (e < 4.5) return (x % 3 == 0 && int(e) % 2 == 1) ? Rgbf{255, 200, 110} : Rgbf{40, 44, 60};
      if (e < 6) return {160, 166, 184};
      return g;
    case 2: {  // leafy border darkening outward
      const double t = Smooth(0, 7, e);
      return Lerp({24, 52, 22}, g, t);
    }
    case 3:  // foam, wet sand, sand
      if (e < 2.2) return {236, 246, 250};
      // Starts at wet sand and reaches g at exactly 6, so there is no step where the next line
      // takes over.
      if (e < 6) return Lerp({130, 116, 86}, g, Smooth(2.2, 6, e));
      return g;
    case 4: {  // crumbling rim with a magenta glow line
      if (e < 1.6) return {200, 60, 200};
      const double t = Smooth(1.6, 6, e);
      return Lerp({30, 22, 36}, g, t);
    }
    default: {  // hazard band at the hull edge
      if (e < 1.5) return {50, 54, 60};
      // Integer division by 4 groups the diagonals, giving slanted stripes four diagonals wide.
      if (e < 5.5) return ((x + y) / 4) % 2 ? Rgbf{230, 190, 40} : Rgbf{40, 40, 44};
      if (e < 7) return {70, 74, 82};
      return g;
    }
  }
}

// Details of the ground variants, inside the tile so the borders stay shared.
void GroundDetail(cairo_t* cr, int theme, int variant, Rng& rng) {
  // Moves the detail's centre within 20..30 on both axes. These two draws happen for every theme,
  // ahead of any draws in the cases.
  const double cx = 25 + rng.Range(-5, 5), cy = 25 + rng.Range(-5, 5);
  switch (theme) {
    case 1:
      // MakeParts calls this only for variants from 1 up, because variant 0 stays plain; case 0 is
      // therefore first reached at variant 4.
      switch (variant % 4) {
        case 0:  // air conditioner
          cairo_rectangle(cr, cx - 9, cy - 7, 18, 14);
          Metal(cr, cx - 9, cy - 7, cx + 9, cy + 7, 0x9098A8);
          cairo_arc(cr, cx, cy, 5, 0, 2 * Pi);
          Hex(cr, 0x3A4050);
          cairo_fill(cr);
          break;
        case 1:  // skylights
          for (int i = 0; i < 3; ++i) {
            cairo_rectangle(cr, cx - 12 + i * 9, cy - 6, 6, 12);
            FillLinear(cr, 0, cy - 6, 0, cy + 6, 0xFFE8A0, 0xC08A30);
          }
          break;
        case 2:  // vent
          cairo_arc(cr, cx, cy, 7, 0, 2 * Pi);
          Metal(cr, cx - 7, cy - 7, cx + 7, cy + 7, 0x7A8090);
          for (int i = -2; i <= 2; ++i) {
            Poly(cr, {cx - 5, cy + i * 2.2, cx + 5, cy + i * 2.2}, false);
          }
          cairo_set_line_width(cr, 1);
          Hex(cr, 0x303440);
          cairo_stroke(cr);
          break;
        default:  // hatch and pipe
          cairo_rectangle(cr, cx - 6, cy - 6, 12, 12);
          Metal(cr, cx - 6, cy - 6, cx + 6, cy + 6, 0x6A7080);
          // The pipe runs to x = 43, the right edge of the clip that MakeParts sets.
          Poly(cr, {cx + 6, cy, 43, cy}, false);
          cairo_set_line_width(cr, 3);
          Hex(cr, 0x8A6A50);
          cairo_stroke(cr);
          break;
      }
      break;
    case 2:
      for (int i = 0; i < 6; ++i) {  // bushes
        const double x = cx + rng.Range(-12, 12), y = cy + rng.Range(-12, 12), r = rng.Range(3, 6);
        ShadedEllipse(cr, x, y, r, r, 0x3E8A34, 0xA8E070, 0x16401A);
      }
      // Odd variants add a stone, drawn after the bushes so that it lies on top of them.
      if (variant % 2) ShadedEllipse(cr, cx, cy, 5, 4, 0x8A8478, 0xD8D0C0, 0x3A362E);
      break;
    case 3:
      for (int i = 0; i < 5; ++i) {
        const double x = cx + rng.Range(-13, 13), y = cy + rng.Range(-13, 13), r = rng.Range(1.5, 3.5);
        ShadedEllipse(cr, x, y, r * 1.3, r, 0xA09888, 0xF0E8D8, 0x504838);
      }
      if (variant % 2) {  // driftwood
        Poly(cr, {cx - 12, cy + 4, cx + 10, cy - 3}, false);
        cairo_set_line_width(cr, 3);
        Hex(cr, 0x8A6A48);
        cairo_stroke(cr);
      }
      break;
    case 4:
      if (variant % 2) {  // rune circle
        cairo_arc(cr, cx, cy, 10, 0, 2 * Pi);
        cairo_set_line_width(cr, 1.2);
        Hex(cr, 0xC050D0);
        cairo_stroke(cr);
        for (int i = 0; i < 3; ++i) {
          // The triangle's corners sit at -90, 30 and 150 degrees; subtracting Pi / 2 puts the
          // first at the top.
          const double a = i * 2 * Pi / 3 - Pi / 2, b = (i + 1) * 2 * Pi / 3 - Pi / 2;
          Poly(cr, {cx + std::cos(a) * 7, cy + std::sin(a) * 7, cx + std::cos(b) * 7, cy + std::sin(b) * 7}, false);
        }
        cairo_stroke(cr);
        for (int i = 0; i < 6; ++i) {
          const double a = i * Pi / 3;
          cairo_arc(cr, cx + std::cos(a) * 10, cy + std::sin(a) * 10, 1.3, 0, 2 * Pi);
          Hex(cr, 0xF0A0FF);
          cairo_fill(cr);
        }
      } else {  // cracks
        cairo_move_to(cr, cx - 12, cy - 8);
        // Steps 6 pixels right each time while the height jumps within 8 of cy, so the crack never
        // doubles back.
        for (int i = 0; i < 5; ++i) cairo_line_to(cr, cx - 12 + i * 6, cy - 8 + rng.Range(0, 16));
        cairo_set_line_width(cr, 1.3);
        Hex(cr, 0xE070F0);
        cairo_stroke(cr);
      }
      break;
    default:
      if (variant % 2) {  // light strip
        cairo_rectangle(cr, cx - 12, cy - 2, 24, 4);
        Hex(cr, 0x40E0FF);
        cairo_fill(cr);
      } else {  // grille
        cairo_rectangle(cr, cx - 8, cy - 8, 16, 16);
        Hex(cr, 0x3A3E48);
        cairo_fill(cr);
        for (int i = 0; i < 4; ++i) {
          cairo_rectangle(cr, cx - 7, cy - 7 + i * 4, 14, 2);
          Hex(cr, 0x8A90A0);
          cairo_fill(cr);
        }
      }
      break;
  }
}

// ---------------------------------------------------------------- objects

void Shadow(cairo_t* cr, double x, double y, double rx, double ry) {
  // Casts the shadow down and to the right by (4, 5), the offset Building and Hut also use, so
  // that all objects seem lit from one side.
  cairo_save(cr);
  cairo_translate(cr, x + 4, y + 5);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
  // Cairo transforms points as they enter the path, so the ellipse survives this restore and the
  // fill happens in the caller's coordinates.
  cairo_restore(cr);
  Rgb(cr, 0, 0, 0, 0.35);
  cairo_fill(cr);
}

// Here x and y are the top left corner, unlike Hut, which takes its centre. Order matters: shadow,
// roof, inset outline, then three lights.
void Building(cairo_t* cr, double x, double y, double w, double h, uint32_t roof, uint32_t lights, Rng& rng) {
  cairo_rectangle(cr, x + 4, y + 5, w, h);
  Rgb(cr, 0, 0, 0, 0.4);
  cairo_fill(cr);
  cairo_rectangle(cr, x, y, w, h);
  Metal(cr, x, y, x + w, y + h, roof);
  cairo_rectangle(cr, x + 2.5, y + 2.5, w - 5, h - 5);
  cairo_set_line_width(cr, 1);
  Hex(cr, Shade(roof, 0.6));
  cairo_stroke(cr);
  for (int i = 0; i < 3; ++i) {
    // Keeps light centres at least 5 pixels from the walls. Both w and h must exceed 10 for the
    // range to run upward; the narrowest building here is 16.
    const double lx = x + 5 + rng.Range(0, w - 10), ly = y + 5 + rng.Range(0, h - 10);
    cairo_rectangle(cr, lx - 1.5, ly - 1.5, 3, 3);
    Hex(cr, lights);
    cairo_fill(cr);
  }
}

// Builds a crown from five leaf clumps in a ring, then covers the gap in the middle with a lighter
// one. Clumps reach 1.05 * r from the centre before clipping, so r = 19 at the centre of a cell
// spans about 5 to 45.
void Tree(cairo_t* cr, double x, double y, double r, uint32_t c, Rng& rng) {
  Shadow(cr, x, y, r, r * 0.9);
  for (int i = 0; i < 5; ++i) {
    const double a = i * 2 * Pi / 5 + rng.Range(0, 1);
    ShadedEllipse(cr, x + std::cos(a) * r * 0.45, y + std::sin(a) * r * 0.45, r * 0.6, r * 0.6, c, Shade(c, 1.3),
                  Shade(c, 0.45));
  }
  ShadedEllipse(cr, x, y, r * 0.55, r * 0.55, Shade(c, 1.1), Shade(c, 1.35), Shade(c, 0.55));
}

// Makes an uneven eight-sided outline by varying the radius between 0.7 and 1.0 of r. Angles only
// increase, so the outline cannot cross itself. Floating rocks pass shadow = false because they
// have no ground under them.
void Rock(cairo_t* cr, double x, double y, double r, uint32_t c, Rng& rng, bool shadow = true) {
  std::vector<double> pts;
  for (int i = 0; i < 8; ++i) {
    const double a = i * Pi / 4, rr = r * rng.Range(0.7, 1.0);
    pts.push_back(x + std::cos(a) * rr);
    pts.push_back(y + std::sin(a) * rr * 0.85);
  }
  if (shadow) {
    Shadow(cr, x, y, r, r * 0.8);
  }
  PolyV(cr, pts);
  Metal(cr, x - r, y - r, x + r, y + r, c);
}

void Dome(cairo_t* cr, double x, double y, double r, uint32_t c, uint32_t light) {
  Shadow(cr, x, y, r, r);
  ShadedEllipse(cr, x, y, r, r, c, Shade(c, 1.7), Shade(c, 0.4));
  Lamp(cr, x, y, r * 0.22, light);
}

void Tank(cairo_t* cr, double x, double y, double r, uint32_t c) {
  Shadow(cr, x, y, r, r);
  cairo_arc(cr, x, y, r, 0, 2 * Pi);
  Metal(cr, x - r, y - r, x + r, y + r, c);
  // Rings lie at 0.7, 0.4 and 0.1 of r, and those of radius 2 or less are skipped. For r = 15 that
  // leaves 10.5 and 6.
  for (double rr = r * 0.7; rr > 2; rr -= r * 0.3) {
    cairo_arc(cr, x, y, rr, 0, 2 * Pi);
    cairo_set_line_width(cr, 1);
    Hex(cr, Shade(c, 0.6));
    cairo_stroke(cr);
  }
}

void Pad(cairo_t* cr, double x, double y, uint32_t c, uint32_t mark) {
  cairo_arc(cr, x, y, 18, 0, 2 * Pi);
  Hex(cr, c);
  cairo_fill(cr);
  cairo_arc(cr, x, y, 15, 0, 2 * Pi);
  cairo_set_line_width(cr, 2);
  Hex(cr, mark);
  cairo_stroke(cr);
  Hex(cr, mark);
  Text(cr, "H", x, y, 16, true);
}

// Draws five shards fanning up from (x, y), each with a lit ridge line, over a glow in the
// crystal's own colour. The height is about 1.1 * s, so s = 18 based at y = 30 reaches row 10.
void Crystal(cairo_t* cr, double x, double y, double s, uint32_t c) {
  Glow(cr, x, y - s * 0.3, s * 1.2, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0, 0.45);
  const double ang[5] = {-0.55, -0.25, 0.0, 0.3, 0.6};
  const double len[5] = {0.6, 0.85, 1.1, 0.8, 0.55};
  for (int i = 0; i < 5; ++i) {
    // Adding -Pi / 2 makes angle 0 point up, as y grows downward. The offset (px, py) is at right
    // angles to the shard and gives half its width.
    const double a = -Pi / 2 + ang[i], l = s * len[i], w = s * 0.16;
    const double px = std::cos(a + Pi / 2) * w, py = std::sin(a + Pi / 2) * w;
    const double tx = x + std::cos(a) * l, ty = y + std::sin(a) * l;
    // Sides stay parallel up to 70 percent of the length and then taper to the tip.
    const double mx = x + std::cos(a) * l * 0.7, my = y + std::sin(a) * l * 0.7;
    Poly(cr, {x - px, y - py, mx - px, my - py, tx, ty, mx + px, my + py, x + px, y + py});
    FillLinear(cr, x - px, y - py, x + px, y + py, Shade(c, 1.6), Shade(c, 0.55));
    Poly(cr, {x, y, mx, my, tx, ty}, false);
    cairo_set_line_width(cr, 0.8);
    Hex(cr, Shade(c, 1.9));
    cairo_stroke(cr);
  }
  // Drawn last to hide the square feet of the shards behind a stone base.
  ShadedEllipse(cr, x, y + 1, s * 0.45, s * 0.18, 0x4A4058, 0x8A80A0, 0x1A1420);
}

void Brazier(cairo_t* cr, double x, double y, uint32_t stone) {
  Shadow(cr, x, y, 9, 9);
  cairo_arc(cr, x, y, 9, 0, 2 * Pi);
  Metal(cr, x - 9, y - 9, x + 9, y + 9, stone);
  Glow(cr, x, y, 12, 1, 0.5, 0.1, 0.9);
  Glow(cr, x, y, 5, 1, 0.95, 0.6, 1);
}

// Seen from above: a square with its upper triangle lightened and its lower one darkened, which
// reads as four sloping faces meeting under the lamp.
void Obelisk(cairo_t* cr, double x, double y, uint32_t c, uint32_t glow) {
  Poly(cr, {x + 2, y + 4, x + 20, y + 22, x + 10, y + 24, x - 2, y + 8});
  Rgb(cr, 0, 0, 0, 0.4);
  cairo_fill(cr);
  Poly(cr, {x - 7, y - 7, x + 7, y - 7, x + 7, y + 7, x - 7, y + 7});
  Metal(cr, x - 7, y - 7, x + 7, y + 7, c);
  // The left and right faces get no triangle and keep the metal shading laid down before.
  Poly(cr, {x - 7, y - 7, x, y, x + 7, y - 7}, true);
  Hex(cr, Shade(c, 1.4));
  cairo_fill(cr);
  Poly(cr, {x - 7, y + 7, x, y, x + 7, y + 7}, true);
  Hex(cr, Shade(c, 0.6));
  cairo_fill(cr);
  Lamp(cr, x, y, 2.5, glow);
}

// The boat is modelled with its bow at -len / 2 on the y axis and turned by angle, in radians,
// about its middle. Foam comes first so that the hull covers its inner part.
void Boat(cairo_t* cr, double x, double y, double len, uint32_t hull, double angle) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  // foam at the stern and along the sides
  for (int i = 0; i < 4; ++i) {
    // Puffs alternate sides, spread outward and shrink with distance: the first is at x = -4 with
    // radius 2.2, the last at x = 8.8 with radius 1.3, nine pixels behind the stern.
    cairo_arc(cr, (i % 2 ? 4 : -4) * (1 + i * 0.4), len * 0.5 + i * 3, 2.2 - i * 0.3, 0, 2 * Pi);
    Hex(cr, 0xE8F4FF);
    cairo_fill(cr);
  }
  cairo_move_to(cr, 0, -len * 0.5);
  cairo_curve_to(cr, 8, -len * 0.25, 8, len * 0.35, 6, len * 0.5);
  cairo_line_to(cr, -6, len * 0.5);
  cairo_curve_to(cr, -8, len * 0.35, -8, -len * 0.25, 0, -len * 0.5);
  Metal(cr, -8, 0, 8, 0, hull);
  cairo_move_to(cr, 0, -len * 0.38);
  cairo_curve_to(cr, 5, -len * 0.2, 5, len * 0.3, 4, len * 0.42);
  cairo_line_to(cr, -4, len * 0.42);
  cairo_curve_to(cr, -5, len * 0.3, -5, -len * 0.2, 0, -len * 0.38);
  Hex(cr, 0xB89868);
  cairo_fill(cr);
  cairo_rectangle(cr, -3.5, -1, 7, 8);
  Metal(cr, -3.5, -1, 3.5, 7, 0xE8E8F0);
  cairo_rectangle(cr, -2.5, 0, 5, 2);
  Hex(cr, 0x304860);
  cairo_fill(cr);
  cairo_restore(cr);
}

void Blimp(cairo_t* cr, double x, double y, uint32_t c) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // Modelled lying along the x axis with its tail at -25; a negative angle tips the nose up to the
  // right.
  cairo_rotate(cr, -0.6);
  Poly(cr, {-20, -2, -25, -8, -23, 0, -25, 8});
  Hex(cr, Shade(c, 0.6));
  cairo_fill(cr);
  ShadedEllipse(cr, 0, 0, 20, 7, c, Shade(c, 1.6), Shade(c, 0.45));
  cairo_rectangle(cr, -4, 6, 8, 3);
  Hex(cr, 0x404858);
  cairo_fill(cr);
  Lamp(cr, 18, 0, 1.6, 0xFF4040);
  Lamp(cr, -8, 0, 1.4, 0xFFE080);
  cairo_restore(cr);
}

// The nose points to -y before rotation. The rotor value turns only the blades, independent of the
// body's angle, so frames can show different blade positions.
void Helicopter(cairo_t* cr, double x, double y, double angle, uint32_t c, double rotor) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  Poly(cr, {-1.5, 6, 1.5, 6, 1, 20, -1, 20});
  Hex(cr, Shade(c, 0.7));
  cairo_fill(cr);
  Poly(cr, {-5, 18, 5, 18, 5, 21, -5, 21});
  Hex(cr, Shade(c, 0.7));
  cairo_fill(cr);
  ShadedEllipse(cr, 0, 0, 6, 9, c, Shade(c, 1.6), Shade(c, 0.45));
  ShadedEllipse(cr, 0, -4, 3.5, 3.5, 0x60B0E0, 0xE0F8FF, 0x103050);
  cairo_set_line_width(cr, 1.6);
  Hex(cr, 0x303438);
  for (int i = 0; i < 2; ++i) {
    // Each pass draws a full bar through the hub, 15 units each way, so two passes a quarter turn
    // apart give four blades.
    const double a = rotor + i * Pi / 2;
    Poly(cr, {std::cos(a) * 15, std::sin(a) * 15, -std::cos(a) * 15, -std::sin(a) * 15}, false);
    cairo_stroke(cr);
  }
  Lamp(cr, 0, 9, 1.3, 0xFF3030);
  cairo_restore(cr);
}

void Drone(cairo_t* cr, double x, double y, uint32_t light) {
  for (int i = 0; i < 4; ++i) {
    // Arms point along the diagonals; the body is painted after them and hides where they join.
    const double a = Pi / 4 + i * Pi / 2;
    Poly(cr, {x, y, x + std::cos(a) * 10, y + std::sin(a) * 10}, false);
    cairo_set_line_width(cr, 2);
    Hex(cr, 0x505868);
    cairo_stroke(cr);
    cairo_arc(cr, x + std::cos(a) * 10, y + std::sin(a) * 10, 4.5, 0, 2 * Pi);
    cairo_set_line_width(cr, 1);
    Hex(cr, 0x9098A8);
    cairo_stroke(cr);
  }
  cairo_rectangle(cr, x - 4, y - 4, 8, 8);
  Metal(cr, x - 4, y - 4, x + 4, y + 4, 0x7A8090);
  Lamp(cr, x, y, 1.8, light);
}

// x and y are the centre. The roof is two halves split at y, the upper lighter and the lower
// darker, so the ridge runs from left to right.
void Hut(cairo_t* cr, double x, double y, double w, double h, uint32_t roof) {
  cairo_rectangle(cr, x - w / 2 + 4, y - h / 2 + 5, w, h);
  Rgb(cr, 0, 0, 0, 0.4);
  cairo_fill(cr);
  Poly(cr, {x - w / 2, y - h / 2, x + w / 2, y - h / 2, x + w / 2, y, x - w / 2, y});
  FillLinear(cr, 0, y - h / 2, 0, y, Shade(roof, 1.4), roof);
  Poly(cr, {x - w / 2, y, x + w / 2, y, x + w / 2, y + h / 2, x - w / 2, y + h / 2});
  FillLinear(cr, 0, y, 0, y + h / 2, Shade(roof, 0.8), Shade(roof, 0.5));
  Poly(cr, {x - w / 2, y, x + w / 2, y}, false);
  cairo_set_line_width(cr, 1.2);
  Hex(cr, Shade(roof, 0.4));
  cairo_stroke(cr);
}

void Palm(cairo_t* cr, double x, double y, Rng& rng) {
  Shadow(cr, x + 4, y + 4, 10, 8);
  for (int i = 0; i < 7; ++i) {
    // Seven fronds spaced evenly, each turned up to 0.2 radians off so the palms do not look
    // identical. A frond is drawn along +x from the trunk, 16 units long, then rotated.
    const double a = i * 2 * Pi / 7 + rng.Range(-0.2, 0.2);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, a);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, 6, -4, 12, -3, 16, 1);
    cairo_curve_to(cr, 12, 2, 6, 3, 0, 0);
    FillLinear(cr, 0, 0, 16, 0, 0x5AA040, 0x2A6020);
    cairo_restore(cr);
  }
  ShadedEllipse(cr, x, y, 3, 3, 0x8A6A40, 0xD0B080, 0x402810);
}

void Dish(cairo_t* cr, double x, double y, uint32_t c) {
  Shadow(cr, x, y, 12, 10);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, -0.5);
  cairo_scale(cr, 12, 9);
  cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
  // The path keeps its tilted ellipse shape, while the gradient that follows is given in plain
  // cell coordinates. Restoring later would scale the gradient by 12 and 9 as well.
  cairo_restore(cr);
  FillLinear(cr, x - 12, y - 9, x + 12, y + 9, Shade(c, 1.5), Shade(c, 0.6));
  Poly(cr, {x, y, x + 8, y - 8}, false);
  cairo_set_line_width(cr, 1.5);
  Hex(cr, 0x505860);
  cairo_stroke(cr);
  Lamp(cr, x + 8, y - 8, 1.8, 0xFF4040);
}

// Coordinates are fixed to a 50 pixel cell, with no position argument. Three pipes start at rows
// 12, 22 and 32, and the upright manifold is drawn over them.
void Pipes(cairo_t* cr, uint32_t c) {
  for (int i = 0; i < 3; ++i) {
    cairo_rectangle(cr, 4, 12 + i * 10, 42, 5);
    Metal(cr, 0, 12 + i * 10, 0, 17 + i * 10, c);
  }
  cairo_rectangle(cr, 20, 8, 8, 34);
  Metal(cr, 20, 0, 28, 0, Shade(c, 0.8));
}

// Floating puff (cloud, mist or smoke), drawn opaque so the key keeps it.
void Puff(cairo_t* cr, double x, double y, double r, uint32_t c, Rng& rng) {
  for (int i = 0; i < 6; ++i) {
    // Each declaration makes its draws from left to right, so x, y and radius take successive
    // numbers in a fixed order.
    const double px = x + rng.Range(-r, r), py = y + rng.Range(-r * 0.5, r * 0.5), pr = rng.Range(r * 0.4, r * 0.7);
    ShadedEllipse(cr, px, py, pr, pr * 0.8, c, Shade(c, 1.25), Shade(c, 0.75));
  }
}

void Debris(cairo_t* cr, double x, double y, uint32_t c, Rng& rng) {
  for (int i = 0; i < 3; ++i) {
    // All sizes and offsets are limited so that a piece stays within a 50 pixel cell when centred
    // on 25: at most 12 of offset plus roughly 9 of reach.
    const double px = x + rng.Range(-12, 12), py = y + rng.Range(-12, 12), s = rng.Range(3, 7);
    cairo_save(cr);
    cairo_translate(cr, px, py);
    cairo_rotate(cr, rng.Range(0, Pi));
    Poly(cr, {-s, -s * 0.5, s, -s * 0.7, s * 0.6, s * 0.6, -s * 0.8, s * 0.4});
    Metal(cr, -s, -s, s, s, c);
    cairo_restore(cr);
  }
}

void Islet(cairo_t* cr, double x, double y, double r, uint32_t c, Rng& rng) {
  std::vector<double> pts;
  for (int i = 0; i < 12; ++i) {
    const double a = i * Pi / 6, rr = r * rng.Range(0.75, 1.0);
    pts.push_back(x + std::cos(a) * rr);
    pts.push_back(y + std::sin(a) * rr);
  }
  PolyV(cr, pts);
  cairo_set_line_width(cr, 3);
  Hex(cr, 0xE8F4FF);
  // Preserving the path lets the land be filled over the same outline. The fill hides the inner
  // half of the 3 pixel stroke, leaving about 1.5 pixels of foam outside.
  cairo_stroke_preserve(cr);
  FillLinear(cr, x - r, y - r, x + r, y + r, Shade(c, 1.3), Shade(c, 0.7));
}

// Ground object k (0..9) of a theme, on a 50 x 50 cell that holds its ground.
void GroundObject(cairo_t* cr, int theme, int k, Rng& rng) {
  // Takes theme 5 and the last k through the default branches. Most objects draw from the shared
  // rng, so replacing one changes the random shapes in the cells after it.
  switch (theme) {
    case 1: {
      const uint32_t roofs[] = {0x6A7488, 0x7A6A60, 0x5A6A70, 0x887A70};
      switch (k) {
        case 0: Building(cr, 6, 6, 36, 36, roofs[0], 0xFFD070, rng); break;
        case 1: Building(cr, 4, 10, 42, 26, roofs[1], 0x80E0FF, rng); break;
        case 2: Building(cr, 10, 4, 28, 40, roofs[2], 0xFFA040, rng); break;
        case 3: Pad(cr, 25, 25, 0x505868, 0xF0F0F0); break;
        case 4: Tank(cr, 25, 25, 15, 0x9098A8); break;
        case 5: Dish(cr, 25, 27, 0xC8C8D0); break;
        case 6: Tree(cr, 16, 18, 10, 0x3A7A3A, rng); Tree(cr, 34, 32, 11, 0x3A7A3A, rng); break;
        case 7: Building(cr, 8, 8, 16, 34, roofs[3], 0xFF60A0, rng); Building(cr, 28, 14, 16, 28, roofs[0], 0x80FFA0, rng); break;
        case 8: Dome(cr, 25, 25, 16, 0x7A8AA0, 0xFF5040); break;
        default: Pipes(cr, 0x8A7A6A); break;
      }
      break;
    }
    case 2:
      switch (k) {
        case 0: Tree(cr, 25, 25, 19, 0x2E6A2A, rng); break;
        case 1: Tree(cr, 16, 16, 12, 0x3A7A30, rng); Tree(cr, 34, 32, 13, 0x2A602A, rng); break;
        case 2: Rock(cr, 25, 25, 15, 0x807A70, rng); break;
        case 3: Hut(cr, 25, 25, 30, 26, 0x8A5A30); break;
        case 4: Tree(cr, 25, 25, 16, 0x6A8A2A, rng); break;
        case 5: Rock(cr, 17, 20, 9, 0x7A746A, rng); Rock(cr, 32, 31, 11, 0x6A6458, rng); break;
        case 6: Obelisk(cr, 25, 25, 0x8A8A7A, 0x60FF80); break;
        case 7: Tree(cr, 25, 25, 14, 0x8A3A2A, rng); break;
        case 8: Tank(cr, 25, 25, 13, 0x7A6A4A); break;
        default: Tree(cr, 14, 30, 10, 0x2E6A2A, rng); Tree(cr, 34, 16, 9, 0x3A7A30, rng); Rock(cr, 34, 36, 6, 0x807A70, rng); break;
      }
      break;
    case 3:
      switch (k) {
        case 0: Palm(cr, 25, 25, rng); break;
        case 1: Palm(cr, 16, 18, rng); Palm(cr, 34, 33, rng); break;
        case 2: Hut(cr, 25, 25, 30, 24, 0xC8A060); break;
        case 3: Rock(cr, 25, 25, 14, 0x908878, rng); break;
        case 4: Dish(cr, 25, 25, 0xE0E0E8); break;
        case 5: Dome(cr, 25, 25, 14, 0xB8B8A8, 0x40FF60); break;
        case 6: Tank(cr, 25, 25, 14, 0xA8A8B0); break;
        case 7: Building(cr, 8, 10, 34, 30, 0x9A8A70, 0xFFE080, rng); break;
        case 8: Tree(cr, 25, 25, 15, 0x4A8A3A, rng); break;
        default: Rock(cr, 18, 22, 8, 0x908878, rng); Palm(cr, 32, 32, rng); break;
      }
      break;
    case 4:
      switch (k) {
        case 0: Obelisk(cr, 25, 25, 0x5A4A6A, 0xFF40C0); break;
        case 1: Brazier(cr, 25, 25, 0x5A5060); break;
        case 2: Crystal(cr, 25, 30, 18, 0xB040FF); break;
        case 3: Rock(cr, 25, 25, 15, 0x4A4058, rng); break;
        case 4: Dome(cr, 25, 25, 15, 0x4A3A5A, 0xFF3080); break;
        case 5: Crystal(cr, 20, 28, 12, 0x40A0FF); Crystal(cr, 33, 34, 10, 0xB040FF); break;
        case 6: Brazier(cr, 14, 14, 0x5A5060); Brazier(cr, 36, 36, 0x5A5060); break;
        case 7: Tree(cr, 25, 25, 15, 0x4A2A5A, rng); break;
        case 8: Obelisk(cr, 16, 16, 0x5A4A6A, 0x80FFFF); Obelisk(cr, 34, 34, 0x5A4A6A, 0xFF40C0); break;
        default: Rock(cr, 16, 22, 9, 0x4A4058, rng); Crystal(cr, 32, 32, 11, 0xFF60A0); break;
      }
      break;
    default:
      switch (k) {
        case 0: Dome(cr, 25, 25, 16, 0x8A94A8, 0x40E0FF); break;
        case 1: Dish(cr, 25, 25, 0xC8D0D8); break;
        case 2: Tank(cr, 25, 25, 15, 0xA0A8B8); break;
        case 3: Pipes(cr, 0x8A90A0); break;
        case 4: Building(cr, 6, 6, 38, 38, 0x7A8090, 0x40E0FF, rng); break;
        case 5: Pad(cr, 25, 25, 0x4A505A, 0xFFD040); break;
        case 6: Obelisk(cr, 25, 25, 0x9098A8, 0xFF4040); break;
        case 7: Crystal(cr, 25, 30, 16, 0x40E0FF); break;
        case 8: Dome(cr, 16, 16, 9, 0x8A94A8, 0xFF8040); Dome(cr, 34, 34, 9, 0x8A94A8, 0x40FF80); break;
        default: Building(cr, 8, 12, 34, 26, 0x6A7080, 0xFFD040, rng); break;
      }
      break;
  }
}

// Object over the background (no ground), k 0..9.
void FloatingObject(cairo_t* cr, int theme, int k, Rng& rng) {
  // Chooses by ranges of k, so neighbouring cells hold variations of one object. These cells carry
  // no ground, which is why rocks are called without a shadow.
  switch (theme) {
    case 1:
      // The three helicopters are turned -0.5, 0 and 0.5 radians and show the rotor at 0, 0.4 and
      // 0.8.
      if (k < 3) Helicopter(cr, 25, 24, -0.5 + k * 0.5, k == 1 ? 0x3A5A8A : 0x8A3A30, k * 0.4);
      else if (k < 5) Blimp(cr, 25, 25, k == 3 ? 0xC8C0B0 : 0x8A98B8);
      else if (k < 7) Debris(cr, 25, 25, 0x6A7080, rng);
      else if (k == 7) Puff(cr, 25, 25, 15, 0x5A6078, rng);
      else Drone(cr, 25, 25, k == 8 ? 0x40FF80 : 0xFF4040);
      break;
    case 2:
      if (k < 4) Tree(cr, 25, 25, 14 + k, 0x2A5A26, rng);
      else if (k < 6) Rock(cr, 25, 25, 12, 0x706A60, rng, false);
      else Puff(cr, 25, 25, 15, 0x8AA098, rng);
      break;
    case 3:
      // Lengths are 24, 27 and 30, with headings of 0.3, 1.2 and 2.1 radians; the middle boat is
      // red.
      if (k < 3) Boat(cr, 25, 25, 24 + k * 3, k == 1 ? 0xD04030 : 0xE8E8F0, 1.2 + (k - 1) * 0.9);
      else if (k < 6) {
        // Radii are 12, 15 and 18. The second islet gets a palm and the third a rock, both painted
        // after the land.
        Islet(cr, 25, 25, 12 + (k - 3) * 3, 0xC8B080, rng);
        if (k == 4) Palm(cr, 24, 24, rng);
        if (k == 5) Rock(cr, 27, 23, 6, 0x8A8478, rng, false);
      }
      else if (k < 8) Rock(cr, 25, 25, 11, 0x7A8088, rng, false);
      else Debris(cr, 25, 25, 0x8A6A48, rng);
      break;
    case 4:
      if (k < 4) Rock(cr, 25, 25, 12 + k * 2, 0x4A3A58, rng, false);
      else if (k < 7) Crystal(cr, 25, 30, 16, k == 5 ? 0x40C0FF : 0xC040FF);
      else Puff(cr, 25, 25, 15, 0x5A3A6A, rng);
      break;
    default:
      if (k < 4) Rock(cr, 25, 25, 11 + k * 3, 0x6A6058, rng, false);
      else if (k < 7) Debris(cr, 25, 25, 0x8A90A0, rng);
      else Dome(cr, 25, 25, 10, 0x9098A8, 0xFF4040);
      break;
  }
}

Image MakeParts(int theme) {
  Image img(PartsPictureWidth, PartsPictureHeight);
  auto cellXY = [](int part, int& x, int& y) {
    // Parts are numbered along rows of ten: part 23 sits at x = 150, y = 100. Cell numbers come
    // from parts_layout.h, so the sheet follows that header.
    x = (part % 10) * 50;
    y = (part / 10) * 50;
  };
  // plain ground into a scratch tile
  Image base(50, 50);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) {
      const Rgbf c = GroundPixel(theme, x, y);
      base.Set(x, y, int(c.r), int(c.g), int(c.b));
    }
  // Done on the shared tile before it is copied, so variants, edges and ground objects all start
  // from the same colours.
  LiftNearBlack(base);
  Rng rng(uint32_t(theme) * 977u);
  Canvas c(50, 50);
  for (int v = 0; v < PartGroundCount; ++v) {
    int x, y;
    cellXY(PartGroundFirst + v, x, y);
    // Overwrites the full canvas with opaque ground, so nothing from the previous cell remains and
    // no Clear is needed.
    ImageToCanvas(base, 0, 0, 50, 50, c);
    if (v > 0) {
      cairo_save(c.cr);
      // Clips details to pixels 7..42, leaving a border 7 pixels wide on each side that is
      // identical in every variant. Any variant can therefore lie beside any other.
      cairo_rectangle(c.cr, 7, 7, 36, 36);
      cairo_clip(c.cr);
      GroundDetail(c.cr, theme, v, rng);
      // Also drops the clip, which would otherwise cut off the ground objects drawn later on this
      // canvas.
      cairo_restore(c.cr);
    }
    Image tile(50, 50);
    PutOnBlack(c, tile, 0, 0);
    LiftNearBlack(tile);
    Paste(tile, img, x, y);
  }
  // Covers each combination of the four neighbour bits, so PartEdgeBase + mask finds a tile
  // directly.
  for (int mask = 0; mask < 16; ++mask) {
    int x0, y0;
    cellXY(PartEdgeBase + mask, x0, y0);
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 50; ++x) {
        const double e = EdgeMeasure(theme, x, y, mask);
        // Outside the border nothing is written, so these pixels stay as the new image had them.
        if (e <= 0) continue;
        // Reads the finished base tile rather than calling GroundPixel again, so the inner part
        // matches the ground tiles byte for byte.
        const uint8_t* b = base.At(x, y);
        const Rgbf col = EdgeColour(theme, {double(b[0]), double(b[1]), double(b[2])}, e, x, y);
        img.Set(x0 + x, y0 + y, int(col.r), int(col.g), int(col.b));
      }
  }
  for (int k = 0; k < PartGroundObjectCount; ++k) {
    int x, y;
    cellXY(PartGroundObjectFirst + k, x, y);
    ImageToCanvas(base, 0, 0, 50, 50, c);
    cairo_save(c.cr);
    GroundObject(c.cr, theme, k, rng);
    cairo_restore(c.cr);
    Image tile(50, 50);
    PutOnBlack(c, tile, 0, 0);
    LiftNearBlack(tile);
    Paste(tile, img, x, y);
  }
  for (int k = 0; k < PartFloatingObjectCount; ++k) {
    int x, y;
    cellXY(PartFloatingObjectFirst + k, x, y);
    // Needed here because the canvas still holds an opaque ground tile from the previous loop.
    c.Clear();
    cairo_save(c.cr);
    FloatingObject(c.cr, theme, k, rng);
    cairo_restore(c.cr);
    PutKeyed(c, img, x, y);
  }
  // Edge tiles were set straight into the sheet, so this is the first such pass over them.
  LiftNearBlack(img);
  return img;
}

// ---------------------------------------------------------------- backgrounds

Image MakeBackground(int theme) {
  Image img(300, 300);
  // noise with a period that divides 300 in y (and x, for good measure)
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 300; ++x) {
      Rgbf c{0, 0, 0};
      switch (theme) {
        case 1: {  // the city far below: dark blocks, streets in pools of lamplight
          const double n = Fbm(x / 30.0, y / 30.0, 10, 10, 4, 501);
          // Streets lie every 60 pixels across and 75 down. Both divide 300, giving five by four
          // blocks that still tile.
          const int sx = x % 60, sy = y % 75;
          // Distance to the nearest street line on either side: sx = 58 gives 2, just like sx = 2.
          const int dx = std::min(sx, 60 - sx), dy = std::min(sy, 75 - sy);
          const double dist = std::min(dx, dy);
          const int block = (x / 60) * 7 + (y / 75) * 3;
          // Selects one park in each row of blocks, one column further right each time: the block
          // at column 1, row 0 has number 7, and 7 % 5 is 2.
          const bool park = block % 5 == 2;
          c = park ? Rgbf{14 + 20 * n, 34 + 30 * n, 24 + 16 * n} : Rgbf{22 + 24 * n, 26 + 26 * n, 46 + 34 * n};
          if (park) {  // tree crowns
            const double t = Fbm(x / 4.0, y / 4.0, 75, 75, 2, 504);
            if (t > 0.55) c = Lerp(c, {30, 70, 40}, Smooth(0.55, 0.7, t));
          }
          if (!park) {  // building tops inside the block
            // Buildings repeat every 18 by 21 pixels with gaps of 3. For sx below 6 the remainder
            // is negative and would pass bx < 15, so the next test checks sx and sy as well.
            const int bx = (sx - 6) % 18, by = (sy - 6) % 21;
            if (sx > 5 && sy > 5 && sx < 55 && sy < 70 && bx < 15 && by < 18) {
              // Integer division holds the noise input constant over a patch of 18 by 21 pixels,
              // so the brightness steps from patch to patch.
              const double h = Noise(double(x / 18), double(y / 21), 17, 15, 503);
              c = {c.r + 14 * h, c.g + 14 * h, c.b + 20 * h};
              if (Noise(x / 2.0, y / 2.0, 150, 150, 502) > 0.84 && x % 2 == 0 && y % 2 == 0)
                c = Lerp(c, {255, 210, 120}, 0.7);
            }
          }
          // Lamplight falls off with the square of the distance: the blend is 0.6 on the street
          // line and about 0.08 six pixels away.
          const double glow = std::exp(-dist * dist / 18.0);
          c = Lerp(c, {120, 90, 60}, glow * 0.6);
          // Comes after the glow so that the paving keeps its own colour. Distances 0 and 1 on
          // both sides make a street three pixels wide.
          if (dist < 2) c = {60, 56, 52};
          if (dist < 1.5 && ((dx < 2 && y % 15 == 0) || (dy < 2 && x % 15 == 0))) c = {255, 210, 120};
          break;
        }
        case 2: {  // canopy far below
          const double n = Fbm(x / 25.0, y / 25.0, 12, 12, 5, 511);
          const double m = Fbm(x / 8.0 + 3, y / 7.5, 0, 40, 2, 512);
          c = Lerp({8, 30, 14}, {46, 100, 40}, std::clamp(n * 1.5 - 0.25 + (m - 0.5) * 0.3, 0.0, 1.0));
          break;
        }
        case 3: {  // deep water with ripples
          const double n = Fbm(x / 30.0, y / 30.0, 10, 10, 4, 521);
          // Distance from the noise's middle value. Small values trace thin winding lines along
          // that contour, brightest at v = 0 and gone at 0.03.
          const double v = std::abs(Fbm(x / 25.0, y / 25.0, 12, 12, 3, 522) - 0.5);
          c = Lerp({16, 52, 110}, {40, 110, 170}, std::clamp(n * 1.4 - 0.2, 0.0, 1.0));
          if (v < 0.03) c = Lerp(c, {150, 210, 250}, (1 - v / 0.03) * 0.55);
          break;
        }
        case 4: {  // darkness: warped violet fog with faint veins
          // Used to push the next noise sideways. It has to repeat over 300 in y itself (8 *
          // 37.5), or the warped fog would show a seam.
          const double w = Fbm(x / 40.0, y / 37.5, 0, 8, 2, 531);  // x need not repeat
          const double n = Fbm(x / 30.0 + w * 2, y / 30.0, 0, 10, 5, 532);
          c = Lerp({14, 6, 22}, {70, 30, 96}, std::clamp(n * 1.6 - 0.35, 0.0, 1.0));
          const double v = std::abs(Fbm(x / 20.0, y / 20.0, 0, 15, 4, 533) - 0.5);
          if (v < 0.007) c = Lerp(c, {200, 80, 210}, (1 - v / 0.007) * 0.45);
          break;
        }
        default: {  // final battle: burning nebula over space
          const double n = Fbm(x / 50.0, y / 50.0, 6, 6, 5, 541);
          const double m = Fbm(x / 20.0, y / 20.0, 15, 15, 3, 542);
          const double t = std::clamp(n * 1.8 - 0.5, 0.0, 1.0);
          c = Lerp({8, 6, 18}, {120, 36, 40}, t);
          // The orange appears only where t is above 0.6, the densest red areas, and m breaks it
          // into patches.
          c = Lerp(c, {230, 140, 70}, std::clamp((t - 0.6) * 2.5 * m, 0.0, 1.0));
          break;
        }
      }
      img.Set(x, y, int(c.r), int(c.g), int(c.b));
    }
  Rng rng(600 + uint32_t(theme));
  if (theme == 2) {  // tree crowns, each drawn three times for the vertical wrap
    Canvas c(300, 300);
    for (int i = 0; i < 300; ++i) {
      // Centres may lie 10 pixels beyond the left and right sides, so crowns are cut there rather
      // than stopping short of the edge.
      const double x = rng.Range(-10, 310), y = rng.Range(0, 300), r = rng.Range(9, 20);
      const uint32_t base = Mix(0x1A4020, 0x36602A, rng.Uni());
      double bx[8], by[8];
      for (int b = 0; b < 8; ++b) {
        // Clump 0 stays at the centre and makes no distance draw; the other seven lie 0.35 to 0.6
        // of r out.
        const double a = b * Pi / 4 + rng.Range(-0.3, 0.3), d = b == 0 ? 0 : r * rng.Range(0.35, 0.6);
        bx[b] = std::cos(a) * d;
        by[b] = std::sin(a) * d;
      }
      // Offsets and colour were fixed above, so the copies at -300, 0 and +300 are identical. A
      // crown at y = 290 then continues at the top from its copy at -10. Random draws inside this
      // loop would break the match.
      for (int k = -1; k <= 1; ++k) {
        Glow(c.cr, x + 3, y + 300 * k + 4, r * 1.25, 0, 0.04, 0, 0.7);
        // Counts down so that the central clump is painted last, on top.
        for (int b = 7; b >= 0; --b)
          ShadedEllipse(c.cr, x + bx[b], y + 300 * k + by[b], r * 0.55, r * 0.5, base, Shade(base, 1.3),
                        Shade(base, 0.55));
      }
    }
    PutOnBlack(c, img, 0, 0);
  }
  // sprinkled points, drawn with vertical wrap
  auto dot = [&](int x, int y, int r, int g, int b) { img.Set(x, ((y % 300) + 300) % 300, r, g, b); };
  if (theme == 5 || theme == 4) {
    for (int i = 0; i < 180; ++i) {
      const int x = rng.Below(300), y = rng.Below(300), v = 120 + rng.Below(135);
      // In theme 4 blue is v * 3 / 4 + 60, which tints faint points more than bright ones: 120
      // becomes 150, while 254 becomes 250.
      dot(x, y, v, v, theme == 4 ? v * 3 / 4 + 60 : v);
      // About one point in ten gets four half-bright neighbours and looks like a larger star.
      if (rng.Uni() < 0.1) {
        dot(x + 1, y, v / 2, v / 2, v / 2);
        dot(x - 1, y, v / 2, v / 2, v / 2);
        dot(x, y + 1, v / 2, v / 2, v / 2);
        dot(x, y - 1, v / 2, v / 2, v / 2);
      }
    }
  }
  if (theme == 3) {
    for (int i = 0; i < 90; ++i) {
      const int x = rng.Below(300), y = rng.Below(300);
      dot(x, y, 210, 240, 255);
      dot(x + 1, y, 150, 200, 240);
    }
  }
  if (theme == 1) {
    for (int i = 0; i < 40; ++i) {  // cars along the streets
      const int lane = rng.Below(5), y = rng.Below(300);
      // Lanes are at x = 1, 61 and so on up to 241, the right-hand pixel column of each upright
      // street. Four red pixels in a column make one car, wrapping at the bottom.
      for (int k = 0; k < 4; ++k) dot(lane * 60 + 1, y + k, 255, 60, 40);
    }
  }
  return img;
}

}  // namespace

void MakeStagePictures(PictureList& out) {
  // The stage number is used directly as the theme, with 5 taking the default cases. All five
  // backgrounds are appended before the parts sheets.
  for (int s = 1; s <= 5; ++s) out.push_back({"bmp/bstage" + std::to_string(s) + ".bmp", MakeBackground(s)});
  for (int s = 1; s <= 5; ++s) out.push_back({"bmp/parts" + std::to_string(s) + ".bmp", MakeParts(s)});
}

}  // namespace quill::makedata::art
