/*
 * Creates and moves the enemy bullets. EnemyFire turns a pattern number, a position in pixels and
 * an angle in half-degrees into calls of AddEnemyBullet, which fills the first free record of a
 * fixed pool with positions and speeds in hundredths of a pixel. MoveEnemyBullets then animates
 * the active records by kind, moves them and retires those outside the window. A slowing bullet
 * calls EnemyFire again when it bursts, so the pool can gain bullets in the middle of a move pass.
 * SweepToggle carries over from one fan to the next.
 */
#include <cstdlib>

#include "stage/stg.h"
#include "support/alpha16.h"
#include "support/defs.h"

namespace quill {

namespace {

// The % operator keeps the sign of the dividend, so 720 is added before a second reduction: -10
// becomes 710, a valid table index.
int32_t Mod720(int32_t a) { return ((a % 720) + 720) % 720; }

int32_t Random(int32_t n) { return defs::Alpha->Random(n); }

}  // namespace

void TSTG::AddEnemyBullet(int32_t x, int32_t y, int32_t vx, int32_t vy, int32_t hitX, int32_t hitY, int32_t hitWidth,
                          int32_t hitHeight, int32_t anim, int32_t kind) {
  for (int i = 0; i <= EnemyBulletLast; ++i) {
    TEnemyBullet& b = EnemyBullets[i];
    if (b.Active == 1) continue;
    b.Active = 1;
    b.X = static_cast<int16_t>(x);
    b.Y = static_cast<int16_t>(y);
    b.VX = static_cast<int16_t>(vx);
    b.VY = static_cast<int16_t>(vy);
    b.HitX = static_cast<int16_t>(hitX);
    b.HitY = static_cast<int16_t>(hitY);
    b.HitWidth = static_cast<int16_t>(hitWidth);
    b.HitHeight = static_cast<int16_t>(hitHeight);
    b.Anim = static_cast<int16_t>(anim);
    b.Kind = static_cast<uint8_t>(kind);
    b.Frame = 0;
    b.Age = 0;
    return;
  }
  // All 201 in use: the bullet is dropped.
}

void TSTG::MoveEnemyBullets() {
  for (int i = 0; i <= EnemyBulletLast; ++i) {
    // Read through the record: a burst's spread may land in this very record.
    TEnemyBullet& b = EnemyBullets[i];
    if (b.Active != 1) continue;
    switch (b.Kind) {
      case 0:
        b.Anim = (b.Anim + 1) % 6;
        // The frames come in blocks: 17 to 22 for kind 0, 23 to 28 for kinds 2 and 4, and from 29
        // on for kind 3. Kind 1 shows the direction frame chosen when it was fired.
        b.Frame = b.Anim + 17;
        break;
      case 1:
        b.Frame = b.Anim;
        break;
      case 2:
        b.Anim = (b.Anim + 1) % 6;
        b.Frame = b.Anim + 23;
        break;
      case 3:
        b.Frame = b.Anim + 29;
        break;
      case 4:
        b.Anim = (b.Anim + 1) % 6;
        b.Frame = b.Anim + 23;
        // Loses 5 percent per frame, rounded towards zero: 400, 380, 361, 342.
        b.VX = static_cast<int16_t>(b.VX * 95 / 100);
        b.VY = static_cast<int16_t>(b.VY * 95 / 100);
        b.Age = b.Age + 1;
        if (b.Age > 40) {
          // Cleared before the burst so that this record counts as free. If the burst takes it,
          // the code below already moves the new bullet.
          b.Active = 0;
          EnemyFire(b.X / 100, b.Y / 100, 3, -1);
        }
        break;
      case 5: {
        b.Age = b.Age + 1;
        b.Frame = 255;
        if (b.Age == 40) PlaySound(14);
        // The beam's life in steps of 40 frames: no hit area at first, a full one from age 40 to
        // 119, none again, and removal at 160.
        switch (b.Age / 40) {
          case 0:
          case 3:
            b.HitY = -100;
            b.HitWidth = 0;
            b.HitHeight = 0;
            break;
          case 1:
          case 2: {
            // The beam reaches from its origin down to 300. An origin at 50 gives a depth of 250
            // and a HitY of 125.
            const int32_t depth = std::abs(300 - b.Y / 100);
            b.HitX = 0;
            b.HitY = static_cast<int16_t>(depth / 2);
            b.HitWidth = 30;
            b.HitHeight = static_cast<int16_t>(depth);
            break;
          }
          case 4:
            b.Active = 0;
            break;
          default:
            break;
        }
        break;
      }
      default:
        break;
    }
    b.X = b.X + b.VX;
    b.Y = b.Y + b.VY;
    // The 30000 limit leaves room below the 16-bit maximum of 32767 for one more step of movement.
    if (b.X < 0 || b.X > 30000 || b.Y < 0 || b.Y > 30000) b.Active = 0;
  }
}

int32_t TSTG::AngleTo(int32_t dx, int32_t dy) {
  const int16_t a = static_cast<int16_t>(defs::Alpha->Angle(static_cast<int16_t>(dx), static_cast<int16_t>(dy)));
  // Converts from 1024 units per turn to 720: 256 becomes 180, a quarter turn.
  return static_cast<int32_t>(static_cast<uint32_t>(a * 720) >> 10);
}

int32_t TSTG::SweepSpeedX(int32_t c, int32_t k) {
  // 3 + 0.4k in extended precision is exact enough for every k but 3, whose
  // factor lies a hair below 4.2: products that are whole come out one
  // hundredth short.
  const int32_t exact = c * (30 + 4 * k) / 10;
  // With c = 50 the plain result is 210 and 209 is returned; c = -50 gives -209. c = 40 is not in
  // the list and stays at 168.
  if (k == 3 && c >= -100 && c <= 100) {
    switch (std::abs(c)) {
      case 15: case 25: case 30: case 45: case 50: case 55:
      case 60: case 85: case 90: case 95: case 100:
        return c > 0 ? exact - 1 : exact + 1;
      default:
        break;
    }
  }
  return exact;
}

// The factor runs from 2 to 4 for k = 0 to 5, one less than in SweepSpeedX, so these fans are
// stretched sideways.
int32_t TSTG::SweepSpeedY(int32_t s, int32_t k) { return s * (20 + 4 * k) / 10; }

void TSTG::EnemyFire(int32_t x32, int32_t y32, int32_t pattern32, int32_t angle) {
  const int16_t x = static_cast<int16_t>(x32);
  const int16_t y = static_cast<int16_t>(y32);
  const uint8_t pattern = static_cast<uint8_t>(pattern32);
  // Accepts x from 0 to 300 and y from -10 to 310. A dropped call returns before the sound and
  // before SweepToggle flips.
  if (std::abs(x - 150) > 150 || std::abs(y - 150) > 160) return;
  // A negative angle means aim at the player, so callers that compute a fixed direction have to
  // keep it at 0 or above.
  if (angle < 0) angle = AngleTo(PlayerX - x, PlayerY - y);
  const int32_t a = angle % 720;
  const int32_t sx = 100 * x;
  const int32_t sy = 100 * y;

  struct Dir {
    int32_t S, C, F;
  };
  const auto dir = [this](int32_t ang) {
    const int32_t m = Mod720(ang);
    // F picks one of 16 direction frames, each 45 half-degrees wide. Adding 22 centres them: 0 and
    // 700 both give 1, and 180 gives 5.
    return Dir{SinTable[m], SinTable[(m + 180) % 720], (m + 22) % 720 / 45 + 1};
  };
  const Dir d = dir(a);
  // Speed in halves of a pixel per frame: exact before truncation.
  const auto half = [](int32_t halves, int32_t v) { return halves * v / 2; };
  const auto muzzle = [this, x, y]() { AddParticle(x, y, 0, 0, 1); };

  switch (pattern) {
    case 0:
      PlaySound(5);
      AddEnemyBullet(sx, sy, 3 * d.C, 3 * d.S, 0, 0, 8, 8, 0, 0);
      break;
    case 1:
      PlaySound(6);
      AddEnemyBullet(sx, sy, 4 * d.C, 4 * d.S, 0, 0, 8, 8, d.F, 1);
      break;
    case 2:
      PlaySound(5);
      AddEnemyBullet(sx, sy, 5 * d.C, 5 * d.S, 0, 0, 8, 8, 0, 2);
      break;
    case 3:
    case 4: {
      PlaySound(6);
      const int32_t f = pattern == 3 ? 4 : 6;
      for (int32_t k = 0; k < 3; ++k) {
        const Dir b = dir(a - 60 + 60 * k);
        AddEnemyBullet(sx, sy, f * b.C, f * b.S, 0, 0, 8, 8, b.F, 1);
      }
      muzzle();
      break;
    }
    case 5: {
      PlaySound(5);
      const int32_t spread = Random(180);
      const Dir b = dir(a + spread - 90);
      AddEnemyBullet(sx, sy, 3 * b.C, 3 * b.S, 0, 0, 8, 8, 0, 0);
      muzzle();
      break;
    }
    case 6: {
      PlaySound(6);
      const int32_t spread = Random(120);
      const Dir b = dir(a + spread - 60);
      AddEnemyBullet(sx, sy, 4 * b.C, 4 * b.S, 0, 0, 8, 8, b.F, 1);
      muzzle();
      break;
    }
    case 7:
      PlaySound(7);
      // Six bullets share one direction at 3.0 to 5.5 times the table value, so they spread out
      // into a line.
      for (int32_t k = 0; k < 6; ++k) AddEnemyBullet(sx, sy, half(6 + k, d.C), half(6 + k, d.S), 0, 0, 12, 12, k, 3);
      break;
    case 8:
    case 9: {
      PlaySound(6);
      const int32_t f = pattern == 8 ? 3 : 6;
      const int32_t kind = pattern == 8 ? 0 : 1;
      for (int32_t k = 0; k < 12; ++k) {
        const Dir b = dir(a + 60 * k);
        AddEnemyBullet(sx, sy, f * b.C, f * b.S, 0, 0, 8, 8, b.F, kind);
      }
      muzzle();
      break;
    }
    case 10:
      PlaySound(6);
      // The offset (-S, C) is at right angles to the flight direction, which gives two parallel
      // bullets.
      AddEnemyBullet(sx - 10 * d.S, sy + 10 * d.C, 3 * d.C, 3 * d.S, 0, 0, 8, 8, d.F, 1);
      AddEnemyBullet(sx + 10 * d.S, sy - 10 * d.C, 3 * d.C, 3 * d.S, 0, 0, 8, 8, d.F, 1);
      muzzle();
      break;
    case 11:
    case 12: {
      SweepToggle = static_cast<uint8_t>(SweepToggle == 0 ? 1 : 0);
      PlaySound(6);
      for (int32_t k = 0; k < 6; ++k) {
        // The toggle reverses the fan: offsets run from -75 to 50 or from 75 to -50. Speed grows
        // with k, so the later bullets lead and the fan curves.
        const Dir b = dir(SweepToggle == 1 ? a + 25 * (k - 3) : a + 25 * (3 - k));
        if (pattern == 11) {
          AddEnemyBullet(sx, sy, SweepSpeedX(b.C, k), SweepSpeedY(b.S, k), 0, 0, 8, 8, 1, 0);
        } else {
          AddEnemyBullet(sx, sy, half(6 + k, b.C), half(6 + k, b.S), 0, 0, 8, 8, k, 3);
        }
      }
      muzzle();
      break;
    }
    case 13:
      PlaySound(6);
      for (int32_t k = 0; k < 6; ++k) AddEnemyBullet(sx, sy, half(4 + k, d.C), half(4 + k, d.S), 0, 0, 8, 8, k, 0);
      muzzle();
      break;
    case 14:
      PlaySound(5);
      AddEnemyBullet(sx, sy, 4 * d.C, 4 * d.S, 0, 0, 8, 8, 0, 4);
      break;
    case 15:
      // Silent and without a hit area here; MoveEnemyBullets plays the sound and opens the area at
      // age 40.
      AddEnemyBullet(sx, sy, 0, 0, 0, 0, 0, 0, 0, 5);
      break;
    default:
      break;
  }
}

}  // namespace quill
