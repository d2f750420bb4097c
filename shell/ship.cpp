/*
 * Moves the player's ship for one frame and turns its keys into shots, sub shots and bombs.
 * ControlPlayer runs the frame in a fixed order: position first, because the shots start from it,
 * then weapons, then the hit test, so that a bomb protects the ship in the frame it is fired. The
 * firing methods only add player shots, through AddShot; gauge, cooldown and bomb count are
 * charged by ControlPlayer. The character number selects the weapon, and Power sets the level of
 * the main shot.
 */
#include <cstdint>

#include "shell/form.h"

namespace quill {

namespace {

// One player shot; every position and speed is taken as a signed 16-bit value.
void AddShot(TSTG& stg, int32_t x, int32_t y, int32_t vx, int32_t vy, int32_t hitX, int32_t hitY, int32_t hitWidth,
             int32_t hitHeight, uint8_t kind, uint8_t damage) {
  const auto s16 = [](int32_t v) { return static_cast<int16_t>(v); };
  stg.AddPlayerShot(s16(x), s16(y), s16(vx), s16(vy), s16(hitX), s16(hitY), s16(hitWidth), s16(hitHeight), kind,
                    damage);
}

// The spread shot of characters 0 and 1: offset from the ship, speed, kind
// and damage of each shot, in firing order.
struct SpreadShot {
  int8_t character, level;
  int8_t dx;
  int8_t vx, vy;
  uint8_t kind, damage;
};

// Damage per volley is 18, 20, 24 and 24 for levels 0 to 3, so the last level adds width rather
// than force. From level 1 up, character 1 repeats the kinds and damage of character 0 with larger
// sideways speeds.
constexpr SpreadShot kSpread[] = {
    {0, 0, -10, -1, -20, 2, 9}, {0, 0, 10, 1, -20, 2, 9},

    {0, 1, -10, -2, -20, 2, 6}, {0, 1, 0, 0, -20, 2, 8},   {0, 1, 10, 2, -20, 2, 6},

    {0, 2, -8, 0, -20, 2, 8},   {0, 2, 8, 0, -20, 2, 8},   {0, 2, 10, 3, -17, 3, 4},  {0, 2, -10, -3, -17, 1, 4},

    {0, 3, -10, -1, -20, 2, 4}, {0, 3, 0, 0, -20, 2, 8},   {0, 3, 10, 1, -20, 2, 4},  {0, 3, 10, 3, -17, 3, 4},
    {0, 3, -10, -3, -17, 1, 4},

    {1, 0, -10, -1, -20, 2, 9}, {1, 0, 10, 1, -20, 2, 9},

    {1, 1, -10, -3, -20, 2, 6}, {1, 1, 0, 0, -20, 2, 8},   {1, 1, 10, 3, -20, 2, 6},

    {1, 2, -8, -1, -20, 2, 8},  {1, 2, 8, 1, -20, 2, 8},   {1, 2, 10, 5, -17, 3, 4},  {1, 2, -10, -5, -17, 1, 4},

    {1, 3, -10, -3, -20, 2, 4}, {1, 3, 0, 0, -20, 2, 8},   {1, 3, 10, 3, -20, 2, 4},  {1, 3, 10, 7, -17, 3, 4},
    {1, 3, -10, -7, -17, 1, 4},
};

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

void TForm1::ControlPlayer() {
  TSTG& s = *Stg;
  const TKEY& k = *Key;
  const int32_t speed = k.A == 1 ? s.SlowSpeed : s.MoveSpeed;
  const int32_t dx = (k.Right == 1 ? 1 : 0) - (k.Left == 1 ? 1 : 0);
  const int32_t dy = (k.Down == 1 ? 1 : 0) - (k.Up == 1 ? 1 : 0);

  // Holding a direction gains 2 and loses 1, a net step of 1 per frame up to 9; without a
  // direction the bank returns to 0 by 1. Turning against it is faster: -3 with Right held becomes
  // -1, then 0.
  s.PlayerBank += 2 * dx;
  if (s.PlayerBank > 0) s.PlayerBank -= 1;
  else if (s.PlayerBank < 0) s.PlayerBank += 1;
  s.PlayerBank = Clamp(s.PlayerBank, -9, 9);

  // Keeps diagonal flight from being faster than straight flight. Speed 7 gives 153 / 26 = 5 on
  // each axis, speed 5 gives 113 / 26 = 4. Opposite keys cancel in dx and dy, so they do not count
  // as a diagonal.
  if (dx != 0 && dy != 0) {
    // speed / 1.3 to the nearest integer; speeds are bytes, so no quotient
    // lies on a half and the integer form matches the extended division.
    const int32_t d = (speed * 20 + 13) / 26;
    s.PlayerX += d * dx;
    s.PlayerY += d * dy;
  } else {
    s.PlayerX += dx * speed;
    s.PlayerY += dy * speed;
  }
  s.PlayerX = Clamp(s.PlayerX, 10, 290);
  s.PlayerY = Clamp(s.PlayerY, 10, 290);

  if (s.Character < 2) {
    // The gauge gains 1 per frame and stops at 153. That pays for three sub shots in a row: 153,
    // 103, 53, leaving 3.
    s.ShotGauge = s.ShotGauge + 1 > 153 ? 153 : s.ShotGauge + 1;
    s.ShotCooldown = s.ShotCooldown - 1 < 0 ? 0 : s.ShotCooldown - 1;
    // With A held, a volley leaves every third frame: the cooldown goes 3, 2, 1, 0. The gauge
    // gains 3 and pays 2 in that time, so steady fire still fills it slowly.
    if (s.ShotCooldown == 0 && k.A == 1 && s.ShotGauge > 3) {
      s.PlaySound(4);
      s.ShotCooldown = 3;
      s.ShotGauge -= 2;
      s.AddParticle(s.PlayerX - 12, s.PlayerY - 12, 0, 0, 6);
      s.AddParticle(s.PlayerX + 12, s.PlayerY - 12, 0, 0, 6);
      FireMainShot();
    }
  } else {
    s.ShotGauge = s.ShotGauge + 1 > 153 ? 153 : s.ShotGauge + 1;
    // This weapon has no cooldown and costs no gauge; a new beam is added in each frame A is held.
    if (k.A == 1) {
      s.PlaySound(15);
      FireMainShot();
    }
  }

  // Marks the moment the gauge passes a multiple of 50, at x 45, 70 and 95 for 50, 100 and 150. A
  // full gauge rests at 153, so the last mark does not repeat.
  if (s.ShotGauge % 50 == 0) s.AddParticle(s.ShotGauge / 2 + 20, 291, 0, 0, 3);

  // The test is strict, so at least 1 is left after paying.
  if (k.PushB == 1 && s.ShotGauge > 50) {
    s.ShotGauge -= 50;
    s.PlaySound(13);
    FireSubShot();
  }

  if (k.PushC == 1 && s.Bombs > 0) {
    s.Invincible = 60;
    ClearBulletsForBomb();
    s.Bombs = static_cast<uint8_t>(s.Bombs - 1);
    s.PlaySound(2);
    FireBomb();
    BulletClearFrames = 30;
  }

  // The bomb frame itself takes the counter from 30 to 29, so bullets are cleared in 29 frames in
  // all, that one included. This also removes bullets fired after the bomb.
  if (BulletClearFrames > 0) {
    BulletClearFrames = static_cast<uint8_t>(BulletClearFrames - 1);
    if (BulletClearFrames > 0) ClearBulletsForBomb();
  }

  // Asked in every controlled frame: bullets touching an invulnerable ship
  // vanish without effect.
  const bool hit = s.HitPlayer();
  // A hit starts 100 of invincibility, so overlapping bullets cost one shield at most. GodMode
  // saves only the shield: the explosions and the invincibility come all the same.
  if (hit && s.Invincible == 0) {
    s.AddExplosion(s.PlayerX, s.PlayerY, 0, 0, 9);
    s.AddExplosion(s.PlayerX, s.PlayerY, 0, 0, 1);
    s.Invincible = 100;
    if (GodMode != 1) s.Shield = static_cast<uint8_t>(s.Shield - 1);
  }
}

void TForm1::ClearBulletsForBomb() {
  // EnemyBulletLast is itself a valid index. Bullets of kind 5 withstand the bomb.
  for (int i = 0; i <= EnemyBulletLast; ++i) {
    if (Stg->EnemyBullets[i].Kind != 5) Stg->EnemyBullets[i].Active = 0;
  }
}

void TForm1::FireMainShot() {
  TSTG& s = *Stg;
  const int32_t x = s.PlayerX, y = s.PlayerY;
  // Each level spans 20 points of Power: 0 to 19 is level 0, 60 to 79 is level 3. From 80 on, the
  // check below returns without a shot.
  const int32_t level = s.Power / 20;
  if (level < 0 || level > 3) return;
  if (s.Character < 2) {
    for (const SpreadShot& shot : kSpread) {
      if (shot.character != s.Character || shot.level != level) continue;
      AddShot(s, x + shot.dx, y - 7, shot.vx, shot.vy, 0, -10, 2, 10, shot.kind, shot.damage);
    }
  } else if (s.Character == 2) {
    // The beam is placed by its centre and its height equals y: at y 200 the centre is 93, so it
    // reaches from -7 to 193.
    static constexpr uint8_t kLaserDamage[4] = {3, 3, 4, 5};
    // A beam from the top of the playfield down to just above the ship.
    AddShot(s, x, (y - 14) / 2, 0, 0, 0, 0, 40, y, 10, kLaserDamage[level]);
  }
}

void TForm1::FireSubShot() {
  TSTG& s = *Stg;
  const int32_t x = s.PlayerX, y = s.PlayerY;
  int32_t vx = 0, vy = 0;
  if (s.Character == 0 || s.Character == 2) {
    vx = 3;
    vy = -9;
  } else if (s.Character == 1) {
    vx = 4;
    vy = -11;
  } else {
    return;
  }
  AddShot(s, x - 10, y - 15, -vx, vy, 0, 0, 45, 45, 4, 4);
  AddShot(s, x + 10, y - 15, vx, vy, 0, 0, 45, 45, 4, 4);
}

void TForm1::FireBomb() {
  TSTG& s = *Stg;
  const Talpha16& a16 = *Alpha;
  const int32_t x = s.PlayerX, y = s.PlayerY;
  const auto splash = [&s](int32_t sx, int32_t sy, uint8_t damage) { AddShot(s, sx, sy, 0, 0, 0, 0, 45, 45, 4, damage); };
  switch (s.Character) {
    case 0:
      // Three arms of nine: one straight up and two slanting outward. The column ends 445 above
      // the ship, beyond the top edge even from the lowest position, 290.
      for (int32_t i = 1; i <= 9; ++i) {
        splash(x, y - 45 * i - 40, 3);
        splash(x + 20 * i, y - 35 * i, 3);
        splash(x - 20 * i, y - 35 * i, 3);
      }
      break;
    case 1:
      // Two mirrored strands weave up the field and cross wherever the wave is 0, as at the start,
      // where both splashes fall on the ship.
      for (int32_t i = 0; i <= 12; ++i) {
        const int32_t wave = a16.Sin(static_cast<int16_t>(120 * i)) / 18;
        splash(x + wave, y - 25 * i, 3);
        splash(x - wave, y - 25 * i, 3);
      }
      break;
    case 2:
      // Three rings around a point 40 above the ship. The larger the divisor, the smaller the
      // ring, so the inner one (24) has the higher damage. The added 42 and 84 turn the outer
      // rings so that their splashes do not line up.
      for (int32_t i = 0; i <= 7; ++i) {
        const int32_t a = 128 * i;
        const auto sn = [&a16](int32_t angle) { return static_cast<int32_t>(a16.Sin(static_cast<int16_t>(angle))); };
        const auto cs = [&a16](int32_t angle) { return static_cast<int32_t>(a16.Cos(static_cast<int16_t>(angle))); };
        splash(x + sn(a + 42) / 17, y - 40 + cs(a + 42) / 17, 3);
        splash(x + sn(a + 84) / 12, y - 40 + cs(a + 84) / 12, 3);
        splash(x + sn(a) / 24, y - 40 + cs(a) / 24, 4);
      }
      break;
    default:
      break;  // the bomb is spent all the same
  }
}

}  // namespace quill
