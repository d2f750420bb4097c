/*
 * Runs three pools of short-lived effects: explosions, particles and floating score texts. The Add
 * methods fill a record, and the Update methods advance the active ones by a step and clear Active
 * when they end. Explosion kinds 0 and 1 are the visible blasts; kinds 2 to 9 draw nothing and act
 * as emitters that add more explosions, sparks, sounds and, for kind 6, enemy fire. Random numbers
 * come from one shared generator, so the order of draws affects what follows.
 */
#include <algorithm>
#include <cstdlib>

#include "stage/stg.h"
#include "support/alpha16.h"
#include "support/defs.h"

namespace quill {

namespace {

int32_t Random(int32_t n) { return defs::Alpha->Random(n); }

constexpr char kScoreAlphabet[] = "0123456789xABCDEFGHIJKLMNOPQRSTUVWXYZ %";

// The last age at whose step an emitter kind ends; 0 = no such limit.
int32_t EmitterLastAge(uint8_t kind) {
  // The limit is the last age that still emits: kind 3 acts at ages 1, 2 and 3 and is gone after
  // that update. Kinds 0 and 1 take the default because UpdateExplosions ends them by Frame.
  switch (kind) {
    case 2: return 9;
    case 3: return 3;
    case 4: return 9;
    case 5: return 7;
    case 6: return 4;
    case 7: return 13;
    case 8: return 8;
    case 9: return 26;
    default: return 0;
  }
}

}  // namespace

void TSTG::AddExplosion(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t kind) {
  // Slot 100 means that 0..99 are all taken; a random record is then overwritten instead of the
  // new explosion being dropped. The victim may be the very emitter that is calling.
  int slot = FirstFree(Explosions, 99);
  if (slot == 100) slot = Random(100);
  TExplosion& e = Explosions[slot];
  e.X = static_cast<int16_t>(x);
  e.Y = static_cast<int16_t>(y);
  e.DX = static_cast<int16_t>(dx);
  e.DY = static_cast<int16_t>(dy);
  e.Frame = 0;
  e.Age = 0;
  e.Kind = static_cast<uint8_t>(kind);
  e.Active = 1;
}

void TSTG::AddParticle(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t kind) {
  int slot = FirstFree(Particles, 199);
  if (slot == 200) slot = Random(200);
  TParticle& p = Particles[slot];
  p.X = static_cast<int16_t>(x);
  p.Y = static_cast<int16_t>(y);
  p.DX = static_cast<int16_t>(dx);
  p.DY = static_cast<int16_t>(dy);
  p.Frame = 0;
  p.Age = 0;
  p.Angle = 0;
  p.Kind = static_cast<uint8_t>(kind);
  p.Active = 1;
}

void TSTG::AddSparks(int32_t x, int32_t y, int32_t n) {
  // The loop includes n, so n + 1 particles are added: 0 gives one spark, 30 gives 31.
  for (int32_t i = 0; i <= n; ++i) AddParticle(x, y, 0, 0, 5);
}

void TSTG::AddScoreText(int32_t x, int32_t y, const std::string& text) {
  const int slot = FirstFree(ScoreTexts, 49);
  TScoreText& t = ScoreTexts[slot];
  t.Active = 1;
  t.X = static_cast<int16_t>(x);
  t.Y = static_cast<int16_t>(y);
  t.Timer = 80;
  // A text longer than the glyph array is cut to what it can hold.
  t.Length = static_cast<int32_t>(std::min<size_t>(text.size(), ScoreTextCapacity));
  for (int32_t c = 0; c < t.Length; ++c) {
    const std::string ch = SubStr(text, c + 1);
    // Glyph numbers are positions in the alphabet counted from 1: '0' gives 1, 'x' 11 and 'A' 12.
    // A character that isn't found falls back to 1, the same glyph as '0'.
    const char* at = ch.empty() ? nullptr : std::char_traits<char>::find(kScoreAlphabet, sizeof kScoreAlphabet - 1, ch[0]);
    t.Glyphs[c] = at ? static_cast<uint8_t>(at - kScoreAlphabet + 1) : 1;
  }
  if (t.Y < 25) t.Y = 25;
}

void TSTG::UpdateExplosions() {
  // A child placed in a higher slot is reached later in this same pass and takes its first step at
  // once; one in a lower slot waits for the next call.
  for (int i = 0; i <= 100; ++i) {
    // Fields are read from the record at every use: a child that overwrites
    // this record (full list) is what the rest of the step then sees.
    TExplosion& e = Explosions[i];
    if (e.Active != 1) continue;
    e.Age = e.Age + 1;
    // Saved so that the age limit below belongs to the kind that ran, even if a child took over
    // the record. Such a child has Age 0 and outlives the check, but is still moved in this step.
    const uint8_t kind = e.Kind;
    switch (kind) {
      case 0:
        if (e.Frame == 1) AddSparks(e.X, e.Y, 0);
        // Age rises before the switch and Frame after it, so Frame is Age - 1 here. The blast
        // therefore ends at Age 18, after showing cells 1..17.
        if (e.Frame > 16) e.Active = 0;
        break;
      case 1:
        if (e.Frame > 13) e.Active = 0;
        break;
      case 2:
        if (e.Age == 1) {
          PlaySound(1);
          PlaySound(0);
          AddExplosion(e.X - 10, e.Y - 10, -2, -2, 0);
          AddExplosion(e.X + 10, e.Y - 10, 2, -2, 0);
          AddExplosion(e.X + 10, e.Y + 10, 2, 2, 0);
          AddExplosion(e.X - 10, e.Y + 10, -2, 2, 0);
          AddExplosion(e.X, e.Y, 0, 0, 1);
        }
        AddSparks(e.X, e.Y, 2);
        if (e.Age > 3) {
          // Drawn in separate statements because C++ doesn't fix the order in which call arguments
          // are evaluated; inside the call, dx and dy could swap their draws.
          const int32_t dx = Random(11) - 5;
          const int32_t dy = Random(11) - 5;
          AddExplosion(e.X, e.Y, dx, dy, 0);
        }
        break;
      case 3: {
        if (e.Age == 1) PlaySound(0);
        const int32_t dx = Random(7) - 3;
        const int32_t dy = Random(5) - 2;
        AddExplosion(e.X, e.Y, dx, dy, 0);
        AddSparks(e.X, e.Y, 2);
        break;
      }
      case 4: {
        if (e.Age == 1) {
          PlaySound(2);
          const int32_t dx = Random(7) - 3;
          const int32_t dy = Random(7) - 3;
          AddExplosion(e.X, e.Y, dx, dy, 1);
        }
        AddSparks(e.X, e.Y, 4);
        const int32_t dx = Random(16) - 8;
        const int32_t dy = Random(16) - 3;
        AddExplosion(e.X, e.Y, dx, dy, 0);
        PlaySound(0);
        break;
      }
      case 5: {
        if (e.Age == 1) {
          PlaySound(1);
          AddExplosion(e.X, e.Y, 0, 0, 1);
        }
        AddSparks(e.X, e.Y, 4);
        const int32_t dx = Random(6) - 3;
        const int32_t dy = Random(8);
        // Kind 9 is an emitter too, so this kind sets off a chain of smaller bursts.
        AddExplosion(e.X, e.Y, dx, dy, 9);
        PlaySound(0);
        break;
      }
      case 6: {
        if (e.Age == 1) {
          PlaySound(1);
          const int32_t angle = Random(720);
          EnemyFire(e.X, e.Y + 20, 8, angle);
          AddExplosion(e.X, e.Y, 0, 0, 1);
          if (Level == 1) {
            const int32_t hardAngle = Random(720);
            EnemyFire(e.X, e.Y + 15, 8, hardAngle);
          }
          AddSparks(e.X, e.Y, 30);
        }
        const int32_t dx = Random(20) - 10;
        const int32_t dy = Random(20) - 10;
        AddExplosion(e.X, e.Y, dx, dy, 0);
        break;
      }
      case 7:
        // Matches ages 3, 6, 9 and 12 before the limit of 13, giving four kind 2 bursts. The first
        // draw goes to y, the second to x.
        if (e.Age % 3 == 0) {
          const int32_t a = Random(50);
          const int32_t b = Random(50);
          AddExplosion(e.X + b - 25, e.Y + a - 25, 0, 0, 2);
          PlaySound(1);
        }
        break;
      case 8:
        if (e.Age == 1) {
          PlaySound(1);
          AddExplosion(e.X + 12, e.Y + 6, 0, 0, 0);
          AddExplosion(e.X - 12, e.Y + 6, 0, 0, 0);
          AddExplosion(e.X, e.Y - 6, 0, 0, 0);
        }
        AddSparks(e.X, e.Y, 1);
        if (e.Age > 5) {
          const int32_t dx = Random(7) - 3;
          const int32_t dy = Random(7) - 3;
          AddExplosion(e.X, e.Y, dx, dy, 0);
        }
        break;
      case 9:
        if (e.Age == 1) {
          PlaySound(0);
          AddExplosion(e.X, e.Y, 0, -2, 0);
          AddExplosion(e.X, e.Y, -1, 1, 0);
          AddExplosion(e.X, e.Y, 1, 1, 0);
          AddSparks(e.X, e.Y, 3);
        }
        // Debris every fifth update through age 21; the record ends at 26.
        if (e.Age % 5 == 1 && e.Age <= 21) {
          if (e.Age < 11) PlaySound(0);
          const int32_t dx = Random(9) - 4;
          const int32_t dy = Random(7);
          AddExplosion(e.X, e.Y, dx, dy, 0);
          AddSparks(e.X, e.Y, 0);
        }
        break;
      default:
        break;
    }
    const int32_t lastAge = EmitterLastAge(kind);
    if (lastAge > 0 && e.Age >= lastAge) e.Active = 0;
    e.X = static_cast<int16_t>(e.X + e.DX);
    e.Y = static_cast<int16_t>(e.Y + e.DY);
    if (e.X < -30 || e.X > 330 || e.Y < -30 || e.Y > 330) e.Active = 0;
    e.Frame = e.Frame + 1;
  }
}

void TSTG::DrawExplosions() {
  for (const TExplosion& e : Explosions) {
    if (e.Active != 1) continue;
    if (e.Kind == 0) {
      DrawSprite(e.X, e.Y, static_cast<uint8_t>(e.Age), 1, 1, 0);
    } else if (e.Kind == 1) {
      DrawSprite(e.X, e.Y, static_cast<uint8_t>(e.Frame), 1, 26, 4);
    }
  }
}

void TSTG::UpdateParticles() {
  for (TParticle& p : Particles) {
    if (p.Active != 1) continue;
    p.Age = p.Age + 1;
    switch (p.Kind) {
      case 0:
      case 1:
      case 6:
      case 7: {
        // The offset selects a run of cells: kind 0 shows 2..6, kind 1 shows 8..12, kind 6 just
        // 26, and kind 7 shows 26..31.
        const int32_t offset = p.Kind == 0 ? 1 : p.Kind == 1 ? 7 : 25;
        const int32_t lastAge = p.Kind == 6 ? 1 : p.Kind == 7 ? 6 : 5;
        p.Frame = p.Age + offset;
        if (p.Age > lastAge) {
          p.Active = 0;
          break;
        }
        p.X = static_cast<int16_t>(p.X + p.DX);
        p.Y = static_cast<int16_t>(p.Y + p.DY);
        break;
      }
      case 3:
        if (p.Age > 40) {
          p.Active = 0;
          break;
        }
        // The start position moves into DX and DY once, because X and Y are recomputed from that
        // centre afterwards.
        if (p.Age == 1) {
          p.DX = p.X;
          p.DY = p.Y;
          p.Angle = Random(720);
        }
        p.Angle = (p.Angle + 24) % 720;
        // Age serves as the radius while the angle gains 12 degrees per update, so the path winds
        // outward. An offset of 180 entries turns the sine into a cosine.
        p.X = static_cast<int16_t>(p.Age * SinTable[p.Angle] / 100 + p.DX);
        p.Y = static_cast<int16_t>(p.Age * SinTable[(p.Angle + 180) % 720] / 100 + p.DY);
        p.Frame = p.Age / 7 + 13;
        break;
      case 5:
        if (p.Age == 1) {
          const int32_t tx = Random(400);
          p.DX = static_cast<int16_t>(tx + p.X - 200);
          const int32_t ty = Random(400);
          p.DY = static_cast<int16_t>(ty + p.Y - 200);
        }
        p.Frame = p.Age > 18 ? (p.Age - 18) / 2 + 19 : 19;
        // Covers a thirtieth of the way to the target. Division truncates, so for positive
        // coordinates a rightward gap under 30 moves nothing: from 100 towards 129, 3029 / 30 is
        // 100, while towards 99, 2999 / 30 is 99.
        p.X = static_cast<int16_t>((29 * p.X + p.DX) / 30);
        p.Y = static_cast<int16_t>((29 * p.Y + p.DY) / 30);
        if (p.Age > 27 || std::abs(p.Y - 150) > 150 || std::abs(p.X - 150) > 150) p.Active = 0;
        break;
      case 2:
      case 4:
        break;  // no rule: nothing adds these kinds
      default:
        p.Active = 0;
        break;
    }
  }
}

void TSTG::UpdateScoreTexts() {
  for (TScoreText& t : ScoreTexts) {
    if (t.Active != 1) continue;
    t.Timer = t.Timer - 1;
    if (t.Timer < 1) t.Active = 0;
  }
}

}  // namespace quill
