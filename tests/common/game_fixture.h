// A headless game in a temporary folder holding the status pictures.
#pragma once
#include <memory>

#include "platform/headless.h"
#include "tests/common/testutil.h"

namespace quill::test {

inline void WriteStatusPictures() {
  WriteSolidBmp("bmp/ENS.bmp", 75, 16, 0x2040FF);
  WriteSolidBmp("bmp/BossHP.bmp", 300, 10, 0xFF2020);
  WriteSolidBmp("bmp/Layer1.bmp", 300, 32, 0x404040);
  WriteSolidBmp("bmp/event1.bmp", 200, 80, 0x303080);
}

class HeadlessGame {
 public:
  HeadlessGame() { SetPlatform(&backend); }
  ~HeadlessGame() { SetPlatform(nullptr); }
  TempDir dir;
  HeadlessBackend backend;
};

}  // namespace quill::test
