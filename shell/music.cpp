/*
 * Plays one background track at a time through one of three back ends picked by BgmType: the WOLO
 * calls for MIDI, MP3Player1, or a looping wave on channel 8 of DDSD1. PlayBgm stops the current
 * track before it starts the next and notes the back end in BgmPlayingType, so that StopBgm stops
 * the right one whatever BgmType says by then. BgmPlaying is the flag they share; it becomes 1
 * only once a track has been started, and an ended MP3 is restarted only while it is 1. BgmPlayer
 * is a menu scene that feeds track names to PlayBgm.
 */
#include "platform/files.h"
#include "platform/music.h"
#include "shell/form.h"

namespace quill {

namespace {
enum : uint8_t { btMidi = 0, btMp3 = 1, btWave = 2 };
}

bool TForm1::OpenMusic() { return WOLOOpen(10, -1) == 0; }

void TForm1::CloseMusic() {
  MP3Player1.Stop();
  WOLOFree(MidiHandle);
  WOLOClose();
}

void TForm1::PlayBgm(const std::string& name) {
  if (MusicDisabled == 1) return;
  // The old track is stopped before BgmOff is tested, so a call made with music switched off still
  // silences what was playing.
  if (BgmPlaying == 1) StopBgm();
  if (BgmOff == 1) return;
  switch (BgmType) {
    case btMidi: {
      const std::string file = name + ".mid";
      if (!FileExists(file)) return;
      WOLOSendSysx(1);
      // A track that failed to load is not initialised or played.
      if (WOLOLoadFile(MidiHandle, ResolvePath(file).c_str()) != 0) {
        Stg->QuitForFile("Cannot play the music file " + file);
        return;
      }
      WOLOInit(MidiHandle);
      if (WOLOPlay(MidiHandle, 1) != 0) {
        Stg->QuitForFile("Cannot play the music file " + file);
        return;
      }
      BgmPlaying = 1;
      BgmPlayingType = btMidi;
      break;
    }
    case btMp3: {
      BgmPlaying = 0;
      const std::string file = name + ".mp3";
      if (!FileExists(file) || !TMP3Player::CheckMP3File(ResolvePath(file))) return;
      MP3Player1.SetFileName(ResolvePath(file));
      MP3Player1.Play();
      BgmPlayingType = btMp3;
      BgmPlaying = 1;
      break;
    }
    case btWave: {
      BgmPlaying = 0;
      const std::string file = name + ".wav";
      if (!FileExists(file)) return;
      auto wave = std::make_unique<TDDSDWaveData>(file);
      // An unreadable file is silence, like a missing one.
      if (!wave->Loaded()) return;
      TDDSDChannel& channel = DDSD1.Channel(8);
      // The channel gets the new wave before BgmWave takes ownership, because that assignment
      // destroys the previous wave. Moving first would also leave wave.get() null here.
      channel.SetWaveData(wave.get());
      BgmWave = std::move(wave);
      channel.SetVolume(0);
      channel.PlayLoop();
      BgmPlayingType = btWave;
      BgmPlaying = 1;
      break;
    }
    default:
      break;
  }
}

void TForm1::StopBgm() {
  if (MusicDisabled == 1) return;
  if (BgmPlaying == 1) {
    switch (BgmPlayingType) {
      case btMidi:
        WOLOStop();
        // PlayBgm loads the file again on each start, so a stop also frees the handle.
        WOLOFree(MidiHandle);
        break;
      case btMp3:
        MP3Player1.Stop();
        break;
      case btWave:
        DDSD1.Channel(8).Stop();
        break;
      default:
        break;
    }
  }
  BgmPlaying = 0;
}

void TForm1::MP3Player1EndPlay(int32_t reason) {
  // This is how an MP3 loops: reason 0 while BgmPlaying is still 1 plays the same file again, and
  // any other reason lets it end.
  if (reason == 0 && BgmPlaying == 1) MP3Player1.Play();
}

void TForm1::MusicStreamEnded(int stream) {
  // The stream must be the player's current one, so a late notice from a replaced stream does not
  // restart the new track.
  if (BgmPlaying == 1 && BgmPlayingType == btMp3 && MP3Player1.IsCurrent(stream)) MP3Player1EndPlay(0);
}

void TForm1::BgmPlayer() {
  struct Item {
    int32_t y;
    const char* label;
    const char* title;
    const char* track;
  };
  static const Item items[] = {
      {100, "STRTING EPSODE", "NIGHT SITY", "bgm\\Stage1"},  {120, "EPSODE 2", "DEEP FOREST", "bgm\\Stage2"},
      {140, "EPSODE 3", "WATER SIDE", "bgm\\Stage3"},        {160, "EPSODE 4", "DARKNESS GATE", "bgm\\Stage4"},
      {180, "BOSS BATTLE", "DESTROYER", "bgm\\Boss"},        {200, "FINAL EPSODE", "FINAL BATTLE", "bgm\\Boss2"},
      {220, "PLAYER SELECT", "STAND UP", "bgm\\select"},     {240, "TITLE MENU", "TITLE", "bgm\\Title"},
      {260, "ENDING", "LAST MESSAGE", "bgm\\Ending"},
  };
  if (SceneInit == 1) {
    MenuCursor = 0;
    SceneInit = 0;
  }
  if (Key->PushUp) MenuCursor = MenuCursor - 1;
  if (Key->PushDown) MenuCursor = MenuCursor + 1;
  if (Key->PushUp || Key->PushDown) Stg->PlaySound(10);
  // Row 0 is the return entry and rows 1 to 9 are the tracks, which is why items is indexed with
  // MenuCursor - 1 further down.
  if (MenuCursor < 0) MenuCursor = 0;
  if (MenuCursor > 9) MenuCursor = 9;

  DrawMenuBackground();
  Stg->DrawText(150, 25, "BGM MODE", 0);
  Stg->DrawText(150, 80, "RETURN TO MENU", 2);
  for (const Item& it : items) {
    Stg->DrawText(100, it.y, it.label, 0);
    Stg->DrawText(230, it.y, it.title, 3);
  }
  // Rows lie 20 pixels apart and the bar reaches 10 to either side: cursor 3 gives 130 to 150,
  // around the item at y 140.
  DrawGlowCursor(70 + 20 * MenuCursor, 90 + 20 * MenuCursor);
  FinishFrame();

  if (Key->PushA || Key->PushB || Key->PushC) {
    if (MenuCursor == 0) {
      Stg->PlaySound(9);
      SceneState = gsTitle;
      SceneInit = 0;
      MenuCursor = 5;
      StartFade();
    } else {
      PlayBgm(items[MenuCursor - 1].track);
    }
  }
}

}  // namespace quill
