// A headless game in a temporary folder holding the status pictures.
#pragma once
#include <memory>

#include "formats/enemy_set_data.h"
#include "platform/headless.h"
#include "tests/common/testutil.h"

namespace quill::test {

// The names are relative, so the current folder must already be the game's folder when this is
// called.
inline void WriteStatusPictures() {
  WriteSolidBmp("bmp/ENS.bmp", 75, 16, 0x2040FF);
  WriteSolidBmp("bmp/BossHP.bmp", 300, 10, 0xFF2020);
  WriteSolidBmp("bmp/Layer1.bmp", 300, 32, 0x404040);
  WriteSolidBmp("bmp/event1.bmp", 200, 80, 0x303080);
}

// The smallest sound the game loads: a PCM WAVE file of one silent frame.
inline std::vector<uint8_t> SilentWave() {
  return {'R', 'I', 'F', 'F', 38, 0, 0, 0, 'W', 'A', 'V', 'E',
          // PCM, mono, 22050 Hz, 44100 bytes a second, 2-byte frames of 16 bits
          'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0,
          'd', 'a', 't', 'a', 2, 0, 0, 0, 0, 0};
}

// Everything the loading scene reads, as small solid pictures and silent
// sounds: enough for the start-up to reach the title.
inline void WriteMinimalGameFolder() {
  WriteStatusPictures();
  struct Pic {
    const char* name;
    int w, h;
  };
  static const Pic pics[] = {
      {"bmp/title.bmp", 300, 600},    {"bmp/select.bmp", 300, 450},   {"bmp/stage_font.bmp", 150, 250},
      {"bmp/player.bmp", 350, 200},   {"bmp/bom.bmp", 624, 94},       {"bmp/comshot1.bmp", 544, 16},
      {"bmp/comshot2.bmp", 544, 16},  {"bmp/comshot3.bmp", 544, 16},  {"bmp/myshot.bmp", 24, 24},
      {"bmp/effect.bmp", 248, 8},     {"bmp/myshot2.bmp", 624, 96},   {"bmp/mes1.bmp", 300, 500},
      {"bmp/font1.bmp", 132, 54},     {"bmp/event2.bmp", 640, 80},    {"bmp/comshot_ls.bmp", 320, 300},
      {"bmp/bom2.bmp", 640, 384},     {"bmp/font3.bmp", 320, 8},      {"bmp/font2.bmp", 516, 48},
      {"bmp/destroy.bmp", 200, 50},   {"bmp/Enemy1.bmp", 180, 40},    {"bmp/Enemy2.bmp", 500, 100},
      {"bmp/enemy3.bmp", 490, 60},    {"bmp/Enemy4.bmp", 150, 86},    {"bmp/Enemy5.bmp", 450, 50},
      {"bmp/Enemy6.bmp", 600, 100},   {"bmp/Enemy7.bmp", 600, 50},    {"bmp/Enemy8.bmp", 600, 100},
      {"bmp/Enemy9.bmp", 600, 100},   {"bmp/Enemy10.bmp", 600, 100},  {"bmp/Enemy11.bmp", 584, 402},
      {"bmp/Enemy12.bmp", 500, 50},   {"bmp/Enemy13.bmp", 500, 50},   {"bmp/Enemy14.bmp", 320, 64},
  };
  for (const Pic& p : pics) WriteSolidBmp(p.name, p.w, p.h, 0x808080);
  for (const char* se : {"bom4", "bom5", "bom6", "bom7", "shot5", "shot3", "shot6", "shot7", "warning2", "decide1",
                         "decide2", "Get1", "1UP", "ENS", "shot8", "laser2"})
    WriteFile(std::string("se/") + se + ".wav", SilentWave());
  WriteFile("EnemySetData.dat", EncodeEnemySetData(DefaultEnemySetData()));
}

// Installs its own backend as the platform for as long as it lives. Keep one at a time: the
// destructor sets the platform to null, even if another object has installed its backend since.
class HeadlessGame {
 public:
  HeadlessGame() { SetPlatform(&backend); }
  // The body runs before the members are destroyed, so the platform pointer is cleared while the
  // backend still exists.
  ~HeadlessGame() { SetPlatform(nullptr); }
  // Declared before the backend, so the folder is made first and removed last.
  TempDir dir;
  HeadlessBackend backend;
};

}  // namespace quill::test
