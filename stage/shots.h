// Player shots and items.
#pragma once
#include <cstdint>

namespace quill {

struct TPlayerShot {
  uint8_t Active = 0;
};

struct TItem {
  uint8_t Active = 0;
};

}  // namespace quill
