// Sounds and WAVE tunes: only a checked PCM WAVE file reaches the mixer, as
// converted samples that are all it costs. The real backend runs in a child
// with a deadline on SDL's dummy audio driver.
#include <gtest/gtest.h>
#include <malloc.h>

#include <SDL_mixer.h>  // to watch what the mixer was given and plays

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/wave_check.h"
#include "tests/common/sdl_child.h"
#include "tests/common/testutil.h"

// Weak, so that the test links with or without a sanitizer: where no runtime defines the symbol
// its address is null, and it must be tested before it is called.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace quill {
namespace {

using Bytes = std::vector<uint8_t>;

// Heap bytes in use, untouched pages included (resident memory misses an
// allocation nothing writes to).
size_t HeapBytes() {
  // A sanitizer's runtime puts its own allocator in place of malloc, so glibc's figures would not
  // show these allocations; its own counter is asked first.
  if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
  const struct mallinfo2 m = mallinfo2();
  // uordblks counts what is in use inside the heap arenas, hblkhd the large blocks that malloc
  // maps on their own. Without the second, a big sample buffer would not show up at all.
  return m.uordblks + m.hblkhd;
}

// Low byte first, as RIFF stores its numbers: 22050 (0x5622) in two bytes gives 0x22, 0x56. Bytes
// of v above the n-th are dropped.
void PutLe(Bytes& b, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// High byte first, for the MIDI and AIFF sizes.
void PutBe(Bytes& b, uint32_t v, int n) {
  for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// A RIFF chunk, padded to an even size.
Bytes Chunk(const char* tag, const Bytes& body, uint32_t declared) {
  // The size field takes `declared` as given, whatever the body holds, which is how a chunk here
  // can claim more than it has. The padding byte is not counted in it: a body of 5 bytes is stored
  // as 8 + 5 + 1 = 14.
  Bytes b(tag, tag + 4);
  PutLe(b, declared, 4);
  Append(b, body);
  if (body.size() % 2) b.push_back(0);
  return b;
}
Bytes Chunk(const char* tag, const Bytes& body) { return Chunk(tag, body, static_cast<uint32_t>(body.size())); }

// An align below 0 means the one that follows from the format, channels * bits / 8. That comes to
// 0 for 4-bit mono or for no channels, so such cases pass their own value. The result is 24 bytes:
// 8 of chunk header, 16 of body.
Bytes Fmt(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t tag = 1, int align = -1) {
  Bytes b;
  PutLe(b, tag, 2);
  PutLe(b, channels, 2);
  PutLe(b, rate, 4);
  PutLe(b, rate * channels * bits / 8, 4);
  PutLe(b, align < 0 ? channels * bits / 8 : align, 2);
  PutLe(b, bits, 2);
  return Chunk("fmt ", b);
}

// WAVE_FORMAT_EXTENSIBLE, sub-format PCM (1) or IEEE float (3).
Bytes FmtExtensible(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t validBits, uint8_t subFormat) {
  Bytes b = Fmt(channels, rate, bits, 0xFFFE);
  // Drops the chunk header, leaving the 16 plain bytes to extend; Chunk then writes a new header
  // with the size of 40.
  b.erase(b.begin(), b.begin() + 8);
  // The extension's length: 2 bytes of valid bits, 4 of speaker mask and 16 of sub-format make 22.
  PutLe(b, 22, 2);
  PutLe(b, validBits, 2);
  PutLe(b, channels == 2 ? 3 : 4, 4);
  Append(b, {subFormat, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71});
  return Chunk("fmt ", b);
}

// A tone of amplitude about 8000 (in 16-bit terms) in every channel.
Bytes Tone(uint16_t channels, uint16_t bits, size_t frames) {
  // 8-bit WAVE samples are unsigned around 128, 16-bit ones signed. 31 steps of 8 bits equal 31 *
  // 256 = 7936, close to 8000, so one range of peaks fits both depths. A period is about 21
  // frames, so even a sound of 32 frames reaches its full height.
  Bytes b;
  for (size_t i = 0; i < frames; ++i) {
    const double v = std::sin(static_cast<double>(i) * 0.3);
    for (int c = 0; c < channels; ++c) {
      if (bits == 8)
        b.push_back(static_cast<uint8_t>(128 + std::lround(31 * v)));
      else
        PutLe(b, static_cast<uint16_t>(static_cast<int16_t>(std::lround(8000 * v))), 2);
    }
  }
  return b;
}

// The RIFF size covers the type and the chunks but not the first 8 bytes. `declared` is 64 bits
// wide so that 0xFFFFFFFF can be asked for and still differ from -1, which means the true size.
Bytes Riff(const std::vector<Bytes>& chunks, const char* type = "WAVE", int64_t declared = -1) {
  Bytes body(type, type + 4);
  for (const Bytes& c : chunks) Append(body, c);
  Bytes b = {'R', 'I', 'F', 'F'};
  PutLe(b, declared < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(declared), 4);
  Append(b, body);
  return b;
}

// The samples start at byte 44: 12 of RIFF header, 24 of fmt chunk, 8 of data header.
Bytes Sound(uint16_t channels, uint32_t rate, uint16_t bits, size_t frames) {
  return Riff({Fmt(channels, rate, bits), Chunk("data", Tone(channels, bits, frames))});
}

// --- the files that reached the mixer's other decoders ---

// ID3v2.3 whose title frame claims 64 KiB: 37 bytes.
Bytes Id3() {
  // The tag's own size, 27, agrees with the file (37 less 10 of header); only the frame inside it
  // claims too much.
  Bytes b = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 27, 'T', 'I', 'T', '2', 0, 1, 0, 0, 0, 0, 0};
  b.resize(37, 'x');
  return b;
}

// A Standard MIDI File of one note some ten thousand years long: 44 bytes.
Bytes LongNote() {
  // The tempo is 0xFFFFFF microseconds, or 16.8 s, a beat. The wait before the note ends, 8F FF FF
  // 7F, is a variable-length number of 33554431 ticks; at 96 ticks a beat that is about 349525
  // beats, or 68 days.
  const Bytes track = {0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF, 0x00, 0x90, 60,   100,
                       0x8F, 0xFF, 0xFF, 0x7F, 0x80, 60,   0,    0x00, 0xFF, 0x2F, 0x00};
  Bytes b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
  // The track size is the true one, so the file is a well-formed MIDI file, and what rules it out
  // here is that it is no WAVE file.
  PutBe(b, static_cast<uint32_t>(track.size()), 4);
  Append(b, track);
  return b;
}

// A Creative Voice file whose sound block claims 16 MB: 96 bytes.
Bytes Voc() {
  const char magic[] = "Creative Voice File\x1A";
  // 20 bytes are the 19 characters of text and the 0x1A; the string's closing zero stays out.
  Bytes b(magic, magic + 20);
  Append(b, {0x1A, 0x00, 0x0A, 0x01, 0x29, 0x11});  // header size, version 1.10, its check
  Append(b, {0x01, 0xFF, 0xFF, 0xFF, 0xA6, 0x00});  // sound data, ~11 kHz, 8-bit
  // 32 bytes are written so far, so 64 samples of silence follow a block header that claims
  // 0xFFFFFF bytes.
  b.resize(96, 0x80);
  return b;
}

// An AIFF file whose sound chunk claims 4 GB: 118 bytes.
Bytes Aiff() {
  Bytes b = {'F', 'O', 'R', 'M'};
  PutBe(b, 110, 4);
  // One channel, 32 frames, 16 bits: the 64 bytes of samples that really end the file.
  Append(b, {'A', 'I', 'F', 'F', 'C', 'O', 'M', 'M', 0, 0, 0, 18, 0, 1, 0, 0, 0, 32, 0, 16});
  Append(b, {0x40, 0x0D, 0xAC, 0x44, 0, 0, 0, 0, 0, 0});  // 22050 Hz
  Append(b, {'S', 'S', 'N', 'D', 0xFF, 0xFF, 0xFF, 0xF0, 0, 0, 0, 0, 0, 0, 0, 0});
  b.resize(118, 0);
  return b;
}

// A RIFF WAVE file whose data chunk claims 4 GB with 64 bytes there: 108 bytes.
Bytes ClaimsFourGb() {
  // The RIFF size is set before the data chunk is appended, so it covers only the type and the fmt
  // chunk, 28 bytes. Accepting this file therefore means going by the bytes present, not by either
  // size field.
  Bytes b = Riff({Fmt(1, 22050, 16)});
  Append(b, Chunk("data", Tone(1, 16, 32), 0xFFFFFFF8));
  return b;
}

// rate, channels and bits are what the check should report, compared for accepted files only. They
// need not match a refused file's header: the "rate 0" case keeps 22050 here, which the SDL test
// divides by.
struct Case {
  const char* name;
  Bytes file;
  size_t frames;  // 0: refused
  uint32_t rate = 22050;
  uint16_t channels = 1, bits = 16;
};

// Shared by the three tests that go through all cases, so the bare check, the headless backend and
// the real one are held to the same answers. The index names the file on disk, w0.wav onwards.
std::vector<Case> Cases() {
  std::vector<Case> c;
  // Shaped like the shipped sounds (22050 Hz, 16-bit, mono, 44-byte header).
  c.push_back({"shipped sound", Sound(1, 22050, 16, 2205), 2205});
  // An odd number of bytes, so a padding byte follows the samples; it must not count as frame
  // 1104.
  c.push_back({"8-bit", Sound(1, 11025, 8, 1103), 1103, 11025, 1, 8});
  c.push_back({"stereo 44100 Hz", Sound(2, 44100, 16, 4410), 4410, 44100, 2});
  c.push_back({"8-bit stereo 8000 Hz", Sound(2, 8000, 8, 800), 800, 8000, 2, 8});
  Bytes fmt18 = Fmt(1, 22050, 16);
  // Byte 4 is the low byte of the chunk's size. The two zeros added next are the length of an
  // empty extension.
  fmt18[4] = 18;
  fmt18.insert(fmt18.end(), {0, 0});
  c.push_back({"fmt of 18 bytes", Riff({fmt18, Chunk("data", Tone(1, 16, 2205))}), 2205});
  c.push_back(
      {"extensible PCM", Riff({FmtExtensible(2, 22050, 16, 16, 1), Chunk("data", Tone(2, 16, 2205))}), 2205, 22050, 2});
  // LIST, data and fact all have odd sizes here (5, 1101 and 3). A reader that does not step over
  // the padding looks for the next tag one byte too early and never finds fmt.
  c.push_back({"data first, odd chunks padded, others between",
               Riff({Chunk("LIST", {'I', 'N', 'F', 'O', 'x'}), Chunk("data", Tone(1, 8, 1101)),
                     Chunk("fact", {1, 2, 3}), Fmt(1, 11025, 8)}),
               1101, 11025, 1, 8});
  c.push_back(
      {"RIFF size wrong", Riff({Fmt(1, 22050, 16), Chunk("data", Tone(1, 16, 2205))}, "WAVE", 0xFFFFFFFF), 2205});
  c.push_back({"data claims 4 GB, 64 bytes there", ClaimsFourGb(), 32});
  // 65 bytes of samples at 2 bytes a frame: the odd one is dropped and 32 frames remain.
  Bytes half = ClaimsFourGb();
  half.push_back(0x55);  // half a frame
  c.push_back({"data cut inside a frame", half, 32});

  // 200 good bytes of samples, so that in the cases below the refusal comes from what surrounds
  // them.
  const Bytes data = Chunk("data", Tone(1, 16, 100));
  c.push_back({"ID3v2 title claiming 64 KiB (37 bytes)", Id3(), 0});
  c.push_back({"MIDI with one long note (44 bytes)", LongNote(), 0});
  c.push_back({"VOC block claiming 16 MB (96 bytes)", Voc(), 0});
  c.push_back({"AIFF sound claiming 4 GB (118 bytes)", Aiff(), 0});
  Bytes rmid = LongNote();
  c.push_back({"MIDI in RIFF", Riff({Chunk("data", rmid)}, "RMID"), 0});
  c.push_back({"empty", {}, 0});
  c.push_back({"RIFF alone", {'R', 'I', 'F', 'F'}, 0});
  c.push_back({"no chunks", Riff({}), 0});
  Bytes rifx = Sound(1, 22050, 16, 100);
  rifx[3] = 'X';
  c.push_back({"big-endian RIFX", rifx, 0});
  c.push_back({"no fmt", Riff({data}), 0});
  c.push_back({"no data", Riff({Fmt(1, 22050, 16)}), 0});
  c.push_back({"no samples", Riff({Fmt(1, 22050, 16), Chunk("data", {})}), 0});
  // 3 bytes where a 16-bit stereo frame takes 4, so no whole frame is left.
  c.push_back({"less than a frame", Riff({Fmt(2, 22050, 16), Chunk("data", {1, 2, 3})}), 0});
  // The size field and the body agree on 14 bytes, which ends the chunk just before the bits per
  // sample.
  Bytes fmt14 = Fmt(1, 22050, 16);
  fmt14[4] = 14;
  fmt14.resize(8 + 14);
  c.push_back({"fmt of 14 bytes", Riff({fmt14, data}), 0});
  Bytes fmtCut = Riff({Fmt(1, 22050, 16)});
  // Here the size still says 16 but 14 bytes are there. Samples that are cut short are accepted, a
  // cut format is not.
  fmtCut.resize(fmtCut.size() - 2);
  c.push_back({"fmt cut off", fmtCut, 0});
  // The LIST chunk holds 2 bytes and claims 5000, so stepping over it leaves the file before fmt
  // is reached.
  c.push_back({"chunk past the end before fmt", Riff({Chunk("LIST", {1, 2}, 5000), Fmt(1, 22050, 16), data}), 0});
  c.push_back({"float", Riff({Fmt(1, 22050, 32, 3), data}), 0});
  c.push_back({"ADPCM", Riff({Fmt(1, 22050, 4, 2, 256), data}), 0});
  c.push_back({"MPEG layer 3", Riff({Fmt(1, 22050, 0, 0x55, 1), data}), 0});
  c.push_back({"extensible float", Riff({FmtExtensible(1, 22050, 32, 32, 3), data}), 0});
  c.push_back({"extensible 12 valid bits", Riff({FmtExtensible(1, 22050, 16, 12, 1), data}), 0});
  c.push_back({"24-bit", Riff({Fmt(1, 22050, 24), data}), 0});
  c.push_back({"3 channels", Riff({Fmt(3, 22050, 16), data}), 0});
  // The alignment is given as 2, so that the channel count is the only field that is zero.
  c.push_back({"no channels", Riff({Fmt(0, 22050, 16, 1, 2), data}), 0});
  c.push_back({"rate 0", Riff({Fmt(1, 0, 16), data}), 0});
  c.push_back({"rate 3999", Riff({Fmt(1, 3999, 16), data}), 0});
  c.push_back({"rate 1 MHz", Riff({Fmt(1, 1000000, 16), data}), 0});
  // A 16-bit mono frame has 2 bytes; the header says 4.
  c.push_back({"block alignment of two frames", Riff({Fmt(1, 22050, 16, 1, 4), data}), 0});
  // One byte is one frame at 8 bits mono, so this is a single frame over the limit, and the lowest
  // rate keeps the file small.
  c.push_back({"longer than allowed",
               Riff({Fmt(1, kMinWaveRate, 8), Chunk("data", Bytes(size_t{kMaxWaveSeconds} * kMinWaveRate + 1, 0x80))}),
               0});
  return c;
}

TEST(WaveCheck, AcceptsPcmWaveCutToWholeFramesAndRefusesEverythingElse) {
  for (const Case& c : Cases()) {
    WaveInfo info;
    const bool ok = CheckWaveFile(c.file, info);
    EXPECT_EQ(ok, c.frames != 0) << c.name;
    // info is compared only where a file was both expected and accepted; a wrong verdict has
    // already been reported above.
    if (!ok || c.frames == 0) continue;
    EXPECT_EQ(info.Frames(), c.frames) << c.name;
    EXPECT_EQ(info.dataBytes, c.frames * info.FrameBytes()) << c.name;
    EXPECT_LE(info.dataStart + info.dataBytes, c.file.size()) << c.name;
    EXPECT_EQ(info.rate, c.rate) << c.name;
    EXPECT_EQ(info.channels, c.channels) << c.name;
    EXPECT_EQ(info.bits, c.bits) << c.name;
  }
  // Keeps the sizes quoted in the comments and case names true when a builder changes.
  EXPECT_EQ(Id3().size(), 37u);
  EXPECT_EQ(LongNote().size(), 44u);
  EXPECT_EQ(Voc().size(), 96u);
  EXPECT_EQ(Aiff().size(), 118u);
  EXPECT_EQ(ClaimsFourGb().size(), 108u);
}

// The headless game loads a file exactly when the real one does.
TEST(WaveCheck, HeadlessBackendAppliesTheSameCheck) {
  test::TempDir dir;
  const std::vector<Case> cases = Cases();
  HeadlessBackend b;
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string name = "w" + std::to_string(i) + ".wav";
    test::WriteFile(name, cases[i].file);
    const int id = b.WaveLoad(name);
    EXPECT_EQ(id >= 0, cases[i].frames != 0) << cases[i].name;
    // The last log line must come from this very call and tell the same story as the id. A file
    // that does not exist also returns -1 but is logged under a word of its own.
    EXPECT_EQ(b.Log.back().rfind(id >= 0 ? "wave-load " : "wave-bad ", 0), 0u) << cases[i].name;
  }
  EXPECT_EQ(b.WaveLoad("gone.wav"), -1);
  EXPECT_EQ(b.Log.back(), "wave-missing gone.wav");
}

// Written on SDL's audio thread, reset and read on the test's.
std::atomic<int> g_peak{0};

// Runs on the finished mix. It reads the stream as native 16-bit samples, so len bytes hold len /
// 2 of them; another output format would make the peak meaningless.
void WatchPeak(void*, Uint8* stream, int len) {
  const int16_t* s = reinterpret_cast<const int16_t*>(stream);
  int peak = g_peak.load();
  for (int i = 0; i < len / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
  g_peak = peak;
}

TEST(SdlWave, HostileFilesAreRefusedAndGoodOnesCostOnlyTheirSamples) {
  test::TempDir dir;
  const std::vector<Case> cases = Cases();
  for (size_t i = 0; i < cases.size(); ++i) test::WriteFile("w" + std::to_string(i) + ".wav", cases[i].file);
  const std::string problem = test::InSdlChild(
      [&cases](Backend& b) {
        int rate = 0, channels = 0;
        Uint16 format = 0;
        // The cost and peak figures below count on 16-bit mono output. The child's results: 1 for
        // failed cases, 2 for another output format, 3 for too high a memory peak.
        if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS || channels != 1) return 2;
        int failures = 0;
        // Prints and counts instead of returning, so that one run names every case that goes
        // wrong.
        const auto fail = [&failures](const Case& c, const char* what, long long value) {
          std::fprintf(stderr, "%s: %s %lld\n", c.name, what, value);
          ++failures;
        };
        Mix_SetPostMix(WatchPeak, nullptr);
        std::ofstream("/proc/self/clear_refs") << "5";  // restart the resident peak
        const size_t resident = test::ResidentBytes(getpid());
        for (size_t i = 0; i < cases.size(); ++i) {
          const Case& c = cases[i];
          // Two bytes for each mono sample at the mixer's rate, with one sample to spare for
          // rounding. With a mixer at 22050 Hz, 4410 stereo frames at 44100 Hz become 2 * (2205 +
          // 1) = 4412 bytes.
          const uint64_t converted = 2 * (uint64_t{c.frames} * static_cast<uint64_t>(rate) / c.rate + 1);
          const size_t before = HeapBytes();
          const int wave = b.WaveLoad("w" + std::to_string(i) + ".wav");
          // If the heap shrank, the unsigned difference wraps; the cast turns it back into a
          // negative number.
          const long long cost = static_cast<long long>(HeapBytes() - before);
          if ((wave >= 0) != (c.frames != 0)) fail(c, "loaded", wave >= 0);
          // 16 KiB are allowed for bookkeeping. A refused file may keep no more than that,
          // whatever size it claims.
          if (cost > static_cast<long long>((c.frames ? converted : 0) + (16 << 10))) fail(c, "bytes kept", cost);
          if (wave < 0) continue;
          // The mixer holds the converted samples, and they sound.
          g_peak = 0;
          b.ChannelPlay(0, wave, false, 0);
          const Mix_Chunk* chunk = Mix_GetChunk(0);
          const long long given = chunk ? chunk->alen : -1;
          // Resampling may round the length a little, hence 64 bytes, or 32 samples, either way.
          if (std::llabs(given - static_cast<long long>(converted)) > 64) fail(c, "bytes of samples", given);
          // Waits at most about half a second; the loop ends as soon as the sound, about a tenth
          // of a second long, is over.
          for (int t = 0; t < 50 && Mix_Playing(0); ++t) b.WaitEvent(10);
          b.ChannelStop(0);
          // The tone peaks near 8000. Silence falls below the range, and samples read in the wrong
          // format or added up across channels rise above it.
          if (g_peak < 5000 || g_peak > 9000) fail(c, "peak", g_peak);
          b.WaveFree(wave);
          const long long left = static_cast<long long>(HeapBytes() - before);
          if (left > (16 << 10)) fail(c, "bytes kept when freed", left);
        }
        Mix_SetPostMix(nullptr, nullptr);
        if (failures > 0) return 1;
        // The heap figures are taken between calls and miss a buffer that is filled and freed
        // within one load. The resident peak catches it.
        return test::ResidentBytes(getpid(), "VmHWM:") - resident < (size_t{32} << 20) ? 0 : 3;
      },
      60000, size_t{512} << 20);
  EXPECT_EQ(problem, "");
}

// A tune of the shipped shape and length loads and loops on channel 8; a
// file past the read limit is refused however it starts.
TEST(SdlWave, ShippedTuneLoadsAndOversizedFileIsRefused) {
  test::TempDir dir;
  constexpr size_t kFrames = 2000000;  // 91 s, as long as the longest shipped tune
  test::WriteFile("tune.wav", Sound(1, 22050, 16, kFrames));
  // A proper header, then the file is stretched with zeros to one byte over the limit without
  // building the content in memory.
  Bytes head = Riff({Fmt(1, 22050, 16)});
  Append(head, Chunk("data", {}, 0xFFFFFFF0));
  test::WriteFile("huge.wav", head);
  std::filesystem::resize_file("huge.wav", kMaxWaveFileBytes + 1);
  const std::string problem = test::InSdlChild(
      [](Backend& b) {
        const size_t before = HeapBytes();
        if (b.WaveLoad("huge.wav") != -1) return 2;
        if (HeapBytes() > before + (size_t{16} << 10)) return 3;
        const int tune = b.WaveLoad("tune.wav");
        if (tune < 0) return 4;
        // 4,000,000 bytes of samples plus the slack. The file's own bytes, as many again, must be
        // gone once the load returns.
        if (HeapBytes() - before > 2 * kFrames + (size_t{16} << 10)) return 5;
        g_peak = 0;
        Mix_SetPostMix(WatchPeak, nullptr);
        b.ChannelPlay(8, tune, true, 0);
        for (int t = 0; t < 30; ++t) b.WaitEvent(10);
        // Read before the channel is stopped, after which it would no longer count as playing.
        const bool playing = Mix_Playing(8) != 0 && g_peak > 5000;
        Mix_SetPostMix(nullptr, nullptr);
        b.ChannelStop(8);
        b.WaveFree(tune);
        return playing ? 0 : 6;
      },
      30000, size_t{512} << 20);
  EXPECT_EQ(problem, "");
}

}  // namespace
}  // namespace quill
