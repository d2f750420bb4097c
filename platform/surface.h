// Software 16-bit drawing surfaces: the pictures, sheets and playfield of the game.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quill {

// Right and Bottom lie one past the last column and row.
struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

inline TRect MakeRect(int32_t l, int32_t t, int32_t r, int32_t b) { return TRect{l, t, r, b}; }

// What a lock hands out: top left pixel, pitch in bytes, size, green mask.
struct TSurfaceDesc {
  uint8_t* Bits = nullptr;
  int32_t Pitch = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  uint32_t GreenMask = 0x07E0;
};

// Blit flags, as the game passes them.
enum : uint32_t {
  BLT_SRCCOLORKEY = 1,  // skip source pixels equal to the colour key (0)
  BLT_WAIT = 16,        // wait for the blitter (no meaning in software)
  BLT_WAIT_STRETCH = 0x1000000,
};

class TDDDDSurface {
 public:
  TDDDDSurface(int32_t width, int32_t height);  // zero-filled, colour key 0
  TDDDDSurface(const TDDDDSurface&) = delete;
  TDDDDSurface& operator=(const TDDDDSurface&) = delete;

  // Loads a BMP (any depth SDL reads) into the top left corner, converted
  // to RGB565. The surface keeps its own size. False when missing or bad.
  bool LoadFromFile(const std::string& gameName);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t PitchBytes() const { return width_ * 2; }

  TSurfaceDesc Lock();
  void Unlock() {}
  int IsLost() const { return 0; }

  // Copies SrcRect of Src to (X, Y); clipped to this surface (and its clip
  // rectangle when UseClipRect). A source rectangle reaching outside the
  // source draws nothing. Overlapping copies on one surface act like memmove.
  void BltFast(int32_t x, int32_t y, TDDDDSurface& src, const TRect& srcRect, uint32_t flags);
  // Stretching copy of SrcRect into DestRect (nearest neighbour), clipped.
  void Blt(const TRect& destRect, TDDDDSurface& src, const TRect& srcRect, uint32_t flags);
  void FillRect(const TRect& rect, uint32_t colour);

  uint16_t* Row(int32_t y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const uint16_t* Row(int32_t y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  uint16_t Pixel(int32_t x, int32_t y) const { return Row(y)[x]; }
  void SetPixel(int32_t x, int32_t y, uint16_t v) { Row(y)[x] = v; }
  std::vector<uint16_t>& Pixels() { return pixels_; }
  const std::vector<uint16_t>& Pixels() const { return pixels_; }

  TRect ClipRect;
  bool UseClipRect = false;
  uint16_t ColorKey = 0;

 private:
  TRect DestBounds() const;
  int32_t width_, height_;
  std::vector<uint16_t> pixels_;
};

// False when a BMP's header declares a picture that its file cannot hold,
// or one larger than any the game uses.
bool BmpHeaderFits(const std::string& hostPath);
// Loads a BMP file into a new 565 pixel buffer; false when unreadable.
bool LoadBmp565(const std::string& path, std::vector<uint16_t>& pixels, int32_t& width, int32_t& height);
// A new surface of a BMP's own size holding it; null when unreadable or empty.
std::unique_ptr<TDDDDSurface> LoadPictureSurface(const std::string& gameName);
// Reads a BMP's size without keeping the pixels.
bool BmpSize(const std::string& gameName, int32_t& width, int32_t& height);

}  // namespace quill
