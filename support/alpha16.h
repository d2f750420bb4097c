// Talpha16: blending, fills, text and stretch on 16-bit surfaces, plus the
// game's sine/cosine/angle tables and the table-driven play random numbers.
#pragma once
#include <cstdint>
#include <string>

#include "platform/surface.h"

namespace quill {

class Talpha16 {
 public:
  Talpha16();   // fills the tables, cosmetic generator for the random table
  ~Talpha16() = default;

  // --- tables, random numbers, angles ---
  int32_t Random(int32_t n);
  int16_t Sin(int16_t angle) const;
  int16_t Cos(int16_t angle) const;
  int32_t Angle(int16_t x, int16_t y) const;
  // Replaces entries 0..1023 from the first 2048 bytes of "Random.rtd" when
  // it exists. A shorter file is ignored and reported; values are masked
  // to 0..1023.
  void LoadRandomTable(const std::string& fileName);

  // --- blending ---
  void DetectPixelFormat(TDDDDSurface& surface);
  void Blend(TDDDDSurface& dest, int32_t x, int32_t y, TDDDDSurface& src, const TRect& srcRect, uint8_t mode);
  void ClipBlend(TSurfaceDesc dest, int32_t x, int32_t y, TSurfaceDesc src, const TRect& srcRect, uint8_t mode);
  void DrawAlpha(TDDDDSurface& dest, int32_t x, int32_t y, TDDDDSurface& src, const TRect& srcRect, uint8_t level,
                 uint8_t mode);
  void BltAlpha(TDDDDSurface& dest, int32_t x, int32_t y, TDDDDSurface& src, const TRect& srcRect, uint8_t level,
                uint8_t mode) {
    DrawAlpha(dest, x, y, src, srcRect, level, mode);
  }
  void FillBlend(TDDDDSurface& dest, const TRect& rect, uint16_t colour, uint8_t mode);
  void FillAlpha(TDDDDSurface& dest, const TRect& rect, uint16_t colour, uint8_t level, uint8_t mode);
  uint16_t ScaleColor(uint16_t pixel, uint8_t level) const;

  // --- fills, jitter, text, stretch, colours ---
  void FillRect(TDDDDSurface& dest, const TRect& rect, uint32_t colour);
  void JitterRect(TDDDDSurface& surface, const TRect& rect, int32_t amplitude);
  void TextOut(TDDDDSurface& surface, int32_t x, int32_t y, const std::string& text, int32_t colour, uint8_t size,
               uint8_t style);
  void StretchBlt(TDDDDSurface& dest, const TRect& destRect, TDDDDSurface& src, const TRect& srcRect, uint32_t flags);
  uint16_t RGBTo16(uint32_t colour) const;
  uint32_t RGBToColor(uint32_t colour) const;

  // --- drawing internals (support/alpha16_fill.cpp) ---
  // JitterRect with the start index into the random table given instead of
  // drawn from the cosmetic generator (JitterRect calls it with that draw).
  void JitterRectFrom(TDDDDSurface& surface, const TRect& rect, int32_t amplitude, int32_t start);

  uint8_t Is565 = 0;
  uint32_t TransparentPair = 0;
  int16_t SinTable[1025] = {};
  int16_t CosTable[1025] = {};
  int16_t AtanTable[1025] = {};
  int16_t RandomTable[1025] = {};
  uint16_t RandomIndex = 0;
  std::string FontName = "System";
};

}  // namespace quill
