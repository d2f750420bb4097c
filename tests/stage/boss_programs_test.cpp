#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stage/boss_steps.h"
#include "stage/stg.h"
#include "support/alpha16.h"
#include "support/defs.h"
#include "tests/common/game_fixture.h"

namespace quill {
namespace {

struct FireCall {
  int frame, x, y, pattern, angle;
  int randomIndex;  // RandomIndex at the call: the last draw made before it
};

struct Snap {
  int x, y, phase, t;
};

class Recorder : public BossFireObserver {
 public:
  void Fire(int32_t x, int32_t y, int32_t pattern, int32_t angle) override {
    calls.push_back({frame, x, y, pattern, angle, defs::Alpha->RandomIndex});
  }
  int frame = 0;
  std::vector<FireCall> calls;
};

// The boss programs driven frame by frame through UpdateBoss, with a fixed
// random table and every fire call recorded.
class BossProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteStatusPictures();
    for (int i = 0; i < 1025; ++i) alpha.RandomTable[i] = static_cast<int16_t>((i * 389 + 17) % 1024);
    defs::Alpha = &alpha;
    stg = std::make_unique<TSTG>();
    stg->PlayerX = 150;
    stg->PlayerY = 250;
    SetBossFireObserver(&rec);
  }
  void TearDown() override {
    SetBossFireObserver(nullptr);
    defs::Alpha = nullptr;
  }

  void Start(int stage, int level) {
    stg->Level = static_cast<int8_t>(level);
    alpha.RandomIndex = 0;
    stg->LoadBoss(static_cast<uint8_t>(stage));
    stg->StartBoss();
    frame = 0;
    rec.calls.clear();
    snaps.assign(1, Now());
  }
  Snap Now() const {
    const TBossPart& b = stg->BossParts[0];
    return {b.X, b.Y, stg->BossPhase, b.Timer};
  }
  // Effects and bullets are cleared before each frame so that full lists
  // never add draws of their own.
  void Step() {
    for (auto& e : stg->Explosions) e.Active = 0;
    for (auto& p : stg->Particles) p.Active = 0;
    stg->ClearEnemyBullets();
    ++frame;
    rec.frame = frame;
    stg->UpdateBoss();
    snaps.push_back(Now());
  }
  void RunTo(int f, const std::function<void(int)>& before = nullptr) {
    while (frame < f) {
      if (before) before(frame + 1);
      Step();
    }
  }
  std::vector<FireCall> CallsAt(int f) const {
    std::vector<FireCall> out;
    for (const FireCall& c : rec.calls)
      if (c.frame == f) out.push_back(c);
    return out;
  }
  int CallsIn(int from, int to) const {
    return static_cast<int>(std::count_if(rec.calls.begin(), rec.calls.end(),
                                           [&](const FireCall& c) { return c.frame >= from && c.frame <= to; }));
  }
  std::vector<int> FramesWithCalls(int from, int to) const {
    std::vector<int> out;
    for (const FireCall& c : rec.calls)
      if (c.frame >= from && c.frame <= to && (out.empty() || out.back() != c.frame)) out.push_back(c.frame);
    return out;
  }
  // Random(n) as drawn at table index i.
  int Drawn(int n, int i) const { return n * alpha.RandomTable[i & 1023] / 1024; }
  // First frame (from `from` on) that runs the row of phase p, or -1.
  int PhaseStart(int p, int from = 1) const {
    for (size_t f = static_cast<size_t>(from); f < snaps.size(); ++f)
      if (snaps[f].phase == p && snaps[f - 1].phase != p) return static_cast<int>(f) + 1;
    return -1;
  }

  test::HeadlessGame game;
  Talpha16 alpha;
  std::unique_ptr<TSTG> stg;
  Recorder rec;
  int frame = 0;
  std::vector<Snap> snaps;
};

void ExpectCall(const FireCall& c, int x, int y, int pattern, int angle) {
  EXPECT_EQ(c.x, x) << "frame " << c.frame;
  EXPECT_EQ(c.y, y) << "frame " << c.frame;
  EXPECT_EQ(c.pattern, pattern) << "frame " << c.frame;
  EXPECT_EQ(c.angle, angle) << "frame " << c.frame;
}

// ---------------------------------------------------------------- stage 1

TEST_F(BossProgramsTest, Stage1RisesFortyFramesThenDescendsAndPatrols) {
  Start(1, 0);
  RunTo(39);
  EXPECT_EQ(snaps[1].y, 388);
  EXPECT_EQ(snaps[39].y, 400 - 12 * 39);
  EXPECT_EQ(stg->BossParts[0].EntryState, 0);
  EXPECT_EQ(stg->BossParts[0].Layer, 55);
  EXPECT_EQ(alpha.RandomIndex, 78);  // two draws per rising frame
  Step();                            // frame 40: y -80, then the swing around -99
  EXPECT_EQ(stg->BossParts[0].EntryState, 1);
  EXPECT_EQ(stg->BossParts[0].TargetY, -99);
  EXPECT_EQ(snaps[40].y, -70);  // S[195] = 99, 99 * 30 div 100 = 29
  EXPECT_EQ(alpha.RandomIndex, 80);
  const int layers[6] = {155, 150, 150, 160, 160, 160};
  for (int i = 0; i <= 5; ++i) EXPECT_EQ(stg->BossParts[i].Layer, layers[i]) << i;
  // The explosion of frame 40 at the body's risen position with its two draws.
  const TExplosion& e = stg->Explosions[0];
  EXPECT_EQ(e.Active, 1);
  EXPECT_EQ(e.X, 139);
  EXPECT_EQ(e.Y, -80);
  EXPECT_EQ(e.DX, Drawn(15, 79) - 7);
  EXPECT_EQ(e.DY, Drawn(8, 80));
  EXPECT_TRUE(rec.calls.empty());

  RunTo(1000);
  EXPECT_EQ(stg->BossParts[0].EntryState, 2);
  EXPECT_EQ(stg->BossParts[0].TargetY, 61);
  EXPECT_EQ(snaps[151].x, 251);
  EXPECT_EQ(snaps[152].x, 250);
  EXPECT_EQ(snaps[353].x, 49);
  EXPECT_EQ(snaps[354].x, 50);
  int lo = 1000, hi = -1000;
  for (const Snap& s : snaps) lo = std::min(lo, s.x), hi = std::max(hi, s.x);
  EXPECT_EQ(lo, 49);
  EXPECT_EQ(hi, 251);
  EXPECT_EQ(snaps[200].y, 81);  // S[275] = 68 -> 20 above 61
  EXPECT_EQ(snaps[221].y, 56);  // S[380] = -17 -> -5 (truncated toward zero)
  EXPECT_EQ(alpha.RandomIndex, 80 + static_cast<int>(rec.calls.size()) * 1);  // aimed pattern 5 draws once
}

TEST_F(BossProgramsTest, Stage1FireTracePerLevel) {
  struct Case {
    int level;
    std::vector<int> firstBodyFrames;  // body fire from frame 200 on
    std::vector<int> sideFrames;       // record 1 (record 3 destroyed) before 200
    int sidePattern, sideAngle;
  };
  const Case cases[] = {
      {-1, {211, 241}, {1, 32, 63, 94, 125, 156, 187}, 13, 200},
      {0, {201, 221, 241}, {1, 31, 61, 91, 121, 151, 181}, 13, 200},
      {1, {201, 211, 221}, {1, 30, 59, 88, 117, 146, 175}, 10, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Start(1, c.level);
    stg->BossParts[3].Destroyed = 1;
    RunTo(245);
    EXPECT_EQ(FramesWithCalls(1, 199), c.sideFrames);
    for (const FireCall& call : rec.calls) {
      if (call.frame >= 200) continue;
      const Snap& prev = snaps[call.frame - 1];
      ExpectCall(call, prev.x - 95, prev.y + 7, c.sidePattern, c.sideAngle);
    }
    std::vector<int> body;
    for (const FireCall& call : rec.calls)
      if (call.frame >= 200 && call.pattern == 5 && (body.empty() || body.back() != call.frame)) body.push_back(call.frame);
    body.resize(std::min(body.size(), c.firstBodyFrames.size()));
    EXPECT_EQ(body, c.firstBodyFrames);
  }
  // NORMAL by hand: frame 31 from record 1 at the body's frame-30 place
  // (130, 40); frame 201 both sides of (201, 80); frame 221 of (181, 56).
  Start(1, 0);
  stg->BossParts[3].Destroyed = 1;
  RunTo(221);
  ExpectCall(CallsAt(31).at(0), 35, 47, 13, 200);
  const auto f201 = CallsAt(201);
  ASSERT_EQ(f201.size(), 2u);
  ExpectCall(f201[0], 176, 80, 5, -1);
  ExpectCall(f201[1], 226, 80, 5, -1);
  const auto f221 = CallsAt(221);
  ASSERT_EQ(f221.size(), 2u);
  ExpectCall(f221[0], 156, 56, 5, -1);
  ExpectCall(f221[1], 206, 56, 5, -1);
  // A destroyed record 1 silences it and turns the left body shot into pattern 3.
  stg->BossParts[1].Destroyed = 1;
  RunTo(241);
  const auto f241 = CallsAt(241);
  ASSERT_EQ(f241.size(), 2u);
  EXPECT_EQ(f241[0].pattern, 3);
  EXPECT_EQ(f241[1].pattern, 5);
}

// ---------------------------------------------------------------- stage 2

TEST_F(BossProgramsTest, Stage2PhaseLengthsAndVolleys) {
  for (int level = -1; level <= 1; ++level) {
    SCOPED_TRACE(level);
    Start(2, level);
    RunTo(1240);
    const int starts[] = {-1, 127, 228, 269, 390, 491, 642, 723, 980, 1061, 1112, 1185};
    for (int p = 1; p <= 11; ++p) EXPECT_EQ(PhaseStart(p), starts[p]) << "phase " << p;
    EXPECT_EQ(PhaseStart(2, 1000), 1236);
    EXPECT_EQ(snaps[126].y, 52);
    EXPECT_EQ(snaps[227].y, 252);
    EXPECT_EQ(snaps[490].y, 48);
    EXPECT_EQ(snaps[1111].y, 152);
    EXPECT_EQ(snaps[1235].y, 252);

    // Phase 2 spiral: t = 4, 8, ... 40 at (L + 2) t.
    EXPECT_EQ(FramesWithCalls(228, 268), (std::vector<int>{231, 235, 239, 243, 247, 251, 255, 259, 263, 267}));
    ExpectCall(CallsAt(267).at(0), 150, 252, 8, (level + 2) * 40);
    EXPECT_EQ(CallsIn(269, 389), 41);  // t mod 30 < 10 over t = 1..121

    // Phase 5 with records 3 and 4 intact: one pattern 15 each at t = 10,
    // and on HARD the centre shot at t = 1, 11, ... 151.
    const auto f500 = CallsAt(500);
    ASSERT_GE(f500.size(), 2u);
    ExpectCall(f500[0], 85, 78, 15, 0);
    ExpectCall(f500[1], 215, 78, 15, 0);
    const int hardShots = level == 1 ? 16 : 0;
    EXPECT_EQ(CallsIn(491, 641), 2 + hardShots);
    if (level == 1) {
      ExpectCall(CallsAt(641).at(0), 150, 63, 3, -1);  // fires in the frame that ends the phase
      ExpectCall(CallsAt(491).at(0), 150, 63, 3, -1);
    }

    // Phase 8 angle t x (L + 1): all 0 on EASY.
    ExpectCall(CallsAt(979 + 22).at(0), 170, 50, 8, 22 * (level + 1));
    ExpectCall(CallsAt(979 + 24).at(0), 130, 50, 8, 24 * (level + 1));
    EXPECT_EQ(CallsIn(980, 1060), 9);

    // Phase 10 ring of 31 at t = 20, the last repeating angle 0 as 720.
    const auto ring = CallsAt(1131);
    ASSERT_EQ(ring.size(), 31u);
    for (int i = 0; i <= 30; ++i) ExpectCall(ring[i], 150, 152, 14, 24 * i);
    EXPECT_EQ(CallsIn(1112, 1184), level == 1 ? 32 : 31);
    if (level == 1) ExpectCall(CallsAt(1151).at(0), 150, 152, 9, 0);
  }
}

TEST_F(BossProgramsTest, Stage2SideFireOnceRecordsAreDestroyedAndTheSwing) {
  const int counts[] = {16, 21, 30};  // t mod (7 - 2L) = 0 over t = 1..151
  for (int level = -1; level <= 1; ++level) {
    SCOPED_TRACE(level);
    Start(2, level);
    stg->BossParts[3].Destroyed = 1;
    RunTo(641);
    int left = 0;
    for (const FireCall& c : rec.calls)
      if (c.frame >= 491 && c.x == 110 && c.y == 48) ++left;
    EXPECT_EQ(left, counts[level + 1]);
  }
  // Phase 7 at NORMAL: t = 20 is frame 742; the body of frame 741 (t = 19)
  // stood at Sin(76) = 460: x 104, y 73, so record 4 at (169, 103) and
  // record 3 at (39, 103); the second shot's angle is a fresh R(360).
  Start(2, 0);
  RunTo(742);
  EXPECT_EQ(snaps[741].x, 104);
  EXPECT_EQ(snaps[741].y, 73);
  const auto v = CallsAt(742);
  ASSERT_EQ(v.size(), 2u);
  ExpectCall(v[0], 159, 103, 8, -1);
  ExpectCall(v[1], 49, 103, 8, Drawn(360, v[1].randomIndex));
}

// ---------------------------------------------------------------- stage 3

TEST_F(BossProgramsTest, Stage3FourDrawsPerFrameAndTrackMarksInTheStrip) {
  auto& marks = stg->Sheets[29];
  marks.Surface = std::make_unique<TDDDDSurface>(250, 50);
  marks.Surface->FillRect(TRect{0, 0, 250, 50}, 0x1234);
  marks.Loaded = 1;
  stg->MapStrip->FillRect(TRect{0, 0, 300, 350}, 0);
  Start(3, 0);
  stg->MapPos = 1230;  // strip line 50 - 230 div 10 = 27
  RunTo(10);
  EXPECT_EQ(alpha.RandomIndex, 40);
  EXPECT_EQ(rec.calls.size(), 0u);
  // The body waits at (150, -100): marks at y -100 - 55 - a + 27 < -118, all clipped.
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 300; ++x) ASSERT_EQ(stg->MapStrip->Pixel(x, y), 0) << x << "," << y;
  stg->BossParts[0].Y = 150;
  Step();
  // In order a, b for the left mark, then a, b for the right one.
  const int a1 = Drawn(10, 41), b1 = Drawn(35, 42), a2 = Drawn(10, 43), b2 = Drawn(35, 44);
  ASSERT_NE(a1, a2);
  ASSERT_NE(b1, b2);
  const int lx = 150 - 60 - b1, ly = 150 - 55 - a1 + 27;
  const int rx = 150 + 10 + b2, ry = 150 - 55 - a2 + 27;
  const auto& strip = *stg->MapStrip;
  EXPECT_EQ(strip.Pixel(lx, ly), 0x1234);
  EXPECT_EQ(strip.Pixel(lx + 49, ly + 49), 0x1234);
  EXPECT_EQ(strip.Pixel(lx - 1, ly), 0);
  EXPECT_EQ(strip.Pixel(lx, ly - 1), 0);
  EXPECT_EQ(strip.Pixel(lx + 50, ly + 49), 0);
  EXPECT_EQ(strip.Pixel(rx, ry), 0x1234);
  EXPECT_EQ(strip.Pixel(rx - 1, ry), 0);
  EXPECT_EQ(strip.Pixel(rx + 49, ry - 1), 0);
  EXPECT_EQ(strip.Pixel(rx + 49, ry + 49), 0x1234);
  EXPECT_EQ(strip.Pixel(rx + 50, ry + 49), 0);
}

TEST_F(BossProgramsTest, Stage3EntryAndFanPhases) {
  for (int level = -1; level <= 1; ++level) {
    SCOPED_TRACE(level);
    Start(3, level);
    RunTo(700);
    EXPECT_EQ(PhaseStart(1), 162);
    EXPECT_EQ(PhaseStart(2), 283);
    EXPECT_EQ(PhaseStart(3), 484);
    EXPECT_EQ(PhaseStart(4), 665);
    // Phase 1: t mod 3 = 1 while y < 300 (t <= 83): 28 frames, two calls each.
    EXPECT_EQ(CallsIn(162, 282), 56);
    const auto first = CallsAt(162);
    ASSERT_EQ(first.size(), 2u);
    ExpectCall(first[0], 123, -170, 14, 8);
    ExpectCall(first[1], 176, -170, 14, 8);
    ExpectCall(CallsAt(165).at(0), 123, -252, 14, 32);
    ExpectCall(CallsAt(243).at(1), 176, 216, 14, 656);
    EXPECT_EQ(snaps[282].y, 526);
    // Phase 2: y = 500 - 2t below 200 from t = 151 on: 51 frames.
    EXPECT_EQ(FramesWithCalls(283, 483).front(), 433);
    EXPECT_EQ(CallsIn(283, 483), 102);
    ExpectCall(CallsAt(433).at(0), 123, 130, 6, -1);
    ExpectCall(CallsAt(433).at(1), 176, 130, 5, -1);
    // Phase 3 every 15 - 5L: four calls at (130|120|170|180, 68).
    const int interval = 15 - 5 * level;
    EXPECT_EQ(CallsIn(484, 664), 4 * (181 / interval));
    const auto fan = CallsAt(483 + interval);
    ASSERT_EQ(fan.size(), 4u);
    ExpectCall(fan[0], 130, 68, 3, 360 - 2 * interval);
    ExpectCall(fan[1], 120, 68, 3, 360 - 2 * interval);
    ExpectCall(fan[2], 170, 68, 3, 2 * interval);
    ExpectCall(fan[3], 180, 68, 3, 2 * interval);
  }
}

TEST_F(BossProgramsTest, Stage3ShowersDrawTwoPerShot) {
  for (int destroyed = 0; destroyed <= 1; ++destroyed) {
    SCOPED_TRACE(destroyed);
    Start(3, 0);
    stg->BossParts[3].Destroyed = static_cast<uint8_t>(destroyed);
    RunTo(1070);
    EXPECT_EQ(PhaseStart(8), 949);
    const auto v = CallsAt(978);  // t = 30
    const size_t left = destroyed ? 4 : 11;
    ASSERT_EQ(v.size(), left + 11);
    // Body at (150, 101): record 3 at (104, 109), record 4 at (200, 110).
    for (size_t k = 0; k < v.size(); ++k) {
      const FireCall& c = v[k];
      const int b = Drawn(20, c.randomIndex), a = Drawn(40, c.randomIndex - 1);
      if (k < left && destroyed) {
        ExpectCall(c, 120 + b, 81 + a, 13, -1);
      } else if (k < left) {
        ExpectCall(c, 84 + b, 89 + a, 1, -1);
      } else {
        ExpectCall(c, 180 + b, 90 + a, 1, -1);
      }
      if (k > 0 && c.pattern == 1 && v[k - 1].pattern == 1) {
        EXPECT_EQ(c.randomIndex, v[k - 1].randomIndex + 2);
      }
    }
    EXPECT_EQ(FramesWithCalls(949, 1069), (std::vector<int>{978, 1008, 1038, 1068}));
  }
}

// ---------------------------------------------------------------- stage 4

TEST_F(BossProgramsTest, Stage4EntryEasingAndPhase3) {
  const int volleys[] = {8, 11, 18};  // t mod (8 - 3L) = 0 over t = 1..90
  for (int level = -1; level <= 1; ++level) {
    SCOPED_TRACE(level);
    Start(4, level);
    RunTo(300);
    EXPECT_EQ(PhaseStart(1), 102);
    EXPECT_EQ(PhaseStart(2), 143);
    EXPECT_EQ(PhaseStart(3), 194);
    EXPECT_EQ(PhaseStart(4), 284);  // left at exactly t = 90
    EXPECT_EQ(snaps[283].t, 0);
    EXPECT_EQ(snaps[282].t, 89);
    EXPECT_EQ(snaps[103].y, 425);
    EXPECT_EQ(snaps[104].y, 402);
    EXPECT_EQ(snaps[138].y, 201);
    EXPECT_EQ(snaps[139].y, 200);  // from 450 it reaches 200 exactly
    EXPECT_EQ(snaps[170].y, 101);
    EXPECT_EQ(snaps[171].y, 100);
    EXPECT_EQ(CallsIn(194, 283), 2 * volleys[level + 1]);
    EXPECT_EQ(FramesWithCalls(284, 384).size(), 0u);
  }
  Start(4, 0);
  RunTo(201);
  const auto v = CallsAt(201);  // t = 8, body at (150, 100)
  ASSERT_EQ(v.size(), 2u);
  ExpectCall(v[0], 30, 10, 13, 1048);
  ExpectCall(v[1], 270, 10, 13, 32);
  stg->BossParts[1].Destroyed = 1;
  RunTo(209);
  ExpectCall(CallsAt(209).at(0), 140, 80, 13, 1080 - 64);
}

TEST_F(BossProgramsTest, Stage4EasingFrom100Toward200SettlesAt191) {
  Start(4, 0);
  stg->BossPhase = 1;
  stg->BossParts[0].Y = 100;
  stg->BossParts[0].TargetY = 100;
  RunTo(41);
  const int expect[] = {100, 110, 119, 127, 134, 140, 146, 151, 155, 159, 163, 166, 169, 172, 174,
                        176, 178, 180, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191};
  for (int f = 1; f <= 28; ++f) EXPECT_EQ(snaps[f].y, expect[f - 1]) << f;
  for (int f = 28; f <= 41; ++f) EXPECT_EQ(snaps[f].y, 191) << f;
  EXPECT_EQ(stg->BossPhase, 2);
}

TEST_F(BossProgramsTest, Stage4LaterPhasesAndRainPerLevel) {
  for (int level = -1; level <= 1; ++level) {
    SCOPED_TRACE(level);
    Start(4, level);
    RunTo(1430);
    const int starts[] = {-1, 102, 143, 194, 284, 385, 476, 527, 618, 669, 870, 1071, 1172, 1223};
    for (int p = 4; p <= 13; ++p) EXPECT_EQ(PhaseStart(p), starts[p]) << "phase " << p;
    EXPECT_EQ(PhaseStart(3, 1300), 1424);
    // Phase 5 every 5 - 2L (four calls), phase 11 every 4 - 2L (two calls).
    EXPECT_EQ(CallsIn(385, 475), 4 * (91 / (5 - 2 * level)));
    EXPECT_EQ(CallsIn(1071, 1171), 2 * (101 / (4 - 2 * level)));
    // Phase 9: aimed pairs every 25 - 5L, streams on even t with t mod 27 < 8.
    int streams = 0;
    for (int t = 1; t <= 201; ++t) streams += (t % 2 == 0 && t % 27 < 8) ? 2 : 0;
    EXPECT_EQ(CallsIn(669, 869), 2 * (201 / (25 - 5 * level)) + streams);
    const auto s9 = CallsAt(668 + 54);  // t = 54: 54 mod 27 = 0
    ASSERT_EQ(s9.size(), 2u);
    EXPECT_EQ(s9[0].pattern, 9);
    EXPECT_EQ(s9[0].angle, (level + 3) * 54);
    EXPECT_EQ(s9[1].angle, 1440 - (level + 3) * 54);
    // Phase 13 rain at t = 5: 5L + 9 shots from random points of the top edge.
    const auto rain = CallsAt(1227);
    ASSERT_EQ(static_cast<int>(rain.size()), 5 * level + 9);
    for (const FireCall& c : rain) ExpectCall(c, Drawn(325, c.randomIndex), 0, 15, -1);
    EXPECT_EQ(CallsIn(1223, 1423), 5 * level + 9);
  }
}

// ---------------------------------------------------------------- stage 5

TEST_F(BossProgramsTest, Stage5EntryFadeAndLayers) {
  Start(5, 0);
  RunTo(150);
  EXPECT_EQ(snaps[149].phase, 0);
  EXPECT_EQ(snaps[150].phase, 1);
  EXPECT_EQ(snaps[150].y, 400);
  RunTo(190);
  EXPECT_EQ(snaps[151].y, 377);
  EXPECT_EQ(snaps[152].y, 355);
  EXPECT_EQ(snaps[189].phase, 1);
  EXPECT_EQ(snaps[190].phase, 2);
  Step();
  EXPECT_EQ(stg->BossParts[1].DrawMode, 10);
  RunTo(195);
  EXPECT_EQ(stg->BossParts[4].DrawMode, 11);
  RunTo(264);
  EXPECT_EQ(stg->BossParts[2].DrawMode, 24);
  EXPECT_EQ(stg->BossParts[0].Layer, 70);
  EXPECT_EQ(stg->QuakeTimer, 0);
  EXPECT_EQ(snaps[264].y, snaps[190].y);  // no easing while the parts fade in
  Step();
  EXPECT_EQ(snaps[265].phase, 3);
  EXPECT_EQ(snaps[265].t, 0);
  EXPECT_EQ(stg->QuakeTimer, 25);
  const int layers[5] = {170, 160, 160, 150, 150};
  for (int i = 0; i <= 4; ++i) {
    EXPECT_EQ(stg->BossParts[i].Layer, layers[i]) << i;
    if (i > 0) {
      EXPECT_EQ(stg->BossParts[i].DrawMode, 0) << i;
    }
  }
  EXPECT_TRUE(rec.calls.empty());

  // A second boss cell while t is 0: phase 0 again, left at t = 150, and the
  // second fade sets the layers again instead of lifting them out of the band.
  stg->StartBoss();
  RunTo(265 + 150 + 40 + 75);
  EXPECT_EQ(snaps[265 + 150].phase, 1);
  EXPECT_EQ(stg->BossPhase, 3);
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(stg->BossParts[i].Layer, layers[i]) << i;
  // One once t has passed 150: phase 0 is never left again.
  RunTo(265 + 150 + 40 + 75 + 200);
  stg->StartBoss();
  const size_t calls = rec.calls.size();
  const Snap held = snaps.back();
  RunTo(frame + 500);
  EXPECT_EQ(stg->BossPhase, 0);
  EXPECT_EQ(rec.calls.size(), calls);
  EXPECT_EQ(snaps.back().x, held.x);
  EXPECT_EQ(snaps.back().y, held.y);
}

TEST_F(BossProgramsTest, Stage5Phase3SlotTablePerLevel) {
  // Calls per 60-frame slot in t = 1..1199 (two per firing frame).
  const std::vector<int> expect[3] = {
      {0, 20, 18, 0, 20, 26, 0, 14, 12, 18, 0, 14, 26, 0, 18, 20, 20, 18, 18, 26},
      {0, 26, 20, 0, 26, 34, 0, 14, 14, 20, 0, 14, 34, 0, 20, 26, 26, 20, 20, 34},
      {0, 34, 26, 0, 34, 50, 0, 14, 20, 26, 0, 14, 50, 0, 26, 34, 34, 26, 26, 50},
  };
  const int patterns[20] = {-1, 4, 11, -1, 4, 14, -1, 9, 13, 11, -1, 9, 14, -1, 9, 4, 4, 11, 11, 14};
  for (int level = -1; level <= 1; ++level) {
    SCOPED_TRACE(level);
    Start(5, level);
    RunTo(265);
    const int base = 265;  // frame base + t has timer t
    int lastDrift = -1;  // RandomIndex before the last frame with s = 50
    RunTo(base + 1199, [&](int f) {
      if ((f - base) % 60 == 50) lastDrift = alpha.RandomIndex;
    });
    std::vector<int> got(20, 0);
    for (const FireCall& c : rec.calls) {
      const int t = c.frame - base;
      ASSERT_GE(t, 1);
      ASSERT_LT(t % 60, 50);
      EXPECT_EQ(c.pattern, patterns[t / 60]) << "t " << t;
      ++got[t / 60];
    }
    EXPECT_EQ(got, expect[level + 1]);
    // The last slot's new drift target was drawn at t = 1190 (frame base + 1190).
    EXPECT_EQ(stg->BossParts[0].TargetX, Drawn(100, lastDrift + 1) + 100);
    EXPECT_EQ(stg->BossParts[0].TargetY, Drawn(40, lastDrift + 2) + 60);
    // Easing by sixths toward the target.
    const Snap& a = snaps[base + 1198];
    EXPECT_EQ(snaps[base + 1199].y, (5 * a.y + stg->BossParts[0].TargetY) / 6);
    // Set 1 (slot 1) from the body's sides; set 5 (slot 7) from records 1 and 2.
    const Snap& s60 = snaps[base + 61];
    ExpectCall(CallsAt(base + 61).at(0), s60.x - 30, s60.y, 4, 6);
    ExpectCall(CallsAt(base + 61).at(1), s60.x + 30, s60.y, 4, 354);
    const auto v = CallsAt(base + 424);  // slot 7, s = 4
    ASSERT_EQ(v.size(), 2u);
    const Snap& p = snaps[base + 423];
    ExpectCall(v[0], p.x - 50, p.y + 50, 9, (level + 2) * 4);
    ExpectCall(v[1], p.x + 50, p.y + 50, 9, (level + 2) * 4);
  }
}

TEST_F(BossProgramsTest, Stage5LaterPhasesMessagesAndOrbit) {
  const int phase5Calls[] = {350, 450, 650};
  const std::vector<int> phase7[3] = {
      {40, 145, 90, 40, 40, 30, 30, 30, 85, 60},
      {50, 175, 120, 50, 50, 30, 40, 30, 120, 75},
      {80, 245, 200, 70, 70, 30, 60, 30, 200, 100},
  };
  const int radius[10] = {100, 800, 350, 500, 500, 200, 600, 200, 200, 200};
  for (int level = -1; level <= 1; ++level) {
    SCOPED_TRACE(level);
    Start(5, level);
    RunTo(265 + 64);  // phase 3, slot 1, s = 4
    const size_t before = rec.calls.size();
    stg->BossParts[0].HP = 8999;
    Step();  // s = 5 would fire on NORMAL: the phase changes first
    EXPECT_EQ(rec.calls.size(), before);
    EXPECT_EQ(stg->BossPhase, 4);
    EXPECT_EQ(stg->BossParts[0].Timer, 0);
    const int p4 = frame;
    const int bodyX = stg->BossParts[0].X, bodyY = stg->BossParts[0].Y;
    const int messages = stg->NextMessage;
    RunTo(p4 + 2);
    EXPECT_EQ(stg->NextMessage, messages);
    Step();
    EXPECT_EQ(stg->NextMessage, messages + 1);
    RunTo(p4 + 119);
    EXPECT_EQ(stg->BossParts[1].Active, 1);
    EXPECT_EQ(stg->BossParts[1].OffsetY, 50 + 119);
    Step();
    EXPECT_EQ(stg->BossPhase, 5);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(stg->BossParts[i].Active, 0);
    EXPECT_EQ(stg->Explosions[0].X, bodyX - 50);
    EXPECT_EQ(stg->Explosions[0].Y, bodyY + 50 + 119);
    EXPECT_EQ(stg->Explosions[0].Kind, 5);
    EXPECT_EQ(stg->Explosions[3].X, bodyX + 80);
    EXPECT_EQ(snaps[p4 + 120].x, bodyX);  // the body holds still in phase 4
    EXPECT_TRUE(rec.calls.size() == before);

    // Phase 5: 1190 frames of moves.
    const int p5 = frame;
    RunTo(p5 + 1189);
    EXPECT_EQ(stg->BossPhase, 5);
    const auto ring = CallsAt(p5 + 2);
    ASSERT_EQ(ring.size(), 25u);
    for (int j = 0; j <= 24; ++j) EXPECT_EQ(ring[j].angle, 30 * j);
    EXPECT_EQ(CallsAt(p5 + 602).size(), 25u);
    EXPECT_EQ(snaps[p5 + 120].x, -150);
    EXPECT_EQ(snaps[p5 + 120].y, -80);
    EXPECT_EQ(snaps[p5 + 150].x, 150);
    EXPECT_EQ(snaps[p5 + 150].y, 20);
    EXPECT_EQ(snaps[p5 + 240].x, 450);
    EXPECT_EQ(snaps[p5 + 270].y, 20);
    ExpectCall(CallsAt(p5 + 120).at(0), -150, -80, 11, -1);  // recorded though off the window
    ExpectCall(CallsAt(p5 + 120).at(1), -150, -80, 9, -1);
    EXPECT_EQ(CallsAt(p5 + 240).size(), 3u);
    EXPECT_EQ(CallsIn(p5 + 1, p5 + 1189), phase5Calls[level + 1]);
    const Snap last = snaps.back();
    Step();
    EXPECT_EQ(stg->BossPhase, 6);
    EXPECT_EQ(stg->BossParts[0].Timer, 0);
    // The frame that ends the phase runs slot 0's move with t = 0.
    EXPECT_EQ(snaps.back().y, (15 * last.y - 150) / 16);

    // Phase 6: five parts fade in on a circle of radius 100.
    const int p6 = frame;
    Step();
    EXPECT_EQ(stg->BossParts[5].Timer, 4);
    EXPECT_EQ(stg->BossParts[5].OffsetX, 100);  // S[184]
    EXPECT_EQ(stg->BossParts[5].OffsetY, 3);    // S[4]
    EXPECT_EQ(stg->BossParts[6].OffsetX, 28);   // S[328]
    EXPECT_EQ(stg->BossParts[6].OffsetY, 96);   // S[148]
    for (int i = 5; i <= 9; ++i) {
      EXPECT_EQ(stg->BossParts[i].Active, 1);
      EXPECT_EQ(stg->BossParts[i].DrawMode, 30);
    }
    RunTo(p6 + 2);
    EXPECT_EQ(stg->NextMessage, messages + 1);
    Step();
    EXPECT_EQ(stg->NextMessage, messages + 2);
    RunTo(p6 + 73);
    EXPECT_EQ(stg->BossParts[9].DrawMode, 44);
    Step();
    EXPECT_EQ(stg->BossPhase, 7);
    EXPECT_EQ(stg->BossParts[9].DrawMode, 4);
    EXPECT_EQ(stg->BossParts[5].Radius, 1000);
    EXPECT_EQ(stg->BossParts[5].Timer, 296);
    EXPECT_EQ(CallsIn(p6, p6 + 74), 0);

    // Phase 7: the orbit fight, slot by slot.
    const int p7 = frame;
    std::vector<int> targets;
    std::vector<int> angles;
    RunTo(p7 + 1199, [&](int f) {
      if (f > p7 + 1 && (f - 1 - p7) % 120 == 119) targets.push_back(stg->BossParts[5].TargetRadius);
      if (f - p7 >= 601 && f - p7 <= 719) angles.push_back(stg->BossParts[5].Timer);
      if (f - p7 == 650) {  // slot 5: placed at the advanced angle, then held back
        const TBossPart& o = stg->BossParts[5];
        EXPECT_EQ(o.OffsetX, stg->SinTable[(o.Timer + 6 + 180) % 720] * o.Radius / 1000);
      }
    });
    targets.push_back(stg->BossParts[5].TargetRadius);
    ASSERT_EQ(targets.size(), 10u);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(targets[k], radius[k]) << "slot " << k;
    EXPECT_EQ(snaps[p7 + 2].x, snaps[p7].x);  // the body stands still
    std::vector<int> got(10, 0);
    for (const FireCall& c : rec.calls)
      if (c.frame > p7) ++got[(c.frame - p7) / 120];
    EXPECT_EQ(got, phase7[level + 1]);
    // Slots 5 and 7 hold the orbit angle.
    EXPECT_TRUE(std::all_of(angles.begin(), angles.end(), [&](int a) { return a == angles.front(); }));
    const auto body = CallsAt(p7 + 670);
    ASSERT_EQ(body.size(), 25u);
    ExpectCall(body[24], snaps[p7 + 670].x, snaps[p7 + 670].y, 13, 720);
  }
}

TEST_F(BossProgramsTest, Stage5OrbitRadiusEasesAndOffsetsScale) {
  Start(5, 0);
  RunTo(265);
  stg->BossParts[0].HP = 8999;
  RunTo(265 + 1 + 120 + 1190 + 74);
  ASSERT_EQ(stg->BossPhase, 7);
  Step();  // t = 1: target still 1000, then slot 0 sets 100
  EXPECT_EQ(stg->BossParts[5].Radius, 1000);
  EXPECT_EQ(stg->BossParts[5].TargetRadius, 100);
  Step();
  EXPECT_EQ(stg->BossParts[5].Radius, 943);  // (15000 + 100) div 16
  const int a = stg->BossParts[5].Timer;
  EXPECT_EQ(a, 296 + 12);
  EXPECT_EQ(stg->BossParts[5].OffsetX, stg->SinTable[a + 180] * 943 / 1000);
  EXPECT_EQ(stg->BossParts[7].OffsetY, stg->SinTable[(288 + a) % 720] * 943 / 1000);
}

// ---------------------------------------------------------------- faults

TEST_F(BossProgramsTest, LevelsOutsideTheRangeNeverDivideByZero) {
  // Levels that make one of the intervals 0, and some that make them negative.
  for (int level : {2, 3, 4, 5, 30, -5, 127, -128}) {
    for (int stage = 1; stage <= 5; ++stage) {
      SCOPED_TRACE(std::to_string(stage) + " at " + std::to_string(level));
      Start(stage, level);
      RunTo(1500, [&](int f) {
        if (stage == 5 && f == 400) stg->BossParts[0].HP = 8999;
      });
      EXPECT_EQ(frame, 1500);
    }
  }
  // Stage 4 rain at 5L + 8 < 0: none.
  Start(4, -2);
  RunTo(1227);
  EXPECT_TRUE(CallsAt(1227).empty());
}

// ---------------------------------------------------------------- full fights

class BossFightTest : public BossProgramsTest {
 protected:
  // Runs the engine until the stage is cleared; the body's hit points are
  // taken by `damage` at the frames it chooses.
  int Fight(int stage, const std::function<void(int)>& damage, int limit) {
    stg->Level = 0;
    stg->StageCleared = 0;  // as the stage start's map start leaves it
    alpha.RandomIndex = 0;
    stg->LoadBoss(static_cast<uint8_t>(stage));
    stg->StartBoss();
    for (int f = 1; f <= limit; ++f) {
      damage(f);
      rec.frame = f;
      stg->Update();
      if (stg->StageCleared == 1) return f;
    }
    return -1;
  }
};

TEST_F(BossFightTest, EveryBossFightsDiesAndClearsTheStage) {
  struct Case {
    int stage, killAt, clearAfter;  // cleared at death counter 101, 100, 110, 120
  };
  const Case cases[] = {{1, 400, 101}, {2, 1300, 101}, {3, 1500, 100}, {4, 1500, 110}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    rec.calls.clear();
    const int cleared = Fight(c.stage, [&](int f) { if (f == c.killAt) stg->BossParts[0].HP = 0; }, 3000);
    // The kill lands before the frame's boss step, so the death step runs in it.
    EXPECT_EQ(cleared, c.killAt + c.clearAfter - 1);
    EXPECT_FALSE(rec.calls.empty());
    for (const FireCall& call : rec.calls) EXPECT_LT(call.frame, c.killAt);
    EXPECT_EQ(stg->BossDeathCounter, c.clearAfter);
  }
}

TEST_F(BossFightTest, Stage5FightsThroughAllFormsToItsDeath) {
  int phase7At = -1;
  const int cleared = Fight(5, [&](int f) {
    if (f == 600) stg->BossParts[0].HP = 8999;
    if (phase7At < 0 && stg->BossPhase == 7) phase7At = f;
    if (phase7At > 0 && f == phase7At + 700) stg->BossParts[0].HP = 0;
  }, 5000);
  ASSERT_GT(phase7At, 0);
  EXPECT_EQ(phase7At, 600 + 1 + 120 + 1190 + 74);
  EXPECT_EQ(cleared, phase7At + 700 + 119);
  for (int i = 5; i <= 9; ++i) EXPECT_EQ(stg->BossParts[i].Active, 0);
  EXPECT_EQ(stg->NextMessage, 4);  // two by the program, two by the death
}

TEST_F(BossFightTest, Stage5DyingBeforeItsOrbitersBlastsOnlyWhereRecordsAre) {
  int killed = -1;
  Fight(5, [&](int f) {
    if (f == 400) stg->BossParts[0].HP = 0;  // still in its first form
    if (f == 400 + 3) killed = f;
    if (killed > 0 && f == killed + 1) {
      for (const TExplosion& e : stg->Explosions)
        EXPECT_FALSE(e.Active == 1 && e.X == 0 && e.Y == 0) << "blast at a record never placed";
    }
  }, 1000);
  EXPECT_GT(killed, 0);
  EXPECT_EQ(stg->StageCleared, 1);
}

}  // namespace
}  // namespace quill
