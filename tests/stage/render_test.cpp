#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stage/stg.h"
#include "support/alpha16.h"
#include "support/defs.h"
#include "tests/common/game_fixture.h"

namespace quill {
namespace {

// A sheet whose every cell is one solid colour of its own.
void WriteCells(const std::string& path, int w, int h, int cols, int rows) {
  test::WriteBmp(path, w * cols, h * rows, [w, h](int x, int y) {
    const uint32_t col = static_cast<uint32_t>(x / w), row = static_cast<uint32_t>(y / h);
    return ((8u + 4u * col) << 16) | ((40u + 48u * row) << 8) | (0x20u + 8u * (col % 8));
  });
}
uint32_t CellRgb(int col, int row) {
  return ((8u + 4u * col) << 16) | ((40u + 48u * row) << 8) | (0x20u + 8u * (col % 8));
}

class RenderTest : public ::testing::Test {
 protected:
  RenderTest() {
    // Status strips: the bottom one (rows 0..15) and the top one (16..31) differ.
    test::WriteStatusPictures();
    test::WriteBmp("bmp/Layer1.bmp", 300, 32, [](int, int y) { return y < 16 ? 0x80C040u : 0x4080C0u; });
    alpha.Is565 = 1;
    defs::Alpha = &alpha;
    stg = std::make_unique<TSTG>();
    stg->Shield = 0;
    stg->PlayerX = 150;
    stg->PlayerY = 200;
    stg->PlayerName.Set("");
  }
  ~RenderTest() override { defs::Alpha = nullptr; }

  void LoadFonts() {
    WriteCells("bmp/font3.bmp", 8, 8, 40, 1);
    stg->LoadSheet("bmp\\font3.bmp", 8, 8, 40, 1, 27, 0);
    WriteCells("bmp/font2.bmp", 12, 18, 11, 3);
    stg->LoadSheet("bmp\\font2.bmp", 12, 18, 11, 3, 9, 0);
  }
  std::vector<uint16_t> Frame() {
    stg->Draw();
    return stg->Playfield->Pixels();
  }
  void Clear() { stg->Playfield->FillRect(TRect{0, 0, 300, 300}, 0); }
  uint16_t Px(int x, int y) const { return stg->Playfield->Pixel(x, y); }
  uint16_t Rgb(uint32_t c) const { return alpha.RGBTo16(c); }

  test::HeadlessGame game;
  Talpha16 alpha;
  std::unique_ptr<TSTG> stg;
};

// The status display composed by hand from the drawing steps, high and low.
TEST_F(RenderTest, StatusDisplayHighAndLow) {
  LoadFonts();
  struct Case {
    int playerY, gauge;
    int8_t level;
    int table;  // ranking table whose top score shows
    std::string nameRaw;  // length byte then characters
    std::string name;
    const char* levelText;
  };
  const Case cases[] = {
      {200, 100, 1, 2, std::string("\x02" "ABC", 4), "AB", "HARD"},
      {280, 100, -1, 0, std::string("\x03" "XYZ", 4), "XYZ", "EASY"},   // 280 is low
      {285, 400, 0, 1, std::string("\xC8" "QRS", 4), "QRS", "NORMAL"},  // gauge at most 75, name at most 3
      {100, -30, 7, 5, std::string("\x01" "K", 2), "K", ""},            // no gauge; table clamped
      {100, 1, -3, 0, std::string("\x00", 1), "", ""},                  // gauge 1 div 2 = 0
  };
  for (int t = 0; t < 6; ++t) stg->RankScores[t * 10] = 1000000 * (t + 1) + 234567;
  TDDDDSurface& hud = *stg->HudSurface;
  TDDDDSurface& gauge = *stg->GaugeSurface;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.playerY);
    stg->PlayerY = c.playerY;
    stg->ShotGauge = c.gauge;
    stg->Level = c.level;
    stg->Score = 91234567;  // eight digits: the highest is lost
    stg->Lives = 2;
    stg->Bombs = 3;
    stg->Shield = 0;
    for (size_t i = 0; i < c.nameRaw.size(); ++i) stg->PlayerName.Raw[i] = static_cast<uint8_t>(c.nameRaw[i]);
    Clear();
    const std::vector<uint16_t> got = Frame();

    const bool low = c.playerY >= 280;
    Clear();
    alpha.Blend(*stg->Playfield, 0, 0, hud, TRect{0, 16, 300, 32}, 1);
    if (!low) alpha.Blend(*stg->Playfield, 0, 284, hud, TRect{0, 0, 300, 16}, 1);
    stg->DrawText(188, 10, c.levelText, 3);
    const int score[7] = {7, 6, 5, 4, 3, 2, 1};
    for (int l = 0; l < 7; ++l)
      stg->DrawSprite(85 - 10 * l, 10, static_cast<uint8_t>(score[l] + 1), l <= 3 ? 1 : 2, 9, 4);
    stg->DrawText(105, 12, c.name, 3);
    const int top[7] = {7, 6, 5, 4, 3, 2, c.table + 1};
    for (int l = 0; l < 7; ++l) stg->DrawText(285 - 7 * l, 11, std::to_string(top[l]), 3);
    const int g = c.gauge / 2 > 75 ? 75 : (c.gauge < 0 ? 0 : c.gauge / 2);
    if (g > 0) {
      if (low)
        alpha.Blend(*stg->Playfield, 20, 288, gauge, TRect{0, 8, g, 16}, 0);
      else
        stg->Playfield->BltFast(20, 288, gauge, TRect{0, 8, g, 16}, 0);
    }
    if (!low) stg->DrawSprite(238, 292, 3, 1, 27, 0);
    stg->DrawSprite(280, 292, 4, 1, 27, 0);
    EXPECT_TRUE(got == stg->Playfield->Pixels());

    // A few pixels by hand: the strips are averaged onto black.
    stg->Playfield->Pixels() = got;
    EXPECT_EQ(Px(1, 1), (Rgb(0x4080C0) >> 1) & 0x7BEF);
    EXPECT_EQ(Px(1, 299), low ? 0 : (Rgb(0x80C040) >> 1) & 0x7BEF);
    if (!low && g > 0) {
      EXPECT_EQ(Px(20, 288), Rgb(0x2040FF));  // the gauge is copied
      EXPECT_EQ(Px(19 + g, 295), Rgb(0x2040FF));
      EXPECT_EQ(Px(20 + g, 290), (Rgb(0x80C040) >> 1) & 0x7BEF);
    }
    EXPECT_EQ(Px(280, 292), Rgb(CellRgb(3, 0)));  // bombs digit: glyph 4
    EXPECT_EQ(Px(238, 292), low ? 0 : Rgb(CellRgb(2, 0)));
  }
}

TEST_F(RenderTest, ShieldMarksShipAndForwardMarks) {
  LoadFonts();
  WriteCells("bmp/player.bmp", 50, 50, 7, 4);
  stg->LoadSheet("bmp\\player.bmp", 50, 50, 7, 4, 0, 1);
  WriteCells("bmp/effect.bmp", 8, 8, 31, 1);
  stg->LoadSheet("bmp\\effect.bmp", 8, 8, 31, 1, 4, 0);
  struct Case {
    int y, shield, bank, character, invincible;
  };
  const Case cases[] = {{200, 3, 9, 0, 0}, {200, 2, -9, 1, 3}, {285, 4, 0, 2, 2}, {200, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shield);
    stg->PlayerY = c.y;
    stg->Shield = static_cast<uint8_t>(c.shield);
    stg->PlayerBank = c.bank;
    stg->Character = static_cast<uint8_t>(c.character);
    stg->Invincible = c.invincible;
    Clear();
    const std::vector<uint16_t> withMarks = Frame();
    stg->Playfield->Pixels() = withMarks;
    const uint8_t frame = static_cast<uint8_t>(c.bank / 3 + 4);
    if (c.shield > 0) {
      // Above the flame: the ship's cell, or its flash copy while the
      // invulnerable count is odd.
      const TSpriteSheet& ship = stg->Sheets[0];
      const uint16_t want = c.invincible % 2 == 1 ? ship.FlashSurface->Pixel((frame - 1) * 50, c.character * 50)
                                                  : Rgb(CellRgb(frame - 1, c.character));
      EXPECT_EQ(Px(150, c.y - 10), want);
      // Below the ship only the flame: frame 1 or 2 of row 4, added on black.
      const uint16_t flame = c.y + 30 < 300 ? Px(150, c.y + 30) : (Rgb(CellRgb(0, 3)) & 0xF7DE);
      EXPECT_TRUE(flame == (Rgb(CellRgb(0, 3)) & 0xF7DE) || flame == (Rgb(CellRgb(1, 3)) & 0xF7DE)) << flame;
    } else {
      EXPECT_EQ(Px(150, c.y - 10), 0);
      EXPECT_EQ(Px(150, c.y + 30), 0);
    }
    const int mx = c.character == 1 ? 58 : 46, my = c.character == 1 ? 151 : 123;
    EXPECT_NE(Px(150 - mx, c.y - my), 0);
    EXPECT_NE(Px(150 + mx, c.y - my), 0);
    EXPECT_EQ(Px(150 - mx - 5, c.y - my), 0);  // 8 pixels wide, centred
    EXPECT_NE(Px(150 - mx - 4, c.y - my), 0);
    EXPECT_NE(Px(150 + mx + 3, c.y - my), 0);
    EXPECT_EQ(Px(150 + mx + 4, c.y - my), 0);
    // Shield marks at 144 + 11 s, y 291: keyed or added when low.
    for (int s = 0; s < 4; ++s) {
      const uint16_t p = Px(144 + 11 * s, 291);
      if (s >= c.shield) {
        EXPECT_EQ(p, c.y >= 280 ? 0 : (Rgb(0x80C040) >> 1) & 0x7BEF);
      } else if (c.y < 280) {
        EXPECT_EQ(p, Rgb(CellRgb(10, 2)));
      } else {
        EXPECT_NE(p, 0);
      }
    }
  }
}

TEST_F(RenderTest, BeamAgesAndBulletCount) {
  // Beam sheet: every column its own colour.
  test::WriteBmp("bmp/comshot_ls.bmp", 320, 300, [](int x, int) {
    return (static_cast<uint32_t>(8 + (x * 5) % 240) << 16) | 0x3000u | static_cast<uint32_t>(0x10 + x % 200);
  });
  stg->LoadSheet("bmp\\comshot_ls.bmp", 40, 300, 8, 1, 25, 0);
  TDDDDSurface& sheet = *stg->Sheets[25].Surface;
  const int ages[] = {0, 37, 41, 118, 121, 156, 160, 400};
  for (int i = 0; i < 8; ++i) {
    TEnemyBullet& b = stg->EnemyBullets[10 + i];
    b.Active = 1;
    b.Kind = 5;
    b.Age = ages[i];
    b.X = (22 + 42 * i) * 100 + 99;  // div 100 truncates
    b.Y = 3000;
  }
  stg->EnemyBullets[200].Active = 1;  // an ordinary bullet: counted, its sheet not loaded
  stg->EnemyBullets[201].Active = 1;  // never counted
  Clear();
  const std::vector<uint16_t> got = Frame();
  EXPECT_EQ(stg->EnemyBulletCount, 9);

  Clear();
  for (int i = 0; i < 8; ++i) {
    const int x = 22 + 42 * i, y = 30, t = ages[i], c = t % 4, m = (t % 40) / 2;
    if (t < 40) {
      alpha.DrawAlpha(*stg->Playfield, x, y, sheet, TRect{40 * c + 18, 0, 40 * c + 20, 300},
                      static_cast<uint8_t>(240 - 12 * m), 0);
    } else if (t < 120) {
      alpha.Blend(*stg->Playfield, x - 20, y, sheet, TRect{40 * c, 0, 40 * c + 40, 300}, 0);
    } else if (t < 160) {
      const int w = 20 - m;
      alpha.DrawAlpha(*stg->Playfield, x - w, y, sheet, TRect{40 * c + 20 - w, 0, 40 * c + 20 + w, 300},
                      static_cast<uint8_t>(12 * w), 0);
    }
  }
  alpha.Blend(*stg->Playfield, 0, 0, *stg->HudSurface, TRect{0, 16, 300, 32}, 1);
  alpha.Blend(*stg->Playfield, 0, 284, *stg->HudSurface, TRect{0, 0, 300, 16}, 1);
  EXPECT_TRUE(got == stg->Playfield->Pixels());

  // Age 0: a 2-pixel line at x 22 and 23 from row 30 down.
  stg->Playfield->Pixels() = got;
  EXPECT_NE(Px(22, 100), 0);
  EXPECT_NE(Px(23, 100), 0);
  EXPECT_EQ(Px(21, 100), 0);
  EXPECT_EQ(Px(24, 100), 0);
  EXPECT_EQ(Px(22, 29), 0);
  // Age 41 (phase 1): the full 40 columns from x - 20.
  EXPECT_NE(Px(106 - 20, 100), 0);
  EXPECT_EQ(Px(106 - 21, 100), 0);
  EXPECT_NE(Px(106 + 19, 100), 0);
  EXPECT_EQ(Px(106 + 20, 100), 0);
  // Age 156: w = 2, four columns around the centre at most.
  EXPECT_EQ(Px(232 - 3, 100), 0);
  EXPECT_EQ(Px(232 + 2, 100), 0);
  // Ages 160 and above draw nothing.
  EXPECT_EQ(Px(274, 100), 0);
}

TEST_F(RenderTest, BossPartsInLayerOrderFlashAndHitPointBar) {
  // Part sheets of their own colours: cell 1 intact, cell 2 destroyed.
  for (int n = 0; n < 4; ++n) {
    test::WriteBmp("bmp/Boss1" + std::to_string(n) + ".bmp", 40, 20,
                   [n](int x, int) { return (0x30u + 0x40u * n) << (x < 20 ? 16 : 8); });
    stg->LoadSheet("bmp\\Boss1" + std::to_string(n) + ".bmp", 20, 20, 2, 1, 30 + n, 1);
  }
  for (int i = 0; i <= 9; ++i) {
    TBossPart& p = stg->BossParts[i];
    p = TBossPart{};
    p.Active = 1;
    p.X = 150;
    p.Y = 150;
    p.Frame = 1;
    p.Layer = 10;
    p.Destroyed = 2;  // parts 3..9 only take part in the order
  }
  stg->BossParts[0].Layer = 5;
  stg->BossParts[1].Layer = 5;
  stg->BossParts[2].Layer = 3;
  for (int i = 0; i <= 2; ++i) {
    stg->BossParts[i].Destroyed = 0;
    stg->BossParts[i].Sheet = static_cast<uint8_t>(i);
  }
  stg->BossParts[0].HP = stg->BossParts[0].MaxHP = 3000;
  Clear();
  stg->Draw();
  const std::array<uint8_t, 10> order = {2, 1, 0, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(stg->PartOrder, order);
  EXPECT_EQ(Px(150, 150), Rgb(0x300000));  // the body on top
  // Without the body, part 1 is on top; its flash shows on blink phase 0.
  stg->BossParts[0].Destroyed = 2;
  stg->BossParts[1].Flash = 1;
  stg->BlinkPhase = 1;
  Clear();
  stg->Draw();
  EXPECT_EQ(Px(150, 150), Rgb(0x700000));
  stg->BlinkPhase = 0;
  Clear();
  stg->Draw();
  const uint16_t flash = Px(150, 150);
  EXPECT_NE(flash, Rgb(0x700000));
  EXPECT_EQ(flash, stg->Sheets[31].FlashSurface->Pixel(0, 0));
  // A destroyed part shows its second cell; mode 9 draws nothing.
  stg->BossParts[1].Flash = 0;
  stg->BossParts[1].Frame = 2;
  Clear();
  stg->Draw();
  EXPECT_EQ(Px(150, 150), Rgb(0x007000));
  stg->BossParts[1].DrawMode = 9;
  Clear();
  stg->Draw();
  EXPECT_EQ(Px(150, 150), Rgb(0xB00000));
  stg->BossParts[2].DrawMode = 4;  // added onto black
  Clear();
  stg->Draw();
  EXPECT_EQ(Px(150, 150), Rgb(0xB00000) & 0xF7DE);

  // Hit point bar at y 15..24: the remaining share from the left, added.
  struct Bar {
    int hp, maxHp;
    int lastLit;  // -1: nothing
  };
  const Bar bars[] = {{3000, 3000, 299}, {1500, 3000, 149}, {1, 3000, -1}, {11, 3000, 0},
                      {0, 3000, -1},     {-50, 3000, -1},   {9000, 3000, 299}, {5, 0, -1}};
  const uint16_t lit = Rgb(0xFF2020) & 0xF7DE;
  for (const Bar& b : bars) {
    SCOPED_TRACE(b.hp);
    stg->BossParts[0].HP = b.hp;
    stg->BossParts[0].MaxHP = b.maxHp;
    Clear();
    stg->Draw();
    for (int x : {0, 149, 150, 299}) EXPECT_EQ(Px(x, 20), x <= b.lastLit ? lit : 0) << x;
    EXPECT_EQ(Px(10, 25), 0);
  }
  // No bar and no parts without the body.
  stg->BossParts[0].Active = 0;
  stg->BossParts[0].HP = 3000;
  Clear();
  stg->Draw();
  EXPECT_EQ(Px(0, 20), 0);
  EXPECT_EQ(Px(150, 150), 0);
}

TEST_F(RenderTest, DamageLabelsOfHitParts) {
  LoadFonts();
  auto part = [&](int i, int x, int y, int hp, uint8_t flash, uint8_t destroyed = 0) {
    TBossPart& p = stg->BossParts[i];
    p = TBossPart{};
    p.Active = 1;
    p.X = static_cast<int16_t>(x);
    p.Y = static_cast<int16_t>(y);
    p.HP = hp;
    p.MaxHP = 3000;
    p.Layer = 150;
    p.Flash = flash;
    p.Destroyed = destroyed;
    p.Sheet = 9;  // slot 39 is not loaded: no part picture
  };
  part(0, 150, 60, 100, 1);    // the body never gets one
  part(1, 100, 200, 800, 1);   // "51 %"
  part(2, 200, 120, 960, 1);   // none
  part(3, 60, 160, 100, 1, 2);  // removed: none
  part(4, 230, 230, 959, 1);   // "60 %"
  part(5, 40, 100, 0, 0);      // not hit: none
  stg->BossParts[0].HP = 0;    // no bar in the way
  Clear();
  const std::vector<uint16_t> got = Frame();
  for (int i = 0; i <= 5; ++i) stg->BossParts[i].Flash = 0;
  Clear();
  stg->Draw();
  stg->DrawText(100, 200, "51 %", 3);
  stg->DrawText(230, 230, "60 %", 3);
  EXPECT_TRUE(got == stg->Playfield->Pixels());
  // Glyph centres at 100 - 16 + 4 + 7c: "5" is glyph 6, "%" glyph 39.
  stg->Playfield->Pixels() = got;
  EXPECT_EQ(Px(88, 200), Rgb(CellRgb(5, 0)));
  EXPECT_EQ(Px(95, 200), Rgb(CellRgb(1, 0)));
  EXPECT_EQ(Px(109, 200), Rgb(CellRgb(38, 0)));
  EXPECT_EQ(Px(200, 120), 0);
  EXPECT_EQ(Px(150, 60), 0);
}

TEST_F(RenderTest, MapShotsItemsTextsAndOrderOfLayers) {
  LoadFonts();
  WriteCells("bmp/myshot.bmp", 8, 8, 3, 1);
  stg->LoadSheet("bmp\\myshot.bmp", 8, 8, 3, 1, 3, 0);
  // The map strip shows from its window line: opaque with the background
  // off, keyed over the background otherwise.
  stg->MapStrip->FillRect(TRect{0, 0, 300, 350}, 0);
  stg->MapStrip->SetPixel(5, 27 + 40, Rgb(0x00FF00));
  stg->MapPos = 1234;
  stg->Background = std::make_unique<TDDDDSurface>(300, 300);
  stg->Background->FillRect(TRect{0, 0, 300, 300}, Rgb(0x000080));
  stg->BackgroundMode = 0;
  stg->BackgroundPos = 0;
  stg->BackgroundOff = 1;
  Clear();
  stg->Draw();
  EXPECT_EQ(Px(5, 40), Rgb(0x00FF00));
  EXPECT_EQ(Px(6, 40), 0);
  stg->BackgroundOff = 0;
  stg->Draw();
  EXPECT_EQ(Px(5, 40), Rgb(0x00FF00));
  EXPECT_EQ(Px(6, 40), Rgb(0x000080));

  // Shots: kinds 1..3 keyed from their sheet, other kinds not drawn.
  stg->Background.reset();
  stg->AddPlayerShot(100, 100, 0, 0, 0, 0, 1, 1, 2, 1);
  stg->PlayerShots[0].Sheet = 3;
  stg->PlayerShots[0].Frame = 2;
  stg->AddPlayerShot(120, 100, 0, 0, 0, 0, 1, 1, 7, 1);
  stg->PlayerShots[1].Sheet = 3;
  stg->PlayerShots[1].Frame = 1;
  // Items: cell kind + 9 of row 3 of the status font.
  stg->AddItem(60, 150, 0);
  stg->AddItem(90, 150, 1);
  // Score texts show on even timers only.
  stg->AddScoreText(200, 200, "12");
  stg->AddScoreText(200, 230, "34");
  stg->ScoreTexts[1].Timer = 79;
  Clear();
  stg->Draw();
  EXPECT_EQ(Px(100, 100), Rgb(CellRgb(1, 0)));
  EXPECT_EQ(Px(120, 100), 0);
  EXPECT_EQ(Px(60, 150), Rgb(CellRgb(8, 2)));
  EXPECT_EQ(Px(90, 150), Rgb(CellRgb(9, 2)));
  // "12" centred at X + 8c - 4 x 2: glyph centres 192 and 200.
  EXPECT_EQ(Px(192, 200), Rgb(CellRgb(1, 0)));
  EXPECT_EQ(Px(200, 200), Rgb(CellRgb(2, 0)));
  EXPECT_EQ(Px(192, 230), 0);
}

TEST_F(RenderTest, DrawNeverTouchesThePlaySequence) {
  LoadFonts();
  WriteCells("bmp/player.bmp", 50, 50, 7, 4);
  stg->LoadSheet("bmp\\player.bmp", 50, 50, 7, 4, 0, 1);
  WriteCells("bmp/effect.bmp", 8, 8, 31, 1);
  stg->LoadSheet("bmp\\effect.bmp", 8, 8, 31, 1, 4, 0);
  test::WriteBmp("bmp/event2.bmp", 300, 150, [](int, int) { return 0x808080u; });
  stg->LoadSheet("bmp\\event2.bmp", 300, 50, 1, 3, 8, 0);
  stg->Shield = 4;
  stg->Invincible = 3;
  stg->QuakeTimer = 25;
  stg->LoadBoss(2);
  stg->StartBoss();
  stg->BossWarningTimer = 100;
  for (int i = 0; i < 200; ++i) stg->AddParticle(i, i, 0, 0, 0);
  for (auto& p : stg->Particles) p.Frame = 3;
  for (int i = 0; i < 100; ++i) stg->AddExplosion(i * 3, 100, 0, 0, 0);
  alpha.RandomIndex = 321;
  for (int f = 0; f < 30; ++f) stg->Draw();
  EXPECT_EQ(alpha.RandomIndex, 321);
  EXPECT_EQ(stg->QuakeTimer, 0);  // 25 renders, one less each
  EXPECT_EQ(stg->DrawCounter, 30);
}

}  // namespace
}  // namespace quill
