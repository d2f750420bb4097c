// Plain host-path file transfer shared by the game and the editors.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quill {

enum class FileReadResult { Ok, Missing, Short, IoError };

// Reads the first size bytes of the file; the rest of a longer file is not
// read (longer, when given, tells whether there was more). A shorter file is
// Short and leaves the buffer untouched.
FileReadResult ReadFileBlock(const std::string& hostPath, void* buffer, size_t size, bool* longer = nullptr);
// The whole file; false (out untouched) when it cannot be read or holds
// more than limit bytes.
bool ReadFileAll(const std::string& hostPath, std::vector<uint8_t>& out, size_t limit = SIZE_MAX);

// Says whether the reader takes the file as it now stands.
using FileCheck = std::function<bool()>;

// Replaces the file atomically: a temporary file "<name>.tmp<digits>" in the
// same folder, synced, given the old file's permission bits, then renamed
// over the target. Refused before anything is written when the target or
// its folder is write-protected. Temporary files of this target that no
// live save holds are removed first, where the filesystem keeps file locks
// (without them a save goes on unlocked and removes none). When readable is
// given and says no for an existing file, that file is first kept as
// "<name>.bad" (a warning on stderr tells), and the save is refused when the
// copy cannot be made. On failure the old file stays, no temporary file is
// left, and error says why.
bool WriteFileAtomic(const std::string& hostPath, const void* data, size_t size, std::string* error = nullptr,
                     const FileCheck& readable = {});

// The name of the kept copy of an unreadable file.
std::string BadCopyName(const std::string& hostPath);

}  // namespace quill
