// The drawing, input and sound components the game's code talks to, on top
// of the backend.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/surface.h"

namespace quill {

// Drawing component: the 640x480 screen with a persistent back buffer.
class TDDDD {
 public:
  TDDDD();
  void ChangeToFullScreen(int width, int height, int bpp);
  void ChangeToWindowed(int width, int height);
  void ClearBack();
  bool Flip();  // presents the back buffer
  TDDDDSurface& Back() { return *back_; }
  bool FullScreen() const { return fullScreen_; }

 private:
  std::unique_ptr<TDDDDSurface> back_;
  bool fullScreen_ = false;
};

// Input component: the first joystick.
class TDDIDEX {
 public:
  void Poll(int /*device*/) { state_ = Platform().ReadJoystick(); }
  void GetJoyState(int& x, int& y) const { x = state_.X; y = state_.Y; }
  bool Button(int i) const { return i >= 0 && i < 4 && state_.Buttons[i]; }

 private:
  JoyState state_;
};

// A loaded sound.
class TDDSDWaveData {
 public:
  explicit TDDSDWaveData(const std::string& gameName);
  ~TDDSDWaveData();
  TDDSDWaveData(const TDDSDWaveData&) = delete;
  TDDSDWaveData& operator=(const TDDSDWaveData&) = delete;
  bool Loaded() const { return handle_ >= 0; }
  int Handle() const { return handle_; }

 private:
  int handle_ = -1;
};

class TDDSDChannel {
 public:
  void SetWaveData(TDDSDWaveData* wave) { wave_ = wave; }
  void SetVolume(int hundredthsDb) { volume_ = hundredthsDb; }
  void Play();
  void PlayLoop();
  void Stop();
  int Index = 0;

 private:
  TDDSDWaveData* wave_ = nullptr;
  int volume_ = 0;
};

// Sound component: 9 channels (0-7 effects, 8 WAVE music).
class TDDSD {
 public:
  TDDSD();
  void SetPrimaryFormat(int /*rate*/, int /*bits*/, bool /*stereo*/) {}
  TDDSDChannel& Channel(int i) { return channels_[i < 0 ? 0 : (i > 8 ? 8 : i)]; }

 private:
  TDDSDChannel channels_[9];
};

// timeGetTime / GetTickCount: milliseconds, 32-bit, wrapping.
inline uint32_t timeGetTime() { return Platform().Ticks(); }
inline uint32_t GetTickCount() { return Platform().Ticks(); }
// Wrap-safe elapsed time.
inline int64_t Elapsed(uint32_t now, uint32_t since) { return static_cast<int32_t>(now - since); }

}  // namespace quill
