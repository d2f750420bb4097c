// BMP files whose headers declare a size of the test's choosing, however few
// bytes follow: the pictures that must be refused before they are decoded.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/common/testutil.h"

namespace quill::test {

enum class BmpLayout {
  Rle8,    // 8 bits a pixel, run-length coded, holding only the end mark
  Rgb24,   // 24 bits a pixel; a negative height stores the rows top-down
  Core24,  // 24 bits a pixel after the 12-byte core header
};

// A picture declaring width x height pixels. Rle8 is 1080 bytes whatever it
// declares; the others hold their rows (zero bytes) unless rows is false.
inline std::vector<uint8_t> DeclaredBmp(BmpLayout layout, int32_t width, int32_t height, bool rows = true) {
  const bool core = layout == BmpLayout::Core24;
  const uint32_t header = core ? 12 : 40;
  const uint32_t palette = layout == BmpLayout::Rle8 ? 256 * 4 : 0;
  const uint32_t start = 14 + header + palette;
  uint64_t data = 2;  // the end mark
  if (layout != BmpLayout::Rle8)
    data = rows ? uint64_t{(static_cast<uint32_t>(width) * 3 + 3) & ~3u} * static_cast<uint32_t>(std::abs(height)) : 0;
  std::vector<uint8_t> b(start + data, 0);
  const auto put = [&b](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, static_cast<uint32_t>(b.size()), 4);
  put(10, start, 4);
  put(14, header, 4);
  if (core) {
    put(18, static_cast<uint32_t>(width), 2);
    put(20, static_cast<uint32_t>(height), 2);
    put(22, 1, 2);
    put(24, 24, 2);
  } else {
    put(18, static_cast<uint32_t>(width), 4);
    put(22, static_cast<uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, layout == BmpLayout::Rle8 ? 8 : 24, 2);
    put(30, layout == BmpLayout::Rle8 ? 1 : 0, 4);
    put(34, static_cast<uint32_t>(data), 4);
  }
  if (layout == BmpLayout::Rle8) b[start + 1] = 1;  // 0, 1: end of picture
  return b;
}

// The peak resident memory of this process so far, in bytes. A child of
// RunInChild starts with its parent's resident memory as its peak.
inline size_t PeakResidentBytes() { return ResidentBytes(::getpid(), "VmHWM:"); }

}  // namespace quill::test
