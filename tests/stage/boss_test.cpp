/*
 * Runs a boss through its life with no window: loading its records and pictures, the warning,
 * smoke from damaged parts, and death. Record 0 of BossParts is the body and the others are parts
 * placed by offsets from it. A test calls LoadBoss, then StartBoss, then UpdateBoss or
 * BossDeathStep once per frame, and reads the stage object's public state after each call.
 * Pictures are written to disk first, and the random table is filled by hand so that each draw has
 * a known result.
 */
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

// Each test gets its own stage object, random table and headless game, so a table entry changed by
// one test does not reach the next.
class BossTest : public ::testing::Test {
 protected:
  BossTest() {
    test::WriteStatusPictures();
    alpha.Is565 = 1;
    // A draw scales its range by entry / 1024, so 512 makes Random(n) return n / 2. Tests that
    // care about the order of draws overwrite single entries.
    for (auto& v : alpha.RandomTable) v = 512;
    defs::Alpha = &alpha;
    stg = std::make_unique<TSTG>();
  }
  // The body of a destructor runs before the members are destroyed, so the global pointer is
  // already null when stg goes away.
  ~BossTest() override { defs::Alpha = nullptr; }

  // Boss pictures of a stage: two cells of (10 + n) x 8, the right one a
  // different colour.
  static void WriteBossSheets(int stage, int count = 10) {
    // The cell width differs for each n, so a sheet loaded into the wrong slot shows up as a wrong
    // CellWidth. Picture 3, for example, is 26 pixels wide and gives two cells of 13.
    for (int n = 0; n < count; ++n)
      test::WriteBmp("bmp/Boss" + std::to_string(stage) + std::to_string(n) + ".bmp", 2 * (10 + n), 8,
                     [n](int x, int) { return x < 10 + n ? 0x40FF40u : 0xFF4040u; });
  }

  // Kinds come back in slot order, so element 0 is the explosion in the lowest active slot. The
  // death test relies on this to find the big one.
  std::vector<int> ExplosionKinds() const {
    std::vector<int> k;
    for (const auto& e : stg->Explosions)
      if (e.Active == 1) k.push_back(e.Kind);
    return k;
  }
  int ActiveExplosions() const { return static_cast<int>(ExplosionKinds().size()); }

  // Members are destroyed in reverse order of declaration: stg goes first, while alpha and game
  // still exist. Keep stg last.
  test::HeadlessGame game;
  Talpha16 alpha;
  std::unique_ptr<TSTG> stg;
};

// One expected row for a boss record. Row 0 holds the body's start position. For a part, x and y
// are the body's start plus the part's offset, so stage 1 record 1 at (5, 407) with the body at
// (100, 400) means an offset of (-95, 7).
struct PartExpect {
  int record;
  int x, y, layer, hp, score, hitX, hitY, hitW, hitH, blast, sheet, mode, active;
};

TEST_F(BossTest, SetupPerStageAndFirstUpdatePlacesTheParts) {
  struct Case {
    int stage;
    int targetX, targetY;
    std::vector<PartExpect> parts;  // x, y after the first update
  };
  // A row of zeros stands for a record the stage does not use. One stage object serves all the
  // cases, so these rows also catch leftovers: stage 4 must clear record 5, which stage 1 had
  // filled with 2000 HP.
  const std::vector<Case> cases = {
      {1, 1, -100,
       {{0, 100, 400, 55, 3000, 10000, 0, -15, 50, 40, 0, 0, 0, 1},
        {1, 5, 407, 50, 1500, 4000, -10, 8, 50, 27, 5, 1, 0, 1},
        {2, 195, 407, 50, 1500, 4000, 10, 8, 50, 27, 5, 2, 0, 1},
        {3, 40, 420, 60, 1000, 1000, 0, 0, 34, 42, 5, 3, 0, 1},
        {4, 160, 420, 60, 1000, 1000, 0, 0, 34, 42, 5, 3, 0, 1},
        {5, 100, 425, 60, 2000, 2000, 0, 0, 40, 42, 5, 4, 0, 1},
        {6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
      {2, 1, -100,
       {{0, 150, 150, 160, 3500, 10000, 0, 0, 40, 50, 0, 0, 0, 1},
        {1, 110, 120, 170, 2000, 4000, 0, 0, 25, 30, 5, 1, 0, 1},
        {4, 215, 180, 180, 2000, 3000, 0, 0, 35, 50, 5, 4, 0, 1},
        {6, 190, 255, 150, 2000, 2500, 0, 0, 70, 40, 5, 6, 0, 1},
        {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
      {3, 0, 0,
       {{0, 150, -100, 140, 4200, 10000, 0, -30, 30, 30, 0, 0, 0, 1},
        {2, 176, -170, 150, 1500, 4000, 0, 0, 20, 20, 5, 2, 0, 1},
        {4, 200, -91, 150, 2500, 2000, 0, 0, 20, 50, 5, 4, 0, 1},
        {6, 249, -111, 150, 2000, 2500, 0, 0, 40, 80, 5, 6, 0, 1}}},
      {4, 150, 450,
       {{0, 150, 450, 150, 6000, 10000, 0, -30, 40, 20, 5, 0, 0, 1},
        {1, 30, 360, 160, 2000, 4000, 0, 0, 60, 80, 5, 1, 0, 1},
        {3, 79, 390, 160, 2500, 2000, 0, 0, 38, 90, 5, 3, 0, 1},
        {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
      {5, 0, 600,
       {{0, 150, 400, 70, 15000, 5000, 0, 0, 40, 40, 5, 0, 0, 1},
        {1, 100, 450, 60, 4500, 5000, 0, 0, 40, 40, 5, 1, 9, 1},
        {4, 230, 430, 50, 3500, 6000, 0, 0, 40, 40, 5, 4, 9, 1},
              // The orbiting parts stay inactive until the program needs them.
        {5, 150, 400, 190, 3000, 10000, 0, 0, 10, 10, 5, 5, 4, 0},
        {9, 150, 400, 190, 3000, 10000, 0, 0, 10, 10, 5, 5, 4, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stage " + std::to_string(c.stage));
    WriteBossSheets(c.stage);
    stg->LoadBoss(static_cast<uint8_t>(c.stage));
    const TBossPart& body = stg->BossParts[0];
    EXPECT_EQ(body.Active, 0);  // hidden until the boss cell
    EXPECT_EQ(body.BossType, c.stage);
    EXPECT_EQ(body.TargetX, c.targetX);
    EXPECT_EQ(body.TargetY, c.targetY);
    const int startX = c.parts[0].x, startY = c.parts[0].y;
    for (const PartExpect& e : c.parts) {
      SCOPED_TRACE("record " + std::to_string(e.record));
      const TBossPart& p = stg->BossParts[e.record];
      // True for a real part, false for the body and for the unused rows with 0 HP. Until the
      // first update a part's own X and Y stay 0, and its place is known only through the offset.
      const bool part = e.record > 0 && e.hp > 0;
      EXPECT_EQ(p.X, part ? 0 : e.x);
      EXPECT_EQ(p.Y, part ? 0 : e.y);
      // Inactive parts, such as stage 5 records 5 and 9, are attached but keep a zero offset.
      EXPECT_EQ(p.OffsetX, part && e.active ? e.x - startX : 0);
      EXPECT_EQ(p.OffsetY, part && e.active ? e.y - startY : 0);
      EXPECT_EQ(p.Attached, part ? 1 : 0);
      EXPECT_EQ(p.Layer, e.layer);
      EXPECT_EQ(p.HP, e.hp);
      EXPECT_EQ(p.MaxHP, e.hp);
      EXPECT_EQ(p.Score, e.score);
      EXPECT_EQ(p.HitX, e.hitX);
      EXPECT_EQ(p.HitY, e.hitY);
      EXPECT_EQ(p.HitWidth, e.hitW);
      EXPECT_EQ(p.HitHeight, e.hitH);
      EXPECT_EQ(p.BlastKind, e.blast);
      EXPECT_EQ(p.Sheet, e.sheet);
      EXPECT_EQ(p.DrawMode, e.mode);
      // The body's row says active, yet it must still be hidden here, because StartBoss has not
      // run.
      EXPECT_EQ(p.Active, e.record == 0 ? 0 : e.active);
      EXPECT_EQ(p.Timer, 0);
    }
    // The first update places the active parts on the body, wherever the
    // stage's program moved it.
    stg->StartBoss();
    stg->UpdateBoss();
    for (const PartExpect& e : c.parts) {
      SCOPED_TRACE("placed " + std::to_string(e.record));
      const TBossPart& p = stg->BossParts[e.record];
      EXPECT_EQ(p.Frame, e.active == 1 ? 1 : 0);
      // The body has no offset to check, and inactive parts are not placed.
      if (e.record == 0 || e.active == 0) continue;
      EXPECT_EQ(p.X, body.X + p.OffsetX);
      EXPECT_EQ(p.Y, body.Y + p.OffsetY);
    }
    // Cells are half the picture wide; stage 5 flashes only its body.
    for (int n = 0; n <= 9; ++n) {
      // Picture n of the boss lands in sheet slot 30 + n.
      const TSpriteSheet& s = stg->Sheets[30 + n];
      EXPECT_EQ(s.Loaded, 1);
      EXPECT_EQ(s.CellWidth, 10 + n);
      EXPECT_EQ(s.CellHeight, 8);
      EXPECT_EQ(s.FrameCount, 2);
      EXPECT_EQ(s.HasFlash, c.stage < 5 || n == 0 ? 1 : 0);
    }
  }
}

TEST_F(BossTest, SetupIsRepeatableAndDestroyedPartsShowTheirLastCell) {
  WriteBossSheets(2);
  stg->LoadBoss(2);
  stg->StartBoss();
  // A destroyed part stays attached and is still placed by the update. Only its cell changes, from
  // 1 to 2.
  stg->BossParts[3].Destroyed = 1;
  stg->BossParts[0].X = 10;
  stg->UpdateBoss();
  EXPECT_EQ(stg->BossParts[3].Frame, 2);
  // Compared with the body's X after the update, not with 10, since the stage's program may move
  // the body in the same call. The -65 is the part's offset in the table.
  EXPECT_EQ(stg->BossParts[3].X, stg->BossParts[0].X - 65);
  // A second set-up gives exactly the table's boss again.
  stg->SetupBoss(2);
  TBossPart table;
  for (int i = 0; i <= 9; ++i) {
    // Stage 2 lists records 0 to 6. The comparisons below also run for 7 to 9, so BossTableRecord
    // has to fill its output even when it returns false. Values left over from record 6, with its
    // 2000 HP, would not match the empty slot.
    const bool listed = BossTableRecord(2, i, table);
    EXPECT_EQ(listed, i <= 6);
    EXPECT_EQ(stg->BossParts[i].Destroyed, 0);
    EXPECT_EQ(stg->BossParts[i].HP, table.HP);
    EXPECT_EQ(stg->BossParts[i].OffsetX, table.OffsetX);
  }
  EXPECT_EQ(stg->BossParts[0].X, 150);
  EXPECT_EQ(stg->BossParts[0].Active, 0);
}

TEST_F(BossTest, RaisedLayersComeFromTheTableSoARerunChangesNothing) {
  stg->LoadBoss(5);
  stg->StartBoss();
  // Records 0 to 4 go up by 100 from their table values 70, 60 and 50, and record 5 keeps its 190.
  // Adding to the current layer instead would give the body 270 after the second call.
  stg->RaiseBossLayers(0, 4);
  stg->RaiseBossLayers(0, 4);
  EXPECT_EQ(stg->BossParts[0].Layer, 170);
  EXPECT_EQ(stg->BossParts[1].Layer, 160);
  EXPECT_EQ(stg->BossParts[4].Layer, 150);
  EXPECT_EQ(stg->BossParts[5].Layer, 190);
  // A second boss cell restarts the warning and the phase only.
  stg->BossParts[0].HP = 700;
  // BossPhaseTimer returns a reference to the body's Timer, which is why the 33 is read back from
  // BossParts[0] below.
  stg->BossPhaseTimer() = 33;
  stg->BossPhase = 4;
  stg->StartBoss();
  EXPECT_EQ(stg->BossPhase, 0);
  EXPECT_EQ(stg->BossWarningTimer, 160);
  EXPECT_EQ(stg->BossParts[0].HP, 700);
  EXPECT_EQ(stg->BossParts[0].Timer, 33);
  EXPECT_EQ(stg->BossParts[0].Layer, 170);
}

// A picture that cannot be loaded leaves its slot marked as not loaded and does not ask the game
// to quit. A stage number with no boss clears the records and turns the later boss calls into
// no-ops.
TEST_F(BossTest, MissingPicturesKeepTheSlotAndStageOutsideOneToFiveHasNoBoss) {
  WriteBossSheets(1, 1);  // only Boss10.bmp
  stg->LoadBoss(1);
  EXPECT_EQ(stg->Sheets[30].Loaded, 1);
  EXPECT_EQ(stg->Sheets[31].Loaded, 0);
  EXPECT_EQ(stg->QuitRequest, 0);

  for (int stage : {0, 6, 255}) {
    SCOPED_TRACE(stage);
    // Marks a part active by hand, so that the loop below shows LoadBoss clearing it.
    stg->BossParts[3].Active = 1;
    stg->LoadBoss(static_cast<uint8_t>(stage));
    for (int i = 0; i <= 9; ++i) EXPECT_EQ(stg->BossParts[i].Active, 0);
    EXPECT_EQ(stg->BossParts[0].HP, 0);
    stg->StartBoss();
    EXPECT_EQ(stg->BossParts[0].Active, 0);
    EXPECT_EQ(stg->BossWarningTimer, 0);
    EXPECT_EQ(stg->Sounds[8].Requested, 0);
    const uint16_t index = alpha.RandomIndex;
    stg->QuakeTimer = 0;
    // The body has 0 HP here, which would be a dying boss in a real stage. The boss type alone
    // must stop the sequence, so the counter, the quake, the explosions and the random index all
    // stay put.
    for (int f = 0; f < 5; ++f) stg->BossDeathStep(stg->BossParts[0].BossType);
    EXPECT_EQ(stg->BossDeathCounter, 0);
    EXPECT_EQ(stg->QuakeTimer, 0);
    EXPECT_EQ(ActiveExplosions(), 0);
    EXPECT_EQ(alpha.RandomIndex, index);
  }
}

TEST_F(BossTest, WarningTimelineAndPicture) {
  stg->LoadBoss(3);
  stg->StartBoss();
  EXPECT_EQ(stg->BossWarningTimer, 160);
  EXPECT_EQ(stg->BossWarningKind, 3);
  EXPECT_EQ(stg->Sounds[8].Requested, 1);
  stg->TickWarning();
  EXPECT_EQ(stg->BossWarningTimer, 159);
  // More ticks than the 159 left, to show that the timer stops at 0 and does not go negative.
  for (int i = 0; i < 200; ++i) stg->TickWarning();
  EXPECT_EQ(stg->BossWarningTimer, 0);

  // Banner sheet: cells 300 x 50; row 3 red with a white first column.
  test::WriteBmp("bmp/banner.bmp", 300, 150, [](int x, int y) {
    // The first two rows are blue, so drawing the wrong row shows up at once. Warning kind 3 has
    // to pick the third row, y 100 to 149.
    if (y < 100) return 0x0000FFu;
    return x == 0 ? 0xFFFFFFu : 0xFF0000u;
  });
  stg->LoadSheet("bmp\\banner.bmp", 300, 50, 1, 3, 8, 0);
  TDDDDSurface& banner = *stg->Sheets[8].Surface;

  // The expected picture: the band (k = T mod 10 + 1) and, while 10 < T <
  // 150, the two banner copies at (6T mod 300) -/+ 150, all added on black.
  struct Frame {
    int t;
    TRect band;
    uint32_t rgb;
    bool banner;
  };
  // Every band is centred on (150, 150). While it opens, half its width is 15 * (10 - k), half its
  // height is 25 - 2k and its grey level is 255 - 24k. At T 155, k is 6, which gives 60, 13 and
  // 111 (0x6F). While it closes, in the rows for T 149, 145 and 1, these are 15k, 2k and 24k. At T
  // 145 that gives 90, 12 and 144 (0x90).
  const Frame frames[] = {
      {160, {0, 0, 0, 0}, 0, false},
      {159, {150, 145, 150, 155}, 0x0F0F0F, false},  // k 10: no width yet
      {155, {90, 137, 210, 163}, 0x6F6F6F, false},   // opening, k 6
      {150, {15, 127, 285, 173}, 0xE7E7E7, false},   // k 1, nearly full width
      {149, {0, 130, 300, 170}, 0xF0F0F0, true},     // k 10, closing back in
      {145, {60, 138, 240, 162}, 0x909090, true},    // k 6
      {139, {0, 0, 0, 0}, 0, true},
      {101, {0, 0, 0, 0}, 0, true},
      {20, {0, 0, 0, 0}, 0, true},
      {15, {90, 137, 210, 163}, 0x6F6F6F, true},
      {11, {30, 129, 270, 171}, 0xCFCFCF, true},
      {10, {15, 127, 285, 173}, 0xE7E7E7, false},
      {1, {120, 146, 180, 154}, 0x303030, false},    // last frame, k 2
      {0, {0, 0, 0, 0}, 0, false},
  };
  TDDDDSurface expected(300, 300);
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.t);
    // Drawing adds to what is already there, so both surfaces must start black for each frame.
    stg->Playfield->FillRect(TRect{0, 0, 300, 300}, 0);
    stg->BossWarningTimer = f.t;
    stg->DrawWarning();
    expected.FillRect(TRect{0, 0, 300, 300}, 0);
    if (f.banner) {
      // The copies start at x - 300 and x, so together they cover the full width for any x. At T
      // 149, 894 mod 300 is 294 and the copies start at -6 and 294.
      const int x = (6 * f.t) % 300;
      alpha.Blend(expected, x - 300, 125, banner, TRect{0, 100, 300, 150}, 0);
      alpha.Blend(expected, x, 125, banner, TRect{0, 100, 300, 150}, 0);
    }
    // At T 159 the band has equal left and right edges, so nothing is filled.
    if (f.band.Right > f.band.Left) alpha.FillBlend(expected, f.band, alpha.RGBTo16(f.rgb), 0);
    EXPECT_TRUE(stg->Playfield->Pixels() == expected.Pixels());
  }
  // T 101: the right copy starts at x 6 with its white column.
  stg->Playfield->FillRect(TRect{0, 0, 300, 300}, 0);
  stg->BossWarningTimer = 101;
  stg->DrawWarning();
  const TDDDDSurface& pf = *stg->Playfield;
  // 606 mod 300 is 6, so column 6 is the white one and column 5 is the red end of the left copy.
  // The banner covers y 125 to 174, with black just above and below.
  EXPECT_NE(pf.Pixel(6, 125), pf.Pixel(5, 125));
  EXPECT_EQ(pf.Pixel(6, 125), pf.Pixel(6, 174));
  EXPECT_EQ(pf.Pixel(7, 124), 0);
  EXPECT_EQ(pf.Pixel(7, 175), 0);
}

TEST_F(BossTest, SmokeThresholdsAndDrawOrder) {
  stg->LoadBoss(1);
  stg->StartBoss();
  struct Case {
    int hp;  // of part 3, max 1000
    int smokyFrames;
  };
  // The counts fit one rule: the part smokes while its HP is below Cycle20 percent of its maximum,
  // here 10 * Cycle20. With 189 HP only cycle 19 (190) qualifies, with 190 none does, and with 5
  // HP cycles 1 to 19 do.
  const Case cases[] = {{1000, 0}, {200, 0}, {190, 0}, {189, 1}, {0 + 5, 19}, {180, 1}, {179, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hp);
    stg->BossParts[3].HP = c.hp;
    int smoky = 0;
    for (int cyc = 0; cyc < 20; ++cyc) {
      // The flags and particles are cleared each time round, so that both tell about this cycle
      // alone.
      stg->ClearHitFlags();
      for (auto& p : stg->Particles) p.Active = 0;
      stg->Cycle20 = cyc;
      stg->UpdateBoss();
      const bool flash = stg->BossParts[3].Flash == 1;
      EXPECT_EQ(flash, stg->Particles[0].Active == 1);
      smoky += flash ? 1 : 0;
      EXPECT_EQ(stg->BossParts[0].Flash, 0);  // the body never smokes
    }
    EXPECT_EQ(smoky, c.smokyFrames);
  }
  // The height is drawn first, then the width.
  stg->BossParts[3].HP = 0;
  // The other parts stay at half their maximum or more, far above the 19 percent limit, so none of
  // them smokes and uses up the draws prepared below.
  stg->BossParts[1].HP = stg->BossParts[2].HP = stg->BossParts[4].HP = stg->BossParts[5].HP = 1000;
  // The index moves on before the table is read, so after setting it to 0 the first draw takes
  // entry 1.
  alpha.RandomIndex = 0;
  alpha.RandomTable[1] = 256;  // a: 42 / 4 = 10
  alpha.RandomTable[2] = 768;  // b: 34 * 3 / 4 = 25
  for (auto& p : stg->Particles) p.Active = 0;
  stg->Cycle20 = 19;
  // Smoke comes before this frame's placement and program.
  const int x = stg->BossParts[3].X, y = stg->BossParts[3].Y;
  stg->UpdateBoss();
  const TParticle& smoke = stg->Particles[0];
  EXPECT_EQ(smoke.Kind, 7);
  // 17 and 21 are half the part's hit box of 34 x 42. The draws therefore spread the smoke over
  // the box, centred on the part.
  EXPECT_EQ(smoke.X, x + 25 - 17);
  EXPECT_EQ(smoke.Y, y + 10 - 21);
  EXPECT_EQ(smoke.DY, 5);
  // Destroyed parts do not smoke.
  stg->BossParts[3].Destroyed = 1;
  for (auto& p : stg->Particles) p.Active = 0;
  stg->UpdateBoss();
  EXPECT_EQ(stg->Particles[0].Active, 0);
}

// Steps each boss type through 130 frames of dying and works out afresh for each frame what should
// have happened. Types 1 and 2 raise StageCleared on every frame after 100, and types 3 to 5 raise
// it on one frame only.
TEST_F(BossTest, DeathSequencesPerType) {
  struct Case {
    int type;
    std::vector<int> clearedAt;  // frames in 1..130 that raise the flag
  };
  std::vector<int> from101;
  for (int n = 101; n <= 130; ++n) from101.push_back(n);
  const Case cases[] = {{1, from101}, {2, from101}, {3, {100}}, {4, {110}}, {5, {120}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    stg->LoadBoss(static_cast<uint8_t>(c.type));
    stg->StartBoss();
    stg->UpdateBoss();
    if (c.type == 5)
      for (int i = 5; i <= 9; ++i) stg->BossParts[i].Active = 1;
    for (int i = 0; i <= 200; ++i) stg->EnemyBullets[i].Active = 1;
    for (auto& e : stg->Explosions) e.Active = 0;
    for (auto& s : stg->Sounds) s.Requested = 0;
    stg->QuakeTimer = 0;
    stg->BossParts[0].HP = 0;
    stg->BossDeathCounter = 0;
    stg->ClearMessages();
    stg->MsgWindow[0] = 0;
    stg->MsgWindow[1] = 1;
    stg->MsgWindow[2] = 0;
    stg->NextMessage = 0;

    const int lastTargetY = stg->BossParts[0].TargetY;
    std::vector<int> cleared;
    for (int n = 1; n <= 130; ++n) {
      SCOPED_TRACE("n " + std::to_string(n));
      // Sounds, explosions and the cleared flag are reset before each step, so the checks count
      // only what this frame produced.
      for (auto& s : stg->Sounds) s.Requested = 0;
      for (auto& e : stg->Explosions) e.Active = 0;
      stg->StageCleared = 0;
      // Position and target are read before the step, since the expected movement starts from the
      // old values. A target chosen during a step therefore counts from the next step on.
      const int y = stg->BossParts[0].Y, x = stg->BossParts[0].X;
      const int tx = stg->BossParts[0].TargetX, ty = stg->BossParts[0].TargetY;
      stg->BossDeathStep(static_cast<uint8_t>(c.type));
      EXPECT_EQ(stg->BossDeathCounter, n);
      if (stg->StageCleared) cleared.push_back(n);
      EXPECT_EQ(stg->Sounds[0].Requested, n % 4 == 0 ? 1 : 0);
      // Explosions over every active record with (n + i) mod 3 = 0.
      int expected = 0;
      // Counted after the step, so parts that the step has switched off are missing here and are
      // added back below.
      for (int i = 0; i <= 10; ++i)
        if (stg->BossParts[i].Active == 1 && (n + i) % 3 == 0) ++expected;
      if (n == 1) ++expected;                          // the big one
      if (c.type == 5 && n % 20 == 1) ++expected;
      if (c.type == 5 && n == 4) {
        // The five orbiting parts vanish, each with an explosion of kind 2.
        for (int i = 5; i <= 9; ++i) EXPECT_EQ(stg->BossParts[i].Active, 0);
        // Parts whose turn it was exploded before they vanished in the same frame. At n 4 these
        // are records 5 and 8, since 9 and 12 divide by 3, so the five parts account for seven
        // explosions.
        int pre = 0;
        for (int i = 5; i <= 9; ++i)
          if ((n + i) % 3 == 0) ++pre;
        expected += 5 + pre;
      }
      EXPECT_EQ(ActiveExplosions(), expected);
      const TBossPart& b = stg->BossParts[0];
      switch (c.type) {
        case 1:
        // The fall speeds up by integer division: no movement up to n 29, one pixel per frame from
        // 30 to 59, and four from 120.
        case 2: EXPECT_EQ(b.Y, y + n / 30); break;
        case 3: EXPECT_EQ(b.Y, y + 1); break;
        case 4:
          // The body covers a tenth of the remaining distance in each frame, rounded by integer
          // division. Type 5 below covers a fifth.
          EXPECT_EQ(b.Y, (9 * y + ty) / 10);
          EXPECT_EQ(b.X, (9 * x + tx) / 10);
          if (n == 3) { EXPECT_EQ(stg->BossParts[1].Destroyed, 0); }
          if (n == 4) { EXPECT_EQ(stg->BossParts[2].Destroyed, 2); }
          if (n == 39) { EXPECT_EQ(b.TargetY, lastTargetY); }  // the program's last target
          if (n == 40) { EXPECT_EQ(b.TargetY, 50); }
          if (n == 80) { EXPECT_EQ(b.TargetY, 250); }
          if (n == 120) { EXPECT_EQ(b.TargetY, 250); }
          break;
        case 5:
          EXPECT_EQ(b.Y, (4 * y + ty) / 5);
          if (n % 20 == 1) {
            EXPECT_EQ(b.TargetX, 150);  // all draws give half
            EXPECT_EQ(b.TargetY, 150);
          }
          break;
      }
      // Attached parts must follow the body within the same step, so they are compared with its
      // new Y.
      for (int i = 1; i <= 9; ++i) {
        if (stg->BossParts[i].Active == 1 && stg->BossParts[i].Attached == 1) {
          EXPECT_EQ(stg->BossParts[i].Y, b.Y + stg->BossParts[i].OffsetY);
        }
      }
      if (n == 1) {
        for (int i = 0; i <= 200; ++i) EXPECT_EQ(stg->EnemyBullets[i].Active, 0);
        EXPECT_EQ(stg->QuakeTimer, 25);
        EXPECT_EQ(stg->NextMessage, 2);
        // The big explosion takes the first slot, so it is made before those of the single
        // records.
        EXPECT_EQ(ExplosionKinds()[0], 4);
      }
    }
    EXPECT_EQ(cleared, c.clearedAt);
    EXPECT_EQ(stg->NextMessage, 2);
  }
}

TEST_F(BossTest, DeathExplosionsDrawInOrderAndChangeKindWithTheCounter) {
  stg->LoadBoss(3);
  stg->StartBoss();
  stg->UpdateBoss();
  // With the parts switched off, only the body can explode, and the five prepared draws belong to
  // a single explosion.
  for (int i = 1; i <= 9; ++i) stg->BossParts[i].Active = 0;
  stg->BossParts[0].HP = -5;  // below 0 dies like 0
  stg->BossDeathCounter = 65;  // n = 66: record 0 explodes
  alpha.RandomIndex = 0;
  // The draws are used in the order r, DX, DY, Y, X. An entry of 1000 gives 66 * 1000 / 1024 = 64
  // for r, and 512 and 256 turn Random(60) into 30 for Y and 15 for X. Swapping two draws in the
  // code would change these results.
  const int16_t draws[] = {1000, 1023, 1023, 512, 256};
  for (int k = 0; k < 5; ++k) alpha.RandomTable[k + 1] = draws[k];
  for (auto& e : stg->Explosions) e.Active = 0;
  stg->BossDeathStep(3);
  EXPECT_EQ(alpha.RandomIndex, 5);
  const TExplosion& e = stg->Explosions[0];
  // r = Random(66) = 64: kind 0; dx = 5 - 3; dy = 8.
  EXPECT_EQ(e.Kind, 0);
  EXPECT_EQ(e.DX, 2);
  EXPECT_EQ(e.DY, 8);
  // y: -100 - 30 - 30 + Random(60) = 30; x: 150 + 0 - 30 + Random(60) = 15.
  EXPECT_EQ(e.Y, -100 - 30 - 30 + 30);
  EXPECT_EQ(e.X, 150 - 30 + 15);

  stg->BossDeathCounter = 68;  // n = 69
  alpha.RandomIndex = 0;
  // 69 * 1023 / 1024 gives 68, the highest r possible at this counter value.
  alpha.RandomTable[1] = 1023;  // r = 68: kind 2
  for (auto& ex : stg->Explosions) ex.Active = 0;
  stg->BossDeathStep(3);
  EXPECT_EQ(stg->Explosions[0].Kind, 2);
}

}  // namespace
}  // namespace quill
