// Boss body (record 0) and parts.
#pragma once
#include <cstdint>

namespace quill {

struct TBossPart {
  int16_t X = 0;
  int16_t Y = 0;
  int16_t Layer = 0;
  int32_t TargetX = 0;
  int32_t TargetY = 0;
  int32_t Frame = 0;
  int32_t EntryState = 0;
  int32_t Radius = 0;
  int32_t TargetRadius = 0;
  int32_t HP = 0;
  int32_t MaxHP = 0;
  int16_t HitX = 0;
  int16_t HitY = 0;
  int16_t HitWidth = 0;
  int16_t HitHeight = 0;
  int16_t OffsetX = 0;
  int16_t OffsetY = 0;
  uint8_t Attached = 0;
  uint8_t BlastKind = 0;
  int32_t Score = 0;
  uint8_t Destroyed = 0;
  uint8_t Active = 0;
  uint8_t BossType = 0;
  uint8_t Flash = 0;
  uint8_t Sheet = 0;
  int32_t Timer = 0;
  int32_t DrawMode = 0;
};

}  // namespace quill
