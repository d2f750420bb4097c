// Plain host-path file transfer shared by the game and the editors.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quill {

enum class FileReadResult { Ok, Missing, WrongSize, IoError };

// Reads exactly size bytes; any other length is WrongSize, buffer untouched.
FileReadResult ReadFileExact(const std::string& hostPath, void* buffer, size_t size);
bool ReadFileAll(const std::string& hostPath, std::vector<uint8_t>& out);
// Replaces the file atomically (temporary file in the same folder, fsync,
// rename); on failure the old file stays and error says why.
bool WriteFileAtomic(const std::string& hostPath, const void* data, size_t size, std::string* error = nullptr);

}  // namespace quill
