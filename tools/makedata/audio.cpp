// Sound effects and music of the data set. The tunes are composed as MIDI;
// FluidSynth renders them to WAVE (the release and reverb of the loop's end
// folded onto its start, as when the player loops), and LAME encodes the
// MP3s from the WAVE files.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "formats/file_io.h"
#include "tools/makedata/audio_core.h"
#include "tools/makedata/makedata.h"

// Builds the audio in a fixed order: MakeAudio checks for both programs and the soundfont, makes
// the sound effects, writes the MIDI files, then lets a pool of threads render the tunes. Each
// thread takes a song index from a shared counter and passes the song to RenderTune, which starts
// the external programs through Run and does the loop folding, filtering and levelling in memory
// between them. Intermediate files and program logs live in a temporary folder that is removed
// after the threads have joined. Failures travel back as false plus a message.
extern char** environ;

namespace quill::makedata {
namespace {

namespace fs = std::filesystem;
using audio::MidiSong;

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
// Seconds of rest rendered after the loop; a release or reverb longer than this would be cut off.
constexpr double kTailSeconds = 5.0;
// Rendered at the soundfont's own rate, then filtered down to the game's.
constexpr int kRenderRate = audio::kRate * 2;

// Low-pass coefficients, built once on first use. Initialisation of a function's static is
// thread-safe, so render threads may call this at the same time.
const std::vector<double>& DecimationTaps() {
  static const std::vector<double> taps = [] {
    constexpr int kHalf = 40;
    constexpr double kCutoff = 0.23;  // of the render rate: about 10 kHz
    std::vector<double> h(2 * kHalf + 1);
    double sum = 0;
    for (int n = -kHalf; n <= kHalf; ++n) {
      const double x = 2 * kCutoff * n;
      const double sinc = n == 0 ? 1.0 : std::sin(audio::kPi * x) / (audio::kPi * x);
      // Blackman window: it falls to about zero at n = -40 and n = 40, so cutting the sinc off
      // there leaves no step.
      const double w = 0.42 + 0.5 * std::cos(audio::kPi * n / kHalf) + 0.08 * std::cos(2 * audio::kPi * n / kHalf);
      h[size_t(n + kHalf)] = 2 * kCutoff * sinc * w;
      sum += h[size_t(n + kHalf)];
    }
    // Scaled to sum to 1, so the filter leaves the level of low frequencies unchanged.
    for (double& v : h) v /= sum;
    return h;
  }();
  return taps;
}

// Returns the first executable regular file of that name along PATH, or an empty string if there
// is none. Run needs this path because posix_spawn does not search PATH itself.
std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // The test is <= so that an empty last entry still counts: for "/bin:" the second pass starts at
  // 5, the size, and yields an empty directory, which is read as the current one.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string d = dirs.substr(start, end - start);
    if (d.empty()) d = ".";
    const std::string candidate = d + "/" + name;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return {};
}

// Last 400 bytes of a log without its trailing line breaks, short enough for an error message;
// empty if the file cannot be read.
std::string Tail(const std::string& file) {
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.size() > 400) text = "..." + text.substr(text.size() - 400);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Runs the program with the argument vector (no shell), its output going to
// logFile; true only when it exits with status 0.
bool Run(const std::vector<std::string>& argv, const std::string& logFile, std::string* error) {
  // The pointers borrow from argv, which outlives the spawn call; the list must end in a null
  // pointer.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Must follow the opening of descriptor 1, so that stderr goes to the same log.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number instead of setting errno.
  if (rc != 0) {
    *error = "cannot start " + argv[0] + ": " + std::strerror(rc);
    return false;
  }
  int status = 0;
  // A signal can interrupt the wait; it is then repeated so the child is still reaped.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      *error = "cannot wait for " + argv[0] + ": " + std::strerror(errno);
      return false;
    }
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  *error = argv[0] + (WIFEXITED(status) ? " exited with status " + std::to_string(WEXITSTATUS(status))
                                        : " was killed by signal " + std::to_string(WTERMSIG(status)));
  const std::string log = Tail(logFile);
  if (!log.empty()) *error += ": " + log;
  return false;
}

bool ReadAll(const std::string& file, std::vector<uint8_t>* out, std::string* error) {
  if (ReadFileAll(file, *out)) return true;
  *error = "cannot read " + file;
  return false;
}

// Program paths found once by MakeAudio and only read by the render threads.
struct Tools {
  std::string fluidsynth, lame;
};

// Renders one tune into bgm/<name>.wav and bgm/<name>.mp3.
bool RenderTune(const Tools& tools, const MidiSong& song, const fs::path& bgm, const fs::path& work,
                std::string* error) {
  // Work files are named after the song, so song names must differ or parallel renders would
  // overwrite each other.
  const std::string base = (work / song.name).string();
  // Rest after the loop so the release and reverb of its end are rendered.
  const double secondsPerTick = song.microsPerQuarter / 1e6 / song.division;
  // Rounded up so the rest is not shorter than the tail. At 500000 microseconds per quarter and
  // 480 ticks per quarter, a tick lasts about 1.04 ms and the rest is about 4800 ticks.
  const int64_t padTicks = int64_t(std::ceil(kTailSeconds / secondsPerTick));
  const std::vector<uint8_t> render = audio::EncodeMidi(song, 1, padTicks);
  if (!WriteFileAtomic(base + "-render.mid", render.data(), render.size(), error)) return false;
  // Float output leaves dithering out of it, so the render repeats exactly.
  if (!Run({tools.fluidsynth, "-n", "-i", "-q", "-g", "0.5", "-r", std::to_string(kRenderRate), "-O", "float", "-T",
            "raw", "-E", "little", "-F", base + ".raw", kSoundFont, base + "-render.mid"},
           base + "-fluidsynth.log", error))
    return false;
  std::vector<uint8_t> raw;
  if (!ReadAll(base + ".raw", &raw, error)) return false;
  // A frame is two 4-byte floats, left and right; an incomplete frame at the end is ignored.
  const size_t frames = raw.size() / 8;
  // Averages both sides to mono. The bytes are assembled as little-endian whatever the host's
  // order, and a non-finite value counts as zero so it cannot spread through the mix.
  auto sample = [&](size_t frame) {
    double sum = 0;
    for (int side = 0; side < 2; ++side) {
      const uint8_t* p = &raw[frame * 8 + size_t(side) * 4];
      const uint32_t u = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
      float f;
      std::memcpy(&f, &u, 4);
      if (std::isfinite(f)) sum += f;
    }
    return 0.5 * sum;
  };
  const size_t loop = size_t(std::llround(double(song.loopTicks) * secondsPerTick * audio::kRate));
  // Doubled from the rounded output length, so the render-rate loop has exactly two samples per
  // output sample.
  const size_t loop2 = loop * 2;
  // The tail past the loop's end is added onto its start, which is what the
  // steady state of a looping player sounds like, and the seam is continuous.
  std::vector<double> mix(loop2, 0.0);
  // Half a second. Only frames past the loop's end are faded, so a tail still sounding when the
  // render stops does not end in a click.
  const size_t fade = size_t(kRenderRate / 2);
  for (size_t i = 0; i < frames; ++i) {
    double v = sample(i);
    if (i >= loop2 && frames - i < fade) v *= double(frames - i) / double(fade);
    mix[i % loop2] += v;
  }
  // Halve the rate through a windowed-sinc low-pass, read around the loop so
  // the seam stays clean.
  const std::vector<double>& taps = DecimationTaps();
  const int half = int(taps.size() / 2);
  std::vector<float> mono(loop);
  double peak = 0, energy = 0;
  for (size_t i = 0; i < loop; ++i) {
    double v = 0;
    for (int k = -half; k <= half; ++k) {
      const double h = taps[size_t(k + half)];
      if (h == 0) continue;
      // Adding loop2 keeps the index from going negative, as % keeps the sign in C++: for i = 0
      // and k = -40 it reads loop2 - 40, near the loop's end.
      const int64_t at = (int64_t(2 * i) + k + int64_t(loop2)) % int64_t(loop2);
      v += h * mix[size_t(at)];
    }
    mono[i] = float(v);
    peak = std::max(peak, std::fabs(v));
    energy += v * v;
  }
  // Also catches an empty render, and guarantees that the divisions by rms and peak below are not
  // by zero.
  if (peak <= 0) {
    *error = "fluidsynth rendered silence for " + song.name;
    return false;
  }
  // Level the tunes to a common loudness without letting a peak clip.
  const double rms = std::sqrt(energy / double(loop));
  // The smaller gain wins. With rms 0.1 and peak 0.5 the choice is 1.5 or 1.8, so loudness
  // decides; with peak 0.9 the limit is 1.0 and the tune stays quieter.
  const double gain = std::min(0.15 / rms, 0.9 / peak);
  const std::vector<uint8_t> wav = audio::EncodeWav16Mono(audio::ToPcm16(mono, gain), audio::kRate);
  const std::string wavFile = (bgm / (song.name + ".wav")).string();
  if (!WriteFileAtomic(wavFile, wav.data(), wav.size(), error)) return false;
  if (!Run({tools.lame, "--quiet", "-b", "64", "-m", "m", "--noreplaygain", wavFile, base + ".mp3"},
           base + "-lame.log", error))
    return false;
  // LAME writes into the work folder, and the MP3 reaches bgm only after it has succeeded.
  std::vector<uint8_t> mp3;
  if (!ReadAll(base + ".mp3", &mp3, error)) return false;
  return WriteFileAtomic((bgm / (song.name + ".mp3")).string(), mp3.data(), mp3.size(), error);
}

// Returns false so callers can report and leave in one statement; a null error is accepted.
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

bool MakeAudio(const std::string& dir, std::string* error) {
  Tools tools{FindProgram("fluidsynth"), FindProgram("lame")};
  if (tools.fluidsynth.empty())
    return Fail(error, "the fluidsynth program is missing: install the Debian package fluidsynth");
  if (tools.lame.empty()) return Fail(error, "the lame program is missing: install the Debian package lame");
  if (::access(kSoundFont, R_OK) != 0)
    return Fail(error, std::string("the soundfont ") + kSoundFont +
                           " is missing: install the Debian package fluid-soundfont-gm");

  if (!audio::MakeSoundEffects(dir, error)) return false;

  const fs::path bgm = fs::path(dir) / "bgm";
  std::error_code ec;
  fs::create_directories(bgm, ec);
  if (ec) return Fail(error, "cannot create " + bgm.string() + ": " + ec.message());
  const std::vector<MidiSong> songs = audio::ComposeTunes();
  for (const MidiSong& song : songs) {
    // No padding here, unlike the render's MIDI, so the rest after the loop stays out of the
    // delivered file.
    const std::vector<uint8_t> mid = audio::EncodeMidi(song, 1, 0);
    if (!WriteFileAtomic((bgm / (song.name + ".mid")).string(), mid.data(), mid.size(), error)) return false;
  }

  // mkdtemp replaces the X characters in place, so pattern holds the real folder name afterwards.
  std::string pattern = (fs::temp_directory_path(ec) / "quillmire-audio-XXXXXX").string();
  if (ec || ::mkdtemp(pattern.data()) == nullptr)
    return Fail(error, "cannot create a temporary folder for rendering");
  const fs::path work = pattern;

  std::atomic<size_t> next{0};
  std::mutex lock;
  std::string firstError;
  auto worker = [&] {
    // The atomic increment gives each index to one thread only; a failed tune does not stop the
    // others.
    for (size_t i; (i = next++) < songs.size();) {
      std::string why;
      if (!RenderTune(tools, songs[i], bgm, work, &why)) {
        std::lock_guard<std::mutex> guard(lock);
        // Keeps the first failure to be reported, which need not be that of the earliest song.
        if (firstError.empty()) firstError = "bgm/" + songs[i].name + ": " + why;
      }
    }
  };
  // hardware_concurrency may return 0, which becomes one thread; more threads than songs would be
  // idle.
  const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, songs.size());
  std::vector<std::thread> pool;
  for (size_t t = 0; t < threads; ++t) pool.emplace_back(worker);
  // All threads must finish before the folder they use is removed and before firstError is read
  // without the lock.
  for (std::thread& t : pool) t.join();
  fs::remove_all(work, ec);
  if (!firstError.empty()) return Fail(error, firstError);
  return true;
}

}  // namespace quill::makedata
