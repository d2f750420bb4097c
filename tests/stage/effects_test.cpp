/*
 * Checks a stage's explosions, particles and score texts by placing records in a TSTG, running its
 * update methods by hand and comparing the outcome with values worked out beforehand. The fixture
 * fills the random table with known numbers, so a test can steer a single draw and count draws
 * through RandomIndex. Record numbers matter: a new record takes the lowest free place and the
 * explosion walk runs upward, which decides whether a child already updates in the frame that
 * created it. Lives are counted in update calls, the ending one included.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "stage/stg.h"
#include "support/alpha16.h"
#include "support/defs.h"
#include "tests/common/game_fixture.h"

namespace quill {
namespace {

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteStatusPictures();
    defs::Alpha = &alpha;
    // A draw scales the table value to n * value / 1024, so 512 makes Random(n) return n / 2 until
    // a test overwrites an entry.
    for (auto& v : alpha.RandomTable) v = 512;
    stg = std::make_unique<TSTG>();
    stg->PlayerX = 150;
    stg->PlayerY = 280;
  }
  // Runs before the members are destroyed, so the global pointer does not outlive alpha. The
  // stage's destructor therefore runs with Alpha already null.
  void TearDown() override { defs::Alpha = nullptr; }

  // Joins the numbers of the requested sounds in ascending order, so requests for 6 and then 1
  // read "1,6".
  std::string Sounds() const {
    std::string s;
    for (size_t i = 0; i < stg->Sounds.size(); ++i)
      if (stg->Sounds[i].Requested) s += (s.empty() ? "" : ",") + std::to_string(i);
    return s;
  }

  test::HeadlessGame game;
  Talpha16 alpha;
  std::unique_ptr<TSTG> stg;
};

// What one update of a lone emitter produced.
struct StepResult {
  // One digit per child: "10" means a kind 1 followed by a kind 0 in a higher record, not a kind
  // ten.
  std::string children;  // kinds of the explosions added, in record order
  int embers = 0;
  int bullets = 0;
  std::string sounds;
  int draws = 0;
};

// The emitter sits in record 100, which the walk reaches last, so its
// children land below it and are harvested before they ever update.
TEST_F(EffectsTest, EveryEmitterKindPerAge) {
  struct Expect {
    int age;
    const char* children;
    int embers, bullets;
    const char* sounds;
    int draws;
  };
  struct KindCase {
    int kind;
    int8_t level;
    int life;  // the update in which the record ends
    std::vector<Expect> steps;  // ages not listed produce nothing
  };
  // The update that ends a record can still emit: kind 3 lives three updates and adds a child in
  // each. Kind 6 appears twice because level 1 fires a second ring of 12 bullets, which costs one
  // more draw.
  std::vector<KindCase> cases = {
      {0, 0, 18, {{2, "", 1, 0, "", 0}}},
      {1, 0, 15, {}},
      {2, 0, 9, {{1, "00001", 3, 0, "0,1", 0}, {2, "", 3, 0, "", 0}, {3, "", 3, 0, "", 0}}},
      {3, 0, 3, {{1, "0", 3, 0, "0", 2}, {2, "0", 3, 0, "", 2}, {3, "0", 3, 0, "", 2}}},
      {4, 0, 9, {{1, "10", 5, 0, "0,2", 4}}},
      {5, 0, 7, {{1, "19", 5, 0, "0,1", 2}}},
      {6, 0, 4, {{1, "10", 31, 12, "1,6", 3}}},
      {6, 1, 4, {{1, "10", 31, 24, "1,6", 4}}},
      {7, 0, 13, {{3, "2", 0, 0, "1", 2}, {6, "2", 0, 0, "1", 2}, {9, "2", 0, 0, "1", 2}, {12, "2", 0, 0, "1", 2}}},
      {8, 0, 8, {{1, "000", 2, 0, "1", 0}, {2, "", 2, 0, "", 0}, {3, "", 2, 0, "", 0},
                 {4, "", 2, 0, "", 0}, {5, "", 2, 0, "", 0}}},
      {9, 0, 26, {{1, "0000", 5, 0, "0", 2}, {6, "0", 1, 0, "0", 2}, {11, "0", 1, 0, "", 2},
                  {16, "0", 1, 0, "", 2}, {21, "0", 1, 0, "", 2}}},
  };
  // Steps every later age repeats.
  const auto repeated = [](int kind, int age) -> Expect {
    switch (kind) {
      case 2: return {age, age > 3 ? "0" : "", 3, 0, "", age > 3 ? 2 : 0};
      case 4: return {age, "0", 5, 0, "0", 2};
      case 5: return {age, "9", 5, 0, "0", 2};
      case 6: return {age, "0", 0, 0, "", 2};
      case 8: return {age, "0", 2, 0, "", 2};
      default: return {age, "", 0, 0, "", 0};
    }
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " level " + std::to_string(c.level));
    stg->ClearAll();
    stg->Level = c.level;
    // Written straight into the record, because AddExplosion would pick the lowest free one and
    // the children would then land above the emitter.
    stg->Explosions[100] = TExplosion{150, 150, 0, 0, 0, 0, static_cast<uint8_t>(c.kind), 1};
    int ended = 0;
    // The limit of 40 lies above the longest listed life, 26. A record that outlasts it leaves
    // ended at 0 and fails the life check.
    for (int age = 1; age <= 40 && !ended; ++age) {
      stg->ClearSoundRequests();
      const uint16_t before = alpha.RandomIndex;
      stg->UpdateExplosions();
      StepResult got;
      // The mask keeps the count right when the index wraps at 1024: from 1022 to 1 the difference
      // is -1021, which masks to 3.
      got.draws = (alpha.RandomIndex - before) & 1023;
      got.sounds = Sounds();
      for (int i = 0; i < 100; ++i) {
        if (!stg->Explosions[i].Active) continue;
        EXPECT_EQ(stg->Explosions[i].Age, 0);
        got.children += static_cast<char>('0' + stg->Explosions[i].Kind);
        // Left active, the children would update in the next step and mix their own embers, sounds
        // and draws into the emitter's counts.
        stg->Explosions[i].Active = 0;
      }
      for (auto& p : stg->Particles) {
        if (p.Active && p.Kind == 5) ++got.embers;
        p.Active = 0;
      }
      for (auto& b : stg->EnemyBullets) {
        if (b.Active) ++got.bullets;
        b.Active = 0;
      }
      // A listed age replaces the repeated step: kind 2 takes "00001" from its list at age 1, but
      // at age 4 falls back to "0" with two draws.
      Expect want = repeated(c.kind, age);
      for (const Expect& e : c.steps)
        if (e.age == age) want = e;
      EXPECT_EQ(got.children, want.children) << "age " << age;
      EXPECT_EQ(got.embers, want.embers) << "age " << age;
      EXPECT_EQ(got.bullets, want.bullets) << "age " << age;
      EXPECT_EQ(got.sounds, want.sounds) << "age " << age;
      EXPECT_EQ(got.draws, want.draws) << "age " << age;
      if (!stg->Explosions[100].Active) ended = age;
    }
    EXPECT_EQ(ended, c.life);
  }
}

TEST_F(EffectsTest, FirstBurstOfKind2AndKind6FirePoints) {
  stg->AddExplosion(100, 120, 0, 0, 2);
  stg->UpdateExplosions();
  struct Child {
    int16_t x, y, dx, dy;
    uint8_t kind;
  } want[] = {{90, 110, -2, -2, 0}, {110, 110, 2, -2, 0}, {110, 130, 2, 2, 0}, {90, 130, -2, 2, 0}, {100, 120, 0, 0, 1}};
  for (int i = 0; i < 5; ++i) {
    const TExplosion& e = stg->Explosions[i + 1];
    // Added above the emitter: already updated once (moved) in this walk.
    EXPECT_EQ(e.Kind, want[i].kind) << i;
    // The first child starts at x 90 with dx -2, so after its one update it stands at 88.
    EXPECT_EQ(e.X, want[i].x + want[i].dx) << i;
    EXPECT_EQ(e.Y, want[i].y + want[i].dy) << i;
    EXPECT_EQ(e.Age, 1) << i;
  }

  stg->ClearAll();
  stg->Level = 1;
  // A full circle is 720 angle units, so the entry 256 gives 720 * 256 / 1024 = 180, a quarter
  // turn. Both ring angles are drawn before the emitter's other draws.
  alpha.RandomTable[alpha.RandomIndex + 1] = 0;    // first ring at angle 0
  alpha.RandomTable[alpha.RandomIndex + 2] = 256;  // second at angle 180
  stg->AddExplosion(150, 100, 0, 0, 6);
  stg->UpdateExplosions();
  // Bullet 0 of each ring: straight right from (150, 120), then from (150, 115).
  EXPECT_EQ(stg->EnemyBullets[0].Y, 12000);
  // Bullet positions are in hundredths of a pixel. Each ring fills 12 records, so the second
  // begins at record 12; its angle of 180 points down, hence VY 300 there.
  EXPECT_EQ(stg->EnemyBullets[0].VX, 300);
  EXPECT_EQ(stg->EnemyBullets[12].Y, 11500);
  EXPECT_EQ(stg->EnemyBullets[12].VY, 300);
}

TEST_F(EffectsTest, LeavingTheFieldEndsAnyKind) {
  struct Case {
    int16_t x, y, dx, dy;
    uint8_t kind;
    // A life of 0 means still active after all 50 updates. Kind 12 has no end of its own within
    // that time, so the field edge decides: x 330 and -30 survive, 340 and -40 do not.
    int life;
  } cases[] = {{300, 150, 10, 0, 12, 4}, {0, 150, -10, 0, 12, 4}, {150, 320, 0, 11, 2, 1}, {150, 150, 0, 0, 12, 0}};
  for (const Case& c : cases) {
    stg->ClearAll();
    stg->Explosions[100] = TExplosion{c.x, c.y, c.dx, c.dy, 0, 0, c.kind, 1};
    int ended = 0;
    for (int u = 1; u <= 50 && !ended; ++u) {
      stg->UpdateExplosions();
      if (!stg->Explosions[100].Active) ended = u;
    }
    EXPECT_EQ(ended, c.life) << c.x << "," << c.y;
  }
}

TEST_F(EffectsTest, FullListsTakeARandomRecordAndNeverTheLast) {
  // Record 100 stays free on purpose: the list must count as full with 0 to 99 in use, and the new
  // explosion must replace one of those.
  for (int i = 0; i <= 99; ++i) stg->Explosions[i].Active = 1;
  uint16_t before = alpha.RandomIndex;
  alpha.RandomTable[before + 1] = 1023;  // Random(100) = 99
  stg->AddExplosion(7, 8, 0, 0, 3);
  EXPECT_EQ(alpha.RandomIndex, before + 1);
  EXPECT_EQ(stg->Explosions[99].X, 7);
  EXPECT_EQ(stg->Explosions[99].Kind, 3);
  EXPECT_EQ(stg->Explosions[100].Active, 0);

  for (int i = 0; i <= 199; ++i) stg->Particles[i].Active = 1;
  before = alpha.RandomIndex;
  alpha.RandomTable[before + 1] = 512;  // Random(200) = 100
  stg->AddParticle(9, 10, 0, 0, 1);
  EXPECT_EQ(alpha.RandomIndex, before + 1);
  EXPECT_EQ(stg->Particles[100].X, 9);
  EXPECT_EQ(stg->Particles[200].Active, 0);

  // A free record costs no draw.
  stg->Particles[150].Active = 0;
  before = alpha.RandomIndex;
  stg->AddParticle(1, 2, 0, 0, 1);
  EXPECT_EQ(alpha.RandomIndex, before);
  EXPECT_EQ(stg->Particles[150].X, 1);

  // Score texts handle a full list differently: once 0 to 49 are taken, "A" goes to record 50 and
  // "B" overwrites it there, without a draw.
  for (int i = 0; i <= 49; ++i) stg->AddScoreText(i, 100, "1");
  stg->AddScoreText(1, 100, "A");
  stg->AddScoreText(2, 100, "B");
  EXPECT_EQ(alpha.RandomIndex, before);
  EXPECT_EQ(stg->ScoreTexts[50].X, 2);
  EXPECT_EQ(stg->ScoreTexts[50].Glyphs[0], 13);
  EXPECT_EQ(stg->ScoreTexts[49].X, 49);
}

TEST_F(EffectsTest, ChildrenAboveTheWalkUpdateNowBelowItNextFrame) {
  stg->Explosions[5] = TExplosion{150, 150, 0, 0, 0, 0, 3, 1};
  // Pushes the child into record 1, so both halves of the test examine the same record. At age 1 a
  // kind 0 emits nothing that could disturb the result.
  stg->Explosions[0].Active = 1;  // kind 0 that keeps record 0 busy
  stg->UpdateExplosions();
  // The emitter's child takes record 1, below it, and waits a frame.
  EXPECT_EQ(stg->Explosions[1].Active, 1);
  EXPECT_EQ(stg->Explosions[1].Age, 0);

  stg->ClearAll();
  stg->Explosions[0] = TExplosion{150, 150, 0, 0, 0, 0, 3, 1};
  stg->UpdateExplosions();
  EXPECT_EQ(stg->Explosions[1].Age, 1);
}

TEST_F(EffectsTest, ParticleKindsFramesAndLives) {
  struct Case {
    uint8_t kind;
    int16_t dx;
    std::vector<int> frames;  // frame after each update that keeps it alive
    // One more than the number of frames, since the ending update records none. Kind 8 ends in its
    // first update and so lists no frames.
    int life;
  } cases[] = {
      {0, 1, {2, 3, 4, 5, 6}, 6}, {1, 1, {8, 9, 10, 11, 12}, 6}, {6, 1, {26}, 2},
      {7, 1, {26, 27, 28, 29, 30, 31}, 7}, {8, 1, {}, 1},
  };
  for (const Case& c : cases) {
    stg->ClearAll();
    stg->AddParticle(100, 100, c.dx, 0, c.kind);
    int ended = 0;
    std::vector<int> frames;
    for (int u = 1; u <= 50 && !ended; ++u) {
      stg->UpdateParticles();
      if (stg->Particles[0].Active) {
        frames.push_back(stg->Particles[0].Frame);
        EXPECT_EQ(stg->Particles[0].X, 100 + u * c.dx);
      } else {
        ended = u;
      }
    }
    EXPECT_EQ(frames, c.frames) << int(c.kind);
    EXPECT_EQ(ended, c.life) << int(c.kind);
  }
}

TEST_F(EffectsTest, EmberClosesOnItsTargetAndSpiralCircles) {
  // The target is the start position plus Random(400) - 200 on each axis, here 150 + 300 - 200 =
  // 250. It is drawn in the first update, not when the ember is added.
  alpha.RandomTable[alpha.RandomIndex + 1] = 768;  // Random(400) = 300: target x 250
  alpha.RandomTable[alpha.RandomIndex + 2] = 256;  // Random(400) = 100: target y 50
  stg->AddSparks(150, 150, 0);
  int32_t x = 150, y = 150;
  for (int u = 1; u <= 27; ++u) {
    stg->UpdateParticles();
    // Each update covers a thirtieth of the remaining way in whole pixels: x goes 150, 153, 156.
    // The expected values must truncate at every step too, or they would drift from the record.
    x = (29 * x + 250) / 30;
    y = (29 * y + 50) / 30;
    ASSERT_EQ(stg->Particles[0].Active, 1) << u;
    EXPECT_EQ(stg->Particles[0].X, x);
    EXPECT_EQ(stg->Particles[0].Y, y);
    EXPECT_EQ(stg->Particles[0].Frame, u > 18 ? (u - 18) / 2 + 19 : 19);
  }
  stg->UpdateParticles();
  EXPECT_EQ(stg->Particles[0].Active, 0);

  // An ember that leaves the field ends at once.
  stg->ClearAll();
  stg->AddParticle(0, 150, 0, 0, 5);
  // Set after AddParticle because the draw comes with the update. The first step then takes x to
  // -200 / 30 = -6, outside the field.
  alpha.RandomTable[alpha.RandomIndex + 1] = 0;  // target x -200
  stg->UpdateParticles();
  EXPECT_EQ(stg->Particles[0].Active, 0);
  // A count of 0 gave an ember above, while -1 must add none.
  stg->AddSparks(1, 1, -1);
  for (const TParticle& q : stg->Particles) EXPECT_EQ(q.Active, 0);

  stg->ClearAll();
  stg->AddParticle(100, 100, 0, 0, 3);
  for (int u = 1; u <= 40; ++u) stg->UpdateParticles();
  const TParticle& p = stg->Particles[0];
  ASSERT_EQ(p.Active, 1);
  // Added with a DX of 0, the spiral now holds its starting x there, so DX is no speed for this
  // kind.
  EXPECT_EQ(p.DX, 100);
  EXPECT_EQ(p.Frame, 40 / 7 + 13);
  // The radius grows by one pixel per update, giving 40 here; the tolerance absorbs rounding to
  // whole pixels.
  EXPECT_NEAR(std::hypot(p.X - 100, p.Y - 100), 40.0, 1.5);
  stg->UpdateParticles();
  EXPECT_EQ(p.Active, 0);
}

TEST_F(EffectsTest, ScoreTextGlyphsPlacementAndLife) {
  struct Case {
    std::string text;
    int32_t y;
    std::vector<uint8_t> glyphs;
    int16_t wantY;
  } cases[] = {
      {"12x3", 10, {2, 3, 11, 4}, 25},
      {"a Z%", 100, {1, 38, 37, 39}, 100},
      {"", 25, {}, 25},
  };
  // Digits map to 1 to 10 and capitals to 12 to 37, while a lowercase "a" gets the same glyph as
  // "0". A y below 25 is raised to 25.
  for (const Case& c : cases) {
    stg->ClearAll();
    stg->AddScoreText(40, c.y, c.text);
    const TScoreText& t = stg->ScoreTexts[0];
    EXPECT_EQ(t.Y, c.wantY) << c.text;
    ASSERT_EQ(t.Length, static_cast<int32_t>(c.glyphs.size())) << c.text;
    EXPECT_EQ(std::vector<uint8_t>(t.Glyphs.begin(), t.Glyphs.begin() + t.Length), c.glyphs) << c.text;
  }
  // Cut to the glyph array's capacity.
  stg->AddScoreText(0, 100, std::string(60, '9'));
  EXPECT_EQ(stg->ScoreTexts[1].Length, ScoreTextCapacity);
  EXPECT_EQ(stg->ScoreTexts[1].Glyphs[43], 10);

  // Record 0 still holds the empty text of the last case, so this also shows that a text without
  // glyphs lasts the full 80 updates.
  int frames = 0;
  while (stg->ScoreTexts[0].Active && frames < 100) {
    stg->UpdateScoreTexts();
    ++frames;
  }
  EXPECT_EQ(frames, 80);
}

TEST_F(EffectsTest, OnlyKinds0And1AreDrawn) {
  alpha.Is565 = 1;
  // Fills the first cell with one colour and all later cells with the other, so a single pixel
  // tells which cell was drawn.
  const auto sheet = [this](int slot, int cell, int cells, uint16_t first, uint16_t second) {
    TSpriteSheet& s = stg->Sheets[slot];
    s.Surface = std::make_unique<TDDDDSurface>(cell * cells, cell);
    s.Surface->FillRect(TRect{0, 0, cell, cell}, first);
    s.Surface->FillRect(TRect{cell, 0, cell * cells, cell}, second);
    s.CellWidth = s.CellHeight = cell;
    s.Loaded = 1;
  };
  sheet(1, 48, 2, 0xF800, 0x07E0);   // cell 1 red, cell 2 green
  sheet(26, 128, 2, 0x1084, 0x2108);  // even channels: the add keeps them
  stg->Explosions[0] = TExplosion{150, 150, 0, 0, 0, 2, 0, 1};  // kind 0 shows cell Age
  // Frame 1 and Age 5 differ so that the two cannot be confused: the first cell's colour must
  // appear, and the sheet has no cell 5.
  stg->Explosions[1] = TExplosion{70, 70, 0, 0, 1, 5, 1, 1};    // kind 1 shows cell Frame
  stg->Explosions[2] = TExplosion{250, 250, 0, 0, 0, 1, 3, 1};  // emitters are invisible
  stg->DrawExplosions();
  EXPECT_EQ(stg->Playfield->Pixel(150, 150), 0x07E0);
  EXPECT_EQ(stg->Playfield->Pixel(70, 70), 0x1084);
  EXPECT_EQ(stg->Playfield->Pixel(250, 250), 0);
}

}  // namespace
}  // namespace quill
