/*
 * Draws numbers from one process-wide Mersenne Twister, built and seeded from the steady clock on
 * first use; either seed function restarts its sequence for all later callers.
 */
#include "support/cosmetic_random.h"

#include <chrono>
#include <random>

namespace quill {

namespace {
std::mt19937_64& Engine() {
  static std::mt19937_64 e(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return e;
}
}  // namespace

void SeedCosmeticRandom(uint64_t seed) { Engine().seed(seed); }

void SeedCosmeticRandomFromClock() {
  Engine().seed(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

int32_t CosmeticRandom(int32_t n) {
  if (n < 1) return 0;
  // The unsigned 64-bit remainder cannot be negative.
  return static_cast<int32_t>(Engine()() % static_cast<uint64_t>(n));
}

}  // namespace quill
