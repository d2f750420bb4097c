#include <string>
#include <vector>

#include "formats/enemy_set_data.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "stage/stg.h"

namespace quill {

// Read once at loading: without it no enemy sheet has a cell size, so a
// missing or short file is an error that ends the loading. Like the block
// read it replaces, a longer file gives its first 640 bytes.
void TSTG::LoadEnemySetData() {
  const char* const name = "EnemySetData.dat";
  if (!FileExists(name)) throw EInOutError(std::string("File not found: ") + name);
  std::vector<uint8_t> bytes(EnemySetDataSize);
  switch (ReadBlock(name, bytes.data(), bytes.size())) {
    case ReadResult::Ok:
      break;
    case ReadResult::Short:
      throw EInOutError(std::string(name) + " is shorter than " + std::to_string(EnemySetDataSize) + " bytes");
    case ReadResult::Missing:
    case ReadResult::IoError:
      throw EInOutError(std::string("Cannot read ") + name);
  }
  TEnemySetData data;
  if (!DecodeEnemySetData(bytes.data(), bytes.size(), data)) throw EInOutError(std::string("Cannot read ") + name);
  EnemySet = data;
}

}  // namespace quill
