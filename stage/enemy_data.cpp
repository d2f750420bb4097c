#include <string>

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
  TEnemySetData data;
  std::string error;
  if (!ReadEnemySetFile(ResolvePath(name), data, &error)) throw EInOutError("Cannot read " + std::string(name) + ": " + error);
  EnemySet = data;
}

}  // namespace quill
