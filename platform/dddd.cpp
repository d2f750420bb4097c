/*
 * Forwards drawing and sound requests to the current backend, so one must be set before these
 * objects are used. Drawing collects in an owned back buffer that reaches the display only on a
 * flip.
 */
#include "platform/dddd.h"

#include "platform/files.h"

namespace quill {

TDDDD::TDDDD() : back_(std::make_unique<TDDDDSurface>(640, 480)) {}

void TDDDD::ChangeToFullScreen(int, int, int) {
  fullScreen_ = true;
  Platform().SetDisplayMode(true);
}

void TDDDD::ChangeToWindowed(int, int) {
  fullScreen_ = false;
  Platform().SetDisplayMode(false);
}

void TDDDD::ClearBack() { back_->FillRect(TRect{0, 0, 640, 480}, 0); }

bool TDDDD::Flip() {
  Platform().Present(*back_);
  return true;
}

TDDSDWaveData::TDDSDWaveData(const std::string& gameName) { handle_ = Platform().WaveLoad(ResolvePath(gameName)); }

TDDSDWaveData::~TDDSDWaveData() {
  // A failed load leaves a negative handle, which owns nothing to free.
  if (handle_ >= 0) Platform().WaveFree(handle_);
}

void TDDSDChannel::Play() {
  // The channel holds a plain pointer to the wave, so the wave must outlive its use here; without
  // a loaded wave the call does nothing.
  if (wave_ && wave_->Loaded()) Platform().ChannelPlay(Index, wave_->Handle(), false, volume_);
}

void TDDSDChannel::PlayLoop() {
  if (wave_ && wave_->Loaded()) Platform().ChannelPlay(Index, wave_->Handle(), true, volume_);
}

void TDDSDChannel::Stop() { Platform().ChannelStop(Index); }

TDDSD::TDDSD() {
  for (int i = 0; i < 9; ++i) channels_[i].Index = i;
}

}  // namespace quill
