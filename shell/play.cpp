/*
 * Starts games and stages and runs each frame of play. NewGame resets the ship and the score and
 * calls StartStage, which blocks for the wipe and the title banner, loads the stage's files and
 * hands over by setting gsPlaying. GameFrame then takes the input, from the keys or a replay, acts
 * on the flags the previous update left, and moves, updates, draws and presents. PlayFrame counts
 * these frames and is the index into a recording.
 */
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/files.h"
#include "shell/form.h"

namespace quill {

namespace {

std::string Padded5(const char* prefix, int32_t n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%5d", prefix, static_cast<int>(n));
  return buf;
}

}  // namespace

void TForm1::NewGame() {
  TSTG& s = *Stg;
  s.PlayerAlive = 1;
  s.PlayerHitX = 0;
  s.PlayerHitY = 0;
  s.PlayerHitWidth = 2;
  s.PlayerHitHeight = 2;
  s.PlayerBank = 0;
  s.ShotGauge = 0;
  s.ShotCooldown = 0;
  s.Score = 0;
  s.Bombs = 3;
  s.Lives = 2;
  s.Shield = 4;
  s.Invincible = 50;
  s.Power = StageSelectMode == 1 ? 65 : 0;
  s.PowerItemValue = 100;
  s.KillCount = 0;
  StartStage();
  // Reset here and not in StartStage, so the count runs on when a later stage starts. GameFrame
  // adds 1 before it uses the value, so the first frame of a recording is 1.
  PlayFrame = 0;
}

void TForm1::StartStage() {
  TSTG& s = *Stg;
  const int32_t n = StageNo;
  // StageTitle paints over the playfield, so the wipe must come before it. The old music is
  // stopped only after both and plays on under the banner.
  WipeScreen();
  StageTitle();
  StartFade();
  StopBgm();
  s.ClearForStage();
  s.Shield = 4;
  s.Invincible = 50;
  s.ShotGauge = 0;
  s.PlayerX = 150;
  s.PlayerY = 200;
  StageFileName = "stage" + std::to_string(n) + ".stg";
  if (!FileExists(StageFileName)) {
    // The program ends; nothing of the stage is set up.
    CloseForFile("File not found: " + StageFileName);
    return;
  }
  s.LoadStage(StageFileName, n);
  s.StartMap(10);
  s.LoadBoss(static_cast<uint8_t>(n));
  s.LoadMessages("mes\\stage" + std::to_string(n) + "_" + std::to_string(s.Character) + ".txt");
  PlayBgm("bgm\\stage" + std::to_string(n));
  SceneState = gsPlaying;
  s.SweepToggle = 0;
  s.Cycle20 = 0;
  s.BlinkPhase = 0;
  s.BossDeathCounter = 0;
  s.PlayerDeathCounter = 0;
  BulletClearFrames = 0;
  // Every stage draws the same random sequence from its start: replays rely on it.
  Alpha->RandomIndex = 0;
  StartFade();
}

void TForm1::StageTitle() {
  if (!FileExists("bmp\\stage_font.bmp")) {
    CloseForFile("File not found: bmp\\stage_font.bmp");
    return;
  }
  auto font = std::make_unique<TDDDDSurface>(150, 250);
  font->LoadFromFile("BMP\\stage_font.bmp");
  // Each stage owns 50 rows of the 250 row picture, two lines of 25 with the first one lower.
  // Stage 3 gives band 150: rows 125 to 150, then 100 to 125. Only stages 1 to 5 lie inside the
  // picture.
  const int32_t band = 50 * StageNo;
  const TRect firstLine{0, band - 25, 150, band};
  const TRect secondLine{0, band - 50, 150, band - 25};
  TDDDDSurface& field = *Stg->Playfield;
  for (int32_t i = 0; i <= 40; ++i) {
    const uint32_t t0 = timeGetTime();
    Alpha->FillRect(field, TRect{0, 0, 300, 300}, 0xFFFFFF);
    // Fades in and out again: 0 at i = 0, a peak of 252 at i = 21, and 30 at i = 40. The value
    // stays within 0 to 255, so the cast loses nothing.
    Alpha->DrawAlpha(field, 75, 100, *font, firstLine, static_cast<uint8_t>(255 - std::abs(255 - 12 * i)), 2);
    // The remainder starts this line near zero as the first one peaks: i = 21 gives 262 % 256 = 6,
    // and i = 40 gives 234.
    if (i > 20) Alpha->DrawAlpha(field, 75, 100, *font, secondLine, static_cast<uint8_t>((12 * i + 10) % 256), 2);
    PresentScreen();
    // The window stays responsive; the banner reads no input.
    PumpWindow();
    Platform().WaitUntil(t0 + 25);
  }
}

void TForm1::GameFrame() {
  TSTG& s = *Stg;
  PlayFrame = PlayFrame + 1;
  // False means the replay has just ended and the next scene is already set, so going on could
  // overwrite it.
  if (!ReplayAndRecord()) return;

  // What the previous frame's engine step left; the continue menu wins.
  if (s.StageCleared == 1) SceneState = gsStageClear;
  if (s.PlayerAlive == 0) SceneState = gsContinue;

  if (s.BossParts[0].Active == 1 && s.BossWarningKind == 3) {
    // Silence falls at 150 and the boss track starts at 40. Testing for the exact values keeps the
    // track from being restarted on each later frame.
    if (s.BossWarningTimer == 150) StopBgm();
    if (s.BossWarningTimer == 40) PlayBgm(StageNo == 5 ? "bgm\\boss2" : "bgm\\boss");
  }

  if (s.Shield > 0) ControlPlayer();
  s.Update();
  s.Draw();

  if (Replaying == 1 && (GetTickCount() & 1023) > 512) {
    s.DrawText(80, 250, "RETURN TO TITLE", 3);
    s.DrawText(80, 262, "PUSH ESC KEY", 3);
  }
  if (Recording == 1) s.DrawText(40, 35, Padded5("REC", PlayFrame), 3);
  if (Replaying == 1) s.DrawText(40, 35, Padded5("PLAY", PlayFrame), 3);
  // The scene is tested because the checks above may have ended play on this very frame, which is
  // still updated and drawn.
  if (DemoMode == 1 && SceneState == gsPlaying) s.DrawText(150, 110, "DEMONSTRATION", 0);
  EndDemoOnButton();
  if (GodMode == 1) s.DrawText(50, 25, "GOD MODE", 3);
  FinishFrame();
}

}  // namespace quill
