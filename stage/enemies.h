// Enemies.
#pragma once
#include <cstdint>

namespace quill {

struct TEnemy {
  int16_t X = 0, Y = 0;  // centre, playfield pixels
  int16_t Layer = 0;     // draw order; >= 100 can be hit, 100 = ground
  int16_t VX = 0;        // velocity, home x or direction, by movement
  int16_t VY = 0;        // velocity, or y in tenths for map-borne ones
  int32_t Frame = 0;
  int32_t Phase = 0;       // phase counter or gun angle
  int32_t FixedFrame = 0;  // above 0: shown instead of Frame
  int32_t Age = 0;
  int16_t HitX = 0, HitY = 0;
  int16_t HitWidth = 0, HitHeight = 0;
  uint8_t Movement = 0;
  uint8_t FirePattern = 0;
  uint8_t Blast = 0;
  uint8_t Sheet = 0;  // drawn from sheet slot 10 + Sheet
  int32_t HitPoint = 0;
  uint8_t Flash = 0;
  uint8_t Active = 0;
  int32_t Score = 0;
  // Set by the first move. Age can't mark it: some movements restart Age at
  // a random value, 0 included, and the first-move steps must not repeat.
  uint8_t Moved = 0;
};

constexpr int EnemyCount = 51;
constexpr int EnemyMovementCount = 17;

}  // namespace quill
