/*
 * Gives the picture painters their pixel and Cairo tools, and turns what they draw into BMP files.
 * A painter draws on a transparent canvas, a Put function converts the premultiplied pixels to
 * plain RGB in an image, and the image joins a list under its file name. MakePictures gathers that
 * list in memory, blackens near-black pixels on some sheets, then writes the BMPs and, if asked, a
 * labelled contact sheet. Pure black is the colour key, so the helpers control which pixels may
 * become black. Drawing helpers share the context's current path: build it first, then fill or
 * stroke it.
 */
#include "tools/makedata/art_core.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "formats/file_io.h"
#include "tools/makedata/makedata.h"

namespace quill::makedata::art {

// Points outside the image are ignored and channels are clamped, so callers may plot past an edge
// or pass sums such as 300, which is stored as 255.
void Image::Set(int x, int y, int r, int g, int b) {
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  uint8_t* p = At(x, y);
  p[0] = uint8_t(std::clamp(r, 0, 255));
  p[1] = uint8_t(std::clamp(g, 0, 255));
  p[2] = uint8_t(std::clamp(b, 0, 255));
}

// The context keeps its own reference to the surface, so both have to be released, as the
// destructor does. Copying is deleted because two owners would release them twice.
Canvas::Canvas(int width, int height) : w(width), h(height) {
  surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas() {
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

// The CLEAR operator wipes to transparent, and restore then brings back the former operator. The
// matrix is reset after the restore, since restoring would bring back whatever transform a painter
// left behind. The path needs its own reset because Cairo does not keep it in the saved state.
// Line width, dash and font survive a Clear.
void Canvas::Clear() {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
}

namespace {

// Calls f with the target pixel and the canvas pixel's alpha, red, green and blue, skipping canvas
// pixels that fall outside the image. The colours are still premultiplied by alpha, so each f has
// to allow for that.
template <typename F>
void ForCanvas(Canvas& c, Image& img, int dx, int dy, F f) {
  // Pending drawing must reach the pixel memory before it is read directly.
  cairo_surface_flush(c.surface);
  const unsigned char* data = cairo_image_surface_get_data(c.surface);
  const int stride = cairo_image_surface_get_stride(c.surface);
  for (int y = 0; y < c.h; ++y) {
    const int ty = dy + y;
    if (ty < 0 || ty >= img.h) continue;
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
    for (int x = 0; x < c.w; ++x) {
      const int tx = dx + x;
      if (tx < 0 || tx >= img.w) continue;
      const uint32_t v = row[x];
      f(img.At(tx, ty), int(v >> 24), int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255));
    }
  }
}

void Copy3(const uint8_t* s, uint8_t* d) {
  d[0] = s[0];
  d[1] = s[1];
  d[2] = s[2];
}

// The limits match the bits a 5-6-5 pixel drops: three low bits of red and blue, two of green. So
// (7, 3, 7) truncates to zero and becomes the key, while (8, 0, 0) keeps red 1.
bool IsKey(const uint8_t* p) { return p[0] < 8 && p[1] < 4 && p[2] < 8; }

// Exact black is left alone because it is meant as the key. Other pixels under the key limits all
// end as (9, 8, 10), which is 1, 2, 1 in 5-6-5 and so stays visible.
void Lift(uint8_t* p) {
  if (p[0] == 0 && p[1] == 0 && p[2] == 0) return;
  if (!IsKey(p)) return;
  p[0] = std::max<uint8_t>(p[0], 9);
  p[1] = std::max<uint8_t>(p[1], 8);
  p[2] = std::max<uint8_t>(p[2], 10);
}

}  // namespace

// alphaCut must be at least 1: the early return is also what keeps a fully transparent pixel from
// dividing by zero. Dividing by alpha recovers the full colour of a soft edge, for example red 64
// at alpha 128 becomes 127, so edges do not darken against the key.
void PutKeyed(Canvas& c, Image& img, int dx, int dy, int alphaCut) {
  ForCanvas(c, img, dx, dy, [alphaCut](uint8_t* p, int a, int r, int g, int b) {
    if (a < alphaCut) return;  // leaves what is there (black on a fresh sheet)
    p[0] = uint8_t(std::min(255, r * 255 / a));
    p[1] = uint8_t(std::min(255, g * 255 / a));
    p[2] = uint8_t(std::min(255, b * 255 / a));
    // Unlike Lift, this raises exact black too. The pixel is covered by the drawing, so black
    // paint must not turn into a hole.
    if (IsKey(p)) {
      p[0] = 9;
      p[1] = 8;
      p[2] = 10;
    }
  });
}

// Blends over what the image already holds, so the backdrop is black only on a fresh image. With
// alpha 128, red 100 over 50 gives 100 + 50 * 127 / 255 = 124.
void PutOnBlack(Canvas& c, Image& img, int dx, int dy) {
  ForCanvas(c, img, dx, dy, [](uint8_t* p, int a, int r, int g, int b) {
    // premultiplied source over the image
    p[0] = uint8_t(std::min(255, r + p[0] * (255 - a) / 255));
    p[1] = uint8_t(std::min(255, g + p[1] * (255 - a) / 255));
    p[2] = uint8_t(std::min(255, b + p[2] * (255 - a) / 255));
  });
}

// Ignores the image's old content: a fully transparent canvas pixel writes white. Red 64 at alpha
// 128 gives 64 + 255 - 128 = 191.
void PutOnWhite(Canvas& c, Image& img, int dx, int dy) {
  ForCanvas(c, img, dx, dy, [](uint8_t* p, int a, int r, int g, int b) {
    p[0] = uint8_t(std::min(255, r + 255 - a));
    p[1] = uint8_t(std::min(255, g + 255 - a));
    p[2] = uint8_t(std::min(255, b + 255 - a));
  });
}

void LiftNearBlack(Image& img) {
  for (size_t i = 0; i + 2 < img.px.size(); i += 3) Lift(&img.px[i]);
}

void DropNearBlack(Image& img) {
  for (size_t i = 0; i + 2 < img.px.size(); i += 3)
    if (IsKey(&img.px[i])) img.px[i] = img.px[i + 1] = img.px[i + 2] = 0;
}

// Only exact black counts as empty, so near-black pixels have to be lifted or dropped beforehand
// to be judged properly. Pairs that are both black or both coloured stay as they are, and so does
// the last column of an odd width.
void FixPairs(Image& img) {
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x + 1 < img.w; x += 2) {
      uint8_t* a = img.At(x, y);
      uint8_t* b = img.At(x + 1, y);
      const bool ka = a[0] == 0 && a[1] == 0 && a[2] == 0;
      const bool kb = b[0] == 0 && b[1] == 0 && b[2] == 0;
      if (ka && !kb) Copy3(b, a);
      if (kb && !ka) Copy3(a, b);
    }
}

// The rectangle may reach past the source; the part without source pixels stays black, because the
// new image starts zeroed.
Image Crop(const Image& img, int x0, int y0, int w, int h) {
  Image out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int sx = x0 + x, sy = y0 + y;
      if (sx < 0 || sy < 0 || sx >= img.w || sy >= img.h) continue;
      Copy3(img.At(sx, sy), out.At(x, y));
    }
  return out;
}

// Copies black pixels too, so the target is overwritten without regard to the colour key. Whatever
// falls outside the target is dropped.
void Paste(const Image& src, Image& dst, int dx, int dy) {
  for (int y = 0; y < src.h; ++y)
    for (int x = 0; x < src.w; ++x) {
      const int tx = dx + x, ty = dy + y;
      if (tx < 0 || ty < 0 || tx >= dst.w || ty >= dst.h) continue;
      Copy3(src.At(x, y), dst.At(tx, ty));
    }
}

std::vector<uint8_t> EncodeBmp(const Image& img) {
  // BMP rows are padded to a multiple of four bytes: 130 pixels take 390 bytes and are stored as
  // 392. The zero-filled buffer supplies the padding and the header fields not set below.
  const uint32_t rowBytes = (uint32_t(img.w) * 3 + 3) & ~3u;
  const uint32_t dataSize = rowBytes * uint32_t(img.h);
  std::vector<uint8_t> out(54 + dataSize, 0);
  // Writing byte by byte gives the little-endian order BMP requires on any host.
  auto put16 = [&](size_t at, uint32_t v) {
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
  };
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, 54 + dataSize);
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(img.w));
  // A positive height means the bottom row comes first, which is why the row pointer below counts
  // down from the end.
  put32(22, uint32_t(img.h));
  put16(26, 1);
  put16(28, 24);
  put32(30, 0);
  put32(34, dataSize);
  put32(38, 2835);
  put32(42, 2835);
  for (int y = 0; y < img.h; ++y) {
    uint8_t* row = &out[54 + size_t(img.h - 1 - y) * rowBytes];
    for (int x = 0; x < img.w; ++x) {
      const uint8_t* p = img.At(x, y);
      // BMP stores blue, green, red, the reverse of the image's order.
      row[x * 3 + 0] = p[2];
      row[x * 3 + 1] = p[1];
      row[x * 3 + 2] = p[0];
    }
  }
  return out;
}

bool WriteBmp(const std::string& path, const Image& img, std::string* error) {
  const std::vector<uint8_t> bytes = EncodeBmp(img);
  return WriteFileAtomic(path, bytes.data(), bytes.size(), error);
}

namespace {

// Unsigned arithmetic wraps by definition, so negative cells are fine and the same cell and seed
// give the same value on each run. Changing a constant changes the noise everywhere.
uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// The double modulo brings negative cells into range: with px 4, x -1 gives -1, then 3. A period
// of 0 skips the wrap. The result lies between 0 and 1, both included.
double Lattice(int x, int y, int px, int py, uint32_t seed) {
  if (px > 0) x = ((x % px) + px) % px;
  if (py > 0) y = ((y % py) + py) % py;
  return (Hash(x, y, seed) & 0xFFFFFF) * (1.0 / 16777215.0);
}

}  // namespace

// Blends the four corners of the cell around the point. The cubic easing has zero slope at 0 and
// 1, so cell borders show no crease; 0.25 eases to 0.15625. Corner ix + 1 is wrapped in Lattice,
// which makes the repeat seamless.
double Noise(double x, double y, int px, int py, uint32_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = int(fx), iy = int(fy);
  double tx = x - fx, ty = y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const double a = Lattice(ix, iy, px, py, seed), b = Lattice(ix + 1, iy, px, py, seed);
  const double c = Lattice(ix, iy + 1, px, py, seed), d = Lattice(ix + 1, iy + 1, px, py, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Needs at least one octave, since the sum is divided by the total weight (0.875 for three
// octaves) to stay within 0 to 1. The seed moves on per octave so the layers do not share one
// lattice.
double Fbm(double x, double y, int px, int py, int octaves, uint32_t seed) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * Noise(x, y, px, py, seed + uint32_t(o) * 101u);
    norm += amp;
    amp *= 0.5;
    x *= 2;
    y *= 2;
    px *= 2;
    py *= 2;
  }
  return sum / norm;
}

void Hex(cairo_t* cr, uint32_t rgb, double a) {
  cairo_set_source_rgba(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a);
}

// The arc joins any path still pending on the context, so start with an empty one. The colour
// falls to 55% strength at 35% of the radius, giving a bright core with a long tail.
void Glow(cairo_t* cr, double x, double y, double radius, double r, double g, double b, double a) {
  cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, radius);
  cairo_pattern_add_color_stop_rgba(p, 0, r, g, b, a);
  cairo_pattern_add_color_stop_rgba(p, 0.35, r, g, b, a * 0.55);
  cairo_pattern_add_color_stop_rgba(p, 1, r, g, b, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, x, y, radius, 0, 2 * Pi);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

static void AddStop(cairo_pattern_t* p, double at, uint32_t c, double a = 1) {
  cairo_pattern_add_color_stop_rgba(p, at, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0, a);
}

// Draws a unit circle under a scaled matrix, so one gradient fits any proportions. Both radii must
// be nonzero, as Cairo rejects a matrix that cannot be inverted.
void ShadedEllipse(cairo_t* cr, double x, double y, double rx, double ry, uint32_t base, uint32_t light,
                   uint32_t dark) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, rx, ry);
  cairo_pattern_t* p = cairo_pattern_create_radial(-0.35, -0.4, 0.05, 0, 0, 1.0);
  AddStop(p, 0, light);
  AddStop(p, 0.45, base);
  AddStop(p, 1, dark);
  cairo_set_source(cr, p);
  cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

void Poly(cairo_t* cr, std::initializer_list<double> xy, bool close) {
  PolyV(cr, std::vector<double>(xy), close);
}

// Only adds to the path, so several calls can be filled or stroked together. A trailing value
// without a partner is ignored.
void PolyV(cairo_t* cr, const std::vector<double>& xy, bool close) {
  for (size_t i = 0; i + 1 < xy.size(); i += 2) {
    if (i == 0)
      cairo_move_to(cr, xy[0], xy[1]);
    else
      cairo_line_to(cr, xy[i], xy[i + 1]);
  }
  if (close) cairo_close_path(cr);
}

// Factors up to 1 multiply the channel, higher ones move it towards white, which is reached at 2.
// A channel of 100 becomes 50 at 0.5 and 162 at 1.4.
uint32_t Shade(uint32_t rgb, double f) {
  auto ch = [&](int s) {
    double v = ((rgb >> s) & 255);
    v = f <= 1 ? v * f : v + (255 - v) * (f - 1);
    return uint32_t(std::clamp(int(v + 0.5), 0, 255)) << s;
  };
  return ch(16) | ch(8) | ch(0);
}

uint32_t Mix(uint32_t a, uint32_t b, double t) {
  auto ch = [&](int s) {
    const double v = ((a >> s) & 255) * (1 - t) + ((b >> s) & 255) * t;
    return uint32_t(std::clamp(int(v + 0.5), 0, 255)) << s;
  };
  return ch(16) | ch(8) | ch(0);
}

void FillLinear(cairo_t* cr, double x0, double y0, double x1, double y1, uint32_t c0, uint32_t c1, bool preserve) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  AddStop(p, 0, c0);
  AddStop(p, 1, c1);
  cairo_set_source(cr, p);
  if (preserve)
    cairo_fill_preserve(cr);
  else
    cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Centring uses the inked box, not the baseline: with width 20 and bearing 1 at x 100, the pen
// starts at 89 and the ink at 90. Uncentred text takes x, y as the start of its baseline.
void Text(cairo_t* cr, const char* s, double x, double y, double size, bool bold, const char* face, bool centred) {
  cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s, &e);
  if (centred)
    cairo_move_to(cr, x - e.width / 2 - e.x_bearing, y - e.height / 2 - e.y_bearing);
  else
    cairo_move_to(cr, x, y);
  cairo_show_text(cr, s);
}

// Returns the advance, which counts trailing spaces, not the inked width. The chosen font stays
// set on the context.
double TextWidth(cairo_t* cr, const char* s, double size, bool bold, const char* face) {
  cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s, &e);
  return e.x_advance;
}

// Fill the current path with a lit metal gradient and a darker rim.
void Metal(cairo_t* cr, double x0, double y0, double x1, double y1, uint32_t base) {
  // The two points set only the direction and length of the shading; beyond them the end colours
  // continue. Passing points on either side of a barrel therefore makes it look round.
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  auto stop = [&](double at, uint32_t c) {
    cairo_pattern_add_color_stop_rgb(p, at, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0);
  };
  stop(0, Shade(base, 1.45));
  stop(0.45, base);
  stop(1, Shade(base, 0.45));
  cairo_set_source(cr, p);
  // The path has to survive the fill, because the rim is stroked along the same outline.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  cairo_set_line_width(cr, 0.8);
  Hex(cr, Shade(base, 0.35));
  cairo_stroke(cr);
}

void Lamp(cairo_t* cr, double x, double y, double r, uint32_t c) {
  cairo_arc(cr, x, y, r, 0, 2 * Pi);
  Hex(cr, Shade(c, 0.6));
  cairo_fill(cr);
  cairo_arc(cr, x, y, r * 0.6, 0, 2 * Pi);
  Hex(cr, Shade(c, 1.4));
  cairo_fill(cr);
}

// Runs half twice, left side first, so it must draw the same thing on each call, with x measured
// from cx. Restoring between the passes keeps the flips from adding up.
void Mirror(cairo_t* cr, double cx, const std::function<void()>& half) {
  for (int s = -1; s <= 1; s += 2) {
    cairo_save(cr);
    cairo_translate(cr, cx, 0);
    cairo_scale(cr, s, 1);
    half();
    cairo_restore(cr);
  }
}

namespace {

// Places are worked out first because the surface height must be known before it is created;
// places[i] belongs to pics[i].
bool WriteContactSheet(const PictureList& pics, const std::string& path, std::string* error) {
  const int maxW = 1700, pad = 10, label = 14;
  struct Place {
    int x, y;
  };
  std::vector<Place> places;
  int x = pad, y = pad, rowH = 0;
  for (const Picture& p : pics) {
    // Narrow pictures still get 130 pixels so that their labels have room.
    const int w = std::max(p.image.w, 130);
    // The x > pad test stops the first picture of a row from wrapping again and leaving an empty
    // row.
    if (x + w + pad > maxW && x > pad) {
      x = pad;
      y += rowH + pad;
      rowH = 0;
    }
    places.push_back({x, y});
    x += w + pad;
    rowH = std::max(rowH, p.image.h + label);
  }
  const int totalH = y + rowH + pad;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, maxW, totalH);
  cairo_t* cr = cairo_create(s);
  Rgb(cr, 0.5, 0.5, 0.5);
  cairo_paint(cr);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (size_t i = 0; i < pics.size(); ++i) {
    const Image& im = pics[i].image;
    for (int yy = 0; yy < im.h; ++yy)
      for (int xx = 0; xx < im.w; ++xx) {
        const uint8_t* p = im.At(xx, yy);
        uint32_t* d =
            reinterpret_cast<uint32_t*>(data + size_t(places[i].y + label + yy) * size_t(stride)) + places[i].x + xx;
        *d = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
      }
  }
  // Cairo must be told that its memory was changed directly before it draws the labels on top.
  cairo_surface_mark_dirty(s);
  Rgb(cr, 1, 1, 1);
  for (size_t i = 0; i < pics.size(); ++i) {
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole name is kept.
    std::string n = pics[i].name.substr(pics[i].name.rfind('/') + 1);
    n += " " + std::to_string(pics[i].image.w) + "x" + std::to_string(pics[i].image.h);
    Text(cr, n.c_str(), places[i].x, places[i].y + 11, 11, false, "DejaVu Sans", false);
  }
  cairo_destroy(cr);
  const cairo_status_t st = cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
  if (st != CAIRO_STATUS_SUCCESS) {
    if (error) *error = "cannot write contact sheet " + path + ": " + cairo_status_to_string(st);
    return false;
  }
  return true;
}

}  // namespace

}  // namespace quill::makedata::art

namespace quill::makedata {

// The pictures are all made before the first is written. A failed write stops the run, and files
// written before it remain.
bool MakePictures(const std::string& dir, const std::string& contactSheetPath, std::string* error) {
  using namespace art;
  PictureList pics;
  MakeScreenPictures(pics);
  MakeFontPictures(pics);
  MakeShipPictures(pics);
  MakeEffectPictures(pics);
  MakeEnemyPictures(pics);
  MakeBossPictures(pics);
  MakeStagePictures(pics);

  // Additive sheets: whatever would turn into the key adds nothing anyway, so
  // make it the key exactly.
  for (Picture& p : pics)
    for (const char* n : {"bmp/player.bmp", "bmp/effect.bmp", "bmp/myshot2.bmp", "bmp/comshot_ls.bmp", "bmp/bom2.bmp",
                          "bmp/mes1.bmp", "bmp/select.bmp", "bmp/Boss55.bmp", "bmp/BossHP.bmp"})
      if (p.name == n) DropNearBlack(p.image);

  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(dir) / "bmp", ec);
  if (ec) {
    if (error) *error = "cannot create " + dir + "/bmp: " + ec.message();
    return false;
  }
  for (const Picture& p : pics) {
    const std::string path = (std::filesystem::path(dir) / p.name).string();
    if (!WriteBmp(path, p.image, error)) return false;
  }
  // The result is held so that the cleanup below also runs when the contact sheet fails.
  const bool ok = contactSheetPath.empty() || WriteContactSheet(pics, contactSheetPath, error);
  // Drop Cairo's and fontconfig's caches so leak checkers see a clean exit.
  // fontconfig is reached through Cairo's own dependency, hence the lookup.
  cairo_debug_reset_static_data();
  using FiniFn = void (*)();
  // The lookup gives null if no loaded library has the symbol, and the call is then skipped.
  if (auto fini = reinterpret_cast<FiniFn>(dlsym(RTLD_DEFAULT, "FcFini"))) fini();
  return ok;
}

}  // namespace quill::makedata
