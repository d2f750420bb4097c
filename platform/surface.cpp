/*
 * Keeps 16-bit pictures in memory as rows of RGB565 pixels and copies, stretches and fills
 * rectangles between them. BltFast and Blt take their writable area from DestBounds, then work row
 * by row through Row. Pictures come in through LoadBmp565, which has BmpHeaderFits judge the
 * header before SDL decodes the file; LoadFromFile copies the result into an existing surface,
 * while LoadPictureSurface makes a surface of the picture's own size.
 */
#include "platform/surface.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/bytes.h"
#include "platform/files.h"

namespace quill {

// Negative sizes become 0. The pixel count uses the clamped members, so width_ and height_ must
// stay declared before pixels_.
TDDDDSurface::TDDDDSurface(int32_t width, int32_t height)
    : width_(std::max<int32_t>(width, 0)),
      height_(std::max<int32_t>(height, 0)),
      pixels_(static_cast<size_t>(width_) * height_, 0) {
  ClipRect = TRect{0, 0, width_, height_};
}

TSurfaceDesc TDDDDSurface::Lock() {
  TSurfaceDesc d;
  // Bits points straight into pixels_, so it stays valid until that vector is replaced or resized,
  // which a caller can do through Pixels().
  d.Bits = reinterpret_cast<uint8_t*>(pixels_.data());
  d.Pitch = PitchBytes();
  d.Width = width_;
  d.Height = height_;
  d.GreenMask = 0x07E0;
  return d;
}

// The result may be inverted when ClipRect lies outside the surface; the callers' empty checks
// then draw nothing.
TRect TDDDDSurface::DestBounds() const {
  TRect b{0, 0, width_, height_};
  if (UseClipRect) {
    b.Left = std::max(b.Left, ClipRect.Left);
    b.Top = std::max(b.Top, ClipRect.Top);
    b.Right = std::min(b.Right, ClipRect.Right);
    b.Bottom = std::min(b.Bottom, ClipRect.Bottom);
  }
  return b;
}

void TDDDDSurface::BltFast(int32_t x, int32_t y, TDDDDSurface& src, const TRect& srcRect, uint32_t flags) {
  if (srcRect.Left < 0 || srcRect.Top < 0 || srcRect.Right > src.width_ || srcRect.Bottom > src.height_) return;
  if (srcRect.Right <= srcRect.Left || srcRect.Bottom <= srcRect.Top) return;
  const TRect b = DestBounds();
  int64_t sx = srcRect.Left, sy = srcRect.Top;
  int64_t dx = x, dy = y;
  int64_t w = srcRect.Right - srcRect.Left, h = srcRect.Bottom - srcRect.Top;
  // Cutting the left or top edge moves the source start by the same amount: with x = -3, bound 0
  // and width 10, sx grows by 3, w falls to 7 and dx becomes 0.
  if (dx < b.Left) { sx += b.Left - dx; w -= b.Left - dx; dx = b.Left; }
  if (dy < b.Top) { sy += b.Top - dy; h -= b.Top - dy; dy = b.Top; }
  if (dx + w > b.Right) w = b.Right - dx;
  if (dy + h > b.Bottom) h = b.Bottom - dy;
  if (w <= 0 || h <= 0) return;
  const bool keyed = (flags & BLT_SRCCOLORKEY) != 0;
  const uint16_t key = src.ColorKey;
  // Rows in an order that keeps overlapping copies on one surface correct.
  const bool same = (&src == this);
  // Moving down within one surface starts at the last row, so that rows are read before they are
  // overwritten: rows 0-2 going to 1-3 are copied 2, 1, 0.
  const bool upward = same && dy > sy;
  for (int64_t k = 0; k < h; ++k) {
    const int64_t r = upward ? h - 1 - k : k;
    const uint16_t* s = src.Row(static_cast<int32_t>(sy + r)) + sx;
    uint16_t* d = Row(static_cast<int32_t>(dy + r)) + dx;
    if (!keyed) {
      std::memmove(d, s, static_cast<size_t>(w) * 2);
    } else if (same) {
      // Source and target may overlap within a row, and memmove cannot skip key pixels, so the row
      // is read from a temporary copy.
      std::vector<uint16_t> tmp(s, s + w);
      for (int64_t i = 0; i < w; ++i)
        if (tmp[i] != key) d[i] = tmp[i];
    } else {
      for (int64_t i = 0; i < w; ++i)
        if (s[i] != key) d[i] = s[i];
    }
  }
}

void TDDDDSurface::Blt(const TRect& destRect, TDDDDSurface& src, const TRect& srcRect, uint32_t flags) {
  if (srcRect.Left < 0 || srcRect.Top < 0 || srcRect.Right > src.width_ || srcRect.Bottom > src.height_) return;
  const int64_t sw = srcRect.Right - srcRect.Left, sh = srcRect.Bottom - srcRect.Top;
  const int64_t dw = destRect.Right - destRect.Left, dh = destRect.Bottom - destRect.Top;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  const TRect b = DestBounds();
  // Clipping limits which pixels are written but leaves the scale alone, since the source position
  // is still reckoned from the unclipped destRect.
  const int64_t x0 = std::max<int64_t>(destRect.Left, b.Left), x1 = std::min<int64_t>(destRect.Right, b.Right);
  const int64_t y0 = std::max<int64_t>(destRect.Top, b.Top), y1 = std::min<int64_t>(destRect.Bottom, b.Bottom);
  if (x0 >= x1 || y0 >= y1) return;
  const bool keyed = (flags & BLT_SRCCOLORKEY) != 0;
  // A stretch from a surface onto itself reads a copy of the source.
  std::vector<uint16_t> copy;
  const uint16_t* base = src.pixels_.data();
  if (&src == this) {
    copy = src.pixels_;
    base = copy.data();
  }
  for (int64_t y = y0; y < y1; ++y) {
    // The offset is below dh, so the division rounds down to a row inside srcRect. Stretching 2
    // rows to 4 reads rows 0, 0, 1, 1.
    const int64_t syy = srcRect.Top + (y - destRect.Top) * sh / dh;
    const uint16_t* s = base + syy * src.width_;
    uint16_t* d = Row(static_cast<int32_t>(y));
    for (int64_t x = x0; x < x1; ++x) {
      const int64_t sxx = srcRect.Left + (x - destRect.Left) * sw / dw;
      const uint16_t v = s[sxx];
      if (!keyed || v != src.ColorKey) d[x] = v;
    }
  }
}

// Clips to the surface but ignores ClipRect, even with UseClipRect set. The low 16 bits of colour
// are stored.
void TDDDDSurface::FillRect(const TRect& rect, uint32_t colour) {
  const int32_t l = std::max(rect.Left, 0), t = std::max(rect.Top, 0);
  const int32_t r = std::min(rect.Right, width_), b = std::min(rect.Bottom, height_);
  if (l >= r || t >= b) return;
  for (int32_t y = t; y < b; ++y) std::fill(Row(y) + l, Row(y) + r, static_cast<uint16_t>(colour));
}

namespace {

// Far above every picture the game draws (the largest is 640 x 480).
constexpr int64_t kMaxBmpSide = 16384;
// Both limits apply: 2048 x 2048 just passes, and a picture 16384 wide may have at most 256 rows.
constexpr int64_t kMaxBmpPixels = int64_t{1} << 22;


}  // namespace

bool BmpHeaderFits(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t h[34] = {};
  const size_t n = std::fread(h, 1, sizeof h, f);
  int64_t fileSize = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) fileSize = std::ftell(f);
  std::fclose(f);
  // 26 bytes are the 14-byte file header plus the 12-byte core header, the shortest form accepted.
  if (n < 26 || h[0] != 'B' || h[1] != 'M' || fileSize < 0) return false;
  const uint32_t pixelStart = Le32(h + 10), headerSize = Le32(h + 14);
  int64_t w = 0, hgt = 0;
  uint32_t bpp = 0, compression = 0;
  if (headerSize == 12) {  // the old core header: 16-bit sizes
    w = Le16(h + 18);
    hgt = Le16(h + 20);
    bpp = Le16(h + 24);
  } else if (headerSize >= 16 && n >= 30) {
    // Sizes are signed 32-bit here but held in 64 bits, so negating the lowest height and
    // multiplying the sides cannot overflow.
    w = static_cast<int32_t>(Le32(h + 18));
    hgt = static_cast<int32_t>(Le32(h + 22));  // negative: rows top-down
    bpp = Le16(h + 28);
    if (headerSize >= 20 && n >= 34) compression = Le32(h + 30);
  } else {
    return false;
  }
  if (hgt < 0) hgt = -hgt;
  if (w <= 0 || hgt <= 0 || w > kMaxBmpSide || hgt > kMaxBmpSide || w * hgt > kMaxBmpPixels) return false;
  // Run-length coded rows may be far shorter than the picture.
  if (compression == 1 || compression == 2) return true;
  if (bpp == 0 || bpp > 32) return false;
  // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, giving 103 / 32 = 3
  // units, or 12 bytes.
  const int64_t rowBytes = (w * bpp + 31) / 32 * 4;
  // Without a stored pixel offset, the pixels are taken to start right after the headers.
  const int64_t start = pixelStart != 0 ? int64_t{pixelStart} : 14 + int64_t{headerSize};
  return start + rowBytes * hgt <= fileSize;
}

// The output arguments stay untouched on failure, since they are written after the conversion has
// succeeded.
bool LoadBmp565(const std::string& path, std::vector<uint16_t>& pixels, int32_t& width, int32_t& height) {
  // The header is checked before the decoder allocates what it declares.
  if (!BmpHeaderFits(path)) return false;
  SDL_Surface* raw = SDL_LoadBMP(path.c_str());
  if (!raw) return false;
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB565, 0);
  SDL_FreeSurface(raw);
  if (!conv) return false;
  width = conv->w;
  height = conv->h;
  pixels.assign(static_cast<size_t>(width) * height, 0);
  SDL_LockSurface(conv);
  // Copied row by row because SDL may pad its rows, while the buffer is packed at exactly width
  // pixels each.
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(pixels.data() + static_cast<size_t>(y) * width, static_cast<uint8_t*>(conv->pixels) + y * conv->pitch,
                static_cast<size_t>(width) * 2);
  SDL_UnlockSurface(conv);
  SDL_FreeSurface(conv);
  return true;
}

bool BmpSize(const std::string& gameName, int32_t& width, int32_t& height) {
  const std::string path = ResolvePath(gameName);
  if (!BmpHeaderFits(path)) return false;
  SDL_Surface* raw = SDL_LoadBMP(path.c_str());
  if (!raw) return false;
  width = raw->w;
  height = raw->h;
  SDL_FreeSurface(raw);
  return true;
}

std::unique_ptr<TDDDDSurface> LoadPictureSurface(const std::string& gameName) {
  std::vector<uint16_t> px;
  int32_t w = 0, h = 0;
  if (!LoadBmp565(ResolvePath(gameName), px, w, h) || w <= 0 || h <= 0) return nullptr;
  auto surface = std::make_unique<TDDDDSurface>(w, h);
  // The moved buffer holds w * h pixels, matching the surface's size, which Row relies on.
  surface->Pixels() = std::move(px);
  return surface;
}

bool TDDDDSurface::LoadFromFile(const std::string& gameName) {
  std::vector<uint16_t> px;
  int32_t w = 0, h = 0;
  if (!LoadBmp565(ResolvePath(gameName), px, w, h)) return false;
  // A larger picture is cropped, and a smaller one leaves the remaining pixels as they were. Rows
  // of px are w apart, not width_.
  const int32_t cw = std::min(w, width_), ch = std::min(h, height_);
  for (int32_t y = 0; y < ch; ++y) std::memcpy(Row(y), px.data() + static_cast<size_t>(y) * w, static_cast<size_t>(cw) * 2);
  return true;
}

}  // namespace quill
