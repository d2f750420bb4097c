/*
 * Loads a stage and scrolls its map and background. LoadStage must come first, since the map start
 * and the background mode read the stage data. ScrollMap advances a position in tenths of a pixel,
 * 500 to a row; entering a new row shifts the strip down, draws the row on top and triggers its
 * speed change, message and enemies.
 */
#include <cstdio>

#include "formats/stage_data.h"
#include "platform/files.h"
#include "stage/stg.h"

namespace quill {

namespace {
constexpr int32_t kLastRowEnd = StageRowCount * 500 - 1;  // the map holds in row 511
constexpr int32_t kMaxMapSpeed = 499;                     // faster would skip rows

int32_t ClampSpeed(int32_t s) { return s < 0 ? 0 : (s > kMaxMapSpeed ? kMaxMapSpeed : s); }
}  // namespace

void TSTG::LoadStage(const std::string& fileName, int32_t stageNo) {
  StageNo = stageNo;
  SweepToggle = 0;
  if (!FileExists(fileName)) {
    QuitForFile("File not found: " + fileName);
    return;
  }
  TStageData loaded;
  std::string error;
  if (!ReadStageFile(ResolvePath(fileName), loaded, &error)) {
    // A short file leaves the stage as it was.
    QuitForFile("Cannot read the stage file " + fileName + ": " + error);
    return;
  }
  Stage = loaded;
  const std::string parts = Stage.PartsFileName.Str();
  if (parts.empty() || !FileExists(parts)) {
    QuitForFile("File not found: " + parts + " (the parts picture of " + fileName + ")");
    return;
  }
  std::unique_ptr<TDDDDSurface> surface = LoadPictureSurface(parts);
  if (!surface || PartsCount(surface->Width()) == 0) {
    QuitForFile("Cannot read the parts picture " + parts + " (named in " + fileName + ")");
    return;
  }
  // The old picture is replaced just here, after all checks, although Stage already holds the new
  // data by then.
  PartsSurface = std::move(surface);
  PartsLoaded = 1;
  PartsColumns = PartsCount(PartsSurface->Width());
}

void TSTG::DrawPart(uint8_t part, int32_t x, int32_t y, uint32_t flags) {
  if (!PartsLoaded || !PartsSurface || PartsColumns <= 0) return;
  // Parts are numbered row by row: with 6 columns, part 8 lies at column 2, row 1, so at 100, 50.
  const int32_t sx = (part % PartsColumns) * 50, sy = (part / PartsColumns) * 50;
  MapStrip->BltFast(x, y, *PartsSurface, TRect{sx, sy, sx + 50, sy + 50}, flags);
}

void TSTG::StartMap(int32_t speed) {
  FillSurface(*MapStrip, 0);
  // The start of row 6. Rows 0..6 are drawn below, so scrolling adds row 7 first.
  MapPos = 3000;
  MapPrevPos = 3000;
  MapSpeed = ClampSpeed(speed + Stage.SpeedAdd[0] - 127);
  StageCleared = 0;
  for (int r = 0; r <= 6; ++r)
    for (int c = 0; c < StageColumnCount; ++c) DrawPart(Stage.Part(c, r), c * 50, 300 - r * 50, BLT_WAIT);
}

void TSTG::ScrollMap() {
  MapPrevPos = MapPos;
  MapPos = MapPos + MapSpeed;
  if (MapPos > kLastRowEnd) {
    // The map holds in its last row; the enemies on the ground and the
    // background that follow its speed hold with it.
    MapPos = kLastRowEnd;
    // From 255990 at speed 20 the map stops at 255999 with speed 9; the next call makes it 0.
    MapSpeed = MapPos - MapPrevPos;
  }
  if (MapPos < 0) MapPos = 0;
  const int32_t r = MapPos / 500;
  // A jump row beyond the map means no jump.
  if (r == Stage.GotoLineFrom && Stage.GotoLineTo < StageRowCount) {
    // The row drawn and spawned below is still r, the row jumped from. A jump from 100 to 20 shows
    // row 100 and goes on with 21.
    MapPos = (MapPos % 500) + Stage.GotoLineTo * 500;
  }
  if (r == MapPrevPos / 500) return;
  MapStrip->BltFast(0, 50, *MapStrip, TRect{0, 0, 300, 300}, BLT_WAIT);
  for (int c = 0; c < StageColumnCount; ++c) DrawPart(Stage.Part(c, r), c * 50, 0, 0);
  const uint8_t b = Stage.SpeedAdd[r];
  // The byte is a change biased by 127: 130 adds 3 and 127 keeps the speed. Values above 200 call
  // up a message instead, and 200 does neither.
  if (b < 200) MapSpeed = ClampSpeed(MapSpeed + b - 127);
  if (b > 200) ShowNextMessage();
  for (int c = 0; c < StageColumnCount; ++c) {
    const uint8_t e = Stage.Enemy(c, r);
    if (e != 0) SpawnEnemy(static_cast<int16_t>(c * 50 + 25), -25, e);
  }
}

void TSTG::LoadBackground(const std::string& fileName) {
  auto surface = std::make_unique<TDDDDSurface>(300, 300);  // starts black
  if (FileExists(fileName)) surface->LoadFromFile(fileName);
  Background = std::move(surface);
  BackgroundPos = 0;
  BackgroundMode = Stage.SpeedAdd[511] - 127;
}

void TSTG::ScrollBackground() {
  switch (BackgroundMode) {
    case -100: BackgroundPos = BackgroundPos + MapSpeed / 2; break;
    case 0: BackgroundPos = 0; break;
    case 100: BackgroundPos = BackgroundPos + MapSpeed; break;
    default: BackgroundPos = BackgroundPos + BackgroundMode; break;
  }
  // A true modulo: any step keeps the position in 0..2999.
  BackgroundPos = ((BackgroundPos % 3000) + 3000) % 3000;
}

void TSTG::DrawBackground() {
  if (!Background) return;
  const int32_t a = (BackgroundPos % 3000) / 10;
  // The picture wraps around: at position 1230 its bottom 123 rows fill the top and the other 177
  // follow below.
  Blit(*Background, 0, 0, TRect{0, 300 - a, 300, 300}, 1);
  Blit(*Background, 0, a, TRect{0, 0, 300, 300 - a}, 1);
}

}  // namespace quill
