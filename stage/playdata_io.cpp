/*
 * Loads and stores one play record as a block of PlayDataSize bytes. ReadPlayData goes through
 * TakePlayData, which reads, decodes and checks the fields before the caller's record changes.
 * WritePlayData encodes into a buffer and gives WriteAtomic a test built on TakePlayData as well,
 * so both directions judge a file by the same rules.
 */
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "formats/file_io.h"
#include "formats/playdata.h"
#include "stage/stg.h"

namespace quill {

namespace {

// A whole record with usable fields, or false with the reason.
bool TakePlayData(const std::string& fileName, TPlayData& record, std::string& why) {
  std::vector<uint8_t> raw(PlayDataSize);
  const ReadResult got = ReadBlock(fileName, raw.data(), raw.size());
  if (got != ReadResult::Ok) {
    why = got == ReadResult::IoError ? "cannot be read" : "is shorter than " + std::to_string(PlayDataSize) + " bytes";
    return false;
  }
  // Decoding goes into a separate record, so a rejected file leaves the caller's one as it was.
  auto read = std::make_unique<TPlayData>();
  DecodePlayData(raw.data(), *read);
  if (!PlayDataFieldsValid(*read)) {
    why = "holds level " + std::to_string(read->Level) + ", character " + std::to_string(read->Character) +
          ", stage " + std::to_string(read->Stage);
    return false;
  }
  record = *read;
  return true;
}

}  // namespace

bool TSTG::ReadPlayData(const std::string& fileName, TPlayData& record) {
  // A missing file gives false without a warning; only an existing but unusable one is reported.
  if (!FileExists(fileName)) return false;
  std::string why;
  if (TakePlayData(fileName, record, why)) return true;
  std::fprintf(stderr, "warning: %s %s; ignored (a recording saved there keeps it as %s)\n", fileName.c_str(),
               why.c_str(), BadCopyName(ResolvePath(fileName)).c_str());
  return false;
}

// Low space warns and returns, while a missing folder or failed write throws EInOutError, so a
// normal return does not prove that the file was written.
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
  const auto readable = [&fileName] {
    std::string ignored;
    auto scratch = std::make_unique<TPlayData>();
    return TakePlayData(fileName, *scratch, ignored);
  };
  if (!WriteAtomic(fileName, raw.data(), raw.size(), &why, readable)) throw EInOutError("Cannot write " + fileName + ": " + why);
}

}  // namespace quill
