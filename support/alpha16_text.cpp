// Text onto a 16-bit surface: only the glyphs, in one colour, hard-edged.
#include <algorithm>

#include "platform/text.h"
#include "support/alpha16.h"

namespace quill {

void Talpha16::TextOut(TDDDDSurface& surface, int32_t x, int32_t y, const std::string& text, int32_t colour,
                       uint8_t size, uint8_t style) {
  // The game's text files are in code page 932.
  TTextMask mask;
  if (!RenderTextMask(FontName, size, style, Cp932ToUtf8(text), mask)) return;
  const uint16_t pixel = RGBTo16(static_cast<uint32_t>(colour));
  // Clip the mask to the surface in 64 bits: positions may be anything.
  const int64_t x0 = std::max<int64_t>(0, x), y0 = std::max<int64_t>(0, y);
  const int64_t x1 = std::min<int64_t>(surface.Width(), static_cast<int64_t>(x) + mask.Width);
  const int64_t y1 = std::min<int64_t>(surface.Height(), static_cast<int64_t>(y) + mask.Height);
  for (int64_t py = y0; py < y1; ++py) {
    uint16_t* row = surface.Row(static_cast<int32_t>(py));
    for (int64_t px = x0; px < x1; ++px)
      if (mask.At(static_cast<int32_t>(px - x), static_cast<int32_t>(py - y))) row[px] = pixel;
  }
}

}  // namespace quill
