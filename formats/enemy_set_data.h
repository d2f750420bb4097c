// "EnemySetData.dat": eight arrays of 20 signed 32-bit values, 640 bytes,
// shared by Brindle and the game.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quill {

constexpr int EnemySlotCount = 20;
constexpr int EnemyKindCount = 18;
constexpr size_t EnemySetDataSize = 640;

struct TEnemySetData {
  std::array<int32_t, EnemySlotCount> CellWidth{};   // offset 0
  std::array<int32_t, EnemySlotCount> CellHeight{};  // 80
  std::array<int32_t, EnemySlotCount> HitOffsetX{};  // 160
  std::array<int32_t, EnemySlotCount> HitOffsetY{};  // 240
  std::array<int32_t, EnemySlotCount> HitWidth{};    // 320
  std::array<int32_t, EnemySlotCount> HitHeight{};   // 400
  std::array<int32_t, EnemySlotCount> HitPoint{};    // 480
  std::array<int32_t, EnemySlotCount> Score{};       // 560
};

// The editor's box: corners in cell pixels, origin at the cell's top left.
struct THitCorners {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Truncating conversions between corners and the stored centre offset/size.
void CornersToStored(const THitCorners& c, int32_t cellW, int32_t cellH, int32_t& offX, int32_t& offY, int32_t& w,
                     int32_t& h);
THitCorners StoredToCorners(int32_t offX, int32_t offY, int32_t w, int32_t h, int32_t cellW, int32_t cellH);

// The defaults table (what Brindle writes on its first start).
TEnemySetData DefaultEnemySetData();

std::vector<uint8_t> EncodeEnemySetData(const TEnemySetData& data);
bool DecodeEnemySetData(const uint8_t* bytes, size_t size, TEnemySetData& out);
bool ReadEnemySetFile(const std::string& hostPath, TEnemySetData& out, std::string* error = nullptr);
bool WriteEnemySetFile(const std::string& hostPath, const TEnemySetData& data, std::string* error = nullptr);

}  // namespace quill
