#include "formats/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quill {

namespace {

// Uses errno as it stands, so call it before anything else that may change it.
std::string Reason() { return std::strerror(errno); }

struct PathParts {
  std::string folder;
  std::string name;
};

// The folder is never empty for a path without one: "a.dat" gives "." and "/a.dat" gives "/", so
// it can be passed to stat and opendir directly.
PathParts Split(const std::string& path) {
  const size_t cut = path.find_last_of('/');
  if (cut == std::string::npos) return {".", path};
  if (cut == 0) return {"/", path.substr(1)};
  return {path.substr(0, cut), path.substr(cut + 1)};
}

constexpr const char* kTempMark = ".tmp";

// "<name>.tmp" and digits only, so no other target's temporary files match.
bool IsTempOf(const std::string& entry, const std::string& name) {
  const std::string stem = name + kTempMark;
  // At least one digit must follow the mark: for "a.dat", "a.dat.tmp12340007" matches, but
  // "a.dat.tmp" and "a.dat.tmp7x" do not.
  if (entry.size() <= stem.size() || entry.compare(0, stem.size(), stem) != 0) return false;
  for (size_t i = stem.size(); i < entry.size(); ++i)
    if (entry[i] < '0' || entry[i] > '9') return false;
  return true;
}

// The user's own protection counts even where the system would let us
// through (root passes every permission check): no write bit at all means
// the file or folder is not to be changed.
bool Writable(const std::string& path, const struct stat& st) {
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(path.c_str(), W_OK) == 0;
}

// Device and inode together identify a file, whatever name it was reached by.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A save holds a lock on its temporary file until the rename, so one that
// can be locked was left by a save that died.
void RemoveStaleTemps(const PathParts& target) {
  DIR* d = ::opendir(target.folder.c_str());
  if (!d) return;
  // The names are gathered first, so that nothing is deleted while the folder is still being read.
  std::vector<std::string> found;
  while (dirent* e = ::readdir(d))
    if (IsTempOf(e->d_name, target.name)) found.push_back(e->d_name);
  ::closedir(d);
  for (const std::string& entry : found) {
    const std::string path = target.folder + "/" + entry;
    // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open from hanging on a named
    // pipe.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held, named;
    // LOCK_NB skips a file that a live save holds instead of waiting for it. The name is then
    // compared with the locked file, because it may have been renamed away or created anew since
    // the open.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
        ::lstat(path.c_str(), &named) == 0 && SameFile(held, named))
      ::unlink(path.c_str());
    ::close(fd);
  }
}

// A filesystem that keeps no locks (NFS without its lock service) says so
// with one of these; saving goes on there unlocked.
bool LocksUnsupported(int err) { return err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS; }

int LockExclusive(int fd) {
  int r;
  while ((r = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
  }
  return r;
}

// Creates a fresh temporary file beside the target, locked where the
// filesystem keeps locks; -1 with errno, leaving no file behind.
int CreateTemp(const std::string& path, std::string& tmp) {
  static std::atomic<unsigned> serial{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%ld%04u", static_cast<long>(::getpid()), serial++ % 10000);
    tmp = path + kTempMark + digits;
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    if (LockExclusive(fd) != 0) {
      const int err = errno;
      // Without locks no cleaner can take the file either: it is ours.
      if (LocksUnsupported(err)) return fd;
      ::unlink(tmp.c_str());
      ::close(fd);
      errno = err;
      return -1;
    }
    // A cleaner that got there between the open and the lock has removed
    // the name (the file is gone with it); then start again with a new one.
    struct stat held, named;
    if (::fstat(fd, &held) == 0 && ::stat(tmp.c_str(), &named) == 0 && SameFile(held, named)) return fd;
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

// A single write may take only part of the data, so this goes on from where it stopped, and
// repeats a call that a signal interrupted.
bool WriteAll(int fd, const uint8_t* p, size_t left) {
  while (left > 0) {
    const ssize_t w = ::write(fd, p, left);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
  return true;
}

// Fills the temporary file; false with errno set.
using Filler = std::function<bool(int fd)>;

bool Replace(const std::string& path, const Filler& fill, std::string* error, const FileCheck& readable);

// Streams the file into "<name>.bad", replacing an older copy.
bool KeepBadCopy(const std::string& path, std::string* error) {
  const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    if (error) *error = "cannot keep a copy of the unreadable " + path + ": " + Reason();
    return false;
  }
  // The copy goes through Replace as well, so a failure leaves an older copy in place. The empty
  // check passed at the end stops this from making a bad copy of the bad copy.
  const bool ok = Replace(
      BadCopyName(path),
      [in](int fd) {
        uint8_t buf[65536];
        for (;;) {
          const ssize_t n = ::read(in, buf, sizeof buf);
          if (n == 0) return true;
          if (n < 0) {
            if (errno == EINTR) continue;
            return false;
          }
          if (!WriteAll(fd, buf, static_cast<size_t>(n))) return false;
        }
      },
      error, {});
  ::close(in);
  return ok;
}

// The order matters: the refusals come before any change to the folder, and the rename comes last,
// so every earlier failure leaves the target as it was.
bool Replace(const std::string& path, const Filler& fill, std::string* error, const FileCheck& readable) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  const PathParts target = Split(path);
  struct stat old;
  const bool hadOld = ::stat(path.c_str(), &old) == 0;
  if (hadOld) {
    if (!S_ISREG(old.st_mode)) return fail(path + " is not a plain file; it is not replaced");
    if (!Writable(path, old)) return fail(path + " is write-protected; it is not replaced");
  } else if (errno != ENOENT) {
    return fail("cannot reach " + path + ": " + Reason());
  }
  struct stat folder;
  if (::stat(target.folder.c_str(), &folder) != 0)
    return fail("cannot save " + path + ": the folder " + target.folder + ": " + Reason());
  if (!S_ISDIR(folder.st_mode)) return fail("cannot save " + path + ": " + target.folder + " is not a folder");
  if (!Writable(target.folder, folder))
    return fail("cannot save " + path + ": the folder " + target.folder + " is write-protected");

  // The check is asked only about an existing file, and an empty one counts as no check. The copy
  // must succeed before the save goes on, since the rename would discard the only original.
  if (hadOld && readable && !readable()) {
    if (!KeepBadCopy(path, error)) return false;
    std::fprintf(stderr, "warning: %s could not be read; it is kept as %s\n", path.c_str(),
                 BadCopyName(path).c_str());
  }

  RemoveStaleTemps(target);
  std::string tmp;
  const int fd = CreateTemp(path, tmp);
  if (fd < 0) return fail("cannot save " + path + ": no temporary file in the folder " + target.folder + ": " + Reason());
  auto abandon = [&](const std::string& what) {
    // The reason is taken first because unlink and close may overwrite errno.
    const std::string why = what + ": " + Reason();
    ::unlink(tmp.c_str());
    ::close(fd);
    return fail(why);
  };
  if (!fill(fd)) return abandon("cannot write " + path);
  // The temporary file was created with 0644 less the umask; this gives it the old file's bits
  // while it still has its temporary name. A new target keeps the creation mode.
  if (hadOld && ::fchmod(fd, old.st_mode & 0777) != 0) return abandon("cannot keep the permissions of " + path);
  // Synced before the rename, so that after a crash the name does not lead to data that never
  // reached the disk.
  if (::fsync(fd) != 0) return abandon("cannot write " + path);
  // Still locked, so no cleaner takes the file before it has its name.
  if (::rename(tmp.c_str(), path.c_str()) != 0) return abandon("cannot replace " + path);
  ::close(fd);
  return true;
}

}  // namespace

FileReadResult ReadFileBlock(const std::string& hostPath, void* buffer, size_t size, bool* longer) {
  FILE* f = std::fopen(hostPath.c_str(), "rb");
  if (!f) return errno == ENOENT ? FileReadResult::Missing : FileReadResult::IoError;
  // Reading into a separate buffer leaves the caller's untouched on a short read or an error.
  std::vector<uint8_t> tmp(size);
  const size_t got = std::fread(tmp.data(), 1, size, f);
  // One extra byte is tried only when the caller asked and the block was full. An error on that
  // byte is caught by the ferror call below.
  const bool more = got == size && longer != nullptr && std::fgetc(f) != EOF;
  const bool err = std::ferror(f) != 0;
  std::fclose(f);
  if (err) return FileReadResult::IoError;
  if (got != size) return FileReadResult::Short;
  if (size) std::memcpy(buffer, tmp.data(), size);
  if (longer) *longer = more;
  return FileReadResult::Ok;
}

bool ReadFileAll(const std::string& hostPath, std::vector<uint8_t>& out, size_t limit) {
  FILE* f = std::fopen(hostPath.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> data;
  // Sized once from the file's length where it is known, so a large file
  // costs its bytes and not the growth of the buffer.
  struct stat st;
  if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    data.reserve(std::min<uint64_t>(static_cast<uint64_t>(st.st_size), limit));
  uint8_t buf[65536];
  size_t n;
  bool tooLong = false;
  while (!tooLong && (n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    tooLong = n > limit - data.size();
    if (!tooLong) data.insert(data.end(), buf, buf + n);
  }
  const bool err = tooLong || std::ferror(f) != 0;
  std::fclose(f);
  if (err) return false;
  out.swap(data);
  return true;
}

bool WriteFileAtomic(const std::string& hostPath, const void* data, size_t size, std::string* error,
                     const FileCheck& readable) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  // The filler only borrows the caller's data, which is enough because Replace runs it before
  // returning.
  return Replace(hostPath, [bytes, size](int fd) { return WriteAll(fd, bytes, size); }, error, readable);
}

std::string BadCopyName(const std::string& hostPath) { return hostPath + ".bad"; }

}  // namespace quill
