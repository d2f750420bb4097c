/*
 * Runs the title menu, the play mode menu and the stage menu, one frame per call. The title resets
 * the mode flags on entry, and each choice then sets those it needs, which later scenes read:
 * StageSelectMode, Recording, Replaying and StageNo. The stage menu passes on to the play mode
 * menu, which the main game enters directly. Moving on means setting SceneState and, for scenes
 * that reset themselves that way, SceneInit to 1.
 */
#include <string>

#include "shell/form.h"

namespace quill {

namespace {

bool ChoosePressed(const TKEY& k) { return k.PushA == 1 || k.PushB == 1 || k.PushC == 1; }

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

struct MenuText {
  const char* text;
  int32_t x, y;
  uint8_t style;
};

// The seven choices start at y 180 and are 15 apart; the cursor bar, the clamp to 6 and the switch
// in TitleMenu all rely on this order and spacing. The first entry is a caption and cannot be
// chosen.
constexpr MenuText kTitleTexts[] = {
    {"FINAL VERSION 3", 250, 295, 3}, {"MAIN GAME", 150, 180, 3},  {"STAGE SELECT", 150, 195, 3},
    {"SCORE RANKING", 150, 210, 3},   {"REPLAY MODE", 150, 225, 3}, {"CONFIG", 150, 240, 3},
    {"BGM PLAYER", 150, 255, 3},      {"EXIT GAME", 150, 270, 3},
};

// Each stage takes two lines, 40 below the previous stage; StageSelect places its cursor by that
// step.
constexpr MenuText kStageTexts[] = {
    {"( STAGE SELECT MODE )", 150, 30, 0}, {"1 STAGE ONLY", 150, 45, 3},
    {"STRTING EPSODE", 130, 95, 0},        {"NIGHT CITY", 180, 110, 3},
    {"EPSODE 2", 130, 135, 0},             {"DEEP FOREST", 180, 150, 3},
    {"EPSODE 3", 130, 175, 0},             {"WATER SIDE", 180, 190, 3},
    {"EPSODE 4", 130, 215, 0},             {"DRAKNESS GATE", 180, 230, 3},
    {"LAST EPSODE", 130, 255, 0},          {"FINAL BATTLE", 180, 270, 3},
};

}  // namespace

void TForm1::TitleMenu() {
  TSTG& s = *Stg;
  const TKEY& k = *Key;
  // Clears what a finished game, replay or demo may have left behind. StageNo 1 is what the main
  // game starts with; only the stage menu changes it afterwards.
  if (SceneInit == 1) {
    s.ClearSoundRequests();
    PlayBgm("bgm\\title");
    SceneInit = 0;
    MenuCursor = 0;
    SubCursor = 0;
    StageNo = 1;
    PlayFrame = 0;
    Recording = 0;
    Replaying = 0;
    GodMode = 0;
    TitleIdleFrames = 0;
    DemoMode = 0;
    s.ResetFrameStats();
  }

  if (TitleSurface) s.Blit(*TitleSurface, 0, 0, TRect{0, 0, 300, 300}, 1);

  if (k.PushUp == 1) MenuCursor -= 1;
  if (k.PushDown == 1) MenuCursor += 1;
  if (k.PushUp == 1 || k.PushDown == 1) {
    SubCursor = 0;
    s.PlaySound(10);
    TitleIdleFrames = 0;
  }
  // The menu stops at its ends instead of wrapping: Up on the first line leaves the cursor there,
  // though the sound still plays.
  MenuCursor = Clamp(MenuCursor, 0, 6);

  Alpha->FillAlpha(*s.Playfield, TRect{80, 170, 220, 280}, 0, 128, 1);
  for (const MenuText& t : kTitleTexts) s.DrawText(t.x, t.y, t.text, t.style);
  const int32_t c = MenuCursor;
  // The bar reaches 5 above and below the text line: choice 2 gives 205 to 215 around y 210.
  Alpha->FillBlend(*s.Playfield, TRect{80, 175 + 15 * c, 220, 185 + 15 * c}, Alpha->RGBTo16(0xFF0000), 0);

  if (ChoosePressed(k)) {
    SubCursor = 0;
    switch (MenuCursor) {
      // Main game and stage select share this setup and differ only in the next scene and in
      // StageSelectMode, which PlayModeSelect later reads to decide about the music.
      case 0:
      case 1:
        s.PlaySound(9);
        s.FlushSounds();
        SceneState = MenuCursor == 0 ? gsPlayModeSelect : gsStageSelect;
        SceneInit = 1;
        // GameLevel counts from 1 here, while Level counts from 0.
        s.Level = static_cast<int8_t>(GameLevel - 1);
        s.Score = 0;
        WipeScreen();
        StageSelectMode = MenuCursor == 0 ? 0 : 1;
        Recording = 0;
        StartFade();
        break;
      case 2:
        // The ranking reads SceneInit as its table number: it starts at EASY.
        SceneState = gsRanking;
        StartFade();
        s.PlaySound(9);
        s.FlushSounds();
        break;
      case 3:
        s.PlaySound(9);
        s.FlushSounds();
        WipeScreen();
        // The play data screen serves both replaying and recording; this flag, with Recording at
        // 0, tells it which is meant.
        Replaying = 1;
        Recording = 0;
        StageSelectMode = 0;
        SceneState = gsPlayDataSelect;
        SceneInit = 1;
        StartFade();
        break;
      case 4:
        s.PlaySound(9);
        s.FlushSounds();
        SceneState = gsConfig;
        // SceneInit is not raised on this path, so the cursor is put back to 0 here; otherwise it
        // would enter the next scene as 4.
        MenuCursor = 0;
        StartFade();
        break;
      case 5:
        s.PlaySound(9);
        s.FlushSounds();
        SceneState = gsBgmPlayer;
        SceneInit = 1;
        StartFade();
        break;
      case 6:
        WipeScreen();
        SceneState = gsQuit;
        s.QuitRequest = 255;
        // Leaves at once: the idle count and FinishFrame are skipped for the last frame.
        return;
      default:
        break;
    }
  }

  // Only Up and Down reset this count. It reaches 501 in the 501st frame, counting the frame of
  // the last such key or of entry, and then the demo begins.
  TitleIdleFrames = TitleIdleFrames + 1;
  if (TitleIdleFrames > 500) BeginAttractDemo();
  FinishFrame();
}

void TForm1::PlayModeSelect() {
  TSTG& s = *Stg;
  const TKEY& k = *Key;
  if (SceneInit == 1) {
    // After the stage select the select music goes on.
    if (StageSelectMode == 0) PlayBgm("bgm\\select");
    SceneInit = 0;
    s.WindowTimer[0] = 0;
    s.WindowTimer[1] = 0;
    MenuCursor = 0;
    SubCursor = 0;
    s.ClearMessages();
    s.ShowMessage("Normal PlayMode", "", 3, 200, 1);
  }

  if (k.PushUp == 1) {
    // The help text is sent again with each press, even if the clamp below then keeps the cursor
    // where it was.
    MenuCursor -= 1;
    s.ShowMessage("Normal PlayMode", "", 3, 200, 1);
  }
  if (k.PushDown == 1) {
    MenuCursor += 1;
    s.ShowMessage("Record PlayMode", "Make Your RePlayData", 3, 200, 1);
  }
  if (k.PushUp == 1 || k.PushDown == 1) s.PlaySound(10);
  MenuCursor = Clamp(MenuCursor, 0, 1);

  s.ClearPlayfield();
  DrawMenuBackground();
  s.DrawText(150, 30, "( PLAYMODE SELECT )", 0);
  s.DrawText(130, 130, "NORMAL PLAY MODE", 0);
  s.DrawText(130, 170, "RECORD PLAY MODE", 0);
  // The glow spans 20 above and below the line: 110 to 150 for the first choice, 150 to 190 for
  // the second.
  DrawGlowCursor(110 + 40 * MenuCursor, 150 + 40 * MenuCursor);
  s.DrawMessages();
  // The engine's own update does not run here.
  for (int32_t& t : s.WindowTimer) t = t - 1 < 0 ? 0 : t - 1;
  FinishFrame();

  // Handled after drawing, because it sets MenuCursor to 0 and the glow would otherwise jump to
  // the first line in the last frame.
  if (ChoosePressed(k)) {
    s.PlaySound(9);
    s.FlushSounds();
    StartFade();
    Replaying = 0;
    // Recording first needs a play data slot; a normal game goes straight to the name. Replaying
    // was cleared above so that the slot screen is not taken for a replay.
    const bool record = MenuCursor == 1;
    Recording = record ? 1 : 0;
    MenuCursor = 0;
    SubCursor = 0;
    SceneState = record ? gsPlayDataSelect : gsNameEntry;
    SceneInit = 1;
  }
}

void TForm1::StageSelect() {
  TSTG& s = *Stg;
  const TKEY& k = *Key;
  if (SceneInit == 1) {
    PlayBgm("bgm\\select");
    SceneInit = 0;
    MenuCursor = 0;
    SubCursor = 0;
  }

  if (k.PushUp == 1) MenuCursor -= 1;
  if (k.PushDown == 1) MenuCursor += 1;
  if (k.PushUp == 1 || k.PushDown == 1) s.PlaySound(10);
  MenuCursor = Clamp(MenuCursor, 0, 4);

  s.ClearPlayfield();
  DrawMenuBackground();
  for (const MenuText& t : kStageTexts) s.DrawText(t.x, t.y, t.text, t.style);
  // Covers both lines of a stage: cursor 3 gives 200 to 240, around the texts at 215 and 230.
  DrawGlowCursor(80 + 40 * MenuCursor, 120 + 40 * MenuCursor);

  if (ChoosePressed(k)) {
    s.PlaySound(9);
    s.FlushSounds();
    StartFade();
    // Stages count from 1, so the five choices give 1 to 5, the same range that has bosses.
    StageNo = MenuCursor + 1;
    SceneState = gsPlayModeSelect;
    SceneInit = 1;
  }
  FinishFrame();
}

}  // namespace quill
