/*
 * Merges the joystick and the keyboard into one set of 0/1 flags per poll and derives from them
 * which inputs have just gone down. The key codes come from a small file, read at construction,
 * with built-in codes as the fallback. The Old fields carry the state from one poll to the next,
 * so Poll belongs once in each frame: a second call would clear the Push flags before anyone reads
 * them.
 */
#include "support/key.h"

#include <cstdio>

#include "platform/backend.h"
#include "platform/dddd.h"
#include "platform/files.h"
#include "platform/vk.h"
#include "support/defs.h"

namespace quill {

namespace defs {
TDDDD* DDDD = nullptr;
TDDSD* DDSD = nullptr;
Talpha16* Alpha = nullptr;
TKEY* Key = nullptr;
}  // namespace defs

namespace KeyDefs {
TDDIDEX* DDIDEX = nullptr;
}

TKEY::TKEY() { LoadKeyConfig(); }

void TKEY::LoadKeyConfig() {
  uint8_t codes[8] = {90, 88, 67, 86, 38, 40, 37, 39};
  if (FileExists("KeyCon.Dat")) {
    uint8_t raw[8];
    // The bytes go to a separate buffer first, so a short or failed read leaves all eight defaults
    // in place and never a mixture.
    const ReadResult got = ReadBlock("KeyCon.dat", raw, sizeof raw);
    if (got == ReadResult::Ok) {
      for (int i = 0; i < 8; ++i) codes[i] = raw[i];
    } else {
      ReportUnreadableFile(std::string("KeyCon.dat ") +
                           (got == ReadResult::Short ? "is shorter than 8 bytes" : "cannot be read") +
                           "; the default keys are used.");
    }
  }
  KeyA = codes[0];
  KeyB = codes[1];
  KeyC = codes[2];
  KeyD = codes[3];
  KeyUp = codes[4];
  KeyDown = codes[5];
  KeyLeft = codes[6];
  KeyRight = codes[7];
}

void TKEY::Poll() {
  Left = Right = Up = Down = 0;
  A = B = C = D = 0;
  PushA = PushB = PushC = PushD = 0;
  PushLeft = PushRight = PushUp = PushDown = 0;
  Escape = PushEscape = 0;

  if (KeyDefs::DDIDEX) {
    KeyDefs::DDIDEX->Poll(2);
    int x = 0, y = 0;
    KeyDefs::DDIDEX->GetJoyState(x, y);
    if (y < 0) Up = 1;
    if (y > 0) Down = 1;
    if (x < 0) Left = 1;
    if (x > 0) Right = 1;
    if (KeyDefs::DDIDEX->Button(0)) A = 1;
    if (KeyDefs::DDIDEX->Button(1)) B = 1;
    if (KeyDefs::DDIDEX->Button(2)) C = 1;
    if (KeyDefs::DDIDEX->Button(3)) D = 1;
  }

  Backend& p = Platform();
  auto down = [&p](int key) { return p.KeyDown(key); };
  if (down(KeyLeft) || down(vk::Numpad4)) Left = 1;
  if (down(KeyRight) || down(vk::Numpad6)) Right = 1;
  if (down(KeyUp) || down(vk::Numpad8)) Up = 1;
  if (down(KeyDown) || down(vk::Numpad2)) Down = 1;
  if (down(KeyA) || down('B')) A = 1;
  if (down(KeyB) || down('N')) B = 1;
  if (down(KeyC) || down('M')) C = 1;
  if (down(KeyD)) D = 1;

  // Set only on the poll where the input goes from up to down: A held for three polls gives PushA
  // 1, 0, 0.
  PushA = A && !OldA;
  PushB = B && !OldB;
  PushC = C && !OldC;
  PushD = D && !OldD;
  PushLeft = Left && !OldLeft;
  PushRight = Right && !OldRight;
  PushUp = Up && !OldUp;
  PushDown = Down && !OldDown;

  if (down(vk::Escape)) Escape = 1;
  PushEscape = Escape && !OldEscape;
  AnyButton = (A || B || C || D || Escape) ? 1 : 0;

  // Copied last, since the Push flags above compare against the previous poll's values.
  OldA = A;
  OldB = B;
  OldC = C;
  OldD = D;
  OldLeft = Left;
  OldRight = Right;
  OldUp = Up;
  OldDown = Down;
  OldEscape = Escape;
}

}  // namespace quill
