// Programs of the bosses of stages 1 to 3.
#include <cstdlib>

#include "stage/boss_steps.h"
#include "support/alpha16.h"
#include "support/defs.h"

namespace quill {

namespace {

// Null means no listener, and Fire then goes straight to EnemyFire. The pointer is borrowed and
// not deleted here, so a listener has to be unset with SetBossFireObserver(nullptr) before it is
// destroyed.
BossFireObserver* gFireObserver = nullptr;

int32_t PlayRandom(int32_t n) { return defs::Alpha->Random(n); }

// Keeps the low 16 bits instead of clamping, so a coordinate has to stay within -32768..32767 to
// come through unchanged.
int16_t I16(int32_t v) { return static_cast<int16_t>(v); }

}  // namespace

void SetBossFireObserver(BossFireObserver* observer) { gFireObserver = observer; }

namespace bossstep {

// The listener is called before EnemyFire, so it sees an angle of -1 as given, not the aimed angle
// that EnemyFire puts in its place.
void Fire(TSTG& stg, int32_t x, int32_t y, int32_t pattern, int32_t angle) {
  if (gFireObserver != nullptr) gFireObserver->Fire(x, y, pattern, angle);
  stg.EnemyFire(x, y, pattern, angle);
}

}  // namespace bossstep

using bossstep::Rem;

// Advances boss 1 by one frame. EntryState 0 climbs out of the window amid explosions, 1 lowers
// the body back in and 2 turns on the body guns. The states are tested by plain ifs in order, so
// one call can finish a state and already run the next.
void TSTG::Boss1Step() {
  TBossPart& b = BossParts[0];
  const TBossPart& r1 = BossParts[1];
  const TBossPart& r2 = BossParts[2];
  const TBossPart& r3 = BossParts[3];
  const TBossPart& r4 = BossParts[4];
  const int32_t L = Level;

  if (b.Y > -70 && b.EntryState == 0) {
    b.Y = I16(b.Y - 12);
    const int32_t dx = PlayRandom(15) - 7;
    const int32_t dy = PlayRandom(8);
    AddExplosion(b.X, b.Y, dx, dy, 0);
    PlaySound(0);
  }
  if (b.Y < -70 && b.EntryState == 0) {
    b.EntryState = 1;
    // The layers are raised by addition, so this must happen once. Leaving EntryState 0 in the
    // same block ensures it.
    for (int i = 0; i <= 5; ++i) BossParts[i].Layer = I16(BossParts[i].Layer + 100);
  }
  if (b.EntryState == 1) {
    b.TargetY = b.TargetY + 1;
    if (b.TargetY > 60) b.EntryState = 2;
  }
  // TargetY is the centre line of a bobbing motion. Five table steps per frame make one wave in
  // 144 frames, and the timer wraps at 720, after five whole waves, so Y does not jump there. A
  // table value of 100 shifts the body by 30 pixels.
  if (b.EntryState > 0) b.Y = I16(bossstep::Sine(*this, (5 * b.Timer) % 720) * 30 / 100 + b.TargetY);
  b.X = I16(b.X + b.TargetX);
  // TargetX is a speed in this program, not a position. Stepping past 50 or 250 flips its sign, so
  // the next frame goes back to the previous X.
  if (b.X < 50 || b.X > 250) b.TargetX = -b.TargetX;
  b.Timer = (b.Timer + 1) % 720;
  const int32_t t = b.Timer;

  if (b.EntryState == 2) {
    // The interval is 30, 20 or 10 frames for Level -1, 0 or 1. Losing part 1 changes this side
    // from one randomly spread bullet (pattern 5) to an aimed three-way fan (pattern 3).
    if (Rem(t, 20 - 10 * L) == 1) bossstep::Fire(*this, b.X - 25, b.Y, r1.Destroyed == 0 ? 5 : 3, -1);
    if (Rem(t, 20 - 10 * L) == 1) bossstep::Fire(*this, b.X + 25, b.Y, r2.Destroyed == 0 ? 5 : 3, -1);
  }
  if (Rem(t, 30 - L) == 1) {
    // Part 1 joins in once part 3 is destroyed, and part 2 likewise depends on part 4. The fixed
    // angles 200 and 160 lie 20 half-degrees to either side of 180, which is straight down.
    if (r1.Destroyed == 0 && r3.Destroyed != 0) {
      if (L == 1) {
        bossstep::Fire(*this, r1.X, r1.Y, 10, -1);
      } else {
        bossstep::Fire(*this, r1.X, r1.Y, 13, 200);
      }
    }
    if (r2.Destroyed == 0 && r4.Destroyed != 0) {
      if (L == 1) {
        bossstep::Fire(*this, r2.X, r2.Y, 10, -1);
      } else {
        bossstep::Fire(*this, r2.X, r2.Y, 13, 160);
      }
    }
  }
}

// Runs boss 2 as a phase machine. Phases 0 and 1 are the entry; 2 to 11 then repeat, because 11
// goes back to 2. A phase change resets the timer at the end of the call, so a phase starts at t =
// 1, and a test such as t > 40 lets it run 41 frames.
void TSTG::Boss2Step() {
  TBossPart& b = BossParts[0];
  const TBossPart& r3 = BossParts[3];
  const TBossPart& r4 = BossParts[4];
  const int32_t L = Level;
  const uint8_t before = BossPhase;
  b.Timer = b.Timer + 1;
  const int32_t t = b.Timer;
  const auto F = [this](int32_t x, int32_t y, int32_t p, int32_t a) { bossstep::Fire(*this, x, y, p, a); };

  switch (BossPhase) {
    case 0:
      b.X = 150;
      b.Y = I16(2 * t - 200);
      if (t > 125) BossPhase = 1;
      break;
    case 1:
      b.X = 150;
      // The movement formulas join up across phases: phase 0 ends at t = 126 with Y = 52, and this
      // one starts at t = 1 with Y = 52. Changing a duration means changing the neighbouring
      // formula too.
      b.Y = I16(2 * t + 50);
      if (t > 100) BossPhase = 2;
      break;
    case 2:
      // Rings of twelve, each turned further than the last. At Level 0 the angle is 2 * t, so
      // successive rings are 8 half-degrees apart.
      if (t % 4 == 0) F(b.X, b.Y, 8, (L + 2) * t);
      if (t > 40) BossPhase = 3;
      break;
    case 3:
      if (t % 30 < 10) F(b.X, b.Y, 5, -1);
      if (t > 120) BossPhase = 4;
      break;
    case 4:
      b.X = 150;
      b.Y = I16(250 - 2 * t);
      if (t > 100) BossPhase = 5;
      break;
    case 5:
      // While part 3 lives it places one beam at t = 10. Once it is gone, the body fires aimed
      // fans from that side every 9, 7 or 5 frames for Level -1, 0 or 1. Part 4 does the same on
      // the right.
      if (r3.Destroyed == 0) {
        if (t == 10) F(r3.X, r3.Y, 15, 0);
      } else if (Rem(t, 7 - 2 * L) == 0) {
        F(b.X - 40, b.Y, 3, -1);
      }
      if (r4.Destroyed == 0) {
        if (t == 10) F(r4.X, r4.Y, 15, 0);
      } else if (Rem(t, 7 - 2 * L) == 0) {
        F(b.X + 40, b.Y, 3, -1);
      }
      if (t > 150) BossPhase = 6;
      if (L == 1 && t % 10 == 1) F(b.X, b.Y + 15, 3, -1);
      break;
    case 6:
      if (t % 6 == 0) {
        // The two angles add up to 360, which mirrors them about straight down, so the fans sweep
        // in opposite directions.
        F(b.X - 15, b.Y, 4, 360 - 4 * t);
        F(b.X + 15, b.Y, 4, 4 * t);
      }
      if (L == 1 && t % 10 == 1) F(b.X, b.Y + 15, 3, -1);
      if (t > 80) BossPhase = 7;
      break;
    case 7: {
      const int16_t s = defs::Alpha->Sin(I16(4 * t));
      b.X = I16(150 - s / 10);
      // Y follows from X, which gives a V-shaped path with its lowest Y value, 50, at the centre.
      // X = 90 gives Y = 80.
      b.Y = I16(std::abs(b.X - 150) / 2 + 50);
      if (Rem(t, 20 - 5 * L) == 0) {
        F(r4.X - 10, r4.Y, 8, -1);
        const int32_t angle = PlayRandom(360);
        F(r3.X + 10, r3.Y, 8, angle);
      }
      if (L == 1 && t % 40 < 5) F(b.X, b.Y, 4, -1);
      if (t > 256) BossPhase = 8;
      break;
    }
    case 8:
      b.X = 150;
      b.Y = 50;
      if (t > 20 && t < 40) {
        // The remainders 0 and 2 make the two sides take turns, two frames apart.
        if (t % 4 == 0) F(b.X - 20, b.Y, 8, t * (L + 1));
        if (t % 4 == 2) F(b.X + 20, b.Y, 8, t * (L + 1));
      }
      if (t > 80) BossPhase = 9;
      break;
    case 9:
      b.X = 150;
      b.Y = I16(2 * t + 50);
      if (t > 50) BossPhase = 10;
      break;
    case 10:
      if (t == 20)
        for (int32_t i = 0; i <= 30; ++i) F(b.X, b.Y, 14, 24 * i);
      if (L == 1 && t == 40) F(b.X, b.Y, 9, 0);
      if (t > 72) BossPhase = 11;
      break;
    case 11:
      b.X = 150;
      b.Y = I16(2 * t + 150);
      if (t > 50) BossPhase = 2;
      break;
    default:
      break;
  }
  if (BossPhase != before) b.Timer = 0;
}

// Runs boss 3: a wait, two passes through the window in phases 1 and 2, then a loop from 3 to 13.
// Whatever the phase, the call ends by drawing track marks at the new position, and the timer
// reset comes after that.
void TSTG::Boss3Step() {
  TBossPart& b = BossParts[0];
  const TBossPart& r1 = BossParts[1];
  const TBossPart& r2 = BossParts[2];
  const TBossPart& r3 = BossParts[3];
  const TBossPart& r4 = BossParts[4];
  const int32_t L = Level;
  const uint8_t before = BossPhase;
  b.Timer = b.Timer + 1;
  const int32_t t = b.Timer;
  const auto F = [this](int32_t x, int32_t y, int32_t p, int32_t a) { bossstep::Fire(*this, x, y, p, a); };

  switch (BossPhase) {
    case 0:
      if (t > 160) BossPhase = 1;
      break;
    case 1:
      b.X = 150;
      b.Y = I16(6 * t - 200);
      if (t > 120) BossPhase = 2;
      // Y reaches 298 at t = 83, so the guns stop there although the body drives on to 526.
      if (t % 3 == 1 && b.Y < 300) {
        F(r1.X, r1.Y, 14, 8 * t);
        F(r2.X, r2.Y, 14, 8 * t);
      }
      break;
    case 2:
      b.Y = I16(500 - 2 * t);
      if (b.Y < 200) {
        // Y drops below 200 at t = 151, and from then on both parts fire on every frame until the
        // phase ends.
        F(r1.X, r1.Y, 6, -1);
        F(r2.X, r2.Y, 5, -1);
      }
      if (t > 200) BossPhase = 3;
      break;
    case 3:
      b.Y = 100;
      if (Rem(t, 15 - 5 * L) == 0) {
        F(b.X - 20, b.Y - 32, 3, 360 - 2 * t);
        F(b.X - 30, b.Y - 32, 3, 360 - 2 * t);
        F(b.X + 20, b.Y - 32, 3, 2 * t);
        F(b.X + 30, b.Y - 32, 3, 2 * t);
      }
      if (t > 180) BossPhase = 4;
      break;
    case 4:
      b.Y = I16(100 - t);
      if (t > 50) BossPhase = 5;
      break;
    case 5:
      b.Y = 50;
      if (Rem(t, 6 - 3 * L) == 0) {
        // The two shots on a side are 360 half-degrees apart, so they form opposite arms. The left
        // arms turn one way and the right arms the other.
        F(b.X - 25, b.Y - 32, 3, 720 - 8 * t);
        F(b.X - 25, b.Y - 32, 3, 1080 - 8 * t);
        F(b.X + 25, b.Y - 32, 3, 8 * t);
        F(b.X + 25, b.Y - 32, 3, 8 * t + 360);
      }
      if (t > 90) BossPhase = 6;
      break;
    case 6:
      b.Y = 50;
      if (Rem(t, 6 - 3 * L) == 0) {
        if (r3.Destroyed != 0) {
          F(b.X - 25, b.Y - 32, 4, 8 * t);
          F(b.X - 25, b.Y - 32, 4, 8 * t + 360);
        } else {
          // A living part fires from a muzzle that slides up one pixel per frame, from 42 below
          // the part at t = 3 to 45 above it at t = 90.
          F(r3.X, r3.Y + 45 - t, 14, 360 - 4 * t);
        }
        if (r4.Destroyed != 0) {
          F(b.X + 25, b.Y - 32, 4, 720 - 8 * t);
          F(b.X + 25, b.Y - 32, 4, 1080 - 8 * t);
        } else {
          F(r4.X, r4.Y + 45 - t, 14, 4 * t);
        }
      }
      if (t > 90) BossPhase = 7;
      break;
    case 7:
      b.Y = I16(t + 50);
      if (t > 50) BossPhase = 8;
      break;
    case 8:
      if (Rem(t, 30 - 10 * L) == 0) {
        if (r3.Destroyed == 0) {
          for (int n = 0; n < 11; ++n) {
            // The draws go into named variables because C++ does not fix the order in which
            // arguments are evaluated. The first draw shifts Y, the second X.
            const int32_t a = PlayRandom(40);
            const int32_t bb = PlayRandom(20);
            F(r3.X - 20 + bb, r3.Y - 20 + a, 1, -1);
          }
        } else {
          for (int n = 0; n < 4; ++n) {
            const int32_t a = PlayRandom(40);
            const int32_t bb = PlayRandom(20);
            F(b.X - 30 + bb, b.Y - 20 + a, 13, -1);
          }
        }
        if (r4.Destroyed == 0) {
          for (int n = 0; n < 11; ++n) {
            const int32_t a = PlayRandom(40);
            const int32_t bb = PlayRandom(20);
            F(r4.X - 20 + bb, r4.Y - 20 + a, 1, -1);
          }
        } else {
          for (int n = 0; n < 4; ++n) {
            const int32_t a = PlayRandom(40);
            const int32_t bb = PlayRandom(20);
            F(b.X + 10 + bb, b.Y - 20 + a, 13, -1);
          }
        }
      }
      if (t > 120) BossPhase = 9;
      break;
    case 9:
      if (Rem(t, 6 - 3 * L) == 0) {
        F(b.X - 40, b.Y - 35, 11, 8 * t);
        // 10800 is 15 full turns, so this is the mirror of 8 * t kept positive. A plain -8 * t
        // would be read by EnemyFire as a request to aim at the player.
        F(b.X + 40, b.Y - 35, 11, 10800 - 8 * t);
      }
      if (t > 90) BossPhase = 10;
      break;
    case 10:
      b.Y = I16(100 - t);
      if (t > 50) BossPhase = 11;
      break;
    case 11:
      b.Y = I16(4 * t + 50);
      if (Rem(t, 8 - 3 * L) == 0) {
        F(b.X - 40, b.Y - 35, 11, 370 - 5 * t);
        F(b.X + 40, b.Y - 35, 11, 5 * t);
      }
      if (t > 100) BossPhase = 12;
      break;
    case 12:
      b.Y = I16(500 - 2 * t);
      if (Rem(t, 7 - 3 * L) == 0) {
        F(b.X - 25, b.Y - 32, 3, 1440 - 6 * t);
        F(b.X + 25, b.Y - 32, 3, 6 * t);
      }
      if (t > 200) BossPhase = 13;
      break;
    case 13:
      b.Y = 100;
      // The interval is 3, 2 or 1 frames for Level -1, 0 or 1; at 1 the remainder is 0 on every
      // frame.
      if (Rem(t, 2 - L) == 0) {
        F(r1.X, r1.Y, 6, 4 * t);
        F(r2.X, r2.Y, 5, 1080 - 4 * t);
      }
      if (t > 100) BossPhase = 3;
      break;
    default:
      break;
  }

  // Track marks, burnt into the strip so they scroll away with the map.
  const int32_t w = MapWindowTop();
  TSpriteSheet& marks = Sheets[29];
  const bool canDraw = MapStrip && marks.Loaded == 1 && marks.Surface;
  const TRect cell{0, 0, 50, 50};
  // The random numbers are drawn even when nothing can be drawn on the strip, so a missing sheet
  // does not change how many draws the game makes.
  const int32_t a1 = PlayRandom(10);
  const int32_t b1 = PlayRandom(35);
  if (canDraw) MapStrip->BltFast(b.X - 60 - b1, b.Y - 55 - a1 + w, *marks.Surface, cell, BLT_SRCCOLORKEY);
  const int32_t a2 = PlayRandom(10);
  const int32_t b2 = PlayRandom(35);
  if (canDraw) MapStrip->BltFast(b.X + 10 + b2, b.Y - 55 - a2 + w, *marks.Surface, cell, BLT_SRCCOLORKEY);

  if (BossPhase != before) b.Timer = 0;
}

}  // namespace quill
