// Enemy bullets.
#pragma once
#include <cstdint>

namespace quill {

struct TEnemyBullet {
  uint8_t Active = 0;
};

}  // namespace quill
