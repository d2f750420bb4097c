// Game file names: "\" separated, matched per component without regard to
// case, relative to the working folder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quill {

// Turns a name as the game spells it into a host path. Existing components
// are matched case-insensitively; the rest are kept as spelled.
std::string ResolvePath(const std::string& gameName);
bool FileExists(const std::string& gameName);
bool DirectoryExists(const std::string& gameName);

enum class ReadResult { Ok, Missing, Short, IoError };

// Reads the first size bytes (a longer file's rest is not read; longer, when
// given, tells whether there was more); a shorter file is Short and the
// buffer is left untouched.
ReadResult ReadBlock(const std::string& gameName, void* buffer, size_t size, bool* longer = nullptr);
// Reads the whole file (for text and records of variable use).
bool ReadAll(const std::string& gameName, std::vector<uint8_t>& out);

// Replaces the file atomically (WriteFileAtomic: a protected file or folder
// is refused, an existing file that readable rejects is first kept as
// "<name>.bad"). False with a reason on failure; the old file is kept then.
bool WriteAtomic(const std::string& gameName, const void* data, size_t size, std::string* error = nullptr,
                 const std::function<bool()>& readable = {});

// A player's file that could not be read, said with what is used instead:
// a warning on stderr now, and kept for the one box the game shows for all
// of them at start-up.
void ReportUnreadableFile(const std::string& notice);
// The reports since the last call, oldest first.
std::vector<std::string> TakeUnreadableFileReports();

// Free bytes on the drive of the working folder.
uint64_t FreeSpace();

}  // namespace quill
