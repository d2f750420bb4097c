// Plain fills, the row jitter, the stretched copy and the colour conversions:
// these go through the surface's own fill and blits.
#include <algorithm>

#include "support/alpha16.h"
#include "support/cosmetic_random.h"

namespace quill {

void Talpha16::FillRect(TDDDDSurface& dest, const TRect& rect, uint32_t colour) {
  TRect r = rect;
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  r.Right = std::min(r.Right, dest.Width());
  r.Bottom = std::min(r.Bottom, dest.Height());
  // Not reordered: an inverted or empty rectangle fills nothing.
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  dest.FillRect(r, colour);  // the fill cuts the colour to the pixel's width
}

void Talpha16::JitterRect(TDDDDSurface& surface, const TRect& rect, int32_t amplitude) {
  // The wave's start only changes the picture, so play's sequence stays put.
  const int32_t start = CosmeticRandom(1023);
  JitterRectFrom(surface, rect, amplitude, start);
}

void Talpha16::JitterRectFrom(TDDDDSurface& surface, const TRect& rect, int32_t amplitude, int32_t start) {
  // Only rows and columns that exist are copied; the offsets may be anything
  // the random table and the amplitude make of them.
  const int32_t left = std::max(rect.Left, 0), right = std::min(rect.Right, surface.Width());
  const int32_t top = std::max(rect.Top, 0), bottom = std::min(rect.Bottom, surface.Height());
  if (right <= left || bottom <= top) return;
  const int64_t width = right - left;
  for (int32_t y = top; y < bottom; ++y) {
    // The table index follows the row's place in the rectangle as given.
    const int64_t k = static_cast<int64_t>(y) - rect.Top;
    const int64_t v = RandomTable[static_cast<uint64_t>(start + k) & 1023];
    const int64_t offset = (v - 512) * amplitude / 512;
    const int64_t x = left + offset;
    if (x >= surface.Width() || x + width <= 0) continue;  // lands wholly outside
    surface.BltFast(static_cast<int32_t>(x), y, surface, TRect{left, y, right, y + 1}, 0);
  }
}

void Talpha16::StretchBlt(TDDDDSurface& dest, const TRect& destRect, TDDDDSurface& src, const TRect& srcRect,
                          uint32_t flags) {
  // The surface's stretch clips to both surfaces; empty or inverted
  // rectangles draw nothing.
  if (destRect.Right <= destRect.Left || destRect.Bottom <= destRect.Top) return;
  if (srcRect.Right <= srcRect.Left || srcRect.Bottom <= srcRect.Top) return;
  dest.Blt(destRect, src, srcRect, flags);
}

uint16_t Talpha16::RGBTo16(uint32_t c) const {
  if (Is565) return static_cast<uint16_t>((((c >> 19) & 31) << 11) | (((c >> 10) & 63) << 5) | ((c >> 3) & 31));
  return static_cast<uint16_t>((((c >> 19) & 31) << 10) | (((c >> 11) & 31) << 5) | ((c >> 3) & 31));
}

uint32_t Talpha16::RGBToColor(uint32_t c) const { return (c & 0xFF00) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); }

}  // namespace quill
