// The MIDI library calls and the MP3 player the game's music uses, on the
// backend's music stream (SDL_mixer with FluidSynth for MIDI; MP3 decoded by
// libmpg123 and fed to the mixer).
#pragma once
#include <cstdint>
#include <string>

namespace quill {

// 0 = ready; non-zero when MIDI cannot be played at all (no audio output,
// no synthesizer or soundfont).
int32_t WOLOOpen(int32_t a, int32_t b);
int32_t WOLOSendSysx(int32_t a);
// Loads the MIDI file (a host path) and fills handle; non-zero = failure
// (handle is then 0).
int32_t WOLOLoadFile(uint32_t& handle, const char* fileName);
int32_t WOLOInit(uint32_t handle);
// Starts the loaded track, looping; non-zero = failure (also for a handle
// that is 0 or no longer loaded).
int32_t WOLOPlay(uint32_t handle, int32_t a);
int32_t WOLOStop();
// Safe with 0, stale handles, twice, or when the library never opened.
int32_t WOLOFree(uint32_t handle);
int32_t WOLOClose();

class TMP3Player {
 public:
  // True when the file starts with an ID3 tag or an MPEG audio frame.
  static bool CheckMP3File(const std::string& hostPath);
  // Opens the file at once (AutoOpen).
  void SetFileName(const std::string& hostPath);
  const std::string& FileName() const { return fileName_; }
  void Play();
  void Stop();
  // True when an end report of the backend belongs to the current track.
  bool IsCurrent(int stream) const { return stream != 0 && stream == stream_; }

 private:
  std::string fileName_;
  int stream_ = 0;
};

}  // namespace quill
