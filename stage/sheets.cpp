#include "stage/stg.h"

namespace quill {

void TSTG::PlaySound(uint8_t index) {
  if (index < Sounds.size()) Sounds[index].Requested = 1;
}

void TSTG::ClearSoundRequests() {
  for (auto& s : Sounds) s.Requested = 0;
  ChannelPlay.fill(0);
}

void TSTG::FlushSounds() { ClearSoundRequests(); }

}  // namespace quill
