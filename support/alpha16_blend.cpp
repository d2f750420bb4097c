// Translucent drawing two pixels at a time: every mode is a fixed run of
// shifts, masks and adds on a 32-bit word holding a pixel pair (left pixel
// in the low half). The odd bits that cross between the two pixels are part
// of the result and stay.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "support/alpha16.h"

namespace quill {

namespace {

// Pairs may start on any column: always go through memcpy.
inline uint32_t LoadPair(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void StorePair(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Pair arithmetic for pixels with five bits per channel, where bit 15 of each pixel is free to
// take the carry out of red.
struct F555 {
  static uint32_t Add(uint32_t a, uint32_t b) {
    // The masks clear the lowest bit of red and of green, which leaves an empty slot above each
    // channel for its carry. Without them a carry could run on through the next channel.
    const uint32_t s = (a & 0x7BDF7BDFu) + (b & 0x7BDF7BDFu);
    const uint32_t c = s & 0x84208420u;
    // Subtracting the shifted carry turns it into a run of ones that fills the channel that
    // overflowed. Blue 20 + 20 gives 0x28 with carry 0x20; 0x20 - 1 is 0x1F, so blue ends at 31,
    // and the carry itself stays as the lowest bit of green.
    return (c - (c >> 5)) | s;
  }
  // Both inputs are halved before the sum, so no channel can overflow, and the mask removes the
  // bit that each shift pushes into the channel below. The halves round down: 31 with 31 gives 30.
  static uint32_t Avg(uint32_t a, uint32_t b) { return ((a >> 1) & 0x3DEF3DEFu) + ((b >> 1) & 0x3DEF3DEFu); }
  // M1 to M4 go with right shifts by 1 to 4. Each clears the top bits of every channel that the
  // shift has filled from its neighbour, so a mask must not be used with another shift.
  static constexpr uint32_t M1 = 0x3DEF3DEFu, M2 = 0x1CE71CE7u, M3 = 0x0C630C63u, M4 = 0x04210421u;
  static constexpr uint32_t SubtractWhite = 0x7FFF7FFFu;  // DrawAlpha mode 2 leaves this out
};

// Pair arithmetic for pixels with six bits of green, where all 16 bits are in use and no slot is
// free for a carry.
struct F565 {
  static uint32_t Add(uint32_t a, uint32_t b) {
    // Halving both inputs makes room for the carries at the cost of the lowest bit of each
    // channel; the final shift doubles the sum again. Blue 20 + 20 becomes 10 + 10 = 0x14 with
    // carry 0x10, is filled to 0x1F and doubles to 0x3E, so blue ends at 30 and the lowest green
    // bit is set.
    const uint32_t s = ((a >> 1) & 0x7BEF7BEFu) + ((b >> 1) & 0x7BEF7BEFu);
    const uint32_t c = s & 0x84108410u;
    return ((c - (c >> 4)) | s) << 1;
  }
  static uint32_t Avg(uint32_t a, uint32_t b) { return ((a >> 1) & 0x7BEF7BEFu) + ((b >> 1) & 0x7BEF7BEFu); }
  static constexpr uint32_t M1 = 0x7BEF7BEFu, M2 = 0x39E739E7u, M3 = 0x18E318E3u, M4 = 0x08610861u;
  static constexpr uint32_t SubtractWhite = 0xFFFFFFFFu;
};

// Level step k (1..15) as up to four shift-and-mask terms. The terms are
// fixed per k at compile time, so each kernel carries only the ones it uses.
template <class F, int K>
struct Weight {
  // Apply scales each channel by about K/16. Base is the smaller of K and 16 - K, and its bits
  // pick the terms: K = 5 gives p/4 + p/16, while K = 12 has Base 4 and gives p - p/4.
  static constexpr int Base = 8 - (K > 8 ? K - 8 : 8 - K);
  // A Base of 7 would need three terms. Two are enough when 9/16 is built instead: K = 9 uses that
  // sum directly and K = 7 subtracts it from p.
  static constexpr int W = Base == 7 ? 9 : Base;  // bit 3: shift 1 ... bit 0: shift 4
  // The subtraction cannot borrow from a neighbouring channel, because the terms of a channel add
  // up to no more than the channel itself.
  static constexpr bool Sub = K > 9 || K == 7;  // p minus the terms
  static uint32_t Apply(uint32_t p) {
    uint32_t sum = 0;
    if constexpr ((W & 8) != 0) sum += (p >> 1) & F::M1;
    if constexpr ((W & 4) != 0) sum += (p >> 2) & F::M2;
    if constexpr ((W & 2) != 0) sum += (p >> 3) & F::M3;
    if constexpr ((W & 1) != 0) sum += (p >> 4) & F::M4;
    if constexpr (Sub) return p - sum;
    return sum;
  }
};

// Calls fn.template operator()<K>() for the k of the call, once.
template <class Fn, int K = 1>
void WithLevel(int k, Fn&& fn) {
  // Turns the run-time step into a template argument by trying 1 to 15 in turn. The empty instance
  // at K = 16 ends the recursion, so a k outside 1..15 calls nothing.
  if constexpr (K <= 15) {
    if (k == K)
      fn.template operator()<K>();
    else
      WithLevel<Fn, K + 1>(k, static_cast<Fn&&>(fn));
  }
}

// The clipped area a kernel runs over.
struct Area {
  int32_t x, y, right, bottom;  // destination, right and bottom exclusive
  int32_t sx, sy;               // source origin
};

// Rows top to bottom, pairs left to right, each read, computed and written
// before the next. A left-out source pair keeps the destination pair.
template <class Op>
void RunCopy(const TSurfaceDesc& dest, const TSurfaceDesc& src, const Area& a, uint32_t leftOut, Op op) {
  // Only whole pairs are drawn: a width of 7 gives 3 pairs, and the last column keeps its pixels.
  const int32_t n = (a.right - a.x) / 2;
  if (n <= 0 || a.bottom <= a.y) return;
  uint8_t* drow = dest.Bits + static_cast<std::ptrdiff_t>(a.y) * dest.Pitch + static_cast<std::ptrdiff_t>(a.x) * 2;
  const uint8_t* srow = src.Bits + static_cast<std::ptrdiff_t>(a.sy) * src.Pitch + static_cast<std::ptrdiff_t>(a.sx) * 2;
  for (int32_t y = a.y; y < a.bottom; ++y) {
    uint8_t* d = drow;
    const uint8_t* s = srow;
    for (int32_t i = 0; i < n; ++i, d += 4, s += 4) {
      const uint32_t sv = LoadPair(s);
      const uint32_t dv = LoadPair(d);
      const uint32_t r = op(dv, sv);
      // The test compares the whole pair. When only one of the two pixels has the left-out colour,
      // both are still blended.
      StorePair(d, sv == leftOut ? dv : r);
    }
    drow += dest.Pitch;
    srow += src.Pitch;
  }
}

template <class Op>
void RunFill(const TSurfaceDesc& dest, const Area& a, Op op) {
  // Counts pairs as RunCopy does, but has no left-out value, so each pair in the area is
  // rewritten.
  const int32_t n = (a.right - a.x) / 2;
  if (n <= 0 || a.bottom <= a.y) return;
  uint8_t* drow = dest.Bits + static_cast<std::ptrdiff_t>(a.y) * dest.Pitch + static_cast<std::ptrdiff_t>(a.x) * 2;
  for (int32_t y = a.y; y < a.bottom; ++y) {
    uint8_t* d = drow;
    for (int32_t i = 0; i < n; ++i, d += 4) StorePair(d, op(LoadPair(d)));
    drow += dest.Pitch;
  }
}

// --- kernels, one per operation and format ---

template <class F>
void BlendKernel(const TSurfaceDesc& dest, const TSurfaceDesc& src, const Area& a, uint8_t mode, uint32_t transparent) {
  switch (mode) {
    case 0:
      // Skipping a black pair is more than a saving: Add drops lowest channel bits even when it
      // adds 0, so the destination would otherwise change slightly under black.
      RunCopy(dest, src, a, 0u, [](uint32_t d, uint32_t s) { return F::Add(d, s); });
      break;
    case 1:
      RunCopy(dest, src, a, transparent, [](uint32_t d, uint32_t s) { return F::Avg(d, s); });
      break;
    case 2:
      // Adding the complements and inverting the result subtracts the source's distance from white
      // and stops at 0. With blue 20 under blue 21 the complements 11 and 10 add up to 21, which
      // inverts to 10.
      RunCopy(dest, src, a, 0xFFFFFFFFu, [](uint32_t d, uint32_t s) { return ~F::Add(~d, ~s); });
      break;
    default:
      break;
  }
}

template <class F>
void DrawAlphaKernel(const TSurfaceDesc& dest, const TSurfaceDesc& src, const Area& a, uint8_t level, uint8_t mode,
                     uint32_t transparent) {
  // Only the top four bits of the level count. Levels 0..15 draw nothing, 128 gives step 8, and
  // 255 gives step 15, so the source gets at most 15/16 of its weight.
  const int k = level >> 4;
  if (k == 0 || mode > 2) return;
  WithLevel(k, [&]<int K>() {
    using Ws = Weight<F, K>;
    using Wd = Weight<F, 16 - K>;
    switch (mode) {
      case 0:
        RunCopy(dest, src, a, 0u, [](uint32_t d, uint32_t s) { return F::Add(d, Ws::Apply(s)); });
        break;
      case 1:
        // The two weights add up to 16/16. At level 64 the source has 4/16 and the destination
        // 12/16: a channel of 31 in both gives 7 + 24 = 31.
        RunCopy(dest, src, a, transparent, [](uint32_t d, uint32_t s) { return Ws::Apply(s) + Wd::Apply(d); });
        break;
      default:
        // The complement of the source is scaled, not the source, so a lower level subtracts less.
        // White has a complement of 0 and subtracts nothing, which is why that pair can be left
        // out.
        RunCopy(dest, src, a, F::SubtractWhite, [](uint32_t d, uint32_t s) { return ~F::Add(~d, Ws::Apply(~s)); });
        break;
    }
  });
}

template <class F, bool Is565>
void FillBlendKernel(const TSurfaceDesc& dest, const Area& a, uint16_t colour, uint8_t mode) {
  const uint32_t c = colour | (static_cast<uint32_t>(colour) << 16);
  switch (mode) {
    case 0:
      // Add for this format loses lowest bits and tops out at 30 in blue. Setting the lowest bit
      // of red and blue and the two lowest of green lets a saturated fill reach full white; these
      // bits are set even when the colour adds nothing.
      if constexpr (Is565)
        RunFill(dest, a, [c](uint32_t d) { return F::Add(d, c) | 0x08610861u; });
      else
        RunFill(dest, a, [c](uint32_t d) { return F::Add(d, c); });
      break;
    case 1:
      RunFill(dest, a, [c](uint32_t d) { return F::Avg(d, c); });
      break;
    case 2: {
      const uint32_t nc = ~c;
      // The mirror of mode 0: clearing the same low bits lets a saturated subtraction reach exact
      // black instead of stopping just above it.
      if constexpr (Is565)
        RunFill(dest, a, [nc](uint32_t d) { return ~F::Add(~d, nc) & 0xF79EF79Eu; });
      else
        RunFill(dest, a, [nc](uint32_t d) { return ~F::Add(~d, nc); });
      break;
    }
    default:
      break;
  }
}

template <class F, bool Is565>
void FillAlphaKernel(const TSurfaceDesc& dest, const Area& a, uint16_t scaled, uint16_t scaledNot, uint8_t level,
                     uint8_t mode) {
  const int k = level >> 4;
  if (k == 0) return;
  const uint32_t s = scaled | (static_cast<uint32_t>(scaled) << 16);
  switch (mode) {
    case 0:
      RunFill(dest, a, [s](uint32_t d) { return F::Add(d, s); });
      break;
    case 1:
      // The colour arrives already scaled by the level, so only the destination is weighted here.
      // At level 64 a white colour brings 7 in a five-bit channel and a destination of 31 keeps
      // 24, which makes 31.
      WithLevel(16 - k, [&]<int K>() { RunFill(dest, a, [s](uint32_t d) { return Weight<F, K>::Apply(d) + s; }); });
      break;
    case 2: {
      const uint32_t sn = scaledNot | (static_cast<uint32_t>(scaledNot) << 16);
      if constexpr (Is565)
        RunFill(dest, a, [sn](uint32_t d) { return ~F::Add(~d, sn) & 0xF79EF79Eu; });
      else
        RunFill(dest, a, [sn](uint32_t d) { return ~F::Add(~d, sn); });
      break;
    }
    default:
      break;
  }
}

// These small functions fix the pixel format by name, so the format is chosen once per call in the
// clip steps and not inside the pixel loops.
void Blend555(const TSurfaceDesc& d, const TSurfaceDesc& s, const Area& a, uint8_t mode, uint32_t t) {
  BlendKernel<F555>(d, s, a, mode, t);
}
void Blend565(const TSurfaceDesc& d, const TSurfaceDesc& s, const Area& a, uint8_t mode, uint32_t t) {
  BlendKernel<F565>(d, s, a, mode, t);
}
void DrawAlpha555(const TSurfaceDesc& d, const TSurfaceDesc& s, const Area& a, uint8_t level, uint8_t mode, uint32_t t) {
  DrawAlphaKernel<F555>(d, s, a, level, mode, t);
}
void DrawAlpha565(const TSurfaceDesc& d, const TSurfaceDesc& s, const Area& a, uint8_t level, uint8_t mode, uint32_t t) {
  DrawAlphaKernel<F565>(d, s, a, level, mode, t);
}
void FillBlend555(const TSurfaceDesc& d, const Area& a, uint16_t colour, uint8_t mode) {
  FillBlendKernel<F555, false>(d, a, colour, mode);
}
void FillBlend565(const TSurfaceDesc& d, const Area& a, uint16_t colour, uint8_t mode) {
  FillBlendKernel<F565, true>(d, a, colour, mode);
}
void FillAlpha555(const TSurfaceDesc& d, const Area& a, uint16_t sc, uint16_t scn, uint8_t level, uint8_t mode) {
  FillAlphaKernel<F555, false>(d, a, sc, scn, level, mode);
}
void FillAlpha565(const TSurfaceDesc& d, const Area& a, uint16_t sc, uint16_t scn, uint8_t level, uint8_t mode) {
  FillAlphaKernel<F565, true>(d, a, sc, scn, level, mode);
}

// --- clip steps ---

// Shared by Blend, ClipBlend and DrawAlpha. Works in 64 bits so that no
// caller's numbers can overflow; an area that comes out empty (including a
// source rectangle given right to left) draws nothing.
bool ClipCopy(const TSurfaceDesc& dest, int32_t x, int32_t y, const TSurfaceDesc& src, const TRect& srcRect, Area& out) {
  int64_t X = x, Y = y;
  int64_t left = srcRect.Left, top = srcRect.Top;
  const int64_t w = static_cast<int64_t>(srcRect.Right) - srcRect.Left;
  const int64_t h = static_cast<int64_t>(srcRect.Bottom) - srcRect.Top;
  const int64_t wd = dest.Width, hd = dest.Height, ws = src.Width, hs = src.Height;
  // The far edges are taken from the position before it is clipped; taken afterwards, a draw that
  // starts off the left or top edge would come out too large.
  int64_t dr = X + w, db = Y + h;
  // A source rectangle that starts outside its own surface cancels the draw instead of being
  // clipped. A position exactly on the far edge passes here and is turned away by the size test
  // below.
  if (dr < 0 || db < 0 || X > wd || Y > hd || left < 0 || left > ws || top < 0 || top > hs) return false;
  // What is cut off on the left is skipped in the source too. A source of columns 0..32 drawn at x
  // = -10 leaves columns 0..22 on screen, read from source column 10 onwards.
  if (X < 0) {
    left -= X;
    X = 0;
  }
  if (Y < 0) {
    top -= Y;
    Y = 0;
  }
  dr = std::min(dr, wd);
  db = std::min(db, hd);
  // A source that still reaches past its surface cancels the draw.
  if (left + (dr - X) > ws || top + (db - Y) > hs) return false;
  if (dr - X < 2 || db - Y < 1) return false;
  out = Area{static_cast<int32_t>(X),  static_cast<int32_t>(Y),   static_cast<int32_t>(dr),
             static_cast<int32_t>(db), static_cast<int32_t>(left), static_cast<int32_t>(top)};
  return true;
}

bool ClipFill(const TSurfaceDesc& dest, const TRect& rect, Area& out) {
  int64_t l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
  // Edges given in reverse order are swapped, so such a rectangle is still filled, whereas
  // ClipCopy draws nothing for one.
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  const int64_t wd = dest.Width, hd = dest.Height;
  if (r < 0 || b < 0 || l > wd || t > hd) return false;
  l = std::max<int64_t>(l, 0);
  t = std::max<int64_t>(t, 0);
  r = std::min(r, wd);
  b = std::min(b, hd);
  // The kernels work in pairs, so an area less than two pixels wide has nothing to fill.
  if (r - l < 2 || b - t < 1) return false;
  out = Area{static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(r), static_cast<int32_t>(b), 0, 0};
  return true;
}

void ClipDrawAlpha(const TSurfaceDesc& dest, int32_t x, int32_t y, const TSurfaceDesc& src, const TRect& srcRect,
                   uint8_t level, uint8_t mode, uint8_t is565, uint32_t transparent) {
  Area a;
  if (!ClipCopy(dest, x, y, src, srcRect, a)) return;
  if (is565)
    DrawAlpha565(dest, src, a, level, mode, transparent);
  else
    DrawAlpha555(dest, src, a, level, mode, transparent);
}

void ClipFillBlend(const TSurfaceDesc& dest, const TRect& rect, uint16_t colour, uint8_t mode, uint8_t is565) {
  Area a;
  if (!ClipFill(dest, rect, a)) return;
  if (is565)
    FillBlend565(dest, a, colour, mode);
  else
    FillBlend555(dest, a, colour, mode);
}

void ClipFillAlpha(const TSurfaceDesc& dest, const TRect& rect, uint16_t scaled, uint16_t scaledNot, uint8_t level,
                   uint8_t mode, uint8_t is565) {
  Area a;
  if (!ClipFill(dest, rect, a)) return;
  if (is565)
    FillAlpha565(dest, a, scaled, scaledNot, level, mode);
  else
    FillAlpha555(dest, a, scaled, scaledNot, level, mode);
}

}  // namespace

void Talpha16::DetectPixelFormat(TDDDDSurface& surface) {
  // The lock serves only to obtain the description. A green mask of 0x3E0 means five green bits,
  // and any other mask is treated as the six-bit format. Is565 starts as 0, so this has to run
  // before drawing to six-bit surfaces.
  const TSurfaceDesc d = surface.Lock();
  surface.Unlock();
  Is565 = d.GreenMask == 0x3E0 ? 0 : 1;
}

// Takes descriptions instead of surfaces and does no locking or loss check of its own. The caller
// must keep both pixel buffers valid until it returns, as Blend does by holding its locks.
void Talpha16::ClipBlend(TSurfaceDesc dest, int32_t x, int32_t y, TSurfaceDesc src, const TRect& srcRect,
                         uint8_t mode) {
  Area a;
  if (!ClipCopy(dest, x, y, src, srcRect, a)) return;
  if (Is565)
    Blend565(dest, src, a, mode, TransparentPair);
  else
    Blend555(dest, src, a, mode, TransparentPair);
}

void Talpha16::Blend(TDDDDSurface& dest, int32_t x, int32_t y, TDDDDSurface& src, const TRect& srcRect, uint8_t mode) {
  // A lost surface ends the call before either lock is taken, so the frame simply goes without
  // this draw.
  if (dest.IsLost() != 0 || src.IsLost() != 0) return;
  const TSurfaceDesc dd = dest.Lock();
  const TSurfaceDesc sd = src.Lock();
  ClipBlend(dd, x, y, sd, srcRect, mode);
  dest.Unlock();
  src.Unlock();
}

void Talpha16::DrawAlpha(TDDDDSurface& dest, int32_t x, int32_t y, TDDDDSurface& src, const TRect& srcRect,
                         uint8_t level, uint8_t mode) {
  if (dest.IsLost() != 0 || src.IsLost() != 0) return;
  const TSurfaceDesc dd = dest.Lock();
  const TSurfaceDesc sd = src.Lock();
  ClipDrawAlpha(dd, x, y, sd, srcRect, level, mode, Is565, TransparentPair);
  dest.Unlock();
  src.Unlock();
}

void Talpha16::FillBlend(TDDDDSurface& dest, const TRect& rect, uint16_t colour, uint8_t mode) {
  if (dest.IsLost() != 0) return;
  const TSurfaceDesc dd = dest.Lock();
  ClipFillBlend(dd, rect, colour, mode, Is565);
  dest.Unlock();
}

void Talpha16::FillAlpha(TDDDDSurface& dest, const TRect& rect, uint16_t colour, uint8_t level, uint8_t mode) {
  if (dest.IsLost() != 0) return;
  const TSurfaceDesc dd = dest.Lock();
  // The colour is scaled once per call, never in the loops.
  const uint16_t scaled = ScaleColor(colour, level);
  // The complement has to be scaled on its own, because inverting the scaled colour would give a
  // different value. Only mode 2 uses it.
  const uint16_t scaledNot = ScaleColor(static_cast<uint16_t>(~colour), level);
  ClipFillAlpha(dd, rect, scaled, scaledNot, level, mode, Is565);
  dest.Unlock();
}

// Channels are taken apart before the multiplication so that no product reaches a neighbour. The
// division is by 256, so level 255 turns 31 into 30 and level 128 turns it into 15; level 0 gives
// black.
uint16_t Talpha16::ScaleColor(uint16_t pixel, uint8_t level) const {
  const uint32_t p = pixel, l = level;
  if (Is565) {
    const uint32_t r = (((p >> 11) & 31) * l) >> 8, g = (((p >> 5) & 63) * l) >> 8, b = ((p & 31) * l) >> 8;
    return static_cast<uint16_t>((r << 11) | (g << 5) | b);
  }
  const uint32_t r = (((p >> 10) & 31) * l) >> 8, g = (((p >> 5) & 31) * l) >> 8, b = ((p & 31) * l) >> 8;
  return static_cast<uint16_t>((r << 10) | (g << 5) | b);
}

}  // namespace quill
