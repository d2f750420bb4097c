// makedemo DIR: records the attract demo. Runs the game headless in DIR (a
// folder made by makedata), plays a recorded game of stage 1 with a
// scripted player, saves it with F12 and keeps the record as DIR/Demo.PDF.
// The virtual clock fixes every frame time, so the file is the same on
// every run. A second run replays the new demo from the title and checks
// that it repeats the recorded game frame by frame. Whatever the game
// wrote besides (the slot file, settings, ranking) is removed again.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "platform/backend.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "shell/form.h"
#include "formats/playdata.h"
#include "tools/makedemo/bot.h"

namespace quill::demo {
namespace {

namespace fs = std::filesystem;

constexpr int kSlot = 0;

// What the play looked like after each frame; a replay must match it.
struct FrameState {
  int32_t Score = 0, X = 0, Y = 0, Shield = 0, Bombs = 0;
  bool operator==(const FrameState&) const = default;
};

FrameState StateOf(const TSTG& s) { return {s.Score, s.PlayerX, s.PlayerY, s.Shield, s.Bombs}; }

// The game on the headless backend, one message loop turn at a time as
// RunApplication runs it.
class Game {
 public:
  Game() {
    SetPlatform(&backend_);
    form_ = std::make_unique<TForm1>();
  }
  ~Game() {
    form_.reset();
    SetPlatform(nullptr);
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  bool Ok() const { return !form_->StartupFailed && backend_.Errors.empty(); }
  TForm1& Form() { return *form_; }
  const std::vector<std::string>& Errors() const { return backend_.Errors; }

  // False once the form has closed or the frame raised an error.
  bool Turn(const std::set<int>& keys) {
    backend_.Keys = keys;
    backend_.PumpEvents();
    if (form_->Closed) return false;
    if (const int ended = backend_.TakeMusicFinished()) form_->MusicStreamEnded(ended);
    if (done_) backend_.WaitEvent(50);
    try {
      form_->AppIdle(done_);
    } catch (const std::exception& e) {
      backend_.Errors.push_back(e.what());
      return false;
    }
    return !form_->Closed && backend_.Errors.empty();
  }

 private:
  HeadlessBackend backend_;
  std::unique_ptr<TForm1> form_;
  bool done_ = false;
};

std::set<std::string> ListFiles(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) out.insert(fs::relative(e.path(), dir).string());
  return out;
}

// Removes what the runs added: files first, then emptied folders.
void RemoveAdded(const fs::path& dir, const std::set<std::string>& before) {
  std::vector<fs::path> added;
  for (const std::string& p : ListFiles(dir))
    if (before.count(p) == 0 && p != "Demo.PDF") added.push_back(dir / p);
  for (auto it = added.rbegin(); it != added.rend(); ++it) {
    std::error_code ec;
    fs::remove_all(*it, ec);
  }
}

void Fail(const std::string& why) { std::fprintf(stderr, "makedemo: %s\n", why.c_str()); }

void PrintErrors(const Game& g) {
  for (const std::string& e : g.Errors()) Fail("game error: " + e);
}

struct Recorded {
  TPlayData Data;
  std::vector<FrameState> Trace;  // index = play frame
  int32_t SavedFrame = 0;         // the frame in which the recording was saved
  int SubShots = 0, Bombs = 0;
  bool ByContinue = false;
};

// From the title through the menus into a recorded game, played until F12
// (or the continue menu) saves it to slot 0.
bool Record(Recorded& out) {
  Game g;
  if (!g.Ok()) {
    PrintErrors(g);
    return false;
  }
  TForm1& f = g.Form();
  Bot bot{BotSettings{}};
  bool started = false;
  out.Trace.assign(1, FrameState{});
  for (int turn = 0; turn < 20000; ++turn) {
    const int32_t scene = f.SceneState;
    const int32_t frame = f.PlayFrame + 1;  // when this turn is a play frame
    const int32_t held = f.PlayFrame;       // when it is not
    const bool wasRecording = scene == gsPlaying && f.Recording == 1;
    if (!g.Turn(bot.Next(f))) {
      PrintErrors(g);
      return false;
    }
    if (wasRecording) {
      started = true;
      if (f.Recording == 1) {
        if (static_cast<int32_t>(out.Trace.size()) != frame) {
          Fail("play frames out of step");
          return false;
        }
        out.Trace.push_back(StateOf(*f.Stg));
      }
    }
    if (started && f.Recording == 0) {
      out.SavedFrame = scene == gsPlaying ? frame : held;
      out.ByContinue = f.SceneState == gsContinue;
      out.SubShots = bot.SubShots();
      out.Bombs = bot.BombsUsed();
      // Read back with the game's own checks.
      if (!f.Stg->ReadPlayData(PlayDataFileName(kSlot), out.Data)) {
        Fail("the saved recording does not read back");
        return false;
      }
      return true;
    }
  }
  Fail("no recording was saved; the game stands in scene " + std::to_string(f.SceneState));
  return false;
}

// The title left alone starts the attract demo with the new Demo.PDF; every
// replayed frame must look as it did when it was recorded.
bool Verify(const Recorded& rec, int32_t& replayed) {
  Game g;
  if (!g.Ok()) {
    PrintErrors(g);
    return false;
  }
  TForm1& f = g.Form();
  bool demo = false;
  replayed = 0;
  for (int turn = 0; turn < 20000; ++turn) {
    if (!g.Turn({})) {
      PrintErrors(g);
      return false;
    }
    if (f.DemoMode == 1) demo = true;
    if (!demo) continue;
    // The new game's own turn leaves the scene at play with frame 0.
    if (f.SceneState == gsPlaying && f.Replaying == 1 && f.PlayFrame > 0) {
      const int32_t n = f.PlayFrame;
      if (n < 1 || n >= static_cast<int32_t>(rec.Trace.size())) {
        Fail("the demo runs past the recording at frame " + std::to_string(n));
        return false;
      }
      if (!(StateOf(*f.Stg) == rec.Trace[static_cast<size_t>(n)])) {
        Fail("the demo leaves the recorded game at frame " + std::to_string(n));
        return false;
      }
      replayed = n;
    }
    if (f.Replaying == 0 && replayed > 0) return true;
  }
  Fail("the demo did not end");
  return false;
}

int Run(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec) || !fs::exists(dir / "stage1.stg") || !fs::is_directory(dir / "PlayData")) {
    Fail(dir.string() + " is not a game folder made by makedata (stage1.stg, PlayData)");
    return 1;
  }
  fs::current_path(dir);
  if (FileExists(PlayDataFileName(kSlot))) {
    Fail("play data slot 0 is in use in " + dir.string());
    return 1;
  }
  // An old demo must not be replayed or shown while recording.
  fs::remove("Demo.PDF", ec);
  const std::set<std::string> before = ListFiles(".");

  auto rec = std::make_unique<Recorded>();
  const bool recorded = Record(*rec);
  std::vector<uint8_t> image(PlayDataSize);
  bool ok = recorded && ReadAll(PlayDataFileName(kSlot), image) && image.size() == PlayDataSize;
  std::string why;
  if (ok && !WriteAtomic("Demo.PDF", image.data(), image.size(), &why)) {
    Fail("cannot write Demo.PDF: " + why);
    ok = false;
  }
  RemoveAdded(".", before);

  int32_t replayed = 0;
  if (ok) ok = Verify(*rec, replayed);
  RemoveAdded(".", before);
  if (!ok) {
    fs::remove("Demo.PDF", ec);
    return 1;
  }

  const TPlayData& d = rec->Data;
  int hits = 0, left = 300, right = 0;
  for (size_t i = 2; i < rec->Trace.size(); ++i) {
    hits += rec->Trace[i].Shield < rec->Trace[i - 1].Shield;
    left = std::min(left, rec->Trace[i].X);
    right = std::max(right, rec->Trace[i].X);
  }
  std::printf("makedemo: %s: %d frames (saved by %s in frame %d), replayed %d frames; name %s, character %u, "
              "level %d, stage %u, score %d, fps %u; %d sub weapon shots, %d bombs, %d hits, x %d..%d\n",
              (dir / "Demo.PDF").string().c_str(), static_cast<int>(rec->SavedFrame - 2),
              rec->ByContinue ? "the continue menu" : "F12", static_cast<int>(rec->SavedFrame),
              static_cast<int>(replayed), d.PlayerName.Str().c_str(), d.Character, d.Level, d.Stage, d.Score,
              d.AverageFps, rec->SubShots, rec->Bombs, hits, left, right);
  return 0;
}

}  // namespace
}  // namespace quill::demo

int main(int argc, char** argv) {
  constexpr const char* kUsage = "usage: makedemo DIR\n";
  const std::string arg = argc > 1 ? argv[1] : "";
  if (argc == 2 && (arg == "--help" || arg == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // A folder is never taken from something that looks like an option.
  if (argc != 2 || arg.empty() || arg[0] == '-') {
    if (!arg.empty() && arg[0] == '-') std::fprintf(stderr, "makedemo: unknown option %s\n", arg.c_str());
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    return quill::demo::Run(std::filesystem::absolute(argv[1]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "makedemo: %s\n", e.what());
    return 1;
  }
}
