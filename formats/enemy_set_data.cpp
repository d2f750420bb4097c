/*
 * Converts the enemy table between the struct, its 640-byte little-endian image and the file, and
 * converts hit boxes between corners and a centre offset with a size. One list of member pointers
 * drives both encoding and decoding, so the two directions cannot drift apart. Reading fetches a
 * block and then decodes it; writing encodes first and leaves the replacing of the file to
 * WriteFileAtomic.
 */
#include "formats/enemy_set_data.h"

#include "formats/file_io.h"

namespace quill {

namespace {

// Wraps a wide intermediate back into 32 bits so that any stored value,
// however large, converts without overflow.
int32_t Wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// The difference of two 32-bit values fits easily in 64 bits, so the negation cannot overflow.
int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }

using Field = std::array<int32_t, EnemySlotCount> TEnemySetData::*;
// The order here is the file layout: entry n starts at byte 80 * n, as 20 values take 4 bytes
// each. Reordering the list changes the format of existing files.
constexpr Field kFields[] = {&TEnemySetData::CellWidth, &TEnemySetData::CellHeight, &TEnemySetData::HitOffsetX,
                             &TEnemySetData::HitOffsetY, &TEnemySetData::HitWidth,   &TEnemySetData::HitHeight,
                             &TEnemySetData::HitPoint,   &TEnemySetData::Score};

}  // namespace

void CornersToStored(const THitCorners& c, int32_t cellW, int32_t cellH, int32_t& offX, int32_t& offY, int32_t& w,
                     int32_t& h) {
  const int64_t left = c.Left, top = c.Top, right = c.Right, bottom = c.Bottom;
  // Each half is truncated toward zero before the subtraction. With cellW 60, Left 5 and Right 56,
  // the offset is 30 - 30 = 0 and the width 51; StoredToCorners then gives 5 and 55, so an odd
  // size comes back one pixel smaller.
  offX = Wrap32((left + right) / 2 - int64_t{cellW} / 2);
  offY = Wrap32((top + bottom) / 2 - int64_t{cellH} / 2);
  // The absolute value makes the result the same when Left and Right are swapped.
  w = Wrap32(Abs64(left - right));
  h = Wrap32(Abs64(top - bottom));
}

THitCorners StoredToCorners(int32_t offX, int32_t offY, int32_t w, int32_t h, int32_t cellW, int32_t cellH) {
  THitCorners c;
  const int64_t cx = int64_t{cellW} / 2 + offX;
  const int64_t cy = int64_t{cellH} / 2 + offY;
  c.Left = Wrap32(cx - int64_t{w} / 2);
  c.Right = Wrap32(cx + int64_t{w} / 2);
  c.Top = Wrap32(cy - int64_t{h} / 2);
  c.Bottom = Wrap32(cy + int64_t{h} / 2);
  return c;
}

TEnemySetData DefaultEnemySetData() {
  struct Row {
    int32_t cw, ch, hw, hh, hp, score;
  };
  // Row i fills slot i. Slots 18 and 19 and both offset arrays keep the struct's zeros, so each
  // default box is centred: the first row has corners 5, 5, 55, 35 in its 60 by 40 cell.
  static constexpr Row kDefaults[EnemyKindCount] = {
      {60, 40, 50, 30, 10, 200},     {60, 40, 50, 30, 10, 150},    {100, 100, 80, 80, 100, 800},
      {100, 100, 80, 80, 100, 800},  {100, 100, 80, 80, 80, 700},  {70, 60, 50, 30, 10, 400},
      {150, 86, 140, 46, 75, 500},   {50, 50, 50, 50, 5, 150},     {50, 50, 50, 50, 15, 550},
      {50, 50, 50, 50, 25, 250},     {50, 50, 40, 40, 80, 300},    {50, 50, 40, 40, 35, 200},
      {50, 50, 40, 40, 100, 400},    {146, 134, 106, 94, 2500, 2000}, {100, 100, 80, 80, 300, 800},
      {50, 50, 50, 50, 15, 650},     {50, 50, 50, 50, 50, 400},    {64, 64, 64, 64, 800, 1500},
  };
  TEnemySetData d;
  for (int i = 0; i < EnemyKindCount; ++i) {
    const Row& r = kDefaults[i];
    d.CellWidth[i] = r.cw;
    d.CellHeight[i] = r.ch;
    d.HitWidth[i] = r.hw;
    d.HitHeight[i] = r.hh;
    d.HitPoint[i] = r.hp;
    d.Score[i] = r.score;
  }
  return d;
}

std::vector<uint8_t> EncodeEnemySetData(const TEnemySetData& data) {
  std::vector<uint8_t> b(EnemySetDataSize, 0);
  size_t at = 0;
  for (Field f : kFields) {
    for (int i = 0; i < EnemySlotCount; ++i) {
      // Unsigned shifts give the bytes lowest first, whatever the host's byte order: 300 is stored
      // as 2C 01 00 00, and -1 as four FF bytes.
      const uint32_t v = static_cast<uint32_t>((data.*f)[i]);
      for (int k = 0; k < 4; ++k) b[at++] = static_cast<uint8_t>(v >> (8 * k));
    }
  }
  return b;
}

bool DecodeEnemySetData(const uint8_t* bytes, size_t size, TEnemySetData& out) {
  // The size must match exactly, since the loops below read 640 bytes without further checks.
  if (bytes == nullptr || size != EnemySetDataSize) return false;
  TEnemySetData d;
  size_t at = 0;
  for (Field f : kFields) {
    for (int i = 0; i < EnemySlotCount; ++i) {
      uint32_t v = 0;
      for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(bytes[at++]) << (8 * k);
      (d.*f)[i] = static_cast<int32_t>(v);
    }
  }
  out = d;
  return true;
}

bool ReadEnemySetFile(const std::string& hostPath, TEnemySetData& out, std::string* error) {
  std::vector<uint8_t> bytes(EnemySetDataSize);
  // A longer file is accepted and only its first 640 bytes count. On the failing paths out keeps
  // its old values.
  switch (ReadFileBlock(hostPath, bytes.data(), bytes.size())) {
    case FileReadResult::Ok:
      break;
    case FileReadResult::Missing:
      if (error) *error = "enemy data file not found: " + hostPath;
      return false;
    case FileReadResult::Short:
      if (error) *error = "not an enemy data file (shorter than 640 bytes): " + hostPath;
      return false;
    case FileReadResult::IoError:
      if (error) *error = "cannot read enemy data file: " + hostPath;
      return false;
  }
  return DecodeEnemySetData(bytes.data(), bytes.size(), out);
}

bool WriteEnemySetFile(const std::string& hostPath, const TEnemySetData& data, std::string* error) {
  const std::vector<uint8_t> bytes = EncodeEnemySetData(data);
  return WriteFileAtomic(hostPath, bytes.data(), bytes.size(), error);
}

}  // namespace quill
