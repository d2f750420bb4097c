// Scene numbers of the main form.
#pragma once

namespace quill {

// Values stored in SceneState to pick the screen that runs next; the numbers have gaps, so they
// cannot serve as consecutive indexes.
enum TGameScene : int {
  gsLoading = 0,
  gsNewGame = 1,
  gsPlaying = 2,
  gsPause = 4,
  gsTitle = 5,
  gsContinue = 6,
  gsStageStart = 7,
  gsGameOver = 8,
  gsRanking = 9,
  gsConfig = 11,
  gsCharacterSelect = 12,
  gsNameEntry = 13,
  gsBgmPlayer = 14,
  gsPlayDataSelect = 15,
  gsStageClear = 16,
  gsPlayModeSelect = 17,
  gsStageSelect = 20,
  gsLoaded = 21,
  gsEnding = 22,
  gsAllClear = 30,
  gsQuit = 255,
};

}  // namespace quill
