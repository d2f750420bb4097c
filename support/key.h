// TKEY: the input state of one poll (keyboard and first joystick).
#pragma once
#include <cstdint>

namespace quill {

class TDDIDEX;

class TKEY {
 public:
  TKEY();  // loads "KeyCon.dat" or the defaults
  void Poll();
  void LoadKeyConfig();

  uint8_t Left = 0, Right = 0, Up = 0, Down = 0;
  uint8_t A = 0, B = 0, C = 0, D = 0;
  uint8_t OldA = 0, OldB = 0, OldC = 0, OldD = 0;
  uint8_t PushA = 0, PushB = 0, PushC = 0, PushD = 0;
  uint8_t OldLeft = 0, OldRight = 0, OldUp = 0, OldDown = 0;
  uint8_t PushLeft = 0, PushRight = 0, PushUp = 0, PushDown = 0;
  uint8_t OldEscape = 0, Escape = 0, PushEscape = 0;
  uint8_t KeyA = 90, KeyB = 88, KeyC = 67, KeyD = 86, KeyUp = 38, KeyDown = 40, KeyLeft = 37, KeyRight = 39;
  uint8_t AnyButton = 0;
};

}  // namespace quill
