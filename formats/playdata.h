// TPlayData: a recorded game, one input byte per play frame, and its file
// image (90016 bytes, little-endian, no header), shared by the game and the
// demo recorder.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/stage_data.h"

namespace quill {

constexpr size_t PlayDataSize = 90016;
constexpr int32_t PlayDataLastFrame = 89990;  // Keys[1..89990] hold frames
constexpr uint8_t PlayEndMark = 0xFF;

// Bits of a frame's input byte; bit 0 stays clear, so no input is the end mark.
enum : uint8_t {
  pkUp = 0x02,
  pkRight = 0x04,
  pkLeft = 0x08,
  pkDown = 0x10,
  pkShot = 0x20,
  pkSub = 0x40,
  pkBomb = 0x80,
};

struct TPlayData {
  std::array<uint8_t, PlayDataLastFrame + 1> Keys{};  // offset 0
  uint8_t AverageFps = 0;                             // 89991
  std::array<uint8_t, 9> Reserved1{};                 // 89992
  TShortString<3> PlayerName;                         // 90001
  uint8_t Character = 0;                              // 90005
  std::array<uint8_t, 2> Reserved2{};                 // 90006
  int32_t Score = 0;                                  // 90008
  int8_t Level = 0;                                   // 90012
  uint8_t Stage = 0;                                  // 90013
  std::array<uint8_t, 2> Reserved3{};                 // 90014
};

namespace playdata_offset {
constexpr size_t AverageFps = 89991, Reserved1 = 89992, PlayerName = 90001, Character = 90005, Reserved2 = 90006,
                 Score = 90008, Level = 90012, Stage = 90013, Reserved3 = 90014;
}

template <size_t N>
inline void PutBytes(uint8_t* out, size_t at, const std::array<uint8_t, N>& a) {
  for (size_t i = 0; i < N; ++i) out[at + i] = a[i];
}
template <size_t N>
inline void GetBytes(const uint8_t* in, size_t at, std::array<uint8_t, N>& a) {
  for (size_t i = 0; i < N; ++i) a[i] = in[at + i];
}

// out must hold PlayDataSize bytes.
inline void EncodePlayData(const TPlayData& r, uint8_t* out) {
  namespace o = playdata_offset;
  PutBytes(out, 0, r.Keys);
  out[o::AverageFps] = r.AverageFps;
  PutBytes(out, o::Reserved1, r.Reserved1);
  PutBytes(out, o::PlayerName, r.PlayerName.Raw);
  out[o::Character] = r.Character;
  PutBytes(out, o::Reserved2, r.Reserved2);
  const uint32_t score = static_cast<uint32_t>(r.Score);
  for (size_t i = 0; i < 4; ++i) out[o::Score + i] = static_cast<uint8_t>(score >> (8 * i));
  out[o::Level] = static_cast<uint8_t>(r.Level);
  out[o::Stage] = r.Stage;
  PutBytes(out, o::Reserved3, r.Reserved3);
}

// in must hold PlayDataSize bytes.
inline void DecodePlayData(const uint8_t* in, TPlayData& r) {
  namespace o = playdata_offset;
  GetBytes(in, 0, r.Keys);
  r.AverageFps = in[o::AverageFps];
  GetBytes(in, o::Reserved1, r.Reserved1);
  GetBytes(in, o::PlayerName, r.PlayerName.Raw);
  r.Character = in[o::Character];
  GetBytes(in, o::Reserved2, r.Reserved2);
  uint32_t score = 0;
  for (size_t i = 0; i < 4; ++i) score |= static_cast<uint32_t>(in[o::Score + i]) << (8 * i);
  r.Score = static_cast<int32_t>(score);
  r.Level = static_cast<int8_t>(in[o::Level]);
  r.Stage = in[o::Stage];
  GetBytes(in, o::Reserved3, r.Reserved3);
}

// The fields a replay uses as indexes and stage numbers: level -1..1,
// character 0..2, stage 0..6 (a full game, replayed from stage 1) or 11..15
// (one stage).
inline bool PlayDataFieldsValid(const TPlayData& r) {
  const bool stageOk = r.Stage <= 6 || (r.Stage >= 11 && r.Stage <= 15);
  return r.Level >= -1 && r.Level <= 1 && r.Character <= 2 && stageOk;
}

// "PlayData\PlayData7.PDF": the slot in decimal, no leading zeros.
inline std::string PlayDataFileName(int32_t slot) { return "PlayData\\PlayData" + std::to_string(slot) + ".PDF"; }

}  // namespace quill
