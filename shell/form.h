// TForm1: the game's main form. Owns the engine, the support objects, the
// components and the scene machine.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/dddd.h"
#include "platform/music.h"
#include "platform/surface.h"
#include "formats/playdata.h"
#include "shell/scenes.h"
#include "stage/stg.h"
#include "support/alpha16.h"
#include "support/key.h"

namespace quill {

class TForm1 {
 public:
  // The form's creation: FormCreate, then the drawing component's OnInit
  // (DDDD1Init). An error there shows one error box and leaves
  // StartupFailed set; such a form runs no frame and saves nothing.
  TForm1();
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  void FormCreate();
  void DDDD1Init();
  void AppIdle(bool& done);
  void FormDestroy();
  void FormResize();
  // Ends the message loop; the destruction runs once.
  void Close() { Closed = true; }
  // A close caused by a bad or missing file: one error box naming it (the
  // first reason, when several pile up), then the orderly close.
  void CloseForFile(const std::string& message);

  // Runs the scene handler of SceneState.
  void RunScene();
  // Keeps the window alive inside blocking loops: pumps events, and notes
  // a close request for the main loop.
  void PumpWindow();

  bool Closed = false;
  bool StartupFailed = false;
  bool Destroyed = false;
  int ConsecutiveErrors = 0;
  bool CloseBoxShown = false;

  // Components.
  TDDDD DDDD1;
  TDDIDEX DDIDEX1;
  TDDSD DDSD1;

  // The long-lived objects (Pemu43a.Key, .Alpha, .Stg).
  std::unique_ptr<TKEY> Key;
  std::unique_ptr<Talpha16> Alpha;
  std::unique_ptr<TSTG> Stg;

  int32_t SceneState = gsLoading;
  int32_t SceneInit = 0;
  std::unique_ptr<TDDDDSurface> TitleSurface;
  std::unique_ptr<TDDDDSurface> SelectSurface;
  int32_t FrameCount = 0;
  int32_t Fps = 0;
  uint32_t FpsTick = 0;
  uint32_t LastFrameTime = 0;
  int32_t StageNo = 1;
  uint8_t GameLevel = 1, BgmOff = 0, ShotWaitOff = 0, ReservedOption = 0, ScreenMode = 0, EditWait = 5,
          ShotColor = 0, BgmType = 0;
  int32_t MenuCursor = 0;
  std::array<std::string, 2> OnOffNames;
  std::array<std::string, 3> LevelNames;
  std::array<std::string, 3> ScreenModeNames;
  std::array<std::string, 3> ShotColorNames;
  std::array<std::string, 3> BgmTypeNames;
  uint8_t BgmPlaying = 0;
  uint8_t BgmPlayingType = 0;
  uint32_t MidiHandle = 0;
  uint8_t Recording = 0;
  uint8_t DemoMode = 0;
  uint8_t MusicDisabled = 0;
  uint8_t FullScreen = 0;
  std::unique_ptr<TDDDDSurface> FadeSurface;
  int32_t FadeCount = 0;

  // Settings bytes 0..9 of "config.dat" to and from the fields.
  void ApplyConfigBytes(const std::array<uint8_t, 32>& config);
  void SetDefaultSettings();
  void ShowUnreadableFiles();
  void StoreConfigBytes(std::array<uint8_t, 32>& config) const;

  // Every menu screen but the title: rows 300..599 of the title picture
  // over the whole playfield, and the red glow cursor over a band.
  void DrawMenuBackground();
  void DrawGlowCursor(int32_t y0, int32_t y1);

  // Slow-down of the frame loop for many enemy bullets.
  static int32_t SlowDown(int32_t level, int32_t bulletCount);

  // Each area of the shell declares its own fields and operations here.
#include "shell/tform_resources.inc"
#include "shell/tform_play.inc"
#include "shell/tform_ship.inc"
#include "shell/tform_pause.inc"
#include "shell/tform_replay.inc"
#include "shell/tform_title.inc"
#include "shell/tform_select.inc"
#include "shell/tform_ranking.inc"
#include "shell/tform_config.inc"
#include "shell/tform_music.inc"
#include "shell/tform_ending.inc"
};

// The program: builds the form on the current platform, runs the message
// loop until the form closes, then destroys it. Returns the exit status.
int RunApplication();

}  // namespace quill
