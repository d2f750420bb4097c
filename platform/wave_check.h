// A structural check of WAVE files before the mixer sees them: the mixer's
// own loader takes any format it knows and sizes its buffers by what the
// file claims.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quill {

// The most read of a sound or WAVE tune file: room for a player's own tune
// of the longest length taken at 44100 Hz, 16-bit stereo (the shipped ones
// are at most about 4 MB).
constexpr size_t kMaxWaveFileBytes = size_t{128} << 20;
// The longest sound taken, which bounds what its converted samples cost.
constexpr uint32_t kMaxWaveSeconds = 600;
constexpr uint32_t kMinWaveRate = 4000, kMaxWaveRate = 192000;

// The samples of a checked file, inside its bytes.
struct WaveInfo {
  uint16_t channels = 0;  // 1 or 2
  uint16_t bits = 0;      // 8 (unsigned) or 16 (signed, little-endian)
  uint32_t rate = 0;      // frames a second
  size_t dataStart = 0;
  size_t dataBytes = 0;  // whole frames, at least one
  size_t FrameBytes() const { return size_t{channels} * bits / 8; }
  size_t Frames() const { return dataBytes / FrameBytes(); }
};

// True when bytes hold a RIFF WAVE file of PCM samples: a whole "fmt " chunk
// of 8- or 16-bit PCM (plain, or WAVE_FORMAT_EXTENSIBLE with the PCM
// sub-format and all bits valid), 1 or 2 channels, a rate in
// [kMinWaveRate, kMaxWaveRate], a block alignment of one frame; and a
// "data" chunk, cut to the bytes present and to whole frames, of at least
// one frame and at most kMaxWaveSeconds. Chunks come in any order, padded
// to even sizes; the first of each kind counts; the RIFF size is not trusted.
bool CheckWaveFile(const std::vector<uint8_t>& bytes, WaveInfo& info);

enum class WaveRead { Ok, Missing, Bad };

// Reads at most kMaxWaveFileBytes of the file and checks it. Missing when
// it cannot be opened; Bad (bytes emptied) when too long or refused.
WaveRead ReadWaveFile(const std::string& path, std::vector<uint8_t>& bytes, WaveInfo& info);

}  // namespace quill
