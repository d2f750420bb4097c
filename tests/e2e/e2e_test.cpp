// End to end: the whole game on the headless backend, in a game folder made
// by makedata, driven by a scripted player from the title into play.
//
// QUILL_E2E_SHOTS=<folder> saves a few presented frames there as PNG.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/vk.h"
#include "shell/form.h"
#include "tests/common/testutil.h"
#include "tests/common/made_folder.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

// --- the game folder --------------------------------------------------------

std::string GameData() {
  static const std::string dir = test::MadeGameFolder(MAKEDATA_PATH, QUILL_BINARY_DIR, "e2e-data");
  return dir;
}

// --- pictures ---------------------------------------------------------------

uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG of stored (uncompressed) deflate blocks: small code, large files.
void WritePng(const std::string& path, const std::vector<uint16_t>& rgb565, int w, int h) {
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(h) * (w * 3 + 1));
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);
    for (int x = 0; x < w; ++x) {
      const uint16_t p = rgb565[static_cast<size_t>(y) * w + x];
      const int r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
      raw.push_back(static_cast<uint8_t>(r << 3 | r >> 2));
      raw.push_back(static_cast<uint8_t>(g << 2 | g >> 4));
      raw.push_back(static_cast<uint8_t>(b << 3 | b >> 2));
    }
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  for (size_t at = 0; at < raw.size();) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    z.push_back(at + n == raw.size() ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
    at += n;
  }
  uint32_t a = 1, b = 0;
  for (uint8_t c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  const uint32_t adler = b << 16 | a;
  for (int i = 3; i >= 0; --i) z.push_back(static_cast<uint8_t>(adler >> (8 * i)));

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto chunk = [&out](const char* type, const std::vector<uint8_t>& data) {
    const uint32_t n = static_cast<uint32_t>(data.size());
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uint32_t crc = Crc32(out.data() + start, out.size() - start);
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  };
  std::vector<uint8_t> ihdr;
  for (uint32_t v : {static_cast<uint32_t>(w), static_cast<uint32_t>(h)})
    for (int i = 3; i >= 0; --i) ihdr.push_back(static_cast<uint8_t>(v >> (8 * i)));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  chunk("IHDR", ihdr);
  chunk("IDAT", z);
  chunk("IEND", {});
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

void SaveShot(const HeadlessBackend& b, const std::string& name) {
  const char* dir = std::getenv("QUILL_E2E_SHOTS");
  if (!dir || !*dir || b.LastFrame.size() != 640u * 480u) return;
  WritePng(std::string(dir) + "/e2e_" + name + ".png", b.LastFrame, 640, 480);
}

// Distinct colours of a frame: a blank or single-colour frame has very few.
size_t ColourCount(const std::vector<uint16_t>& frame) {
  std::vector<bool> seen(65536);
  size_t n = 0;
  for (uint16_t p : frame)
    if (!seen[p]) {
      seen[p] = true;
      ++n;
    }
  return n;
}

bool LogHas(const HeadlessBackend& b, const std::string& text) {
  return std::any_of(b.Log.begin(), b.Log.end(), [&](const std::string& s) { return s.find(text) != std::string::npos; });
}

// --- the player ---------------------------------------------------------------

// Plays the way a person would with the keyboard: taps keys in the menus
// (pressed for one poll, released for the next), and in play holds the shot
// button, sweeps left and right, and now and then fires the sub weapon and a
// bomb. Shift is held at the character choice for GOD MODE.
class Bot {
 public:
  explicit Bot(TForm1*& form) : form_(form) {}

  int TitleItem = 0;                // title item to choose
  int StageItem = 0;                // stage select item
  bool God = true;                  // hold Shift at the character choice
  bool Idle = false;                // touch nothing but Script and Held
  std::vector<int> Script;          // keys to tap one after the other, in any scene
  std::set<int> Held;               // keys held all the time
  const uint64_t* Frame = nullptr;  // frames run so far

  void Queue(const std::vector<int>& keys) { Script.insert(Script.end(), keys.begin(), keys.end()); }

  void Step(HeadlessBackend& b) {
    TForm1* f = form_;
    // Blocking loops pump many times within one frame: hold the keys of the
    // frame, except in the loops that read input themselves.
    const bool blockingInput = f && (f->SceneState == gsEnding || f->SceneState == gsStageClear);
    if (Frame && *Frame == lastFrame_ && !blockingInput) return;
    if (Frame) lastFrame_ = *Frame;
    b.Keys = Held;
    if (!Script.empty()) {
      if (scriptHeld_) {
        Script.erase(Script.begin());
        scriptHeld_ = false;
      } else {
        b.Keys.insert(Script.front());
        scriptHeld_ = true;
      }
      return;
    }
    if (Idle || !f || !f->Stg || !f->Key) return;
    switch (f->SceneState) {
      case gsTitle:
        Menu(b, f->MenuCursor, TitleItem);
        break;
      case gsStageSelect:
        Menu(b, f->MenuCursor, StageItem);
        break;
      case gsPlayModeSelect:
        Menu(b, f->MenuCursor, 0);
        break;
      case gsNameEntry:
        Tap(b, 'Z');
        break;
      case gsCharacterSelect:
        if (God) b.Keys.insert(vk::Shift);
        Tap(b, 'Z');
        break;
      case gsPlaying:
        PlayStep(b, *f);
        break;
      case gsStageClear:
        b.Keys.insert('Z');  // held: the bonus wait ends at once
        break;
      case gsEnding:
        Tap(b, 'Z');  // the next line of the ending
        break;
      default:
        break;
    }
  }

  // Press on every other poll, so that every press is a new one.
  void Tap(HeadlessBackend& b, int key) {
    tapped_ = !tapped_;
    if (tapped_) b.Keys.insert(key);
  }

  void Menu(HeadlessBackend& b, int cursor, int target) {
    Tap(b, cursor < target ? int{vk::Down} : cursor > target ? int{vk::Up} : int{'Z'});
  }

  void PlayStep(HeadlessBackend& b, TForm1& f) {
    const TSTG& s = *f.Stg;
    ++playFrames_;
    b.Keys.insert('Z');
    // Sweep between three columns; under an active boss, follow it.
    if (playFrames_ % 90 == 0) column_ = (column_ + 1) % 4;
    static const int kColumns[4] = {90, 150, 210, 150};
    int target = kColumns[column_];
    if (s.BossParts[0].Active == 1) target = s.BossParts[0].X + (playFrames_ / 60 % 3 - 1) * 12;
    if (s.PlayerX < target - 3) b.Keys.insert(vk::Right);
    if (s.PlayerX > target + 3) b.Keys.insert(vk::Left);
    if (s.PlayerY < 240) b.Keys.insert(vk::Down);
    if (s.PlayerY > 250) b.Keys.insert(vk::Up);
    if (playFrames_ % 150 == 75) b.Keys.insert('X');
    if (playFrames_ % 900 == 450) b.Keys.insert('C');
  }

 private:
  TForm1*& form_;
  uint64_t playFrames_ = 0;
  int column_ = 1;
  bool tapped_ = false;
  bool scriptHeld_ = false;
  uint64_t lastFrame_ = ~uint64_t{0};
};

// --- the game -----------------------------------------------------------------

class E2E : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string data = GameData();
    ASSERT_TRUE(fs::exists(data + "/stage1.stg")) << "makedata failed; see " << QUILL_BINARY_DIR << "/e2e-data/log";
    fs::copy(data, dir_.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    SetPlatform(&backend_);
    backend_.OnPump = [this](HeadlessBackend& b, uint64_t) { bot_.Step(b); };
    bot_.Frame = &turns_;
  }
  void TearDown() override {
    form_ = nullptr;
    game_.reset();
    SetPlatform(nullptr);
  }

  // Builds the form as the program does.
  void Start() {
    game_ = std::make_unique<TForm1>();
    ASSERT_FALSE(game_->StartupFailed);
    form_ = game_.get();
  }

  // One turn of the message loop, as RunApplication runs it. False once the
  // form has closed or a frame raised an error.
  bool Turn() {
    TForm1& f = *game_;
    Platform().PumpEvents();
    if (backend_.CloseRequested()) f.Close();
    if (f.Closed) return false;
    if (const int ended = backend_.TakeMusicFinished()) f.MusicStreamEnded(ended);
    if (done_) backend_.WaitEvent(50);
    try {
      f.AppIdle(done_);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "frame error in scene " << f.SceneState << ": " << e.what();
      return false;
    }
    ++turns_;
    return !f.Closed;
  }

  // Runs turns until until() holds; false when the form closed, a frame
  // failed, or `limit` turns passed.
  bool RunUntil(const std::function<bool()>& until, uint64_t limit) {
    for (uint64_t i = 0; i < limit; ++i) {
      if (until()) return true;
      if (!Turn()) return until();
    }
    return until();
  }

  // Runs n turns; false when the form closed or a frame failed before.
  bool RunFor(uint64_t n) {
    for (uint64_t i = 0; i < n; ++i)
      if (!Turn()) return false;
    return true;
  }

  TSTG& Stg() { return *game_->Stg; }

  // From the start-up to the first play frame: the title item and, for a
  // stage select, the stage item; then normal play, the name "AAA" and
  // character 0.
  void EnterPlay(int titleItem, int stageItem = 0) {
    ASSERT_NO_FATAL_FAILURE(Start());
    bot_.TitleItem = titleItem;
    bot_.StageItem = stageItem;
    ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsPlaying; }, 400)) << "scene " << game_->SceneState;
  }


  test::TempDir dir_;
  HeadlessBackend backend_;
  TForm1* form_ = nullptr;
  Bot bot_{form_};
  std::unique_ptr<TForm1> game_;
  bool done_ = false;
  uint64_t turns_ = 0;
};

// The whole of stage 1 as a full game: the title, the menus, the stage from
// its start to its boss, the boss's death, the bonus, and stage 2's start.
TEST_F(E2E, MainGameFromTitleThroughStageOneIntoStageTwo) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NE(std::find(backend_.Infos.begin(), backend_.Infos.end(), "ask: Play FullScreenMode ?"),
            backend_.Infos.end());
  EXPECT_EQ(game_->FullScreen, 0);
  bot_.Idle = true;
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsTitle; }, 50));
  ASSERT_TRUE(RunFor(30));
  EXPECT_TRUE(LogHas(backend_, "music-load bgm/title.mid"));
  EXPECT_GT(ColourCount(backend_.LastFrame), 50u);
  SaveShot(backend_, "title");

  bot_.Idle = false;
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsPlayModeSelect; }, 20));
  EXPECT_EQ(game_->StageSelectMode, 0);
  EXPECT_EQ(Stg().Level, 0);
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsNameEntry; }, 20));
  EXPECT_TRUE(LogHas(backend_, "music-load bgm/select.mid"));
  bot_.Idle = true;
  ASSERT_TRUE(RunFor(20));
  SaveShot(backend_, "name_entry");
  bot_.Idle = false;
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsCharacterSelect; }, 20));
  EXPECT_EQ(Stg().PlayerName.Str(), "AAA");
  // Look at the character select for a while before choosing.
  bot_.Idle = true;
  ASSERT_TRUE(RunFor(20));
  SaveShot(backend_, "character_select");
  bot_.Idle = false;
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsNewGame; }, 20));
  EXPECT_EQ(game_->GodMode, 1);
  EXPECT_EQ(Stg().Character, 0);

  // The stage title banner, seen halfway through.
  uint64_t bannerPresents = 0;
  std::vector<std::vector<uint16_t>> lastPresents;
  backend_.OnPresent = [&](HeadlessBackend& b, const TDDDDSurface&) {
    if (game_->SceneState != gsNewGame) return;
    ++bannerPresents;
    lastPresents.push_back(b.LastFrame);
    if (lastPresents.size() > 12) lastPresents.erase(lastPresents.begin());
  };
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsPlaying; }, 5));
  backend_.OnPresent = nullptr;
  if (!lastPresents.empty()) {
    HeadlessBackend shot;
    shot.LastFrame = lastPresents.front();
    SaveShot(shot, "stage1_banner");
  }
  EXPECT_GE(bannerPresents, 41u);
  EXPECT_EQ(game_->StageNo, 1);
  EXPECT_TRUE(LogHas(backend_, "music-load bgm/stage1.mid"));
  EXPECT_EQ(Stg().Power, 0);

  // Enemies appear and get shot; the ship never loses its shield.
  int mostEnemies = 0;
  bool shotSaved = false;
  const auto enemiesOnField = [&] {
    int n = 0;
    for (const auto& e : Stg().Enemies) n += e.Active == 1;
    mostEnemies = std::max(mostEnemies, n);
    if (!shotSaved && n >= 4 && game_->PlayFrame > 600) {
      SaveShot(backend_, "stage1");
      shotSaved = true;
    }
    return false;
  };
  ASSERT_TRUE(RunUntil([&] { return enemiesOnField() || Stg().BossParts[0].Active == 1; }, 12000));
  EXPECT_EQ(game_->SceneState, gsPlaying);
  EXPECT_GT(mostEnemies, 2);
  EXPECT_GT(Stg().Score, 0);
  EXPECT_EQ(Stg().PlayerAlive, 1);
  const int32_t bossFrame = game_->PlayFrame;
  EXPECT_GT(bossFrame, 5000);

  // The boss warning stops the stage music and starts the boss music.
  size_t seen = backend_.Log.size();
  int32_t stopFrame = -1, bossMusicFrame = -1;
  ASSERT_TRUE(RunUntil(
      [&] {
        for (; seen < backend_.Log.size(); ++seen) {
          if (backend_.Log[seen] == "music-stop" && stopFrame < 0) stopFrame = game_->PlayFrame;
          if (backend_.Log[seen] == "music-load bgm/boss.mid") bossMusicFrame = game_->PlayFrame;
        }
        return bossMusicFrame >= 0;
      },
      200));
  EXPECT_EQ(bossMusicFrame - stopFrame, 110);
  EXPECT_LT(game_->PlayFrame - bossFrame, 200);
  ASSERT_TRUE(RunFor(250));
  SaveShot(backend_, "boss1");

  // The boss dies, the bonus runs, and stage 2 starts.
  bool bonusSaved = false;
  uint64_t bonusFrames = 0;
  backend_.OnPresent = [&](HeadlessBackend& b, const TDDDDSurface&) {
    if (game_->SceneState != gsStageClear) return;
    if (++bonusFrames == 110 && !bonusSaved) {
      SaveShot(b, "stage_clear_bonus");
      bonusSaved = true;
    }
  };
  const int32_t scoreBeforeClear = Stg().Score;
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsStageClear; }, 15000))
      << "boss HP " << Stg().BossParts[0].HP << " at play frame " << game_->PlayFrame;
  EXPECT_GE(Stg().Score, scoreBeforeClear);
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState != gsStageClear; }, 5));
  EXPECT_GE(bonusFrames, 121u);
  EXPECT_EQ(game_->SceneState, gsStageStart);
  EXPECT_EQ(game_->StageNo, 2);
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsPlaying; }, 5));
  EXPECT_TRUE(LogHas(backend_, "music-load bgm/stage2.mid"));
  EXPECT_EQ(Stg().BossParts[0].Active, 0);
  EXPECT_EQ(Stg().Shield, 4);
  ASSERT_TRUE(RunFor(300));
  EXPECT_EQ(game_->SceneState, gsPlaying);
  SaveShot(backend_, "stage2");
  EXPECT_TRUE(backend_.Errors.empty()) << backend_.Errors.front();
}

// The program as main() runs it: the title left alone for a while, then ESC
// quits; the settings are stored on the way out.
TEST_F(E2E, RunApplicationIdlesOnTheTitleAndQuitsWithEscape) {
  bool closedByLimit = false;
  backend_.OnPump = [&](HeadlessBackend& b, uint64_t pump) {
    b.Keys.clear();
    if (pump > 400 && pump % 2 == 0) b.Keys.insert(vk::Escape);
    if (pump > 20000) {
      closedByLimit = true;
      b.CloseFlag = true;
    }
  };
  EXPECT_FALSE(fs::exists("config.dat"));
  EXPECT_EQ(RunApplication(), 0);
  EXPECT_FALSE(closedByLimit);
  EXPECT_TRUE(backend_.Errors.empty()) << backend_.Errors.front();
  EXPECT_TRUE(LogHas(backend_, "music-load bgm/title.mid"));
  EXPECT_GT(backend_.PresentCount, 300u);
  // The defaults, stored in their order, and the empty ranking.
  const std::vector<uint8_t> config = test::ReadFile("config.dat");
  ASSERT_EQ(config.size(), 32u);
  EXPECT_EQ(std::vector<uint8_t>(config.begin(), config.begin() + 10),
            (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 5, 5, 0, 0}));
  EXPECT_EQ(test::ReadFile("hisc.scr").size(), 600u);
}

// Left alone long past the attract demo's trigger, the title keeps running
// (or hands over to the demo and comes back) without an error.
TEST_F(E2E, TitleLeftAloneForMinutes) {
  ASSERT_NO_FATAL_FAILURE(Start());
  bot_.Idle = true;
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsTitle; }, 50));
  int titleFrames = 0;
  for (int i = 0; i < 6000 && Turn(); ++i) {
    const int scene = game_->SceneState;
    ASSERT_TRUE(scene == gsTitle || game_->DemoMode == 1) << "scene " << scene << " at frame " << i;
    titleFrames += scene == gsTitle;
  }
  EXPECT_FALSE(game_->Closed);
  EXPECT_GT(titleFrames, 500);
  EXPECT_GT(ColourCount(backend_.LastFrame), 20u);
  EXPECT_TRUE(backend_.Errors.empty()) << backend_.Errors.front();
}

// ESC pauses play and the picture stands still; CONTINUE, ESC again and
// "RETURN TO MENU" each lead where they should.
TEST_F(E2E, PauseMenuAndBack) {
  ASSERT_NO_FATAL_FAILURE(EnterPlay(0));
  ASSERT_TRUE(RunFor(200));
  ASSERT_EQ(game_->SceneState, gsPlaying);

  bot_.Queue({vk::Escape});
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsPause; }, 4));
  const int32_t frame = game_->PlayFrame, map = Stg().MapPos, x = Stg().PlayerX;
  const uint64_t presents = backend_.PresentCount;
  // Cursor runs past both ends and stops there.
  bot_.Queue({vk::Down, vk::Down, vk::Down, vk::Down, vk::Down, vk::Down});
  ASSERT_TRUE(RunFor(14));
  EXPECT_EQ(game_->MenuCursor, 4);
  SaveShot(backend_, "pause");
  bot_.Queue({vk::Up, vk::Up, vk::Up, vk::Up, vk::Up, vk::Up});
  ASSERT_TRUE(RunFor(14));
  EXPECT_EQ(game_->MenuCursor, 0);
  EXPECT_EQ(game_->SceneState, gsPause);
  EXPECT_EQ(game_->PlayFrame, frame);
  EXPECT_EQ(Stg().MapPos, map);
  EXPECT_EQ(Stg().PlayerX, x);
  EXPECT_GE(backend_.PresentCount, presents + 28);

  // SCREEN MODE: NORMAL shows the playfield 1:1 at (170, 90), VIDEO and
  // SYSTEM 1.5 times at (95, 15); the screen is cleared at each change.
  const auto lit = [&](int x, int y) { return backend_.LastFrame[static_cast<size_t>(y) * 640 + x] != 0; };
  EXPECT_FALSE(lit(120, 40));
  EXPECT_TRUE(lit(180, 100));
  bot_.Queue({vk::Down, vk::Down, vk::Down, 'Z'});
  ASSERT_TRUE(RunFor(9));
  EXPECT_EQ(game_->ScreenMode, 1);
  SaveShot(backend_, "pause_video");
  EXPECT_TRUE(lit(120, 40));
  EXPECT_TRUE(lit(540, 460));
  EXPECT_FALSE(lit(90, 10));
  bot_.Queue({'Z'});
  ASSERT_TRUE(RunFor(3));
  EXPECT_EQ(game_->ScreenMode, 2);
  EXPECT_TRUE(lit(120, 40));
  EXPECT_TRUE(lit(540, 460));
  bot_.Queue({'Z'});
  ASSERT_TRUE(RunFor(3));
  EXPECT_EQ(game_->ScreenMode, 0);
  EXPECT_FALSE(lit(120, 40));
  EXPECT_TRUE(lit(180, 100));
  // SHOT WAIT toggles.
  bot_.Queue({vk::Down, 'Z'});
  ASSERT_TRUE(RunFor(5));
  EXPECT_EQ(game_->ShotWaitOff, 1);
  bot_.Queue({'Z', vk::Up, vk::Up, vk::Up, vk::Up});
  ASSERT_TRUE(RunFor(11));
  EXPECT_EQ(game_->ShotWaitOff, 0);
  EXPECT_EQ(game_->MenuCursor, 0);
  EXPECT_EQ(game_->PlayFrame, frame);

  bot_.Queue({'Z'});  // CONTINUE
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsPlaying; }, 4));
  ASSERT_TRUE(RunFor(50));
  EXPECT_EQ(game_->SceneState, gsPlaying);
  EXPECT_GT(game_->PlayFrame, frame + 40);
  EXPECT_NE(Stg().MapPos, map);

  // ESC in the pause menu goes straight back to play.
  bot_.Queue({vk::Escape});
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsPause; }, 4));
  bot_.Queue({vk::Escape});
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsPlaying; }, 4));

  // "RETURN TO MENU" leaves the game for the title, which starts anew.
  const size_t logBefore = backend_.Log.size();
  bot_.Queue({vk::Escape, vk::Down, 'Z'});
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsTitle; }, 10));
  bot_.Idle = true;
  ASSERT_TRUE(RunFor(5));
  EXPECT_EQ(game_->SceneState, gsTitle);
  EXPECT_EQ(game_->MenuCursor, 0);
  EXPECT_EQ(game_->GodMode, 0);
  EXPECT_TRUE(std::any_of(backend_.Log.begin() + static_cast<long>(logBefore), backend_.Log.end(),
                          [](const std::string& l) { return l == "music-load bgm/title.mid"; }));
  EXPECT_TRUE(backend_.Errors.empty()) << backend_.Errors.front();
}

// A single-stage game of the last stage: full shot power, the second boss
// music, and back to the title after the bonus with no ranking entry.
TEST_F(E2E, StageSelectLastStageToItsBossAndBackToTitle) {
  ASSERT_NO_FATAL_FAILURE(EnterPlay(1, 4));
  EXPECT_EQ(game_->StageNo, 5);
  EXPECT_EQ(game_->StageSelectMode, 1);
  EXPECT_EQ(Stg().Power, 65);
  EXPECT_TRUE(LogHas(backend_, "music-load bgm/stage5.mid"));
  ASSERT_TRUE(RunUntil([&] { return Stg().BossParts[0].Active == 1; }, 12000));
  ASSERT_TRUE(RunUntil([&] { return LogHas(backend_, "music-load bgm/boss2.mid"); }, 200));
  ASSERT_TRUE(RunFor(300));
  SaveShot(backend_, "boss5");
  const auto ranks = Stg().RankScores;
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsStageClear; }, 20000))
      << "boss HP " << Stg().BossParts[0].HP << " at play frame " << game_->PlayFrame;
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState != gsStageClear; }, 5));
  EXPECT_EQ(game_->SceneState, gsTitle);
  EXPECT_EQ(game_->SceneInit, 1);
  EXPECT_EQ(Stg().RankScores, ranks);
  bot_.Idle = true;
  ASSERT_TRUE(RunFor(5));
  EXPECT_EQ(game_->StageNo, 1);
  EXPECT_TRUE(backend_.Errors.empty()) << backend_.Errors.front();
}

// Without GOD MODE the ship is lost in the end: the continue menu, a
// continue that enters the score into the ranking and goes on in the
// stage, then giving up through the game over screen to the title.
TEST_F(E2E, LostShipContinueAndGiveUp) {
  bot_.God = false;
  ASSERT_NO_FATAL_FAILURE(EnterPlay(0));
  EXPECT_EQ(game_->GodMode, 0);
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsContinue; }, 9000))
      << "still alive at play frame " << game_->PlayFrame << ", lives " << int(Stg().Lives);
  const int32_t score = Stg().Score, frame = game_->PlayFrame, map = Stg().MapPos;
  bot_.Idle = true;
  ASSERT_TRUE(RunFor(20));
  SaveShot(backend_, "continue");
  EXPECT_EQ(game_->PlayFrame, frame);
  bot_.Idle = false;
  bot_.Queue({'Z'});  // CONTINUE
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsPlaying; }, 4));
  EXPECT_EQ(Stg().Score, 0);
  EXPECT_EQ(Stg().Lives, 2);
  EXPECT_EQ(Stg().Power, 65);
  EXPECT_EQ(Stg().RankScores[1 * 10 + 0], score);  // NORMAL table, first place
  ASSERT_TRUE(RunFor(10));
  EXPECT_EQ(game_->SceneState, gsPlaying);
  EXPECT_GT(Stg().MapPos, map);

  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsContinue; }, 9000))
      << "still alive at play frame " << game_->PlayFrame;
  bot_.Queue({vk::Down, 'Z'});  // GIVE UP GAME
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsGameOver; }, 6));
  bot_.Idle = true;
  ASSERT_TRUE(RunFor(10));
  SaveShot(backend_, "game_over");
  EXPECT_EQ(game_->SceneState, gsGameOver);
  bot_.Idle = false;
  bot_.Queue({'Z'});
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsTitle; }, 6));
  EXPECT_TRUE(backend_.Errors.empty()) << backend_.Errors.front();
}

// The other title items: the ranking's three tables and back, the
// configuration menu and the music player, each left with ESC.
TEST_F(E2E, RankingConfigAndMusicPlayerFromTheTitle) {
  ASSERT_NO_FATAL_FAILURE(Start());
  bot_.Idle = true;
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsTitle; }, 50));
  ASSERT_TRUE(RunFor(20));
  bot_.Queue({vk::Down, vk::Down, 'Z'});
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsRanking; }, 10));
  ASSERT_TRUE(RunFor(20));
  SaveShot(backend_, "ranking");
  bot_.Queue({'Z', 'Z'});
  ASSERT_TRUE(RunFor(5));
  EXPECT_EQ(game_->SceneState, gsRanking);
  EXPECT_EQ(game_->SceneInit, 2);
  bot_.Queue({'Z'});
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsTitle; }, 4));
  ASSERT_TRUE(RunFor(2));
  EXPECT_EQ(game_->MenuCursor, 2);

  bot_.Queue({vk::Down, vk::Down, 'Z'});
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsConfig; }, 10));
  ASSERT_TRUE(RunFor(20));
  SaveShot(backend_, "config");
  bot_.Queue({vk::Escape});
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsTitle; }, 4));
  ASSERT_TRUE(RunFor(2));
  EXPECT_EQ(game_->MenuCursor, 0);

  bot_.Queue({vk::Down, vk::Down, vk::Down, vk::Down, vk::Down, 'Z'});
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsBgmPlayer; }, 20));
  ASSERT_TRUE(RunFor(20));
  SaveShot(backend_, "bgm_player");
  bot_.Queue({vk::Escape});
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsTitle; }, 4));
  ASSERT_TRUE(RunFor(5));
  EXPECT_FALSE(game_->Closed);
  EXPECT_TRUE(backend_.Errors.empty()) << backend_.Errors.front();
}

// Every character on every level plays a while into a stage, with its own
// shots, sub weapon and bombs; the third character is unlocked by four up
// presses.
TEST_F(E2E, EachCharacterAndLevelPlays) {
  struct Case {
    int character, level, stageItem;
  };
  for (const Case c : {Case{1, 0, 1}, Case{2, 2, 2}, Case{0, 2, 3}}) {
    SCOPED_TRACE("character " + std::to_string(c.character) + " level " + std::to_string(c.level));
    TearDown();
    SetPlatform(&backend_);
    backend_.Log.clear();
    ASSERT_NO_FATAL_FAILURE(Start());
    game_->GameLevel = static_cast<uint8_t>(c.level);
    bot_.TitleItem = 1;
    bot_.StageItem = c.stageItem;
    bot_.Idle = false;
    ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsCharacterSelect; }, 300));
    bot_.Idle = true;
    std::vector<int> keys = c.character == 2 ? std::vector<int>{vk::Up, vk::Up, vk::Up, vk::Up, vk::Down}
                                             : std::vector<int>(static_cast<size_t>(c.character), vk::Up);
    keys.push_back('Z');
    bot_.Queue({0});  // the name entry's last key goes up first
    bot_.Queue(keys);
    bot_.Held = {vk::Shift};
    ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsNewGame; }, 40));
    bot_.Held.clear();
    bot_.Idle = false;
    ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsPlaying; }, 4));
    EXPECT_EQ(game_->GodMode, 1);
    EXPECT_EQ(Stg().Character, c.character);
    EXPECT_EQ(Stg().Level, c.level - 1);
    EXPECT_EQ(game_->StageNo, c.stageItem + 1);
    ASSERT_TRUE(RunFor(2500));
    EXPECT_EQ(game_->SceneState, gsPlaying);
    EXPECT_GT(Stg().Score, 0);
    SaveShot(backend_, "character" + std::to_string(c.character));
  }
  EXPECT_TRUE(backend_.Errors.empty()) << backend_.Errors.front();
}

// The MP3 and WAVE music types, chosen in "config.dat", play the title, the
// select and the stage music from their own files.
TEST_F(E2E, MusicTypesFromTheSettings) {
  for (const int type : {1, 2}) {
    SCOPED_TRACE("music type " + std::to_string(type));
    TearDown();
    SetPlatform(&backend_);
    backend_.Log.clear();
    std::vector<uint8_t> config(32, 0);
    config[0] = 1;  // NORMAL
    config[6] = 5;
    config[7] = 5;
    config[9] = static_cast<uint8_t>(type);
    test::WriteFile("config.dat", config);
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_EQ(game_->BgmType, type);
    bot_.Idle = false;
    bot_.TitleItem = 0;
    ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsPlaying; }, 400));
    ASSERT_TRUE(RunFor(20));
    const std::string ext = type == 1 ? ".mp3" : ".wav";
    const std::string load = type == 1 ? "music-load " : "wave-load ";
    for (const char* track : {"bgm/title", "bgm/select", "bgm/stage1"})
      EXPECT_TRUE(LogHas(backend_, track + ext)) << track;
    EXPECT_TRUE(LogHas(backend_, load)) << "no " << load;
    if (type == 2) {
      EXPECT_TRUE(LogHas(backend_, "loop 8 "));
    }
    EXPECT_FALSE(LogHas(backend_, ".mid"));
    EXPECT_EQ(game_->BgmPlaying, 1);
  }
  EXPECT_TRUE(backend_.Errors.empty()) << backend_.Errors.front();
}

// A player hitting keys at random in every scene, the program restarted
// whenever it quits: no frame may fail and nothing may hang.
TEST_F(E2E, RandomKeysInEveryScene) {
  uint32_t seed = 12345;
  if (const char* e = std::getenv("QUILL_E2E_SEED")) seed = static_cast<uint32_t>(std::strtoul(e, nullptr, 10));
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  static const int kKeys[] = {vk::Left, vk::Right, vk::Up, vk::Down, 'Z', 'X', 'C', 'V', vk::Escape, vk::Shift};
  bot_.Idle = true;
  int playFrames = 0;
  std::vector<int> leave;  // pause and "RETURN TO MENU", after a while in play
  backend_.OnPump = [&](HeadlessBackend& b, uint64_t) {
    b.Keys.clear();
    if (!leave.empty()) {
      if (leave.front()) b.Keys.insert(leave.front());
      leave.erase(leave.begin());
      return;
    }
    if (form_ && form_->SceneState == gsPlaying && ++playFrames > 300) {
      playFrames = 0;
      leave = {0, vk::Escape, 0, vk::Up, 0, vk::Down, 0, 'Z', 0};
      return;
    }
    // Escape seldom, so that the title is not left at once.
    // On the title the choice waits a while, so that every item gets its turn.
    const bool title = form_ && form_->SceneState == gsTitle;
    for (int key : kKeys) {
      const bool choose = key == 'Z' || key == 'X' || key == 'C';
      const uint32_t odds = key == vk::Escape || key == 'V' ? 300 : title && choose ? 60 : 6;
      if (next() % odds == 0) b.Keys.insert(key);
    }
  };
  std::set<int> scenes;
  std::map<int, int> sceneFrames;
  int starts = 0;
  uint64_t frames = 0;
  while (frames < 10000) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ++starts;
    done_ = false;
    for (; frames < 10000; ++frames) {
      scenes.insert(game_->SceneState);
      ++sceneFrames[game_->SceneState];
      const bool running = Turn();
      if (!running) break;
    }
    ASSERT_TRUE(game_->Closed || frames >= 10000);
    ASSERT_TRUE(backend_.Errors.empty()) << backend_.Errors.front();
    form_ = nullptr;
    game_.reset();
  }
  std::string seen;
  for (auto [sc, n] : sceneFrames) seen += std::to_string(sc) + ":" + std::to_string(n) + " ";
  RecordProperty("scenes", seen);
  EXPECT_GT(scenes.size(), 5u) << seen;
}

// The whole game, all five stages and into the ending: about a minute under
// the sanitizers, so it runs only with QUILL_E2E_LONG set.
TEST_F(E2E, WholeGameThroughAllStages) {
  if (!std::getenv("QUILL_E2E_LONG")) GTEST_SKIP() << "set QUILL_E2E_LONG to run";
  ASSERT_NO_FATAL_FAILURE(EnterPlay(0));
  for (int stage = 1; stage <= 5; ++stage) {
    ASSERT_EQ(game_->StageNo, stage);
    ASSERT_TRUE(RunUntil([&] { return Stg().BossParts[0].Active == 1; }, 12000)) << "stage " << stage;
    ASSERT_TRUE(RunFor(400));
    SaveShot(backend_, "boss" + std::to_string(stage) + "_full");
    ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsStageClear; }, 20000))
        << "stage " << stage << " boss HP " << Stg().BossParts[0].HP << " at play frame " << game_->PlayFrame;
    ASSERT_TRUE(RunUntil([&] { return game_->SceneState != gsStageClear; }, 5));
    if (stage < 5) {
      ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsPlaying; }, 5));
    }
  }
  EXPECT_EQ(game_->SceneState, gsAllClear);
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState == gsEnding; }, 3));
  // The ending runs as one blocking scene; look at it as it is presented.
  uint64_t endingPresents = 0;
  backend_.OnPresent = [&](HeadlessBackend& b, const TDDDDSurface&) {
    if (game_->SceneState == gsEnding && ++endingPresents % 60 == 0)
      SaveShot(b, "ending" + std::to_string(endingPresents / 60));
  };
  ASSERT_TRUE(RunUntil([&] { return game_->SceneState != gsEnding; }, 20));
  EXPECT_GT(endingPresents, 100u) << endingPresents;
  EXPECT_EQ(game_->SceneState, gsTitle);
  backend_.OnPresent = nullptr;
  EXPECT_TRUE(backend_.Errors.empty()) << backend_.Errors.front();
}

}  // namespace
}  // namespace quill
