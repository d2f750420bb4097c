// Writes the level part of the game folder: stages, scripts, the enemy
// data, the random table, the key table and the recordings folder.
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "formats/enemy_set_data.h"
#include "formats/file_io.h"
#include "formats/stage_data.h"
#include "tools/makedata/makedata.h"

namespace quill::makedata {

namespace {

// Succeeds when the folder is already there. The second test also catches a path that exists but
// is not a directory. error may be null.
bool MakeFolder(const std::string& path, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec || !std::filesystem::is_directory(path)) {
    if (error) *error = "cannot create folder " + path + (ec ? ": " + ec.message() : "");
    return false;
  }
  return true;
}

bool WriteText(const std::string& path, const std::string& text, std::string* error) {
  return WriteFileAtomic(path, text.data(), text.size(), error);
}

}  // namespace

// Shuffles with a fixed seed, so each run gives the same 2048 bytes.
std::vector<uint8_t> RandomTableBytes() {
  // A shuffled 0..1023: every value once, so draws spread evenly.
  std::vector<int> v(1024);
  std::iota(v.begin(), v.end(), 0);
  uint32_t s = 0x51ED2705u;
  // Fisher-Yates from the top: j is drawn from 0..i, so a value may stay in place, and positions
  // above i are final.
  for (int i = 1023; i > 0; --i) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    const int j = static_cast<int>(s % static_cast<uint32_t>(i + 1));
    std::swap(v[i], v[j]);
  }
  std::vector<uint8_t> out;
  out.reserve(2048);
  for (int x : v) {
    // Two bytes per value, low byte first: 1023 becomes FF 03.
    out.push_back(static_cast<uint8_t>(x & 0xFF));
    out.push_back(static_cast<uint8_t>(x >> 8));
  }
  return out;
}

std::vector<uint8_t> KeyConfigBytes() {
  // Z X C V, then the cursor keys up, down, left, right.
  return {90, 88, 67, 86, 38, 40, 37, 39};
}

// Folders come first because the later writes go into them. For each stage it writes the map and
// one script per character, then the shared files. The first failure ends the run with false and
// leaves the files already written.
bool MakeLevels(const std::string& dir, std::string* error) {
  if (!MakeFolder(dir, error) || !MakeFolder(dir + "/mes", error) || !MakeFolder(dir + "/PlayData", error))
    return false;
  for (int stage = 1; stage <= StageCount; ++stage) {
    // The null pointer skips the summary; only the map is needed here.
    const TStageData data = BuildStage(stage, nullptr);
    if (!WriteStageFile(dir + "/stage" + std::to_string(stage) + ".stg", data, error)) return false;
    for (int c = 0; c < CharacterCount; ++c) {
      const std::string name = dir + "/mes/stage" + std::to_string(stage) + "_" + std::to_string(c) + ".txt";
      if (!WriteText(name, StageScript(stage, c), error)) return false;
    }
  }
  if (!WriteText(dir + "/mes/ending.txt", EndingScript(), error)) return false;
  if (!WriteEnemySetFile(dir + "/EnemySetData.dat", DefaultEnemySetData(), error)) return false;
  const std::vector<uint8_t> random = RandomTableBytes();
  if (!WriteFileAtomic(dir + "/Random.rtd", random.data(), random.size(), error)) return false;
  const std::vector<uint8_t> keys = KeyConfigBytes();
  return WriteFileAtomic(dir + "/KeyCon.dat", keys.data(), keys.size(), error);
}

}  // namespace quill::makedata
