/*
 * Runs the two screens that lead from the menus into a game: entering a three-letter name, then
 * choosing the ship. Each call handles one frame: when SceneInit is 1 it first resets the cursor
 * fields, then it reads the keys and draws. Both screens share MenuCursor and SubCursor with
 * different meanings: ship and shake countdown in one, letter place and grid cell in the other.
 * Leaving a screen therefore sets SceneInit back to 1, so that the next one starts from its own
 * values.
 */
#include <cstdlib>
#include <string>

#include "platform/backend.h"
#include "platform/vk.h"
#include "shell/form.h"

namespace quill {

namespace {

// Read as 9 * row + column. Index 26 is the blank, and the clamp in NameEntry must stop there,
// because index 27 is the string's terminator.
constexpr char kLetterGrid[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ";  // 27 places, 3 rows of 9

struct ShipSpeeds {
  uint8_t move, slow;
};
// Indexed by character number; ControlPlayer uses the first speed normally and the second while A
// is held.
constexpr ShipSpeeds kCharacterSpeeds[3] = {{5, 4}, {7, 5}, {5, 5}};

}  // namespace

void TForm1::CharacterSelect() {
  TSTG& s = *Stg;
  const TKEY& k = *Key;
  if (SceneInit == 1) {
    SceneInit = 0;
    MenuCursor = 0;
    SubCursor = 10;
    UpPressCount = 0;
    CharacterCount = 2;
  }
  DrawMenuBackground();

  // Up moves forward and counts toward the hidden third character.
  if (k.PushUp == 1) {
    MenuCursor = (MenuCursor + 1) % CharacterCount;
    UpPressCount += 1;
  }
  // The fourth Up unlocks the third ship. Those four presses still wrap at 2 (0, 1, 0, 1, 0), so
  // two more are needed to reach ship 2, or a single Down.
  if (UpPressCount > 3) CharacterCount = 3;
  // CharacterCount is added first because the remainder of a negative number is negative in C++:
  // from 0 with two ships, (0 - 1 + 2) % 2 gives 1.
  if (k.PushDown == 1) MenuCursor = (MenuCursor - 1 + CharacterCount) % CharacterCount;
  if (k.PushUp == 1 || k.PushDown == 1) {
    s.PlaySound(10);
    SubCursor = 10;
  }
  // Counts the shake down after a move: the drawing below sees 9, 8 and so on to 1, and passes ten
  // times that as the strength.
  if (SubCursor > 0) SubCursor -= 1;

  ScrollPhase = (ScrollPhase + 4) % 300;
  // Two copies 300 apart scroll together, so one fills the width the other leaves; at the wrap the
  // second takes the place of the first.
  s.DrawSprite(ScrollPhase - 150, 50, 1, 4, 8, 4);
  s.DrawSprite(ScrollPhase + 150, 50, 1, 4, 8, 4);
  s.DrawText(150, 270, "SELECT PLAY CHARACTER", 3);

  const TRect band{0, 100, 300, 250};
  Alpha->FillBlend(*s.Playfield, band, 0, 1);
  const int32_t c = MenuCursor;
  // The ship pictures are stacked in one surface, each 150 high, so ship 2 is cut from rows 300 to
  // 450.
  if (SelectSurface) Alpha->Blend(*s.Playfield, 0, 100, *SelectSurface, TRect{0, 150 * c, 300, 150 * c + 150}, 0);
  if (SubCursor > 0) Alpha->JitterRect(*s.Playfield, band, 10 * SubCursor);
  if ((GetTickCount() / 500) % 2 == 1) {
    s.DrawSprite(150, 90, 7, 3, 9, 0);
    s.DrawSprite(150, 260, 8, 3, 9, 0);
  }

  if (k.PushA == 1 || k.PushB == 1 || k.PushC == 1) {
    if (MenuCursor >= 0 && MenuCursor <= 2) {
      s.MoveSpeed = kCharacterSpeeds[MenuCursor].move;
      s.SlowSpeed = kCharacterSpeeds[MenuCursor].slow;
      s.Character = static_cast<uint8_t>(MenuCursor);
    }
    MenuCursor = 0;
    SceneState = gsNewGame;
    SceneInit = 1;
  }

  // The game keeps the Shift state of the frame in which it was chosen.
  GodMode = Platform().KeyDown(vk::Shift) && Recording == 0 ? 1 : 0;
  FinishFrame();
}

void TForm1::NameEntry() {
  TSTG& s = *Stg;
  const TKEY& k = *Key;
  if (SceneInit == 1) {
    SubCursor = 0;
    MenuCursor = 0;
    MenuAux = 0;
    SceneInit = 0;
    NameLetters = {" ", " ", " "};
  }
  // Drives the pulse of the markers; a cursor key sets it back to 0, the brightest point, so the
  // moved marker shows at once.
  MenuAux = (MenuAux + 1) % 30;

  // Up and Down stop at the outer rows, while Left and Right run on across row ends: Right from
  // cell 8 goes to cell 9.
  if (k.PushUp == 1 && SubCursor > 8) SubCursor -= 9;
  if (k.PushDown == 1 && SubCursor < 18) SubCursor += 9;
  if (k.PushLeft == 1) SubCursor -= 1;
  if (k.PushRight == 1) SubCursor += 1;
  if (k.PushUp == 1 || k.PushDown == 1 || k.PushLeft == 1 || k.PushRight == 1) {
    MenuAux = 0;
    s.PlaySound(10);
  }
  // Must come before SubCursor indexes kLetterGrid: Right on cell 26 gives 27 and is pulled back
  // here.
  SubCursor = SubCursor < 0 ? 0 : (SubCursor > 26 ? 26 : SubCursor);

  // The scene is left in the frame of the third letter, so MenuCursor is
  // 0..2 here; the guards keep the letters in bounds all the same.
  if (k.PushB == 1 && MenuCursor > 0 && MenuCursor <= 3) {
    if (MenuCursor < 3) NameLetters[MenuCursor].assign(1, ' ');
    MenuCursor -= 1;
    NameLetters[MenuCursor].assign(1, ' ');
  }
  if (k.PushA == 1 && MenuCursor >= 0 && MenuCursor < 3) {
    s.PlaySound(9);
    NameLetters[MenuCursor] = std::string(1, kLetterGrid[SubCursor]);
    MenuCursor += 1;
  }

  TDDDDSurface& field = *s.Playfield;
  DrawMenuBackground();
  ScrollPhase = (ScrollPhase + 4) % 300;
  s.DrawSprite(ScrollPhase - 150, 50, 1, 6, 8, 4);
  s.DrawSprite(ScrollPhase + 150, 50, 1, 6, 8, 4);
  s.DrawText(70, 130, "YOUR NAME", 1);
  Alpha->FillBlend(field, TRect{0, 170, 300, 180}, Alpha->RGBTo16(0x88AAFF), 0);
  const uint16_t underline = Alpha->RGBTo16(0x88FFAA);
  for (int32_t i = 0; i < 3; ++i) Alpha->FillBlend(field, TRect{140 + 30 * i, 142, 160 + 30 * i, 145}, underline, 0);
  for (int32_t i = 0; i < 3; ++i) s.DrawText(150 + 30 * i, 130, NameLetters[i], 0);

  const uint16_t cellOn = Alpha->RGBTo16(0x888888), cellOff = Alpha->RGBTo16(0xDDDDDD);
  for (int32_t i = 0; i < 3; ++i) {
    for (int32_t j = 0; j < 9; ++j) {
      const int32_t cell = 9 * i + j;
      const bool on = cell == SubCursor;
      Alpha->FillBlend(field, TRect{32 * j + 10, 30 * i + 192, 32 * j + 32, 30 * i + 209}, on ? cellOn : cellOff, 2);
      s.DrawText(32 * j + 20, 30 * i + 200, std::string(1, kLetterGrid[cell]), on ? 2 : 0);
    }
  }

  // A triangle wave: 15 at MenuAux 0, down to 0 at 15, up to 14 at 29. At 15 the product is
  // 0xFF783C, so no byte carries into its neighbour.
  const uint32_t v = static_cast<uint32_t>(std::abs(MenuAux - 15));
  const int32_t m = MenuCursor;
  Alpha->FillBlend(field, TRect{140 + 30 * m, 120, 160 + 30 * m, 140}, Alpha->RGBTo16(v * 0x110804), 0);
  const int32_t w = SubCursor % 9, t = SubCursor / 9;
  const uint16_t hair = Alpha->RGBTo16(v * 0x040811);
  // Four bars form a cross hair that leaves the chosen cell open. For cell 13, w is 4 and t is 1:
  // the upper bar ends at y 220 and the lower starts at 240, around the cell's 222 to 239.
  Alpha->FillBlend(field, TRect{32 * w + 18, 0, 32 * w + 22, 30 * t + 190}, hair, 0);
  Alpha->FillBlend(field, TRect{32 * w + 18, 30 * t + 210, 32 * w + 22, 300}, hair, 0);
  Alpha->FillBlend(field, TRect{0, 30 * t + 198, 32 * w + 8, 30 * t + 202}, hair, 0);
  Alpha->FillBlend(field, TRect{32 * w + 28, 30 * t + 198, 300, 30 * t + 202}, hair, 0);
  FinishFrame();

  // Tested after drawing, so the third letter is still seen in the last frame. Reaching 3 takes
  // three chosen letters, hence the name has exactly three characters, blanks included.
  if (MenuCursor == 3) {
    s.PlaySound(9);
    s.FlushSounds();
    SceneState = gsCharacterSelect;
    SceneInit = 1;
    StartFade();
    s.PlayerName.Set(NameLetters[0] + NameLetters[1] + NameLetters[2]);
  }
}

}  // namespace quill
