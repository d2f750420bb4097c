/*
 * Paints one frame onto Playfield from back to front, so the order of the blocks decides what
 * covers what: map, enemies, boss, ship, shots, items, bullets, then the status display and
 * messages. Most pictures go through DrawSprite and DrawText; beams, particles and bars call the
 * alpha helper directly. Drawing also changes state: it recounts EnemyBulletCount, advances
 * DrawCounter and runs QuakeTimer down, so a second call in a frame is not neutral.
 */
#include <cstdint>
#include <string>
#include <utility>

#include "stage/stg.h"
#include "support/alpha16.h"
#include "support/cosmetic_random.h"
#include "support/defs.h"

namespace quill {

namespace {

constexpr uint8_t kShipSheet = 0;
constexpr uint8_t kBulletSheet = 2;
constexpr uint8_t kEffectSheet = 4;
constexpr uint8_t kStatusFont = 9;
constexpr uint8_t kBeamSheet = 25;
constexpr uint8_t kSmallFont = 27;

constexpr int32_t kPow10[7] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// Keeps the low 8 bits, so 256 becomes frame 0, which DrawSprite refuses.
uint8_t Low(int32_t v) { return static_cast<uint8_t>(v); }

}  // namespace

void TSTG::Draw() {
  // Reset before the early return, so the count is 0 when nothing can be drawn.
  EnemyBulletCount = 0;
  if (!Playfield || defs::Alpha == nullptr) return;
  Talpha16& alpha = *defs::Alpha;
  // With the ship this far down, the bottom status strip and the lives are left out, and the gauge
  // and shield marks are blended instead of copied.
  const bool low = PlayerY >= 280;

  // Map and background.
  if (MapStrip) {
    const int32_t a = MapWindowTop();
    if (BackgroundOff == 1) {
      // Type 1 copies the strip whole; type 0 below skips the colour key, so the background shows
      // through the gaps.
      Blit(*MapStrip, 0, 0, TRect{0, a, 300, a + 300}, 1);
    } else {
      DrawBackground();
      Blit(*MapStrip, 0, 0, TRect{0, a, 300, a + 300}, 0);
    }
  }

  // Enemies, in the layer order of this frame's move.
  const int32_t enemyCount = EnemyOrderCount > Enemies.size() ? static_cast<int32_t>(Enemies.size()) : EnemyOrderCount;
  for (int32_t k = 0; k < enemyCount; ++k) {
    const uint8_t i = EnemyOrder[k];
    if (i >= Enemies.size()) continue;
    const TEnemy& e = Enemies[i];
    if (e.Active != 1) continue;
    const uint8_t mode = e.Flash == 1 && BlinkPhase == 0 ? 1 : 0;
    DrawSprite(e.X, e.Y, Low(e.Frame), 1, static_cast<uint8_t>(10 + e.Sheet), mode);
  }

  const bool boss = BossParts[0].Active == 1;
  if (boss) {
    // Sorts part numbers by rising Layer, so parts with a higher Layer are painted later and cover
    // the lower ones.
    for (int i = 0; i <= 9; ++i) PartOrder[i] = static_cast<uint8_t>(i);
    for (int j = 0; j <= 9; ++j) {
      for (int m = j; m <= 9; ++m) {
        if (BossParts[PartOrder[j]].Layer > BossParts[PartOrder[m]].Layer) std::swap(PartOrder[j], PartOrder[m]);
      }
    }
    for (int i = 0; i <= 9; ++i) {
      const TBossPart& p = BossParts[PartOrder[i]];
      // A part with Destroyed at 1 is still drawn; from 2 on it vanishes.
      if (p.Active != 1 || p.Destroyed >= 2) continue;
      const uint8_t mode = p.Flash == 1 && BlinkPhase == 0 ? 1 : Low(p.DrawMode);
      DrawSprite(p.X, p.Y, Low(p.Frame), 1, static_cast<uint8_t>(BossSheetSlot + p.Sheet), mode);
    }
    // Damage labels of the parts hit (or smoking) this frame.
    for (int i = 1; i <= 9; ++i) {
      const TBossPart& p = BossParts[i];
      if (p.Active != 1 || p.Destroyed >= 2 || p.Flash != 1 || p.HP / 160 >= 6) continue;
      // HP 959 shows 959 / 16 + 1 = 60 %; HP 960 fails the test above and gets no label.
      DrawText(p.X, p.Y, std::to_string(p.HP / 16 + 1) + " %", 3);
    }
  }

  DrawExplosions();

  if (Shield > 0) {
    DrawSprite(PlayerX, PlayerY, Low(PlayerBank / 3 + 4), static_cast<uint8_t>(Character + 1), kShipSheet,
               Invincible % 2 != 0 ? 1 : 0);
    // The flame only changes the picture: never the play sequence.
    DrawSprite(PlayerX, PlayerY + 20, Low(CosmeticRandom(2) + 1), 4, kShipSheet, 4);
  }

  // Wraps from 255 to 0 without a jump in the beam animation, which uses only the lowest two bits.
  DrawCounter = static_cast<uint8_t>(DrawCounter + 1);

  for (const TPlayerShot& s : PlayerShots) {
    if (s.Active != 1) continue;
    if (s.Kind >= 1 && s.Kind <= 3) {
      DrawSprite(s.X, s.Y, Low(s.Frame), 1, Low(s.Sheet), 0);
    } else if (s.Kind == 4) {
      DrawSprite(s.X, s.Y, Low(s.Frame), 1, Low(s.Sheet), 4);
    } else if (s.Kind == 10) {
      // The sprite centre moves two pixels for each one of Y: Y 200 gives 250. Frames 5 to 8 take
      // turns.
      DrawSprite(s.X, static_cast<int32_t>(2 * int64_t{s.Y} - 150), static_cast<uint8_t>((DrawCounter & 3) + 5), 1,
                 kBeamSheet, 4);
    }
  }

  for (const TItem& it : Items) {
    if (it.Active == 1) DrawSprite(it.X, it.Y, static_cast<uint8_t>(it.Kind + 9), 3, kStatusFont, 0);
  }

  for (const TScoreText& t : ScoreTexts) {
    if (t.Active != 1 || t.Timer % 2 != 0) continue;
    const int32_t n = t.Length < 0 ? 0 : (t.Length > ScoreTextCapacity ? ScoreTextCapacity : t.Length);
    // Glyphs are 8 pixels apart and start 4 pixels left per glyph, so five of them begin at X -
    // 20.
    for (int32_t c = 0; c < n; ++c) DrawSprite(t.X + 8 * c - 4 * t.Length, t.Y, t.Glyphs[c], 1, kSmallFont, 0);
  }

  // Particles: both surfaces locked once for all of them.
  const TSpriteSheet& effects = Sheets[kEffectSheet];
  if (effects.Loaded == 1 && effects.Surface) {
    const TSurfaceDesc field = Playfield->Lock();
    const TSurfaceDesc sheet = effects.Surface->Lock();
    for (const TParticle& p : Particles) {
      if (p.Active != 1) continue;
      // Frames count from 1 in cells of 8 pixels: frame 3 takes columns 16 to 24.
      alpha.ClipBlend(field, p.X - 4, p.Y - 4, sheet, TRect{(p.Frame - 1) * 8, 0, p.Frame * 8, 8}, 0);
    }
    Playfield->Unlock();
    effects.Surface->Unlock();
  }

  // Enemy bullets and beams.
  TDDDDSurface* beams = Sheets[kBeamSheet].Loaded == 1 ? Sheets[kBeamSheet].Surface.get() : nullptr;
  for (int i = 0; i <= EnemyBulletLast; ++i) {
    const TEnemyBullet& b = EnemyBullets[i];
    if (b.Active != 1) continue;
    EnemyBulletCount = static_cast<int16_t>(EnemyBulletCount + 1);
    // Bullet positions are kept in hundredths of a pixel.
    const int32_t x = b.X / 100, y = b.Y / 100;
    if (b.Kind != 5) {
      DrawSprite(x, y, Low(b.Frame), 1, kBulletSheet, 0);
      continue;
    }
    // A beam is drawn for 160 ages in four phases of 40: a thin core strip, two phases of the full
    // cell, then a narrowing one. c picks one of four cells and m runs from 0 to 19 within a
    // phase. Age 130 gives c = 2, m = 5 and w = 15, so columns 85 to 115 are drawn with the value
    // 180.
    const int32_t t = b.Age;
    if (beams == nullptr || t < 0 || t >= 160) continue;
    const int32_t c = t % 4, m = (t % 40) / 2;
    switch (t / 40) {
      case 0:
        alpha.DrawAlpha(*Playfield, x, y, *beams, TRect{40 * c + 18, 0, 40 * c + 20, 300},
                        static_cast<uint8_t>(240 - 12 * m), 0);
        break;
      case 1:
      case 2: alpha.Blend(*Playfield, x - 20, y, *beams, TRect{40 * c, 0, 40 * c + 40, 300}, 0); break;
      default: {
        const int32_t w = 20 - m;
        alpha.DrawAlpha(*Playfield, x - w, y, *beams, TRect{40 * c + 20 - w, 0, 40 * c + 20 + w, 300},
                        static_cast<uint8_t>(12 * w), 0);
        break;
      }
    }
  }

  if (QuakeTimer > 0) {
    // The remaining count is passed as the strength. Marks and status display are drawn afterwards
    // and so stay out of the jitter.
    alpha.JitterRect(*Playfield, TRect{0, 0, 300, 300}, QuakeTimer);
    QuakeTimer = QuakeTimer - 1;
  }

  // Forward marks, with or without the ship.
  const int32_t markX = Character == 1 ? 58 : 46, markY = Character == 1 ? 151 : 123;
  DrawSprite(PlayerX - markX, PlayerY - markY, 31, 1, kEffectSheet, 4);
  DrawSprite(PlayerX + markX, PlayerY - markY, 31, 1, kEffectSheet, 4);

  // The status display.
  if (HudSurface) {
    alpha.Blend(*Playfield, 0, 0, *HudSurface, TRect{0, 16, 300, 32}, 1);
    if (!low) alpha.Blend(*Playfield, 0, 284, *HudSurface, TRect{0, 0, 300, 16}, 1);
  }
  switch (Level) {
    case -1: DrawText(188, 10, "EASY", 3); break;
    case 0: DrawText(188, 10, "NORMAL", 3); break;
    case 1: DrawText(188, 10, "HARD", 3); break;
    default: break;
  }
  for (int l = 0; l <= 6; ++l) {
    // One decimal digit per pass, from the right: for score 12345 and l = 2, 123 % 10 gives 3,
    // which is glyph 4.
    const int32_t d = (Score / kPow10[l]) % 10;
    DrawSprite(85 - 10 * l, 10, Low(d + 1), l <= 3 ? 1 : 2, kStatusFont, 4);
  }
  DrawText(105, 12, PlayerName.Str(), 3);
  // A difficulty from a play file outside -1..1 still reads an existing table.
  int32_t table = Level + 1;
  if (table < 0) table = 0;
  if (table >= RankTableCount) table = RankTableCount - 1;
  // Tables lie one after another, RankEntryCount scores each; the first entry of the chosen one is
  // shown as the top score.
  const int32_t top = RankScores[static_cast<size_t>(table * RankEntryCount)];
  for (int l = 0; l <= 6; ++l) DrawText(285 - 7 * l, 11, std::to_string((top / kPow10[l]) % 10), 3);

  // Two gauge units make one pixel, so the bar is full at 150.
  int32_t g = ShotGauge / 2;
  if (g > 75) g = 75;
  if (g < 0) g = 0;
  if (GaugeSurface && g > 0) {
    const TRect bar{0, 8, g, 16};
    if (low) {
      alpha.Blend(*Playfield, 20, 288, *GaugeSurface, bar, 0);
    } else {
      Blit(*GaugeSurface, 20, 288, bar, 1);
    }
  }
  for (int32_t s = 0; s < Shield; ++s) DrawSprite(144 + 11 * s, 291, 11, 3, kStatusFont, low ? 4 : 0);
  // Glyph 1 is the digit 0, hence the + 1 here and for the bombs.
  if (!low) DrawSprite(238, 292, static_cast<uint8_t>(Lives + 1), 1, kSmallFont, 0);
  DrawSprite(280, 292, static_cast<uint8_t>(Bombs + 1), 1, kSmallFont, 0);

  // The body's hit point bar: the remaining share from the left.
  if (boss && BossHpBar[0] && BossHpBar[1]) {
    TDDDDSurface& work = *BossHpBar[1];
    // The work surface is refilled from the untouched bar each time, because the fill below wipes
    // its right end.
    work.BltFast(0, 0, *BossHpBar[0], TRect{0, 0, 300, 10}, 0);
    const int64_t h0 = BossParts[0].MaxHP;
    int64_t h = BossParts[0].HP;
    if (h > h0) h = h0;
    if (h < 0) h = 0;
    // With 500 of 2000 points left, 500 * 300 / 2000 keeps 75 pixels. The 64-bit product cannot
    // overflow, and a MaxHP of 0 gives an empty bar.
    const int32_t left = h0 > 0 ? static_cast<int32_t>(h * 300 / h0) : 0;
    alpha.FillRect(work, TRect{left, 0, 300, 10}, 0);
    alpha.Blend(*Playfield, 0, 15, work, TRect{0, 0, 300, 10}, 0);
  }

  DrawWarning();
  DrawMessages();
}

}  // namespace quill
