// Linked into every test program: no display or sound device is needed, and
// the caches that system libraries keep until exit are not counted as leaks.
#include <cstdlib>

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libdbus\n"; }

namespace {

const bool kHeadless = [] {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  return true;
}();

}  // namespace
