// Damaged pictures, tunes and sounds through the real SDL backend: no crash,
// no freeze, no leak, and bounded memory. The risky parts run in a child
// process with a deadline.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/dddd.h"
#include "platform/midi_check.h"
#include "platform/music.h"
#include "platform/surface.h"
#include "tests/common/sdl_child.h"
#include "tests/common/testutil.h"

namespace quill {
namespace {

using Bytes = std::vector<uint8_t>;

void PutBe32(Bytes& b, uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutLe(Bytes& b, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

Bytes Chunk(const char* tag, const Bytes& body, uint32_t declared) {
  Bytes b(tag, tag + 4);
  PutBe32(b, declared);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}
Bytes Chunk(const char* tag, const Bytes& body) { return Chunk(tag, body, static_cast<uint32_t>(body.size())); }

Bytes Smf(uint16_t tracks, const std::vector<Bytes>& chunks, uint16_t format = 1, uint16_t division = 96) {
  Bytes b = Chunk("MThd", {static_cast<uint8_t>(format >> 8), static_cast<uint8_t>(format), static_cast<uint8_t>(tracks >> 8),
                           static_cast<uint8_t>(tracks), static_cast<uint8_t>(division >> 8),
                           static_cast<uint8_t>(division)});
  for (const Bytes& c : chunks) b.insert(b.end(), c.begin(), c.end());
  return b;
}

const Bytes kEndOnly = {0x00, 0xFF, 0x2F, 0x00};
// A note with running status, a tempo meta event, a system exclusive event.
const Bytes kNotes = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0x90, 60, 100, 0x30, 64, 100, 0x00, 0xF0,
                      0x03, 0x7E, 0x7F, 0xF7, 0x81, 0x00, 0x80, 60, 0, 0x00, 64, 0, 0x00, 0xC0, 5, 0x00, 0xFF,
                      0x2F, 0x00};

bool MidiOk(const Bytes& b) {
  size_t start = 0, size = 0;
  return CheckMidiFile(b, start, size);
}

// The three files that froze the synthesizer.
std::vector<Bytes> FreezingMidis() {
  Bytes cut = Chunk("MTrk", {0x00, 0x90, 60, 100, 0x60}, 40);
  return {Smf(2, {Chunk("MTrk", kEndOnly)}),                             // 2 tracks declared, 1 present: 26 bytes
          Smf(1, {cut}),                                                  // the track is cut off
          Smf(2, {Chunk("MTrk", kEndOnly), Chunk("JUNK", kEndOnly)})};   // the second chunk is no track
}

TEST(MidiCheck, WholeFilesPassAndDamagedOnesAreRefused) {
  ASSERT_EQ(FreezingMidis()[0].size(), 26u);
  for (const Bytes& b : FreezingMidis()) EXPECT_FALSE(MidiOk(b));

  EXPECT_TRUE(MidiOk(Smf(1, {Chunk("MTrk", kNotes)}, 0)));
  EXPECT_TRUE(MidiOk(Smf(2, {Chunk("MTrk", kNotes), Chunk("MTrk", kEndOnly)})));
  Bytes trailing = Smf(1, {Chunk("MTrk", kEndOnly)});
  trailing.insert(trailing.end(), {1, 2, 3});  // bytes after the declared tracks are ignored
  EXPECT_TRUE(MidiOk(trailing));
  // Wrapped in RIFF RMID: the data chunk is the bare file.
  const Bytes bare = Smf(1, {Chunk("MTrk", kNotes)});
  Bytes rmid = {'R', 'I', 'F', 'F'};
  PutLe(rmid, static_cast<uint32_t>(4 + 8 + bare.size()), 4);
  rmid.insert(rmid.end(), {'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'});
  PutLe(rmid, static_cast<uint32_t>(bare.size()), 4);
  rmid.insert(rmid.end(), bare.begin(), bare.end());
  size_t start = 0, size = 0;
  EXPECT_TRUE(CheckMidiFile(rmid, start, size));
  EXPECT_EQ(start, 20u);
  EXPECT_EQ(size, bare.size());
  rmid.resize(rmid.size() - 1);
  EXPECT_FALSE(MidiOk(rmid));

  const Bytes damagedTracks[] = {
      {0x00, 0x40, 100, 0x00, 0xFF, 0x2F, 0x00},                    // a data byte with no status to run on
      {0x00, 0x90, 60, 100, 0x00, 0xFF, 0x01, 0x00, 0x00, 61, 100, 0x00, 0xFF, 0x2F, 0x00},  // meta ends running status
      {0x00, 0x90, 60, 0x90, 0x00, 0xFF, 0x2F, 0x00},               // a status byte where data belongs
      {0x00, 0x90, 60, 100},                                        // no end-of-track event
      {0x00, 0xFF, 0x01, 0x7F, 'a', 0x00, 0xFF, 0x2F, 0x00},        // meta length past the track
      {0x00, 0xF0, 0x8F, 0xFF, 0xFF, 0x7F, 0x00},                   // system exclusive length past the track
      {0x80, 0x80, 0x80, 0x80, 0x00, 0xFF, 0x2F, 0x00},             // a delta time of five bytes
      {0x00, 0xF1, 0x00, 0x00, 0xFF, 0x2F, 0x00},                   // a system common message
      {0x00, 0xFF, 0x2F, 0x01, 0x00},                               // end of track with a length
      {0x00, 0xFF, 0x2F},                                           // end of track cut off
  };
  for (const Bytes& t : damagedTracks) EXPECT_FALSE(MidiOk(Smf(1, {Chunk("MTrk", t)}))) << t.size();
  EXPECT_FALSE(MidiOk(Smf(1, {Chunk("MTrk", kEndOnly)}, 3)));     // no such format
  EXPECT_FALSE(MidiOk(Smf(0, {})));                                // no track
  EXPECT_FALSE(MidiOk(Smf(1, {Chunk("MTrk", kEndOnly)}, 0, 0)));   // no time division
  EXPECT_FALSE(MidiOk(Bytes{'M', 'T', 'h', 'd'}));
  Bytes longHeader = Smf(1, {Chunk("MTrk", kEndOnly)});
  longHeader[7] = 200;  // the header chunk runs past the file
  EXPECT_FALSE(MidiOk(longHeader));
}

// Feeds the audio thread for a while, as frames would.
void Frames(Backend& b, int ms) {
  for (int t = 0; t < ms; t += 10) b.WaitEvent(10);
}

TEST(DamagedMidi, IsAFailedLoadAndNothingFreezes) {
  test::TempDir dir;
  const std::vector<Bytes> files = FreezingMidis();
  for (size_t i = 0; i < files.size(); ++i) test::WriteFile("bad" + std::to_string(i) + ".mid", files[i]);
  // Whole tunes, looping: one of no length, one with a tempo of 0, one of a
  // microsecond a beat, and a plain short one.
  test::WriteFile("empty.mid", Smf(1, {Chunk("MTrk", kEndOnly)}, 0));
  test::WriteFile("tempo0.mid", Smf(1, {Chunk("MTrk", {0x00, 0xFF, 0x51, 0x03, 0, 0, 0, 0x00, 0x90, 60, 100, 0x60,
                                                       0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00})}, 0));
  test::WriteFile("fast.mid", Smf(1, {Chunk("MTrk", {0x00, 0xFF, 0x51, 0x03, 0, 0, 1, 0x00, 0x90, 60, 100, 0x60,
                                                     0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00})}, 0));
  test::WriteFile("notes.mid", Smf(1, {Chunk("MTrk", kNotes)}, 0));
  test::WriteFile("tone.wav", {'R', 'I', 'F', 'F'});
  const std::string problem = test::InSdlChild([&files](Backend& b) {
    if (WOLOOpen(10, -1) != 0) return 2;
    for (size_t i = 0; i < files.size(); ++i) {
      uint32_t handle = 7;
      if (WOLOLoadFile(handle, ("bad" + std::to_string(i) + ".mid").c_str()) == 0) return 10 + static_cast<int>(i);
      if (handle != 0 || WOLOPlay(handle, 1) == 0) return 20;
      Frames(b, 100);
      WOLOStop();
      WOLOFree(handle);
    }
    for (const char* name : {"empty.mid", "tempo0.mid", "fast.mid", "notes.mid"}) {
      uint32_t handle = 0;
      if (WOLOLoadFile(handle, name) != 0 || WOLOPlay(handle, 1) != 0) return 30;
      Frames(b, 300);
      // Each of these takes the audio lock.
      b.ChannelStop(3);
      WOLOStop();
      WOLOFree(handle);
    }
    WOLOClose();
    return 0;
  });
  if (problem == "exit code 2") GTEST_SKIP() << "no MIDI synthesizer or soundfont";
  EXPECT_EQ(problem, "");
}

bool Lame(const std::string& wav, const std::string& mp3) {
  const std::string cmd = "lame --quiet " + wav + " " + mp3;
  return std::system(cmd.c_str()) == 0;
}

Bytes Tone(int samples) {
  Bytes w = {'R', 'I', 'F', 'F'};
  PutLe(w, 36 + 2 * samples, 4);
  w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  for (uint32_t v : {16u, 1u | (1u << 16), 22050u, 44100u, 2u | (16u << 16)}) PutLe(w, v, 4);
  w.insert(w.end(), {'d', 'a', 't', 'a'});
  PutLe(w, 2 * samples, 4);
  for (int i = 0; i < samples; ++i) PutLe(w, static_cast<uint16_t>((i % 50) * 300), 2);
  return w;
}

TEST(DamagedMp3, NoFileCrashesAndAWholeOneStillRepeats) {
  test::TempDir dir;
  test::WriteFile("short.wav", Tone(2205));
  ASSERT_TRUE(Lame("short.wav", "whole.mp3"));
  const Bytes whole = test::ReadFile("whole.mp3");

  // The crashing file: an ID3v2.3 tag whose first frame claims far more
  // than the 52 bytes there are.
  Bytes tit2 = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 42, 'T', 'I', 'T', '2', 0x7F, 0xFF, 0xFF, 0xF0, 0, 0};
  while (tit2.size() < 52) tit2.push_back('x');
  // ID3v2.4 with an extended header that runs past the tag.
  Bytes ext = {'I', 'D', '3', 4, 0, 0x40, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 1, 0};
  // A frame header and then nothing.
  const Bytes frameOnly = {0xFF, 0xFB, 0x90, 0x64, 0, 0, 0};
  // A whole track with damaged tags behind it: an APE footer and an ID3v1 tag.
  Bytes tagged = whole;
  const char ape[] = "APETAGEX";
  tagged.insert(tagged.end(), ape, ape + 8);
  for (uint32_t v : {2000u, 0x7FFFFFFFu, 0xFFFFFFu, 0u}) PutLe(tagged, v, 4);
  tagged.insert(tagged.end(), 8, 0);
  Bytes v1 = {'T', 'A', 'G'};
  v1.resize(128, 0xFF);
  tagged.insert(tagged.end(), v1.begin(), v1.end());
  ASSERT_EQ(tit2.size(), 52u);
  const std::vector<Bytes> damaged = {tit2, ext, frameOnly, {'I', 'D', '3'}, tagged};
  for (size_t i = 0; i < damaged.size(); ++i) test::WriteFile("d" + std::to_string(i) + ".mp3", damaged[i]);

  const std::string problem = test::InSdlChild([&damaged](Backend& b) {
    for (size_t i = 0; i < damaged.size(); ++i) {
      const std::string name = "d" + std::to_string(i) + ".mp3";
      if (!TMP3Player::CheckMP3File(name)) continue;
      TMP3Player player;
      player.SetFileName(name);
      player.Play();
      Frames(b, 200);
      player.Stop();
    }
    // The end of play comes through the event queue each time; playing
    // again after it starts the track over.
    TMP3Player player;
    player.SetFileName("whole.mp3");
    for (int round = 0; round < 2; ++round) {
      player.Play();
      bool ended = false;
      for (int i = 0; i < 300 && !ended; ++i) {
        b.WaitEvent(10);
        ended = player.IsCurrent(b.TakeMusicFinished());
      }
      if (!ended) return 3 + round;
    }
    // A stop by the program reports no end.
    player.Play();
    player.Stop();
    Frames(b, 400);
    return b.TakeMusicFinished() == 0 ? 0 : 5;
  });
  EXPECT_EQ(problem, "");
}

int OpenFiles() {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)e;
    ++n;
  }
  return n;
}

TEST(DamagedWave, AFailedLoadKeepsNoHandle) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  test::TempDir dir;
  test::WriteFile("rif.wav", {'R', 'I', 'F', 0, 0, 0});
  test::WriteFile("tone.wav", Tone(100));
  auto backend = MakeSdlBackend();
  SetPlatform(backend.get());
  {
    TDDSDWaveData first("rif.wav");  // settles what the first load opens for good
    const int before = OpenFiles();
    for (int i = 0; i < 100; ++i) {
      TDDSDWaveData wave("rif.wav");
      EXPECT_FALSE(wave.Loaded());
    }
    EXPECT_EQ(OpenFiles(), before);
    TDDSDWaveData good("tone.wav");
    EXPECT_TRUE(good.Loaded());
    EXPECT_EQ(OpenFiles(), before);
  }
  SetPlatform(nullptr);
  // The sanitized build's leak checker sees what the mixer kept.
}

// A BMP header with the pixel data given, in bytes; core headers (12 bytes)
// store 16-bit sizes.
Bytes Bmp(uint32_t headerSize, int32_t w, int32_t h, uint16_t bpp, uint32_t compression, size_t pixelBytes,
          const Bytes& pixels = {}) {
  const size_t palette = bpp <= 8 ? (headerSize == 12 ? 3u : 4u) << bpp : 0;
  const uint32_t start = static_cast<uint32_t>(14 + headerSize + palette);
  Bytes b = {'B', 'M'};
  PutLe(b, static_cast<uint32_t>(start + pixelBytes), 4);
  PutLe(b, 0, 4);
  PutLe(b, start, 4);
  PutLe(b, headerSize, 4);
  if (headerSize == 12) {
    PutLe(b, static_cast<uint32_t>(w), 2);
    PutLe(b, static_cast<uint32_t>(h), 2);
    PutLe(b, 1, 2);
    PutLe(b, bpp, 2);
  } else {
    PutLe(b, static_cast<uint32_t>(w), 4);
    PutLe(b, static_cast<uint32_t>(h), 4);
    PutLe(b, 1, 2);
    PutLe(b, bpp, 2);
    PutLe(b, compression, 4);
    b.resize(14 + headerSize, 0);
    if (compression == 3) {  // 5-6-5 masks
      b[54] = 0x00, b[55] = 0xF8, b[58] = 0xE0, b[59] = 0x07, b[62] = 0x1F;
    }
  }
  for (size_t i = 0; i < palette; ++i) b.push_back(i % 4 == 3 ? 0 : 0x80);
  Bytes px = pixels;
  px.resize(pixelBytes, 0);
  b.insert(b.end(), px.begin(), px.end());
  return b;
}

bool Refused(const std::string& name) {
  int32_t w = 0, h = 0;
  TDDDDSurface s(10, 10);
  return !LoadPictureSurface(name) && !BmpSize(name, w, h) && !s.LoadFromFile(name);
}

TEST(DamagedPicture, RefusedBeforeAnythingIsAllocated) {
  test::TempDir dir;
  struct Case {
    const char* what;
    Bytes file;
  };
  const Case refused[] = {
      {"the fuzzed 933-byte file", Bmp(40, 100, 50331598, 24, 0, 879)},
      {"top-down", Bmp(40, 100, -50331598, 24, 0, 879)},
      {"lowest height", Bmp(40, 100, INT32_MIN, 24, 0, 879)},
      {"8 bits", Bmp(40, 1000, 40000, 8, 0, 200)},
      {"1 bit", Bmp(40, 16000, 16000, 1, 0, 200)},
      {"run-length coded", Bmp(40, 16000, 16000, 8, 1, 2, {0, 1})},
      {"bit fields", Bmp(108, 100, 50331598, 16, 3, 100)},
      {"core header", Bmp(12, 65535, 65535, 24, 0, 100)},
      {"one byte short", Bmp(40, 30, 20, 24, 0, 90 * 20 - 1)},
      {"negative width", Bmp(40, -30, 20, 24, 0, 90 * 20)},
      {"no rows", Bmp(40, 30, 0, 24, 0, 100)},
      {"no depth", Bmp(40, 30, 20, 0, 0, 90 * 20)},
      {"a header cut short", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0}},
  };
  for (size_t i = 0; i < std::size(refused); ++i) test::WriteFile("r" + std::to_string(i) + ".bmp", refused[i].file);
  // Memory stays near its figure while every one is refused.
  const std::string problem = test::RunInChild(
      [&refused] {
        std::ofstream("/proc/self/clear_refs") << "5";  // restart the peak count
        const size_t base = test::ResidentBytes(getpid());
        for (size_t i = 0; i < std::size(refused); ++i)
          if (!Refused("r" + std::to_string(i) + ".bmp")) return 10 + static_cast<int>(i);
        return test::ResidentBytes(getpid(), "VmHWM:") - base < (size_t{32} << 20) ? 0 : 3;
      },
      20000, size_t{512} << 20);
  EXPECT_EQ(problem, "");

  // What the game's pictures are made of still loads.
  test::WriteBmp("plain.bmp", 30, 20, [](int x, int) { return x < 15 ? 0xFF0000u : 0x00FF00u; });
  Bytes topDown = Bmp(40, 2, -2, 24, 0, 16, {0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0});
  test::WriteFile("topdown.bmp", topDown);
  // 4 x 2 pixels of colour 1 in two runs per row, then the end of the picture.
  test::WriteFile("rle.bmp", Bmp(40, 4, 2, 8, 1, 10, {4, 1, 0, 0, 4, 1, 0, 0, 0, 1}));
  test::WriteFile("core.bmp", Bmp(12, 2, 1, 24, 0, 8, {255, 255, 255, 255, 255, 255}));
  test::WriteFile("fields.bmp", Bmp(108, 2, 1, 16, 3, 4, {0x1F, 0, 0x1F, 0}));
  for (const char* name : {"plain.bmp", "topdown.bmp", "rle.bmp", "core.bmp", "fields.bmp"}) {
    auto s = LoadPictureSurface(name);
    ASSERT_TRUE(s) << name;
    int32_t w = 0, h = 0;
    EXPECT_TRUE(BmpSize(name, w, h)) << name;
    EXPECT_EQ(w, s->Width()) << name;
    EXPECT_EQ(h, s->Height()) << name;
  }
  auto plain = LoadPictureSurface("plain.bmp");
  EXPECT_EQ(plain->Pixel(0, 0), 0xF800);
  EXPECT_EQ(plain->Pixel(29, 19), 0x07E0);
  EXPECT_EQ(LoadPictureSurface("topdown.bmp")->Pixel(0, 0), 0xF800);  // first row on top
  EXPECT_NE(LoadPictureSurface("rle.bmp")->Pixel(3, 1), 0);
}

}  // namespace
}  // namespace quill
