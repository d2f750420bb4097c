// Player shots and items.
#pragma once
#include <cstdint>

namespace quill {

struct TPlayerShot {
  int32_t X = 0, Y = 0;
  int16_t VX = 0, VY = 0;  // pixels per frame
  int32_t Frame = 0;
  int32_t Age = 0;    // moves made (splash)
  int32_t Sheet = 0;  // sheet slot drawn; the laser's life counter
  int16_t Hits = 0;   // hits made so far: the chain multiplier
  int16_t HitX = 0, HitY = 0;
  int16_t HitWidth = 0, HitHeight = 0;
  uint8_t Kind = 0;  // 1..3 main, 4 splash, 10 laser
  uint8_t Damage = 0;
  uint8_t Active = 0;
};

struct TItem {
  int16_t X = 0, Y = 0;
  int16_t FallSpeed = 0;  // tenths of a pixel per frame
  uint8_t Kind = 0;       // 0 power, 1 bomb
  uint8_t Active = 0;
};

constexpr int PlayerShotCount = 76;
constexpr int ItemCount = 26;

// The hit box test: centres closer than half the summed sizes on both axes.
constexpr bool BoxesTouch(int64_t xA, int64_t yA, int64_t hxA, int64_t hyA, int64_t wA, int64_t hA, int64_t xB,
                          int64_t yB, int64_t hxB, int64_t hyB, int64_t wB, int64_t hB) {
  const int64_t dx = (xA + hxA) - (xB + hxB), dy = (yA + hyA) - (yB + hyB);
  return (dx < 0 ? -dx : dx) < (wA + wB) / 2 && (dy < 0 ? -dy : dy) < (hA + hB) / 2;
}

}  // namespace quill
