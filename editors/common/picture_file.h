// Pictures the editors read: the size a BMP header declares is checked
// before the decoder allocates it, since a file of a kilobyte can claim a
// picture of gigabytes.
#pragma once
#include <QImage>

#include <cstdint>
#include <string>

namespace quill::editors {

struct PictureLimits {
  int64_t MaxWidth;
  int64_t MaxHeight;
  int64_t MaxPixels;
};

// What the game itself accepts; every 256-part layout of 50 x 50 cells fits.
constexpr PictureLimits GamePictureLimits{16384, 16384, 4194304};

// The BMP file at path, decoded only when its header declares a picture
// within limits; otherwise a null image and the reason in why.
QImage ReadBmpWithin(const std::string& path, const PictureLimits& limits, std::string* why);

}  // namespace quill::editors
