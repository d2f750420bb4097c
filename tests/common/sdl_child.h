// The real SDL backend on SDL's dummy drivers, in a child process with a
// deadline and a resident memory limit: what it loads may crash or hang.
#pragma once
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/backend.h"
#include "tests/common/testutil.h"

namespace quill::test {

// Empty when body returned 0 in time; otherwise what went wrong (RunInChild).
inline std::string InSdlChild(const std::function<int(Backend&)>& body, int timeoutMs = 30000,
                              size_t rssLimit = size_t{1} << 30) {
  return RunInChild(
      [&body] {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        auto backend = MakeSdlBackend();
        SetPlatform(backend.get());
        const int code = body(*backend);
        SetPlatform(nullptr);
        backend.reset();
        return code;
      },
      timeoutMs, rssLimit);
}

}  // namespace quill::test
