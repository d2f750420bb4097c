// The five stage maps: terrain painted from the parts layout, waves of
// enemies that grow harder through each stage and from stage to stage,
// message rows for the story, one boss cell and a loop that keeps the map
// moving during the boss fight.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "tools/makedata/makedata.h"
#include "tools/makedata/parts_layout.h"

namespace quill::makedata {

namespace {

// The wave shapes below name columns 0 to 5 directly, so they rely on a width of six.
constexpr int kCols = StageColumnCount;
constexpr int kRows = StageRowCount;
// Speed bytes are stored with this bias, so this value means no change and smaller ones slow the
// scroll down.
constexpr uint8_t kNeutral = SpeedAddBias;
// Lies in the range from 200 up, which RunScroll does not read as a speed change, so a message row
// leaves the scroll alone.
constexpr uint8_t kMessageByte = 249;  // v = 122: opens the next message
constexpr uint8_t kBossCell = 255;
constexpr int kLoopLength = 8;   // rows repeated while the boss fights
// The scroll starts at 3000 / 500 = row 6 and a row counts as entered only when the scroll crosses
// into it, so row 7 is the first.
constexpr int kFirstRowEntered = 7;
// Positions count tenths of a pixel, the unit of the speeds, with 500 to a row.
constexpr int kMapStartPos = 3000;

// xorshift with a fixed seed per stage: the same maps on every run.
class Rand {
 public:
  explicit Rand(uint32_t seed) : s_(seed * 2654435761u + 12345u) {
    // Zero is a fixed point of xorshift: the generator would return 0 forever.
    if (s_ == 0) s_ = 1;
  }
  uint32_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  // A count of zero or less gives 0 without drawing, so the sequence does not advance in that
  // case.
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint32_t>(n)); }
  // Both ends are included: Range(2, 4) gives 2, 3 or 4.
  int Range(int lo, int hi) { return lo + Below(hi - lo + 1); }

 private:
  uint32_t s_;
};

// Mixes three numbers into one without any state. A cell's value depends only on its coordinates,
// so it does not shift when other code draws more or fewer numbers from Rand.
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

struct SpeedChange {
  int row;
  // Added to the current speed, in tenths of a pixel per frame, and it lasts until a later change.
  int delta;
};

struct Theme {
  int startSpeed;     // tenths of a pixel per frame
  int backgroundMode; // v of row 511
  int bossSeconds;    // when the boss row should be entered
  // Widths of the side banks in columns. maxBanks limits left and right together, which keeps
  // water open between them.
  int minBank, maxBank, maxBanks;
  int segMin, segMax;
  int islandEvery;    // rows between islands, 0 = none
  int bridgeEvery;    // rows between crossing bands, 0 = none
  int bridgeGap;      // open columns left in the middle of a band (0 = solid)
  // Percent chances per cell, for objects on fully enclosed ground and for floating objects on
  // open water.
  int objectPct, floatPct;
  int arenaLeft, arenaRight;
  std::vector<SpeedChange> speedChanges;
};

const Theme& ThemeOf(int stage) {
  static const Theme themes[StageCount] = {
      // Night city: blocks on both sides, streets crossing the river.
      {10, -100, 150, 1, 3, 4, 6, 12, 34, 26, 0, 40, 3, 1, 1, {{50, 2}, {95, 3}}},
      // Deep forest: thick woods with clearings.
      {12, -100, 165, 1, 3, 5, 5, 10, 28, 0, 0, 35, 2, 2, 1, {{40, 3}, {85, -3}, {110, 5}}},
      // Water side: one shore, islands out in the water.
      {15, 100, 180, 0, 4, 4, 6, 14, 22, 0, 0, 25, 5, 2, 0, {{60, 5}, {115, -5}}},
      // Darkness gate: walls with gates in them.
      {12, 0, 190, 1, 2, 4, 4, 8, 0, 22, 2, 30, 3, 1, 1, {{30, 3}, {75, 5}, {130, -4}}},
      // Final battle: wreckage floating in the dark, a few platforms.
      {15, 40, 200, 0, 1, 2, 4, 8, 16, 0, 0, 20, 12, 0, 0, {{40, 5}, {95, -5}, {150, 5}}},
  };
  // Stages count from 1, and numbers past the last one wrap around to the first theme.
  return themes[(stage - 1) % StageCount];
}

// The scroll of the game, row by row: the frame in which each row is first
// entered, and the speed after it (-1 for rows never entered).
struct ScrollRun {
  std::array<int, kRows> firstFrame{};
  std::array<int, kRows> speedAfter{};
  int minSpeed = 0, maxSpeed = 0;
};

// Replays the scroll frame by frame from the stage's speed bytes, up to the given number of frames
// or until it leaves the map. Planning uses it to turn play time into rows, and the summary to
// measure the finished stage.
ScrollRun RunScroll(const TStageData& s, int frames) {
  ScrollRun run;
  run.firstFrame.fill(-1);
  run.speedAfter.fill(-1);
  int pos = kMapStartPos;
  // Reverses the encoding used in Build: a start speed of 15 is stored as neutral + 5 and comes
  // back as 10 + 5.
  int speed = 10 + s.SpeedAdd[0] - kNeutral;
  run.minSpeed = run.maxSpeed = speed;
  for (int f = 1; f <= frames; ++f) {
    const int prev = pos;
    pos += speed;
    const int r = pos / 500;
    if (r >= kRows || r < 0) break;  // the map must never get here
    // Jumps back but keeps the offset within the row, so the motion stays smooth. r still names
    // the row just entered, so that row's speed byte is applied below.
    if (r == s.GotoLineFrom) pos = pos % 500 + s.GotoLineTo * 500;
    if (r == prev / 500) continue;
    const uint8_t b = s.SpeedAdd[r];
    // Larger bytes are commands such as messages and not speeds.
    if (b < 200) speed += b - kNeutral;
    run.minSpeed = std::min(run.minSpeed, speed);
    run.maxSpeed = std::max(run.maxSpeed, speed);
    // Only the first visit is recorded; rows in the boss loop come round again.
    if (run.firstFrame[r] < 0) {
      run.firstFrame[r] = f;
      run.speedAfter[r] = speed;
    }
  }
  return run;
}

// Selects the formation in PutWave. Turret, Slide and Battery need ground cells and can fail; the
// others go anywhere.
enum class Kind { Dive, Brake, Heavy, Rush, Gunship, Fall, Sway, Rise, Turret, Slide, Drift, Lift, Spiral, ArcR, ArcL, Battery };

// kind decides where a wave's enemies stand, number is the value written into their cells. One
// kind can appear with several numbers.
struct Option {
  Kind kind;
  uint8_t number;
};

// Wave pools: early, middle and late thirds of each stage.
const std::vector<Option>& Pool(int stage, int third) {
  using K = Kind;
  static const std::vector<Option> pools[StageCount][3] = {
      {{{K::Dive, 10}, {K::Brake, 20}, {K::Sway, 70}, {K::Turret, 90}},
       {{K::Dive, 11}, {K::Rush, 40}, {K::Fall, 60}, {K::Slide, 100}, {K::Brake, 20}, {K::Turret, 90}},
       {{K::Heavy, 30}, {K::Rise, 80}, {K::Brake, 21}, {K::Gunship, 50}, {K::Dive, 11}, {K::Slide, 100}}},
      {{{K::Dive, 10}, {K::Brake, 20}, {K::Turret, 90}, {K::Lift, 140}, {K::Turret, 110}},
       {{K::Rush, 40}, {K::Drift, 130}, {K::Heavy, 31}, {K::Slide, 100}, {K::Dive, 11}, {K::Brake, 21}},
       {{K::ArcR, 160}, {K::ArcL, 165}, {K::Sway, 70}, {K::Rise, 81}, {K::Rush, 41}, {K::Turret, 91}}},
      {{{K::Rise, 80}, {K::Sway, 70}, {K::Slide, 100}, {K::Gunship, 50}, {K::Dive, 11}},
       {{K::Spiral, 150}, {K::Turret, 110}, {K::Heavy, 32}, {K::Lift, 141}, {K::Slide, 101}, {K::Rise, 81}},
       {{K::ArcR, 161}, {K::Rush, 41}, {K::Drift, 131}, {K::Gunship, 51}, {K::ArcL, 166}, {K::Turret, 110}}},
      {{{K::Drift, 130}, {K::Lift, 142}, {K::Spiral, 151}, {K::Turret, 91}, {K::Brake, 21}},
       {{K::ArcR, 161}, {K::ArcL, 166}, {K::Gunship, 51}, {K::Spiral, 152}, {K::Rush, 41}, {K::Battery, 170}},
       {{K::Drift, 132}, {K::Spiral, 153}, {K::Heavy, 31}, {K::Battery, 170}, {K::Rise, 82}, {K::Slide, 101}}},
      {{{K::Dive, 11}, {K::Brake, 21}, {K::Rise, 82}, {K::Lift, 142}, {K::Drift, 131}, {K::Turret, 91}},
       {{K::Spiral, 153}, {K::ArcR, 162}, {K::ArcL, 167}, {K::Gunship, 51}, {K::Heavy, 32}, {K::Battery, 170}},
       {{K::Drift, 132}, {K::Heavy, 31}, {K::Rush, 41}, {K::Spiral, 153}, {K::Battery, 170}, {K::Slide, 101},
        {K::ArcR, 162}}},
  };
  // Stages wrap as in ThemeOf, and a third outside 0..2 is clamped.
  return pools[(stage - 1) % StageCount][std::clamp(third, 0, 2)];
}

// Builds one stage and is then spent: the map, counters and lists only ever grow, so a second
// Build on the same object would add to the first.
class StageBuilder {
 public:
  explicit StageBuilder(int stage) : stage_(stage), theme_(ThemeOf(stage)), rand_(static_cast<uint32_t>(stage) * 7919u) {}

  // The order matters. The boss row sets the limits the later steps read, ground waves need the
  // terrain, and PaintParts needs the cells those waves reserved.
  TStageData Build(StageSummary* summary) {
    s_.PartsFileName.Set(PartsFileName(stage_));
    s_.SpeedAdd.fill(kNeutral);
    s_.SpeedAdd[0] = static_cast<uint8_t>(kNeutral + theme_.startSpeed - 10);
    PlaceBossRow();
    PaintTerrain();
    PlaceMessages();
    PlaceWaves();
    // Put refuses rows from boss_ on, so no wave can have taken this cell.
    s_.Enemy(2, boss_) = kBossCell;
    // Entering row boss_ + 10 jumps back to boss_ + 2, so the same eight rows repeat.
    s_.GotoLineTo = static_cast<uint16_t>(boss_ + 2);
    s_.GotoLineFrom = static_cast<uint16_t>(boss_ + 2 + kLoopLength);
    PaintParts();
    // The last row carries the background mode instead of a speed. It is written late because
    // PlaceBossRow resets the speed bytes of all rows but the first.
    s_.SpeedAdd[kRows - 1] = static_cast<uint8_t>(theme_.backgroundMode + kNeutral);
    if (summary) Summarize(*summary);
    return s_;
  }

 private:
  // Speed changes first, then the boss row where the scroll gets after the
  // stage's play time; changes that would fall into the boss area go.
  void PlaceBossRow() {
    std::vector<SpeedChange> changes = theme_.speedChanges;
    // Dropping a speed change alters the timing and may move the boss row, so the search starts
    // again. It ends because another pass needs at least one change to have been removed.
    for (;;) {
      // Starts at row 1, since row 0 holds the start speed.
      for (int r = 1; r < kRows; ++r) s_.SpeedAdd[r] = kNeutral;
      for (const SpeedChange& c : changes) s_.SpeedAdd[c.row] = static_cast<uint8_t>(kNeutral + c.delta);
      // An hour of play, far beyond the bossSeconds in the themes, which are 200 at most.
      const ScrollRun run = RunScroll(s_, 60 * 60 * FramesPerSecond);
      const int target = theme_.bossSeconds * FramesPerSecond;
      // Used when no row is entered late enough: the last row that still leaves room for the loop
      // behind it.
      boss_ = kRows - 1 - 2 - kLoopLength;
      for (int r = kFirstRowEntered; r < kRows; ++r)
        if (run.firstFrame[r] >= target) {
          boss_ = r;
          break;
        }
      boss_ = std::min(boss_, kRows - 1 - 2 - kLoopLength);
      // The boss area begins 14 rows early, so the banks and the speed have settled before the
      // boss row is entered.
      arena_ = boss_ - 14;
      const size_t before = changes.size();
      std::erase_if(changes, [&](const SpeedChange& c) { return c.row >= arena_; });
      if (changes.size() == before) break;
    }
    // Kept for SpeedAt. Messages are placed later, but their bytes do not change the speed, so the
    // result stays valid.
    speed_ = RunScroll(s_, 60 * 60 * FramesPerSecond);
  }

  // Speed at row r once the scroll has entered it.
  int SpeedAt(int r) const {
    for (int i = r; i >= 0; --i)
      if (speed_.speedAfter[i] > 0) return speed_.speedAfter[i];
    return theme_.startSpeed;
  }
  // Rows scrolled in the given frames at the speed of row r: 100 frames at speed 15 are 1500 / 500
  // = 3 rows. At least 1, so the wave loop moves on.
  int RowsFor(int frames, int r) const { return std::max(1, frames * SpeedAt(r) / 500); }

  void PaintTerrain() {
    int left = std::clamp(1, theme_.minBank, theme_.maxBank);
    int right = left;
    int targetL = left, targetR = right, seg = 0;
    // kRows as the next island or bridge means none, since the row counter does not get that far.
    int nextIsland = theme_.islandEvery ? 20 + rand_.Below(theme_.islandEvery) : kRows;
    int nextBridge = theme_.bridgeEvery ? 24 + rand_.Below(theme_.bridgeEvery / 2) : kRows;
    for (int r = 0; r < kRows; ++r) {
      if (r >= arena_) {
        // Fixed banks through the whole boss area, so the ground matches where the loop jumps
        // back.
        for (int c = 0; c < kCols; ++c) ground_[r][c] = c < theme_.arenaLeft || c >= kCols - theme_.arenaRight;
        continue;
      }
      // seg starts at 0, so the first row already draws targets; later ones come after segMin to
      // segMax rows.
      if (--seg <= 0) {
        targetL = rand_.Range(theme_.minBank, theme_.maxBank);
        targetR = rand_.Range(theme_.minBank, theme_.maxBank);
        while (targetL + targetR > theme_.maxBanks) (targetL > targetR ? targetL : targetR)--;
        seg = rand_.Range(theme_.segMin, theme_.segMax);
      }
      // Banks move at most one column every second row, so the shore runs in slopes. They hold
      // still on the rows in view at the start.
      if (r > kFirstRowEntered && r % 2 == 0) {
        left += (targetL > left) - (targetL < left);
        right += (targetR > right) - (targetR < right);
      }
      for (int c = 0; c < kCols; ++c) ground_[r][c] = c < left || c >= kCols - right;
      if (r >= nextBridge && r + 2 < arena_) {
        const int height = 1 + rand_.Below(2);
        for (int k = 0; k < height; ++k)
          for (int c = 0; c < kCols; ++c) {
            // Centres the gap: bridgeGap 2 opens columns 2 and 3 of the six.
            const bool gap = theme_.bridgeGap > 0 && c >= 3 - theme_.bridgeGap / 2 && c < 3 + (theme_.bridgeGap + 1) / 2;
            ground_[r + k][c] = !gap;
          }
        // Skips the rows just painted; otherwise the next pass would draw plain banks over the
        // second row of the band.
        r += height - 1;
        nextBridge = r + theme_.bridgeEvery + rand_.Below(theme_.bridgeEvery / 2 + 1);
        continue;
      }
      // Needs three columns of water, and enough rows for the tallest island before the boss area.
      if (r >= nextIsland && r + 5 < arena_ && kCols - left - right >= 3) {
        const int w = 2;
        // Leaves a column of water on the left, and one on the right when the water is at least
        // four wide. With exactly four the island has a single possible place.
        const int x = left + 1 + rand_.Below(std::max(1, kCols - left - right - w - 1));
        const int h = rand_.Range(2, 4);
        // Only noted here: the bank painting of the following rows would wipe out an island drawn
        // now.
        islands_.push_back({x, r, w, h});
        nextIsland = r + h + theme_.islandEvery + rand_.Below(theme_.islandEvery / 2 + 1);
      }
    }
    for (const Island& is : islands_)
      for (int y = is.row; y < is.row + is.h && y < arena_; ++y)
        for (int x = is.col; x < is.col + is.w && x < kCols; ++x) ground_[y][x] = true;
  }

  bool Ground(int c, int r) const {
    // Rows beyond the top or bottom repeat the outermost row, so neighbour tests at the map's ends
    // need no special case.
    r = std::clamp(r, 0, kRows - 1);
    c = std::clamp(c, 0, kCols - 1);  // the land goes on past the sides
    return ground_[r][c];
  }

  void PlaceMessages() {
    const int mid = (18 + boss_ - 12) / 2;
    // Pairs of messages near the start, halfway and before the boss. A row already in use, by a
    // speed change or an earlier message, pushes the message to the next neutral row.
    for (int r : {9, 12, mid, mid + 3, boss_ - 9, boss_ - 6}) {
      while (s_.SpeedAdd[r] != kNeutral) ++r;  // never on a speed change
      s_.SpeedAdd[r] = kMessageByte;
      messageRows_.push_back(r);
    }
  }

  bool Free(int c, int r) const { return s_.Enemy(c, r) == 0; }
  // Drops the enemy silently if the row is out of range or the cell is taken, so formations may
  // overlap or run past the end. enemies_ counts only those really placed. The column is not
  // checked and must be valid.
  void Put(int c, int r, uint8_t number) {
    if (r > kFirstRowEntered && r < boss_ && Free(c, r)) {
      s_.Enemy(c, r) = number;
      ++enemies_;
    }
  }

  // Ground enemies on ground cells of rows r..r+3, inner ground first.
  int PutOnGround(uint8_t number, int r, int count, bool sides) {
    struct Cell {
      int c, r, score;
    };
    std::vector<Cell> cells;
    // Looks at four rows, and stops six rows short of the boss.
    for (int y = r; y < r + 4 && y < boss_ - 6; ++y)
      for (int c = 0; c < kCols; ++c) {
        if (!Ground(c, y) || !Free(c, y)) continue;
        // Leaves out columns 2 and 3, so the enemy stands near a side.
        if (sides && c > 1 && c < 4) continue;
        const bool inner = Ground(c - 1, y) && Ground(c + 1, y) && Ground(c, y - 1) && Ground(c, y + 1);
        // Inner cells score 0 to 99 and edge cells 100 to 199, so a shore cell is used only after
        // the inner ones. The hash scatters the choice within each group.
        cells.push_back({c, y, (inner ? 0 : 100) + static_cast<int>(Hash(stage_, c, y) % 100)});
      }
    // Equal scores fall back to row and column, so the order does not depend on how the library
    // sorts ties.
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
      return a.score != b.score ? a.score < b.score : (a.r != b.r ? a.r < b.r : a.c < b.c);
    });
    int placed = 0;
    std::array<bool, kCols> usedCol{};
    for (const Cell& cell : cells) {
      if (placed == count) break;
      // At most one enemy per column, which spreads the group across the map.
      if (usedCol[cell.c]) continue;
      usedCol[cell.c] = true;
      Put(cell.c, cell.r, number);
      // Tells PaintParts to put plain ground here instead of an object under the enemy.
      reserved_[cell.r][cell.c] = true;
      ++placed;
    }
    // May be less than count when ground is scarce; zero makes PutWave report that the wave
    // failed.
    return placed;
  }

  // One wave at row r; returns the rows it takes, 0 when it could not be
  // placed (no ground for a ground wave).
  int PutWave(const Option& o, int r, int level) {
    const bool hard = level >= 2;
    // Drawn for every wave, even for kinds that do not use it. Moving or skipping this draw would
    // change the rest of the stage.
    const int flip = rand_.Below(2);
    auto mirror = [&](int c) { return flip ? kCols - 1 - c : c; };
    switch (o.kind) {
      case Kind::Dive:
        if (rand_.Below(2) == 0) {  // a V closing in
          for (int k = 0; k < 3; ++k) {
            Put(k, r + k, o.number);
            // At level 0 the innermost enemy on the right is left out, giving five instead of six.
            if (level > 0 || k < 2) Put(kCols - 1 - k, r + k, o.number);
          }
        } else {  // two files
          const int c = rand_.Below(2);
          for (int k = 0; k < 2 + (level > 1); ++k) {
            Put(c, r + k, o.number);
            Put(kCols - 1 - c, r + k, o.number);
          }
        }
        return 3;
      case Kind::Brake:
        if (rand_.Below(2) == 0) {
          for (int c = 1; c <= 4; ++c) Put(c, r, o.number);
        } else {
          for (int c = flip; c < kCols; c += 2) Put(c, r, o.number);
        }
        if (hard) {
          // The second line fills the columns the other parity leaves open, so it covers the gaps
          // of a staggered first line.
          for (int c = 1 - flip; c < kCols; c += 2) Put(c, r + 2, o.number);
          return 3;
        }
        return 1;
      case Kind::Heavy:
        Put(mirror(2), r, o.number);
        if (level > 0) {
          // Escorts have the fixed number 20, whatever the option's number is.
          Put(0, r + 1, 20);
          Put(5, r + 1, 20);
        }
        return 3;
      case Kind::Rush:
        Put(1, r, o.number);
        Put(4, r, o.number);
        if (level > 0) {
          Put(2, r + 2, o.number);
          Put(3, r + 2, o.number);
        }
        return level > 0 ? 3 : 1;
      case Kind::Gunship:
        Put(mirror(2), r, o.number);
        if (hard) {
          Put(0, r + 2, 20);
          Put(5, r + 2, 20);
        }
        return 3;
      case Kind::Fall: {
        int c = rand_.Below(kCols);
        for (int k = 0; k < 3 + level; ++k) {
          Put(c, r + k, o.number);
          // A shift of 2 to 4 columns modulo six never lands in the same or a neighbouring column,
          // so the enemies fall well apart.
          c = (c + 2 + rand_.Below(3)) % kCols;
        }
        return 3 + level;
      }
      case Kind::Sway:
        for (int c = 1 - flip; c < kCols; c += 2) Put(c, r, o.number);
        if (level > 0)
          for (int c = flip; c < kCols; c += 2) Put(c, r + 2, o.number);
        return level > 0 ? 3 : 1;
      case Kind::Rise: {
        const int c = rand_.Below(2);
        Put(c, r, o.number);
        Put(kCols - 1 - c, r, o.number);
        if (level > 0) {
          // The second pair takes the other two outer positions: after columns 0 and 5 come 1 and
          // 4, and the reverse.
          Put(1 - c, r + 2, o.number);
          Put(kCols - 2 + c, r + 2, o.number);
        }
        return level > 0 ? 3 : 1;
      }
      case Kind::Turret:
        return PutOnGround(o.number, r, 2 + (level > 1), false) ? 3 : 0;
      case Kind::Slide:
        return PutOnGround(o.number, r, 1 + (level > 0), true) ? 2 : 0;
      case Kind::Battery:
        return PutOnGround(o.number, r, 1, false) ? 3 : 0;
      case Kind::Drift:
        Put(mirror(0), r, o.number);
        if (level > 0) Put(mirror(5), r + 2, o.number);
        return level > 0 ? 3 : 1;
      case Kind::Lift:
        for (int c = flip; c < kCols; c += 2) Put(c, r, o.number);
        if (hard)
          for (int c = 1 - flip; c < kCols; c += 2) Put(c, r + 1, o.number);
        return hard ? 2 : 1;
      case Kind::Spiral:
        if (level > 0) {
          for (int c = 0; c < kCols; ++c) Put(c, r, o.number);
        } else {
          // Below level 1 columns 1 and 4 stay open as gaps to slip through.
          for (int c : {0, 2, 3, 5}) Put(c, r, o.number);
        }
        return 2;
      case Kind::ArcR:
      case Kind::ArcL: {
        // Capped at six, the width of the map; the row fills from the left for ArcR and from the
        // right for ArcL.
        const int n = 4 + std::min(level, 2);
        for (int k = 0; k < n; ++k) Put(o.kind == Kind::ArcR ? k : kCols - 1 - k, r, o.number);
        return 2;
      }
    }
    return 1;
  }

  void PlaceWaves() {
    const int first = 16;
    const int last = boss_ - 10;  // waves end here; the sky clears for the boss
    // From stage 3 on, a midboss comes at 55% of the wave rows; -1 means none.
    const int midboss = stage_ >= 3 ? first + (last - first) * 11 / 20 : -1;
    // Pauses shrink through the stage: from 140 to 88 frames in stage 1, from 60 to 40 in stage 5.
    const int earlyGap = 160 - 20 * stage_, lateGap = 100 - 12 * stage_;  // frames
    int r = first;
    int lastKind = -1;
    while (r <= last) {
      if (midboss > 0 && r >= midboss && !midbossDone_) {
        midbossDone_ = true;
        Put(2, r, 120);
        // It hovers for about 700 frames: only ground fire meanwhile.
        const int quiet = RowsFor(700, r);
        PutOnGround(stage_ >= 4 ? 91 : 90, r + quiet / 2, 2, false);
        r += quiet;
        continue;
      }
      const int progress = (r - first) * 100 / std::max(1, last - first);
      // The cap matters at progress 100, which would otherwise give a fourth third.
      const int third = std::min(2, progress * 3 / 100);
      // Stages 3 and 4 start one level higher and stage 5 two. The end of stage 5 reaches 4, which
      // the calls below limit to 3.
      const int level = third + (stage_ - 1) / 2;
      // Now and then a wave from an earlier third mixes in.
      const int pick = (third > 0 && rand_.Below(4) == 0) ? third - 1 : third;
      const std::vector<Option>& pool = Pool(stage_, pick);
      int index = rand_.Below(static_cast<int>(pool.size()));
      // lastKind holds an index into the pool. A repeated index moves on to the next entry,
      // wrapping at the end.
      if (index == lastKind) index = (index + 1) % static_cast<int>(pool.size());
      lastKind = index;
      int span = PutWave(pool[index], r, std::min(level, 3));
      // Without ground for the wave, a Brake wave takes its place; it needs no ground and returns
      // at least one row.
      if (span == 0) span = PutWave({Kind::Brake, 20}, r, std::min(level, 3));
      // Halfway through stage 1 this gives 140 - 52 * 50 / 100 = 114 frames.
      const int gapFrames = earlyGap + (lateGap - earlyGap) * progress / 100;
      r += span + RowsFor(gapFrames, r);
    }
  }

  void PaintParts() {
    for (int r = 0; r < kRows; ++r) {
      // The boss area repeats every loop length so the loop is seamless.
      const uint32_t hr = r < arena_ ? static_cast<uint32_t>(r) : static_cast<uint32_t>(arena_ + (r - arena_) % kLoopLength);
      for (int c = 0; c < kCols; ++c) {
        // One hash serves several choices: the low digits decide whether an object appears,
        // shifted bits decide which part is used.
        const uint32_t h = Hash(static_cast<uint32_t>(stage_), static_cast<uint32_t>(c), hr);
        uint8_t part = PartEmpty;
        if (Ground(c, r)) {
          // Bits for ground at the next row (1), right (2), previous row (4) and left (8). The
          // map's sides count as ground. A cell open only on the right gives 1 + 4 + 8 = 13; 15
          // means fully enclosed.
          const int mask = (Ground(c, r + 1) ? 1 : 0) | (c == kCols - 1 || Ground(c + 1, r) ? 2 : 0) |
                           (Ground(c, r - 1) ? 4 : 0) | (c == 0 || Ground(c - 1, r) ? 8 : 0);
          if (mask == 15) {
            if (!reserved_[r][c] && static_cast<int>(h % 100) < theme_.objectPct)
              part = static_cast<uint8_t>(PartGroundObjectFirst + (h >> 8) % PartGroundObjectCount);
            else
              part = static_cast<uint8_t>(PartGroundFirst + (h >> 16) % PartGroundCount);
          } else {
            part = static_cast<uint8_t>(PartEdgeBase + mask);
          }
        } else {
          // Here the sides of the map count as open, so a floating object needs water only on the
          // neighbours that exist and does not touch a shore.
          const bool openAround = !Ground(c, r + 1) && !Ground(c, r - 1) && (c == 0 || !Ground(c - 1, r)) &&
                                  (c == kCols - 1 || !Ground(c + 1, r));
          if (openAround && r > 0 && static_cast<int>(h % 100) < theme_.floatPct)
            part = static_cast<uint8_t>(PartFloatingObjectFirst + (h >> 8) % PartFloatingObjectCount);
        }
        s_.Part(c, r) = part;
      }
    }
  }

  void Summarize(StageSummary& out) const {
    // Measured again on the finished map, now with the boss loop and the messages in place.
    const ScrollRun run = RunScroll(s_, 60 * 60 * FramesPerSecond);
    out.stage = stage_;
    out.startSpeed = theme_.startSpeed;
    out.bossRow = boss_;
    out.loopFrom = s_.GotoLineFrom;
    out.loopTo = s_.GotoLineTo;
    out.messageRows = static_cast<int>(messageRows_.size());
    out.scriptMessages = out.messageRows + ExtraMessages(stage_);
    out.framesToBoss = run.firstFrame[boss_];
    out.enemies = enemies_;
    out.minSpeed = run.minSpeed;
    out.maxSpeed = run.maxSpeed;
  }

  struct Island {
    int col, row, w, h;
  };

  int stage_;
  // Refers to the static theme table, which outlives the builder.
  const Theme& theme_;
  Rand rand_;
  TStageData s_;
  ScrollRun speed_;
  int boss_ = 0;
  int arena_ = 0;
  int enemies_ = 0;
  bool midbossDone_ = false;
  std::vector<int> messageRows_;
  std::vector<Island> islands_;
  std::array<std::array<bool, kCols>, kRows> ground_{};
  // Cells holding ground enemies, written by PutOnGround and read by PaintParts.
  std::array<std::array<bool, kCols>, kRows> reserved_{};
};

}  // namespace

// Messages a stage's script has beyond those opened by map rows; Summarize adds the two for the
// script's total.
int ExtraMessages(int stage) { return stage == 5 ? 4 : 2; }

// A fresh builder for each call, with its random sequence fixed by the stage number, so the same
// stage gives the same map. summary may be null.
TStageData BuildStage(int stage, StageSummary* summary) { return StageBuilder(stage).Build(summary); }

}  // namespace quill::makedata
