// Shared pieces of the picture maker: an RGB image, Cairo canvases, the
// conversions that keep colour-keyed sheets free of near-black pixels, a
// fixed-seed generator and periodic noise.
#pragma once
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quill::makedata::art {

constexpr double Pi = 3.14159265358979323846;

struct Image {
  int w = 0;
  int h = 0;
  std::vector<uint8_t> px;  // RGB, top row first
  Image() = default;
  Image(int width, int height) : w(width), h(height), px(size_t(width) * size_t(height) * 3, 0) {}
  uint8_t* At(int x, int y) { return &px[(size_t(y) * size_t(w) + size_t(x)) * 3]; }
  const uint8_t* At(int x, int y) const { return &px[(size_t(y) * size_t(w) + size_t(x)) * 3]; }
  void Set(int x, int y, int r, int g, int b);
};

struct Picture {
  std::string name;  // relative host path, e.g. "bmp/title.bmp"
  Image image;
};
using PictureList = std::vector<Picture>;

// An ARGB32 Cairo surface with its context, cleared to transparent.
class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  cairo_t* cr;
  cairo_surface_t* surface;
  int w, h;
  void Clear();
};

// Copies a canvas into an image at (dx, dy).
// Keyed: pixels under half cover become black, the rest take their full
// colour and are lifted above the 565 colour key.
void PutKeyed(Canvas& c, Image& img, int dx, int dy, int alphaCut = 110);
// Composited over black (additive sheets, opaque pictures).
void PutOnBlack(Canvas& c, Image& img, int dx, int dy);
// Composited over white (pictures applied by subtract).
void PutOnWhite(Canvas& c, Image& img, int dx, int dy);
// Lift every non-black pixel that would turn into the colour key.
void LiftNearBlack(Image& img);
// Turn every pixel that would convert to the colour key into pure black.
void DropNearBlack(Image& img);
// Where a pixel pair (even, odd column) is half black, fill the black half
// from its neighbour so that pair-wise blends keep the shape.
void FixPairs(Image& img);
// Cut out a sub-image.
Image Crop(const Image& img, int x, int y, int w, int h);
void Paste(const Image& src, Image& dst, int dx, int dy);

bool WriteBmp(const std::string& path, const Image& img, std::string* error);
std::vector<uint8_t> EncodeBmp(const Image& img);

// xorshift-style generator with a fixed seed.
class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 0x9E3779B9u) {
    if (s_ == 0) s_ = 1;
  }
  uint32_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  double Uni() { return (Next() >> 8) * (1.0 / 16777216.0); }
  double Range(double a, double b) { return a + (b - a) * Uni(); }
  int Below(int n) { return n <= 0 ? 0 : int(Next() % uint32_t(n)); }

 private:
  uint32_t s_;
};

// Value noise on a lattice that repeats every px x py cells (0 = no repeat).
double Noise(double x, double y, int px, int py, uint32_t seed);
// Sum of octaves; the period doubles with the frequency so it still repeats.
double Fbm(double x, double y, int px, int py, int octaves, uint32_t seed);

// Drawing helpers.
inline void Rgb(cairo_t* cr, double r, double g, double b, double a = 1.0) { cairo_set_source_rgba(cr, r, g, b, a); }
void Hex(cairo_t* cr, uint32_t rgb, double a = 1.0);
// A radial glow: colour at the centre fading to transparent at radius.
void Glow(cairo_t* cr, double x, double y, double radius, double r, double g, double b, double a = 1.0);
// A filled ellipse with a radial highlight (light from the upper left).
void ShadedEllipse(cairo_t* cr, double x, double y, double rx, double ry, uint32_t base, uint32_t light,
                   uint32_t dark);
// Polygon path from coordinate pairs.
void Poly(cairo_t* cr, std::initializer_list<double> xy, bool close = true);
void PolyV(cairo_t* cr, const std::vector<double>& xy, bool close = true);
// Shade of a colour: f < 1 darker, f > 1 lighter.
uint32_t Shade(uint32_t rgb, double f);
uint32_t Mix(uint32_t a, uint32_t b, double t);
// Fill the current path with a linear gradient between two colours.
void FillLinear(cairo_t* cr, double x0, double y0, double x1, double y1, uint32_t c0, uint32_t c1,
                bool preserve = false);
// Text through Cairo's toy font interface.
void Text(cairo_t* cr, const char* s, double x, double y, double size, bool bold, const char* face = "DejaVu Sans",
          bool centred = true);
double TextWidth(cairo_t* cr, const char* s, double size, bool bold, const char* face = "DejaVu Sans");

// Fill the current path with a lit metal gradient and a darker rim.
void Metal(cairo_t* cr, double x0, double y0, double x1, double y1, uint32_t base);
// A small lit lamp.
void Lamp(cairo_t* cr, double x, double y, double r, uint32_t c);
// Paint a half (drawn for x >= 0) on both sides of x = cx.
void Mirror(cairo_t* cr, double cx, const std::function<void()>& half);

// Hand-drawn 5 x 7 letters (digits, capitals, space, % and -) with a drop
// shadow, 6 pixels apart.
void SmallText(Image& img, int x, int y, const std::string& text, uint32_t top, uint32_t bottom, uint32_t shadow);
// A pilot or crew face in a 100 x 100 box at (x, y) scaled; look 0..7.
void PaintFace(cairo_t* cr, int look, double x, double y, double scale);

// Picture makers, each appends what it draws.
void MakeShipPictures(PictureList& out);
void MakeEnemyPictures(PictureList& out);
void MakeBossPictures(PictureList& out);
void MakeEffectPictures(PictureList& out);
void MakeFontPictures(PictureList& out);
void MakeScreenPictures(PictureList& out);
void MakeStagePictures(PictureList& out);

// Shared ship painter (also used by portraits and the ending): character
// 0..2, bank -3..3, centred at (x, y), scaled.
void PaintShip(cairo_t* cr, int character, int bank, double x, double y, double scale);

}  // namespace quill::makedata::art
