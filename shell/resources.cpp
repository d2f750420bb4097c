/*
 * Loads the pictures and sounds, and brings each finished frame to the screen. LoadResources works
 * through the tables below and ends by setting gsLoaded. Scenes draw into the 300x300 playfield
 * and call FinishFrame, which lays the fade over it and lets PresentScreen copy it into the back
 * buffer at the size ScreenMode selects. For a scene change, WipeScreen blocks while it brightens
 * the playfield tile by tile, and StartFade then keeps a copy that DrawFade blends over the
 * following frames.
 */
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/files.h"
#include "shell/form.h"
#include "support/cosmetic_random.h"

namespace quill {

namespace {

// The slot, not the position in the table, is how other code finds a sheet: GameOverScreen reads
// Sheets[8] for its banner. Entries may be moved, but their slot numbers may not change alone.
struct SheetEntry {
  const char* file;  // nullptr: the enemy shot sheet of the shot colour
  int32_t cellWidth, cellHeight;
  uint8_t frames, rows;
  int32_t slot;
  uint8_t flash;
};

// In loading order; the enemy sheets follow.
const SheetEntry kSheets[] = {
    {"bmp\\player.bmp", 50, 50, 7, 3, 0, 1},
    {"bmp\\bom.bmp", 48, 47, 4, 4, 1, 0},
    {nullptr, 16, 16, 34, 1, 2, 0},
    {"bmp\\myshot.bmp", 8, 24, 6, 1, 3, 0},
    {"bmp\\effect.bmp", 8, 8, 18, 1, 4, 0},
    {"bmp\\myshot2.bmp", 48, 48, 16, 1, 5, 0},
    {"bmp\\mes1.bmp", 300, 50, 1, 10, 8, 0},
    {"bmp\\font1.bmp", 12, 18, 11, 1, 9, 0},
    {"bmp\\destroy.bmp", 50, 50, 1, 1, 29, 0},
    {"bmp\\font2.bmp", 12, 16, 20, 1, 28, 0},
    {"bmp\\font3.bmp", 8, 8, 20, 1, 27, 0},
    {"bmp\\bom2.bmp", 128, 128, 5, 3, 26, 0},
    {"bmp\\comshot_ls.bmp", 40, 300, 1, 1, 25, 0},
    {"bmp\\event2.bmp", 80, 80, 1, 1, 24, 0},
};

// There is no slot field: an entry's sheet slot is 10 plus its position, so the order of this
// table is binding. dataSlot picks the cell size from EnemySet.
struct EnemySheetEntry {
  const char* file;
  int dataSlot;
  uint8_t frames;
};

// Slots 10 to 23.
const EnemySheetEntry kEnemySheets[] = {
    {"bmp\\Enemy1.bmp", 0, 3},    {"bmp\\Enemy2.bmp", 2, 5},   {"bmp\\enemy3.bmp", 5, 7},
    {"bmp\\Enemy4.bmp", 6, 1},    {"bmp\\Enemy5.bmp", 7, 9},   {"bmp\\Enemy6.bmp", 8, 9},
    {"bmp\\Enemy7.bmp", 9, 9},    {"bmp\\Enemy8.bmp", 10, 9},  {"bmp\\Enemy9.bmp", 11, 9},
    {"bmp\\Enemy10.bmp", 12, 9},  {"bmp\\Enemy11.bmp", 13, 9}, {"bmp\\Enemy12.bmp", 15, 10},
    {"bmp\\Enemy13.bmp", 16, 10}, {"bmp\\Enemy14.bmp", 17, 5},
};

// Channel and slot are separate numbers, and sounds can share a channel: slots 7, 11 and 14 are
// all on channel 7.
struct SoundEntry {
  const char* file;
  uint8_t channel, slot;
};

// In loading order.
const SoundEntry kSounds[] = {
    {"se\\bom4.wav", 0, 0},   {"se\\bom5.wav", 1, 1},     {"se\\bom6.wav", 2, 2},    {"se\\bom7.wav", 3, 3},
    {"se\\shot5.wav", 4, 4},  {"se\\shot3.wav", 5, 5},    {"se\\shot6.wav", 6, 6},   {"se\\shot7.wav", 7, 7},
    {"se\\shot8.wav", 7, 14}, {"se\\warning2.wav", 3, 8}, {"se\\decide1.wav", 0, 9}, {"se\\decide2.wav", 1, 10},
    {"se\\Get1.wav", 7, 11},  {"se\\1UP.wav", 3, 12},     {"se\\ENS.wav", 4, 13},    {"se\\laser2.wav", 4, 15},
};

constexpr TRect kPlayfieldRect{0, 0, 300, 300};

// The 1.5 times enlargement, nearest neighbour with the sampling of
// TDDDDSurface::Blt (x * 300 / 450): source pixels and rows 2k and 2k + 1
// become screen pixels and rows 3k, 3k + 1 (both from 2k) and 3k + 2.
void Enlarge(const TDDDDSurface& src, TDDDDSurface& dest, int32_t x0, int32_t y0) {
  // The rows are written through plain pointers with no further checks, so both sizes are tested
  // here; if either is too small, nothing is drawn.
  if (src.Width() < 300 || src.Height() < 300 || x0 < 0 || y0 < 0 || x0 + 450 > dest.Width() ||
      y0 + 450 > dest.Height())
    return;
  auto widen = [](const uint16_t* s, uint16_t* d) {
    for (int32_t k = 0; k < 150; ++k, s += 2, d += 3) {
      d[0] = s[0];
      d[1] = s[0];
      d[2] = s[1];
    }
  };
  for (int32_t k = 0; k < 150; ++k) {
    uint16_t* d = dest.Row(y0 + 3 * k) + x0;
    widen(src.Row(2 * k), d);
    // Row 3k + 1 equals row 3k, so it is copied instead of widened again. For k = 10, rows 30 and
    // 31 come from source row 20, and row 32 from source row 21.
    std::memcpy(dest.Row(y0 + 3 * k + 1) + x0, d, 450 * sizeof(uint16_t));
    widen(src.Row(2 * k + 1), dest.Row(y0 + 3 * k + 2) + x0);
  }
}

// The target is replaced only after a successful load, so on failure it keeps what it held.
bool LoadPicture(std::unique_ptr<TDDDDSurface>& into, const char* name, int32_t w, int32_t h) {
  auto surface = std::make_unique<TDDDDSurface>(w, h);
  if (!surface->LoadFromFile(name)) return false;
  into = std::move(surface);
  return true;
}

}  // namespace

void TForm1::LoadResources() {
  Alpha->FontName = "System";
  if (!FileExists("bmp\\Title.bmp")) {
    CloseForFile("File not found: bmp\\Title.bmp");
    return;
  }
  if (!LoadPicture(TitleSurface, "bmp\\title.bmp", 300, 600)) {
    CloseForFile("Cannot read the picture bmp\\title.bmp");
    return;
  }
  // Takes the title picture as its input, so it cannot run before that has loaded.
  Alpha->DetectPixelFormat(*TitleSurface);
  // Has to come before the enemy sheets are loaded, because their cell sizes are read from
  // EnemySet.
  Stg->LoadEnemySetData();
  if (!FileExists("bmp\\select.bmp")) {
    CloseForFile("File not found: bmp\\select.bmp");
    return;
  }
  if (!LoadPicture(SelectSurface, "bmp\\select.bmp", 300, 450)) {
    CloseForFile("Cannot read the picture bmp\\select.bmp");
    return;
  }

  for (const SheetEntry& e : kSheets) {
    // The shot colour counts from 0 and the files from 1: colour 0 loads comshot1.bmp.
    const std::string file = e.file ? std::string(e.file) : "bmp\\comshot" + std::to_string(ShotColor + 1) + ".bmp";
    Stg->LoadSheet(file, e.cellWidth, e.cellHeight, e.frames, e.rows, e.slot, e.flash);
  }
  for (size_t i = 0; i < std::size(kEnemySheets); ++i) {
    const EnemySheetEntry& e = kEnemySheets[i];
    Stg->LoadSheet(e.file, Stg->EnemySet.CellWidth[e.dataSlot], Stg->EnemySet.CellHeight[e.dataSlot], e.frames, 1,
                   static_cast<int32_t>(10 + i), 1);
  }
  for (const SoundEntry& e : kSounds) Stg->LoadSound(e.file, e.channel, e.slot);

  SceneInit = 1;
  SceneState = gsLoaded;
  // The window is 640x480 from the start.
}

void TForm1::GoToTitle() {
  StopBgm();
  Key->Poll();
  SceneState = gsTitle;
  SceneInit = 1;
}

void TForm1::FinishFrame() {
  if (GetTickCount() % 1024 > 512) Stg->DrawText(270, 22, "FPSx" + std::to_string(Fps), 3);
  // Drawn after everything else, so the fade covers the frame rate text too.
  DrawFade();
  PresentScreen();
}

// The back buffer is the whole visible picture and keeps what it showed;
// only the playfield's area is drawn. Full screen and window present alike.
void TForm1::PresentScreen() {
  TDDDDSurface& back = DDDD1.Back();
  TDDDDSurface& field = *Stg->Playfield;
  switch (ScreenMode) {
    case 0:
      // Centres the picture in 640x480: (640 - 300) / 2 = 170 and (480 - 300) / 2 = 90. For the
      // 450 pixel picture the same sum gives 95 and 15.
      back.BltFast(170, 90, field, kPlayfieldRect, BLT_WAIT);
      break;
    case 1:
      Enlarge(field, back, 95, 15);
      break;
    case 2:
      // Gives the same picture as mode 1, but builds it in ScaledPlayfield and sends it to the
      // back buffer in a single blit.
      Enlarge(field, *Stg->ScaledPlayfield, 0, 0);
      back.BltFast(95, 15, *Stg->ScaledPlayfield, TRect{0, 0, 450, 450}, BLT_WAIT);
      break;
    default:
      return;
  }
  DDDD1.Flip();
}

void TForm1::WipeScreen() {
  Stg->ClearSoundRequests();
  // One byte for each 60 pixel tile of the 5 by 5 grid: 0 is not started, 1 to 15 is brightening,
  // 16 is done.
  uint8_t state[25] = {};
  const uint16_t add = Alpha->RGBTo16(0x101010);
  // One tile starts on each of steps 0 to 24 and is brightened 15 times. The last one finishes at
  // step 38, so 41 steps are enough; more tiles or more brightening would need a higher limit.
  for (int32_t step = 0; step <= 40; ++step) {
    const uint32_t start = GetTickCount();
    if (step < 25) {
      // Draws again until it hits a tile not yet started. At step n only n tiles are taken, so at
      // least one of the 25 is free and the search can end.
      for (;;) {
        const int32_t col = CosmeticRandom(5);
        const int32_t row = CosmeticRandom(5);
        if (state[row * 5 + col] == 0) {
          state[row * 5 + col] = 1;
          break;
        }
      }
    }
    for (int32_t i = 0; i < 25; ++i) {
      if (state[i] < 1 || state[i] > 15) continue;
      ++state[i];
      // Tile 13 is column 3, row 2, so its corner is at 180, 120.
      const int32_t x = (i % 5) * 60, y = (i / 5) * 60;
      Alpha->FillBlend(*Stg->Playfield, TRect{x, y, x + 60, y + 60}, add, 0);
    }
    PresentScreen();
    // The window stays responsive; the wipe reads no input, so a button
    // pressed meanwhile is a press in the first frame after it.
    PumpWindow();
    Platform().WaitUntil(start + 25);
  }
}

void TForm1::StartFade() {
  // The highest count that works, as DrawFade multiplies it by 16 into a byte: 15 gives 240, while
  // 16 would wrap to 0. The fade runs for 14 frames, from 240 down to 32.
  FadeCount = 15;
  // Copies the playfield as it is now, so this must be called before the next scene draws
  // anything.
  if (FadeSurface) FadeSurface->BltFast(0, 0, *Stg->Playfield, kPlayfieldRect, BLT_WAIT);
}

void TForm1::DrawFade() {
  if (FadeCount < 2 || !FadeSurface) return;
  Alpha->TransparentPair = 0x12345678;
  Alpha->DrawAlpha(*Stg->Playfield, 0, 0, *FadeSurface, kPlayfieldRect, static_cast<uint8_t>(FadeCount * 16), 1);
  FadeCount = FadeCount - 1;
  // TransparentPair belongs to Alpha, which all drawing shares, so it is put back to 0 for the
  // draws that follow.
  Alpha->TransparentPair = 0;
}

}  // namespace quill
