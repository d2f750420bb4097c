/*
 * Moves the player's shots and works out what they hit, what that pays and which items fall, then
 * tests enemy bullets against the ship. Shots, enemies and items live in fixed arrays where Active
 * 1 marks a used slot. A shot carries its own Hits count across all targets, and the chain
 * multiplier comes from it; shots of Kind below 4 end at the first hit, so only the others can
 * build a chain. Random needs defs::Alpha to be set.
 */
#include "stage/shots.h"

#include <cstdint>
#include <string>

#include "stage/stg.h"
#include "support/alpha16.h"
#include "support/defs.h"

namespace quill {

namespace {

// Takes numbers from the shared generator, so adding, dropping or reordering calls changes what
// later ones return.
int32_t Random(int32_t n) { return defs::Alpha->Random(n); }

constexpr uint8_t kCraterSheet = 29;
constexpr int32_t kKillCycle = 109;

// Points times the chain multiplier, wrapping like the score itself.
uint32_t Times(int32_t points, int32_t multiplier) {
  return static_cast<uint32_t>(points) * static_cast<uint32_t>(multiplier);
}

// "300x2": the points, then the multiplier when the chain counts.
std::string ChainText(int32_t points, int32_t multiplier, bool chained) {
  std::string text = std::to_string(points);
  if (chained) {
    text += 'x';
    text += std::to_string(multiplier);
  }
  return text;
}

}  // namespace

// Adds the horizontal and vertical distances instead of taking the straight line: 20 across and 10
// down gives 30. The sum is 64-bit and capped at INT32_MAX.
int32_t TSTG::DistanceToPlayer(int32_t x, int32_t y) const {
  const int64_t dx = int64_t{PlayerX} - x, dy = int64_t{PlayerY} - y;
  const int64_t d = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
  return d > INT32_MAX ? INT32_MAX : static_cast<int32_t>(d);
}

void TSTG::AddPlayerShot(int16_t x, int16_t y, int16_t vx, int16_t vy, int16_t hitX, int16_t hitY, int16_t hitWidth,
                         int16_t hitHeight, uint8_t kind, uint8_t damage) {
  int slot = FirstFree(PlayerShots, 74);
  // 75 means that no slot is free; one of the first 50 is then overwritten.
  if (slot == 75) slot = Random(50);
  TPlayerShot& s = PlayerShots[slot];
  s.Active = 1;
  s.X = x;
  s.Y = y;
  s.VX = vx;
  s.VY = vy;
  s.HitX = hitX;
  s.HitY = hitY;
  s.HitWidth = hitWidth;
  s.HitHeight = hitHeight;
  s.Kind = kind;
  s.Damage = damage;
  s.Frame = 0;
  s.Age = 0;
  s.Sheet = 0;
  s.Hits = 0;
}

void TSTG::MovePlayerShots() {
  for (TPlayerShot& s : PlayerShots) {
    if (s.Active != 1) continue;
    s.X = static_cast<int32_t>(static_cast<uint32_t>(s.X) + static_cast<uint32_t>(int32_t{s.VX}));
    s.Y = static_cast<int32_t>(static_cast<uint32_t>(s.Y) + static_cast<uint32_t>(int32_t{s.VY}));
    // Leaving the field by more than 10 pixels frees the slot, though the switch below still runs
    // once for this shot.
    if (s.X < -10 || s.X > 310) s.Active = 0;
    if (s.Y < -10 || s.Y > 310) s.Active = 0;
    switch (s.Kind) {
      case 1:
      case 2:
      case 3:
        s.Sheet = 3;
        s.Frame = s.Kind;
        break;
      case 4:
        s.Sheet = 5;
        s.Age = s.Age + 1;
        s.Frame = s.Age % 16 + 1;
        // The shot stops here and stays in place until its age passes 47, hitting whatever touches
        // it meanwhile.
        if (s.Age == 12) {
          s.VX = 0;
          s.VY = 0;
          AddParticle(s.X, s.Y, 0, 0, 3);
          AddParticle(s.X, s.Y, 0, 0, 3);
        }
        if (s.Age > 47) s.Active = 0;
        break;
      case 10:
        // Sheet serves as an age for this kind: it starts at 0, the first move makes it 1, and the
        // second ends the shot.
        s.Sheet = s.Sheet + 1;
        if (s.Sheet > 1) s.Active = 0;
        break;
      default: break;
    }
  }
}

namespace {

// The sparks of one hit; the laser makes none.
void HitSparks(TSTG& stg, const TPlayerShot& s) {
  if (s.Kind < 4) {
    stg.AddParticle(s.X, s.Y, 0, -4, 0);
  } else if (s.Kind == 4) {
    const int32_t r1 = Random(40);
    const int32_t r2 = Random(40);
    stg.AddParticle(s.X + r2 - 20, s.Y + r1 - 20, 0, 0, 0);
  }
}

}  // namespace

void TSTG::HitEnemies() {
  for (TEnemy& e : Enemies) {
    for (TPlayerShot& s : PlayerShots) {
      // Both Active flags are tested for each pair, because an earlier pair may have used up the
      // shot or destroyed the enemy. Enemies below layer 100 cannot be hit.
      if (s.Active != 1 || e.Active != 1 || e.Layer < 100) continue;
      if (!BoxesTouch(s.X, s.Y, s.HitX, s.HitY, s.HitWidth, s.HitHeight, e.X, e.Y, e.HitX, e.HitY, e.HitWidth,
                      e.HitHeight))
        continue;
      s.Hits = static_cast<int16_t>(s.Hits + 1);
      AddScore(1);
      e.Flash = 1;
      HitSparks(*this, s);
      e.HitPoint = static_cast<int32_t>(static_cast<uint32_t>(e.HitPoint) - s.Damage);
      if (s.Kind < 4) s.Active = 0;
      if (e.HitPoint >= 1) continue;

      // Hits 1 to 6 give multiplier 1, 7 gives 2 and 14 gives 3.
      const int32_t m = s.Hits / 7 + 1;
      e.Active = 0;
      // The count runs from 0 to 108 and starts over. Kills 1, 11, 21 and so on up to 101 drop a
      // group of items, and 108 drops one of kind 1.
      KillCount = (KillCount + 1) % kKillCycle;
      if (KillCount % 10 == 1) {
        const int32_t items = s.Hits / 14 + 4;
        for (int32_t k = 0; k < items; ++k) {
          // Drawn into named values first, since the order in which call arguments are evaluated
          // is not fixed.
          const int32_t r1 = Random(40);
          const int32_t r2 = Random(40);
          AddItem(static_cast<int16_t>(e.X + r2 - 20), static_cast<int16_t>(e.Y + r1 - 20), 0);
        }
      }
      if (KillCount == 108) AddItem(e.X, e.Y, 1);
      AddScore(Times(e.Score, m));
      AddExplosion(e.X, e.Y, 0, 2, e.Blast);
      if (m > MaxHit) MaxHit = m;
      if (s.Hits > 6) AddScoreText(e.X, e.Y, ChainText(e.Score, m, true));
      if (e.Layer == 100) {
        // Drawn before the sheet is tested, so a missing crater picture does not shift the random
        // sequence.
        const int32_t r = Random(4);
        const TSpriteSheet& craters = Sheets[kCraterSheet];
        if (craters.Loaded == 1 && craters.Surface && MapStrip)
          MapStrip->BltFast(e.X - 25, e.Y - 25 + MapWindowTop(), *craters.Surface, TRect{50 * r, 0, 50 * r + 50, 50},
                            BLT_SRCCOLORKEY);
      }
    }
  }
}

void TSTG::HitBossParts() {
  if (BossParts[0].Active != 1) return;
  for (int i = 0; i <= 9; ++i) {
    TBossPart& p = BossParts[i];
    for (TPlayerShot& s : PlayerShots) {
      if (p.Active != 1 || p.Destroyed != 0 || s.Active != 1) continue;
      // Only parts with a Layer from 102 to 198 can be hit.
      const int32_t band = p.Layer - 150;
      if (band < -48 || band > 48) continue;
      if (!BoxesTouch(s.X, s.Y, s.HitX, s.HitY, s.HitWidth, s.HitHeight, p.X, p.Y, p.HitX, p.HitY, p.HitWidth,
                      p.HitHeight))
        continue;
      s.Hits = static_cast<int16_t>(s.Hits + 1);
      AddScore(1);
      p.Flash = 1;
      HitSparks(*this, s);
      p.HP = static_cast<int32_t>(static_cast<uint32_t>(p.HP) - s.Damage);
      if (s.Kind < 4) s.Active = 0;
      if (p.HP >= 1) continue;

      const int32_t m = s.Hits / 7 + 1;
      p.Destroyed = 1;
      p.Frame = 2;
      ClearEnemyBullets();
      AddScore(Times(p.Score, m));
      AddExplosion(p.X, p.Y, 0, 0, p.BlastKind);
      if (m > MaxHit) MaxHit = m;
      // Unlike enemies, a part shows its points in any case; the multiplier is added from the
      // seventh hit on.
      AddScoreText(p.X, p.Y, ChainText(p.Score, m, s.Hits > 6));
    }
  }
}

void TSTG::AddItem(int16_t x, int16_t y, uint8_t kind) {
  const int slot = FirstFree(Items, 24);
  TItem& it = Items[slot];
  it.Active = 1;
  it.X = x < 0 ? 0 : (x > 300 ? 300 : x);
  it.Y = y;
  it.FallSpeed = 5;
  it.Kind = kind;
}

void TSTG::UpdateItems() {
  for (TItem& it : Items) {
    if (it.Active != 1) continue;
    it.X = static_cast<int16_t>(it.X < PlayerX ? it.X + 1 : it.X - 1);
    if (DistanceToPlayer(it.X, it.Y) < 35) {
      if (it.Kind == 0) {
        Power = Power + 1;
        // True when a multiple of 20 is reached: from 39 to 40 the quotient goes from 1 to 2.
        if (Power / 20 != (Power - 1) / 20) AddScoreText(PlayerX, PlayerY, "POWER UP");
        AddScore(static_cast<uint32_t>(PowerItemValue));
        AddScoreText(it.X, it.Y, std::to_string(PowerItemValue));
        // Each item raises the next one's value by 10 up to 1000; letting one fall past the bottom
        // sets it back to 100.
        PowerItemValue = PowerItemValue + 10 > 1000 ? 1000 : PowerItemValue + 10;
        if (Power > 65) Power = 65;
        it.Active = 0;
        PlaySound(11);
      } else if (it.Kind == 1) {
        Bombs = static_cast<uint8_t>(Bombs + 1);
        // Six bombs are the limit; a further one is turned into points.
        if (Bombs <= 6) {
          AddScoreText(it.X, it.Y, "EXTRA BOM");
        } else {
          Bombs = 6;
          AddScore(10000);
          AddScoreText(it.X, it.Y, "10000 POINTS");
        }
        PlaySound(12);
        it.Active = 0;
      }
    }
    // FallSpeed is in tenths of a pixel. It starts at 5, so the item hangs for five updates before
    // it drops by 1.
    it.Y = static_cast<int16_t>(it.Y + it.FallSpeed / 10);
    it.FallSpeed = static_cast<int16_t>(it.FallSpeed + 1);
    if (it.Y > 300) {
      it.Active = 0;
      if (it.Kind == 0) PowerItemValue = 100;
    }
  }
}

// Reports a touch and leaves the consequences to the caller. The loop does not stop at the first
// hit, so all touching bullets are removed together, while beams of Kind 5 stay.
bool TSTG::HitPlayer() {
  bool hit = false;
  for (int i = 0; i <= EnemyBulletLast; ++i) {
    TEnemyBullet& b = EnemyBullets[i];
    if (b.Active != 1) continue;
    if (!BoxesTouch(PlayerX, PlayerY, PlayerHitX, PlayerHitY, PlayerHitWidth, PlayerHitHeight, b.X / 100, b.Y / 100,
                    b.HitX, b.HitY, b.HitWidth, b.HitHeight))
      continue;
    hit = true;
    if (b.Kind != 5) b.Active = 0;
  }
  return hit;
}

}  // namespace quill
