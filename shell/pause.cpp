/*
 * Runs the scenes that interrupt or end play. The pause, continue and game over scenes do one
 * frame per call: they redraw the game without updating it, lay a panel over it and leave by
 * setting SceneState. StageClearBonus instead blocks in its own loop until the count-up and the
 * wait for a button are over, then adds the bonus, moves StageNo on and picks the next scene.
 * MenuCursor is shared by the menus, so its value can carry over from one to the next.
 */
#include <cstdio>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "shell/form.h"
#include "support/cosmetic_random.h"

namespace quill {

namespace {

constexpr TRect kPlayfieldRect{0, 0, 300, 300};

bool DecidePressed(const TKEY& k) { return k.PushA == 1 || k.PushB == 1 || k.PushC == 1; }

// A name list entry, or the value itself when a stored setting lies
// outside the list.
template <size_t N>
std::string NameOf(const std::array<std::string, N>& names, uint8_t value) {
  return value < N ? names[value] : std::to_string(value);
}

std::string Format(const char* format, int32_t value) {
  char buf[48];
  // snprintf cuts the text at 47 characters and ends it with a null, so a wide number cannot run
  // past buf.
  std::snprintf(buf, sizeof buf, format, static_cast<int>(value));
  return buf;
}

}  // namespace

// A MaxHit of 12, 2 lives and a no-miss bonus of 5000 give 48000 + 16000 + 5000 = 69000. The casts
// come before the multiplications because unsigned overflow wraps, while signed overflow is
// undefined.
int32_t TForm1::StageBonusTotal(int32_t maxHit, int32_t lives, int32_t noMissBonus) {
  // 32-bit arithmetic that wraps like the score does.
  const uint32_t total = static_cast<uint32_t>(maxHit) * 4000u + static_cast<uint32_t>(lives) * 8000u +
                         static_cast<uint32_t>(noMissBonus);
  return static_cast<int32_t>(total);
}

// Counts the total up over steps 30 to 103: nothing before, 1/73 of it more per step, and all of
// it from 103 on. With a total of 73000, step 40 gives 10 * 73000 / 73 = 10000. The product is
// taken in 64 bits, since 73 times a large total does not fit in 32.
int32_t TForm1::StageBonusShown(int32_t step, int32_t total) {
  if (step < 30) return 0;
  if (step > 103) step = 103;
  return static_cast<int32_t>(int64_t{step - 30} * total / 73);
}

void TForm1::PauseMenu() {
  TSTG& s = *Stg;
  const TKEY& k = *Key;
  s.Draw();
  if (k.PushUp == 1) MenuCursor = MenuCursor - 1;
  if (k.PushDown == 1) MenuCursor = MenuCursor + 1;
  if (k.PushUp == 1 || k.PushDown == 1) s.PlaySound(10);
  if (MenuCursor < 0) MenuCursor = 0;
  if (MenuCursor > 4) MenuCursor = 4;

  TDDDDSurface& field = *s.Playfield;
  Alpha->FillBlend(field, TRect{25, 100, 275, 270}, Alpha->RGBTo16(0), 1);
  s.DrawText(150, 115, "GAME PAUSE", 2);
  s.DrawText(150, 170, "CONTINUE", 0);
  s.DrawText(150, 190, "RETURN TO MENU", 0);
  s.DrawText(150, 210, "BGM REPLAY", 0);
  s.DrawText(150, 230, "SCREEN MODE " + NameOf(ScreenModeNames, ScreenMode), 0);
  s.DrawText(150, 250, "SHOT WAIT   " + NameOf(OnOffNames, ShotWaitOff), 0);
  const int32_t c = MenuCursor;
  // The items stand 20 apart from y 170, so cursor 3 puts the bar at 220 to 240, around SCREEN
  // MODE at 230.
  Alpha->FillBlend(field, TRect{25, 160 + 20 * c, 275, 180 + 20 * c}, Alpha->RGBTo16(0xFF0000), 0);

  if (DecidePressed(k)) {
    switch (MenuCursor) {
      case 0:
        SceneInit = 1;
        SceneState = gsPlaying;
        break;
      case 1:
        // The wipe blocks for about a second, and stopping the music after it lets the track play
        // through. StartFade comes last because it copies the playfield as the wipe left it, and
        // the title then appears from under that copy.
        WipeScreen();
        StopBgm();
        SceneInit = 1;
        SceneState = gsTitle;
        StartFade();
        break;
      case 2:
        // Starts again the music that play has reached: the boss track once
        // the warning has started it, else the stage's own.
        if (s.BossParts[0].Active == 1 && s.BossWarningKind == 3 && s.BossWarningTimer <= 40) {
          // GameFrame starts the boss track when the warning timer is exactly 40, so 40 and below
          // count as started here. The conditions and the exception for stage 5 must stay in step
          // with that code.
          BgmReplayName = StageNo == 5 ? "bgm\\boss2" : "bgm\\boss";
        } else {
          BgmReplayName = "bgm\\stage" + std::to_string(StageNo);
        }
        StopBgm();
        PlayBgm(BgmReplayName);
        break;
      case 3:
        // Steps through 0, 1, 2 and back to 0, the modes PresentScreen handles. A stored value
        // outside them comes back into range: 7 gives 8 % 3 = 2.
        ScreenMode = static_cast<uint8_t>((ScreenMode + 1) % 3);
        // Neither buffer may keep a picture of the other size.
        DDDD1.Flip();
        // ClearBack reaches one buffer at a time, hence the flip and clear done twice.
        // PresentScreen draws only the picture's own area, so going from the 450 pixel picture to
        // the 300 pixel one would otherwise leave the old edges around it.
        DDDD1.ClearBack();
        DDDD1.Flip();
        DDDD1.ClearBack();
        break;
      case 4:
        ShotWaitOff = static_cast<uint8_t>((ShotWaitOff + 1) & 1);
        break;
      default:
        break;
    }
  }
  FinishFrame();
}

void TForm1::ContinueMenu() {
  TSTG& s = *Stg;
  const TKEY& k = *Key;
  s.Draw();
  // Happens once, since the call clears Recording. It has to come before the choice below, because
  // CONTINUE sets Score to 0 and the record would then be saved with that.
  if (Recording == 1) EndRecordingAndSave();

  // Two copies drawn 300 apart, the playfield's width, make an endless band. At phase 295 they are
  // at 145 and 445; the next frame wraps to phase 0 and puts them at -150 and 150, so the second
  // takes over where the first was.
  ScrollPhase = (ScrollPhase + 5) % 300;
  s.DrawSprite(ScrollPhase - 150, 150, 1, 5, 8, 4);
  s.DrawSprite(ScrollPhase + 150, 150, 1, 5, 8, 4);
  TDDDDSurface& field = *s.Playfield;
  Alpha->FillAlpha(field, TRect{50, 200, 250, 270}, 0, 180, 1);
  s.DrawText(150, 220, "CONTINUE", 0);
  s.DrawText(150, 250, "GIVE UP GAME", 0);
  if (k.PushUp == 1 || k.PushDown == 1) {
    // With two items, up and down do the same thing. The modulo also brings in a cursor left by
    // another menu: 3 becomes 0.
    MenuCursor = (MenuCursor + 1) % 2;
    s.PlaySound(10);
  }
  // A cursor left by another menu puts the bar beside the items until the
  // first move.
  const int32_t c = MenuCursor;
  Alpha->FillBlend(field, TRect{50, 210 + 30 * c, 250, 230 + 30 * c}, Alpha->RGBTo16(0xFF0000), 0);
  FinishFrame();

  if (!DecidePressed(k)) return;
  // A cursor other than 0 or 1 matches neither branch, so a button does nothing until the first
  // move.
  if (MenuCursor == 0) {
    // The score is entered before it is set to 0 below, so the run up to this point keeps its
    // place in the table.
    if (StageSelectMode != 1) EnterRanking();
    // Play resumes through gsPlaying and not gsNewGame, so the ship's state that NewGame would set
    // is refilled here.
    s.PlayerAlive = 1;
    s.PlayerX = 150;
    s.PlayerY = 250;
    s.PlayerBank = 0;
    s.ShotGauge = 150;
    s.ShotCooldown = 0;
    s.Power = 65;
    s.Score = 0;
    s.Bombs = 3;
    s.Lives = 2;
    s.Shield = 4;
    s.Invincible = 80;
    SceneState = gsPlaying;
    SceneInit = 1;
    MenuCursor = 0;
    StartFade();
  } else if (MenuCursor == 1) {
    MenuCursor = 0;
    SceneState = gsGameOver;
    if (StageSelectMode != 1) EnterRanking();
  }
}

void TForm1::GameOverScreen() {
  TSTG& s = *Stg;
  // Called on each frame of this scene; after the first it finds BgmPlaying at 0 and has nothing
  // to stop.
  StopBgm();
  s.Draw();
  TDDDDSurface& field = *s.Playfield;
  Alpha->FillBlend(field, TRect{0, 125, 300, 175}, Alpha->RGBTo16(0), 1);
  if (s.Sheets[8].Surface) {
    // A flicker of the banner; the draw is cosmetic and never touches play.
    const int32_t flicker = CosmeticRandom(125);
    // The alpha is a byte, so at most 125 may be added to 130 before it wraps.
    Alpha->DrawAlpha(field, 0, 125, *s.Sheets[8].Surface, TRect{0, 0, 300, 50}, static_cast<uint8_t>(130 + flicker),
                     0);
  }
  FinishFrame();
  // A demo does not wait for a button: the banner is presented once and the wipe follows.
  if (DecidePressed(*Key) || DemoMode == 1) {
    SceneInit = 1;
    SceneState = gsTitle;
    WipeScreen();
    StartFade();
  }
}

void TForm1::AllStageClear() {
  EnterRanking();
  SceneState = gsEnding;
  WipeScreen();
  StartFade();
}

void TForm1::StageClearBonus() {
  TSTG& s = *Stg;
  TDDDDSurface& field = *s.Playfield;
  s.ClearSoundRequests();
  // The loop below draws over the playfield, so the last picture of play is copied first and each
  // pass shrinks it from this copy.
  auto snapshot = std::make_unique<TDDDDSurface>(300, 300);
  snapshot->BltFast(0, 0, field, kPlayfieldRect, BLT_WAIT);

  const int32_t total = StageBonusTotal(s.MaxHit, s.Lives, s.NoMissBonus);
  int32_t shown = 0;
  for (int32_t i = 0; i <= 120; ++i) {
    // Each of the 121 passes is held until 25 ms after t0, about three seconds in all.
    const uint32_t t0 = timeGetTime();
    DrawMenuBackground();
    s.DrawText(150, 30, "STAGE CLEAR BONUS", 0);
    s.DrawText(100, 70, Format("MAXHIT 4000x%2d", s.MaxHit), 0);
    s.DrawText(235, 70, Format("%6d", static_cast<int32_t>(static_cast<uint32_t>(s.MaxHit) * 4000u)), 2);
    s.DrawText(100, 90, Format("LEFT   8000x%2d", s.Lives), 0);
    s.DrawText(235, 90, Format("%6d", s.Lives * 8000), 2);
    s.DrawText(100, 110, "NO MISS       ", 0);
    s.DrawText(235, 110, Format("%6d", s.NoMissBonus), 2);
    s.DrawText(100, 130, "BONUS TOTAL   ", 0);
    s.DrawText(235, 130, Format("%6d", shown), 0);
    s.DrawText(75, 180, "TOTALSCORE", 0);
    const uint32_t scoreShown = static_cast<uint32_t>(s.Score) + static_cast<uint32_t>(shown);
    s.DrawText(75, 210, Format("%7d", static_cast<int32_t>(scoreShown)), 0);
    // The top left corner moves 5 pixels per pass while the bottom right stays put: 300 pixels
    // square at i = 0, 155 at i = 29, then a steady 150.
    const TRect dest = i < 30 ? TRect{5 * i, 5 * i, 300, 300} : TRect{150, 150, 300, 300};
    Alpha->StretchBlt(field, dest, *snapshot, kPlayfieldRect, BLT_WAIT_STRETCH);
    // Set after the texts are drawn, so a value shows one pass later. The full total of pass 103
    // first appears at 104 and stays for the last 17 passes.
    if (i >= 30 && i <= 103) shown = StageBonusShown(i, total);
    // The window stays responsive; a close request ends the waits.
    PumpWindow();
    if (!Platform().CloseRequested()) Platform().WaitUntil(t0 + 25);
    FinishFrame();
  }
  // The real score changes only here, once; during the loop just scoreShown moved.
  s.Score = static_cast<int32_t>(static_cast<uint32_t>(s.Score) + static_cast<uint32_t>(total));

  Key->Poll();
  Key->Poll();
  const uint32_t waitStart = GetTickCount();
  // Ends on a button, on a close request or after ten seconds.
  while (Key->AnyButton != 1 && Elapsed(GetTickCount(), waitStart) < 10000) {
    PumpWindow();
    if (Platform().CloseRequested()) break;
    Platform().WaitUntil(GetTickCount() + 10);
    Key->Poll();
  }

  // EndRecordingAtStageClear relies on this having happened: it subtracts 1 to get the stage just
  // cleared.
  StageNo = StageNo + 1;
  // The next scene is set before a recording is saved, so that nothing can
  // count the bonus twice.
  if (StageSelectMode == 0) {
    if (StageNo == 6) {
      SceneState = gsAllClear;
      EndRecordingAtStageClear();
      if (Replaying == 1) {
        // A replay shows neither the ranking entry nor the ending.
        Replaying = 0;
        SceneState = gsTitle;
        SceneInit = 1;
        WipeScreen();
        StartFade();
      }
    } else {
      SceneState = gsStageStart;
    }
  } else {
    SceneState = gsTitle;
    SceneInit = 1;
    EndRecordingAtStageClear();
    WipeScreen();
    StartFade();
  }
  Key->Poll();
  snapshot.reset();
}

}  // namespace quill
