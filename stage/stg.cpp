/*
 * Holds the engine's set-up, its per-frame order of play and its two record files. The constructor
 * builds the surfaces and the sine table and reads the ranking; Update then advances play by one
 * step, calling the movers and hit tests in a fixed order; Release writes the ranking back and
 * frees the resources. Objects live in fixed arrays where an Active flag marks a record in use, so
 * clearing means dropping flags. A missing picture throws nothing: QuitForFile sets QuitRequest
 * and a message, which the shell's frame loop acts on.
 */
#include "stage/stg.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "formats/file_io.h"
#include "platform/files.h"
#include "support/alpha16.h"
#include "support/defs.h"

namespace quill {

namespace {

// Written byte by byte, lowest first, so the file does not depend on the machine's byte order:
// 30000 (0x7530) becomes 30 75 00 00 in hex.
void PutLE32(uint8_t* p, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
  p[2] = static_cast<uint8_t>(u >> 16);
  p[3] = static_cast<uint8_t>(u >> 24);
}

// Each byte is widened to unsigned before shifting; as a plain int, a top byte of 128 or more
// would overflow at << 24.
int32_t GetLE32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// Neither record file is written unless more than this is free.
constexpr uint64_t kMinFreeBytes = 1024;
constexpr const char* kRankingFile = "hisc.scr";
constexpr const char* kSettingsFile = "config.dat";

// The first size bytes of the file; a missing file gives false quietly, a
// short or unreadable one is reported (it is kept at the next save).
bool ReadRecordFile(const char* name, uint8_t* raw, size_t size, const char* fallback) {
  const ReadResult got = ReadBlock(name, raw, size);
  if (got == ReadResult::Ok || got == ReadResult::Missing) return got == ReadResult::Ok;
  const std::string path = ResolvePath(name);
  ReportUnreadableFile(path +
                       (got == ReadResult::Short ? " is shorter than " + std::to_string(size) + " bytes"
                                                 : std::string(" cannot be read")) +
                       "; " + fallback + ", and the file is kept as " + BadCopyName(path) +
                       " when it is saved.");
  return false;
}

// Replaces the file; one that ReadRecordFile would not take is kept first.
bool WriteRecordFile(const char* name, const uint8_t* raw, size_t size, std::string* error) {
  return WriteAtomic(name, raw, size, error, [name, size] {
    std::vector<uint8_t> scratch(size);
    return ReadBlock(name, scratch.data(), size) == ReadResult::Ok;
  });
}

}  // namespace

TSTG::TSTG() {
  Playfield = std::make_unique<TDDDDSurface>(300, 300);
  ScaledPlayfield = std::make_unique<TDDDDSurface>(450, 450);
  MapStrip = std::make_unique<TDDDDSurface>(300, 350);
  Playfield->ClipRect = TRect{0, 0, 300, 300};
  Playfield->UseClipRect = true;
  MapStrip->ClipRect = TRect{0, 0, 300, 350};
  MapStrip->UseClipRect = true;

  for (auto& s : Sheets) s.Loaded = 0;

  // Indexed by half-degrees, both ends included, with values in hundredths: entry 60 (30 degrees)
  // is 50 and entry 180 is 100.
  for (int i = 0; i <= 720; ++i) {
    const long double v = std::sin(static_cast<long double>(i) * 0.5L * 3.141592L / 180.0L) * 100.0L;
    SinTable[i] = static_cast<int16_t>(std::nearbyint(v));
  }

  ChannelSound.fill(255);
  ChannelPlay.fill(0);
  for (auto& s : Sounds) s.Loaded = 0;

  ClearAll();
  MapPos = 0;
  MapSpeed = 1;

  // The status surfaces always exist, so nothing can draw on a missing one.
  GaugeSurface = std::make_unique<TDDDDSurface>(75, 16);
  BossHpBar[0] = std::make_unique<TDDDDSurface>(300, 10);
  BossHpBar[1] = std::make_unique<TDDDDSurface>(300, 10);
  HudSurface = std::make_unique<TDDDDSurface>(300, 32);
  MessageFrame = std::make_unique<TDDDDSurface>(200, 80);
  WindowText[0] = std::make_unique<TDDDDSurface>(200, 40);
  WindowText[1] = std::make_unique<TDDDDSurface>(200, 40);
  struct StatusPicture {
    const char* name;
    TDDDDSurface* surface;
  };
  const StatusPicture pictures[] = {{"bmp\\ENS.bmp", GaugeSurface.get()},
                                    {"bmp\\BossHP.bmp", BossHpBar[0].get()},
                                    {"bmp\\Layer1.bmp", HudSurface.get()},
                                    {"bmp\\event1.bmp", MessageFrame.get()}};
  for (const StatusPicture& p : pictures) {
    if (!FileExists(p.name)) {
      QuitForFile(std::string("File not found: ") + p.name);
      // The return matters: going on would reach the line that sets QuitRequest to 0 and cancel
      // the quit. It also skips setting HiScoresKnown, as the ranking has not been read.
      return;
    }
    if (!p.surface->LoadFromFile(p.name)) {
      QuitForFile(std::string("Cannot read the picture ") + p.name);
      return;
    }
  }

  SeOff = 0;
  Level = 0;
  BossWarningTimer = 0;
  PlayerDeathCounter = 0;
  BossDeathCounter = 0;
  BackgroundOff = 0;
  WaveVolume = 0;
  BlitWait = 0;
  PowerItemValue = 100;
  LastScore = 0;
  QuitRequest = 0;
  PartsLoaded = 0;

  // The defaults go in first because the file is decoded only when it was read whole.
  SetRankingDefaults();
  uint8_t raw[HiScoreTableSize];
  if (ReadRecordFile(kRankingFile, raw, sizeof raw, "the default ranking is used")) DecodeHiScores(raw);
  // Set whether the table came from the file or from the defaults; either way Release now has a
  // full table to save.
  HiScoresKnown = true;
}

// Later failures keep the first message, which is usually the cause of the rest.
void TSTG::QuitForFile(const std::string& message) {
  if (QuitMessage.empty()) QuitMessage = message;
  QuitRequest = 255;
}

// Scores of 0 let the first positive score take first place, while a score of 0 displaces nothing,
// since EnterRanking compares strictly.
void TSTG::SetRankingDefaults() {
  for (int i = 0; i < RankTableCount * RankEntryCount; ++i) {
    RankNames[i].Set("XXX");
    RankScores[i] = 0;
    RankStages[i] = 0;
    RankCharacters[i] = 0;
  }
}

// Stores 60 entries by field, not by record: names of 4 raw bytes from 0, scores from 240,
// characters from 480, stages from 540. Entry 20 is thus spread over offsets 80, 320, 500 and 560.
// The last byte is 599, so out needs room for 600.
void TSTG::EncodeHiScores(uint8_t* out) const {
  for (int i = 0; i < 60; ++i) std::memcpy(out + 4 * i, RankNames[i].Raw.data(), 4);
  for (int i = 0; i < 60; ++i) PutLE32(out + 240 + 4 * i, RankScores[i]);
  for (int i = 0; i < 60; ++i) out[480 + i] = RankCharacters[i];
  for (int i = 0; i < 60; ++i) out[540 + i] = RankStages[i];
}

// Mirrors EncodeHiScores; an offset changed in one and not the other would scramble saved
// rankings.
void TSTG::DecodeHiScores(const uint8_t* in) {
  for (int i = 0; i < 60; ++i) std::memcpy(RankNames[i].Raw.data(), in + 4 * i, 4);
  for (int i = 0; i < 60; ++i) RankScores[i] = GetLE32(in + 240 + 4 * i);
  for (int i = 0; i < 60; ++i) RankCharacters[i] = in[480 + i];
  for (int i = 0; i < 60; ++i) RankStages[i] = in[540 + i];
}

// Saves before freeing, and a failed save is only printed, so the resources are released in any
// case. Nothing may draw through this object afterwards.
void TSTG::Release() {
  if (HiScoresKnown && FreeSpace() > kMinFreeBytes) {
    uint8_t raw[HiScoreTableSize];
    EncodeHiScores(raw);
    std::string error;
    if (!WriteRecordFile(kRankingFile, raw, sizeof raw, &error))
      std::fprintf(stderr, "cannot save the ranking: %s\n", error.c_str());
  }
  for (auto& s : Sheets) {
    s.Surface.reset();
    s.FlashSurface.reset();
    // Cleared together with the pointers, so that no slot claims to be loaded without a surface.
    s.Loaded = 0;
    s.HasFlash = 0;
  }
  for (auto& s : Sounds) {
    s.Wave.reset();
    s.Loaded = 0;
  }
  MapStrip.reset();
  PartsSurface.reset();
  PartsLoaded = 0;
  GaugeSurface.reset();
  BossHpBar[0].reset();
  BossHpBar[1].reset();
  HudSurface.reset();
  Background.reset();
  Playfield.reset();
  ScaledPlayfield.reset();
  MessageFrame.reset();
  WindowText[0].reset();
  WindowText[1].reset();
}

// Only the flags change; the other fields of a record keep their old values until it is set up
// again.
void TSTG::ClearAll() {
  for (auto& e : Enemies) e.Active = 0;
  PlayerAlive = 0;
  OtherPlayersAlive.fill(0);
  for (int i = 0; i <= 200; ++i) EnemyBullets[i].Active = 0;
  for (auto& s : PlayerShots) s.Active = 0;
  for (auto& e : Explosions) e.Active = 0;
  for (auto& p : Particles) p.Active = 0;
  for (auto& t : ScoreTexts) t.Active = 0;
  for (auto& b : BossParts) b.Active = 0;
  for (auto& i : Items) i.Active = 0;
}

// Unlike ClearAll, this leaves PlayerAlive alone, so the player carries over into the stage. It
// also restores the no-miss bonus, which PlayerDeathStep sets to 0.
void TSTG::ClearForStage() {
  for (auto& e : Enemies) e.Active = 0;
  for (int i = 0; i <= 200; ++i) EnemyBullets[i].Active = 0;
  for (auto& s : PlayerShots) s.Active = 0;
  for (auto& e : Explosions) e.Active = 0;
  for (auto& p : Particles) p.Active = 0;
  for (auto& t : ScoreTexts) t.Active = 0;
  for (auto& b : BossParts) b.Active = 0;
  for (auto& i : Items) i.Active = 0;
  BossWarningTimer = 0;
  QuakeTimer = 0;
  MaxHit = 0;
  NoMissBonus = 30000;
}

void TSTG::ClearEnemyBullets() {
  for (int i = 0; i <= 200; ++i) EnemyBullets[i].Active = 0;
}

void TSTG::ClearHitFlags() {
  for (int i = 0; i <= 9; ++i) BossParts[i].Flash = 0;
  for (auto& e : Enemies) e.Flash = 0;
}

void TSTG::Update() {
  // Comes first, so a Flash set by a later step of this Update is still there when it ends.
  ClearHitFlags();
  ScrollBackground();
  ScrollMap();
  MovePlayerShots();
  if (Shield == 0 && PlayerAlive == 1) PlayerDeathStep();
  MoveEnemies();
  if (BossParts[0].HP >= 1) {
    UpdateBoss();
  } else {
    // Also taken when no boss has been set up, as the body's HP is 0 then too.
    BossDeathStep(BossParts[0].BossType);
  }
  MoveEnemyBullets();
  HitEnemies();
  HitBossParts();
  UpdateExplosions();
  TickWarning();
  UpdateScoreTexts();
  UpdateParticles();
  UpdateItems();
  BlinkPhase = static_cast<uint8_t>(1 - BlinkPhase);
  Cycle20 = (Cycle20 + 1) % 20;
  Invincible = Invincible - 1 < 0 ? 0 : Invincible - 1;
  // Compares whole multiples of 500000: going from 499900 to 500200 changes 0 to 1 and grants a
  // life. A single step grants at most one, and a multiple passed while holding 9 lives is not
  // granted later.
  if (LastScore / 500000 < Score / 500000 && Lives < 9) {
    PlaySound(12);
    Lives = static_cast<uint8_t>(Lives + 1);
    AddScoreText(PlayerX, PlayerY - 15, "PLAYER 1UP");
  }
  // Must stay after the test above, which needs the score of the previous Update.
  LastScore = Score;
  TickWindowTimers();
}

// Called on each Update while the player is alive with no shield. The first two calls add
// explosions, and the 40th settles the death: either play ends for the player or a life is spent.
void TSTG::PlayerDeathStep() {
  PlayerDeathCounter = PlayerDeathCounter + 1;
  if (PlayerDeathCounter < 3) AddExplosion(PlayerX, PlayerY, 0, 0, 5);
  if (PlayerDeathCounter < 40) return;
  NoMissBonus = 0;
  Power = Power - 15 < 0 ? 0 : Power - 15;
  PlayerDeathCounter = 0;
  // Tested before the subtraction, so a life is spent only if one is left and the unsigned count
  // can't wrap. The bonus and power losses above apply to the last death as well.
  if (Lives == 0) {
    PlayerAlive = 0;
    return;
  }
  Lives = static_cast<uint8_t>(Lives - 1);
  // A shield above 0 stops Update from calling this step again.
  Shield = 4;
  ShotGauge = 150;
  // Tops up to at least 3, otherwise adds one up to 6: 1 becomes 3, 4 becomes 5, 6 stays 6.
  Bombs = Bombs < 3 ? 3 : static_cast<uint8_t>(Bombs + 1 > 6 ? 6 : Bombs + 1);
  // Update takes one off later in this same step, so 99 are left when it ends.
  Invincible = 100;
}

bool TSTG::LoadConfig() {
  // Read into a local buffer first, so a failed read can't leave ConfigData half filled.
  uint8_t raw[ConfigDataSize];
  if (ReadRecordFile(kSettingsFile, raw, sizeof raw, "the default settings are used")) {
    std::memcpy(ConfigData.data(), raw, sizeof raw);
    return true;
  }
  ConfigData.fill(0);
  return false;
}

// Writes ConfigData as it stands; the caller must have put the current settings into it with
// StoreConfigBytes.
void TSTG::SaveConfig() {
  if (FreeSpace() <= kMinFreeBytes) return;
  std::string error;
  if (!WriteRecordFile(kSettingsFile, ConfigData.data(), ConfigData.size(), &error))
    std::fprintf(stderr, "cannot save the settings: %s\n", error.c_str());
}

void TSTG::ResetFrameStats() {
  FrameTimeTotal = 0;
  FrameTimeCount = 0;
}

void TSTG::AddFrameTime(int32_t ms) {
  // Drops clock oddities and long stalls that would distort the average. Sampling stops after
  // 10001 frames, so the total stays within 10,001,000.
  if (ms < 0 || ms > 1000 || FrameTimeCount > 10000) return;
  FrameTimeTotal += static_cast<uint32_t>(ms);
  FrameTimeCount += 1;
}

int32_t TSTG::AverageFps() const {
  // Round(1000 / (total / count) - 0.5), worked step by step in 80-bit
  // extended floating point (long double on x86-64): the steps' own roundings
  // decide the cases that fall next to a half, so an exact integer form would
  // differ there. It is only the statistic a saved play shows.
  if (FrameTimeCount == 0) return 0;
  // Frames were counted but took 0 ms in total; the division below would be by zero, so the cap is
  // given directly.
  if (FrameTimeTotal == 0) return 255;
  const long double average = static_cast<long double>(FrameTimeTotal) / static_cast<long double>(FrameTimeCount);
  const long double rate = 1000.0L / average;
  const long double x = rate - 0.5L;
  // Halves go to the even neighbour, whatever the rounding mode is.
  long double n = std::floor(x);
  // At 25 ms a frame x is 39.5: the floor 39 is odd, so n becomes 40. At 40 ms x is 24.5, and the
  // even 24 stays.
  const long double fraction = x - n;
  if (fraction > 0.5L || (fraction == 0.5L && std::fmod(n, 2.0L) != 0.0L)) n += 1.0L;
  if (n > 255.0L) return 255;
  return static_cast<int32_t>(n);
}

}  // namespace quill
