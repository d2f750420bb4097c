/*
 * Holds the one backend pointer without owning it; Platform() aborts the process while none is
 * set.
 */
#include <cstdio>
#include <cstdlib>

#include "platform/backend.h"

namespace quill {

namespace {
Backend* g_backend = nullptr;
}

Backend& Platform() {
  if (!g_backend) {
    std::fprintf(stderr, "no platform backend set\n");
    std::abort();
  }
  return *g_backend;
}

void SetPlatform(Backend* backend) { g_backend = backend; }

}  // namespace quill
