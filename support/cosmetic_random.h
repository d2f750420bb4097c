// The run-time library's clock-seeded generator: only for what changes the
// picture, never for play.
#pragma once
#include <cstdint>

namespace quill {

void SeedCosmeticRandom(uint64_t seed);
void SeedCosmeticRandomFromClock();
int32_t CosmeticRandom(int32_t n);  // 0..n-1, 0 for n < 1

}  // namespace quill
