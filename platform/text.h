// Text in a system font, rendered as a hard-edged coverage mask (no
// anti-aliasing, since black is everyone's colour key and grey fringes would
// show), and the code page of the game's text files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quill {

// Font style bits as the game passes them.
enum : uint8_t {
  FONT_BOLD = 1,
  FONT_ITALIC = 2,
  FONT_UNDERLINE = 4,
  FONT_STRIKEOUT = 8,
};

// One byte a pixel, 1 where a glyph covers it, 0 elsewhere.
struct TTextMask {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Bits;
  bool At(int32_t x, int32_t y) const { return Bits[static_cast<size_t>(y) * Width + x] != 0; }
};

// Font file for a family name through fontconfig; "System" is the game's
// plain bold sans face. Empty when no font at all is installed.
std::string FindFontFile(const std::string& family, bool bold, bool italic);

// Renders UTF-8 text at a size in points (96 dots an inch) with the style
// bits; characters the face lacks come from a fontconfig fallback. False and
// an empty mask when there is nothing to draw or no font.
bool RenderTextMask(const std::string& family, int32_t points, uint8_t style, const std::string& utf8,
                    TTextMask& mask);

// Code page 932 bytes to UTF-8; bytes that do not decode become U+FFFD.
std::string Cp932ToUtf8(const std::string& bytes);

}  // namespace quill
