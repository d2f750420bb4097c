// Enemy bullets.
#pragma once
#include <cstdint>

namespace quill {

struct TEnemyBullet {
  int32_t X = 0, Y = 0;    // hundredths of a pixel
  int16_t VX = 0, VY = 0;  // hundredths per frame
  int32_t Frame = 0;
  int32_t Anim = 0;
  int32_t Age = 0;
  int16_t HitX = 0, HitY = 0;
  int16_t HitWidth = 0, HitHeight = 0;
  uint8_t Kind = 0;
  uint8_t Active = 0;
};

// Records 0..200 take part in play.
constexpr int EnemyBulletLast = 200;

}  // namespace quill
