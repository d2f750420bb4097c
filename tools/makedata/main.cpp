// makedata DIR [--contact-sheet FILE] [--summary]: writes the default game
// folder; --summary also prints the level timings.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <string>

#include "tools/makedata/makedata.h"

namespace {

void PrintSummary() {
  using namespace quill::makedata;
  for (int stage = 1; stage <= StageCount; ++stage) {
    StageSummary s;
    BuildStage(stage, &s);
    std::printf(
        "stage %d: start speed %d (range %d..%d), %d message rows (+%d), boss row %d at frame %d (%d:%02d), "
        "loop %d..%d, %d enemies\n",
        s.stage, s.startSpeed, s.minSpeed, s.maxSpeed, s.messageRows, ExtraMessages(stage), s.bossRow,
        s.framesToBoss, s.framesToBoss / FramesPerSecond / 60, s.framesToBoss / FramesPerSecond % 60, s.loopTo + 1,
        s.loopFrom, s.enemies);
  }
}

constexpr const char* kUsage = "usage: makedata DIR [--contact-sheet FILE.png] [--summary]\n";

int UsageError(const std::string& why) {
  std::fprintf(stderr, "makedata: %s\n%s", why.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir, contact;
  bool summary = false;
  // Every argument starting with "-" is an option, so that a mistyped one
  // never becomes the folder to write.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--contact-sheet") {
      if (i + 1 >= argc) return UsageError("--contact-sheet needs a file name");
      contact = argv[++i];
    } else if (arg == "--summary") {
      summary = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return UsageError("unknown option " + arg);
    } else if (dir.empty() && !arg.empty()) {
      dir = arg;
    } else {
      return UsageError("unexpected argument \"" + arg + "\"");
    }
  }
  if (dir.empty()) return UsageError("no output folder given");
  std::string error;
  if (!quill::makedata::MakeLevels(dir, &error) || !quill::makedata::MakePictures(dir, contact, &error) ||
      !quill::makedata::MakeAudio(dir, &error)) {
    std::fprintf(stderr, "makedata: %s\n", error.c_str());
    return 1;
  }
  if (summary) PrintSummary();
  // Drop the font caches the picture maker filled, so leak checkers see a
  // clean exit.
  cairo_debug_reset_static_data();
  FcFini();
  std::fflush(stdout);
  return 0;
}
