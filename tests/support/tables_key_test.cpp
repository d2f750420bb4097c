/*
 * Pins the lookup tables of Talpha16, its angle and random functions, and the key polling of TKEY.
 * Angles run in 1024 steps per turn and sines are scaled by 1024, so the table tests compare exact
 * integers. The random tests write RandomTable and RandomIndex directly, which makes each draw
 * predictable. The key tests put fake keys and joystick state into a HeadlessBackend that the
 * fixture installs as the platform, then call Poll and read the fields.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/dddd.h"
#include "platform/headless.h"
#include "platform/vk.h"
#include "support/alpha16.h"
#include "support/defs.h"
#include "support/key.h"
#include "tests/common/testutil.h"

namespace quill {
namespace {

TEST(Alpha16Tables, SpecialEntriesAndExactPiElsewhere) {
  Talpha16 a;
  // The exact product is 1024 here, yet this peak holds 1023; CosTable[0] is the one that reaches
  // 1024.
  EXPECT_EQ(a.SinTable[256], 1023);
  EXPECT_EQ(a.SinTable[768], -1023);
  EXPECT_EQ(a.CosTable[512], -1023);
  EXPECT_EQ(a.CosTable[1024], 1023);
  EXPECT_EQ(a.CosTable[0], 1024);
  for (int i : {0, 512, 1024}) EXPECT_EQ(a.SinTable[i], 0) << i;
  for (int i : {256, 768}) EXPECT_EQ(a.CosTable[i], 0) << i;
  const long double pi = 3.14159265358979323846L;
  for (int i = 0; i <= 1024; ++i) {
    // The quarter turns are pinned above. Elsewhere the product is cut toward zero: entry 128 is
    // 724.08, stored as 724.
    if (i % 256 == 0) continue;
    const long double x = i / 512.0L * pi;
    EXPECT_EQ(a.SinTable[i], static_cast<int16_t>(std::trunc(std::sin(x) * 1024))) << i;
    EXPECT_EQ(a.CosTable[i], static_cast<int16_t>(std::trunc(std::cos(x) * 1024))) << i;
  }
}

TEST(Alpha16Tables, AtanBands) {
  Talpha16 a;
  for (int k = 0; k <= 5; ++k) EXPECT_EQ(a.AtanTable[k], 1) << k;
  for (int k = 6; k <= 11; ++k) EXPECT_EQ(a.AtanTable[k], 2) << k;
  for (int k = 999; k <= 1010; ++k) EXPECT_EQ(a.AtanTable[k], 127) << k;
  for (int k = 1011; k <= 1024; ++k) EXPECT_EQ(a.AtanTable[k], 128) << k;
}

TEST(Alpha16Math, AngleCases) {
  Talpha16 a;
  struct Case {
    int16_t x, y;
    int32_t want;
  } cases[] = {{0, 0, 0},      {1, 0, 1023},   {0, 1, 257},   {-1, 0, 513},  {0, -1, 767},
               {5, 5, 128},    {-5, 5, 384},   {-5, -5, 640}, {5, -5, 896},  {-32768, 0, 513},
               {0, -32768, 767}, {-32768, -32768, 640}};
  // On the axes the result is one step off the quarter turn, such as 257 for 256, while diagonals
  // are exact. -32768 has no positive int16_t counterpart and must still give the angle of its
  // direction.
  for (const Case& c : cases) EXPECT_EQ(a.Angle(c.x, c.y), c.want) << c.x << "," << c.y;
  // Negative angles wrap by a full turn: -256 + 1024 = 768.
  EXPECT_EQ(a.Sin(-256), a.Sin(768));
  EXPECT_EQ(a.Sin(-256), -1023);
  EXPECT_EQ(a.Cos(0), 1024);
}

TEST(Alpha16Random, IndexAdvancesBeforeReadAndScales) {
  Talpha16 a;
  for (int i = 0; i < 1025; ++i) a.RandomTable[i] = 0;
  a.RandomTable[1] = 1023;
  a.RandomIndex = 0;
  EXPECT_EQ(a.Random(1024), 1023);  // first call reads entry 1
  EXPECT_EQ(a.RandomIndex, 1);
  // These calls bring the index to 1023, so the next one wraps to 0 and gives 512 * 100 / 1024 =
  // 50.
  for (int i = 0; i < 1022; ++i) a.Random(10);
  a.RandomTable[0] = 512;
  EXPECT_EQ(a.Random(100), 50);  // the 1024th call reads entry 0
  EXPECT_EQ(a.RandomIndex, 0);
  // The largest entry must stay below n: 1023 * 7 / 1024 is cut to 6.
  for (int n : {1, 7, 1024}) {
    a.RandomTable[1] = 1023;
    a.RandomIndex = 0;
    EXPECT_EQ(a.Random(n), n - 1);
  }
}

TEST(Alpha16Random, LoadRandomTableMasksAndIgnoresBadSize) {
  test::TempDir dir;
  HeadlessBackend backend;
  SetPlatform(&backend);
  Talpha16 a;
  const int16_t before = a.RandomTable[5];
  test::WriteFile("random.RTD", std::vector<uint8_t>(100, 1));  // short: ignored
  a.LoadRandomTable("Random.rtd");
  EXPECT_EQ(a.RandomTable[5], before);
  std::vector<uint8_t> raw(2048, 0);
  raw[2] = 0xFF;  // entry 1 = -1 -> masked to 1023
  raw[3] = 0xFF;
  raw[4] = 0x10;  // entry 2 = 16
  test::WriteFile("random.RTD", raw);
  // The 2048 bytes fill entries 0 to 1023, low byte first, so entry 1024 must survive the load.
  const int16_t last = a.RandomTable[1024];
  a.LoadRandomTable("Random.rtd");
  EXPECT_EQ(a.RandomTable[1], 1023);
  EXPECT_EQ(a.RandomTable[2], 16);
  EXPECT_EQ(a.RandomTable[1024], last);
  SetPlatform(nullptr);
}

class KeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPlatform(&backend);
    KeyDefs::DDIDEX = &joy;
  }
  // The globals point at members of this fixture, so they are cleared before those are destroyed.
  void TearDown() override {
    KeyDefs::DDIDEX = nullptr;
    SetPlatform(nullptr);
  }
  test::TempDir dir;
  HeadlessBackend backend;
  TDDIDEX joy;
};

TEST_F(KeyTest, PressedOnlyAtFirstPollAndAnyButton) {
  TKEY key;
  backend.Keys = {'Z'};
  key.Poll();
  EXPECT_EQ(key.A, 1);
  EXPECT_EQ(key.PushA, 1);
  key.Poll();
  EXPECT_EQ(key.A, 1);
  EXPECT_EQ(key.PushA, 0);
  backend.Keys = {vk::Escape};
  key.Poll();
  EXPECT_EQ(key.PushEscape, 1);
  EXPECT_EQ(key.AnyButton, 1);
  EXPECT_EQ(key.A, 0);
  backend.Keys = {vk::Left, vk::Numpad8};
  key.Poll();
  EXPECT_EQ(key.Left, 1);
  EXPECT_EQ(key.Up, 1);
  EXPECT_EQ(key.PushLeft, 1);
  EXPECT_EQ(key.AnyButton, 0);
}

TEST_F(KeyTest, JoystickAndFixedLettersCombineWithConfiguredKeys) {
  // Button A on "Q"; the letter "B" still acts as button A.
  test::WriteFile("KEYCON.DAT", {'Q', 'X', 'C', 'V', 38, 40, 37, 39});
  // The key file is read during construction, so it has to be written first.
  TKEY key;
  EXPECT_EQ(key.KeyA, 'Q');
  backend.Keys = {'B'};
  key.Poll();
  EXPECT_EQ(key.A, 1);
  // No configured key is held, so the results below come from the fixed letters and the joystick.
  backend.Keys = {'N', 'M'};
  backend.Joy.X = 1;
  backend.Joy.Y = -1;
  backend.Joy.Buttons[3] = true;
  key.Poll();
  EXPECT_EQ(key.B, 1);
  EXPECT_EQ(key.C, 1);
  EXPECT_EQ(key.D, 1);
  EXPECT_EQ(key.Right, 1);
  EXPECT_EQ(key.Up, 1);
  EXPECT_EQ(key.A, 0);
}

TEST_F(KeyTest, ShortKeyConfigKeepsDefaults) {
  test::WriteFile("KeyCon.dat", {1, 2, 3});
  TKEY key;
  EXPECT_EQ(key.KeyA, 90);
  EXPECT_EQ(key.KeyRight, 39);
}

}  // namespace
}  // namespace quill
