/*
 * Exercises block reads, whole-file reads and atomic saves against real files, checking results,
 * error texts, permission bits and what is left in the folder. Tests create a TempDir first and
 * then use relative names, so its directory has to be the working one. Saves go through one helper
 * that writes the same four bytes, so a target equal to kNew was replaced. Lock failures come from
 * a flock defined here and steered by a process-wide errno value, which has to be back at zero
 * before other tests run. Cases needing another user or real concurrency fork children, which
 * report only through their exit status.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "formats/file_io.h"
#include "tests/common/testutil.h"

namespace {
// Set to an errno value, every flock of this program fails with it: a
// filesystem that keeps no locks.
std::atomic<int> g_flockError{0};
}  // namespace

// Defined in the program itself, this takes precedence over the C library's flock for calls bound
// at load time. With the value at zero, calls pass through unchanged.
extern "C" int flock(int fd, int operation) noexcept {
  if (const int err = g_flockError.load()) {
    errno = err;
    return -1;
  }
  using Real = int (*)(int, int);
  // RTLD_NEXT looks past this program for the next definition; calling flock by name here would
  // recurse without end.
  static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "flock"));
  return real(fd, operation);
}

namespace quill {
namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t> kNew = {5, 6, 7, 8};

bool Save(const std::string& path, std::string* error = nullptr, const FileCheck& readable = {}) {
  return WriteFileAtomic(path, kNew.data(), kNew.size(), error, readable);
}

// Masks off the file type but keeps the setuid, setgid and sticky bits: st_mode 0100640 gives
// 0640. A failed stat gives 0, so a missing file looks like one with no permissions.
mode_t Mode(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(FileIo, ReadBlockTakesTheFirstBytesOfALongerFile) {
  test::TempDir dir;
  // The 9s make it visible whether a short read touched the buffer.
  uint8_t buf[4] = {9, 9, 9, 9};
  bool longer = true;
  EXPECT_EQ(ReadFileBlock("a.dat", buf, 4, &longer), FileReadResult::Missing);
  test::WriteFile("a.dat", {1, 2, 3});
  EXPECT_EQ(ReadFileBlock("a.dat", buf, 4, &longer), FileReadResult::Short);
  EXPECT_EQ(buf[0], 9);
  test::WriteFile("a.dat", {1, 2, 3, 4});
  EXPECT_EQ(ReadFileBlock("a.dat", buf, 4, &longer), FileReadResult::Ok);
  EXPECT_FALSE(longer);
  EXPECT_EQ(buf[3], 4);
  test::WriteFile("a.dat", {4, 3, 2, 1, 0});
  EXPECT_EQ(ReadFileBlock("a.dat", buf, 4, &longer), FileReadResult::Ok);
  EXPECT_TRUE(longer);
  EXPECT_EQ(buf[0], 4);
  EXPECT_EQ(buf[3], 1);
  fs::create_directory("folder.dat");
  // A folder exists but cannot be read as a file, so the result must differ from Missing.
  EXPECT_EQ(ReadFileBlock("folder.dat", buf, 4), FileReadResult::IoError);
}

TEST(FileIo, ReadAllRefusesAFileOverItsLimit) {
  test::TempDir dir;
  const std::vector<uint8_t> bytes(70000, 7);  // more than one read's buffer
  test::WriteFile("a.dat", bytes);
  // The one byte already there shows that a refused read leaves the vector alone and that a
  // successful one replaces its content instead of appending.
  std::vector<uint8_t> out{1};
  // The limit is inclusive: 69999 refuses 70000 bytes, 70000 accepts them.
  EXPECT_FALSE(ReadFileAll("a.dat", out, bytes.size() - 1));
  EXPECT_EQ(out, std::vector<uint8_t>{1});
  EXPECT_TRUE(ReadFileAll("a.dat", out, bytes.size()));
  EXPECT_EQ(out, bytes);
}

TEST(FileIo, AProtectedTargetIsRefusedAndLeftUntouched) {
  test::TempDir dir;
  test::WriteFile("a.dat", {1, 2, 3});
  ::chmod("a.dat", 0444);
  std::string error;
  EXPECT_FALSE(Save("a.dat", &error));
  EXPECT_EQ(error, "a.dat is write-protected; it is not replaced");
  EXPECT_EQ(test::ReadFile("a.dat"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(Mode("a.dat"), 0444u);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 1);  // no temporary file made
}

TEST(FileIo, TheNewFileKeepsTheOldPermissionBits) {
  test::TempDir dir;
  // Each mode keeps the owner's write bit, since a protected target would be refused. Under a
  // umask of 022 a newly created file could not get 0777, so that mode shows the bits are set
  // explicitly.
  for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0604}, mode_t{0777}}) {
    test::WriteFile("a.dat", {1});
    ::chmod("a.dat", mode);
    ASSERT_TRUE(Save("a.dat"));
    EXPECT_EQ(test::ReadFile("a.dat"), kNew);
    EXPECT_EQ(Mode("a.dat"), mode);
  }
}

TEST(FileIo, AFolderThatTakesNoTemporaryFileIsNamed) {
  test::TempDir dir;
  fs::create_directory("locked");
  test::WriteFile("locked/a.dat", {1, 2});
  ::chmod("locked", 0555);
  std::string error;
  EXPECT_FALSE(Save("locked/a.dat", &error));
  EXPECT_EQ(error, "cannot save locked/a.dat: the folder locked is write-protected");
  EXPECT_FALSE(Save("locked/b.dat", &error));
  EXPECT_EQ(error, "cannot save locked/b.dat: the folder locked is write-protected");
  ::chmod("locked", 0755);
  EXPECT_EQ(test::ReadFile("locked/a.dat"), (std::vector<uint8_t>{1, 2}));
  // Only a.dat is counted: neither b.dat nor a temporary file was created.
  EXPECT_EQ(std::distance(fs::directory_iterator("locked"), {}), 1);

  EXPECT_FALSE(Save("gone/a.dat", &error));
  EXPECT_EQ(error, "cannot save gone/a.dat: the folder gone: No such file or directory");
  EXPECT_FALSE(fs::exists("gone"));
}

// The system's own checks, as a user who passes them only where the mode
// bits let him: a child process that drops to "nobody".
TEST(FileIo, AnotherUsersFileAndFolderAreRefusedBySystemChecks) {
  const passwd* nobody = ::getpwnam("nobody");
  // Only root can switch to another user, and the files must belong to someone other than nobody.
  if (::geteuid() != 0 || nobody == nullptr) GTEST_SKIP() << "needs root and the user nobody";
  test::TempDir dir;
  ::chmod(dir.Path().c_str(), 0755);
  test::WriteFile("theirs.dat", {1, 2, 3});  // root's, 0644: writable bits set, but not for nobody
  fs::create_directory("open");
  ::chmod("open", 0777);
  // Anyone may create and rename files in this folder, so a rename over root's file would succeed.
  // The refusal has to come from a check of the target itself.
  test::WriteFile("open/theirs.dat", {1, 2, 3});
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first, because after setuid the process may no longer change it. Exit code 10
    // cannot be confused with the failure bits below, which add up to at most 7; 5, for example,
    // means the first and third checks failed. Using _exit keeps the child from running the
    // parent's destructors and exit handlers.
    if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(10);
    std::string error;
    int bad = 0;
    if (Save("open/theirs.dat", &error) || error != "open/theirs.dat is write-protected; it is not replaced")
      bad |= 1;
    // A find result of 0 means the message starts with this text; what follows is left open.
    if (Save("mine.dat", &error) || error.find("cannot save mine.dat: the folder . is write-protected") != 0)
      bad |= 2;
    if (!Save("open/mine.dat", &error)) bad |= 4;
    ::_exit(bad);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(test::ReadFile("open/theirs.dat"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(test::ReadFile("open/mine.dat"), kNew);
}

TEST(FileIo, StaleTemporaryFilesOfTheTargetGoAtItsNextSave) {
  test::TempDir dir;
  // Only digits may follow ".tmp", and the second number does not fit in 32 bits. Each name in the
  // next list breaks the pattern in another way.
  const std::vector<std::string> stale = {"a.dat.tmp123", "a.dat.tmp4567890123"};
  const std::vector<std::string> others = {"b.dat.tmp123", "a.dat.tmp", "a.dat.tmpx1", "a.dat.tmp1.tmp2",
                                           "a.dat.bad", "xa.dat.tmp1"};
  for (const std::string& name : stale) test::WriteFile(name, {1});
  for (const std::string& name : others) test::WriteFile(name, {1});
  // A save in progress elsewhere holds its temporary file locked.
  test::WriteFile("a.dat.tmp77", {1});
  // The lock belongs to this open file description, so a separate open of the file conflicts with
  // it even within one process. It lasts until the descriptor is closed.
  const int live = ::open("a.dat.tmp77", O_RDONLY);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);
  ASSERT_TRUE(Save("a.dat"));
  ::close(live);
  for (const std::string& name : stale) EXPECT_FALSE(fs::exists(name)) << name;
  for (const std::string& name : others) EXPECT_TRUE(fs::exists(name)) << name;
  EXPECT_TRUE(fs::exists("a.dat.tmp77"));
  EXPECT_EQ(test::ReadFile("a.dat"), kNew);
  ASSERT_TRUE(Save("a.dat"));  // now nobody holds it
  EXPECT_FALSE(fs::exists("a.dat.tmp77"));
}

// Savers of one target at the same time never take each other's temporary
// file for a stale one.
TEST(FileIo, ConcurrentSavesOfOneTargetAllSucceed) {
  test::TempDir dir;
  std::vector<pid_t> children;
  // Four processes make 200 saves each, and one failed save turns its child's exit status to 1.
  for (int c = 0; c < 4; ++c) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      for (int i = 0; i < 200; ++i)
        if (!Save("a.dat")) ::_exit(1);
      ::_exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(test::ReadFile("a.dat"), kNew);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 1);
}

TEST(FileIo, AnUnreadableFileIsKeptAsBadBeforeItIsReplaced) {
  test::TempDir dir;
  bool takes = false;
  // Captured by reference, so flipping takes changes the answer for later saves; the file's
  // content plays no part.
  const FileCheck readable = [&takes] { return takes; };
  ASSERT_TRUE(Save("a.dat", nullptr, readable));  // nothing there: nothing kept
  EXPECT_FALSE(fs::exists("a.dat.bad"));
  const std::vector<uint8_t> first = {1, 2, 3};
  test::WriteFile("a.dat", first);
  ASSERT_TRUE(Save("a.dat", nullptr, readable));
  EXPECT_EQ(test::ReadFile("a.dat.bad"), first);
  EXPECT_EQ(test::ReadFile("a.dat"), kNew);
  // A later unreadable file replaces the older copy.
  const std::vector<uint8_t> second = {9};
  test::WriteFile("a.dat", second);
  ASSERT_TRUE(Save("a.dat", nullptr, readable));
  EXPECT_EQ(test::ReadFile("a.dat.bad"), second);
  // A readable file is replaced without a copy.
  takes = true;
  test::WriteFile("a.dat", {7, 7, 7, 7});
  ASSERT_TRUE(Save("a.dat", nullptr, readable));
  EXPECT_EQ(test::ReadFile("a.dat.bad"), second);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 2);

  // No copy, no save: the unreadable file stays as it is.
  takes = false;
  test::WriteFile("a.dat", first);
  // The copy from the earlier saves must go first, since a folder cannot be created over a plain
  // file.
  fs::remove("a.dat.bad");
  fs::create_directory("a.dat.bad");
  std::string error;
  EXPECT_FALSE(Save("a.dat", &error, readable));
  EXPECT_EQ(error, "a.dat.bad is not a plain file; it is not replaced");
  EXPECT_EQ(test::ReadFile("a.dat"), first);
}

TEST(FileIo, SavesGoOnWhereTheFilesystemKeepsNoLocks) {
  test::TempDir dir;
  for (const int err : {ENOLCK, EOPNOTSUPP, ENOSYS}) {
    test::WriteFile("a.dat", {1});
    // Without locks a dead save's file cannot be told from a live one's.
    test::WriteFile("a.dat.tmp123", {1});
    g_flockError = err;
    std::string error;
    // Both results are stored and the error value cleared before anything is checked, so no
    // expectation runs with locks failing.
    const bool first = Save("a.dat", &error);
    const bool second = Save("a.dat");
    g_flockError = 0;
    EXPECT_TRUE(first && second) << std::strerror(err) << ": " << error;
    EXPECT_EQ(test::ReadFile("a.dat"), kNew);
    EXPECT_TRUE(fs::exists("a.dat.tmp123"));
    // The two entries are a.dat and the old temporary file; the two saves left none of their own.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 2) << std::strerror(err);
    fs::remove("a.dat.tmp123");
  }
  // Any other failure of the lock fails the save and leaves nothing behind.
  test::WriteFile("a.dat", {1});
  g_flockError = EIO;
  std::string error;
  const bool saved = Save("a.dat", &error);
  g_flockError = 0;
  EXPECT_FALSE(saved);
  // Only the system's error text is required, not the whole message.
  EXPECT_NE(error.find(std::strerror(EIO)), std::string::npos) << error;
  EXPECT_EQ(test::ReadFile("a.dat"), std::vector<uint8_t>{1});
  EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 1);
}

}  // namespace
}  // namespace quill
