// The data tools' command lines: help, and options they do not know, which
// must never be taken for the folder to write.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/testutil.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int rc = -1;
  std::string out, err;
};

std::string Slurp(const std::string& path) {
  const std::vector<uint8_t> b = test::ReadFile(path);
  return std::string(b.begin(), b.end());
}

// Runs in the current folder, its outputs kept outside it.
Outcome RunTool(const std::string& tool, const std::string& args, const std::string& logs) {
  const std::string cmd = "\"" + tool + "\" " + args + " > \"" + logs + ".out\" 2> \"" + logs + ".err\"";
  const int status = std::system(cmd.c_str());
  Outcome o;
  o.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.out = Slurp(logs + ".out");
  o.err = Slurp(logs + ".err");
  return o;
}

TEST(ToolsUsage, HelpPrintsUsageAndUnknownOptionsMakeNothing) {
  test::TempDir logs;
  test::TempDir work;  // the current folder: it must stay empty
  const struct {
    const char* tool;
    const char* args;
    int rc;
  } cases[] = {
      {MAKEDATA_PATH, "--help", 0},       {MAKEDATA_PATH, "-h", 0},
      {MAKEDATA_PATH, "--bogus", 2},      {MAKEDATA_PATH, "-x out", 2},
      {MAKEDATA_PATH, "out --bogus", 2},  {MAKEDATA_PATH, "out --contact-sheet", 2},
      {MAKEDATA_PATH, "", 2},             {MAKEDATA_PATH, "out other", 2},
      {MAKEDEMO_PATH, "--help", 0},       {MAKEDEMO_PATH, "-h", 0},
      {MAKEDEMO_PATH, "--bogus", 2},      {MAKEDEMO_PATH, "", 2},
      {MAKEDEMO_PATH, "out --bogus", 2},
  };
  for (const auto& c : cases) {
    const std::string name = fs::path(c.tool).filename().string() + " " + c.args;
    const Outcome o = RunTool(c.tool, c.args, logs.Path() + "/log");
    EXPECT_EQ(o.rc, c.rc) << name << "\n" << o.err;
    // Help goes to the standard output, a usage error to the error output.
    const std::string& usage = c.rc == 0 ? o.out : o.err;
    EXPECT_NE(usage.find("usage: " + fs::path(c.tool).filename().string()), std::string::npos) << name;
    if (c.rc == 0) {
      EXPECT_EQ(o.err, "") << name;
    }
    EXPECT_TRUE(fs::is_empty(work.Path())) << name << " made something";
  }
}

}  // namespace
}  // namespace quill
