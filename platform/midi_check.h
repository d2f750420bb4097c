// A structural check of MIDI files before anything plays them: a damaged
// file can make a synthesizer spin forever on the audio thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quill {

// True when bytes hold a whole Standard MIDI File, bare or wrapped in a
// RIFF RMID file: a header, as many track chunks as it declares, each inside
// the file and made of whole events up to its end-of-track event. smfStart
// and smfSize give the bare file inside bytes.
bool CheckMidiFile(const std::vector<uint8_t>& bytes, size_t& smfStart, size_t& smfSize);

// True when the file starts like a MIDI file ("MThd", or "RIFF" for RMID).
bool LooksLikeMidi(const char* fileName);

}  // namespace quill
