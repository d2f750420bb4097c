/*
 * Runs the settings screen, one call a frame. ConfigMenu repaints the playfield, moves the cursor,
 * prints eleven rows with the values from ConfigValueText, then applies a button press to the row
 * under the cursor. Row numbers 0 to 10 tie the labels, the value cases and the change cases
 * together, so all three must stay in step. Changes go straight into the form's and the engine's
 * fields.
 */
#include <array>
#include <string>

#include "platform/files.h"
#include "shell/form.h"

namespace quill {

namespace {

// A name list entry, or the value itself when a stored setting lies
// outside the list (the first step brings it back into range).
template <size_t N>
std::string NameOf(const std::array<std::string, N>& names, uint8_t value) {
  // The on/off bytes are loaded unchecked, so a stored 7 gets here and prints as "7" instead of
  // reading past the array.
  return value < N ? names[value] : std::to_string(value);
}

// Swaps 0 and 1; a stray value lands on one of them too, as 6 gives 7 & 1 = 1.
uint8_t Toggle(uint8_t v) { return static_cast<uint8_t>((v + 1) & 1); }
// The sum is an int, so 255 does not wrap before the remainder. With count 3, 2 goes back to 0.
uint8_t Step(uint8_t v, int32_t count) { return static_cast<uint8_t>((v + 1) % count); }

}  // namespace

std::string TForm1::ConfigValueText(int32_t item) const {
  const TSTG& s = *Stg;
  switch (item) {
    case 1: return NameOf(LevelNames, GameLevel);
    case 2: return NameOf(ScreenModeNames, ScreenMode);
    case 3: return NameOf(OnOffNames, s.SeOff);
    case 4: return NameOf(OnOffNames, BgmOff);
    // The stored volume counts steps down from full: 0 prints 100%, 5 prints 50% and 9, the last
    // step, prints 10%.
    case 5: return std::to_string((10 - s.WaveVolume) * 10) + "%";
    case 6: return NameOf(OnOffNames, ShotWaitOff);
    case 7: return NameOf(OnOffNames, s.BackgroundOff);
    // Values 0 to 8 print as -5 to 3. At 9 AppIdle skips its frame wait altogether.
    case 8: return EditWait == 9 ? std::string("NO WAIT") : std::to_string(EditWait - 5);
    case 9: return NameOf(ShotColorNames, ShotColor);
    case 10: return NameOf(BgmTypeNames, BgmType);
    default: return std::string();
  }
}

void TForm1::ConfigMenu() {
  TSTG& s = *Stg;
  const TKEY& k = *Key;
  s.ClearPlayfield();
  DrawMenuBackground();

  std::array<uint8_t, 13> styles;
  styles.fill(1);
  if (k.PushUp == 1) MenuCursor = MenuCursor - 1;
  if (k.PushDown == 1) MenuCursor = MenuCursor + 1;
  if (k.PushUp == 1 || k.PushDown == 1) s.PlaySound(10);
  // The cursor stops at both ends instead of wrapping. This must come before the cursor indexes
  // styles below.
  if (MenuCursor < 0) MenuCursor = 0;
  if (MenuCursor > 10) MenuCursor = 10;
  styles[static_cast<size_t>(MenuCursor)] = 0;

  s.DrawText(152, 12, "CONFIG", 0);
  static const char* const labels[] = {"RETURN TO MENU", "GAME LEVEL",  "SCREEN MODE", "SE SOUND",
                                       "BGM SOUND",      "WAVE VOLUME", "SHOT WAIT",   "BACK GROUND",
                                       "EDIT WAIT",      "SHOT COLOR",  "BGM SELECT"};
  for (int32_t i = 0; i <= 10; ++i) {
    const int32_t y = 50 + 20 * i;
    s.DrawText(i == 0 ? 150 : 100, y, labels[i], styles[static_cast<size_t>(i)]);
    if (i > 0) s.DrawText(250, y, ConfigValueText(i), 2);
  }
  DrawGlowCursor(40 + 20 * MenuCursor, 60 + 20 * MenuCursor);

  // The rows are already drawn, so a changed value shows on the next frame.
  if (k.PushA == 1 || k.PushB == 1 || k.PushC == 1) {
    s.PlaySound(9);
    switch (MenuCursor) {
      case 0:
        // Back to the title without its entry code: the cursor stands on
        // "CONFIG" and the title music goes on.
        MenuCursor = 4;
        SceneState = gsTitle;
        StartFade();
        break;
      case 1:
        GameLevel = Step(GameLevel, 3);
        break;
      case 2:
        ScreenMode = Step(ScreenMode, 3);
        // ClearBack reaches only the back buffer, so it takes a clear and a flip twice to blank
        // both.
        DDDD1.ClearBack();
        DDDD1.Flip();
        DDDD1.ClearBack();
        DDDD1.Flip();
        break;
      case 3:
        s.SeOff = Toggle(s.SeOff);
        break;
      case 4:
        BgmOff = Toggle(BgmOff);
        // The flag changes first, so the restart runs under the new setting.
        StopBgm();
        PlayBgm("bgm\\title");
        break;
      case 5:
        s.WaveVolume = Step(s.WaveVolume, 10);
        break;
      case 6:
        ShotWaitOff = Toggle(ShotWaitOff);
        break;
      case 7:
        s.BackgroundOff = Toggle(s.BackgroundOff);
        break;
      case 8:
        EditWait = Step(EditWait, 10);
        break;
      case 9: {
        // The new colour picks the file: 0, 1 and 2 give comshot1.bmp, comshot2.bmp and
        // comshot3.bmp.
        ShotColor = Step(ShotColor, 3);
        // The same sheet arguments as at loading; a missing picture keeps
        // the old one for this run.
        const std::string file = "bmp\\comshot" + std::to_string(ShotColor + 1) + ".bmp";
        if (FileExists(file)) s.LoadSheet(file, 16, 16, 34, 1, 2, 0);
        break;
      }
      case 10:
        BgmType = Step(BgmType, 3);
        PlayBgm("bgm\\title");
        break;
      default:
        break;
    }
  }
  FinishFrame();
}

}  // namespace quill
