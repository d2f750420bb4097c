/*
 * Creates enemies from stage codes and moves them. SpawnEnemy looks up a code and AddEnemy fills a
 * record; MoveEnemies then sorts the active records by layer, raises each one's Age and lets a
 * Mover run the movement chosen by its Movement number. A movement updates position and frame, and
 * may fire or remove the enemy. Level, from -1 to 1, shortens firing intervals and adds shots.
 */
#include <cstdlib>
#include <utility>

#include "stage/stg.h"
#include "support/alpha16.h"
#include "support/defs.h"

namespace quill {

namespace {

// The slot picks hit box, hit points and score from EnemySet. Codes sharing a slot can be variants
// of one enemy: 10 and 11 differ just in firePattern, 0 against 3.
struct SpawnRow {
  uint8_t code, slot, sheet, movement, firePattern;
  int16_t layer;
  uint8_t blast;
  int16_t fixedFrame;
};

constexpr SpawnRow kSpawnTable[] = {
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

constexpr uint8_t kBossCode = 255;

int32_t Random(int32_t n) { return defs::Alpha->Random(n); }

// Angles are reduced here so that no position, however odd, indexes outside
// the table; for 0..720 this is the plain table entry.
int32_t SinAt(const TSTG& s, int32_t a) {
  int32_t m = a % 720;
  // The % operator keeps the sign of the dividend, so -30 stays -30 and is lifted to 690.
  if (m < 0) m += 720;
  return s.SinTable[m];
}
// The angle is reduced before the quarter turn is added, so the sum can't overflow near the int32
// limit.
int32_t CosAt(const TSTG& s, int32_t a) { return SinAt(s, a % 720 + 180); }

// value mod interval = rest. A zero interval (a difficulty outside -1..1)
// never matches: such an enemy holds its fire instead of dividing by zero.
bool Every(int32_t value, int32_t interval, int32_t rest) { return interval != 0 && value % interval == rest; }

int16_t I16(int32_t v) { return static_cast<int16_t>(v); }

// Performs one update of one enemy and is built anew each time, so whatever a movement must
// remember goes into the record. This is why VX, VY and Phase change meaning from one movement to
// another.
class Mover {
 public:
  Mover(TSTG& s, TEnemy& e, bool first) : s_(s), e_(e), L_(s.Level), first_(first) {}

  void Run() {
    switch (e_.Movement) {
      case 0: Dive(); break;
      case 1: Brake(); break;
      case 2: Rush(); break;
      case 3: SideGuns(); break;
      case 4: Faller(); break;
      case 5: Sway(); break;
      case 6: Riser(); break;
      case 7: Turret(); break;
      case 8: SlidingTurret(); break;
      case 9: MachineGun(); break;
      case 10: Large(); break;
      case 11: Drifter(); break;
      case 12: TakeOff(); break;
      case 13: Spiral(); break;
      case 14: Arc(false); break;
      case 15: Arc(true); break;
      case 16: Battery(); break;
      default: break;
    }
  }

 private:
  bool First() const { return first_; }
  // Just clears the flag; the rest of the movement still runs, and a shot further down can still
  // go off.
  void Remove() { e_.Active = 0; }
  bool Far() const { return s_.DistanceToPlayer(e_.X, e_.Y) > 100; }
  int32_t AngleToPlayer() { return s_.AngleTo(s_.PlayerX - e_.X, s_.PlayerY - e_.Y); }

  void FireAt(int32_t x, int32_t y, int32_t pattern, int32_t angle) {
    if (s_.EnemyFireWatch) s_.EnemyFireWatch->Fire(x, y, pattern, angle);
    s_.EnemyFire(x, y, pattern, angle);
  }
  void Fire(int32_t pattern, int32_t angle) { FireAt(e_.X, e_.Y, pattern, angle); }

  void MoveHundredths() {
    // Division truncates toward zero, so a speed below 100 moves nothing: 775 gives 7 pixels, 50
    // gives 0.
    e_.X = I16(e_.X + e_.VX / 100);
    e_.Y = I16(e_.Y + e_.VY / 100);
  }

  void MapBorne() {
    if (First()) {
      // VY holds y in tenths so that slow scrolling isn't lost to rounding. Spawned at -25, it
      // starts at -250; a MapSpeed of 3 makes it -247, shown as -24, and the remainder carries
      // over.
      e_.VY = I16(10 * e_.Y);
      e_.Phase = 180;
    }
    e_.VY = I16(e_.VY + static_cast<int16_t>(s_.MapSpeed));
    e_.Y = I16(e_.VY / 10);
  }

  void TurnToward(int32_t t, int32_t step, int32_t snap) {
    int32_t p = e_.Phase;
    // Turns the shorter way round the circle of 720. From 700 towards 20 the difference is 680, so
    // the gun goes up through 704 and wraps past 0.
    if (std::abs(t - p) < 360) {
      p = p < t ? p + step : p - step;
    } else {
      p = p < 360 ? p - step : p + step;
    }
    // With a step of 4, a gun already on target first moves 4 away; the snap of 5 puts it straight
    // back.
    if (std::abs(t - p) < snap) p = t;
    e_.Phase = (p + 720) % 720;
  }

  // Eighteen cells of 40 units, shifted by 20 to centre them: 700..719 and 0..19 give frame 1,
  // 20..59 give frame 2.
  void GunFrame() { e_.Frame = (e_.Phase + 20) % 720 / 40 + 1; }

  // 0: dives, then swerves sideways.
  void Dive() {
    e_.VY = 300;
    e_.Frame = 2;
    if (First()) e_.Age = Random(40);
    // Swerves to the nearer side. VX changes by 20 per update, so the first sideways pixel comes
    // on the fifth.
    if (e_.Age > 80) {
      if (e_.X > 150) {
        e_.VX = I16(e_.VX + 20);
        e_.Frame = 3;
      } else {
        e_.VX = I16(e_.VX - 20);
        e_.Frame = 1;
      }
    }
    MoveHundredths();
    // The interval is 55, 40 or 25 updates for levels -1, 0 and 1.
    if (Far() && Every(e_.Age, 40 - 15 * L_, 1)) Fire(e_.FirePattern, -1);
    if (e_.X < -25 || e_.X > 325) Remove();
  }

  // 1: enters fast, brakes, then drops away.
  void Brake() {
    if (First()) e_.VY = 800;
    // Thirty updates bring VY from 800 to 50, where MoveHundredths yields 0 and the enemy hangs
    // still. From age 66 the next line outweighs this one, by a net 15 per update once VY is above
    // 70.
    if (e_.VY > 70) e_.VY = I16(e_.VY - 25);
    if (e_.Age > 65) e_.VY = I16(e_.VY + 40);
    MoveHundredths();
    if (e_.Age == 30 && L_ >= 0) Fire(3, 180);
    if (e_.Age == 35) Fire(e_.FirePattern, -1);
    if (L_ == 1 && e_.Age == 10) Fire(3, -1);
    e_.Frame = 2;
    if (e_.Y > 350) Remove();
  }

  // 2: rushes in, slows, turns back up, facing the player.
  void Rush() {
    if (First()) e_.VY = 600;
    // VY reaches 0 at age 60 and then turns negative, which carries the enemy back up.
    e_.VY = I16(e_.VY - 10);
    MoveHundredths();
    // One shot per update, starting earlier on higher levels: ages 37..38 at -1, 34..38 at 0 and
    // 31..38 at 1.
    if (33 - 3 * L_ < e_.Age && e_.Age < 39) Fire(e_.FirePattern, -1);
    if (e_.VY < 0 && e_.Y < -20) Remove();
    e_.Frame = std::abs(360 - AngleToPlayer()) / 55 + 1;
    if (e_.Y < -50) Remove();
  }

  // 3: like 2, with side guns and recoil.
  void SideGuns() {
    if (First()) e_.VY = 600;
    e_.VY = I16(e_.VY - 10);
    MoveHundredths();
    if (e_.Age == 30) {
      FireAt(e_.X - 20, e_.Y, e_.FirePattern, 200);
      FireAt(e_.X + 20, e_.Y, e_.FirePattern, 160);
      e_.Y = I16(e_.Y - 15);
    }
    if (37 - 2 * L_ < e_.Age && e_.Age < 42) {
      FireAt(e_.X - 40, e_.Y + 10, 5, -1);
      FireAt(e_.X + 40, e_.Y + 10, 5, -1);
    }
    if (e_.VY < 0 && e_.Y < -20) Remove();
    e_.Frame = 1;
  }

  // 4: falls and bursts by itself.
  void Faller() {
    e_.Y = I16(e_.Y + 4);
    if (e_.Y > 250) {
      Remove();
      // Explosion kind 6 fires at the enemy's place, so getting past y 250 is an attack and not
      // just an exit.
      s_.AddExplosion(e_.X, e_.Y, 0, 0, 6);
    }
    e_.Phase = (e_.Phase + 1) % 9;
    e_.Frame = e_.Phase + 1;
  }

  // 5: drifts down, swaying around its home x.
  void Sway() {
    if (First()) {
      // VX is the home x here, not a speed. X is computed afresh from it, up to 30 pixels to
      // either side over 60 updates, so no error builds up.
      e_.VX = e_.X;
      e_.Age = Random(25);
    }
    e_.Y = I16(e_.Y + 3);
    e_.Phase = (e_.Phase + 12) % 720;
    e_.FixedFrame = (e_.FixedFrame + 1) % 18;
    e_.Frame = e_.FixedFrame + 1;
    e_.X = I16(e_.VX + SinAt(s_, e_.Phase) * 30 / 100);
    if (Far() && Every(e_.Age, 35 - 15 * L_, 1)) Fire(e_.FirePattern, -1);
    if (e_.Y > 325) Remove();
  }

  // 6: rises from the bottom, then peels off sideways.
  void Riser() {
    if (First()) {
      e_.Age = Random(15);
      // In tenths of a pixel, unlike the hundredths of MoveHundredths: -40 climbs 4 pixels per
      // update.
      e_.VY = -40;
    }
    e_.Frame = 1;
    if (35 < e_.Age && e_.Age < 49) e_.Frame = (e_.Age - 35) / 2 + 1;
    if (e_.Age > 48) e_.Frame = 7;
    if (e_.Age > 65) {
      e_.VX = I16(e_.X > 150 ? e_.VX + 2 : e_.VX - 2);
      e_.Frame = e_.VX / 30 + 10;
      e_.VY = I16(e_.VY + 2);
    }
    e_.Y = I16(e_.Y + e_.VY / 10);
    e_.X = I16(e_.X + e_.VX / 10);
    if (L_ != -1 && e_.Age == 60) Fire(e_.FirePattern, -1);
    if (e_.Age == 65) Fire(3, -1);
    if (L_ == 1 && e_.Age == 75) Fire(3, -1);
    if (e_.X < -30 || e_.X > 330) Remove();
  }

  // 7: ground turret.
  void Turret() {
    MapBorne();
    if (e_.Y > 325) Remove();
    // The shot takes the gun's present angle, before this update's turn, so a gun still swinging
    // round fires off target.
    if (e_.Y < s_.PlayerY + 50 && Far() && Every(e_.Age, 45 - 15 * L_, 1)) Fire(e_.FirePattern, e_.Phase);
    TurnToward(AngleToPlayer(), 4, 5);
    GunFrame();
    if (e_.Y > 325) Remove();
  }

  // 8: ground turret that slides in from the side.
  void SlidingTurret() {
    const bool first = First();
    MapBorne();
    // Pushed 200 pixels outward, then brought back 2 per update over ages 6..104. That makes 198,
    // so it settles 2 pixels outside its column.
    if (first) e_.X = I16(e_.X > 150 ? e_.X + 200 : e_.X - 200);
    // The random jump puts turrets that arrived together out of step in their firing.
    if (e_.Age == 105) e_.Age = 105 + Random(45);
    if (5 < e_.Age && e_.Age < 105) e_.X = I16(e_.X > 150 ? e_.X - 2 : e_.X + 2);
    if (e_.Y > 325) Remove();
    if (Far() && Every(e_.Age, 52 - 15 * L_, 1)) Fire(e_.FirePattern, e_.Phase);
    TurnToward(AngleToPlayer(), 4, 5);
    GunFrame();
    if (e_.Y > 325) Remove();
  }

  // 9: ground machine-gun turret; it adds its single bullets itself.
  void MachineGun() {
    MapBorne();
    if (e_.Y > 325) Remove();
    const int32_t t = AngleToPlayer();
    if (e_.Y < s_.PlayerY && Far() && std::abs(t - e_.Phase) < 3 && e_.Age % 5 == 1) {
      s_.PlaySound(6);
      const int32_t r1 = Random(20);
      const int32_t r2 = Random(20);
      const int32_t p = e_.Phase;
      // Positions and speeds are in hundredths. The scatter lies across the line of fire: at phase
      // 0 the sine is 0, so just y shifts. The direction cell is one of 16, each 45 units wide.
      s_.AddEnemyBullet(100 * e_.X + (r2 - 10) * SinAt(s_, (p + 360) % 720), 100 * e_.Y + (r1 - 10) * CosAt(s_, p),
                        6 * CosAt(s_, p), 6 * SinAt(s_, p), 0, 0, 8, 8, (p + 22) % 720 / 45 + 1, 1);
    }
    TurnToward(t, L_ + 2, L_ + 2);
    GunFrame();
    if (e_.Y > 325) Remove();
  }

  // 10: large enemy; rises from below, hovers, cycles three attacks.
  void Large() {
    if (First()) {
      e_.Y = 350;
      e_.VX = e_.X;
      e_.Phase = 0;
    }
    // The sine falls from near 0 at age 1 to about -100 at age 44, so y goes from about 366 to
    // about 75, slowing as it arrives.
    if (e_.Age < 45) e_.Y = I16(3 * SinAt(s_, 720 - 4 * e_.Age) + 375);
    e_.X = I16(e_.VX + SinAt(s_, 4 * e_.Age % 720) / 3);
    if (e_.Age > 700) e_.Y = I16(e_.Y - 1);
    if (e_.Y < -50) Remove();
    if (e_.Age > 45) {
      const int32_t m = (e_.Age - 45) % 360;
      // The cycle has five stages of 72 updates; stage 3 is a pause and stage 4 repeats the attack
      // of stage 1.
      switch (m / 72) {
        case 0:
          if (Every(m, 4 - L_, 0)) Fire(5, -1);
          break;
        case 1:
        case 4:
          if (Every(m, 5 - L_, 0)) {
            FireAt(e_.X - 35, e_.Y + 10, 10, 10 * m % 720);
            // 7560 equals 360 modulo 720, so the right gun mirrors the left: at m = 80 they fire
            // at 80 and 280. As m stays below 360, the difference can't go negative.
            FireAt(e_.X + 35, e_.Y + 10, 10, (7560 - 10 * m) % 720);
          }
          break;
        case 2:
          if (Every(m, 16 - 4 * L_, 0)) Fire(8, m);
          break;
        default:
          break;
      }
    }
    e_.Frame = 1;
  }

  // 11: slow diagonal drifter with a rotating gun.
  void Drifter() {
    if (First()) e_.VX = I16(e_.X > 150 ? -1 : 1);
    e_.Y = I16(e_.Y + 1);
    e_.X = I16(e_.X + e_.VX);
    // The angle gains 30 per update but counts just when a shot falls due: at level 0, ages 1, 7
    // and 13 give 30, 210 and 390, a quarter turn apart.
    if (Every(e_.Age, 6 - L_, 1)) Fire(e_.FirePattern, 30 * e_.Age % 720);
    if (e_.Y > 350) Remove();
    if (std::abs(e_.X - 150) > 200) Remove();
  }

  // 12: rises from below the ground and takes off.
  void TakeOff() {
    if (First()) {
      e_.VY = -30;
      e_.Y = 325;
      e_.Age = Random(20) + 1;
    }
    // Adds 2 on 54 updates, taking VY from -30 to 78: the climb stops and the enemy comes back
    // down.
    if (105 < e_.Age && e_.Age < 160) e_.VY = I16(e_.VY + 2);
    e_.Y = I16(e_.Y + e_.VY / 10);
    // Lifts the layer from 60 to 160. Below 100 an enemy can't be hit, so it becomes a target at
    // this age.
    if (e_.Age == 130) e_.Layer = I16(e_.Layer + 100);
    if (e_.Age > 400) Remove();
    if (e_.Age < 100) {
      e_.FixedFrame = 1;
    } else if (e_.Age < 150) {
      e_.FixedFrame = (e_.Age - 100) / 5 + 1;
    } else {
      e_.FixedFrame = 10;
    }
    if (e_.Age == 140) {
      Fire(e_.FirePattern, -1);
      if (L_ == 1) Fire(14, -1);
    }
  }

  // 13: spiral around a point of the upper playfield.
  void Spiral() {
    // The spawn column sets the start angle, 60 for x = 25 and 420 for x = 175, which spreads a
    // row around the circle.
    if (First()) e_.Phase = e_.X * 720 / 300;
    e_.Frame = e_.Age % 9 + 1;
    switch (e_.Age / 50) {
      case 0:
      case 1:
      case 2:
      case 3:
        e_.Phase = (e_.Phase + 4) % 720;
        // The radius 240 - Age shrinks to 41 at age 199, and the next stage carries on at a
        // constant 40.
        e_.X = I16(SinAt(s_, e_.Phase) * (240 - e_.Age) / 100 + 150);
        e_.Y = I16(CosAt(s_, e_.Phase) * (240 - e_.Age) / 100 + 100);
        break;
      case 4:
        e_.Phase = (e_.Phase + 4) % 720;
        e_.X = I16(SinAt(s_, e_.Phase) * 4 / 10 + 150);
        e_.Y = I16(CosAt(s_, e_.Phase) * 4 / 10 + 100);
        break;
      case 5:
      case 6:
        e_.Y = I16(e_.Y - 3);
        break;
      case 7:
        Remove();
        break;
      default:
        break;
    }
    if (e_.Age == 140 && L_ >= 0) Fire(e_.FirePattern, 180);
    if (e_.Age == 180) Fire(e_.FirePattern, 180);
    if (e_.Age == 220 && L_ == 1) Fire(e_.FirePattern, -1);
  }

  // 14 and its mirror 15: a quarter circle up across the playfield, then
  // straight up.
  void Arc(bool mirrored) {
    if (First()) {
      e_.Phase = mirrored ? 360 - e_.X / 2 : e_.X / 2 + 720;
      // Phase changes by 2 per update, so the X / 2 and X / 4 offsets cancel out and all columns
      // follow the same timetable. Unmirrored, x = 25 starts at 732 with age 69 and x = 275 at 857
      // with age 7; at age 120 they stand at 628 and 629.
      e_.Age = 75 - e_.X / 4;
    }
    e_.Frame = e_.Age % 9 + 1;
    const int32_t high = mirrored ? 580 : 540;
    const int32_t low = mirrored ? 540 : 500;
    // The gap between low and high marks the end of the arc. Phase is left alone once inside it,
    // so the straight climb goes on until removal.
    if (e_.Phase >= high || e_.Phase <= low) {
      e_.Phase = (e_.Phase + (mirrored ? 2 : 718)) % 720;
      e_.X = I16(3 * CosAt(s_, e_.Phase) + (mirrored ? 275 : 25));
      e_.Y = I16(3 * SinAt(s_, e_.Phase) + 350);
    } else {
      e_.Y = I16(e_.Y - 2);
    }
    if (e_.Y < 0) Remove();
    if (e_.Age == 120) Fire(e_.FirePattern, -1);
    if (e_.Age == 160 && L_ >= 0) Fire(e_.FirePattern, -1);
  }

  // 16: ground battery with an eight-stage program.
  void Battery() {
    MapBorne();
    // MapBorne starts Phase at 180, so the program begins in its third stage. The wrap at 575
    // makes the last stage 71 updates long instead of 72.
    e_.Phase = (e_.Phase + 1) % 575;
    const int32_t m = e_.Phase % 72;
    if (Every(m, 9 - 3 * L_, 1)) {
      switch (e_.Phase / 72) {
        case 0:
        case 3: Fire(10, 5 * m); break;
        case 1:
        case 5: Fire(8, m); break;
        case 2:
        case 7: Fire(3, 5 * m); break;
        case 4:
        case 6: Fire(13, 5 * m); break;
        default: break;
      }
    }
    // Steps through the five cells two at a time: 1, 3, 5, 2, 4, then 1 again.
    e_.Frame = (e_.Frame + 1) % 5 + 1;
    if (e_.Y > 332) Remove();
  }

  TSTG& s_;
  TEnemy& e_;
  const int32_t L_;
  const bool first_;
};

}  // namespace

// A code with no table row adds nothing. Codes 80 to 82 ignore y and start at 325, because their
// movement rises from the bottom.
void TSTG::SpawnEnemy(int16_t x, int16_t y, uint8_t code) {
  if (code == kBossCode) {
    StartBoss();
    return;
  }
  for (const SpawnRow& r : kSpawnTable) {
    if (r.code != code) continue;
    const int s = r.slot;
    // The data file holds 32-bit values; the record keeps their low 16 bits.
    AddEnemy(x, code >= 80 && code <= 82 ? int16_t{325} : y, r.layer, I16(EnemySet.HitOffsetX[s]),
             I16(EnemySet.HitOffsetY[s]), I16(EnemySet.HitWidth[s]), I16(EnemySet.HitHeight[s]), 0, r.fixedFrame,
             I16(EnemySet.HitPoint[s]), r.movement, r.firePattern, r.blast, r.sheet, EnemySet.Score[s]);
    return;
  }
}

void TSTG::AddEnemy(int16_t x, int16_t y, int16_t layer, int16_t hitX, int16_t hitY, int16_t hitWidth,
                    int16_t hitHeight, int16_t phase, int16_t fixedFrame, int16_t hitPoint, uint8_t movement,
                    uint8_t firePattern, uint8_t blast, uint8_t sheet, int32_t score) {
  // The search stops at the last record, so with all 51 taken, record 50 is overwritten.
  int i = 0;
  while (Enemies[i].Active == 1 && i < EnemyCount - 1) ++i;
  TEnemy& e = Enemies[i];
  e.Active = 1;
  e.X = x;
  e.Y = y;
  e.Layer = layer;
  e.HitX = hitX;
  e.HitY = hitY;
  e.HitWidth = hitWidth;
  e.HitHeight = hitHeight;
  e.Phase = phase;
  e.FixedFrame = fixedFrame;
  e.HitPoint = hitPoint;
  e.Movement = movement;
  e.FirePattern = firePattern;
  e.Blast = blast;
  e.Sheet = sheet;
  e.Score = score;
  e.Age = 0;
  e.VX = 0;
  e.VY = 0;
  e.Flash = 0;
  e.Moved = 0;
  // Frame stays: the battery's animation continues from it.
}

void TSTG::MoveEnemies() {
  EnemyOrderCount = 0;
  for (int i = 0; i < EnemyCount; ++i) {
    if (Enemies[i].Active == 1) EnemyOrder[EnemyOrderCount++] = static_cast<uint8_t>(i);
  }
  // This exact exchange sort: the order it leaves among equal layers is the
  // order of drawing and of random draws.
  const int n = EnemyOrderCount;
  // Equal layers may change places: for layers 150, 150, 100 in records 0, 1, 2 the result is 2,
  // 1, 0.
  for (int i = 0; i < n; ++i) {
    for (int j = i; j < n; ++j) {
      if (Enemies[EnemyOrder[i]].Layer > Enemies[EnemyOrder[j]].Layer) std::swap(EnemyOrder[i], EnemyOrder[j]);
    }
  }
  for (int k = 0; k < n; ++k) {
    TEnemy& e = Enemies[EnemyOrder[k]];
    if (e.Active != 1) continue;
    e.Age = static_cast<int32_t>(static_cast<uint32_t>(e.Age) + 1u);  // wraps, never overflows
    const bool first = e.Moved == 0;
    e.Moved = 1;
    Mover(*this, e, first).Run();
    // Overrides the movement's choice: codes 30 to 32 keep cells 1, 2 and 3 although Brake sets 2.
    if (e.FixedFrame > 0) e.Frame = e.FixedFrame;
  }
}

}  // namespace quill
