// Shared pieces of the five boss programs.
#pragma once
#include <cstdint>

#include "stage/stg.h"

namespace quill {

// Optional listener for every fire call the boss programs make, with the
// arguments as given (also calls that EnemyFire drops off its window).
struct BossFireObserver {
  virtual ~BossFireObserver() = default;
  virtual void Fire(int32_t x, int32_t y, int32_t pattern, int32_t angle) = 0;
};
void SetBossFireObserver(BossFireObserver* observer);

namespace bossstep {

void Fire(TSTG& stg, int32_t x, int32_t y, int32_t pattern, int32_t angle);

// t mod n with the dividend's sign. A difficulty outside -1..1 can make an
// interval 0; x mod 0 is then taken as x, so such a test passes at most at
// one value of t instead of dividing by zero.
inline int32_t Rem(int32_t t, int32_t n) { return n == 0 ? t : t % n; }

// Sine table entry at a half-degree angle; angles outside 0..720 wrap.
inline int32_t Sine(const TSTG& stg, int32_t a) {
  if (a < 0 || a > 720) a = ((a % 720) + 720) % 720;
  return stg.SinTable[static_cast<size_t>(a)];
}

}  // namespace bossstep
}  // namespace quill
