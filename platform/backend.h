// The one interface between the game and the machine. Two backends: SDL
// (the real program) and headless (tests: virtual clock, scripted input,
// captured frames, recorded sound calls).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace quill {

class TDDDDSurface;

struct JoyState {
  int X = 0, Y = 0;  // -1, 0, 1 after the dead zone
  bool Buttons[4] = {false, false, false, false};
};

class Backend {
 public:
  virtual ~Backend() = default;

  // --- display ---
  virtual bool AskYesNo(const std::string& title, const std::string& question) = 0;
  virtual void ShowError(const std::string& title, const std::string& message) = 0;
  virtual void ShowInfo(const std::string& title, const std::string& message) = 0;
  // Opens the 640x480 window, full screen or windowed.
  virtual void SetDisplayMode(bool fullScreen) = 0;
  // Shows a 640x480 RGB565 picture.
  virtual void Present(const TDDDDSurface& screen) = 0;
  virtual void ShowCursor(bool show) = 0;
  // Puts the window's corner at the screen's top left (no effect in full screen).
  virtual void MoveWindowToCorner() = 0;

  // --- events and input ---
  // Handles pending window events (key state, close, music end).
  virtual void PumpEvents() = 0;
  // Waits for the next window event, at most timeoutMs (the idle wait).
  virtual void WaitEvent(int timeoutMs) = 0;
  virtual bool CloseRequested() = 0;
  virtual bool KeyDown(int virtualKey) = 0;
  virtual JoyState ReadJoystick() = 0;

  // --- time (milliseconds, 32-bit, wrapping) ---
  virtual uint32_t Ticks() = 0;
  // Returns once Ticks() has reached deadline (wrap-safe).
  virtual void WaitUntil(uint32_t deadline) = 0;

  // --- sound: 9 channels, wave data by handle ---
  virtual int WaveLoad(const std::string& path) = 0;  // -1 when unreadable
  virtual void WaveFree(int wave) = 0;
  virtual void ChannelPlay(int channel, int wave, bool loop, int volumeHundredthsDb) = 0;
  virtual void ChannelStop(int channel) = 0;

  // --- music stream (MIDI or MP3), one at a time ---
  virtual bool MidiAvailable() = 0;
  // Loads a MIDI or MP3 file as the current stream (freeing the previous
  // one); returns its id (above 0), or 0 when it cannot be loaded.
  virtual int MusicLoad(const std::string& path) = 0;
  virtual bool MusicPlay(int stream, bool loop) = 0;
  virtual void MusicStop() = 0;
  virtual void MusicFree(int stream) = 0;
  // The id of a stream that played to its end (once per end), else 0. A
  // stop by the program raises no end.
  virtual int TakeMusicFinished() = 0;
};

// The backend in use; set by the code that builds the application.
Backend& Platform();
void SetPlatform(Backend* backend);

std::unique_ptr<Backend> MakeSdlBackend();

}  // namespace quill
