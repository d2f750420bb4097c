// Plays each music type through SDL's dummy audio driver, end to end.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/dddd.h"
#include "platform/music.h"
#include "tests/common/testutil.h"

namespace quill {
namespace {

// The note lasts 0x60 = 96 ticks, one beat at the header's division of 96. The track length is
// written as a single low byte, so the track must stay under 256 bytes.
std::vector<uint8_t> TinyMidi() {
  // Format 0, one track: a short note, then the end of the track.
  std::vector<uint8_t> trk = {0x00, 0xC0, 0x00, 0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
  std::vector<uint8_t> m = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0,
                            static_cast<uint8_t>(trk.size())};
  m.insert(m.end(), trk.begin(), trk.end());
  return m;
}

// Builds a mono 16-bit WAV at 22050 Hz, so 2205 samples last 0.1 s. The RIFF size is 36 plus the
// data: 4 for WAVE, 24 for the format chunk and 8 for the data chunk's header.
std::vector<uint8_t> ToneWav(int samples) {
  std::vector<uint8_t> w;
  auto put = [&w](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) w.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  w.insert(w.end(), {'R', 'I', 'F', 'F'});
  put(36 + 2 * samples, 4);
  w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(22050, 4);
  put(44100, 4);
  put(2, 2);
  put(16, 2);
  w.insert(w.end(), {'d', 'a', 't', 'a'});
  put(2 * samples, 4);
  // Going through int16_t first keeps negative samples defined: -8000 becomes 0xE0C0, while
  // converting a negative double straight to unsigned is undefined.
  for (int i = 0; i < samples; ++i) put(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.05))), 2);
  return w;
}

bool Encode(const std::string& wav, const std::string& mp3) {
  const pid_t pid = fork();
  if (pid == 0) {
    execlp("lame", "lame", "--quiet", wav.c_str(), mp3.c_str(), static_cast<char*>(nullptr));
    // Reached when lame cannot be started. _exit ends the child without running the test program's
    // exit handlers, and 127 makes the parent return false.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(SdlMusic, EachTypePlaysOnTheDummyDriver) {
  // SDL reads the driver names when it starts up, so they must be set before the backend is made.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  test::TempDir dir;
  test::WriteFile("tune.mid", TinyMidi());
  test::WriteFile("tune.wav", ToneWav(22050));
  test::WriteFile("short.wav", ToneWav(2205));
  ASSERT_TRUE(Encode("short.wav", "tune.mp3"));

  auto backend = MakeSdlBackend();
  SetPlatform(backend.get());
  {
    ASSERT_EQ(WOLOOpen(10, -1), 0) << "MIDI playback not available";
    uint32_t handle = 0;
    ASSERT_EQ(WOLOLoadFile(handle, "tune.mid"), 0);
    EXPECT_EQ(WOLOPlay(handle, 1), 0);
    WOLOStop();
    WOLOFree(handle);
    EXPECT_NE(WOLOPlay(handle, 1), 0);  // freed
    uint32_t bad = 0;
    // Three bytes cannot even hold the MThd tag, so the load must fail.
    test::WriteFile("bad.mid", {1, 2, 3});
    EXPECT_NE(WOLOLoadFile(bad, "bad.mid"), 0);

    TDDSD sound;
    TDDSDWaveData wave("tune.wav");
    ASSERT_TRUE(wave.Loaded());
    sound.Channel(8).SetWaveData(&wave);
    sound.Channel(8).SetVolume(0);
    sound.Channel(8).PlayLoop();
    sound.Channel(8).Stop();

    ASSERT_TRUE(TMP3Player::CheckMP3File("tune.mp3"));
    EXPECT_FALSE(TMP3Player::CheckMP3File("tune.wav"));
    TMP3Player mp3;
    mp3.SetFileName("tune.mp3");
    mp3.Play();
    // The 0.1 s track reports its end through the event queue.
    int ended = 0;
    // Waits up to about 3 s (300 x 10 ms) and stops at the first nonzero value; after a timeout
    // ended is still 0.
    for (int i = 0; i < 300 && ended == 0; ++i) {
      backend->WaitEvent(10);
      ended = backend->TakeMusicFinished();
    }
    EXPECT_TRUE(mp3.IsCurrent(ended));
    WOLOClose();
  }
  // The players and wave data above went out of scope while the backend was still installed.
  SetPlatform(nullptr);
}

}  // namespace
}  // namespace quill
