// TSTG: the stage engine object, one for the whole run. All play state lives
// in fixed arrays of records with active flags.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "formats/enemy_set_data.h"
#include "formats/stage_data.h"
#include "platform/surface.h"
#include "stage/boss.h"
#include "stage/bullets.h"
#include "stage/effects.h"
#include "stage/enemies.h"
#include "stage/sheets.h"
#include "stage/shots.h"

namespace quill {

constexpr size_t ConfigDataSize = 32;
constexpr size_t HiScoreTableSize = 600;
constexpr int RankTableCount = 6;
constexpr int RankEntryCount = 10;

using TPlayerName = TShortString<3>;

class TSTG {
 public:
  TSTG();  // the creation steps; reads the status pictures and "hisc.scr"
  void Release();
  void Update();
  void ClearAll();
  void ClearForStage();
  void ClearEnemyBullets();
  void ClearHitFlags();
  void PlayerDeathStep();
  bool LoadConfig();
  void SaveConfig();
  void ResetFrameStats();
  void AddFrameTime(int32_t milliseconds);
  int32_t AverageFps() const;

  // The full-list rule: the first free record of 0..last, or last + 1 when
  // none is free (the caller then overwrites, picks one at random or drops).
  template <typename Record, size_t N>
  static int FirstFree(const std::array<Record, N>& list, int last) {
    for (int i = 0; i <= last; ++i)
      if (list[i].Active != 1) return i;
    return last + 1;
  }

  // Ranking file image, field by field.
  void EncodeHiScores(uint8_t* out600) const;
  void DecodeHiScores(const uint8_t* in600);
  void SetRankingDefaults();
  // True when start-up got far enough to read (or miss) "hisc.scr"; only
  // then does Release write it back.
  bool HiScoresKnown = false;

  uint32_t FrameTimeTotal = 0;
  uint32_t FrameTimeCount = 0;
  TStageData Stage;
  std::array<uint8_t, ConfigDataSize> ConfigData{};
  std::array<TBossPart, 11> BossParts{};
  std::array<TEnemy, 51> Enemies{};

  // Player record 0 (records 1 and 2 exist only as their alive flags).
  int32_t PlayerX = 0, PlayerY = 0, PlayerBank = 0, ShotGauge = 0, ShotCooldown = 0;
  int16_t PlayerHitX = 0, PlayerHitY = 0, PlayerHitWidth = 0, PlayerHitHeight = 0;
  int32_t Invincible = 0;
  uint8_t PlayerAlive = 0;
  int32_t Score = 0;
  uint8_t Bombs = 0, Lives = 0, Shield = 0;
  int32_t Power = 0;
  uint8_t Character = 0;
  uint8_t MoveSpeed = 0, SlowSpeed = 0;
  TPlayerName PlayerName;
  std::array<uint8_t, 2> OtherPlayersAlive{};

  std::array<TEnemyBullet, 211> EnemyBullets{};
  std::array<TPlayerShot, 76> PlayerShots{};
  std::array<TSpriteSheet, 41> Sheets{};
  std::array<TSoundSlot, 21> Sounds{};
  std::array<TExplosion, 101> Explosions{};
  std::array<int16_t, 721> SinTable{};
  std::array<TScoreText, 51> ScoreTexts{};
  std::array<TParticle, 201> Particles{};
  std::array<TItem, 26> Items{};

  std::array<TPlayerName, RankTableCount * RankEntryCount> RankNames{};
  std::array<int32_t, RankTableCount * RankEntryCount> RankScores{};
  std::array<uint8_t, RankTableCount * RankEntryCount> RankCharacters{};
  std::array<uint8_t, RankTableCount * RankEntryCount> RankStages{};

  std::unique_ptr<TDDDDSurface> MessageFrame;
  std::array<std::unique_ptr<TDDDDSurface>, 2> WindowText;

  int16_t EnemyBulletCount = 0;
  int32_t BossDeathCounter = 0;
  int32_t PlayerDeathCounter = 0;
  std::array<uint8_t, 8> ChannelSound{};
  std::array<uint8_t, 8> ChannelPlay{};

  // Map and background.
  std::unique_ptr<TDDDDSurface> Background;
  int32_t MapPos = 0;
  int32_t MapPrevPos = 0;
  std::unique_ptr<TDDDDSurface> PartsSurface;
  uint8_t PartsLoaded = 0;
  int32_t PartsColumns = 0;
  int32_t MapSpeed = 0;

  uint8_t StageCleared = 0;
  int32_t StageNo = 0;
  std::unique_ptr<TDDDDSurface> GaugeSurface;
  std::array<std::unique_ptr<TDDDDSurface>, 2> BossHpBar;
  std::unique_ptr<TDDDDSurface> HudSurface;
  std::unique_ptr<TDDDDSurface> Playfield;
  std::unique_ptr<TDDDDSurface> ScaledPlayfield;
  std::unique_ptr<TDDDDSurface> MapStrip;
  int32_t BossWarningTimer = 0;
  uint8_t BossWarningKind = 0;
  uint8_t BlinkPhase = 0;
  int32_t Cycle20 = 0;
  uint8_t DrawCounter = 0;
  uint8_t SeOff = 0;
  int8_t Level = 0;
  uint8_t SweepToggle = 0;
  uint8_t BossPhase = 0;
  uint8_t BackgroundOff = 0;
  uint8_t WaveVolume = 0;
  int32_t KillCount = 0;
  int32_t PowerItemValue = 0;
  int32_t MaxHit = 0;
  int32_t NoMissBonus = 0;
  int32_t LastScore = 0;
  uint8_t BlitWait = 0;
  uint8_t QuitRequest = 0;
  // Why a bad or missing file asked for the close: the first reason, shown
  // once in an error box as the program closes.
  std::string QuitMessage;
  void QuitForFile(const std::string& message);
  int32_t BackgroundMode = 0;
  int32_t BackgroundPos = 0;
  int32_t QuakeTimer = 0;
  TEnemySetData EnemySet;

  // Each area of the engine declares its own fields and operations here.
#include "stage/tstg_sheets.inc"
#include "stage/tstg_effects.inc"
#include "stage/tstg_messages.inc"
#include "stage/tstg_bullets.inc"
#include "stage/tstg_enemies.inc"
#include "stage/tstg_map.inc"
#include "stage/tstg_boss.inc"
#include "stage/tstg_shots.inc"
#include "stage/tstg_render.inc"
#include "stage/tstg_playdata.inc"
};

}  // namespace quill
