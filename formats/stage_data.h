// The stage file: one 6916-byte little-endian record, shared by Loftgrid and
// the game.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quill {

constexpr int StageColumnCount = 6;
constexpr int StageRowCount = 512;
constexpr int PartCellSize = 50;
constexpr int SpeedAddBias = 127;
constexpr size_t StageDataSize = 6916;

// A short string: a length byte, then Capacity bytes of characters. Bytes
// past the length are kept so a record written back is byte-identical.
template <size_t Capacity>
struct TShortString {
  std::array<uint8_t, Capacity + 1> Raw{};  // Raw[0] = length
  size_t Length() const { return Raw[0] > Capacity ? Capacity : Raw[0]; }  // clamped on read
  std::string Str() const { return std::string(reinterpret_cast<const char*>(Raw.data() + 1), Length()); }
  void Set(const std::string& s) {
    const size_t n = s.size() > Capacity ? Capacity : s.size();
    Raw[0] = static_cast<uint8_t>(n);
    for (size_t i = 0; i < n; ++i) Raw[1 + i] = static_cast<uint8_t>(s[i]);
  }
};

struct TStageData {
  TShortString<255> PartsFileName;                          // offset 0, 256 bytes
  uint16_t GotoLineFrom = 0;                                // 256
  uint16_t GotoLineTo = 0;                                  // 258
  std::array<uint8_t, StageColumnCount * StageRowCount> MapParts{};      // 260: index c * 512 + r
  std::array<uint8_t, StageRowCount> SpeedAdd{};            // 3332: value + 127; row 511 = background speed
  std::array<uint8_t, StageColumnCount * StageRowCount> EnemyNumbers{};  // 3844

  uint8_t& Part(int column, int row) { return MapParts[column * StageRowCount + row]; }
  uint8_t Part(int column, int row) const { return MapParts[column * StageRowCount + row]; }
  uint8_t& Enemy(int column, int row) { return EnemyNumbers[column * StageRowCount + row]; }
  uint8_t Enemy(int column, int row) const { return EnemyNumbers[column * StageRowCount + row]; }
};

// Field-by-field image of the record.
std::vector<uint8_t> EncodeStageData(const TStageData& stage);
// Needs exactly StageDataSize bytes; false (and out untouched) otherwise.
bool DecodeStageData(const uint8_t* bytes, size_t size, TStageData& out);

// File transfer on a host path. Read takes the first 6916 bytes (a shorter
// file is an error; out untouched). Write replaces atomically and reports
// failure. error gets a readable reason.
bool ReadStageFile(const std::string& hostPath, TStageData& out, std::string* error = nullptr);
bool WriteStageFile(const std::string& hostPath, const TStageData& stage, std::string* error = nullptr);

// Parts picture columns or rows: pixels / 50 rounded half to even
// (75 -> 2, 125 -> 2, 175 -> 4, below 26 -> 0).
int PartsCount(int pixels);

}  // namespace quill
