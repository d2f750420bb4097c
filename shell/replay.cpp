/*
 * Records play as one input byte per frame and plays it back by feeding those bytes to the ship in
 * place of the keys. GameFrame calls ReplayAndRecord each frame, and PlayFrame indexes
 * PlayData->Keys in both directions. The functions that end a recording clear Recording and go
 * through SavePlayData, which adds the end mark and the details shown in the slot list, then
 * writes the file. A replay begins in BeginAttractDemo or PlayDataSelect, both of which use
 * SetUpReplayedGame before the new game scene; PlayDataSelect also picks the slot to record into.
 */
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/errors.h"
#include "platform/vk.h"
#include "shell/form.h"
#include "shell/play_input.h"

namespace quill {

namespace {

// The remainder keeps the sign in C++, so 100 is added before the second one: slot -5 becomes 95,
// and 105 becomes 5.
int32_t WrapSlot(int32_t slot) { return ((slot % 100) + 100) % 100; }

std::string Format(const char* format, int value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

std::string FormatText(const char* format, const std::string& value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, value.c_str());
  return buf;
}

}  // namespace

uint8_t TForm1::PlayStageByte() const {
  // The 10 marks a play begun from stage select: 13 is stage 3 played that way. PlayDataSelect
  // takes the 10 off again.
  return static_cast<uint8_t>(StageNo + (StageSelectMode == 1 ? 10 : 0));
}

void TForm1::SavePlayData(uint8_t stage) {
  TSTG& s = *Stg;
  TPlayData& pd = *PlayData;
  // Keeps the index for the end mark inside Keys when the run was longer than a record can hold.
  if (PlayFrame > PlayDataLastFrame) PlayFrame = PlayDataLastFrame;
  const int32_t fps = s.AverageFps();
  // Clamped because a plain cast would wrap: 300 would be stored as 44.
  pd.AverageFps = static_cast<uint8_t>(fps < 0 ? 0 : (fps > 255 ? 255 : fps));
  // The mark covers the frame before this one: a replay stops there.
  pd.Keys[static_cast<size_t>(PlayFrame >= 1 ? PlayFrame - 1 : 0)] = PlayEndMark;
  pd.Score = s.Score;
  pd.Level = s.Level;
  pd.PlayerName.Raw = s.PlayerName.Raw;
  // Byte 0 of Raw is the length, set from Length() after the whole array has been copied over it.
  pd.PlayerName.Raw[0] = static_cast<uint8_t>(s.PlayerName.Length());
  pd.Character = s.Character;
  pd.Stage = stage;
  s.WritePlayData(PlayDataFileName(PlayDataSlot), pd);
  PlayFrame = 0;
}

void TForm1::EndRecordingAndSave() {
  if (Recording != 1) return;
  // Cleared before the save, so a write that throws is not tried again on the next frame.
  Recording = 0;
  SavePlayData(PlayStageByte());
}

void TForm1::EndRecordingAtStageClear() {
  if (Recording != 1) return;
  Recording = 0;
  // Past every frame the replay plays before it reaches this stage clear.
  PlayFrame = PlayFrame + 5;
  // StageNo has already moved on: clearing stage 3 from stage select arrives as 4 and stores 13. A
  // full run stores 6, which the slot list shows as ALL STAGE CLEAR.
  const uint8_t stage = StageSelectMode == 1 ? static_cast<uint8_t>(StageNo - 1 + 10) : 6;
  try {
    SavePlayData(stage);
  } catch (const EInOutError& e) {
    // Reported here: an error left to the frame loop would run the bonus,
    // and add it, once more.
    PlayFrame = 0;
    Platform().ShowError("Quillmire16", e.what());
  }
}

bool TForm1::ReplayFeed() {
  if (Replaying != 1) return true;
  // A record without an end mark stops after its last frame.
  const uint8_t b = PlayFrame >= 1 && PlayFrame <= PlayDataLastFrame ? PlayData->Keys[static_cast<size_t>(PlayFrame)]
                                                                     : PlayEndMark;
  // The end mark is unpacked into the keys like any other byte, so the Poll below reads the real
  // keys again before the next scene looks at them.
  UnpackPlayInput(b, *Key);
  if (b == PlayEndMark) {
    SceneState = gsGameOver;
    SceneInit = 1;
    Key->Poll();
    // DemoMode is left as it is, so after a demo GameOverScreen still sees it and goes on to the
    // title by itself.
    Replaying = 0;
    return false;
  }
  return true;
}

void TForm1::RecordInput() {
  if (Recording != 1) return;
  // Once the record is full, PlayFrame is held at the last index and each further frame overwrites
  // that byte.
  if (PlayFrame > PlayDataLastFrame) PlayFrame = PlayDataLastFrame;
  if (PlayFrame < 0) return;
  PlayData->Keys[static_cast<size_t>(PlayFrame)] = PackPlayInput(*Key);
}

void TForm1::F12Save() {
  // Saving ends the recording but not the game, which goes on unrecorded.
  if (Recording == 1 && Platform().KeyDown(vk::F12)) EndRecordingAndSave();
}

bool TForm1::ReplayAndRecord() {
  // ReplayFeed goes first because it may replace the key state, and because nothing may be
  // recorded or saved once the replay has ended.
  if (!ReplayFeed()) return false;
  RecordInput();
  F12Save();
  return true;
}

void TForm1::EndDemoOnButton() {
  if (DemoMode != 1 || Key->AnyButton != 1) return;
  WipeScreen();
  StopBgm();
  SceneInit = 1;
  SceneState = gsTitle;
  StartFade();
}

void TForm1::SetUpReplayedGame() {
  TSTG& s = *Stg;
  const TPlayData& pd = *PlayData;
  PlayFrame = 0;
  s.Level = pd.Level;
  s.Score = 0;
  // A replay repeats only the inputs, so the speeds must suit the recorded character; with others
  // the same bytes would take the ship somewhere else.
  switch (pd.Character) {
    case 0: s.MoveSpeed = 5; s.SlowSpeed = 4; break;
    case 1: s.MoveSpeed = 7; s.SlowSpeed = 5; break;
    case 2: s.MoveSpeed = 5; s.SlowSpeed = 5; break;
    default: break;
  }
  s.Character = pd.Character;
}

void TForm1::BeginAttractDemo() {
  // Read into a buffer of its own and copied only on success, so a missing demo leaves PlayData
  // untouched.
  auto demo = std::make_unique<TPlayData>();
  if (!Stg->ReadPlayData("Demo.PDF", *demo)) {
    // Nothing to show: the title stays, and looks again after 500 frames.
    DemoMode = 0;
    TitleIdleFrames = 0;
    return;
  }
  DemoMode = 1;
  Replaying = 1;
  Recording = 0;
  StageSelectMode = 0;
  *PlayData = *demo;
  StageNo = 1;
  SetUpReplayedGame();
  SceneState = gsNewGame;
  SceneInit = 1;
}

void TForm1::PlayDataSelect() {
  TSTG& s = *Stg;
  const TKEY& k = *Key;
  TPlayData& pd = *PlayData;
  // MenuAux: the shown slot holds a readable record (a bad file shows as
  // no data and leaves the buffer as it was).
  if (SceneInit == 1) {
    if (Replaying == 1) PlayBgm("bgm\\select");
    SceneInit = 0;
    MenuCursor = 0;
    SubCursor = 10;
    MenuAux = s.ReadPlayData(PlayDataFileName(0), pd) ? 1 : 0;
  }

  DrawMenuBackground();

  int32_t cursor = MenuCursor;
  bool moved = false;
  if (k.PushDown == 1) cursor += 1, moved = true;
  if (k.PushUp == 1) cursor -= 1, moved = true;
  if (k.PushRight == 1) cursor += 10, moved = true;
  if (k.PushLeft == 1) cursor -= 10, moved = true;
  MenuCursor = WrapSlot(cursor);
  if (moved) {
    s.PlaySound(10);
    SubCursor = 10;
    // The file is read only when the cursor moves, not on each frame.
    MenuAux = s.ReadPlayData(PlayDataFileName(MenuCursor), pd) ? 1 : 0;
  }
  // SubCursor times the noise over the picture after a move. It drops from 10 to 9 before its
  // first use, so the jitter runs from 90 down to 10 over nine frames.
  if (SubCursor > 0) SubCursor -= 1;

  const bool recording = Recording == 1;
  s.DrawText(150, 20, "SELECT PLAY DATA", 0);
  s.DrawText(150, 40, recording ? "RECORD MODE" : "REPLAY MODE", 0);
  s.DrawText(220, 290, "PLAYDATA " + std::to_string(MenuCursor), 1);
  if (MenuAux == 1) {
    // The picture stacks three bands of 150 rows, one per character: character 2 takes rows 300 to
    // 450.
    const int32_t row = 150 * pd.Character;
    if (SelectSurface) Alpha->Blend(*s.Playfield, 0, 50, *SelectSurface, TRect{0, row, 300, row + 150}, 0);
    s.DrawText(100, 210, FormatText("NAME  %6s", pd.PlayerName.Str()), 0);
    // Levels count from -1, so 1 is added to index LevelNames; a value outside the three names
    // shows dashes.
    const int32_t level = pd.Level + 1;
    s.DrawText(100, 230, FormatText("LEVEL %6s", level >= 0 && level <= 2 ? LevelNames[level] : "------"), 0);
    s.DrawText(100, 250, "SCORE       ", 0);
    if (pd.Stage < 6) {
      s.DrawText(120, 270, Format("STAGE%d GAMEOVER", pd.Stage), 2);
    } else if (pd.Stage == 6) {
      s.DrawText(120, 270, "ALL STAGE CLEAR", 2);
    } else if (pd.Stage > 10) {
      s.DrawText(120, 270, Format("STAGE %d SELECT ", pd.Stage - 10), 2);
    }
    if (recording) s.DrawText(80, 195, "SAVE AS THIS DATA", 3);
    if (pd.AverageFps > 0) s.DrawText(120, 290, Format("FPS %2d         ", pd.AverageFps), 0);
    int32_t power = 1;
    for (int32_t i = 0; i <= 6; ++i, power *= 10) {
      // Takes the digits from the units leftwards: a score of 4250 with power 100 gives 42 % 10 =
      // 2. The abs is for negative scores, whose remainders are negative too.
      const int32_t d = std::abs((pd.Score / power) % 10);
      s.DrawSprite(180 - 12 * i, 250, static_cast<uint8_t>(d + 1), i <= 3 ? 1 : 2, 9, 0);
    }
  } else {
    s.DrawText(150, 125, "NO DATA", 0);
    s.DrawText(150, 145, recording ? "CREATE NEW PLAYDATA" : "CAN NOT REPLAY THIS DATA", 3);
    s.DrawText(100, 210, "NAME  ------", 0);
    s.DrawText(100, 230, "LEVEL ------", 0);
    s.DrawText(100, 250, "SCORE ------", 0);
  }

  if (SubCursor > 0) Alpha->JitterRect(*s.Playfield, TRect{0, 50, 300, 200}, 10 * SubCursor);
  if ((GetTickCount() / 500) % 2 == 1) {
    s.DrawSprite(150, 50, 7, 3, 9, 0);
    s.DrawSprite(150, 200, 8, 3, 9, 0);
  }

  if (k.PushA == 1 || k.PushB == 1 || k.PushC == 1) {
    // A replay needs a readable record, so a press on an empty slot does nothing then. Recording
    // accepts a slot with or without data.
    if (Replaying == 1 && MenuAux == 1) {
      // Above 10 the record starts at the stage it names. Otherwise it starts at stage 1, and
      // Stage only tells how far the run got.
      if (pd.Stage > 10) {
        StageNo = pd.Stage - 10;
        StageSelectMode = 1;
      } else {
        StageNo = 1;
        StageSelectMode = 0;
      }
      SetUpReplayedGame();
      // Set here and not in SetUpReplayedGame, so the attract demo leaves the player's name alone.
      s.PlayerName = pd.PlayerName;
      SceneState = gsNewGame;
      SceneInit = 1;
    } else if (recording) {
      StartFade();
      PlayDataSlot = static_cast<uint8_t>(MenuCursor);
      SceneState = gsNameEntry;
      SceneInit = 0;
      MenuCursor = 0;
      SubCursor = 0;
      MenuAux = 0;
      NameLetters = {" ", " ", " "};
    }
  }

  FinishFrame();
}

}  // namespace quill
