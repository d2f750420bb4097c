/*
 * Converts the stage record between its in-memory struct and a flat byte image, and moves that
 * image to and from disk. Reading fetches a fixed-size block and hands it to the decoder; writing
 * encodes first and passes the image to the atomic writer. Both directions use the same offset
 * table, so a layout change must be made in the encoder and the decoder together. A separate
 * helper turns a picture size into a cell count.
 */
#include "formats/stage_data.h"

#include "formats/file_io.h"

namespace quill {

namespace {

constexpr size_t kNameOffset = 0;
constexpr size_t kGotoFromOffset = 256;
constexpr size_t kGotoToOffset = 258;
// Each offset is the previous one plus that field's size: 260 + 6 * 512 = 3332, 3332 + 512 = 3844,
// and 3844 + 3072 = 6916, the whole record.
constexpr size_t kMapPartsOffset = 260;
constexpr size_t kSpeedAddOffset = 3332;
constexpr size_t kEnemyNumbersOffset = 3844;

// Writes the low byte first whatever the host's byte order, so 0x0102 is stored as 02 01.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

uint16_t Get16(const uint8_t* b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

}  // namespace

std::vector<uint8_t> EncodeStageData(const TStageData& stage) {
  std::vector<uint8_t> b(StageDataSize, 0);
  // Copies the length byte and all 255 character bytes, including those past the length.
  for (size_t i = 0; i < stage.PartsFileName.Raw.size(); ++i) b[kNameOffset + i] = stage.PartsFileName.Raw[i];
  Put16(b, kGotoFromOffset, stage.GotoLineFrom);
  Put16(b, kGotoToOffset, stage.GotoLineTo);
  for (size_t i = 0; i < stage.MapParts.size(); ++i) b[kMapPartsOffset + i] = stage.MapParts[i];
  for (size_t i = 0; i < stage.SpeedAdd.size(); ++i) b[kSpeedAddOffset + i] = stage.SpeedAdd[i];
  for (size_t i = 0; i < stage.EnemyNumbers.size(); ++i) b[kEnemyNumbersOffset + i] = stage.EnemyNumbers[i];
  return b;
}

bool DecodeStageData(const uint8_t* bytes, size_t size, TStageData& out) {
  if (bytes == nullptr || size != StageDataSize) return false;
  // Fills a local copy and assigns it only at the end, so the caller's record is replaced as a
  // whole.
  TStageData s;
  for (size_t i = 0; i < s.PartsFileName.Raw.size(); ++i) s.PartsFileName.Raw[i] = bytes[kNameOffset + i];
  s.GotoLineFrom = Get16(bytes, kGotoFromOffset);
  s.GotoLineTo = Get16(bytes, kGotoToOffset);
  for (size_t i = 0; i < s.MapParts.size(); ++i) s.MapParts[i] = bytes[kMapPartsOffset + i];
  for (size_t i = 0; i < s.SpeedAdd.size(); ++i) s.SpeedAdd[i] = bytes[kSpeedAddOffset + i];
  for (size_t i = 0; i < s.EnemyNumbers.size(); ++i) s.EnemyNumbers[i] = bytes[kEnemyNumbersOffset + i];
  out = s;
  return true;
}

bool ReadStageFile(const std::string& hostPath, TStageData& out, std::string* error) {
  std::vector<uint8_t> bytes(StageDataSize);
  switch (ReadFileBlock(hostPath, bytes.data(), bytes.size())) {
    case FileReadResult::Ok:
      break;
    case FileReadResult::Missing:
      if (error) *error = "stage file not found: " + hostPath;
      return false;
    case FileReadResult::Short:
      if (error) *error = "not a stage file (shorter than 6916 bytes): " + hostPath;
      return false;
    case FileReadResult::IoError:
      if (error) *error = "cannot read stage file: " + hostPath;
      return false;
  }
  // The buffer is created with StageDataSize bytes, so the decoder's size check holds here.
  return DecodeStageData(bytes.data(), bytes.size(), out);
}

bool WriteStageFile(const std::string& hostPath, const TStageData& stage, std::string* error) {
  const std::vector<uint8_t> bytes = EncodeStageData(stage);
  return WriteFileAtomic(hostPath, bytes.data(), bytes.size(), error);
}

int PartsCount(int pixels) {
  // Also catches negative sizes, so the division below sees only positive values.
  if (pixels < 26) return 0;
  const int q = pixels / PartCellSize;
  const int r = pixels % PartCellSize;
  // Exactly half way (remainder 25) goes to the even neighbour.
  if (r * 2 > PartCellSize) return q + 1;
  // 75 gives q = 1 and r = 25; q is odd, so the result is 2. 125 gives q = 2, which is already
  // even and stays 2.
  if (r * 2 == PartCellSize) return (q % 2 == 0) ? q : q + 1;
  return q;
}

}  // namespace quill
