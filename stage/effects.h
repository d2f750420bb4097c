// Explosions, particles and floating score texts.
#pragma once
#include <array>
#include <cstdint>

namespace quill {

struct TExplosion {
  int16_t X = 0, Y = 0;
  int16_t DX = 0, DY = 0;
  int32_t Frame = 0;  // updates done
  int32_t Age = 0;    // raised at the start of each update
  uint8_t Kind = 0;
  uint8_t Active = 0;
};

struct TParticle {
  int16_t X = 0, Y = 0;
  int16_t DX = 0, DY = 0;  // spiral: its centre; ember: its target
  int32_t Frame = 0;       // cell of the effect sheet, from 1
  int32_t Age = 0;
  int32_t Angle = 0;       // spiral only, half-degrees
  uint8_t Kind = 0;
  uint8_t Active = 0;
};

constexpr int ScoreTextCapacity = 44;

struct TScoreText {
  int16_t X = 0, Y = 0;
  int32_t Timer = 0;
  std::array<uint8_t, ScoreTextCapacity> Glyphs{};
  int32_t Length = 0;
  uint8_t Active = 0;
};

}  // namespace quill
