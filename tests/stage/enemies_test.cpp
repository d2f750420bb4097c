#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "stage/stg.h"
#include "support/alpha16.h"
#include "support/defs.h"
#include "tests/common/game_fixture.h"

namespace quill {
namespace {

struct Shot {
  int n, x, y, pattern, angle;  // n = frame of the call, from 1
  bool operator==(const Shot&) const = default;
};

void PrintTo(const Shot& s, std::ostream* os) {
  *os << "{" << s.n << ", " << s.x << ", " << s.y << ", " << s.pattern << ", " << s.angle << "}";
}

struct Step {
  int x, y, frame;
  bool active;
};

struct Trace {
  std::vector<Step> steps;  // steps[n - 1] = record after frame n
  std::vector<Shot> shots;
  int removedAt = 0;  // first frame after which the record was inactive
};

class Recorder : public TSTG::EnemyFireObserver {
 public:
  void Fire(int32_t x, int32_t y, int32_t pattern, int32_t angle) override { shots.push_back({n, x, y, pattern, angle}); }
  int n = 0;
  std::vector<Shot> shots;
};

class EnemiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteStatusPictures();
    defs::Alpha = &alpha;
    for (auto& v : alpha.RandomTable) v = 512;  // Random(n) = n / 2
    stg = std::make_unique<TSTG>();
    stg->PlayerX = 150;
    stg->PlayerY = 250;
    stg->MapSpeed = 10;
    stg->EnemyFireWatch = &rec;
  }
  void TearDown() override { defs::Alpha = nullptr; }

  // Spawns one enemy at (x, -25) into an empty list and moves it for the
  // given frames, recording record 0 and the fire requests.
  Trace Run(uint8_t code, int16_t x, int level, int frames) {
    stg->ClearAll();
    stg->Level = static_cast<int8_t>(level);
    rec.shots.clear();
    stg->SpawnEnemy(x, -25, code);
    Trace t;
    for (int n = 1; n <= frames; ++n) {
      rec.n = n;
      stg->MoveEnemies();
      // Fired bullets and muzzle flashes play no part here; keep the lists
      // from filling (a full particle list would draw random numbers).
      for (auto& b : stg->EnemyBullets) b.Active = 0;
      for (auto& p : stg->Particles) p.Active = 0;
      const TEnemy& e = stg->Enemies[0];
      t.steps.push_back({e.X, e.Y, e.Frame, e.Active == 1});
      if (e.Active != 1 && t.removedAt == 0) t.removedAt = n;
    }
    t.shots = rec.shots;
    return t;
  }

  test::HeadlessGame game;
  Talpha16 alpha;
  Recorder rec;
  std::unique_ptr<TSTG> stg;
};

constexpr int kAimed = -1;

// ---------------------------------------------------------------------------
// Spawn table

struct SpawnRowSpec {
  int code, slot, sheet, movement, pattern, layer, blast, fixedFrame;
};

const SpawnRowSpec kRows[] = {
    {10, 0, 0, 0, 0, 150, 3, 0},     {11, 0, 0, 0, 3, 150, 3, 0},     {20, 1, 0, 1, 1, 150, 3, 0},
    {21, 1, 0, 1, 3, 150, 3, 0},     {30, 2, 1, 1, 8, 140, 2, 1},     {31, 3, 1, 1, 9, 140, 2, 2},
    {32, 4, 1, 1, 0, 140, 2, 3},     {40, 5, 2, 2, 5, 150, 9, 0},     {41, 5, 2, 2, 6, 150, 9, 0},
    {50, 6, 3, 3, 7, 150, 2, 0},     {51, 6, 3, 3, 4, 150, 2, 0},     {60, 7, 4, 4, 0, 150, 6, 0},
    {70, 8, 5, 5, 0, 150, 3, 0},     {80, 9, 6, 6, 0, 130, 9, 0},     {81, 9, 6, 6, 3, 130, 9, 0},
    {82, 9, 6, 6, 8, 130, 9, 0},     {90, 10, 7, 7, 3, 100, 8, 0},    {91, 10, 7, 7, 4, 100, 8, 0},
    {100, 11, 8, 8, 1, 100, 8, 0},   {101, 11, 8, 8, 10, 100, 8, 0},  {110, 12, 9, 9, 1, 100, 8, 0},
    {120, 13, 10, 10, 1, 170, 7, 0}, {130, 14, 1, 11, 13, 170, 2, 5}, {131, 14, 1, 11, 11, 170, 2, 5},
    {132, 14, 1, 11, 12, 170, 2, 5}, {140, 15, 11, 12, 0, 60, 3, 0},  {141, 15, 11, 12, 3, 60, 3, 0},
    {142, 15, 11, 12, 13, 60, 3, 0}, {150, 16, 12, 13, 0, 150, 3, 0}, {151, 16, 12, 13, 3, 150, 3, 0},
    {152, 16, 12, 13, 13, 150, 3, 0}, {153, 16, 12, 13, 8, 150, 3, 0}, {160, 16, 12, 14, 0, 150, 3, 0},
    {161, 16, 12, 14, 3, 150, 3, 0}, {162, 16, 12, 14, 13, 150, 3, 0}, {165, 16, 12, 15, 0, 150, 3, 0},
    {166, 16, 12, 15, 3, 150, 3, 0}, {167, 16, 12, 15, 13, 150, 3, 0}, {170, 17, 13, 16, 0, 100, 8, 0},
};

TEST_F(EnemiesTest, SpawnTableCoversEveryEnemyNumber) {
  // Distinct values per slot; the 32-bit values are cut to 16 bits.
  for (int s = 0; s < EnemySlotCount; ++s) {
    stg->EnemySet.HitOffsetX[s] = 65536 + s;  // low half: s
    stg->EnemySet.HitOffsetY[s] = -(s + 2);
    stg->EnemySet.HitWidth[s] = 10 + s;
    stg->EnemySet.HitHeight[s] = 0x10000 * 3 + 20 + s;
    stg->EnemySet.HitPoint[s] = 1000 + s;
    stg->EnemySet.Score[s] = 100000 * (s + 1);  // kept whole
  }
  stg->EnemySet.HitPoint[9] = 40000;   // 80..82
  stg->EnemySet.HitPoint[10] = 70000;  // 90, 91

  for (int code = 0; code <= 255; ++code) {
    SCOPED_TRACE("enemy number " + std::to_string(code));
    stg->ClearAll();
    TEnemy& e = stg->Enemies[0];
    // Leftovers of an earlier enemy in the record.
    e.Age = 77;
    e.VX = 5;
    e.VY = 6;
    e.Flash = 1;
    e.Frame = 13;
    e.Phase = 99;
    stg->SpawnEnemy(175, -25, static_cast<uint8_t>(code));
    const SpawnRowSpec* row = nullptr;
    for (const auto& r : kRows)
      if (r.code == code) row = &r;
    int active = 0;
    for (const auto& x : stg->Enemies) active += x.Active;
    if (row == nullptr) {
      EXPECT_EQ(active, 0);  // 255 starts the boss; no row, no enemy
      continue;
    }
    ASSERT_EQ(active, 1);
    ASSERT_EQ(e.Active, 1);
    const int s = row->slot;
    EXPECT_EQ(e.X, 175);
    EXPECT_EQ(e.Y, code >= 80 && code <= 82 ? 325 : -25);
    EXPECT_EQ(e.Sheet, row->sheet);
    EXPECT_EQ(e.Movement, row->movement);
    EXPECT_EQ(e.FirePattern, row->pattern);
    EXPECT_EQ(e.Layer, row->layer);
    EXPECT_EQ(e.Blast, row->blast);
    EXPECT_EQ(e.FixedFrame, row->fixedFrame);
    EXPECT_EQ(e.HitX, s);
    EXPECT_EQ(e.HitY, -(s + 2));
    EXPECT_EQ(e.HitWidth, 10 + s);
    EXPECT_EQ(e.HitHeight, 20 + s);
    EXPECT_EQ(e.HitPoint, s == 9 ? -25536 : s == 10 ? 4464 : 1000 + s);
    EXPECT_EQ(e.Score, 100000 * (s + 1));
    EXPECT_EQ(e.Phase, 0);
    EXPECT_EQ(e.Age, 0);
    EXPECT_EQ(e.VX, 0);
    EXPECT_EQ(e.VY, 0);
    EXPECT_EQ(e.Flash, 0);
    EXPECT_EQ(e.Frame, 13);  // left as it was
  }
}

TEST_F(EnemiesTest, FullListOverwritesRecordFifty) {
  stg->EnemySet.Score[0] = 111;
  stg->EnemySet.Score[1] = 222;
  for (int i = 0; i < 50; ++i) stg->SpawnEnemy(25, -25, 10);
  EXPECT_EQ(stg->Enemies[50].Active, 0);
  stg->SpawnEnemy(75, -25, 10);
  EXPECT_EQ(stg->Enemies[50].Active, 1);
  EXPECT_EQ(stg->Enemies[50].X, 75);
  // All 51 in use: record 50 is replaced, nothing else changes.
  stg->SpawnEnemy(125, -25, 20);
  EXPECT_EQ(stg->Enemies[50].X, 125);
  EXPECT_EQ(stg->Enemies[50].Movement, 1);
  EXPECT_EQ(stg->Enemies[50].Score, 222);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(stg->Enemies[i].Movement, 0);
  // A record that frees up is taken before record 50.
  stg->Enemies[17].Active = 0;
  stg->SpawnEnemy(275, -25, 20);
  EXPECT_EQ(stg->Enemies[17].X, 275);
  EXPECT_EQ(stg->Enemies[50].X, 125);
}

TEST_F(EnemiesTest, EqualLayersKeepTheExchangeSortOrderAndDrawInIt) {
  // Records 0, 1, 3 on layer 150 (movement 0 draws Random(40) on its first
  // move), record 2 on the ground layer 100. The exchange sort gives
  // 2, 1, 0, 3: records 0 and 1 change places, unlike a stable sort.
  for (int i = 1; i <= 3; ++i) alpha.RandomTable[i] = static_cast<int16_t>(1000 - 450 * (i - 1));  // 1000, 550, 100
  stg->SpawnEnemy(25, -25, 10);
  stg->SpawnEnemy(75, -25, 10);
  stg->SpawnEnemy(125, -25, 90);
  stg->SpawnEnemy(225, -25, 10);
  stg->MoveEnemies();
  ASSERT_EQ(stg->EnemyOrderCount, 4);
  EXPECT_EQ(std::vector<int>(stg->EnemyOrder.begin(), stg->EnemyOrder.begin() + 4), (std::vector<int>{2, 1, 0, 3}));
  // The draws follow that order: 39, 21, 3 (40 x value / 1024).
  EXPECT_EQ(stg->Enemies[1].Age, 39);
  EXPECT_EQ(stg->Enemies[0].Age, 21);
  EXPECT_EQ(stg->Enemies[3].Age, 3);

  // Inactive records leave the order; a later frame sorts again.
  stg->Enemies[2].Active = 0;
  stg->Enemies[3].Layer = 10;
  stg->MoveEnemies();
  ASSERT_EQ(stg->EnemyOrderCount, 3);
  EXPECT_EQ(std::vector<int>(stg->EnemyOrder.begin(), stg->EnemyOrder.begin() + 3), (std::vector<int>{3, 1, 0}));
}

// ---------------------------------------------------------------------------
// Movements: golden traces worked out from the movement rules, with
// Random(n) = n / 2 and the player at (150, 250) unless a test says other.

struct Point {
  int n, x, y, frame;
};

void ExpectPoints(const Trace& t, const std::vector<Point>& points) {
  for (const Point& p : points) {
    SCOPED_TRACE("frame " + std::to_string(p.n));
    ASSERT_LE(p.n, static_cast<int>(t.steps.size()));
    const Step& s = t.steps[p.n - 1];
    EXPECT_EQ(s.x, p.x);
    EXPECT_EQ(s.y, p.y);
    if (p.frame >= 0) {
      EXPECT_EQ(s.frame, p.frame);
    }
  }
}

TEST_F(EnemiesTest, Movement0DivesThenSwerves) {
  // Age restarts at 20; 3 px a frame down; from age 81 VX -20 a frame.
  Trace t = Run(10, 75, 0, 120);
  ExpectPoints(t, {{1, 75, -22, 2}, {22, 75, 41, 2}, {61, 75, 158, 2}, {62, 75, 161, 1}, {66, 74, 173, 1},
                   {94, -24, 257, 1}});
  EXPECT_EQ(t.removedAt, 95);  // x -30
  EXPECT_EQ(t.shots, (std::vector<Shot>{{22, 75, 41, 0, kAimed}, {62, 75, 161, 0, kAimed}}));

  EXPECT_EQ(Run(10, 75, -1, 120).shots, (std::vector<Shot>{{37, 75, 86, 0, kAimed}, {92, -12, 251, 0, kAimed}}));
  EXPECT_EQ(Run(11, 75, 1, 120).shots, (std::vector<Shot>{{7, 75, -4, 3, kAimed},
                                                           {32, 75, 71, 3, kAimed},
                                                           {57, 75, 146, 3, kAimed},
                                                           {82, 37, 221, 3, kAimed}}));
  // Right of the centre it swerves right, frame 3.
  t = Run(10, 225, 0, 70);
  ExpectPoints(t, {{62, 225, 161, 3}, {66, 226, 173, 3}});
}

TEST_F(EnemiesTest, Movement1BrakesAndDropsAway) {
  Trace t = Run(20, 75, 0, 200);
  ExpectPoints(t, {{1, 75, -18, 2}, {4, 75, 3, 2}, {10, 75, 37, 2}, {30, 75, 87, 2}, {66, 75, 87, 2},
                   {67, 75, 88, 2}, {74, 75, 96, 2}});
  EXPECT_EQ(t.shots, (std::vector<Shot>{{30, 75, 87, 3, 180}, {35, 75, 87, 1, kAimed}}));
  EXPECT_GT(t.removedAt, 74);
  EXPECT_GT(t.steps[t.removedAt - 1].y, 350);
  EXPECT_LE(t.steps[t.removedAt - 2].y, 350);

  EXPECT_EQ(Run(21, 75, -1, 100).shots, (std::vector<Shot>{{35, 75, 87, 3, kAimed}}));
  EXPECT_EQ(Run(21, 75, 1, 100).shots,
            (std::vector<Shot>{{10, 75, 37, 3, kAimed}, {30, 75, 87, 3, 180}, {35, 75, 87, 3, kAimed}}));
  // The fixed frame of numbers 30 to 32 replaces frame 2.
  EXPECT_EQ(Run(31, 75, 0, 5).steps[4].frame, 2);
  EXPECT_EQ(Run(30, 75, 0, 5).steps[4].frame, 1);
}

TEST_F(EnemiesTest, Movement2RushesAndTurnsBack) {
  Trace t = Run(40, 75, 0, 130);
  ExpectPoints(t, {{1, 75, -20, -1}, {30, 75, 95, -1}, {60, 75, 125, -1}, {79, 75, 115, -1}, {109, 75, 25, -1},
                   {118, 75, -20, -1}});
  EXPECT_EQ(t.removedAt, 119);
  std::vector<Shot> normal;
  for (int age = 34; age <= 38; ++age) normal.push_back({age, 75, 95 + 2 * (age - 30), 5, kAimed});
  EXPECT_EQ(t.shots, normal);
  // Facing the player: |360 - angle| div 55 + 1.
  for (int n : {1, 50, 100}) {
    const Step& s = t.steps[n - 1];
    EXPECT_EQ(s.frame, std::abs(360 - stg->AngleTo(150 - s.x, 250 - s.y)) / 55 + 1) << n;
  }
  stg->PlayerX = 75;  // straight below: angle 180, frame 4
  EXPECT_EQ(Run(40, 75, 0, 3).steps[2].frame, 4);

  EXPECT_EQ(Run(41, 75, -1, 50).shots, (std::vector<Shot>{{37, 75, 109, 6, kAimed}, {38, 75, 111, 6, kAimed}}));
  EXPECT_EQ(Run(41, 75, 1, 50).shots.size(), 8u);
  EXPECT_EQ(Run(41, 75, 1, 50).shots[0], (Shot{31, 75, 97, 6, kAimed}));
}

TEST_F(EnemiesTest, Movement3FiresSideGunsWithRecoil) {
  Trace t = Run(50, 75, 0, 130);
  ExpectPoints(t, {{30, 75, 80, 1}, {31, 75, 82, 1}, {60, 75, 110, 1}, {115, 75, -20, 1}});
  EXPECT_EQ(t.removedAt, 116);
  EXPECT_EQ(t.shots, (std::vector<Shot>{{30, 55, 95, 7, 200},
                                        {30, 95, 95, 7, 160},
                                        {38, 35, 106, 5, kAimed},
                                        {38, 115, 106, 5, kAimed},
                                        {39, 35, 108, 5, kAimed},
                                        {39, 115, 108, 5, kAimed},
                                        {40, 35, 110, 5, kAimed},
                                        {40, 115, 110, 5, kAimed},
                                        {41, 35, 111, 5, kAimed},
                                        {41, 115, 111, 5, kAimed}}));
  EXPECT_EQ(Run(51, 75, -1, 60).shots.size(), 2u + 4u);  // ages 40, 41
  t = Run(51, 75, 1, 60);
  ASSERT_EQ(t.shots.size(), 2u + 12u);  // ages 36..41
  EXPECT_EQ(t.shots[2], (Shot{36, 35, 102, 5, kAimed}));
  EXPECT_EQ(t.shots[0].pattern, 4);
}

TEST_F(EnemiesTest, Movement4FallsAndBursts) {
  Trace t = Run(60, 75, 0, 80);
  ExpectPoints(t, {{1, 75, -21, 2}, {8, 75, 7, 9}, {9, 75, 11, 1}, {68, 75, 247, 6}});
  EXPECT_EQ(t.removedAt, 69);
  EXPECT_TRUE(t.shots.empty());
  int bursts = 0;
  for (const auto& x : stg->Explosions)
    if (x.Active && x.Kind == 6) {
      ++bursts;
      EXPECT_EQ(x.X, 75);
      EXPECT_EQ(x.Y, 251);
    }
  EXPECT_EQ(bursts, 1);
}

TEST_F(EnemiesTest, Movement5SwaysAroundItsHome) {
  // Age restarts at 12; sway 30 x Sin[12n] div 100; frames 1,1,2,...,17.
  Trace t = Run(70, 75, 0, 130);
  ExpectPoints(t, {{1, 78, -22, 1}, {2, 81, -19, 2}, {17, 104, 26, 17}, {18, 103, 29, 1}, {19, 102, 32, 1},
                   {25, 90, 50, -1}, {60, 75, 155, -1}, {95, 60, 260, -1}});
  EXPECT_EQ(t.removedAt, 117);
  // Age 106 at (60, 260) is exactly 100 from the player: not far, no shot.
  EXPECT_EQ(t.shots, (std::vector<Shot>{{25, 90, 50, 0, kAimed}, {60, 75, 155, 0, kAimed}}));
  EXPECT_EQ(Run(70, 75, -1, 130).shots, (std::vector<Shot>{{40, 49, 95, 0, kAimed}}));
  EXPECT_EQ(Run(70, 75, 1, 130).shots, (std::vector<Shot>{{10, 101, 5, 0, kAimed},
                                                           {30, 75, 65, 0, kAimed},
                                                           {50, 49, 125, 0, kAimed},
                                                           {70, 101, 185, 0, kAimed},
                                                           {110, 49, 305, 0, kAimed}}));
}

TEST_F(EnemiesTest, Movement6RisesAndPeelsOff) {
  // Starts at y 325 whatever the map passes; age restarts at 7.
  Trace t = Run(80, 75, 0, 150);
  ExpectPoints(t, {{1, 75, 321, 1}, {30, 75, 205, 1}, {31, 75, 201, 2}, {42, 75, 157, 7}, {54, 75, 109, 7},
                   {59, 75, 89, 7}, {60, 75, 86, 10}, {64, 74, 74, 10}, {69, 68, 64, 10}});
  EXPECT_EQ(t.shots, (std::vector<Shot>{{54, 75, 109, 0, kAimed}, {59, 75, 89, 3, kAimed}}));
  ASSERT_GT(t.removedAt, 0);
  EXPECT_LT(t.steps[t.removedAt - 1].x, -30);
  EXPECT_GE(t.steps[t.removedAt - 2].x, -30);

  EXPECT_EQ(Run(82, 75, -1, 100).shots, (std::vector<Shot>{{59, 75, 89, 3, kAimed}}));
  EXPECT_EQ(Run(82, 75, 1, 100).shots,
            (std::vector<Shot>{{54, 75, 109, 8, kAimed}, {59, 75, 89, 3, kAimed}, {69, 68, 64, 3, kAimed}}));
}

TEST_F(EnemiesTest, Movement7TurretTurnsItsGun) {
  // Map stands still; the player lies at 45 degrees down right (angle 90).
  stg->MapSpeed = 0;
  stg->PlayerX = 175;
  stg->PlayerY = 75;
  ASSERT_EQ(stg->AngleTo(100, 100), 90);
  Trace t = Run(90, 75, 0, 100);
  // Phase 180 - 4n until it snaps to 90 at frame 22; gun frame.
  ExpectPoints(t, {{1, 75, -25, 5}, {21, 75, -25, 3}, {22, 75, -25, 3}});
  EXPECT_EQ(stg->Enemies[0].Phase, 90);
  EXPECT_EQ(t.shots, (std::vector<Shot>{{1, 75, -25, 3, 180}, {46, 75, -25, 3, 90}, {91, 75, -25, 3, 90}}));
  EXPECT_EQ(Run(91, 75, 1, 100).shots,
            (std::vector<Shot>{{1, 75, -25, 4, 180}, {31, 75, -25, 4, 90}, {61, 75, -25, 4, 90}, {91, 75, -25, 4, 90}}));
  EXPECT_EQ(Run(91, 75, -1, 100).shots, (std::vector<Shot>{{1, 75, -25, 4, 180}, {61, 75, -25, 4, 90}}));
  // No fire once the turret lies 50 px or more below the player.
  stg->PlayerY = -80;
  EXPECT_TRUE(Run(90, 75, 0, 50).shots.empty());
}

TEST_F(EnemiesTest, MapBorneEnemiesFollowTheMapSpeed) {
  stg->ClearAll();
  stg->SpawnEnemy(75, -25, 90);
  stg->SpawnEnemy(125, -25, 110);
  stg->SpawnEnemy(175, -25, 170);
  stg->SpawnEnemy(225, -25, 100);
  const int speeds[] = {0, 0, 15, 15, 15, 0, 0, 10, 10, 45};
  // y = (10 x -25 + sum of speeds) div 10, truncated toward zero.
  const int ys[] = {-25, -25, -23, -22, -20, -20, -20, -19, -18, -14};
  for (int n = 0; n < 10; ++n) {
    stg->MapSpeed = speeds[n];
    stg->MoveEnemies();
    for (int i = 0; i < 4; ++i) ASSERT_EQ(stg->Enemies[i].Y, ys[n]) << "frame " << n + 1 << " record " << i;
  }
  // The battery leaves below y 332, the turrets below 325.
  stg->MapSpeed = 3540;  // y 340 in one frame
  stg->MoveEnemies();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(stg->Enemies[i].Active, 0) << i;

  stg->ClearAll();
  stg->SpawnEnemy(175, -25, 170);
  stg->MapSpeed = 0;
  stg->MoveEnemies();  // first move: y -25
  stg->Enemies[0].VY = 3320;
  stg->MoveEnemies();
  EXPECT_EQ(stg->Enemies[0].Y, 332);
  EXPECT_EQ(stg->Enemies[0].Active, 1);
  stg->MapSpeed = 10;
  stg->MoveEnemies();
  EXPECT_EQ(stg->Enemies[0].Active, 0);
}

TEST_F(EnemiesTest, Movement8SlidesInFromTheSide) {
  Trace t = Run(100, 75, 0, 360);
  // x - 200, then 2 px a frame in from age 6 to 104; age 105 jumps to 127.
  ExpectPoints(t, {{1, -125, -24, -1}, {5, -125, -20, -1}, {6, -123, -19, -1}, {53, -29, 28, -1},
                   {104, 73, 79, -1}, {105, 73, 80, -1}, {200, 73, 175, -1}, {350, 73, 325, -1}});
  EXPECT_EQ(t.removedAt, 351);
  ASSERT_EQ(t.shots.size(), 6u);
  const int frames[] = {1, 53, 135, 187, 239, 343};  // age 313 at frame 291 is not far
  for (size_t i = 0; i < t.shots.size(); ++i) {
    EXPECT_EQ(t.shots[i].n, frames[i]);
    EXPECT_EQ(t.shots[i].pattern, 1);
    EXPECT_EQ(t.shots[i].x, t.steps[frames[i] - 1].x);
    EXPECT_EQ(t.shots[i].y, t.steps[frames[i] - 1].y);
  }
  EXPECT_EQ(t.shots[0].angle, 180);  // the gun angle before the first turn

  auto frameList = [](const Trace& tr) {
    std::vector<int> v;
    for (const auto& s : tr.shots) v.push_back(s.n);
    return v;
  };
  EXPECT_EQ(frameList(Run(101, 75, 1, 360)), (std::vector<int>{1, 38, 75, 127, 164, 201, 238, 312, 349}));
  EXPECT_EQ(frameList(Run(101, 75, -1, 360)), (std::vector<int>{1, 68, 113, 180, 247, 314}));
  // From the right half it comes in from the right.
  ExpectPoints(Run(100, 225, 0, 10), {{1, 425, -24, -1}, {6, 423, -19, -1}});
}

TEST_F(EnemiesTest, Movement9MachineGunAddsItsOwnBullets) {
  stg->MapSpeed = 0;
  stg->PlayerX = 175;
  stg->PlayerY = 75;
  // Two distinct draws for the two offsets: Random(20) = 2, then 17.
  auto bulletAfter = [this](int level, int frames) {
    stg->ClearAll();
    stg->Level = static_cast<int8_t>(level);
    alpha.RandomIndex = 0;
    alpha.RandomTable[1] = 103;
    alpha.RandomTable[2] = 871;
    stg->SpawnEnemy(75, -25, 110);
    int firstAt = 0;
    for (int n = 1; n <= frames; ++n) {
      stg->ClearSoundRequests();
      stg->MoveEnemies();
      int live = 0;
      for (const auto& b : stg->EnemyBullets) live += b.Active;
      if (live > 0 && firstAt == 0) {
        firstAt = n;
        EXPECT_EQ(stg->Sounds[6].Requested, 1);
        break;
      }
    }
    return firstAt;
  };
  // Phase 180 turns 2 a frame; within 3 of 90 from frame 45; age 46 mod 5 = 1.
  ASSERT_EQ(bulletAfter(0, 60), 46);
  const TEnemyBullet& b = stg->EnemyBullets[0];
  EXPECT_EQ(b.X, 7500 + 7 * -71);   // (17 - 10) x Sin[450]
  EXPECT_EQ(b.Y, -2500 + -8 * 71);  // (2 - 10) x Cos[90]
  EXPECT_EQ(b.VX, 6 * 71);
  EXPECT_EQ(b.VY, 6 * 71);
  EXPECT_EQ(b.Anim, 3);
  EXPECT_EQ(b.Kind, 1);
  EXPECT_EQ(b.HitWidth, 8);
  EXPECT_EQ(b.HitHeight, 8);
  EXPECT_EQ(stg->Enemies[0].Frame, 3);
  EXPECT_EQ(bulletAfter(1, 60), 31);   // turns 3 a frame
  EXPECT_EQ(bulletAfter(-1, 120), 91);  // turns 1 a frame
  EXPECT_TRUE(rec.shots.empty());       // never through the fire patterns
}

TEST_F(EnemiesTest, Movement10RisesHoversAndCyclesAttacks) {
  Trace t = Run(120, 75, 0, 830);
  ExpectPoints(t, {{1, 76, 366, 1}, {44, 108, 75, 1}, {45, 108, 75, 1}, {120, 46, 75, 1}, {701, 55, 74, 1},
                   {825, 59, -50, 1}});
  EXPECT_EQ(t.removedAt, 826);
  auto firstCycle = [](const Trace& tr) {
    std::vector<Shot> v;
    for (const auto& s : tr.shots)
      if (s.n <= 404) v.push_back(s);
    return v;
  };
  std::vector<Shot> c = firstCycle(t);
  ASSERT_EQ(c.size(), 17u + 28u + 5u + 28u);
  EXPECT_EQ(c[0], (Shot{49, 108, 75, 5, kAimed}));
  EXPECT_EQ(c[17], (Shot{120, 11, 85, 10, 30}));
  EXPECT_EQ(c[18], (Shot{120, 81, 85, 10, 330}));
  EXPECT_EQ(c[45].pattern, 8);
  EXPECT_EQ(c[45].n, 45 + 144);
  EXPECT_EQ(c[45].angle, 144);
  EXPECT_EQ(t.shots[78].n, 405);  // m = 0 of the second cycle
  EXPECT_EQ(firstCycle(Run(120, 75, 1, 404)).size(), 23u + 36u + 6u + 36u);
  EXPECT_EQ(firstCycle(Run(120, 75, -1, 404)).size(), 14u + 24u + 3u + 24u);
}

TEST_F(EnemiesTest, Movement11DriftsWithARotatingGun) {
  Trace t = Run(130, 75, 0, 300);
  ExpectPoints(t, {{1, 76, -24, 5}, {100, 175, 75, 5}, {275, 350, 250, 5}});
  EXPECT_EQ(t.removedAt, 276);
  ASSERT_EQ(t.shots.size(), 46u);
  EXPECT_EQ(t.shots[0], (Shot{1, 76, -24, 13, 30}));
  EXPECT_EQ(t.shots[1], (Shot{7, 82, -18, 13, 210}));
  EXPECT_EQ(t.shots[4], (Shot{25, 100, 0, 13, 30}));
  // HARD also fires at the age of leaving (276, x 351).
  t = Run(131, 75, 1, 300);
  ASSERT_EQ(t.shots.size(), 56u);
  EXPECT_EQ(t.shots.back(), (Shot{276, 351, 251, 11, 30 * 276 % 720}));
  EXPECT_EQ(Run(132, 75, -1, 300).shots.size(), 40u);
  ExpectPoints(Run(130, 225, 0, 10), {{10, 215, -15, 5}});
}

TEST_F(EnemiesTest, Movement12RisesAndTakesOff) {
  Trace t = Run(141, 75, 0, 400);
  // Age restarts at 11; y 325 - 3 a frame; speeds up from age 106.
  ExpectPoints(t, {{1, 75, 322, 1}, {95, 75, 40, 2}, {105, 75, 25, 4}, {119, 75, 30, 6}, {120, 75, 32, 7},
                   {130, 75, 59, 9}, {140, 75, 106, 10}});
  EXPECT_EQ(t.shots, (std::vector<Shot>{{130, 75, 59, 3, kAimed}}));
  EXPECT_EQ(t.removedAt, 391);  // age 401
  EXPECT_EQ(Run(142, 75, 1, 200).shots, (std::vector<Shot>{{130, 75, 59, 13, kAimed}, {130, 75, 59, 14, kAimed}}));

  // Not hittable (layer 60) until age 130 lifts it to 160.
  Run(140, 75, 0, 119);
  EXPECT_EQ(stg->Enemies[0].Layer, 60);
  stg->MoveEnemies();
  EXPECT_EQ(stg->Enemies[0].Layer, 160);
}

TEST_F(EnemiesTest, Movement13SpiralsIn) {
  Trace t = Run(150, 75, 0, 360);
  ExpectPoints(t, {{1, 389, 93, 2}, {140, 167, 198, 6}, {180, 210, 100, 1}, {199, 182, 75, 2},
                   {200, 180, 75, 3}, {220, 156, 61, -1}, {249, 121, 74, -1}, {349, 121, -226, -1}});
  EXPECT_EQ(t.removedAt, 350);
  EXPECT_EQ(t.shots, (std::vector<Shot>{{140, 167, 198, 0, 180}, {180, 210, 100, 0, 180}}));
  EXPECT_EQ(Run(151, 75, -1, 360).shots, (std::vector<Shot>{{180, 210, 100, 3, 180}}));
  EXPECT_EQ(Run(152, 75, 1, 360).shots,
            (std::vector<Shot>{{140, 167, 198, 13, 180}, {180, 210, 100, 13, 180}, {220, 156, 61, 13, kAimed}}));
}

TEST_F(EnemiesTest, Movements14And15ArcAcrossAndLeaveUpward) {
  Trace t = Run(160, 75, 0, 140);  // age restarts at 57
  ExpectPoints(t, {{1, 310, 440, 4}, {2, 313, 434, 5}, {64, 235, 137, -1}, {104, 49, 50, -1}, {109, 22, 50, -1},
                   {110, 22, 48, -1}, {134, 22, 0, -1}});
  EXPECT_EQ(t.removedAt, 135);
  EXPECT_EQ(t.shots, (std::vector<Shot>{{64, 235, 137, 0, kAimed}, {104, 49, 50, 0, kAimed}}));
  EXPECT_EQ(Run(161, 75, -1, 140).shots, (std::vector<Shot>{{64, 235, 137, 3, kAimed}}));
  EXPECT_EQ(Run(160, 25, 0, 1).steps[0].frame, 69 % 9 + 1);
  EXPECT_EQ(Run(160, 275, 0, 1).steps[0].frame, 7 % 9 + 1);

  t = Run(165, 225, 0, 180);  // age restarts at 19
  ExpectPoints(t, {{1, 104, 596, 2}, {102, 68, 134, -1}, {142, 254, 50, -1}, {147, 281, 50, -1},
                   {148, 281, 48, -1}, {172, 281, 0, -1}});
  EXPECT_EQ(t.removedAt, 173);
  EXPECT_EQ(t.shots, (std::vector<Shot>{{102, 68, 134, 0, kAimed}, {142, 254, 50, 0, kAimed}}));
  EXPECT_EQ(Run(167, 225, -1, 180).shots, (std::vector<Shot>{{102, 68, 134, 13, kAimed}}));
}

TEST_F(EnemiesTest, Movement16RunsItsEightStageProgram) {
  stg->MapSpeed = 0;
  stg->Enemies[0].Frame = 3;  // left by an earlier enemy
  Trace t = Run(170, 75, 0, 580);
  // Run clears the list but keeps Frame: the animation starts from it.
  EXPECT_EQ(t.steps[0].frame, 5);
  EXPECT_EQ(t.steps[1].frame, 2);
  EXPECT_EQ(t.steps[2].frame, 4);
  EXPECT_EQ(t.steps[3].frame, 1);
  EXPECT_EQ(t.steps[4].frame, 3);
  // Stage 2 from phase 181, m = 37: pattern 3 at 5m; then stage 3 etc.
  ASSERT_GE(t.shots.size(), 64u);
  EXPECT_EQ(t.shots[0], (Shot{1, 75, -25, 3, 185}));
  EXPECT_EQ(t.shots[3], (Shot{28, 75, -25, 3, 320}));
  EXPECT_EQ(t.shots[4], (Shot{37, 75, -25, 10, 5}));    // stage 3, m 1
  EXPECT_EQ(t.shots[12], (Shot{109, 75, -25, 13, 5}));  // stage 4
  EXPECT_EQ(t.shots[20], (Shot{181, 75, -25, 8, 1}));   // stage 5: angle m
  EXPECT_EQ(t.shots[28], (Shot{253, 75, -25, 13, 5}));  // stage 6
  EXPECT_EQ(t.shots[36], (Shot{325, 75, -25, 3, 5}));   // stage 7 (71 frames)
  EXPECT_EQ(t.shots[44], (Shot{396, 75, -25, 10, 5}));  // stage 0 at phase 1
  EXPECT_EQ(t.shots[52], (Shot{468, 75, -25, 8, 1}));   // stage 1
  EXPECT_EQ(t.shots[60], (Shot{540, 75, -25, 3, 5}));   // stage 2 again
  EXPECT_EQ(t.shots[64], (Shot{576, 75, -25, 3, 185}));  // phase 181 again
  EXPECT_EQ(Run(170, 75, 1, 575).shots.size(), 6u + 12u * 7u + 6u);
  EXPECT_EQ(Run(170, 75, -1, 575).shots.size(), 3u + 6u * 7u + 3u);
}

// ---------------------------------------------------------------------------

TEST_F(EnemiesTest, LevelsOutsideTheRangeNeverDivideByZero) {
  const int codes[] = {10, 20, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 165, 170};
  for (int level : {2, 3, 4, 5, 6, 9, 127, -2, -3, -128}) {
    for (int code : codes) {
      SCOPED_TRACE("level " + std::to_string(level) + " enemy " + std::to_string(code));
      stg->MapSpeed = 10;
      Run(static_cast<uint8_t>(code), 75, level, 720);
    }
  }
  // A zero interval holds the fire: the turret at level 3 (45 - 45).
  stg->MapSpeed = 0;
  stg->PlayerX = 175;
  stg->PlayerY = 75;
  EXPECT_TRUE(Run(90, 75, 3, 200).shots.empty());
  // The battery at level 3 (9 - 9) and the drifter at 6 (6 - 6) too.
  EXPECT_TRUE(Run(170, 75, 3, 600).shots.empty());
  EXPECT_TRUE(Run(130, 75, 6, 300).shots.empty());
  // The large enemy at level 4 loses the attacks whose interval is 0 and
  // keeps the sweeps (5 - 4 = 1: every frame of those stretches).
  Trace t = Run(120, 75, 4, 404);
  for (const auto& s : t.shots) EXPECT_EQ(s.pattern, 10);
  EXPECT_EQ(t.shots.size(), 2u * 72u * 2u);
}

TEST_F(EnemiesTest, AgeRestartedAtZeroDoesNotRepeatTheFirstMove) {
  // A first-move draw of 0 brings Age back to 1 on the second move; that
  // move is no first move: no second draw, the sway keeps its home x.
  alpha.RandomTable[1] = 0;
  for (int code : {10, 70, 80}) {
    SCOPED_TRACE("enemy number " + std::to_string(code));
    alpha.RandomIndex = 0;
    Trace t = Run(static_cast<uint8_t>(code), 75, 0, 3);
    EXPECT_EQ(alpha.RandomIndex, 1);
    EXPECT_EQ(stg->Enemies[0].Age, 2);
    if (code == 70) {
      EXPECT_EQ(t.steps[1].x, 75 + 21 * 30 / 100);  // home 75, Sin[24] = 21
      EXPECT_EQ(stg->Enemies[0].VX, 75);
    }
  }
}

TEST_F(EnemiesTest, MovementsAboveSixteenOnlyAge) {
  stg->AddEnemy(100, 100, 150, 0, 0, 8, 8, 0, 4, 1, 17, 0, 0, 0, 0);
  stg->MoveEnemies();
  const TEnemy& e = stg->Enemies[0];
  EXPECT_EQ(e.Active, 1);
  EXPECT_EQ(e.X, 100);
  EXPECT_EQ(e.Y, 100);
  EXPECT_EQ(e.Age, 1);
  EXPECT_EQ(e.Frame, 4);
}

}  // namespace
}  // namespace quill
