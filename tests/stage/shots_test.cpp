/*
 * Runs the stage's shot, item, enemy, boss part and bullet rules one step at a time and checks the
 * records, score and random draws they leave. The fixture fills the random table with one value,
 * which makes offsets and picks predictable, and helpers put enemies and shots straight into
 * chosen records. A test then calls one step such as HitEnemies, UpdateItems or MovePlayerShots
 * and reads the records back. Kills feed other lists: score texts, explosions, particles and
 * items, so cases run in a loop empty those lists first to find new entries at index 0 again.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "stage/stg.h"
#include "support/alpha16.h"
#include "support/defs.h"
#include "tests/common/game_fixture.h"

namespace quill {
namespace {

class ShotsTest : public ::testing::Test {
 protected:
  ShotsTest() {
    test::WriteStatusPictures();
    alpha.Is565 = 1;
    // A draw Random(n) works out as entry x n div 1024, so 512 gives the middle: 20 for 40, 2 for
    // 4 and 25 for 50. Offsets taken as Random(40) - 20 are then 0.
    for (auto& v : alpha.RandomTable) v = 512;
    defs::Alpha = &alpha;
    stg = std::make_unique<TSTG>();
    stg->PlayerX = 150;
    stg->PlayerY = 250;
    stg->PowerItemValue = 100;
  }
  ~ShotsTest() override { defs::Alpha = nullptr; }

  // Overwrites the whole record, so flash and damage from an earlier case are gone. The default
  // layer 150 is an air enemy; tests pass 100 for a ground one. Blast comes back as the
  // explosion's kind.
  TEnemy& PutEnemy(int i, int x, int y, int layer = 150, int hp = 10, int score = 300) {
    TEnemy& e = stg->Enemies[i];
    e = TEnemy{};
    e.Active = 1;
    e.X = static_cast<int16_t>(x);
    e.Y = static_cast<int16_t>(y);
    e.Layer = static_cast<int16_t>(layer);
    e.HitWidth = 20;
    e.HitHeight = 20;
    e.HitPoint = hp;
    e.Score = score;
    e.Blast = 3;
    return e;
  }
  // The returned reference lets a test set Hits before the shot strikes, which is how a chain
  // already under way is set up.
  TPlayerShot& PutShot(int i, int x, int y, uint8_t kind = 2, uint8_t damage = 10) {
    TPlayerShot& s = stg->PlayerShots[i];
    s = TPlayerShot{};
    s.Active = 1;
    s.X = x;
    s.Y = y;
    s.HitWidth = 10;
    s.HitHeight = 10;
    s.Kind = kind;
    s.Damage = damage;
    return s;
  }

  // The active score texts, decoded from their glyphs.
  std::vector<std::string> Texts() const {
    // Glyph numbers start at 1, hence the - 1, and the string covers glyphs 1 to 39; a text with a
    // glyph outside that range must not reach this helper. Texts come out in record order, which
    // tests rely on when two appear together.
    static const std::string alphabet = "0123456789xABCDEFGHIJKLMNOPQRSTUVWXYZ %";
    std::vector<std::string> out;
    for (const auto& t : stg->ScoreTexts) {
      if (t.Active != 1) continue;
      std::string s;
      for (int c = 0; c < t.Length; ++c) s += alphabet[t.Glyphs[c] - 1];
      out.push_back(s);
    }
    return out;
  }
  int ActiveItems(int kind) const {
    int n = 0;
    for (const auto& it : stg->Items)
      if (it.Active == 1 && it.Kind == kind) ++n;
    return n;
  }
  // Only the Active marks are reset; other fields keep old values. Enemies, shots, the score and
  // the kill count are left for each test to set.
  void ClearEffects() {
    for (auto& t : stg->ScoreTexts) t.Active = 0;
    for (auto& it : stg->Items) it.Active = 0;
    for (auto& e : stg->Explosions) e.Active = 0;
    for (auto& p : stg->Particles) p.Active = 0;
  }

  test::HeadlessGame game;
  Talpha16 alpha;
  std::unique_ptr<TSTG> stg;
};

// Boxes touch when the distance of their centres is less than (size A + size B) div 2 on both
// axes. Widths 8 and 3 give 5, so a distance of 4 touches and 5 does not. The division comes after
// the sum: halving each first would give 4 + 1 = 5 here too, but 0 for two odd widths of 1.
TEST(BoxTest, EdgesAreStrictAndHalfSumsTruncate) {
  struct Case {
    int dx, dy, wA, hA, wB, hB;
    bool touch;
  };
  const Case cases[] = {
      {4, 0, 8, 8, 3, 3, true},    // (8 + 3) div 2 = 5
      {5, 0, 8, 8, 3, 3, false},
      {-4, 0, 8, 8, 3, 3, true},
      {0, 5, 8, 8, 3, 3, false},
      {0, -4, 8, 8, 3, 3, true},
      {0, 0, 0, 0, 2, 2, true},    // a point on a 2 x 2 box's centre
      {1, 0, 0, 0, 2, 2, false},
      {0, 0, 0, 0, 1, 1, false},   // (0 + 1) div 2 = 0: nothing touches
      {9, 9, 20, 20, 0, 0, true},
      {10, 9, 20, 20, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " " << c.wA << "/" << c.wB);
    // The offsets move the box centres: A at (10 + 3, 20 - 2).
    EXPECT_EQ(BoxesTouch(10, 20, 3, -2, c.wA, c.hA, 13 + c.dx, 18 + c.dy, 0, 0, c.wB, c.hB), c.touch);
  }
}

// The enemy list is searched from the lowest index and a main shot is used up by its first hit, so
// record 3 takes the damage although record 7 was filled first. A hit adds 1 point whether or not
// it kills.
TEST_F(ShotsTest, MainShotOverTwoEnemiesHitsTheLowerRecordOnly) {
  PutEnemy(7, 100, 100);
  PutEnemy(3, 100, 100);
  PutShot(5, 100, 100, 2, 4);
  stg->Score = 0;
  stg->HitEnemies();
  EXPECT_EQ(stg->Enemies[3].HitPoint, 6);
  EXPECT_EQ(stg->Enemies[3].Flash, 1);
  EXPECT_EQ(stg->Enemies[7].HitPoint, 10);
  EXPECT_EQ(stg->Enemies[7].Flash, 0);
  EXPECT_EQ(stg->PlayerShots[5].Active, 0);
  EXPECT_EQ(stg->PlayerShots[5].Hits, 1);
  EXPECT_EQ(stg->Score, 1);
  EXPECT_EQ(stg->Particles[0].Active, 1);
  EXPECT_EQ(stg->Particles[0].DY, -4);

  // A splash stays and hits both; an enemy below layer 100 is never hit.
  PutEnemy(9, 100, 100, 60);
  PutShot(6, 100, 100, 4, 1);
  stg->HitEnemies();
  // 10 - 4 from the main shot - 1 from the splash; the untouched enemy goes from 10 to 9.
  EXPECT_EQ(stg->Enemies[3].HitPoint, 5);
  EXPECT_EQ(stg->Enemies[7].HitPoint, 9);
  EXPECT_EQ(stg->Enemies[9].HitPoint, 10);
  EXPECT_EQ(stg->PlayerShots[6].Active, 1);
  EXPECT_EQ(stg->PlayerShots[6].Hits, 2);
}

// The multiplier is 1 + hits div 7, counting the hit that kills: the 6th gives 1, the 7th 2, the
// 14th 3 and the 21st 4. The score is 1 for the hit plus the enemy's points times the multiplier,
// so 13 earlier hits give 1 + 3 x 300 = 901. MaxHit keeps the highest multiplier, not the number
// of hits.
TEST_F(ShotsTest, ChainMultiplierScoreAndTexts) {
  struct Case {
    int hitsBefore;
    int score;
    const char* text;  // empty: no text
    int maxHit;
  };
  const Case cases[] = {
      {5, 1 + 300, "", 1},           // 6th hit: M 1
      {6, 1 + 600, "300x2", 2},      // 7th hit: M 2
      {13, 1 + 900, "300x3", 3},
      {20, 1 + 1200, "300x4", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hitsBefore);
    ClearEffects();
    stg->Score = 0;
    stg->MaxHit = 0;
    stg->KillCount = 50;
    PutEnemy(0, 100, 100, 150, 1, 300);
    // Kind 4 is used because a splash stays after a hit, the way a chain can grow.
    PutShot(0, 100, 100, 4, 1).Hits = static_cast<int16_t>(c.hitsBefore);
    stg->HitEnemies();
    EXPECT_EQ(stg->Enemies[0].Active, 0);
    EXPECT_EQ(stg->Score, c.score);
    EXPECT_EQ(stg->MaxHit, c.maxHit);
    const std::vector<std::string> want = *c.text ? std::vector<std::string>{c.text} : std::vector<std::string>{};
    EXPECT_EQ(Texts(), want);
    EXPECT_EQ(stg->KillCount, 51);
    ASSERT_EQ(stg->Explosions[0].Active, 1);
    EXPECT_EQ(stg->Explosions[0].Kind, 3);
    EXPECT_EQ(stg->Explosions[0].DY, 2);
  }
  // An enemy whose hit points equal the damage dies; one point more lives.
  PutEnemy(0, 100, 100, 150, 10);
  PutShot(0, 100, 100, 1, 10);
  stg->HitEnemies();
  EXPECT_EQ(stg->Enemies[0].Active, 0);
  PutEnemy(0, 100, 100, 150, 11);
  PutShot(0, 100, 100, 1, 10);
  stg->HitEnemies();
  EXPECT_EQ(stg->Enemies[0].Active, 1);
}

TEST_F(ShotsTest, KillCountCycleAndItemDrops) {
  // Drops depend on the count before the kill. Power items number 4 + hits div 14 with this hit
  // included: 13 hits give 4, 14 give 5 and 28 give 6.
  struct Case {
    int killBefore, hits;
    int killAfter, power, bombs;
  };
  const Case cases[] = {
      {0, 0, 1, 4, 0},      // the first kill of a game drops power items
      {10, 12, 11, 4, 0},   // 13 hits with this one
      {20, 13, 21, 5, 0},   // 14
      {100, 27, 101, 6, 0},
      {9, 0, 10, 0, 0},
      {101, 0, 102, 0, 0},
      {107, 0, 108, 0, 1},  // the 108th: a bomb
      {108, 0, 0, 0, 0},    // the 109th: back to 0, nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.killBefore);
    ClearEffects();
    stg->KillCount = c.killBefore;
    PutEnemy(4, 120, 130, 150, 1);
    PutShot(0, 120, 130, 4, 5).Hits = static_cast<int16_t>(c.hits);
    stg->HitEnemies();
    EXPECT_EQ(stg->KillCount, c.killAfter);
    EXPECT_EQ(ActiveItems(0), c.power);
    EXPECT_EQ(ActiveItems(1), c.bombs);
    if (c.power > 0) {
      // Random(40) gives 20 here: the items land on the enemy.
      EXPECT_EQ(stg->Items[0].X, 120);
      EXPECT_EQ(stg->Items[0].Y, 130);
      EXPECT_EQ(stg->Items[0].FallSpeed, 5);
    }
  }
  // Items are clamped into 0..300 across; the 26th overwrites record 25.
  ClearEffects();
  // The last call alone passes 400, so finding 300 in record 25 shows both that it landed there
  // and that it was clamped.
  for (int i = 0; i < 27; ++i) stg->AddItem(static_cast<int16_t>(i == 26 ? 400 : -5), 7, 0);
  EXPECT_EQ(stg->Items[0].X, 0);
  EXPECT_EQ(stg->Items[25].X, 300);
}

TEST_F(ShotsTest, SplashSparkAndDropsDrawYOffsetFirst) {
  // Each pair draws r1 (the y offset) and then r2 (the x offset).
  for (int i = 1; i <= 10; ++i) alpha.RandomTable[i] = static_cast<int16_t>(i % 2 == 1 ? 256 : 768);  // 10, 30
  // The index is advanced before reading, so the first draw takes entry 1. Then y is 120 + 10 - 20
  // = 110 and x is 100 + 30 - 20 = 110; drawn in the other order they would be 130 and 90.
  alpha.RandomIndex = 0;
  stg->KillCount = 0;
  PutEnemy(0, 100, 120, 150, 1);
  PutShot(0, 100, 120, 4, 1);
  stg->HitEnemies();
  EXPECT_EQ(alpha.RandomIndex, 10);  // one spark pair, four item pairs
  EXPECT_EQ(stg->Particles[0].X, 110);
  EXPECT_EQ(stg->Particles[0].Y, 110);
  ASSERT_EQ(ActiveItems(0), 4);
  EXPECT_EQ(stg->Items[0].X, 110);
  EXPECT_EQ(stg->Items[0].Y, 110);
}

TEST_F(ShotsTest, CraterIsBurntIntoTheMapStripAtTheWindowLine) {
  // Sheet 29: four 50 x 50 craters of their own colours.
  const uint32_t colours[] = {0x100000, 0x200000, 0xF80000, 0x400000};
  test::WriteBmp("bmp/destroy.bmp", 200, 50, [&](int x, int) { return colours[x / 50]; });
  stg->LoadSheet("bmp\\destroy.bmp", 50, 50, 4, 1, 29, 0);
  stg->MapStrip->FillRect(TRect{0, 0, 300, 350}, 0);
  stg->MapPos = 1234;  // window line 50 - 234 div 10 = 27
  ASSERT_EQ(stg->MapWindowTop(), 27);
  PutEnemy(2, 100, 120, 100, 1);
  PutShot(0, 100, 120, 2, 1);
  // A count of 5 drops no items and a main shot's spark draws no numbers, so the single draw seen
  // below belongs to the crater.
  stg->KillCount = 5;
  alpha.RandomIndex = 0;
  stg->HitEnemies();
  EXPECT_EQ(alpha.RandomIndex, 1);  // Random(4) = 2
  const TDDDDSurface& strip = *stg->MapStrip;
  const uint16_t crater = alpha.RGBTo16(0xF80000);
  EXPECT_EQ(strip.Pixel(75, 122), crater);
  EXPECT_EQ(strip.Pixel(124, 171), crater);
  EXPECT_EQ(strip.Pixel(74, 122), 0);
  EXPECT_EQ(strip.Pixel(125, 171), 0);
  EXPECT_EQ(strip.Pixel(75, 121), 0);
  EXPECT_EQ(strip.Pixel(75, 172), 0);

  // An air enemy leaves none and draws no number for it.
  stg->MapStrip->FillRect(TRect{0, 0, 300, 350}, 0);
  PutEnemy(2, 100, 120, 150, 1);
  PutShot(0, 100, 120, 2, 1);
  alpha.RandomIndex = 0;
  stg->HitEnemies();
  EXPECT_EQ(alpha.RandomIndex, 0);
  EXPECT_EQ(strip.Pixel(100, 147), 0);
}

// Distance is the sum of the x and y differences and must be below 35 after the step. At (150,
// 217) the item moves to 149, giving 1 + 33 = 34, and is taken; one line higher gives 35.
TEST_F(ShotsTest, ItemPickupDistanceAndHoming) {
  struct Case {
    int x, y;
    bool taken;
    int xAfter;
  };
  // The ship is at (150, 250); the item first steps one pixel toward it.
  const Case cases[] = {
      {185, 250, true, 184},   // 34 after the step
      {186, 250, false, 185},  // 35
      {115, 250, true, 116},
      {114, 250, false, 115},
      {150, 217, true, 149},   // equal x steps left
      {150, 216, false, 149},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    ClearEffects();
    stg->Power = 0;
    stg->AddItem(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), 0);
    stg->UpdateItems();
    EXPECT_EQ(stg->Power, c.taken ? 1 : 0);
    EXPECT_EQ(stg->Items[0].Active, c.taken ? 0 : 1);
    EXPECT_EQ(stg->Items[0].X, c.xAfter);
    EXPECT_EQ(stg->Items[0].Y, c.y);  // 5 div 10 = 0
    EXPECT_EQ(stg->Items[0].FallSpeed, 6);
  }
}

// The current item value is scored first and only then raised by 10, up to 1000, so 995 scores 995
// and leaves 1000. Power stops at 65. Reaching 20, 40 or 60 adds a "POWER UP" text ahead of the
// value.
TEST_F(ShotsTest, PowerProgressionAndBombItems) {
  struct Case {
    int power, value;
    int powerAfter, valueAfter;
    std::vector<std::string> texts;
  };
  const std::vector<Case> cases = {
      {0, 100, 1, 110, {"100"}},
      {59, 250, 60, 260, {"POWER UP", "250"}},
      {19, 100, 20, 110, {"POWER UP", "100"}},
      {65, 995, 65, 1000, {"995"}},
      {64, 1000, 65, 1000, {"1000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.power);
    ClearEffects();
    stg->Power = c.power;
    stg->PowerItemValue = c.value;
    stg->Score = 5;
    // Nothing flushes the sounds in this test, so a request from the previous case would still be
    // set.
    stg->Sounds[11].Requested = 0;
    stg->AddItem(150, 240, 0);
    stg->UpdateItems();
    EXPECT_EQ(stg->Power, c.powerAfter);
    EXPECT_EQ(stg->PowerItemValue, c.valueAfter);
    EXPECT_EQ(stg->Score, 5 + c.value);
    EXPECT_EQ(Texts(), c.texts);
    EXPECT_EQ(stg->Sounds[11].Requested, 1);
  }
  // "POWER UP" shows at the ship.
  ClearEffects();
  stg->Power = 39;
  stg->AddItem(150, 240, 0);
  stg->UpdateItems();
  EXPECT_EQ(stg->ScoreTexts[0].X, 150);
  EXPECT_EQ(stg->ScoreTexts[0].Y, 250);

  // An item falling out resets the value, also one taken in that frame.
  ClearEffects();
  stg->PowerItemValue = 500;
  // Moves the ship far from the item, which then falls 10 div 10 = 1 pixel to 301 and leaves
  // without being taken.
  stg->PlayerY = 0;
  stg->AddItem(20, 300, 0);
  stg->Items[0].FallSpeed = 10;
  stg->UpdateItems();
  EXPECT_EQ(stg->Items[0].Active, 0);
  EXPECT_EQ(stg->PowerItemValue, 100);
  stg->PlayerY = 290;
  stg->PlayerX = 20;
  stg->PowerItemValue = 500;
  stg->AddItem(21, 299, 0);
  // The item falls 2 pixels to 301 and steps to x 20, 11 from the ship, so it is both taken and
  // out of the window; the reset to 100 has to win over the raise.
  stg->Items[0].FallSpeed = 20;
  stg->UpdateItems();
  EXPECT_EQ(stg->PowerItemValue, 100);

  struct Bomb {
    int bombs, bombsAfter, points;
    const char* text;
  };
  // Six bombs are the limit; a further bomb item pays 10000 points and leaves the count alone.
  const Bomb bombs[] = {{2, 3, 0, "EXTRA BOM"}, {5, 6, 0, "EXTRA BOM"}, {6, 6, 10000, "10000 POINTS"}};
  for (const Bomb& b : bombs) {
    SCOPED_TRACE(b.bombs);
    ClearEffects();
    stg->Bombs = static_cast<uint8_t>(b.bombs);
    stg->Score = 0;
    stg->Sounds[12].Requested = 0;
    stg->AddItem(20, 280, 1);
    stg->UpdateItems();
    EXPECT_EQ(stg->Bombs, b.bombsAfter);
    EXPECT_EQ(stg->Score, b.points);
    EXPECT_EQ(Texts(), std::vector<std::string>{b.text});
    EXPECT_EQ(stg->Sounds[12].Requested, 1);
  }
}

// Bullet positions are in hundredths of a pixel while the ship's are whole pixels. With a ship box
// of 2 and a bullet of 4 the reach is 3, so a bullet at 152 hits and one at 154 does not. A beam's
// zero box leaves a reach of 1: it hits only at the exact centre, and moving it one pixel to 151
// is enough to miss.
TEST_F(ShotsTest, HitPlayerRemovesBulletsButLeavesBeams) {
  stg->PlayerHitWidth = 2;
  stg->PlayerHitHeight = 2;
  auto bullet = [&](int i, int x, int y, uint8_t kind, int size) {
    TEnemyBullet& b = stg->EnemyBullets[i];
    b = TEnemyBullet{};
    b.Active = 1;
    b.X = x;
    b.Y = y;
    b.Kind = kind;
    b.HitWidth = b.HitHeight = static_cast<int16_t>(size);
  };
  bullet(3, 15099, 25000, 0, 4);  // centre 150 (div 100 truncates)
  bullet(200, 15250, 25000, 1, 4);
  bullet(9, 15000, 25000, 5, 0);  // a beam's idle box on the ship's centre
  bullet(10, 15400, 25000, 0, 4);
  // Record 201 sits right on the ship to show that the scan ends at record 200.
  bullet(201, 15000, 25000, 0, 4);  // never processed
  EXPECT_TRUE(stg->HitPlayer());
  EXPECT_EQ(stg->EnemyBullets[3].Active, 0);
  EXPECT_EQ(stg->EnemyBullets[200].Active, 0);
  EXPECT_EQ(stg->EnemyBullets[9].Active, 1);
  EXPECT_EQ(stg->EnemyBullets[10].Active, 1);
  EXPECT_EQ(stg->EnemyBullets[201].Active, 1);
  EXPECT_TRUE(stg->HitPlayer());  // the beam alone
  stg->EnemyBullets[9].X = 15100;
  EXPECT_FALSE(stg->HitPlayer());
}

// Parts can be hit on layers 102 to 198 inclusive, and only while part 0, the body, is active.
TEST_F(ShotsTest, BossPartsHitBandDestructionAndTexts) {
  auto part = [&](int i, int layer, int hp) {
    TBossPart& p = stg->BossParts[i];
    p = TBossPart{};
    p.Active = 1;
    p.X = 100;
    p.Y = 100;
    p.Layer = static_cast<int16_t>(layer);
    p.HP = hp;
    p.MaxHP = hp;
    p.HitWidth = p.HitHeight = 20;
    p.Score = 4000;
    p.BlastKind = 5;
    return &p;
  };
  struct Case {
    int layer;
    bool hit;
  };
  for (const Case& c : {Case{101, false}, Case{102, true}, Case{198, true}, Case{199, false}, Case{250, false}}) {
    SCOPED_TRACE(c.layer);
    // The body must be present but is moved to x 0, out of reach of a shot at 100, so that only
    // part 1 can take the hit.
    part(0, 150, 100)->X = 0;
    part(1, c.layer, 100);
    PutShot(0, 100, 100, 2, 1);
    stg->HitBossParts();
    EXPECT_EQ(stg->BossParts[1].HP, c.hit ? 99 : 100);
    EXPECT_EQ(stg->BossParts[1].Flash, c.hit ? 1 : 0);
  }
  // Nothing is hit while the body is absent.
  stg->BossParts[0].Active = 0;
  part(1, 150, 100);
  PutShot(0, 100, 100, 2, 1);
  stg->HitBossParts();
  EXPECT_EQ(stg->BossParts[1].HP, 100);

  struct Kill {
    int hitsBefore;
    int score;
    const char* text;
  };
  // Parts use the same chain multiplier as enemies, but show their score even at a multiplier of
  // 1, where an enemy shows no text.
  for (const Kill& k : {Kill{0, 1 + 4000, "4000"}, Kill{6, 1 + 8000, "4000x2"}}) {
    SCOPED_TRACE(k.hitsBefore);
    ClearEffects();
    part(0, 150, 100)->X = 0;
    part(1, 150, 1);
    for (int i = 0; i <= 200; ++i) stg->EnemyBullets[i].Active = 1;
    stg->Score = 0;
    // For an enemy a count of 0 would drop power items, so this start value makes the empty item
    // list below meaningful.
    stg->KillCount = 0;
    PutShot(0, 100, 100, 4, 1).Hits = static_cast<int16_t>(k.hitsBefore);
    PutShot(1, 100, 100, 4, 1);
    stg->HitBossParts();
    const TBossPart& p = stg->BossParts[1];
    EXPECT_EQ(p.Destroyed, 1);
    EXPECT_EQ(p.Frame, 2);
    EXPECT_EQ(p.HP, 0);  // the second shot skips the destroyed part
    EXPECT_EQ(stg->PlayerShots[1].Hits, 0);
    EXPECT_EQ(stg->Score, k.score);
    EXPECT_EQ(Texts(), std::vector<std::string>{k.text});
    for (int i = 0; i <= 200; ++i) EXPECT_EQ(stg->EnemyBullets[i].Active, 0);
    EXPECT_EQ(stg->Explosions[0].Kind, 5);
    EXPECT_EQ(stg->KillCount, 0);  // parts count no kills
    EXPECT_EQ(ActiveItems(0), 0);
  }
}

TEST_F(ShotsTest, ShotsMoveAnimateAndEnd) {
  // Splash: stops at its 12th move with two particles, ends after 48.
  stg->AddPlayerShot(100, 100, 2, -3, 0, 0, 45, 45, 4, 1);
  TPlayerShot& s = stg->PlayerShots[0];
  // Frames cycle through 1 to 16 as m mod 16 + 1: move 15 shows 16 and move 16 shows 1. The 12th
  // move still shifts the shot before its speed is cleared, hence twelve steps in the final
  // position.
  for (int m = 1; m <= 48; ++m) {
    SCOPED_TRACE(m);
    stg->MovePlayerShots();
    EXPECT_EQ(s.Sheet, 5);
    EXPECT_EQ(s.Frame, m % 16 + 1);
    EXPECT_EQ(s.Active, m <= 47 ? 1 : 0);
    if (m == 12) {
      EXPECT_EQ(s.VX, 0);
      EXPECT_EQ(stg->Particles[1].Kind, 3);
      EXPECT_EQ(stg->Particles[2].Active, 0);
    }
  }
  EXPECT_EQ(s.X, 100 + 2 * 12);
  EXPECT_EQ(s.Y, 100 - 3 * 12);
  // Laser: survives one move.
  stg->AddPlayerShot(100, 100, 0, 0, 0, 0, 40, 10, 10, 1);
  stg->MovePlayerShots();
  EXPECT_EQ(stg->PlayerShots[0].Active, 1);
  stg->MovePlayerShots();
  EXPECT_EQ(stg->PlayerShots[0].Active, 0);
  // Main shots take sheet 3 and their kind as frame; leaving the window ends them.
  stg->AddPlayerShot(100, -2, 0, -9, 0, 0, 4, 4, 3, 1);
  // 305 + 6 = 311 and, for the shot before, -2 - 9 = -11. Sheet and frame are set even in the move
  // that ends a shot.
  stg->AddPlayerShot(305, 100, 6, 0, 0, 0, 4, 4, 1, 1);
  stg->MovePlayerShots();
  EXPECT_EQ(stg->PlayerShots[0].Active, 0);
  EXPECT_EQ(stg->PlayerShots[0].Frame, 3);
  EXPECT_EQ(stg->PlayerShots[0].Sheet, 3);
  EXPECT_EQ(stg->PlayerShots[1].Active, 0);
  // A full list overwrites record Random(50); record 75 is never taken.
  for (int i = 0; i < 75; ++i) stg->AddPlayerShot(1, 1, 0, 0, 0, 0, 1, 1, 2, 1);
  // The 75 shots fill records 0 to 74. With the table at 512, Random(50) is 25, and the index
  // shows that one draw was made.
  alpha.RandomIndex = 0;
  stg->AddPlayerShot(7, 7, 0, 0, 0, 0, 1, 1, 2, 1);
  EXPECT_EQ(alpha.RandomIndex, 1);
  EXPECT_EQ(stg->PlayerShots[25].X, 7);
  EXPECT_EQ(stg->PlayerShots[75].Active, 0);
}

// 2147483547 + 1 + 300 passes the top by 201 and comes out at INT32_MIN + 200. In the second case
// 1 + 2 x INT32_MAX is 2^32 - 1, which reads as -1. Distance does not wrap: it stops at INT32_MAX.
TEST_F(ShotsTest, ScoreWrapsAsThirtyTwoBits) {
  stg->Score = INT32_MAX - 100;
  PutEnemy(0, 100, 100, 150, 1, 300);
  PutShot(0, 100, 100, 2, 1);
  stg->HitEnemies();
  EXPECT_EQ(stg->Score, INT32_MIN + 200);
  stg->Score = 0;
  PutEnemy(0, 100, 100, 150, 1, INT32_MAX);
  PutShot(0, 100, 100, 4, 1).Hits = 12;  // M 2
  stg->HitEnemies();
  EXPECT_EQ(stg->Score, static_cast<int32_t>(1u + 2u * static_cast<uint32_t>(INT32_MAX)));
  EXPECT_EQ(stg->DistanceToPlayer(INT32_MIN, INT32_MIN), INT32_MAX);
  EXPECT_EQ(stg->DistanceToPlayer(140, 260), 20);
}

}  // namespace
}  // namespace quill
