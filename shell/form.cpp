/*
 * Runs the game's shell: it starts the components, loads the settings, then drives one frame per
 * pass of the message loop. RunApplication pumps events and calls AppIdle, which polls the keys,
 * lets RunScene call the handler picked by SceneState, and waits out the frame time. Scenes change
 * by assigning SceneState, so the next dispatch goes elsewhere. Closing is a flag as well: Close
 * only sets Closed, the loop then ends, and FormDestroy stores the settings and releases the
 * engine. The engine asks for a close through Stg->QuitRequest, which AppIdle tests before
 * anything else.
 */
#include "shell/form.h"

#include <cstdio>
#include <exception>

#include "platform/backend.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "support/cosmetic_random.h"
#include "support/defs.h"

namespace quill {

namespace {
constexpr const char* kTitle = "Quillmire16";
}

// The exception is swallowed here, so the object counts as built and its destructor will run.
// Members that start-up had not reached yet are still null, which is why FormDestroy tests Stg.
TForm1::TForm1() {
  try {
    FormCreate();
    DDDD1Init();
  } catch (const std::exception& e) {
    StartupFailed = true;
    Platform().ShowError(kTitle, e.what());
  }
}

// Covers the exit that skips the explicit FormDestroy: RunApplication returning 1 after a failed
// start-up.
TForm1::~TForm1() {
  if (!Destroyed) FormDestroy();
}

void TForm1::FormCreate() { DDSD1.SetPrimaryFormat(22050, 16, false); }

void TForm1::DDDD1Init() {
  // Start-up, in order. The timer resolution step has no meaning here.
  if (Platform().AskYesNo(kTitle, "Play FullScreenMode ?")) {
    DDDD1.ChangeToFullScreen(640, 480, 16);
    FullScreen = 1;
    Platform().ShowCursor(false);
  } else {
    DDDD1.ChangeToWindowed(640, 480);
    FullScreen = 0;
    Platform().ShowCursor(true);
  }
  MusicDisabled = 0;
  OnOffNames = {"ON", "OFF"};
  LevelNames = {"EASY", "NORMAL", "HARD"};
  ScreenModeNames = {"NORMAL", "VIDEO", "SYSTEM"};
  ShotColorNames = {"RED", "BLUE", "GREEN"};
  BgmTypeNames = {"MIDI", "MP3", "WAVE"};
  KeyDefs::DDIDEX = &DDIDEX1;  // the input object reads the joystick through it
  Key = std::make_unique<TKEY>();
  DDDD1.ClearBack();
  DDDD1.Flip();
  DDDD1.ClearBack();
  Alpha = std::make_unique<Talpha16>();
  Alpha->LoadRandomTable("Random.rtd");
  // These are borrowed pointers; the form's members keep the ownership.
  defs::DDDD = &DDDD1;
  defs::DDSD = &DDSD1;
  defs::Alpha = Alpha.get();
  defs::Key = Key.get();
  Stg = std::make_unique<TSTG>();
  Stg->ClearAll();
  Stg->BlitWait = 1;
  // On false, LoadConfig has zeroed ConfigData. Those zeros would pass the range checks of
  // ApplyConfigBytes and give level 0 and volume 0, so the defaults are set directly instead.
  if (Stg->LoadConfig()) {
    ApplyConfigBytes(Stg->ConfigData);
  } else {
    SetDefaultSettings();
  }
  // Must follow both record reads, the ranking in TSTG's constructor and the settings in
  // LoadConfig, so that one box can list both.
  ShowUnreadableFiles();
  LastFrameTime = GetTickCount();
  StageNo = 1;
  SeedCosmeticRandomFromClock();
  SceneState = gsLoading;
  SceneInit = 0;
  FpsTick = 0;
  FrameCount = 0;
  Fps = 0;
  Platform().MoveWindowToCorner();
  MenuCursor = 0;
  Recording = 0;
  BgmPlaying = 0;
  BgmPlayingType = BgmType;
  if (!OpenMusic()) MusicDisabled = 1;
  FadeSurface = std::make_unique<TDDDDSurface>(300, 300);
  FadeCount = 0;
}

// A player who starts the game from the desktop sees no warning on stderr:
// one box says which of the player's files were passed over, then play goes
// on with what is used instead.
void TForm1::ShowUnreadableFiles() {
  const std::vector<std::string> reports = TakeUnreadableFileReports();
  if (reports.empty()) return;
  std::string text = "These files could not be read:";
  for (const std::string& r : reports) text += "\n\n" + r;
  Platform().ShowError(kTitle, text);
}

void TForm1::SetDefaultSettings() {
  GameLevel = 1;
  BgmOff = 0;
  ShotWaitOff = 0;
  ReservedOption = 0;
  ScreenMode = 0;
  Stg->BackgroundOff = 0;
  Stg->WaveVolume = 5;
  EditWait = 5;
  ShotColor = 0;
  BgmType = 0;
}

void TForm1::ApplyConfigBytes(const std::array<uint8_t, 32>& c) {
  // Values out of range fall back to their defaults: they index name
  // tables and choose files.
  GameLevel = c[0] < 3 ? c[0] : 1;
  BgmOff = c[1];
  // Taken as stored, since AppIdle only compares it with 0: any other value switches the bullet
  // slow-down off.
  ShotWaitOff = c[2];
  ReservedOption = c[3];
  ScreenMode = c[4] < 3 ? c[4] : 0;
  Stg->BackgroundOff = c[5];
  Stg->WaveVolume = c[6] < 10 ? c[6] : 5;
  EditWait = c[7] < 10 ? c[7] : 5;
  ShotColor = c[8] < 3 ? c[8] : 0;
  BgmType = c[9] < 3 ? c[9] : 0;
}

// Uses the same indices as ApplyConfigBytes; change both together. Bytes 10 to 31 are not touched,
// so whatever was loaded there is saved again.
void TForm1::StoreConfigBytes(std::array<uint8_t, 32>& c) const {
  c[0] = GameLevel;
  c[1] = BgmOff;
  c[2] = ShotWaitOff;
  c[3] = ReservedOption;
  c[4] = ScreenMode;
  c[5] = Stg->BackgroundOff;
  c[6] = Stg->WaveVolume;
  c[7] = EditWait;
  c[8] = ShotColor;
  c[9] = BgmType;
}

// Gives the extra milliseconds per frame for n bullets. Level -1 slows from the third bullet on:
// 45 bullets give 15, and 60 or more give 20. Levels 0 and 1 start later: 80 bullets give (80 -
// 30) / 5 = 10, and from 105 on it stays at 15. Other levels get none.
int32_t TForm1::SlowDown(int32_t level, int32_t n) {
  if (level == -1) return n < 60 ? n / 3 : 20;
  if (level == 0 || level == 1) {
    if (n <= 30) return 0;
    if (n <= 104) return (n - 30) / 5;
    return 15;
  }
  return 0;
}

void TForm1::RunScene() {
  switch (SceneState) {
    case gsLoading: LoadResources(); break;
    case gsNewGame: NewGame(); break;
    case gsPlaying: GameFrame(); break;
    case gsPause: PauseMenu(); break;
    case gsTitle: TitleMenu(); break;
    case gsContinue: ContinueMenu(); break;
    case gsStageStart: StartStage(); break;
    case gsGameOver: GameOverScreen(); break;
    case gsRanking: RankingScreen(); break;
    case gsConfig: ConfigMenu(); break;
    case gsCharacterSelect: CharacterSelect(); break;
    case gsNameEntry: NameEntry(); break;
    case gsBgmPlayer: BgmPlayer(); break;
    case gsPlayDataSelect: PlayDataSelect(); break;
    case gsStageClear: StageClearBonus(); break;
    case gsPlayModeSelect: PlayModeSelect(); break;
    case gsStageSelect: StageSelect(); break;
    case gsLoaded: GoToTitle(); break;
    case gsEnding: EndingScene(); break;
    case gsAllClear: AllStageClear(); break;
    default: break;  // no handler: the frame only polls, flushes and waits
  }
}

void TForm1::PumpWindow() { Platform().PumpEvents(); }

void TForm1::CloseForFile(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  if (!CloseBoxShown && !Closed) {
    CloseBoxShown = true;
    Platform().ShowError(kTitle, message);
  }
  Close();
}

void TForm1::AppIdle(bool& done) {
  // Set first so that an early return or an exception leaves the loop idling in WaitEvent; only a
  // full pass sets it back to false.
  done = true;
  if (Closed || StartupFailed) return;
  if (Stg->QuitRequest == 255) {
    if (!Stg->QuitMessage.empty()) {
      CloseForFile(Stg->QuitMessage);
    } else {
      Close();
    }
    return;
  }
  const uint32_t tick = GetTickCount();
  if (Elapsed(tick, FpsTick) > 1000) {
    // Scaled by the time really passed: 52 frames in 1040 ms give 50. The 64-bit product can't
    // overflow.
    Fps = static_cast<int32_t>(static_cast<int64_t>(FrameCount) * 1000 / Elapsed(tick, FpsTick));
    FrameCount = 0;
    FpsTick = tick;
  }
  FrameCount = FrameCount + 1;
  Key->Poll();

  // The back key; the loading scenes have nothing to go back from.
  if ((Key->PushEscape == 1 || Key->PushD == 1) && DemoMode == 0 && SceneState != gsLoading &&
      SceneState != gsLoaded) {
    if (SceneState == gsPlaying) {
      SceneState = gsPause;
    } else if (SceneState == gsPause) {
      SceneState = gsPlaying;
      MenuCursor = 0;
    } else if (SceneState == gsTitle) {
      WipeScreen();
      // No handler runs for this state. The request is picked up at the top of the next pass,
      // which does the actual close.
      SceneState = gsQuit;
      Stg->QuitRequest = 255;
      return;
    } else {
      WipeScreen();
      StartFade();
      StopBgm();
      SceneInit = 1;
      SceneState = gsTitle;
    }
  }

  RunScene();
  if (Closed) return;
  Stg->FlushSounds();

  int32_t slow = 0;
  if (ShotWaitOff == 0 && SceneState == gsPlaying) slow = SlowDown(Stg->Level, Stg->EnemyBulletCount);
  // With the default EditWait of 5 a frame lasts 25 ms, or 40 frames a second; 80 bullets at level
  // 0 stretch it to 35 ms.
  const int32_t frameTime = 20 + EditWait + slow;
  // An EditWait of 9 means no wait at all, not 29 ms, so the bullet slow-down has no effect then
  // either.
  if (EditWait != 9) Platform().WaitUntil(LastFrameTime + static_cast<uint32_t>(frameTime));
  // Measured after the wait, so it covers the whole frame. Slowed frames are left out, or the
  // saved average would drop with the bullet count.
  if (slow == 0 && SceneState == gsPlaying) {
    Stg->AddFrameTime(static_cast<int32_t>(Elapsed(timeGetTime(), LastFrameTime)));
  }
  // Restarted from the clock rather than advanced by frameTime, so a late frame is not made up by
  // shorter ones.
  LastFrameTime = timeGetTime();
  done = false;
}

void TForm1::FormResize() {
  DDDD1.Flip();
  DDDD1.ClearBack();
  DDDD1.Flip();
  DDDD1.ClearBack();
}

void TForm1::FormDestroy() {
  if (Destroyed) return;
  Destroyed = true;
  if (Stg) {
    StopBgm();
    CloseMusic();
    // Nothing is stored after a failed start-up.
    if (!StartupFailed) {
      StoreConfigBytes(Stg->ConfigData);
      Stg->SaveConfig();
    } else {
      // Makes Release skip writing the ranking file.
      Stg->HiScoresKnown = false;
    }
  }
  TitleSurface.reset();
  FadeSurface.reset();
  if (defs::Alpha == Alpha.get()) defs::Alpha = nullptr;
  Alpha.reset();
  // Must come after SaveConfig and StopBgm. The TSTG object itself lives on until the form is
  // destroyed; only its resources go here.
  if (Stg) Stg->Release();
  Platform().ShowCursor(true);
  BgmWave.reset();
}

int RunApplication() {
  TForm1 form;
  if (form.StartupFailed) return 1;
  bool done = false;
  while (!form.Closed) {
    Platform().PumpEvents();
    if (Platform().CloseRequested()) {
      form.Close();
      break;
    }
    if (const int ended = Platform().TakeMusicFinished()) form.MusicStreamEnded(ended);
    if (done) Platform().WaitEvent(50);
    try {
      form.AppIdle(done);
      // Reached only when a pass ends without an exception, so errors must come in two passes
      // running to count as repeated.
      form.ConsecutiveErrors = 0;
    } catch (const std::exception& e) {
      done = true;
      // One box for every close: none more once a close has shown its own.
      if (!(form.Closed && form.CloseBoxShown)) Platform().ShowError(kTitle, e.what());
      // The loading scene, or any error that comes back at once, would show
      // a box every frame: close instead. So does a close already asked for.
      if (form.Closed || form.SceneState == gsLoading || ++form.ConsecutiveErrors >= 2 ||
          form.Stg->QuitRequest == 255) {
        form.CloseBoxShown = true;
        form.Close();
      }
    }
  }
  form.FormDestroy();
  return 0;
}

}  // namespace quill
