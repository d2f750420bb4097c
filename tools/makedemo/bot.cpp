#include "tools/makedemo/bot.h"

#include <climits>
#include <cstdlib>

#include "platform/vk.h"
#include "shell/scenes.h"

namespace quill::demo {

namespace {

constexpr const char* kGrid = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ";

int GridIndex(char c) {
  for (int k = 0; k < 27; ++k)
    if (kGrid[k] == c) return k;
  return 26;
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// How far ahead the ship looks for bullets, in frames.
constexpr int kHorizon = 12;
// Gap in pixels below which a bullet counts as close.
constexpr int kMargin = 6;

struct Plan {
  int dx = 0, dy = 0;
  int64_t cost = 0;
  bool hitSoon = false;  // even this move is hit within two frames
};

// Scores holding one direction for the next frames against the bullets'
// straight paths, plus the way to the target point.
Plan Evaluate(const TSTG& s, int dx, int dy, int32_t speed, int32_t tx, int32_t ty) {
  Plan p{dx, dy, 0, false};
  const int32_t step = dx != 0 && dy != 0 ? (speed * 20 + 13) / 26 : speed;
  int32_t x = s.PlayerX, y = s.PlayerY;
  for (int t = 1; t <= kHorizon; ++t) {
    x = Clamp(x + dx * step, 10, 290);
    y = Clamp(y + dy * step, 10, 290);
    for (int i = 0; i <= EnemyBulletLast; ++i) {
      const TEnemyBullet& b = s.EnemyBullets[i];
      if (b.Active != 1) continue;
      // The ship moves first, then is tested against the bullets where the
      // previous frame left them.
      const int64_t bx = (static_cast<int64_t>(b.X) + int64_t{b.VX} * (t - 1)) / 100;
      const int64_t by = (static_cast<int64_t>(b.Y) + int64_t{b.VY} * (t - 1)) / 100;
      const int64_t gx = std::llabs((x + s.PlayerHitX) - (bx + b.HitX)) - (s.PlayerHitWidth + b.HitWidth) / 2;
      const int64_t gy = std::llabs((y + s.PlayerHitY) - (by + b.HitY)) - (s.PlayerHitHeight + b.HitHeight) / 2;
      const int64_t gap = gx > gy ? gx : gy;
      if (gap < 0) {
        p.cost += 4000 / t;
        if (t <= 2) p.hitSoon = true;
      } else if (gap < kMargin) {
        p.cost += (kMargin - gap) * (kHorizon + 1 - t);
      }
    }
  }
  const int32_t nx = Clamp(s.PlayerX + dx * step, 10, 290), ny = Clamp(s.PlayerY + dy * step, 10, 290);
  p.cost += std::abs(nx - tx) + std::abs(ny - ty);
  return p;
}

}  // namespace

void Bot::Tap(std::set<int>& keys, int key) {
  if (last_.count(key) == 0) keys.insert(key);
}

std::set<int> Bot::Next(const TForm1& f) {
  std::set<int> keys;
  const TKEY& k = *f.Key;
  switch (f.SceneState) {
    case gsTitle:
      Tap(keys, f.MenuCursor > 0 ? int{k.KeyUp} : int{k.KeyA});
      break;
    case gsPlayModeSelect:
      Tap(keys, f.MenuCursor < 1 ? int{k.KeyDown} : int{k.KeyA});
      break;
    case gsPlayDataSelect:
      // The slot under the cursor on entry, slot 0.
      if (f.Recording == 1) Tap(keys, k.KeyA);
      break;
    case gsNameEntry: {
      const int entered = Clamp(f.MenuCursor, 0, 2);
      const char want = entered < static_cast<int>(s_.Name.size()) ? s_.Name[static_cast<size_t>(entered)] : ' ';
      const int target = GridIndex(want), at = f.SubCursor;
      if (at - target >= 9) Tap(keys, k.KeyUp);
      else if (target - at >= 9) Tap(keys, k.KeyDown);
      else if (at > target) Tap(keys, k.KeyLeft);
      else if (at < target) Tap(keys, k.KeyRight);
      else Tap(keys, k.KeyA);
      break;
    }
    case gsCharacterSelect:
      // Up steps forward through the characters.
      Tap(keys, f.MenuCursor != s_.Character ? int{k.KeyUp} : int{k.KeyA});
      break;
    case gsPlaying:
      if (f.Recording == 1) Play(f, keys);
      break;
    default:
      break;
  }
  last_ = keys;
  return keys;
}

void Bot::Play(const TForm1& f, std::set<int>& keys) {
  const TSTG& s = *f.Stg;
  const TKEY& k = *f.Key;
  const int32_t frame = f.PlayFrame + 1;  // the frame these keys go into
  if (frame >= s_.SaveFrame) {
    keys.insert(vk::F12);
    return;
  }

  keys.insert(k.KeyA);  // the shot, held throughout
  const int32_t speed = s.SlowSpeed;

  // Where to go: a falling item first, else in turns under the lowest enemy
  // that can be shot and across the field in columns.
  int32_t tx = 150;
  static const int32_t kColumns[4] = {80, 150, 220, 150};
  static const int32_t kRows[3] = {245, 215, 262};
  int32_t ty = kRows[(frame / 240) % 3];
  bool haveTarget = false;
  int32_t bestItem = INT_MAX;
  for (const TItem& it : s.Items) {
    if (it.Active != 1 || it.Y < 60 || it.Y > 280) continue;
    const int32_t d = std::abs(it.X - s.PlayerX) + std::abs(it.Y - s.PlayerY);
    if (d < bestItem && d < 160) {
      bestItem = d;
      tx = it.X;
      ty = Clamp(it.Y + 10, 150, 270);
      haveTarget = true;
    }
  }
  if (!haveTarget && (frame / 150) % 2 == 0) {
    int32_t lowest = -1;
    for (const TEnemy& e : s.Enemies) {
      if (e.Active != 1 || e.Layer < 100 || e.Y < 0 || e.Y > s.PlayerY - 40 || e.X < 10 || e.X > 290) continue;
      if (e.Y > lowest) {
        lowest = e.Y;
        tx = e.X;
        haveTarget = true;
      }
    }
  }
  if (!haveTarget) tx = kColumns[(frame / 90) % 4];

  Plan best;
  bool first = true;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const Plan p = Evaluate(s, dx, dy, speed, tx, ty);
      if (first || p.cost < best.cost) best = p;
      first = false;
    }
  if (best.dx < 0) keys.insert(k.KeyLeft);
  if (best.dx > 0) keys.insert(k.KeyRight);
  if (best.dy < 0) keys.insert(k.KeyUp);
  if (best.dy > 0) keys.insert(k.KeyDown);

  // The bomb when no move escapes, and once by the planned frame anyway.
  const bool cornered = best.hitSoon && s.Invincible == 0 && frame - lastBombFrame_ > 200;
  const bool planned = bombsUsed_ == 0 && frame >= s_.PlannedBomb;
  if (s.Bombs > 0 && s.Shield > 0 && (cornered || planned) && last_.count(k.KeyC) == 0) {
    keys.insert(k.KeyC);
    ++bombsUsed_;
    lastBombFrame_ = frame;
    return;
  }
  // The sub weapon whenever the gauge has plenty to spare.
  if (s.ShotGauge >= 110 && frame - lastSubFrame_ >= 30 && s.Shield > 0 && last_.count(k.KeyB) == 0) {
    keys.insert(k.KeyB);
    ++subShots_;
    lastSubFrame_ = frame;
  }
}

}  // namespace quill::demo
