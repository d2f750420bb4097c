// Boss body (record 0) and parts.
#pragma once
#include <cstdint>

namespace quill {

struct TBossPart {
  int16_t X = 0;
  int16_t Y = 0;
  int16_t Layer = 0;  // drawing order; shots hit it only at 102..198
  int32_t TargetX = 0;
  int32_t TargetY = 0;
  int32_t Frame = 0;  // 1 intact, the sheet's frame count once destroyed
  int32_t EntryState = 0;
  int32_t Radius = 0;        // tenths of a pixel
  int32_t TargetRadius = 0;  // tenths of a pixel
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
  uint8_t Destroyed = 0;  // 0 intact, 1 destroyed, 2 removed
  uint8_t Active = 0;
  uint8_t BossType = 0;  // body only: the stage 1..5
  uint8_t Flash = 0;
  uint8_t Sheet = 0;  // drawn from sheet slot 30 + Sheet
  int32_t Timer = 0;
  int32_t DrawMode = 0;
};

constexpr int BossPartCount = 11;
constexpr int BossSheetSlot = 30;

// True for the stages that have a boss.
constexpr bool IsBossType(int32_t bossType) { return bossType >= 1 && bossType <= 5; }

// The set-up values of one record of a stage's boss; false (and a zero
// record) when the stage has no boss or the table does not list the record.
bool BossTableRecord(int32_t stage, int32_t record, TBossPart& out);

}  // namespace quill
