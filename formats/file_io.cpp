#include "formats/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quill {

FileReadResult ReadFileExact(const std::string& hostPath, void* buffer, size_t size) {
  FILE* f = std::fopen(hostPath.c_str(), "rb");
  if (!f) return errno == ENOENT ? FileReadResult::Missing : FileReadResult::IoError;
  std::vector<uint8_t> tmp(size + 1);
  const size_t got = std::fread(tmp.data(), 1, size + 1, f);
  const bool err = std::ferror(f) != 0;
  std::fclose(f);
  if (err) return FileReadResult::IoError;
  if (got != size) return FileReadResult::WrongSize;
  if (size) std::memcpy(buffer, tmp.data(), size);
  return FileReadResult::Ok;
}

bool ReadFileAll(const std::string& hostPath, std::vector<uint8_t>& out) {
  FILE* f = std::fopen(hostPath.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> data;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
  const bool err = std::ferror(f) != 0;
  std::fclose(f);
  if (err) return false;
  out.swap(data);
  return true;
}

bool WriteFileAtomic(const std::string& hostPath, const void* data, size_t size, std::string* error) {
  const std::string& path = hostPath;
  const std::string tmp = path + ".tmp" + std::to_string(::getpid());
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + " " + path + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  };
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return fail("cannot create");
  const uint8_t* p = static_cast<const uint8_t*>(data);
  size_t left = size;
  while (left > 0) {
    const ssize_t w = ::write(fd, p, left);
    if (w < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return fail("cannot write");
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
  if (::fsync(fd) != 0) {
    ::close(fd);
    return fail("cannot sync");
  }
  if (::close(fd) != 0) return fail("cannot close");
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot replace");
  return true;
}

}  // namespace quill
