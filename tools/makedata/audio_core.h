// Shared pieces of the sound and music maker: the PCM WAVE writer, a
// fixed-seed noise source, the Standard MIDI File writer and the tunes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quill::makedata::audio {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// 16-bit mono PCM RIFF/WAVE image.
std::vector<uint8_t> EncodeWav16Mono(const std::vector<int16_t>& samples, int rate);
// Rounds and clamps to 16 bits after scaling by gain.
std::vector<int16_t> ToPcm16(const std::vector<float>& samples, double gain);

// xorshift32: the same stream on every run.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  double Uniform() { return double(Next()) / 4294967296.0; }  // [0, 1)
  double Bipolar() { return Uniform() * 2.0 - 1.0; }           // [-1, 1)
  int Below(int n) { return n <= 0 ? 0 : int(Next() % uint32_t(n)); }

 private:
  uint32_t state_;
};

// Writes every file under dir/se/.
bool MakeSoundEffects(const std::string& dir, std::string* error);

// One timed MIDI event; ticks are absolute.
struct MidiEvent {
  int64_t tick = 0;
  int order = 0;  // ties: lower first (note-offs before note-ons)
  std::vector<uint8_t> bytes;
};
struct MidiTrack {
  std::string name;
  std::vector<MidiEvent> setup;   // at tick 0, played once
  std::vector<MidiEvent> events;  // the loop body, ticks in [0, loopTicks]
};
struct MidiSong {
  std::string name;  // "title", "stage1", ...
  int division = 480;
  int microsPerQuarter = 500000;
  int beatsPerBar = 4;
  int64_t loopTicks = 0;
  std::vector<MidiTrack> tracks;
  double LoopSeconds() const { return double(loopTicks) / division * microsPerQuarter / 1e6; }
};
// Format 1 file; the body repeated `repeats` times, then endPadTicks of rest.
std::vector<uint8_t> EncodeMidi(const MidiSong& song, int repeats, int64_t endPadTicks);

// The ten tunes, composed from fixed seeds.
std::vector<MidiSong> ComposeTunes();

}  // namespace quill::makedata::audio
