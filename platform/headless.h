// Headless backend for tests: no window, no audio device.
#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace quill {

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;

  bool AskYesNo(const std::string& title, const std::string& question) override;
  void ShowError(const std::string& title, const std::string& message) override;
  void ShowInfo(const std::string& title, const std::string& message) override;
  void SetDisplayMode(bool fullScreen) override;
  void Present(const TDDDDSurface& screen) override;
  void ShowCursor(bool show) override { CursorShown = show; }
  void MoveWindowToCorner() override { InCorner = true; }

  void PumpEvents() override;
  void WaitEvent(int timeoutMs) override;
  bool CloseRequested() override { return CloseFlag; }
  bool KeyDown(int virtualKey) override { return Keys.count(virtualKey) != 0; }
  JoyState ReadJoystick() override { return Joy; }

  uint32_t Ticks() override;
  void WaitUntil(uint32_t deadline) override;

  int WaveLoad(const std::string& path) override;
  void WaveFree(int wave) override;
  void ChannelPlay(int channel, int wave, bool loop, int volumeHundredthsDb) override;
  void ChannelStop(int channel) override;

  bool MidiAvailable() override { return MidiOk; }
  int MusicLoad(const std::string& path) override;
  bool MusicPlay(int stream, bool loop) override;
  void MusicStop() override;
  void MusicFree(int stream) override;
  int TakeMusicFinished() override;

  // --- scripting and inspection ---
  bool AnswerYes = false;          // answer to the start-up question
  std::vector<std::string> Errors; // texts of error boxes shown
  std::vector<std::string> Infos;
  std::vector<std::string> Log;    // sound and music calls, in order
  bool Opened = false, FullScreen = false, CursorShown = true, InCorner = false;
  bool CloseFlag = false;
  bool MidiOk = true;
  bool MusicLoadFails = false;  // loads of existing files fail
  std::set<int> Keys;
  JoyState Joy;
  uint32_t Clock = 0;
  uint64_t PumpCount = 0;
  uint64_t PresentCount = 0;
  std::vector<uint16_t> LastFrame; // 640x480 of the last Present
  // Set to a stream id to have that stream report its end.
  int MusicEndPending = 0;
  int MusicStream = 0;  // the current stream, 0 = none
  std::string MusicPath;
  // Called at every PumpEvents with the pump number: scripted input.
  std::function<void(HeadlessBackend&, uint64_t)> OnPump;
  std::function<void(HeadlessBackend&, const TDDDDSurface&)> OnPresent;

 private:
  uint64_t spin_ = 0;
  int nextWave_ = 1;
  int nextStream_ = 1;
};

}  // namespace quill
