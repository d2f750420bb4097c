#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "formats/playdata.h"
#include "stage/stg.h"

namespace quill {

bool TSTG::ReadPlayData(const std::string& fileName, TPlayData& record) {
  if (!FileExists(fileName)) return false;
  std::vector<uint8_t> raw(PlayDataSize);
  const ReadResult got = ReadExact(fileName, raw.data(), raw.size());
  if (got != ReadResult::Ok) {
    std::fprintf(stderr, "warning: %s is not a play data file of %zu bytes; ignored\n", fileName.c_str(),
                 PlayDataSize);
    return false;
  }
  auto read = std::make_unique<TPlayData>();
  DecodePlayData(raw.data(), *read);
  if (!PlayDataFieldsValid(*read)) {
    std::fprintf(stderr, "warning: %s holds level %d, character %u, stage %u; ignored\n", fileName.c_str(),
                 static_cast<int>(read->Level), static_cast<unsigned>(read->Character),
                 static_cast<unsigned>(read->Stage));
    return false;
  }
  record = *read;
  return true;
}

void TSTG::WritePlayData(const std::string& fileName, const TPlayData& record) {
  if (FreeSpace() <= 1024) {
    std::fprintf(stderr, "warning: disk full; %s not written\n", fileName.c_str());
    return;
  }
  const size_t cut = fileName.find_last_of("\\/");
  if (cut != std::string::npos && cut > 0) {
    const std::string folder = fileName.substr(0, cut);
    if (!DirectoryExists(folder)) throw EInOutError("Path not found: " + folder);
  }
  std::vector<uint8_t> raw(PlayDataSize);
  EncodePlayData(record, raw.data());
  std::string why;
  if (!WriteAtomic(fileName, raw.data(), raw.size(), &why)) throw EInOutError("Cannot write " + fileName + ": " + why);
}

}  // namespace quill
