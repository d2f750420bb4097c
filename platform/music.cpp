/*
 * Offers two players on top of the backend's single music stream: a handle-based set of functions
 * for MIDI and a class for MP3. Loading through either one replaces whatever stream was current,
 * so an older id can go stale. The MIDI functions need a successful open first and return 0 for
 * success; the MP3 player recovers by loading its file again.
 */
#include "platform/music.h"

#include <cstdio>

#include "platform/backend.h"
#include "platform/midi_check.h"

namespace quill {

namespace {
bool g_open = false;
uint32_t g_loaded = 0;  // the stream of the loaded MIDI track
}  // namespace

int32_t WOLOOpen(int32_t, int32_t) {
  g_open = Platform().MidiAvailable();
  return g_open ? 0 : 1;
}

int32_t WOLOSendSysx(int32_t) { return 0; }

int32_t WOLOLoadFile(uint32_t& handle, const char* fileName) {
  handle = 0;
  if (!g_open || !fileName || !LooksLikeMidi(fileName)) return 1;
  const int stream = Platform().MusicLoad(fileName);
  if (stream == 0) return 1;
  g_loaded = static_cast<uint32_t>(stream);
  handle = g_loaded;
  return 0;
}

int32_t WOLOInit(uint32_t) { return 0; }

int32_t WOLOPlay(uint32_t handle, int32_t) {
  // Only the handle from the latest successful load is accepted.
  if (!g_open || handle == 0 || handle != g_loaded) return 1;
  // MIDI tracks loop, while the MP3 player below plays once.
  return Platform().MusicPlay(static_cast<int>(handle), true) ? 0 : 1;
}

int32_t WOLOStop() {
  if (g_open && g_loaded != 0) Platform().MusicStop();
  return 0;
}

int32_t WOLOFree(uint32_t handle) {
  // A zero or outdated handle is ignored and still reported as success.
  if (!g_open || handle == 0 || handle != g_loaded) return 0;
  Platform().MusicFree(static_cast<int>(handle));
  g_loaded = 0;
  return 0;
}

int32_t WOLOClose() {
  // Only the local state is reset here; a stream has to be freed before this call, because
  // WOLOFree does nothing once closed.
  g_open = false;
  g_loaded = 0;
  return 0;
}

bool TMP3Player::CheckMP3File(const std::string& hostPath) {
  FILE* f = std::fopen(hostPath.c_str(), "rb");
  if (!f) return false;
  unsigned char h[4] = {0, 0, 0, 0};
  const size_t n = std::fread(h, 1, 4, f);
  std::fclose(f);
  // Three bytes are enough for an ID3 tag; the frame header test needs all four.
  if (n < 3) return false;
  if (h[0] == 'I' && h[1] == 'D' && h[2] == '3') return true;
  // Frame sync, MPEG version not reserved, layer III.
  return n == 4 && h[0] == 0xFF && (h[1] & 0xE0) == 0xE0 && (h[1] & 0x18) != 0x08 && (h[1] & 0x06) == 0x02;
}

void TMP3Player::SetFileName(const std::string& hostPath) {
  fileName_ = hostPath;
  stream_ = Platform().MusicLoad(hostPath);
}

void TMP3Player::Play() {
  // Retries a load that failed in SetFileName, in case the file can be opened by now.
  if (stream_ == 0 && !fileName_.empty()) stream_ = Platform().MusicLoad(fileName_);
  if (stream_ != 0 && !Platform().MusicPlay(stream_, false)) {
    // Another track took the stream: reopen ours.
    stream_ = Platform().MusicLoad(fileName_);
    if (stream_ != 0) Platform().MusicPlay(stream_, false);
  }
}

void TMP3Player::Stop() {
  if (stream_ != 0) Platform().MusicStop();
}

}  // namespace quill
