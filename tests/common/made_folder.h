// A game folder made by makedata, cached in the build tree.
#pragma once
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace quill::test {

// makedata takes about ten seconds and ctest runs every test in a process of
// its own: the folder is made once into buildDir/cacheName and reused while
// makedata stays the same program. Tests work on copies of it.
inline std::string MadeGameFolder(const std::string& makedata, const std::string& buildDir,
                                  const std::string& cacheName) {
  namespace fs = std::filesystem;
  const auto stamp = [&makedata] {
    std::error_code ec;
    const auto size = fs::file_size(makedata, ec);
    const auto time = fs::last_write_time(makedata, ec).time_since_epoch().count();
    return std::to_string(size) + " " + std::to_string(time);
  };
  const std::string root = buildDir + "/" + cacheName;
  fs::create_directories(root);
  const int lock = ::open((root + "/lock").c_str(), O_CREAT | O_RDWR, 0644);
  if (lock >= 0) ::flock(lock, LOCK_EX);
  const std::string data = root + "/game";
  const std::string stampFile = root + "/stamp";
  std::string old;
  {
    std::ifstream f(stampFile);
    std::getline(f, old);
  }
  if (old != stamp() || !fs::exists(data + "/stage1.stg")) {
    std::error_code ec;
    fs::remove_all(data, ec);
    fs::remove(stampFile, ec);
    const std::string cmd = "\"" + makedata + "\" \"" + data + "\" > \"" + root + "/log\" 2>&1";
    if (std::system(cmd.c_str()) == 0) {
      std::ofstream f(stampFile);
      f << stamp() << "\n";
    }
  }
  if (lock >= 0) {
    ::flock(lock, LOCK_UN);
    ::close(lock);
  }
  return data;
}

}  // namespace quill::test
