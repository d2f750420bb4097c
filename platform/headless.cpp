/*
 * Stands in for screen, sound device and clock by recording calls in public fields and answering
 * from values a test sets. Time is simulated: WaitEvent, WaitUntil and long polling of Ticks move
 * Clock, so waits finish at once. The hooks run inside Present and PumpEvents, which lets a script
 * change keys, flags or the clock while the program's loop runs.
 */
#include "platform/headless.h"

#include <algorithm>

#include "platform/surface.h"
#include "platform/wave_check.h"

namespace quill {

HeadlessBackend::HeadlessBackend() = default;
HeadlessBackend::~HeadlessBackend() = default;

bool HeadlessBackend::AskYesNo(const std::string&, const std::string& question) {
  // The prefix tells questions from ShowInfo texts, which share this list.
  Infos.push_back("ask: " + question);
  return AnswerYes;
}

void HeadlessBackend::ShowError(const std::string&, const std::string& message) { Errors.push_back(message); }
void HeadlessBackend::ShowInfo(const std::string&, const std::string& message) { Infos.push_back(message); }

void HeadlessBackend::SetDisplayMode(bool fullScreen) {
  Opened = true;
  FullScreen = fullScreen;
}

void HeadlessBackend::Present(const TDDDDSurface& screen) {
  ++PresentCount;
  LastFrame = screen.Pixels();
  // Called last, so the hook already sees the new count and LastFrame.
  if (OnPresent) OnPresent(*this, screen);
}

void HeadlessBackend::PumpEvents() {
  ++PumpCount;
  if (OnPump) OnPump(*this, PumpCount);
}

// A negative timeout counts as 0; cast to unsigned, -1 would turn the clock back by one.
void HeadlessBackend::WaitEvent(int timeoutMs) { Clock += static_cast<uint32_t>(std::max(timeoutMs, 0)); }

uint32_t HeadlessBackend::Ticks() {
  // A loop that spins on the clock without waiting must still end.
  if (++spin_ >= 100000) {
    spin_ = 0;
    ++Clock;
  }
  return Clock;
}

void HeadlessBackend::WaitUntil(uint32_t deadline) {
  spin_ = 0;
  // The signed difference survives the counter's wrap: deadline 5 with Clock at 0xFFFFFFFB gives
  // 10, so the deadline is still ahead.
  if (static_cast<int32_t>(deadline - Clock) > 0) Clock = deadline;
}

int HeadlessBackend::WaveLoad(const std::string& path) {
  // The real backend's check, so a file loads here exactly when it would there.
  std::vector<uint8_t> bytes;
  WaveInfo info;
  switch (ReadWaveFile(path, bytes, info)) {
    case WaveRead::Missing:
      Log.push_back("wave-missing " + path);
      return -1;
    case WaveRead::Bad:
      Log.push_back("wave-bad " + path);
      return -1;
    case WaveRead::Ok:
      break;
  }
  // Taken only after the file passed, so failed loads use up no id.
  const int id = nextWave_++;
  Log.push_back("wave-load " + std::to_string(id) + " " + path);
  return id;
}

void HeadlessBackend::WaveFree(int wave) { Log.push_back("wave-free " + std::to_string(wave)); }

void HeadlessBackend::ChannelPlay(int channel, int wave, bool loop, int volume) {
  Log.push_back(std::string(loop ? "loop " : "play ") + std::to_string(channel) + " " + std::to_string(wave) + " " +
                std::to_string(volume));
}

void HeadlessBackend::ChannelStop(int channel) { Log.push_back("stop " + std::to_string(channel)); }

int HeadlessBackend::MusicLoad(const std::string& path) {
  // Frees the current stream before the new file is looked at, so a failed load leaves no music
  // loaded.
  MusicFree(MusicStream);
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    Log.push_back("music-missing " + path);
    return 0;
  }
  std::fclose(f);
  if (MusicLoadFails) {
    Log.push_back("music-bad " + path);
    return 0;
  }
  MusicPath = path;
  MusicStream = nextStream_++;
  Log.push_back("music-load " + path);
  return MusicStream;
}

bool HeadlessBackend::MusicPlay(int stream, bool loop) {
  // Rejects 0 and the id of a stream that has since been replaced or freed.
  if (stream == 0 || stream != MusicStream) return false;
  Log.push_back(std::string("music-play ") + MusicPath + (loop ? " loop" : ""));
  return true;
}

void HeadlessBackend::MusicStop() { Log.push_back("music-stop"); }

void HeadlessBackend::MusicFree(int stream) {
  if (stream == 0 || stream != MusicStream) return;
  Log.push_back("music-free");
  MusicStream = 0;
  MusicPath.clear();
}

int HeadlessBackend::TakeMusicFinished() {
  const int v = MusicEndPending;
  // Cleared on reading, so a scripted end is delivered once.
  MusicEndPending = 0;
  return v;
}

}  // namespace quill
