/*
 * Decides whether a WAVE file is plain PCM within set limits and finds its samples. ReadWaveFile
 * loads the bytes and passes them to CheckWaveFile, which walks the RIFF chunks, has CheckFormat
 * judge the format chunk, and reports where the whole frames lie.
 */
#include "platform/wave_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "formats/file_io.h"
#include "platform/bytes.h"

namespace quill {

namespace {


constexpr uint16_t kFormatPcm = 1, kFormatExtensible = 0xFFFE;
// KSDATAFORMAT_SUBTYPE_PCM as stored: 00000001-0000-0010-8000-00AA00389B71.
constexpr uint8_t kPcmSubFormat[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};

// Fills info before judging it, so its values count only when the result is true.
bool CheckFormat(const uint8_t* f, uint32_t size, WaveInfo& info) {
  if (size < 16) return false;
  const uint16_t tag = Le16(f);
  info.channels = Le16(f + 2);
  info.rate = Le32(f + 4);
  const uint16_t blockAlign = Le16(f + 12);
  info.bits = Le16(f + 14);
  if (tag == kFormatExtensible) {
    // Extension size, valid bits, channel mask, sub-format.
    if (size < 40 || Le16(f + 16) < 22 || Le16(f + 18) != info.bits) return false;
    if (std::memcmp(f + 24, kPcmSubFormat, sizeof kPcmSubFormat) != 0) return false;
  } else if (tag != kFormatPcm) {
    return false;
  }
  return (info.channels == 1 || info.channels == 2) && (info.bits == 8 || info.bits == 16) &&
         info.rate >= kMinWaveRate && info.rate <= kMaxWaveRate && blockAlign == info.FrameBytes();
}

}  // namespace

bool CheckWaveFile(const std::vector<uint8_t>& bytes, WaveInfo& info) {
  const uint8_t* d = bytes.data();
  const size_t size = bytes.size();
  if (size < 12 || !Tag(d, "RIFF") || !Tag(d + 8, "WAVE")) return false;
  WaveInfo w;
  bool haveFormat = false, haveData = false;
  // Takes the first format and data chunks in either order. pos never exceeds size here, so the
  // subtraction cannot wrap.
  for (size_t pos = 12; size - pos >= 8 && !(haveFormat && haveData);) {
    const uint32_t length = Le32(d + pos + 4);
    const size_t body = pos + 8;
    const size_t present = std::min<size_t>(length, size - body);
    if (!haveFormat && Tag(d + pos, "fmt ")) {
      if (present < length || !CheckFormat(d + body, length, w)) return false;
      haveFormat = true;
    } else if (!haveData && Tag(d + pos, "data")) {
      // A data chunk longer than the file keeps what is there.
      w.dataStart = body;
      w.dataBytes = present;
      haveData = true;
    }
    if (present < length) break;
    // Chunks are padded to even length: a body of 5 bytes takes 6. A missing last pad byte puts
    // pos past the end, hence the check below.
    pos = body + length + (length & 1);
    if (pos > size) break;
  }
  if (!haveFormat || !haveData) return false;
  const size_t frames = w.dataBytes / w.FrameBytes();
  if (frames == 0 || frames > uint64_t{kMaxWaveSeconds} * w.rate) return false;
  // Drops an incomplete last frame: with 4-byte frames, 10 bytes become 8.
  w.dataBytes = frames * w.FrameBytes();
  info = w;
  return true;
}

WaveRead ReadWaveFile(const std::string& path, std::vector<uint8_t>& bytes, WaveInfo& info) {
  // Opened first just to tell a missing file from a bad one.
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return WaveRead::Missing;
  std::fclose(f);
  if (ReadFileAll(path, bytes, kMaxWaveFileBytes) && CheckWaveFile(bytes, info)) return WaveRead::Ok;
  // Swapping with an empty vector releases the memory too, which clear() need not do.
  std::vector<uint8_t>().swap(bytes);
  return WaveRead::Bad;
}

}  // namespace quill
