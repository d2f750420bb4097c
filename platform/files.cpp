/*
 * Maps the game's file names onto a host file system that may tell upper from lower case, then
 * does the file work on the result. The existence tests, reads and writes each pass the name
 * through ResolvePath first, then ask stat or hand the path to the file_io helpers. Relative names
 * start at the process's current directory. Separately, notices about unreadable files gather in
 * one process-wide list until they are taken.
 */
#include "platform/files.h"

#include "formats/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quill {

namespace {

// Empty pieces are kept: "data\maps/" gives "data", "maps" and "". ResolvePath skips them.
std::vector<std::string> SplitComponents(const std::string& name) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : name) {
    if (c == '\\' || c == '/') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

bool IsDir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

// Finds an entry of dir whose name equals want without regard to case.
bool MatchEntry(const std::string& dir, const std::string& want, std::string& found) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  bool ok = false;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, want.c_str()) == 0) {
      // Without an exact match the last fitting entry read stays, so directory order decides
      // between names that differ only in case.
      found = e->d_name;
      ok = true;
      if (want == e->d_name) break;  // an exact match wins
    }
  }
  ::closedir(d);
  return ok;
}

}  // namespace

std::string ResolvePath(const std::string& gameName) {
  const std::vector<std::string> parts = SplitComponents(gameName);
  std::string path;
  size_t i = 0;
  if (!gameName.empty() && (gameName[0] == '/' || gameName[0] == '\\')) {
    path = "/";
    // The leading separator produced an empty first piece, which the "/" already covers.
    i = 1;
  }
  // Turns false at the first component without a match, and the rest is then appended without
  // searching. With only "save" on disk, "SAVE\New.dat" becomes "save/New.dat".
  bool matching = true;
  for (; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part.empty() || part == ".") continue;
    std::string next = part;
    if (matching && part != "..") {
      std::string found;
      const std::string here = path.empty() ? "." : path;
      if (Exists(here + "/" + part)) {
        next = part;
      } else if (MatchEntry(here, part, found)) {
        next = found;
      } else {
        matching = false;
      }
    }
    if (path.empty()) {
      path = next;
    } else if (path == "/") {
      path += next;
    } else {
      path += "/" + next;
    }
  }
  return path.empty() ? "." : path;
}

bool FileExists(const std::string& gameName) {
  struct stat st;
  return ::stat(ResolvePath(gameName).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& gameName) { return IsDir(ResolvePath(gameName)); }

ReadResult ReadBlock(const std::string& gameName, void* buffer, size_t size, bool* longer) {
  // The cast needs ReadFileBlock's result values to be numbered like ReadResult.
  return static_cast<ReadResult>(ReadFileBlock(ResolvePath(gameName), buffer, size, longer));
}

bool ReadAll(const std::string& gameName, std::vector<uint8_t>& out) { return ReadFileAll(ResolvePath(gameName), out); }

bool WriteAtomic(const std::string& gameName, const void* data, size_t size, std::string* error,
                 const std::function<bool()>& readable) {
  return WriteFileAtomic(ResolvePath(gameName), data, size, error, readable);
}

uint64_t FreeSpace() {
  struct statvfs s;
  if (::statvfs(".", &s) != 0) return 0;
  // Widened before multiplying, so a large drive does not overflow a narrower type. A failed query
  // gives 0, just like a full drive.
  return static_cast<uint64_t>(s.f_bavail) * s.f_frsize;
}

namespace {
std::vector<std::string>& UnreadableFileReports() {
  // Built on first use, so even a report made while globals are being constructed finds a list.
  static std::vector<std::string> reports;
  return reports;
}
}  // namespace

void ReportUnreadableFile(const std::string& notice) {
  std::fprintf(stderr, "warning: %s\n", notice.c_str());
  UnreadableFileReports().push_back(notice);
}

std::vector<std::string> TakeUnreadableFileReports() {
  std::vector<std::string> taken;
  // The swap leaves the stored list empty, so a notice is handed out once.
  taken.swap(UnreadableFileReports());
  return taken;
}

}  // namespace quill
