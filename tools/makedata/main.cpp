// makedata DIR [--contact-sheet FILE] [--summary]: writes the default game
// folder; --summary also prints the level timings.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstring>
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: makedata DIR [--contact-sheet FILE.png] [--summary]\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::string contact;
  bool summary = false;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--contact-sheet") == 0 && i + 1 < argc) contact = argv[++i];
    else if (std::strcmp(argv[i], "--summary") == 0) summary = true;
  }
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
