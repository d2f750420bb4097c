#include "platform/headless.h"

#include <algorithm>

#include "platform/surface.h"

namespace quill {

HeadlessBackend::HeadlessBackend() = default;
HeadlessBackend::~HeadlessBackend() = default;

bool HeadlessBackend::AskYesNo(const std::string&, const std::string& question) {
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
  if (OnPresent) OnPresent(*this, screen);
}

void HeadlessBackend::PumpEvents() {
  ++PumpCount;
  if (OnPump) OnPump(*this, PumpCount);
}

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
  if (static_cast<int32_t>(deadline - Clock) > 0) Clock = deadline;
}

int HeadlessBackend::WaveLoad(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    Log.push_back("wave-missing " + path);
    return -1;
  }
  std::fclose(f);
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

bool HeadlessBackend::MusicLoad(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    Log.push_back("music-missing " + path);
    return false;
  }
  std::fclose(f);
  MusicPath = path;
  Log.push_back("music-load " + path);
  return true;
}

bool HeadlessBackend::MusicPlay(bool loop) {
  Log.push_back(std::string("music-play") + (loop ? " loop" : ""));
  return !MusicPath.empty();
}

void HeadlessBackend::MusicStop() { Log.push_back("music-stop"); }

void HeadlessBackend::MusicFree() {
  Log.push_back("music-free");
  MusicPath.clear();
}

bool HeadlessBackend::TakeMusicFinished() {
  const bool v = MusicEndPending;
  MusicEndPending = false;
  return v;
}

}  // namespace quill
