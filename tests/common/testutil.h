// Small helpers shared by the tests: a temporary working folder and a BMP
// writer for fixture pictures.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace quill::test {

// Makes a fresh folder, changes into it, and removes it afterwards.
class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/quilltest.XXXXXX";
    path_ = ::mkdtemp(tmpl);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::filesystem::path old_;
};

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// 24-bit BMP; colour(x, y) gives $RRGGBB.
inline void WriteBmp(const std::string& path, int w, int h, const std::function<uint32_t(int, int)>& colour) {
  const int rowBytes = (w * 3 + 3) & ~3;
  const uint32_t size = 54 + static_cast<uint32_t>(rowBytes) * h;
  std::vector<uint8_t> b(size, 0);
  auto put32 = [&b](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(w));
  put32(22, static_cast<uint32_t>(h));
  b[26] = 1;
  b[28] = 24;
  put32(34, static_cast<uint32_t>(rowBytes) * h);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = b.data() + 54 + static_cast<size_t>(h - 1 - y) * rowBytes;
    for (int x = 0; x < w; ++x) {
      const uint32_t c = colour(x, y);
      row[3 * x] = static_cast<uint8_t>(c);
      row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(c >> 16);
    }
  }
  WriteFile(path, b);
}

inline void WriteSolidBmp(const std::string& path, int w, int h, uint32_t rgb) {
  WriteBmp(path, w, h, [rgb](int, int) { return rgb; });
}

// Resident memory of a process in bytes, from its status file; 0 when gone.
inline size_t ResidentBytes(pid_t pid, const char* field = "VmRSS:") {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (f >> key) {
    if (key == field) {
      size_t kb = 0;
      f >> kb;
      return kb * 1024;
    }
  }
  return 0;
}

// Runs body in a child process, which returns its exit code. Empty when it
// returned 0 in time; otherwise what went wrong: a code, a signal (a crash),
// no end before the deadline, or more resident memory than rssLimit.
inline std::string RunInChild(const std::function<int()>& body, int timeoutMs, size_t rssLimit = size_t{1} << 30) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return "cannot fork";
  if (pid == 0) ::_exit(body());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
      if (WIFEXITED(status) && WEXITSTATUS(status) != 0) return "exit code " + std::to_string(WEXITSTATUS(status));
      return "";
    }
    std::string problem;
    if (std::chrono::steady_clock::now() > deadline) problem = "no end within " + std::to_string(timeoutMs) + " ms";
    if (ResidentBytes(pid) > rssLimit) problem = "more than " + std::to_string(rssLimit >> 20) + " MB resident";
    if (!problem.empty()) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return problem;
    }
    ::usleep(2000);
  }
}

}  // namespace quill::test
