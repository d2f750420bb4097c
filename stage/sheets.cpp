#include "stage/stg.h"

namespace quill {

void TSTG::Blit(TDDDDSurface&, int32_t, int32_t, const TRect&, uint8_t) {}
void TSTG::DrawSprite(int32_t, int32_t, uint8_t, uint8_t, uint8_t, uint8_t) {}
void TSTG::DrawText(int32_t, int32_t, const std::string&, uint8_t) {}
std::string TSTG::SubStr(const std::string& text, int32_t start) {
  if (start < 1 || static_cast<size_t>(start) > text.size()) return std::string();
  return text.substr(static_cast<size_t>(start - 1), 1);
}
void TSTG::LoadSheet(const std::string&, int32_t, int32_t, uint8_t, uint8_t, int32_t, uint8_t) {}
void TSTG::FillOpaque(TDDDDSurface&, const TRect&, uint32_t, uint32_t) {}
void TSTG::FillSurface(TDDDDSurface&, uint32_t) {}
void TSTG::ClearPlayfield() {}
void TSTG::StartQuake() { QuakeTimer = 25; }
void TSTG::LoadSound(const std::string&, uint8_t, uint8_t) {}

void TSTG::PlaySound(uint8_t index) {
  if (index < Sounds.size()) Sounds[index].Requested = 1;
}

void TSTG::ClearSoundRequests() {
  for (auto& s : Sounds) s.Requested = 0;
  ChannelPlay.fill(0);
}

void TSTG::FlushSounds() { ClearSoundRequests(); }

}  // namespace quill
