// Programs of the bosses of stages 4 and 5.
#include "stage/boss_steps.h"
#include "support/alpha16.h"
#include "support/defs.h"

namespace quill {

namespace {

int32_t PlayRandom(int32_t n) { return defs::Alpha->Random(n); }

int16_t I16(int32_t v) { return static_cast<int16_t>(v); }

// Volley set of each 60-frame slot of phase 3, and move of each slot of phase 5.
constexpr uint8_t kPhase3Sets[20] = {0, 1, 3, 0, 1, 4, 0, 5, 2, 3, 0, 5, 4, 0, 6, 1, 1, 3, 3, 4};
// Move 0 leaves the boss where it is, 1 eases it to the centre, 2 sends it up and out, and 3 and 4
// are arcs in opposite directions.
constexpr uint8_t kPhase5Moves[20] = {2, 0, 3, 0, 4, 0, 3, 4, 0, 1, 2, 0, 3, 0, 4, 0, 3, 4, 0, 1};

}  // namespace

using bossstep::Rem;

// Runs boss 4. Phases set a target and the shared easing at the top does the moving. Phases 0 to 2
// are the entry, 3 to 13 repeat, and a phase change resets the timer at the end of the call.
void TSTG::Boss4Step() {
  TBossPart& b = BossParts[0];
  const TBossPart& r1 = BossParts[1];
  const TBossPart& r2 = BossParts[2];
  const TBossPart& r3 = BossParts[3];
  const TBossPart& r4 = BossParts[4];
  const int32_t L = Level;
  const uint8_t before = BossPhase;
  const auto F = [this](int32_t x, int32_t y, int32_t p, int32_t a) { bossstep::Fire(*this, x, y, p, a); };

  b.Timer = b.Timer + 1;
  const int32_t t = b.Timer;
  // Covers a tenth of the remaining distance per frame: from 100 towards 200 it goes to 110.
  // Integer division stops the approach early from the lower side, here at 191, while from above
  // the target is reached.
  b.Y = I16((9 * b.Y + b.TargetY) / 10);
  b.X = I16((9 * b.X + b.TargetX) / 10);
  // Taken after the easing, so shots leave from the position of this frame. A target set by a
  // phase below takes effect on the next call.
  const int32_t X = b.X, Y = b.Y;

  switch (BossPhase) {
    case 0:
      if (t > 100) BossPhase = 1;
      break;
    case 1:
      b.TargetY = 200;
      if (t > 40) BossPhase = 2;
      break;
    case 2:
      b.TargetY = 100;
      if (t > 50) BossPhase = 3;
      break;
    case 3:
      b.TargetY = 100;
      if (Rem(t, 8 - 3 * L) == 0) {
        // A destroyed part's shots move to the body instead of stopping, so the volley keeps its
        // size.
        if (r1.Destroyed != 0) {
          F(X - 10, Y - 20, 13, 1080 - 4 * t);
        } else {
          F(r1.X, r1.Y, 13, 1080 - 4 * t);
        }
        if (r2.Destroyed != 0) {
          F(X + 10, Y - 20, 13, 4 * t);
        } else {
          F(r2.X, r2.Y, 13, 4 * t);
        }
      }
      if (t == 90) BossPhase = 4;
      break;
    case 4:
      if (t > 100) BossPhase = 5;
      break;
    case 5:
      b.TargetY = 175;
      if (Rem(t, 5 - 2 * L) == 0) {
        // Two opposite arms per side, turning 8 half-degrees per frame. Phase 7 repeats this with
        // pattern 4 on one arm of each pair, whose bullets fly at 6 times the table value instead
        // of 4.
        F(X - 10, Y - 32, 3, 720 - 8 * t);
        F(X - 10, Y - 32, 3, 1080 - 8 * t);
        F(X + 10, Y - 32, 3, 8 * t);
        F(X + 10, Y - 32, 3, 8 * t + 360);
      }
      if (t > 90) BossPhase = 6;
      break;
    case 6:
      b.TargetY = 100;
      if (t > 50) BossPhase = 7;
      break;
    case 7:
      if (Rem(t, 5 - 2 * L) == 0) {
        F(X - 10, Y - 32, 3, 720 - 8 * t);
        F(X - 10, Y - 32, 4, 1080 - 8 * t);
        F(X + 10, Y - 32, 3, 8 * t);
        F(X + 10, Y - 32, 4, 8 * t + 360);
      }
      if (t > 90) BossPhase = 8;
      break;
    case 8:
      if (t > 50) BossPhase = 9;
      break;
    case 9:
      if (Rem(t, 25 - 5 * L) == 0) {
        F(r1.X, r1.Y, 14, -1);
        F(r2.X, r2.Y, 14, -1);
      }
      // Short bursts: even frames among the first 8 of each 27. Because 27 is odd, the frames hit
      // shift between bursts; t = 28 to 34 gives four shots, and so does t = 54 to 60.
      if (t % 2 == 0 && t % 27 < 8) {
        F(r3.X, r3.Y, 9, (L + 3) * t);
        // Subtracting from 1440, two full turns, reverses the rotation and keeps the angle
        // positive: at Level 1 and t = 200 it is still 640. A negative one would become an aimed
        // shot.
        F(r4.X, r4.Y, 9, 1440 - (L + 3) * t);
      }
      if (t > 200) BossPhase = 10;
      break;
    case 10:
      b.TargetY = 150;
      if (Rem(t, 25 - 5 * L) == 0) {
        // 630 and 450 point up to the right and up to the left, so the two shells cross. Pattern
        // 14 slows down and then bursts into an aimed fan, which brings the threat back to the
        // player.
        F(X - 5, Y - 30, 14, 630);
        F(X + 5, Y - 30, 14, 450);
      }
      if (t % 2 == 0 && t % 27 < 8) {
        F(r3.X, r3.Y, 9, (L + 3) * t);
        F(r4.X, r4.Y, 8, (L + 3) * t);
      }
      if (t > 200) BossPhase = 11;
      break;
    case 11:
      if (Rem(t, 4 - 2 * L) == 0) {
        F(r1.X, r1.Y - 15, 2, -1);
        F(r2.X, r2.Y - 15, 2, -1);
      }
      if (t > 100) BossPhase = 12;
      break;
    case 12:
      b.TargetY = -100;
      if (t > 50) BossPhase = 13;
      break;
    case 13:
      if (t == 5) {
        // The loop includes n, so Level -1, 0 and 1 ask for 4, 9 and 14 beams. EnemyFire drops an
        // x above 300, so fewer may appear.
        const int32_t n = 5 * L + 8;
        for (int32_t i = 0; i <= n; ++i) {
          const int32_t x = PlayRandom(325);
          F(x, 0, 15, -1);
        }
      }
      // The boss is still above the window here; phase 3 sets TargetY to 100 and so brings it
      // back.
      if (t > 200) BossPhase = 3;
      break;
    default:
      break;
  }
  if (BossPhase != before) b.Timer = 0;
}

// Runs boss 5. Phases 0 to 2 are the entry, 3 is the fight with parts 1 to 4, 4 discards them, 5
// is a series of passes, 6 brings in parts 5 to 9 and 7 repeats for good. There is no common timer
// reset at the end, so a phase that hands over must clear the timer itself.
void TSTG::Boss5Step() {
  TBossPart& b = BossParts[0];
  // This record is also the first of the five orbiting parts, so the loops over BossParts[5 + i]
  // write its offsets as well.
  TBossPart& orbit = BossParts[5];  // keeps the orbit angle and radius
  const int32_t L = Level;
  const auto F = [this](int32_t x, int32_t y, int32_t p, int32_t a) { bossstep::Fire(*this, x, y, p, a); };
  const auto S = [this](int32_t a) { return bossstep::Sine(*this, a); };

  b.Timer = b.Timer + 1;

  switch (BossPhase) {
    case 0:
      if (b.Timer == 150) {
        b.Timer = 0;
        BossPhase = 1;
      }
      break;

    case 1:
      b.TargetX = 150;
      b.TargetY = 60;
      b.Y = I16((14 * b.Y + b.TargetY) / 15);
      b.X = I16((14 * b.X + b.TargetX) / 15);
      if (b.Timer == 40) {
        b.Timer = 0;
        BossPhase = 2;
      }
      break;

    case 2:
      for (int i = 1; i <= 4; ++i) BossParts[i].DrawMode = b.Timer / 5 + 10;
      if (b.Timer == 75) {
        for (int i = 1; i <= 4; ++i) BossParts[i].DrawMode = 0;
        StartQuake();
        // Set from the boss table, not added, so a second boss start that
        // runs the entry again cannot lift them out of the hit band.
        RaiseBossLayers(0, 4);
        b.Timer = 0;
        BossPhase = 3;
      }
      break;

    case 3: {
      const TBossPart& r1 = BossParts[1];
      const TBossPart& r2 = BossParts[2];
      const TBossPart& r3 = BossParts[3];
      const TBossPart& r4 = BossParts[4];
      b.Timer = b.Timer % 1200;
      int32_t s = b.Timer % 60;
      int32_t k = b.Timer / 60;
      b.Y = I16((5 * b.Y + b.TargetY) / 6);
      b.X = I16((5 * b.X + b.TargetX) / 6);
      // The boss gets a new target for the last ten frames of a slot, when the s >= 50 test below
      // holds fire. It is thus already moving when the next set starts.
      if (s == 50) {
        const int32_t tx = PlayRandom(100);
        b.TargetX = tx + 100;
        const int32_t ty = PlayRandom(40);
        b.TargetY = ty + 60;
      }
      if (b.HP < 9000) {
        b.Timer = 0;
        BossPhase = 4;
        // Slot 0 holds set 0, so clearing s and k keeps the frame that changes phase free of
        // shots.
        s = 0;
        k = 0;
      }
      if (s >= 50) break;
      if (k < 0 || k > 19) break;  // the tables stop at slot 19
      const int32_t X = b.X, Y = b.Y;
      switch (kPhase3Sets[k]) {
        case 1:
          if (Rem(s, 4 - L) == 1) {
            F(X - 30, Y, 4, 6 * s);
            F(X + 30, Y, 4, 360 - 6 * s);
          }
          break;
        case 2:
          if (Rem(s, 7 - 2 * L) == 1) {
            SweepToggle = 1;
            if (r3.Destroyed == 0) {
              // The pair starts 90 half-degrees to either side of straight down and swings inward.
              // At s = 18 both angles are 180, and after that the streams cross.
              F(r3.X, r3.Y - 10, 13, 270 - 5 * s);
            } else {
              F(X - 25, Y + 3, 13, 270 - 5 * s);
            }
            if (r4.Destroyed == 0) {
              F(r4.X, r4.Y - 10, 13, 5 * s + 90);
            } else {
              F(X + 25, Y - 3, 13, 5 * s + 90);
            }
          }
          break;
        case 3:
          if (Rem(s, 5 - L) == 1) {
            // Pattern 11 flips this toggle before using it. Starting from 1, the left shot fans
            // with 0 and the right one with 1, so they mirror each other whatever was fired
            // before.
            SweepToggle = 1;
            if (r3.Destroyed == 0) {
              F(r3.X, r3.Y - 10, 11, 360 - 7 * s);
            } else {
              F(X - 30, Y + 3, 11, 360 - 7 * s);
            }
            if (r4.Destroyed == 0) {
              F(r4.X, r4.Y - 10, 11, 7 * s);
            } else {
              F(X + 30, Y - 3, 11, 7 * s);
            }
          }
          break;
        case 4:
          if (Rem(s, 3 - L) == 1) {
            F(X + 30, Y + 10, 14, 12 * s);
            F(X - 30, Y + 10, 14, 720 - 12 * s);
          }
          break;
        case 5:
          // Seven rings per slot, at s = 1, 4 and so on up to 19. A destroyed part's replacement
          // turns twice as fast.
          if (s < 20 && s % 3 == 1) {
            if (r1.Destroyed == 0) {
              F(r1.X, r1.Y, 9, (L + 2) * s);
            } else {
              F(X - 20, Y, 9, (2 * L + 4) * s);
            }
            if (r2.Destroyed == 0) {
              F(r2.X, r2.Y, 9, (L + 2) * s);
            } else {
              F(X + 20, Y, 9, (2 * L + 4) * s);
            }
          }
          break;
        case 6:
          if (Rem(s, 5 - L) == 1) {
            if (r1.Destroyed == 0) {
              F(r1.X, r1.Y, 9, 10 * s);
            } else {
              F(X - 30, Y + 3, 9, 10 * s);
            }
            if (r2.Destroyed == 0) {
              F(r2.X, r2.Y, 9, 720 - 10 * s);
            } else {
              F(X + 30, Y - 3, 9, 720 - 10 * s);
            }
          }
          break;
        default:
          break;
      }
      break;
    }

    case 4:
      if (b.Timer == 3) ShowNextMessage();
      // The parts shift by one pixel per frame for 120 frames before they explode and are switched
      // off.
      for (int i = 1; i <= 4; ++i) BossParts[i].OffsetY = I16(BossParts[i].OffsetY + 1);
      if (b.Timer == 120) {
        for (int i = 1; i <= 4; ++i) {
          AddExplosion(BossParts[i].X, BossParts[i].Y, 0, 0, 5);
          BossParts[i].Active = 0;
        }
        b.Timer = 0;
        BossPhase = 5;
      }
      break;

    case 5: {
      if (b.Timer == 1190) {
        b.Timer = 0;
        BossPhase = 6;
      }
      // Read after the reset above, so the frame that ends the phase runs the move of slot 0 once
      // with s = 0. Its ring waits for s = 2 and is not fired.
      const int32_t s = b.Timer % 60;
      const int32_t k = b.Timer / 60;
      if (k < 0 || k > 19) break;  // the tables stop at slot 19
      switch (kPhase5Moves[k]) {
        case 1:
          b.TargetX = 150;
          b.TargetY = 100;
          b.Y = I16((15 * b.Y + 100) / 16);
          b.X = I16((15 * b.X + 150) / 16);
          break;
        case 2:
          if (s == 2)
            for (int32_t j = 0; j <= 24; ++j) F(b.X, b.Y, 13, 30 * j);
          b.TargetX = 150;
          b.TargetY = -150;
          b.Y = I16((15 * b.Y - 150) / 16);
          b.X = I16((15 * b.X + 150) / 16);
          break;
        case 3: {
          // The angle falls from 360 to 6 over the slot, half a turn, so the boss crosses from
          // left to right and dips in the middle. Move 4 raises the angle instead and crosses from
          // right to left. Shots from above Y = -10 are dropped by EnemyFire.
          const int32_t a = 360 - 6 * s;
          b.X = I16(3 * S(a + 180) + 150);
          b.Y = I16(S(a) - 80);
          if (Rem(s, 3 - L) == 0) {
            F(b.X, b.Y, 11, -1);
            F(b.X, b.Y, 9, -1);
          }
          break;
        }
        case 4: {
          const int32_t a = 6 * s;
          b.X = I16(3 * S(a + 180) + 150);
          b.Y = I16(S(a) - 80);
          if (Rem(s, 3 - L) == 0) {
            F(b.X, b.Y, 9, -1);
            F(b.X, b.Y, 14, -1);
            F(b.X, b.Y, 13, 180);
          }
          break;
        }
        default:
          break;
      }
      break;
    }

    case 6: {
      const int32_t t = b.Timer;
      if (t == 3) ShowNextMessage();
      orbit.Timer = (orbit.Timer + 4) % 720;
      const int32_t A = orbit.Timer;
      for (int i = 0; i <= 4; ++i) {
        TBossPart& o = BossParts[5 + i];
        o.DrawMode = t / 5 + 30;
        // Five parts 144 half-degrees apart fill the 720 of a full circle. Adding 180 to the angle
        // turns the sine table into a cosine.
        o.OffsetX = I16(S((144 * i + A + 180) % 720));
        o.OffsetY = I16(S((144 * i + A) % 720));
        o.Active = 1;
      }
      if (t == 74) {
        for (int i = 5; i <= 9; ++i) BossParts[i].DrawMode = 4;
        b.Timer = 0;
        BossPhase = 7;
        // Radius is in thousandths. 1000 is the full size that phase 6 draws, so the orbit goes
        // over to phase 7 without a jump.
        orbit.Radius = 1000;
        orbit.TargetRadius = 1000;
      }
      b.TargetX = 150;
      b.TargetY = 60;
      b.Y = I16((9 * b.Y + 60) / 10);
      b.X = I16((9 * b.X + 150) / 10);
      break;
    }

    case 7: {
      orbit.Timer = (orbit.Timer + 6) % 720;
      b.Timer = b.Timer % 1200;
      const int32_t s = b.Timer % 120;
      const int32_t k = b.Timer / 120;
      // Covers a sixteenth of the remaining distance per frame: from 1000 towards 100 the first
      // step gives 943. The target is the one set by the slot on an earlier call.
      orbit.Radius = (15 * orbit.Radius + orbit.TargetRadius) / 16;
      for (int i = 0; i <= 4; ++i) {
        TBossPart& o = BossParts[5 + i];
        o.OffsetX = I16(S((144 * i + orbit.Timer + 180) % 720) * orbit.Radius / 1000);
        o.OffsetY = I16(S((144 * i + orbit.Timer) % 720) * orbit.Radius / 1000);
      }
      for (int32_t i = 0; i <= 4; ++i) {
        const TBossPart& o = BossParts[5 + i];
        switch (k) {
          case 0:
            orbit.TargetRadius = 100;
            if (Rem(s, 25 - 10 * L) == 12) {
              F(o.X, o.Y, 9, -1);
              const int32_t angle = PlayRandom(720);
              F(o.X, o.Y, 9, angle);
            }
            break;
          case 1:
            orbit.TargetRadius = 800;
            // Beams do not move, so the five stay where the parts were at s = 5 while the orbit
            // turns on.
            if (s == 5) F(o.X, o.Y, 15, 0);
            if (Rem(s, 7 - 2 * L) == 1) {
              F(o.X, o.Y, 10, 6 * s);
              F(o.X, o.Y, 10, 6 * s + 360);
            }
            break;
          case 2:
            orbit.TargetRadius = 350;
            if (Rem(s, 10 - 4 * L) == 1) {
              F(o.X, o.Y, 5, -1);
              F(o.X, o.Y, 6, -1);
            }
            break;
          case 3:
            orbit.TargetRadius = 500;
            // Each part fires in its own direction, 144 half-degrees from the next, and the whole
            // star turns by 3 per frame.
            if (Rem(s, 12 - 3 * L) == 1) F(o.X, o.Y, 7, 144 * i + 3 * s);
            break;
          case 4:
            orbit.TargetRadius = 500;
            if (Rem(s, 12 - 3 * L) == 1) F(o.X, o.Y, 11, 144 * i + 3 * s);
            break;
          case 5:
          case 7:
            orbit.TargetRadius = 200;
            // Takes back the 6 added at the top, which holds the orbit still in slots 5 and 7. The
            // i == 0 test matters: without it the angle would be taken back five times per frame.
            if (i == 0) orbit.Timer = orbit.Timer - 6;
            if (s == 20) F(o.X, o.Y, 15, 0);
            if (s == 70 && i == 0)
              for (int32_t j = 0; j <= 24; ++j) F(b.X, b.Y, 13, 30 * j);
            break;
          case 6:
            orbit.TargetRadius = 600;
            if (Rem(s, 15 - 5 * L) == 1) F(o.X, o.Y, 7, -1);
            break;
          case 8:
            orbit.TargetRadius = 200;
            if (Rem(s, 5 - 2 * L) == 1) {
              const int32_t angle = PlayRandom(720);
              F(o.X, o.Y, 4, angle);
            }
            break;
          case 9:
            orbit.TargetRadius = 200;
            if (Rem(s, 8 - 2 * L) == 1) F(o.X, o.Y, 9, 180);
            break;
          default:
            break;
        }
      }
      break;
    }

    default:
      break;
  }
}

}  // namespace quill
