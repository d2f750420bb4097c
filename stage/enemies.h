// Enemies.
#pragma once
#include <cstdint>

namespace quill {

struct TEnemy {
  uint8_t Active = 0;
  uint8_t Flash = 0;
};

}  // namespace quill
