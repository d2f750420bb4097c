// Bullets, shots, beams, explosions and particles.
#include <algorithm>

#include "tools/makedata/art_core.h"

namespace quill::makedata::art {

namespace {

struct Col {
  double r, g, b;
};

// The six stops span five equal segments, so h is scaled to 0..5, its whole part picks the segment
// and the rest blends linearly inside it. For h = 0.5, f is 2.5, i is 2 and t is 0.5, which gives
// (0.9, 0.34, 0.065). Callers may pass values outside 0..1, as the clamp takes care of them.
Col Heat(double h) {
  // 1 white hot .. 0 dark smoke
  h = std::clamp(h, 0.0, 1.0);
  const Col stops[] = {{0.22, 0.2, 0.2}, {0.42, 0.3, 0.26}, {0.8, 0.18, 0.05}, {1.0, 0.5, 0.08},
                       {1.0, 0.85, 0.3}, {1.0, 1.0, 0.9}};
  const double f = h * 5;
  // At h = 1 the whole part would be 5 and stops[i + 1] would run off the array. Capping i at 4
  // leaves t = 1, which lands exactly on the last stop.
  const int i = std::min(4, int(f));
  const double t = f - i;
  return {stops[i].r + (stops[i + 1].r - stops[i].r) * t, stops[i].g + (stops[i + 1].g - stops[i].g) * t,
          stops[i].b + (stops[i + 1].b - stops[i].b) * t};
}

// A fireball of blobs at progress p (0..1), keyed.
void PaintBlast(cairo_t* cr, double cx, double cy, double size, double p, uint32_t seed) {
  // The blob set depends on the seed alone, not on p. Frames of one blast must therefore pass the
  // same seed, or the blobs would jump about instead of growing and cooling.
  Rng rng(seed);
  struct Blob {
    double a, d, r, heat;
  };
  std::vector<Blob> blobs;
  // Each step advances three 22nds of a turn, so 22 steps go round three times and hit each of the
  // 22 directions once before the jitter. Blobs that follow each other in drawing order are thus
  // not neighbours. The braced list evaluates left to right, which fixes the order of the random
  // draws.
  for (int i = 0; i < 22; ++i)
    blobs.push_back({i * 2 * Pi / 22 * 3 + rng.Range(-0.3, 0.3), rng.Uni(), rng.Range(0.28, 0.5),
                     rng.Range(-0.12, 0.12)});
  // Two fixed blobs at or near the centre stop the random ones from leaving a hole in the middle.
  blobs.push_back({0, 0, 0.6, 0.1});
  blobs.push_back({1, 0.15, 0.5, 0.05});
  // Ease-out growth: 0.35 at p = 0, about 0.84 at p = 0.5 and 1 at p = 1, so the expansion is
  // mostly done by half time.
  const double grow = 0.35 + 0.65 * (1 - (1 - p) * (1 - p));
  // draw smoke first (outer, cooler), then the hot core on top
  for (int pass = 0; pass < 2; ++pass)
    for (const Blob& b : blobs) {
      const double d = b.d * size * (0.15 + 0.75 * grow);
      // The last term lifts the whole cloud as it ages, by 15% of size at p = 1.
      const double x = cx + std::cos(b.a) * d, y = cy + std::sin(b.a) * d - p * size * 0.15;
      double r = b.r * size * (0.35 + 0.55 * grow) * (pass == 0 ? 1.0 : 0.62);
      // Late in the blast the blobs shrink again, down to 36% of their radius at p = 1.
      if (p > 0.6) r *= 1 - (p - 0.6) * 1.6;
      if (r <= 0.3) continue;
      // Heat falls with progress and with distance from the centre. A blob with no offsets starts
      // at 0.62 in the smoke pass and 1.05 in the core pass, and ends at -0.48 and -0.05, which
      // Heat clamps to the dark smoke stop.
      const double heat = (pass == 0 ? 0.62 : 1.05) - p * 1.1 + b.heat - b.d * 0.25;
      const Col c = Heat(heat);
      // The inner circle sits up and to the left of the blob's centre, which puts the hotter
      // colour there and makes the disc look round.
      cairo_pattern_t* g = cairo_pattern_create_radial(x - r * 0.3, y - r * 0.3, r * 0.1, x, y, r);
      const Col hi = Heat(heat + 0.15);
      cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
      cairo_pattern_add_color_stop_rgb(g, 1, c.r * 0.8, c.g * 0.8, c.b * 0.8);
      cairo_set_source(cr, g);
      cairo_arc(cr, x, y, r, 0, 2 * Pi);
      cairo_fill(cr);
      // cairo_set_source holds its own reference, so dropping ours here does not free a pattern
      // still in use, while leaving it out would leak one per blob.
      cairo_pattern_destroy(g);
    }
  // The flash shrinks as p rises. With size 21 and steps of 1/16 it shows in the first five
  // frames, going from a radius of 11.55 down to 6.3.
  if (p < 0.3) {  // the first flash
    const double r = size * (0.55 - p);
    cairo_arc(cr, cx, cy, r, 0, 2 * Pi);
    Rgb(cr, 1, 0.95, 0.7);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r * 0.6, 0, 2 * Pi);
    Rgb(cr, 1, 1, 1);
    cairo_fill(cr);
  }
}

// Lets callers write a colour as one braced Col instead of three loose numbers.
void AddGlow(cairo_t* cr, double x, double y, double r, Col c, double a) { Glow(cr, x, y, r, c.r, c.g, c.b, a); }

const Col kShotColours[3] = {{1.0, 0.25, 0.3}, {0.3, 0.55, 1.0}, {0.3, 1.0, 0.4}};

// Keyed bullet: solid rings, so the key cut leaves clean shapes.
void PaintRound(cairo_t* cr, double x, double y, double r, Col c) {
  // The discs are opaque and go from largest to smallest, so each leaves a ring of the one below:
  // dark rim, full colour, pale middle, then a small white highlight off centre. Another order
  // would hide the smaller ones.
  cairo_arc(cr, x, y, r, 0, 2 * Pi);
  Rgb(cr, c.r * 0.55, c.g * 0.55, c.b * 0.55);
  cairo_fill(cr);
  cairo_arc(cr, x, y, r * 0.78, 0, 2 * Pi);
  Rgb(cr, c.r, c.g, c.b);
  cairo_fill(cr);
  cairo_arc(cr, x, y, r * 0.5, 0, 2 * Pi);
  Rgb(cr, 0.5 + c.r * 0.5, 0.5 + c.g * 0.5, 0.5 + c.b * 0.5);
  cairo_fill(cr);
  cairo_arc(cr, x - r * 0.1, y - r * 0.1, r * 0.28, 0, 2 * Pi);
  Rgb(cr, 1, 1, 1);
  cairo_fill(cr);
}

// Paints one strip of 34 cells, 16 pixels each (34 * 16 = 544). Cells 1-16 are needles, 17-22
// stars, 23-28 rings and 29-34 growing rounds. The variant must be 0 to 2, as it indexes both the
// colour table and the file names.
void MakeComshot(PictureList& out, int variant) {
  const Col c = kShotColours[variant];
  Image img(544, 16);
  Canvas cv(16, 16);
  cairo_t* cr = cv.cr;
  for (int k = 1; k <= 34; ++k) {
    cv.Clear();
    if (k <= 16) {
      // needle pointing 22.5(k-1) degrees clockwise from +x (y down)
      cairo_save(cr);
      cairo_translate(cr, 8, 8);
      cairo_rotate(cr, (k - 1) * 22.5 * Pi / 180);
      cairo_scale(cr, 7, 3.2);
      // A unit circle under a non-uniform scale gives the ellipse. The path is not part of the
      // state that cairo_restore brings back, so the shape survives the restore and is filled
      // afterwards.
      cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
      cairo_restore(cr);
      Rgb(cr, c.r * 0.55, c.g * 0.55, c.b * 0.55);
      cairo_fill(cr);
      cairo_save(cr);
      cairo_translate(cr, 8, 8);
      cairo_rotate(cr, (k - 1) * 22.5 * Pi / 180);
      cairo_save(cr);
      cairo_scale(cr, 5.8, 2.3);
      cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
      cairo_restore(cr);
      Rgb(cr, c.r, c.g, c.b);
      cairo_fill(cr);
      cairo_save(cr);
      // The white core is moved along the needle's own axis, so the brighter end shows which way
      // the shot points. This needs the rotation still in force, which is why just the scale was
      // undone above.
      cairo_translate(cr, 1.2, 0);
      cairo_scale(cr, 3.8, 1.2);
      cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
      cairo_restore(cr);
      Rgb(cr, 1, 1, 1);
      cairo_fill(cr);
      cairo_restore(cr);
    } else if (k <= 22) {
      // spinning star
      const double a0 = (k - 17) * Pi / 12;
      std::vector<double> pts;
      for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart alternate between the outer radius 7.2 and the inner 3.2,
        // which makes five points. The start angle a0 advances 15 degrees per cell.
        const double r = i % 2 ? 3.2 : 7.2, a = a0 + i * Pi / 5;
        pts.push_back(8 + std::cos(a) * r);
        pts.push_back(8 + std::sin(a) * r);
      }
      PolyV(cr, pts);
      Rgb(cr, c.r * 0.6, c.g * 0.6, c.b * 0.6);
      // The preserve variant keeps the path, as the outline below strokes the same star.
      cairo_fill_preserve(cr);
      cairo_set_line_width(cr, 1);
      Rgb(cr, c.r, c.g, c.b);
      cairo_stroke(cr);
      cairo_arc(cr, 8, 8, 3, 0, 2 * Pi);
      Rgb(cr, 1, 1, 1);
      cairo_fill(cr);
    } else if (k <= 28) {
      // pulsing ring
      const double ph = (k - 23) / 6.0;
      // The phase runs from 0 to 5/6, so a seventh step would repeat the first and the six cells
      // loop evenly. The radius stays between about 3.8 and 6.6, and with the 1.2 rim it still
      // fits the half cell of 8.
      const double r = 5.2 + 1.6 * std::sin(ph * 2 * Pi);
      cairo_arc(cr, 8, 8, r + 1.2, 0, 2 * Pi);
      Rgb(cr, c.r * 0.5, c.g * 0.5, c.b * 0.5);
      cairo_fill(cr);
      cairo_arc(cr, 8, 8, r, 0, 2 * Pi);
      Rgb(cr, c.r, c.g, c.b);
      cairo_fill(cr);
      cairo_arc(cr, 8, 8, r * 0.55, 0, 2 * Pi);
      Rgb(cr, 1, 1, 1);
      cairo_fill(cr);
      for (int i = 0; i < 3; ++i) {
        const double a = ph * 2 * Pi + i * 2 * Pi / 3;
        // Three dots, 120 degrees apart, circle once in the six cells while their distance follows
        // the pulse.
        cairo_arc(cr, 8 + std::cos(a) * r * 0.8, 8 + std::sin(a) * r * 0.8, 1.1, 0, 2 * Pi);
        Rgb(cr, 0.4 + c.r * 0.6, 0.4 + c.g * 0.6, 0.4 + c.b * 0.6);
        cairo_fill(cr);
      }
    } else {
      // The radius goes from 2.6 in cell 29 to 7.35 in cell 34. The cap of 7.6 below keeps the
      // disc inside its cell if the step is raised.
      const double r = 2.6 + (k - 29) * 0.95;
      PaintRound(cr, 8, 8, std::min(r, 7.6), c);
    }
    // k counts from 1, so the column is (k - 1) * 16, and cell 34 fills columns 528-543. The copy
    // has to happen before the next Clear wipes the shared canvas.
    PutKeyed(cv, img, (k - 1) * 16, 0, 120);
  }
  static const char* names[] = {"bmp/comshot1.bmp", "bmp/comshot2.bmp", "bmp/comshot3.bmp"};
  out.push_back({names[variant], std::move(img)});
}

}  // namespace

// Appends its pictures to out in the order of the blocks below. Each block has its own scope and
// sizes its image from the cell size and count, so changing a frame count means changing the image
// size and the cell arithmetic with it.
void MakeEffectPictures(PictureList& out) {
  // bom: keyed fireball, 17 frames
  {
    Image img(624, 94);
    Canvas cv(48, 47);
    for (int f = 0; f < 17; ++f) {
      cv.Clear();
      PaintBlast(cv.cr, 24, 24, 21, f / 16.0, 77);
      // Thirteen cells fit across (13 * 48 = 624), so frame 13 starts the second row at (0, 47)
      // and the last four frames follow there.
      PutKeyed(cv, img, (f % 13) * 48, (f / 13) * 47, 128);
    }
    out.push_back({"bmp/bom.bmp", std::move(img)});
  }
  for (int v = 0; v < 3; ++v) MakeComshot(out, v);
  // myshot: slanting left, straight, slanting right
  {
    Image img(24, 24);
    Canvas cv(8, 24);
    for (int f = 0; f < 3; ++f) {
      cv.Clear();
      cairo_t* cr = cv.cr;
      cairo_save(cr);
      cairo_translate(cr, 4, 12);
      // The angles are -0.22, 0 and 0.22 radians. With y pointing down, a negative angle swings
      // the top of the shot to the left.
      cairo_rotate(cr, (f - 1) * 0.22);
      cairo_save(cr);
      cairo_scale(cr, 3.2, 11);
      cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
      cairo_restore(cr);
      Rgb(cr, 1.0, 0.55, 0.1);
      cairo_fill(cr);
      cairo_save(cr);
      cairo_scale(cr, 2.1, 9);
      // The offset is in scaled units: -0.1 * 9 moves this layer 0.9 pixels toward the nose, and
      // the white core below moves -0.25 * 6.5, about 1.6 pixels. The hottest part thus sits
      // forward.
      cairo_arc(cr, 0, -0.1, 1, 0, 2 * Pi);
      cairo_restore(cr);
      Rgb(cr, 1.0, 0.9, 0.35);
      cairo_fill(cr);
      cairo_save(cr);
      cairo_scale(cr, 1.0, 6.5);
      cairo_arc(cr, 0, -0.25, 1, 0, 2 * Pi);
      cairo_restore(cr);
      Rgb(cr, 1, 1, 1);
      cairo_fill(cr);
      cairo_restore(cr);
      PutKeyed(cv, img, f * 8, 0, 100);
    }
    out.push_back({"bmp/myshot.bmp", std::move(img)});
  }
  // effect: additive particles
  {
    Image img(248, 8);
    Canvas cv(8, 8);
    // Cells 1, 7, 24 and 25 match no branch and are copied as the cleared canvas. They still take
    // up their 8 columns, which keeps the later cells at (k - 1) * 8.
    for (int k = 1; k <= 31; ++k) {
      cv.Clear();
      cairo_t* cr = cv.cr;
      if (k >= 2 && k <= 6) {  // spark, shrinking
        const double s = 1 - (k - 2) / 5.0;
        AddGlow(cr, 4, 4, 1.5 + 2.8 * s, {1, 0.9, 0.5}, 1);
        AddGlow(cr, 4, 4, 1.2 + 0.8 * s, {1, 1, 1}, 1);
      } else if (k >= 8 && k <= 12) {  // muzzle flash, growing then fading
        const double s = (k - 8) / 4.0;
        AddGlow(cr, 4, 4, 2 + 2.5 * s, {1, 0.75, 0.3}, 1 - s * 0.6);
        AddGlow(cr, 4, 4, 1.5, {1, 1, 0.9}, 1 - s * 0.7);
      } else if (k >= 13 && k <= 18) {  // spiral
        // Turning 60 degrees per cell brings the six cells round once, so the spiral can repeat
        // without a jump.
        const double a0 = (k - 13) * Pi / 3;
        cairo_set_line_width(cr, 1.2);
        for (int i = 0; i < 18; ++i) {
          const double t = i / 17.0, a = a0 + t * 3 * Pi, r = 0.5 + 3.2 * t;
          cairo_arc(cr, 4 + std::cos(a) * r, 4 + std::sin(a) * r, 0.7, 0, 2 * Pi);
          Rgb(cr, 0.5, 0.8, 1.0, 1 - t * 0.5);
          cairo_fill(cr);
        }
      } else if (k >= 19 && k <= 23) {  // ember fading
        const double s = 1 - (k - 19) / 5.0;
        AddGlow(cr, 4, 4, 3.8, {1, 0.45, 0.1}, s);
        AddGlow(cr, 4, 4, 1.6, {1, 0.8, 0.4}, s);
      } else if (k == 26) {  // flash
        AddGlow(cr, 4, 4, 4, {1, 1, 1}, 1);
        AddGlow(cr, 4, 4, 2.5, {1, 1, 1}, 1);
      } else if (k >= 27 && k <= 30) {  // smoke puffs
        // The puff widens from 2.5 to 4, half the cell, while its strength drops from 0.9 to 0.4.
        const double s = (k - 27) / 3.0;
        AddGlow(cr, 4, 4, 2.5 + s * 1.5, {0.45, 0.42, 0.4}, 0.9 - s * 0.5);
      } else if (k == 31) {  // forward sight mark
        cairo_set_line_width(cr, 1);
        Rgb(cr, 0.3, 1.0, 0.6);
        cairo_arc(cr, 4, 4, 2.8, 0, 2 * Pi);
        cairo_stroke(cr);
        Poly(cr, {4, 0, 4, 8}, false);
        Poly(cr, {0, 4, 8, 4}, false);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
      }
      PutOnBlack(cv, img, (k - 1) * 8, 0);
    }
    out.push_back({"bmp/effect.bmp", std::move(img)});
  }
  // myshot2: hit splash, additive
  {
    Image img(624, 96);
    Canvas cv(48, 48);
    // Directions and speeds are drawn once, ahead of the frame loop, so each spark keeps its own
    // path through the 16 frames.
    Rng rng(52);
    std::vector<double> ang, spd;
    for (int i = 0; i < 14; ++i) {
      ang.push_back(rng.Range(0, 2 * Pi));
      spd.push_back(rng.Range(0.55, 1.0));
    }
    for (int f = 0; f < 16; ++f) {
      cv.Clear();
      cairo_t* cr = cv.cr;
      const double p = f / 15.0, fade = 1 - p;
      // The two exponents make the white centre die before the blue halo: at half time they stand
      // at 0.25 and about 0.57. In the last frame fade is 0, so the splash ends on nothing.
      AddGlow(cr, 24, 24, 8 + 12 * p, {0.5, 0.85, 1.0}, std::pow(fade, 0.8));
      AddGlow(cr, 24, 24, 5 + 6 * p, {1, 1, 1}, fade * fade);
      for (size_t i = 0; i < ang.size(); ++i) {
        // Sparks travel from 4 to at most 23 pixels, so their centres stay inside the half cell of
        // 24.
        const double r1 = 4 + 19 * p * spd[i];
        AddGlow(cr, 24 + std::cos(ang[i]) * r1, 24 + std::sin(ang[i]) * r1, 1.5 + 2.5 * fade, {0.8, 0.95, 1.0}, fade);
      }
      cairo_arc(cr, 24, 24, 3 + 18 * p, 0, 2 * Pi);
      cairo_set_line_width(cr, 1 + 2 * fade);
      Rgb(cr, 0.6, 0.9, 1.0, fade);
      cairo_stroke(cr);
      PutOnBlack(cv, img, (f % 13) * 48, (f / 13) * 48);
    }
    out.push_back({"bmp/myshot2.bmp", std::move(img)});
  }
  // comshot_ls: enemy beam (1-4) and ship laser (5-8), additive
  {
    Image img(320, 300);
    for (int cell = 0; cell < 8; ++cell) {
      const bool laser = cell >= 4;
      const int ph = cell % 4;
      for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 40; ++x) {
          // The axis lies at 19.5, between columns 19 and 20, which makes the 40 columns of a cell
          // symmetric.
          const double dx = std::abs(x - 19.5);
          // The first wave shifts by a quarter period per cell, so the edge seems to ripple when
          // the four cells are played in turn. Together the waves vary the width by at most 18%,
          // and the cap below then holds the edge inside the cell.
          const double wob = 1 + 0.12 * std::sin((y * 0.11) + ph * Pi / 2) + 0.06 * std::sin(y * 0.37 - ph * 1.3);
          double half = (laser ? 12.0 : 17.0) * wob;
          half = std::min(half, laser ? 14.0 : 19.5);
          const double t = dx / half;
          // Pixels beyond the edge keep the image's initial value. The test also keeps 1 - t * t
          // above zero, as pow with a fractional exponent has no real result for a negative base.
          if (t >= 1) continue;
          // A narrow bell curve round the axis forms the near-white core. Added to the wider body
          // it can exceed 1, so the numbers handed to Set can pass 255.
          const double core = std::exp(-dx * dx / (laser ? 6.0 : 14.0));
          const double body = std::pow(1 - t * t, 0.9) * (laser ? 0.8 : 0.75);
          double r, g, b;
          if (laser) {
            r = 0.35 * body + core;
            g = 0.85 * body + core;
            b = 1.0 * body + core * 0.9;
          } else {
            r = 1.0 * body + core;
            g = 0.35 * body + 0.95 * core;
            b = 0.75 * body + core;
          }
          const double flick = 0.85 + 0.15 * std::sin(y * 0.5 + ph * 2.1);
          img.Set(cell * 40 + x, y, int(r * flick * 255), int(g * flick * 255), int(b * flick * 255));
        }
      // the warning line lives in columns 18-19
      for (int y = 0; y < 300; ++y)
        for (int x = 18; x <= 19; ++x) {
          // This runs after the beam is painted, because Set would overwrite the line. Taking the
          // maximum lifts dark pixels to the line's level and leaves brighter ones alone.
          uint8_t* p = img.At(cell * 40 + x, y);
          p[0] = std::max<uint8_t>(p[0], 250);
          p[1] = std::max<uint8_t>(p[1], 240);
          p[2] = std::max<uint8_t>(p[2], 250);
        }
    }
    out.push_back({"bmp/comshot_ls.bmp", std::move(img)});
  }
  // bom2: large flash and shock ring, additive, 14 frames in rows of 5
  {
    Image img(640, 384);
    Canvas cv(128, 128);
    Rng rng(26);
    std::vector<double> ang, len;
    for (int i = 0; i < 24; ++i) {
      ang.push_back(rng.Range(0, 2 * Pi));
      len.push_back(rng.Range(0.6, 1.0));
    }
    for (int f = 0; f < 14; ++f) {
      cv.Clear();
      cairo_t* cr = cv.cr;
      const double p = f / 13.0, fade = 1 - p;
      // An exponent below 1 holds the glow longer than a straight fade: at half time it is still
      // about 0.62.
      const double hot = std::pow(fade, 0.7);
      AddGlow(cr, 64, 64, 26 + 36 * std::sqrt(p), {1.0, 0.55, 0.2}, hot);
      AddGlow(cr, 64, 64, 22 + 26 * p, {1.0, 0.85, 0.45}, hot);
      AddGlow(cr, 64, 64, 16 + 14 * p, {1.0, 1.0, 0.95}, fade * fade);
      // shock ring
      const double rr = 10 + 52 * std::sqrt(p);
      cairo_arc(cr, 64, 64, rr, 0, 2 * Pi);
      cairo_set_line_width(cr, 1.5 + 3 * fade);
      Rgb(cr, 0.9, 0.8, 1.0, fade * 0.8);
      cairo_stroke(cr);
      for (size_t i = 0; i < ang.size(); ++i) {
        // Each spark rides at a fixed share, 0.6 to 1.0, of the ring's radius, so the sparks trail
        // the shock front.
        const double r = rr * len[i];
        AddGlow(cr, 64 + std::cos(ang[i]) * r, 64 + std::sin(ang[i]) * r, 2 + 3 * fade, {1, 0.8, 0.4}, fade);
      }
      PutOnBlack(cv, img, (f % 5) * 128, (f / 5) * 128);
    }
    out.push_back({"bmp/bom2.bmp", std::move(img)});
  }
  // boss hit point bar, additive
  {
    Image img(300, 10);
    for (int x = 0; x < 300; ++x)
      for (int y = 0; y < 10; ++y) {
        const double t = x / 299.0;
        const double edge = (y == 0 || y == 9) ? 0.45 : (y == 1 || y == 8) ? 0.8 : 1.0;
        const double shine = y == 3 ? 1.25 : 1.0;
        // Every 30th column is dimmed to half, at 29, 59 and so on to 299, which divides the bar
        // into ten parts. In row 3 such a column gets 1.25 * 0.5 = 0.625 of the base colour.
        const bool notch = x % 30 == 29;
        const double k = edge * shine * (notch ? 0.5 : 1.0);
        img.Set(x, y, int((200 + 55 * t) * k), int((40 + 160 * t) * k), int((40 + 40 * t) * k));
      }
    out.push_back({"bmp/BossHP.bmp", std::move(img)});
  }
  // shot gauge bar in rows 8-15
  {
    Image img(75, 16);
    // The loop below starts at row 8, so rows 0-7 keep the image's initial content. Columns 14,
    // 29, 44, 59 and 74 are darkened and mark five equal parts.
    for (int x = 0; x < 75; ++x)
      for (int y = 8; y < 16; ++y) {
        const double t = x / 74.0;
        const double edge = (y == 8 || y == 15) ? 0.55 : (y == 10 ? 1.2 : 1.0);
        const double tick = x % 15 == 14 ? 0.6 : 1.0;
        img.Set(x, y, int((40 + 200 * t) * edge * tick), int((170 + 70 * t) * edge * tick),
                int((255 - 60 * t) * edge * tick));
      }
    LiftNearBlack(img);
    out.push_back({"bmp/ENS.bmp", std::move(img)});
  }
}

}  // namespace quill::makedata::art
