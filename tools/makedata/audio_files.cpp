// Byte images of the two sound file formats the data set ships.
#include <algorithm>
#include <cmath>

#include "tools/makedata/audio_core.h"

namespace quill::makedata::audio {
namespace {

// Builds whole WAVE and MIDI files in memory by appending bytes to one growing vector. The RIFF
// side writes its numbers low byte first, the MIDI side high byte first, so the two sets of
// helpers must not be mixed. EncodeMidi merges a track's setup with its repeated loop body, sorts
// by absolute tick and only then writes the gaps between events. Each track is built in its own
// buffer because its byte length stands ahead of its data.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v & 0xFF));
  out.push_back(uint8_t((v >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t((v >> s) & 0xFF));
}
// Seven bits a byte, lowest group stored first and then written in reverse, so only the last byte
// out lacks the high bit: 480 becomes 83 60 in hex. Ten bytes are enough for 64 bits.
void PutVarLen(std::vector<uint8_t>& out, uint64_t v) {
  uint8_t buf[10];
  int n = 0;
  buf[n++] = uint8_t(v & 0x7F);
  while ((v >>= 7) != 0) buf[n++] = uint8_t(0x80 | (v & 0x7F));
  while (n > 0) out.push_back(buf[--n]);
}

}  // namespace

std::vector<uint8_t> EncodeWav16Mono(const std::vector<int16_t>& samples, int rate) {
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // Counts what follows this field: 4 for the form tag, 24 for the format chunk, 8 for the data
  // header, then the samples.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);                    // PCM
  Put16(out, 1);                    // mono
  Put32(out, uint32_t(rate));
  Put32(out, uint32_t(rate) * 2);   // bytes per second
  Put16(out, 2);                    // block align
  Put16(out, 16);                   // bits per sample
  PutTag(out, "data");
  Put32(out, dataBytes);
  for (int16_t s : samples) Put16(out, uint16_t(s));
  return out;
}

std::vector<int16_t> ToPcm16(const std::vector<float>& samples, double gain) {
  std::vector<int16_t> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    double v = std::round(double(samples[i]) * gain * 32767.0);
    // The limits are symmetric, so -32768 is never produced.
    out[i] = int16_t(std::clamp(v, -32767.0, 32767.0));
  }
  return out;
}

std::vector<uint8_t> EncodeMidi(const MidiSong& song, int repeats, int64_t endPadTicks) {
  std::vector<uint8_t> out;
  PutTag(out, "MThd");
  PutBe32(out, 6);
  out.push_back(0);
  out.push_back(1);  // format 1
  out.push_back(uint8_t(song.tracks.size() >> 8));
  out.push_back(uint8_t(song.tracks.size() & 0xFF));
  out.push_back(uint8_t(song.division >> 8));
  out.push_back(uint8_t(song.division & 0xFF));
  const int64_t endTick = song.loopTicks * repeats + endPadTicks;
  for (const MidiTrack& track : song.tracks) {
    std::vector<MidiEvent> all = track.setup;
    for (MidiEvent& e : all) {
      e.tick = 0;
      // Puts setup ahead of note-offs, whose order is 0, when both fall on tick 0.
      e.order = -1000000;
    }
    for (int r = 0; r < repeats; ++r)
      for (const MidiEvent& e : track.events) {
        MidiEvent copy = e;
        // An event at loopTicks lands on the next pass's tick 0, where the order field decides
        // which goes first.
        copy.tick += song.loopTicks * r;
        all.push_back(std::move(copy));
      }
    // Setup events keep their place ahead of the body at tick 0.
    std::stable_sort(all.begin(), all.end(), [](const MidiEvent& a, const MidiEvent& b) {
      if (a.tick != b.tick) return a.tick < b.tick;
      return a.order < b.order;
    });
    std::vector<uint8_t> body;
    if (!track.name.empty()) {
      body.push_back(0);
      body.push_back(0xFF);
      body.push_back(0x03);
      PutVarLen(body, track.name.size());
      body.insert(body.end(), track.name.begin(), track.name.end());
    }
    int64_t now = 0;
    for (const MidiEvent& e : all) {
      PutVarLen(body, uint64_t(e.tick - now));
      now = e.tick;
      body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    // The floor of 0 keeps a negative gap from turning into a huge unsigned one.
    PutVarLen(body, uint64_t(std::max<int64_t>(0, endTick - now)));
    body.push_back(0xFF);
    body.push_back(0x2F);
    body.push_back(0x00);
    PutTag(out, "MTrk");
    PutBe32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
  }
  return out;
}

}  // namespace quill::makedata::audio
