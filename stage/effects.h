// Explosions, particles and floating score texts.
#pragma once
#include <cstdint>

namespace quill {

struct TExplosion {
  uint8_t Active = 0;
};

struct TParticle {
  uint8_t Active = 0;
};

struct TScoreText {
  uint8_t Active = 0;
};

}  // namespace quill
