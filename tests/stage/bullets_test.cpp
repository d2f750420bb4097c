/*
 * Checks how enemies fire and how their bullets move. EnemyFire turns a position, a pattern number
 * and an angle into records in EnemyBullets, along with a sound and sometimes a muzzle particle,
 * and MoveEnemyBullets then advances them frame by frame. Angles run from 0 to 719 for a full
 * turn, with 0 to the right and 180 straight down, and a negative angle aims at the player.
 * Positions and speeds are in hundredths of a pixel, built from a table of sines times 100.
 * Patterns 11 and 12 also share SweepToggle, so tests reset it between shots.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "stage/stg.h"
#include "support/alpha16.h"
#include "support/defs.h"
#include "tests/common/game_fixture.h"

namespace quill {
namespace {

class BulletsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteStatusPictures();
    defs::Alpha = &alpha;
    for (auto& v : alpha.RandomTable) v = 256;  // Random(n) = n / 4
    stg = std::make_unique<TSTG>();
    // Straight below the usual firing point (150, 150), so an aimed shot there means angle 180.
    stg->PlayerX = 150;
    stg->PlayerY = 250;
  }
  void TearDown() override { defs::Alpha = nullptr; }

  // Joins the numbers of all requested sounds with commas, so comparing with "6" also proves that
  // no other sound was asked for.
  std::string Sounds() const {
    std::string s;
    for (size_t i = 0; i < stg->Sounds.size(); ++i)
      if (stg->Sounds[i].Requested) s += (s.empty() ? "" : ",") + std::to_string(i);
    return s;
  }
  int ActiveBullets() const {
    int n = 0;
    for (const auto& b : stg->EnemyBullets) n += b.Active;
    return n;
  }
  int Muzzles() const {
    int n = 0;
    for (const auto& p : stg->Particles) n += p.Active && p.Kind == 1;
    return n;
  }
  // SweepToggle is put back by hand, since patterns 11 and 12 flip it and the next shot would
  // otherwise fan out the other way.
  void Reset() {
    stg->ClearAll();
    stg->ClearSoundRequests();
    stg->SweepToggle = 0;
  }

  test::HeadlessGame game;
  Talpha16 alpha;
  std::unique_ptr<TSTG> stg;
};

// The values index the anim array in the pattern test, so both must keep the same order: zero, the
// frame of the fire angle, the frame of the bullet's own angle, the bullet's number, and one.
enum AnimRule { kZero, kDirF, kOwnF, kIndex, kOne };

// The pattern table as the game defines it; speeds in tenths of a pixel.
struct PatternRow {
  int pattern, sound, count;
  int angleStep;  // bullet k at base + angleStep * k
  int angleBase;  // offset of bullet 0 from the fire angle
  int fx10, fy10, fk10;  // speed in tenths: f10 = fx10 + fk10 * k (fy10 for VY)
  AnimRule anim;
  int kind, box;
  bool muzzle;
};

TEST_F(BulletsTest, EveryPatternAtSeveralAnglesAndAimed) {
  // The bases of patterns 5 and 6 hold for this fixture only: each uses one random draw, which the
  // filled table fixes at a quarter of its range.
  const PatternRow rows[] = {
      {0, 5, 1, 0, 0, 30, 30, 0, kZero, 0, 8, false},     {1, 6, 1, 0, 0, 40, 40, 0, kDirF, 1, 8, false},
      {2, 5, 1, 0, 0, 50, 50, 0, kZero, 2, 8, false},     {3, 6, 3, 60, -60, 40, 40, 0, kOwnF, 1, 8, true},
      {4, 6, 3, 60, -60, 60, 60, 0, kOwnF, 1, 8, true},   {5, 5, 1, 0, -45, 30, 30, 0, kZero, 0, 8, true},
      {6, 6, 1, 0, -30, 40, 40, 0, kOwnF, 1, 8, true},    {7, 7, 6, 0, 0, 30, 30, 5, kIndex, 3, 12, false},
      {8, 6, 12, 60, 0, 30, 30, 0, kOwnF, 0, 8, true},    {9, 6, 12, 60, 0, 60, 60, 0, kOwnF, 1, 8, true},
      {10, 6, 2, 0, 0, 30, 30, 0, kDirF, 1, 8, true},     {11, 6, 6, 25, -75, 30, 20, 4, kOne, 0, 8, true},
      {12, 6, 6, 25, -75, 30, 30, 5, kIndex, 3, 8, true}, {13, 6, 6, 0, 0, 20, 20, 5, kIndex, 0, 8, true},
      {14, 5, 1, 0, 0, 40, 40, 0, kZero, 4, 8, false},
  };
  // The double modulo brings negative angles into the table's range: -60 becomes 660.
  const auto sinOf = [this](int a) { return static_cast<int>(stg->SinTable[((a % 720) + 720) % 720]); };
  const auto cosOf = [&](int a) { return sinOf(a + 180); };
  // Sixteen frames of 45 units each, shifted by 22 so that a frame is centred on its direction.
  // Angle 660 gives 682 / 45 = 15 and so frame 16, and angle 60 gives 82 / 45 = 1 and so frame 2.
  const auto frameOf = [](int a) { return (((a % 720) + 720) % 720 + 22) % 720 / 45 + 1; };
  // Fire angle given, and the angle it means (-1: aimed straight down).
  const int angles[][2] = {{0, 0}, {90, 90}, {200, 200}, {710, 710}, {1500, 60}, {-1, 180}};
  for (const PatternRow& p : rows) {
    for (const auto& ang : angles) {
      SCOPED_TRACE("pattern " + std::to_string(p.pattern) + " angle " + std::to_string(ang[0]));
      Reset();
      const uint16_t before = alpha.RandomIndex;
      stg->EnemyFire(150, 150, p.pattern, ang[0]);
      const int a = ang[1];
      // The mask keeps the difference right when the index wraps round from 1023 to 0.
      EXPECT_EQ((alpha.RandomIndex - before) & 1023, p.pattern == 5 || p.pattern == 6 ? 1 : 0);
      EXPECT_EQ(Sounds(), std::to_string(p.sound));
      EXPECT_EQ(Muzzles(), p.muzzle ? 1 : 0);
      ASSERT_EQ(ActiveBullets(), p.count);
      for (int k = 0; k < p.count; ++k) {
        const TEnemyBullet& b = stg->EnemyBullets[k];
        const int bulletAngle = a + p.angleBase + p.angleStep * k;
        const int s = sinOf(bulletAngle), c = cosOf(bulletAngle);
        // Multiplies before dividing, so the tenths are not lost: bullet 1 of pattern 7 gets 100 *
        // 35 / 10 = 350.
        int vx = c * (p.fx10 + p.fk10 * k) / 10;
        const int vy = s * (p.fy10 + p.fk10 * k) / 10;
        // Pattern 11 needs its own rule because its speed can fall one short of the exact product:
        // 419 instead of 420 for bullet 3 flying straight right.
        if (p.pattern == 11) vx = TSTG::SweepSpeedX(c, k);
        EXPECT_EQ(b.VX, vx) << k;
        EXPECT_EQ(b.VY, vy) << k;
        const int anim[] = {0, frameOf(a), frameOf(bulletAngle), k, 1};
        EXPECT_EQ(b.Anim, anim[p.anim]) << k;
        EXPECT_EQ(b.Kind, p.kind) << k;
        EXPECT_EQ(b.HitX, 0);
        EXPECT_EQ(b.HitY, 0);
        EXPECT_EQ(b.HitWidth, p.box);
        EXPECT_EQ(b.HitHeight, p.box);
        EXPECT_EQ(b.Frame, 0);
        // Two parallel bullets, each 10 pixels to one side of the line of fire. The offset is at
        // right angles to the flight, hence sine for X and cosine for Y.
        if (p.pattern == 10) {
          const int side = k == 0 ? -1 : 1;
          EXPECT_EQ(b.X, 15000 + side * 10 * sinOf(a)) << k;
          EXPECT_EQ(b.Y, 15000 - side * 10 * cosOf(a)) << k;
        } else {
          EXPECT_EQ(b.X, 15000);
          EXPECT_EQ(b.Y, 15000);
        }
      }
    }
  }
  // A few values written out, so the table above cannot drift with the code.
  Reset();
  stg->EnemyFire(150, 150, 7, 0);
  EXPECT_EQ(stg->EnemyBullets[1].VX, 350);
  Reset();
  stg->EnemyFire(150, 150, 11, 75);  // bullet 0 flies at 75 - 75 = 0
  EXPECT_EQ(stg->EnemyBullets[0].VX, 300);
  Reset();
  stg->EnemyFire(150, 150, 11, 0);
  EXPECT_EQ(stg->EnemyBullets[3].VX, 419);  // 4.2 x 100, one short
  EXPECT_EQ(stg->EnemyBullets[3].VY, 0);
  Reset();
  stg->EnemyFire(150, 150, 3, 0);
  EXPECT_EQ(stg->EnemyBullets[0].Anim, 16);
  EXPECT_EQ(stg->EnemyBullets[2].Anim, 2);
  Reset();
  stg->EnemyFire(150, 150, 10, 0);
  EXPECT_EQ(stg->EnemyBullets[0].Y, 16000);
  EXPECT_EQ(stg->EnemyBullets[1].Y, 14000);
  Reset();
  // A pattern number past the last one fires nothing and makes no sound.
  stg->EnemyFire(150, 150, 16, 0);
  EXPECT_EQ(ActiveBullets(), 0);
  EXPECT_EQ(Sounds(), "");
}

TEST_F(BulletsTest, BeamAndAimAtOwnPoint) {
  stg->PlayerX = 150;
  stg->PlayerY = 150;
  // Any negative angle aims, not just -1. With no distance to the player the angle comes out as 0.
  stg->EnemyFire(150, 150, 0, -5);
  EXPECT_EQ(stg->EnemyBullets[0].VX, 300);  // aimed at itself: to the right

  Reset();
  stg->EnemyFire(150, 100, 15, 0);
  EXPECT_EQ(Sounds(), "");
  const TEnemyBullet& b = stg->EnemyBullets[0];
  EXPECT_EQ(b.HitWidth, 0);
  for (int age = 1; age <= 160; ++age) {
    stg->ClearSoundRequests();
    stg->MoveEnemyBullets();
    // The beam is harmless for its first 39 moves, has a hit box from 40 to 119, then stays
    // harmless until it ends at 160. Its sound comes once, when the hit box appears, and not on
    // firing.
    const bool live = age >= 40 && age < 120;
    EXPECT_EQ(Sounds(), age == 40 ? "14" : "") << age;
    EXPECT_EQ(b.Active, age < 160 ? 1 : 0) << age;
    if (age == 160) break;
    EXPECT_EQ(b.Frame, 255);
    EXPECT_EQ(b.HitY, live ? 100 : -100) << age;
    EXPECT_EQ(b.HitWidth, live ? 30 : 0) << age;
    EXPECT_EQ(b.HitHeight, live ? 200 : 0) << age;
    EXPECT_EQ(b.Y, 10000);
  }
}

TEST_F(BulletsTest, BurstSlowsThenFiresASpreadAtThePlayer) {
  stg->EnemyFire(100, 150, 14, 0);
  TEnemyBullet& b = stg->EnemyBullets[0];
  int32_t v = 400, x = 10000;
  const int16_t first[] = {380, 361, 342, 324};
  for (int move = 1; move <= 40; ++move) {
    stg->MoveEnemyBullets();
    // The speed drops before it is added to the position, and each step cuts off the fraction: 361
    // * 95 / 100 is 342, not 342.95. The loop has to round the same way or x drifts apart from the
    // bullet.
    v = v * 95 / 100;
    x += v;
    if (move <= 4) {
      EXPECT_EQ(b.VX, first[move - 1]);
    }
    ASSERT_EQ(b.Kind, 4);
    EXPECT_EQ(b.X, x);
    EXPECT_EQ(b.Frame, (move % 6) + 23);
  }
  // Aim straight down from where it stops.
  stg->PlayerX = x / 100;
  stg->PlayerY = 290;
  stg->ClearSoundRequests();
  stg->MoveEnemyBullets();
  EXPECT_EQ(Sounds(), "6");
  EXPECT_EQ(Muzzles(), 1);
  ASSERT_EQ(ActiveBullets(), 3);
  // The spread fills records 0..2 and all three move in this same frame.
  const int16_t wantVx[] = {static_cast<int16_t>(4 * stg->SinTable[300]), 0,
                            static_cast<int16_t>(4 * stg->SinTable[420])};
  for (int k = 0; k < 3; ++k) {
    const TEnemyBullet& s = stg->EnemyBullets[k];
    EXPECT_EQ(s.Kind, 1) << k;
    EXPECT_EQ(s.VX, wantVx[k]) << k;
    EXPECT_EQ(s.X, x / 100 * 100 + s.VX) << k;
    EXPECT_EQ(s.Y, 15000 + s.VY) << k;
  }
  EXPECT_EQ(stg->EnemyBullets[1].VY, 400);
}

TEST_F(BulletsTest, KindsAnimateAndMove) {
  struct Case {
    uint8_t kind;
    int32_t frame1, frame2;
  } cases[] = {{0, 22, 17}, {1, 4, 4}, {2, 28, 23}, {3, 33, 33}, {6, 0, 0}};
  for (const Case& c : cases) {
    Reset();
    stg->AddEnemyBullet(15000, 15000, 100, -50, 0, 0, 8, 8, 4, c.kind);
    stg->MoveEnemyBullets();
    EXPECT_EQ(stg->EnemyBullets[0].Frame, c.frame1) << int(c.kind);
    stg->MoveEnemyBullets();
    EXPECT_EQ(stg->EnemyBullets[0].Frame, c.frame2) << int(c.kind);
    EXPECT_EQ(stg->EnemyBullets[0].X, 15200);
    EXPECT_EQ(stg->EnemyBullets[0].Y, 14900);
  }
  // Leaving the field on any side ends a bullet at once.
  const int32_t edges[][4] = {{100, 15000, -101, 0}, {29900, 15000, 101, 0}, {15000, 100, 0, -101}, {15000, 29900, 0, 101}};
  for (const auto& e : edges) {
    Reset();
    stg->AddEnemyBullet(e[0], e[1], e[2], e[3], 0, 0, 8, 8, 0, 1);
    stg->MoveEnemyBullets();
    EXPECT_EQ(stg->EnemyBullets[0].Active, 0) << e[0] << "," << e[1];
  }
}

TEST_F(BulletsTest, FiringWindowAndFullList) {
  struct Case {
    int32_t x, y;
    bool fires;
  } cases[] = {{-1, 150, false}, {0, 150, true},  {300, 150, true},  {301, 150, false},
               {150, -11, false}, {150, -10, true}, {150, 310, true}, {150, 311, false}};
  for (const Case& c : cases) {
    Reset();
    stg->EnemyFire(c.x, c.y, 3, 0);
    EXPECT_EQ(ActiveBullets(), c.fires ? 3 : 0) << c.x << "," << c.y;
    EXPECT_EQ(Sounds(), c.fires ? "6" : "") << c.x << "," << c.y;
    EXPECT_EQ(Muzzles(), c.fires ? 1 : 0) << c.x << "," << c.y;
  }
  Reset();
  // Firing is allowed up to 10 pixels above the field, but this bullet flies level, is still
  // outside after its first move and ends there.
  stg->EnemyFire(150, -10, 0, 0);
  stg->MoveEnemyBullets();
  EXPECT_EQ(ActiveBullets(), 0);

  Reset();
  // Bullets use records 0 to 200. When these are full the shot is dropped without touching record
  // 201, though its sound and muzzle particle still come.
  for (int i = 0; i <= 200; ++i) stg->EnemyBullets[i].Active = 1;
  stg->EnemyFire(150, 150, 3, 0);
  EXPECT_EQ(ActiveBullets(), 201);
  EXPECT_EQ(stg->EnemyBullets[201].Active, 0);
  EXPECT_EQ(Sounds(), "6");
  EXPECT_EQ(Muzzles(), 1);
}

TEST_F(BulletsTest, SweepSidesAlternateAndAreShared) {
  // Fire angle 180: bullet 0 flies at 105 with the toggle at 1, at 255 with it at 0.
  stg->EnemyFire(150, 150, 11, 180);
  EXPECT_EQ(stg->SweepToggle, 1);
  EXPECT_EQ(stg->EnemyBullets[0].VX, 183);
  EXPECT_EQ(stg->EnemyBullets[0].VY, 158);
  stg->ClearEnemyBullets();
  // The toggle flips before the side is chosen, so this second shot mirrors the first: same VY,
  // opposite VX.
  stg->EnemyFire(150, 150, 11, 180);
  EXPECT_EQ(stg->SweepToggle, 0);
  EXPECT_EQ(stg->EnemyBullets[0].VX, -183);
  EXPECT_EQ(stg->EnemyBullets[0].VY, 158);
  stg->ClearEnemyBullets();
  stg->EnemyFire(150, 150, 12, 180);
  EXPECT_EQ(stg->SweepToggle, 1);
  EXPECT_EQ(stg->EnemyBullets[0].VX, 183);
  EXPECT_EQ(stg->EnemyBullets[0].VY, 237);
}

TEST_F(BulletsTest, AngleToScalesTheTableAngle) {
  struct Case {
    int32_t dx, dy, want;
  } cases[] = {{0, 0, 0}, {0, 1, 180}, {1, 0, 719}, {65537, 0, 719}, {100, 100, 90}};
  // Straight right gives 719, not 0. Of these cases only a zero distance gives 0.
  for (const Case& c : cases) EXPECT_EQ(stg->AngleTo(c.dx, c.dy), c.want) << c.dx << "," << c.dy;
}

// The fan's speed factors were formed in 80-bit floating point; the integer
// version must give the same speed for every sine/cosine the table holds.
TEST(SweepSpeed, MatchesExtendedPrecisionOverTheWholeRange) {
  // The comparison means something only where long double has a 64-bit mantissa. Skipping leaves
  // the test here, so the fixed values at its end are not checked on other platforms either.
  if (std::numeric_limits<long double>::digits != 64) GTEST_SKIP() << "no 64-bit-mantissa long double here";
  for (int k = 0; k < 6; ++k) {
    // The volatile variables keep the products from being worked out in advance by the compiler in
    // a different precision.
    volatile long double kk = k;
    const long double fx = kk * 0.4L + 3.0L;
    const long double fy = kk * 0.4L + 2.0L;
    for (int c = -100; c <= 100; ++c) {
      volatile long double px = static_cast<long double>(c) * fx;
      volatile long double py = static_cast<long double>(c) * fy;
      // Truncation goes toward zero, so a product just short of a whole number loses one in size
      // on both sides: -15 * 4.2 gives -62, while 10 * 4.2 still gives 42.
      EXPECT_EQ(TSTG::SweepSpeedX(c, k), static_cast<int32_t>(std::trunc(px))) << k << " " << c;
      EXPECT_EQ(TSTG::SweepSpeedY(c, k), static_cast<int32_t>(std::trunc(py))) << k << " " << c;
    }
  }
  EXPECT_EQ(TSTG::SweepSpeedX(100, 3), 419);
  EXPECT_EQ(TSTG::SweepSpeedX(-15, 3), -62);
  EXPECT_EQ(TSTG::SweepSpeedX(10, 3), 42);
}

}  // namespace
}  // namespace quill
