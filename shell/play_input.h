// A frame's input byte of a recording, to and from the polled key state.
#pragma once
#include <cstdint>

#include "formats/playdata.h"
#include "support/key.h"

namespace quill {

// The input byte of a frame from the polled state.
inline uint8_t PackPlayInput(const TKEY& k) {
  uint8_t b = 0;
  if (k.Up) b |= pkUp;
  if (k.Right) b |= pkRight;
  if (k.Left) b |= pkLeft;
  if (k.Down) b |= pkDown;
  if (k.A) b |= pkShot;
  if (k.PushB) b |= pkSub;
  if (k.PushC) b |= pkBomb;
  return b;
}

// A recorded byte into the seven fields the ship reads; the rest of the
// state stays as polled.
inline void UnpackPlayInput(uint8_t b, TKEY& k) {
  k.Up = (b & pkUp) ? 1 : 0;
  k.Right = (b & pkRight) ? 1 : 0;
  k.Left = (b & pkLeft) ? 1 : 0;
  k.Down = (b & pkDown) ? 1 : 0;
  k.A = (b & pkShot) ? 1 : 0;
  k.PushB = (b & pkSub) ? 1 : 0;
  k.PushC = (b & pkBomb) ? 1 : 0;
}

}  // namespace quill
