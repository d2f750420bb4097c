/*
 * Sets up, starts, moves and blows up the stage bosses, and draws the warning that announces them.
 * LoadBoss loads the pictures and calls SetupBoss, which fills the records from kBossTable but
 * leaves the body inactive; StartBoss then activates it and starts the warning. From there
 * UpdateBoss runs the step of the boss's stage, and BossDeathStep takes effect once the body has
 * no hit points left, ending with StageCleared. Record 0 is the body, and attached parts take
 * their position from it, so they must be placed again after each move of the body.
 */
#include "stage/boss.h"

#include <cstdint>
#include <string>

#include "platform/files.h"
#include "platform/surface.h"
#include "stage/stg.h"
#include "support/alpha16.h"
#include "support/defs.h"

namespace quill {

namespace {

// One row per record, found by stage and record number, so the order of the rows does not matter.
// Rows with active 0 are set up with the rest but skipped by UpdateBoss until something activates
// them.
struct BossRow {
  int8_t stage, record;
  int16_t x, y;  // body: start point; parts: offset from the body
  int32_t targetX, targetY;
  int16_t layer;
  int32_t hp, score;
  int16_t hitX, hitY, hitWidth, hitHeight;
  uint8_t blast, sheet;
  int32_t drawMode;
  uint8_t active;
};

// clang-format off
constexpr BossRow kBossTable[] = {
  {1, 0, 100, 400, 1, -100, 55, 3000, 10000, 0, -15, 50, 40, 0, 0, 0, 1},
  {1, 1, -95, 7, 0, 0, 50, 1500, 4000, -10, 8, 50, 27, 5, 1, 0, 1},
  {1, 2, 95, 7, 0, 0, 50, 1500, 4000, 10, 8, 50, 27, 5, 2, 0, 1},
  {1, 3, -60, 20, 0, 0, 60, 1000, 1000, 0, 0, 34, 42, 5, 3, 0, 1},
  {1, 4, 60, 20, 0, 0, 60, 1000, 1000, 0, 0, 34, 42, 5, 3, 0, 1},
  {1, 5, 0, 25, 0, 0, 60, 2000, 2000, 0, 0, 40, 42, 5, 4, 0, 1},

  {2, 0, 150, 150, 1, -100, 160, 3500, 10000, 0, 0, 40, 50, 0, 0, 0, 1},
  {2, 1, -40, -30, 0, 0, 170, 2000, 4000, 0, 0, 25, 30, 5, 1, 0, 1},
  {2, 2, 40, -30, 0, 0, 170, 2000, 4000, 0, 0, 25, 30, 5, 2, 0, 1},
  {2, 3, -65, 30, 0, 0, 180, 2000, 3000, 0, 0, 35, 50, 5, 3, 0, 1},
  {2, 4, 65, 30, 0, 0, 180, 2000, 3000, 0, 0, 35, 50, 5, 4, 0, 1},
  {2, 5, -40, 105, 0, 0, 150, 2000, 2500, 0, 0, 70, 40, 5, 5, 0, 1},
  {2, 6, 40, 105, 0, 0, 150, 2000, 2500, 0, 0, 70, 40, 5, 6, 0, 1},

  {3, 0, 150, -100, 0, 0, 140, 4200, 10000, 0, -30, 30, 30, 0, 0, 0, 1},
  {3, 1, -27, -70, 0, 0, 150, 1500, 4000, 0, 0, 20, 20, 5, 1, 0, 1},
  {3, 2, 26, -70, 0, 0, 150, 1500, 4000, 0, 0, 20, 20, 5, 2, 0, 1},
  {3, 3, -46, 8, 0, 0, 150, 2500, 2000, 0, 0, 20, 50, 5, 3, 0, 1},
  {3, 4, 50, 9, 0, 0, 150, 2500, 2000, 0, 0, 20, 50, 5, 4, 0, 1},
  {3, 5, -97, -12, 0, 0, 150, 2000, 2500, 0, 0, 40, 80, 5, 5, 0, 1},
  {3, 6, 99, -11, 0, 0, 150, 2000, 2500, 0, 0, 40, 80, 5, 6, 0, 1},

  {4, 0, 150, 450, 150, 450, 150, 6000, 10000, 0, -30, 40, 20, 5, 0, 0, 1},
  {4, 1, -120, -90, 0, 0, 160, 2000, 4000, 0, 0, 60, 80, 5, 1, 0, 1},
  {4, 2, 120, -90, 0, 0, 160, 2000, 4000, 0, 0, 60, 80, 5, 2, 0, 1},
  {4, 3, -71, -60, 0, 0, 160, 2500, 2000, 0, 0, 38, 90, 5, 3, 0, 1},
  {4, 4, 71, -60, 0, 0, 160, 2500, 2000, 0, 0, 38, 90, 5, 4, 0, 1},

  {5, 0, 150, 400, 0, 600, 70, 15000, 5000, 0, 0, 40, 40, 5, 0, 0, 1},
  {5, 1, -50, 50, 0, 0, 60, 4500, 5000, 0, 0, 40, 40, 5, 1, 9, 1},
  {5, 2, 50, 50, 0, 0, 60, 4500, 5000, 0, 0, 40, 40, 5, 2, 9, 1},
  {5, 3, -80, 30, 0, 0, 50, 3500, 6000, 0, 0, 40, 40, 5, 3, 9, 1},
  {5, 4, 80, 30, 0, 0, 50, 3500, 6000, 0, 0, 40, 40, 5, 4, 9, 1},
  {5, 5, 0, 0, 0, 0, 190, 3000, 10000, 0, 0, 10, 10, 5, 5, 4, 0},
  {5, 6, 0, 0, 0, 0, 190, 3000, 10000, 0, 0, 10, 10, 5, 5, 4, 0},
  {5, 7, 0, 0, 0, 0, 190, 3000, 10000, 0, 0, 10, 10, 5, 5, 4, 0},
  {5, 8, 0, 0, 0, 0, 190, 3000, 10000, 0, 0, 10, 10, 5, 5, 4, 0},
  {5, 9, 0, 0, 0, 0, 190, 3000, 10000, 0, 0, 10, 10, 5, 5, 4, 0},
};
// clang-format on

constexpr int32_t kWarningFrames = 160;
constexpr uint8_t kWarningBanner = 3;
constexpr uint8_t kBannerSheet = 8;

}  // namespace

bool BossTableRecord(int32_t stage, int32_t record, TBossPart& out) {
  // Resets every field first, so a miss returns a zero record and a match keeps nothing from the
  // previous boss, including fields the table does not hold.
  out = TBossPart{};
  for (const BossRow& r : kBossTable) {
    if (r.stage != stage || r.record != record) continue;
    if (record == 0) {
      out.X = r.x;
      out.Y = r.y;
    } else {
      // Parts get only an offset here; X and Y stay 0 until UpdateBoss adds the body's position.
      out.OffsetX = r.x;
      out.OffsetY = r.y;
      out.Attached = 1;
    }
    out.TargetX = r.targetX;
    out.TargetY = r.targetY;
    out.Layer = r.layer;
    out.HP = r.hp;
    out.Score = r.score;
    out.HitX = r.hitX;
    out.HitY = r.hitY;
    out.HitWidth = r.hitWidth;
    out.HitHeight = r.hitHeight;
    out.BlastKind = r.blast;
    out.Sheet = r.sheet;
    out.DrawMode = r.drawMode;
    out.Active = r.active;
    return true;
  }
  return false;
}

void TSTG::LoadBoss(uint8_t stage) {
  for (int i = 0; i <= 9; ++i) {
    TBossPart& p = BossParts[i];
    p.X = p.Y = p.Layer = 0;
    p.TargetX = p.TargetY = 0;
    p.OffsetX = p.OffsetY = 0;
    p.Attached = p.BlastKind = p.Destroyed = p.Active = 0;
    p.HP = p.Score = 0;
    p.BossType = 0;
    p.HitX = p.HitY = p.HitWidth = p.HitHeight = 0;
    p.Timer = 0;
    p.Flash = 0;
  }
  // The death sequence counts from this 0; SetupBoss alone does not reset it.
  BossDeathCounter = 0;
  BossPhase = 0;
  Cycle20 = 0;
  if (IsBossType(stage)) {
    for (int n = 0; n <= 9; ++n) {
      const std::string name = "bmp\\Boss" + std::to_string(stage) + std::to_string(n) + ".bmp";
      int32_t w = 0, h = 0;
      // A boss need not have all ten pictures; absent or unreadable ones leave their slot
      // untouched.
      if (!FileExists(name) || !BmpSize(name, w, h)) continue;
      // In stages 1 to 4 every sheet gets the flash setting, in stage 5 only that of the body.
      const uint8_t flash = (stage <= 4 || n == 0) ? 1 : 0;
      // Each picture holds two frames side by side, hence half the width. Picture 2 of stage 3 is
      // Boss32.bmp and goes to slot 32.
      LoadSheet(name, w / 2, h, 2, 1, BossSheetSlot + n, flash);
    }
  }
  SetupBoss(stage);
}

// Every record 0..9 is rebuilt from the table, so running it again gives
// the same boss.
void TSTG::SetupBoss(uint8_t stage) {
  // Stage 0 has no rows, so a stage without a boss ends up with ten zero records.
  for (int i = 0; i <= 9; ++i) BossTableRecord(IsBossType(stage) ? stage : 0, i, BossParts[i]);
  // Stored even when the stage has no boss; StartBoss checks it before activating anything.
  BossParts[0].BossType = stage;
  if (IsBossType(stage)) LoadBackground("bmp\\bstage" + std::to_string(stage) + ".bmp");
  // Overrides the 1 from the table: the boss waits, since UpdateBoss does nothing while the body
  // is inactive.
  BossParts[0].Active = 0;
  for (int i = 0; i <= 9; ++i) {
    // The table gives only HP; the full value is kept as the base for the percentage in
    // UpdateBoss.
    BossParts[i].MaxHP = BossParts[i].HP;
    BossParts[i].Timer = 0;
  }
}

void TSTG::StartBoss() {
  // A stage without a boss (a stage number from a play file) never starts one.
  if (!IsBossType(BossParts[0].BossType)) return;
  BossParts[0].Active = 1;
  BossWarningTimer = kWarningFrames;
  BossWarningKind = kWarningBanner;
  PlaySound(8);
  BossPhase = 0;
}

void TSTG::RaiseBossLayers(int32_t first, int32_t last) {
  // Both ends are cut to the records the table can describe, so a wide range cannot index outside
  // them.
  if (first < 0) first = 0;
  if (last > 9) last = 9;
  TBossPart table;
  // Adds 100 to the table's layer, not to the current one, so repeated calls do not add up. The
  // stage 1 body goes from 55 to 155, inside the range where shots can hit it.
  for (int32_t i = first; i <= last; ++i)
    if (BossTableRecord(BossParts[0].BossType, i, table)) BossParts[i].Layer = static_cast<int16_t>(table.Layer + 100);
}

void TSTG::UpdateBoss() {
  TBossPart& body = BossParts[0];
  if (body.Active != 1) return;
  for (int i = 0; i <= 9; ++i) {
    TBossPart& p = BossParts[i];
    if (p.Active != 1) continue;
    if (i > 0 && p.MaxHP > 0 && p.Destroyed == 0) {
      // Damaged parts below 20 percent flicker, the more often the weaker they are. With 300 of
      // 2000 left the share is 15, so it flashes only while Cycle20 is above 15. The MaxHP test
      // above prevents a division by zero.
      const int64_t share = int64_t{p.HP} * 100 / p.MaxHP;
      if (share < 20 && share < Cycle20) {
        p.Flash = 1;
        // Drawn in separate statements on purpose of order: C++ does not fix the order in which
        // call arguments are evaluated, so moving both into the call could swap the random
        // numbers.
        const int32_t a = defs::Alpha->Random(p.HitHeight);
        const int32_t b = defs::Alpha->Random(p.HitWidth);
        AddParticle(p.X + b - p.HitWidth / 2, p.Y + a - p.HitHeight / 2, 0, 5, 7);
      }
    }
    // Places the parts before the boss step, which may need their position, for instance to fire
    // from them.
    if (p.Attached == 1) {
      p.X = static_cast<int16_t>(p.OffsetX + body.X);
      p.Y = static_cast<int16_t>(p.OffsetY + body.Y);
    }
    // A destroyed part shows the last frame of its sheet; a slot beyond the loaded sheets gives 0
    // instead of an access out of range.
    const size_t sheet = static_cast<size_t>(BossSheetSlot) + p.Sheet;
    p.Frame = p.Destroyed == 0 ? 1 : (sheet < Sheets.size() ? Sheets[sheet].FrameCount : 0);
  }
  switch (body.BossType) {
    case 1: Boss1Step(); break;
    case 2: Boss2Step(); break;
    case 3: Boss3Step(); break;
    case 4: Boss4Step(); break;
    case 5: Boss5Step(); break;
    default: break;
  }
  // The step may have moved the body or activated parts, so the positions are computed once more;
  // otherwise the parts would trail by a frame.
  for (int i = 0; i <= 9; ++i) {
    TBossPart& p = BossParts[i];
    if (p.Active == 1 && p.Attached == 1) {
      p.X = static_cast<int16_t>(p.OffsetX + body.X);
      p.Y = static_cast<int16_t>(p.OffsetY + body.Y);
    }
  }
}

void TSTG::BossDeathStep(uint8_t bossType) {
  TBossPart& body = BossParts[0];
  // Can be called while the boss lives: it does nothing until the body's HP falls below 1.
  if (body.HP >= 1 || !IsBossType(bossType)) return;
  // Grows by exactly one per call, which the tests for a single value below rely on; each of them
  // is true once per death.
  const int32_t n = ++BossDeathCounter;
  if (n == 1) {
    ClearEnemyBullets();
    AddExplosion(body.X, body.Y, 0, 5, 4);
    StartQuake();
    ShowNextMessage();
    ShowNextMessage();
  }
  if (n % 4 == 0) PlaySound(0);
  for (int i = 0; i <= 10; ++i) {
    const TBossPart& p = BossParts[i];
    // Each active part explodes every third call, and neighbouring records take turns, so the
    // blasts ripple over the boss.
    if (p.Active != 1 || (n + i) % 3 != 0) continue;
    const int32_t r = defs::Alpha->Random(n);
    const int32_t dx = defs::Alpha->Random(6) - 3;
    const int32_t dy = defs::Alpha->Random(9);
    const int32_t ry = defs::Alpha->Random(2 * p.HitHeight);
    // Starts one hit height above the centre of the hit box and adds a random part of twice that
    // height, so blasts scatter to both sides of the centre; x works the same way with the width.
    const int32_t y = p.Y + p.HitY - p.HitHeight + ry;
    const int32_t rx = defs::Alpha->Random(2 * p.HitWidth);
    const int32_t x = p.X + p.HitX - p.HitWidth + rx;
    AddExplosion(x, y, dx, dy, r < 65 ? 0 : 2);
  }
  switch (bossType) {
    case 1:
    case 2:
      // The wreck sinks faster and faster: not at all up to count 29, then 1 per call from 30, 2
      // from 60 and 3 from 90. By count 100 it has dropped 123.
      body.Y = static_cast<int16_t>(body.Y + n / 30);
      if (n > 100) StageCleared = 1;
      break;
    case 3:
      body.Y = static_cast<int16_t>(body.Y + 1);
      if (n == 100) StageCleared = 1;
      break;
    case 4:
      if (n == 4) {
        BossParts[1].Destroyed = 2;
        BossParts[2].Destroyed = 2;
      }
      // Moves a tenth of the remaining way per call. The division drops the fraction, so a rising
      // coordinate can halt short of its target: from 241 towards 250, 2419 / 10 is 241 again.
      body.Y = static_cast<int16_t>((9 * body.Y + body.TargetY) / 10);
      body.X = static_cast<int16_t>((9 * body.X + body.TargetX) / 10);
      // Until count 39 the old target stays; 40 to 79 pulls the body up to y 50, and from 80 it
      // sinks towards y 250 until the stage ends at 110.
      if (n / 40 == 1) {
        body.TargetX = 150;
        body.TargetY = 50;
      } else if (n / 40 == 2) {
        body.TargetX = 150;
        body.TargetY = 250;
      }
      if (n == 110) StageCleared = 1;
      break;
    case 5:
      if (n == 4) {
        // Orbiters that never came out (a death in the first form) have no
        // place of their own, so nothing blasts in the corner for them.
        for (int i = 5; i <= 9; ++i) {
          if (BossParts[i].Active != 1) continue;
          BossParts[i].Active = 0;
          AddExplosion(BossParts[i].X, BossParts[i].Y, 0, 0, 2);
        }
      }
      body.Y = static_cast<int16_t>((4 * body.Y + body.TargetY) / 5);
      body.X = static_cast<int16_t>((4 * body.X + body.TargetX) / 5);
      // Picks a new target at counts 1, 21, 41 and so on, so the body lurches about the field. The
      // move above still used the old target in this call.
      if (n % 20 == 1) {
        const int32_t tx = defs::Alpha->Random(200);
        body.TargetX = tx + 50;
        const int32_t ty = defs::Alpha->Random(200);
        body.TargetY = ty + 50;
        AddExplosion(body.X, body.Y, 0, 0, 5);
      }
      if (n == 120) StageCleared = 1;
      break;
    default: break;
  }
  // The death movement above shifted the body, so the attached parts are brought along.
  for (int i = 0; i <= 9; ++i) {
    TBossPart& p = BossParts[i];
    if (p.Active == 1 && p.Attached == 1) {
      p.X = static_cast<int16_t>(p.OffsetX + body.X);
      p.Y = static_cast<int16_t>(p.OffsetY + body.Y);
    }
  }
}

void TSTG::TickWarning() {
  if (BossWarningTimer > 0) --BossWarningTimer;
}

void TSTG::DrawWarning() {
  const int32_t t = BossWarningTimer;
  if (t <= 0 || !Playfield || defs::Alpha == nullptr) return;
  // The warning runs backwards from 160. A light band opens and closes at 159 to 140, the banner
  // shows from 149 to 11, and a second band opens and closes at 19 to 1.
  if (t > 10 && t < 150) {
    // The timer falls, so the two copies, 300 apart, slide left by 6 per tick and wrap without a
    // gap.
    const int32_t x = (6 * t) % 300;
    DrawSprite(x - 150, 150, 1, BossWarningKind, kBannerSheet, 4);
    DrawSprite(x + 150, 150, 1, BossWarningKind, kBannerSheet, 4);
  }
  // Falls from 10 to 1 within each ten ticks and sets both the size and the shade of the band.
  const int32_t k = t % 10 + 1;
  if ((t >= 150 && t <= 159) || (t >= 10 && t <= 19)) {
    // Opening: at k 10 the band has no width, at k 1 it spans 15 to 285 and is brightest. The
    // largest amount taken off is 0xF0 per byte, so no byte borrows from the next.
    const TRect band{15 * k, 125 + 2 * k, 300 - 15 * k, 175 - 2 * k};
    defs::Alpha->FillBlend(*Playfield, band, defs::Alpha->RGBTo16(0xFFFFFFu - static_cast<uint32_t>(k) * 0x181818u), 0);
  } else if ((t >= 140 && t <= 149) || (t >= 1 && t <= 9)) {
    // Closing: the band shrinks to the middle and darkens, from 0 to 300 at k 10 down to 135 to
    // 165 at k 1.
    const TRect band{150 - 15 * k, 150 - 2 * k, 150 + 15 * k, 150 + 2 * k};
    defs::Alpha->FillBlend(*Playfield, band, defs::Alpha->RGBTo16(static_cast<uint32_t>(k) * 0x181818u), 0);
  }
}

}  // namespace quill
