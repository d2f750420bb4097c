// Runs makedata into fresh folders and checks the game folder it makes:
// every file the game reads, the stages as the game scrolls them, the
// scripts they drive, and byte-identical output across runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/enemy_set_data.h"
#include "formats/stage_data.h"
#include "platform/midi_check.h"
#include "platform/text.h"
#include "platform/wave_check.h"
#include "tests/common/testutil.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

// Empty when makedata succeeded; its output goes to *out.
std::string RunMakedata(const std::string& dir, const std::string& options = "", std::string* out = nullptr) {
  // The log sits beside the folder, not in it, so makedata gets a path that does not exist yet and
  // the folder holds only what makedata wrote.
  const std::string log = dir + ".log";
  // The shell splits options into words, so a caller must quote a path inside them itself. Both
  // output streams go to the log.
  const std::string cmd =
      std::string("\"") + MAKEDATA_PATH + "\" \"" + dir + "\" " + options + " > \"" + log + "\" 2>&1";
  // On Linux this is a wait status, not an exit code: a program that exits with 1 shows as 256 in
  // the message.
  const int rc = std::system(cmd.c_str());
  std::string text;
  for (uint8_t b : test::ReadFile(log)) text += static_cast<char>(b);
  fs::remove(log);
  // Filled on failure too, so the caller can show what was printed.
  if (out) *out = text;
  return rc == 0 ? std::string() : "makedata failed (" + std::to_string(rc) + "): " + text;
}

// Little-endian read that gives 0 when the four bytes do not all lie inside b, so a truncated file
// fails a value check instead of being read past its end. Bytes 0x22 0x56 0 0 give 0x5622 = 22050.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return at + 4 <= b.size() ? uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                                  uint32_t(b[at + 3]) << 24
                            : 0;
}
// The 16-bit counterpart of Le32, also 0 past the end. The result is unsigned: a caller that
// stores signed values casts to int16_t.
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return at + 2 <= b.size() ? static_cast<uint16_t>(b[at] | b[at + 1] << 8) : 0;
}

// w and h can be filled in while ok is false, and both are 0 for a missing or foreign file. Test
// ok before relying on them.
struct BmpSize {
  bool ok = false;
  int w = 0, h = 0;
};

// Reads the header fields alone; the pixel rows are not looked at. 54 bytes are the 14-byte file
// header and the 40-byte info header. The height is negative when rows are stored top-down, hence
// the abs.
BmpSize ReadBmpSize(const std::string& path) {
  const std::vector<uint8_t> b = test::ReadFile(path);
  BmpSize s;
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return s;
  s.w = static_cast<int32_t>(Le32(b, 18));
  s.h = std::abs(static_cast<int32_t>(Le32(b, 22)));
  s.ok = s.w > 0 && s.h > 0;
  return s;
}

// Splits at '\n' only, so a '\r' would stay in the line and spoil comparisons such as the one with
// "$END". Empty lines are kept because ReadScript finds its fields by line position. A last line
// without a newline counts; a missing file gives no lines.
std::vector<std::string> Lines(const std::string& path) {
  const std::vector<uint8_t> b = test::ReadFile(path);
  std::vector<std::string> out;
  std::string cur;
  for (uint8_t c : b) {
    if (c == '\n') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += static_cast<char>(c);
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Digits with an optional leading minus; "", "-", "+1" and " 1" are refused. ReadScript asks this
// before std::stoi, which throws on text without a number.
bool IsInt(const std::string& s) {
  if (s.empty()) return false;
  size_t i = (s[0] == '-') ? 1 : 0;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// What the game does with a stage: scroll it frame by frame.
struct ScrollResult {
  // Includes the row that ended the run: a map that scrolls off its end shows as 512 or more.
  int maxRow = 0;
  int bossEntries = 0;
  // Frame of the first boss entry, counted from 1; -1 while there is none.
  int bossFrame = -1;
  int messageEvents = 0;
  int messageEventsBeforeBoss = 0;
  // Taken on entering a row, after its change is applied. The start values are beyond any real
  // speed, so the first row entered replaces both.
  int minSpeed = 1 << 30, maxSpeed = -(1 << 30);
};

// Positions count 500 units to a row, so the start at 3000 is row 6. Speeds are units a frame, and
// a SpeedAdd byte is an offset from 127: a first byte of 137 starts the map at 10 + 137 - 127 =
// 20.
ScrollResult Scroll(const TStageData& s, int frames) {
  ScrollResult out;
  int pos = 3000;
  int speed = 10 + s.SpeedAdd[0] - 127;
  for (int f = 1; f <= frames; ++f) {
    const int prev = pos;
    pos += speed;
    const int r = pos / 500;
    // Must come before the range check, or a run off the end would go unseen by the caller.
    out.maxRow = std::max(out.maxRow, r);
    if (r > 511 || r < 0) break;
    // The jump keeps the offset within the row: 120 units into GotoLineFrom becomes 120 units into
    // GotoLineTo. r still names the old row, so that row's events are handled in this frame. The
    // next frame starts inside GotoLineTo, so the jump itself does not trigger that row's events.
    if (r == s.GotoLineFrom) pos = pos % 500 + s.GotoLineTo * 500;
    // A row acts once, on the frame that enters it, however many frames it takes to cross.
    if (r == prev / 500) continue;
    const uint8_t b = s.SpeedAdd[r];
    // Below 200 the byte changes the speed (130 adds 3, 120 takes 7 away), above 200 it is a
    // message event, and exactly 200 does neither.
    if (b < 200) speed += b - 127;
    out.minSpeed = std::min(out.minSpeed, speed);
    out.maxSpeed = std::max(out.maxSpeed, speed);
    if (b > 200) {
      ++out.messageEvents;
      // The enemies of this row are looked at afterwards, so a message on the boss's own row still
      // counts as before the boss.
      if (out.bossFrame < 0) ++out.messageEventsBeforeBoss;
    }
    for (int c = 0; c < 6; ++c)
      if (s.Enemy(c, r) == 255) {
        ++out.bossEntries;
        if (out.bossFrame < 0) out.bossFrame = f;
      }
  }
  return out;
}

// The folder being checked.
std::string dir_;
// Valid only once the test has set dir_.
std::string P(const std::string& rel) { return dir_ + "/" + rel; }

// Entries marked exact must match in both directions. The others give a minimum, so a larger sheet
// passes as long as it is at most 640 wide.
void CheckPicturesHaveTheirSizes() {
  struct Want {
    const char* name;
    int w, h;
    bool exact;
  };
  const Want wants[] = {
      {"bmp/title.bmp", 300, 600, true},      {"bmp/select.bmp", 300, 450, true},
      {"bmp/stage_font.bmp", 150, 250, true}, {"bmp/ENS.bmp", 75, 16, true},
      {"bmp/BossHP.bmp", 300, 10, true},      {"bmp/Layer1.bmp", 300, 32, true},
      {"bmp/event1.bmp", 200, 80, true},      {"bmp/player.bmp", 350, 200, false},
      {"bmp/bom.bmp", 624, 94, false},        {"bmp/comshot1.bmp", 544, 16, false},
      {"bmp/comshot2.bmp", 544, 16, false},   {"bmp/comshot3.bmp", 544, 16, false},
      {"bmp/myshot.bmp", 24, 24, false},      {"bmp/effect.bmp", 248, 8, false},
      {"bmp/myshot2.bmp", 624, 96, false},    {"bmp/mes1.bmp", 300, 500, false},
      {"bmp/font1.bmp", 132, 54, false},      {"bmp/event2.bmp", 640, 80, false},
      {"bmp/comshot_ls.bmp", 320, 300, false}, {"bmp/bom2.bmp", 640, 384, false},
      {"bmp/font3.bmp", 320, 8, false},       {"bmp/font2.bmp", 516, 48, false},
      {"bmp/destroy.bmp", 200, 50, false},    {"bmp/Enemy1.bmp", 180, 40, false},
      {"bmp/Enemy2.bmp", 500, 100, false},    {"bmp/enemy3.bmp", 490, 60, false},
      {"bmp/Enemy4.bmp", 150, 86, false},     {"bmp/Enemy5.bmp", 450, 50, false},
      {"bmp/Enemy6.bmp", 600, 100, false},    {"bmp/Enemy7.bmp", 600, 50, false},
      {"bmp/Enemy8.bmp", 600, 100, false},    {"bmp/Enemy9.bmp", 600, 100, false},
      {"bmp/Enemy10.bmp", 600, 100, false},   {"bmp/Enemy11.bmp", 584, 402, false},
      {"bmp/Enemy12.bmp", 500, 50, false},    {"bmp/Enemy13.bmp", 500, 50, false},
      {"bmp/Enemy14.bmp", 320, 64, false},    {"bmp/bstage1.bmp", 300, 300, true},
      {"bmp/bstage2.bmp", 300, 300, true},    {"bmp/bstage3.bmp", 300, 300, true},
      {"bmp/bstage4.bmp", 300, 300, true},    {"bmp/bstage5.bmp", 300, 300, true},
  };
  for (const Want& w : wants) {
    const BmpSize s = ReadBmpSize(P(w.name));
    EXPECT_TRUE(s.ok) << w.name << " missing or not a BMP";
    // One failure is enough for a missing picture; its sizes would only add noise.
    if (!s.ok) continue;
    if (w.exact) {
      EXPECT_EQ(s.w, w.w) << w.name;
      EXPECT_EQ(s.h, w.h) << w.name;
    } else {
      EXPECT_GE(s.w, w.w) << w.name;
      EXPECT_GE(s.h, w.h) << w.name;
      // Together with the minimum this pins some widths: bmp/bom2.bmp has to be exactly 640 wide,
      // while bmp/Enemy1.bmp may be 180 to 640.
      EXPECT_LE(s.w, 640) << w.name;
    }
  }
  // The enemy sheets' cells come from the enemy data: the sheets must hold them.
  const TEnemySetData d = DefaultEnemySetData();
  // slot indexes CellWidth and CellHeight of the enemy data; cells and rows are the grid the sheet
  // must hold. For bmp/Enemy6.bmp that is 12 cells of slot 8 across and 2 down.
  const struct {
    const char* name;
    int slot, cells, rows;
  } sheets[] = {{"bmp/Enemy1.bmp", 0, 3, 1},   {"bmp/Enemy2.bmp", 2, 5, 1},   {"bmp/enemy3.bmp", 5, 7, 1},
                {"bmp/Enemy4.bmp", 6, 1, 1},   {"bmp/Enemy5.bmp", 7, 9, 1},   {"bmp/Enemy6.bmp", 8, 12, 2},
                {"bmp/Enemy7.bmp", 9, 12, 1},  {"bmp/Enemy8.bmp", 10, 12, 2}, {"bmp/Enemy11.bmp", 13, 1, 1},
                {"bmp/Enemy12.bmp", 15, 10, 1}, {"bmp/Enemy13.bmp", 16, 10, 1}, {"bmp/Enemy14.bmp", 17, 5, 1}};
  for (const auto& sh : sheets) {
    const BmpSize s = ReadBmpSize(P(sh.name));
    EXPECT_GE(s.w, d.CellWidth[sh.slot] * sh.cells) << sh.name;
    EXPECT_GE(s.h, d.CellHeight[sh.slot] * sh.rows) << sh.name;
  }
  // Boss sheets: two cells side by side, at most 640 wide.
  const int sheetsPerStage[] = {5, 7, 7, 5, 6};
  for (int stage = 1; stage <= 5; ++stage)
    for (int n = 0; n < sheetsPerStage[stage - 1]; ++n) {
      // The stage number comes first, then the sheet counted from 0: stage 2 has Boss20 to Boss26.
      const std::string name = "bmp/Boss" + std::to_string(stage) + std::to_string(n) + ".bmp";
      const BmpSize s = ReadBmpSize(P(name));
      EXPECT_TRUE(s.ok) << name;
      EXPECT_LE(s.w, 640) << name;
      EXPECT_EQ(s.w % 2, 0) << name;
    }
}

void CheckSoundsAndMusicExist() {
  const char* sounds[] = {"bom4",    "bom5",    "bom6",    "bom7",  "shot5", "shot3", "shot6", "shot7",
                          "warning2", "decide1", "decide2", "Get1", "1UP",   "ENS",   "shot8", "laser2"};
  for (const char* name : sounds) {
    const std::string path = P(std::string("se/") + name + ".wav");
    const std::vector<uint8_t> b = test::ReadFile(path);
    EXPECT_GE(b.size(), 44u) << path;
    // 44 bytes are the 12-byte RIFF header, a 24-byte format chunk and the 8-byte head of the data
    // chunk. The iterator ranges below need at least the first 12.
    if (b.size() < 44) continue;
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF") << path;
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE") << path;
    // Find the format chunk.
    size_t at = 12;
    bool found = false;
    while (at + 8 <= b.size()) {
      const std::string id(b.begin() + at, b.begin() + at + 4);
      const uint32_t len = Le32(b, at + 4);
      if (id == "fmt ") {
        // The chunk's body starts 8 bytes in, after the id and length: format tag at +8, channels
        // at +10, sample rate at +12, bits a sample at +22.
        EXPECT_EQ(Le16(b, at + 8), 1) << path << " not PCM";
        EXPECT_EQ(Le16(b, at + 10), 1) << path << " not mono";
        EXPECT_EQ(Le32(b, at + 12), 22050u) << path;
        EXPECT_EQ(Le16(b, at + 22), 16) << path;
        found = true;
        break;
      }
      // RIFF chunks are padded to an even length that the length field leaves out: a body of 5
      // bytes moves on by 8 + 5 + 1 = 14.
      at += 8 + len + (len & 1);
    }
    EXPECT_TRUE(found) << path;
    WaveInfo info;
    EXPECT_TRUE(CheckWaveFile(b, info)) << path << " is not taken by the game's check";
  }
  for (const char* tune : {"title", "select", "stage1", "stage2", "stage3", "stage4", "stage5", "boss", "boss2",
                           "ending"}) {
    const std::vector<uint8_t> mid = test::ReadFile(P(std::string("bgm/") + tune + ".mid"));
    // 14 bytes is a whole MIDI header chunk. The size is tested first so that the four-byte range
    // stays inside the file.
    EXPECT_TRUE(mid.size() >= 14 && std::string(mid.begin(), mid.begin() + 4) == "MThd") << tune << ".mid";
    const std::vector<uint8_t> wav = test::ReadFile(P(std::string("bgm/") + tune + ".wav"));
    WaveInfo info;
    EXPECT_TRUE(CheckWaveFile(wav, info)) << tune << ".wav";
    size_t start = 0, size = 0;
    EXPECT_TRUE(CheckMidiFile(mid, start, size)) << tune << ".mid";
    const std::vector<uint8_t> mp3 = test::ReadFile(P(std::string("bgm/") + tune + ".mp3"));
    EXPECT_GT(mp3.size(), 1000u) << tune << ".mp3";
  }
}

// A failed ASSERT leaves only this function; the test goes on with its next part.
void CheckDataFiles() {
  std::vector<uint8_t> enemy = test::ReadFile(P("EnemySetData.dat"));
  EXPECT_EQ(enemy, EncodeEnemySetData(DefaultEnemySetData()));

  const std::vector<uint8_t> rtd = test::ReadFile(P("Random.rtd"));
  // 1024 values of 16 bits.
  ASSERT_EQ(rtd.size(), 2048u);
  std::set<int> seen;
  int runs = 0;  // ascending steps: a shuffled table has about half
  for (size_t i = 0; i < 1024; ++i) {
    // Read as signed, so bytes FF FF are -1 and fail the lower bound.
    const int v = static_cast<int16_t>(Le16(rtd, 2 * i));
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 1023);
    seen.insert(v);
    if (i > 0 && v > static_cast<int16_t>(Le16(rtd, 2 * i - 2))) ++runs;
  }
  // Repeats are allowed, so the table need not hold each number once.
  EXPECT_GT(seen.size(), 900u);
  // Of 1023 steps a sorted table would have close to all ascending and a reversed one none; both
  // fall outside 401 to 623.
  EXPECT_GT(runs, 400);
  EXPECT_LT(runs, 624);

  const std::vector<uint8_t> keys = test::ReadFile(P("KeyCon.dat"));
  EXPECT_EQ(keys, (std::vector<uint8_t>{90, 88, 67, 86, 38, 40, 37, 39}));

  // Must stop here when the folder is missing: fs::is_empty throws on a path that does not exist.
  ASSERT_TRUE(fs::is_directory(P("PlayData")));
  EXPECT_TRUE(fs::is_empty(P("PlayData")));
}

// Valid messages in a row from message 1, as the game reads the script.
struct Script {
  // Parallel lists: index k in each belongs to message k + 1. A face or length that is not a
  // number is stored as -1, which the range checks on them refuse.
  std::vector<int> window, face, length;
  std::vector<std::string> line1, line2;
};

Script ReadScript(const std::string& path) {
  const std::vector<std::string> lines = Lines(path);
  Script s;
  for (size_t k = 1; 6 * k + 5 <= lines.size() && k <= 30; ++k) {
    const std::string& w = lines[6 * k];  // line 6k+1, zero based
    // The first message without a valid window number ends the script, even if good ones follow.
    if (!IsInt(w) || (w != "0" && w != "1")) break;
    s.window.push_back(std::stoi(w));
    s.face.push_back(IsInt(lines[6 * k + 1]) ? std::stoi(lines[6 * k + 1]) : -1);
    s.length.push_back(IsInt(lines[6 * k + 2]) ? std::stoi(lines[6 * k + 2]) : -1);
    s.line1.push_back(lines[6 * k + 3]);
    s.line2.push_back(lines[6 * k + 4]);
  }
  return s;
}

void CheckStagesScrollToOneBossAndFeedTheirScripts() {
  const BmpSize faces = ReadBmpSize(P("bmp/event2.bmp"));
  // Faces are 80 x 80 cells: a 640 x 80 sheet has 8, numbered 0 to 7. The max keeps the count at 1
  // or more for a missing sheet.
  const int faceCount = std::max(1, faces.w / 80) * std::max(1, faces.h / 80);
  for (int stage = 1; stage <= 5; ++stage) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    TStageData s;
    std::string err;
    ASSERT_EQ(fs::file_size(P("stage" + std::to_string(stage) + ".stg")), StageDataSize);
    ASSERT_TRUE(ReadStageFile(P("stage" + std::to_string(stage) + ".stg"), s, &err)) << err;

    // The parts picture: relative, backslashed, present, big enough for
    // every part the map uses.
    const std::string parts = s.PartsFileName.Str();
    EXPECT_EQ(parts, "bmp\\parts" + std::to_string(stage) + ".bmp");
    std::string host = parts;
    // The stage stores backslashes, but the lookup on this system needs slashes.
    std::replace(host.begin(), host.end(), '\\', '/');
    const BmpSize ps = ReadBmpSize(P(host));
    ASSERT_TRUE(ps.ok) << parts;
    EXPECT_EQ(ps.w % 50, 0);
    EXPECT_EQ(ps.h % 50, 0);
    EXPECT_EQ(PartsCount(ps.w), 10);  // the layout numbers parts 10 a row
    const int cells = PartsCount(ps.w) * PartsCount(ps.h);
    int bossCells = 0;
    for (int c = 0; c < 6; ++c)
      for (int r = 0; r < 512; ++r) {
        const int p = s.Part(c, r);
        EXPECT_LT(p, cells);
        // 9 and 26 to 29 are refused even when the sheet is large enough to hold them.
        EXPECT_TRUE(p == 0 || (p >= 1 && p <= 8) || (p >= 10 && p <= 25) || (p >= 30 && p <= 49)) << p;
        // Counts cells in the map, while Scroll counts entries in play, where a looped row is met
        // again and again.
        bossCells += s.Enemy(c, r) == 255;
      }
    EXPECT_EQ(bossCells, 1);

    // Twenty minutes of play: one boss start within two to four minutes, a
    // map that never leaves its 512 rows, a finite number of messages.
    const ScrollResult run = Scroll(s, 20 * 60 * 40);
    EXPECT_LE(run.maxRow, 511);
    // A boss row inside the loop would be entered on each pass and give more than one.
    EXPECT_EQ(run.bossEntries, 1);
    EXPECT_GE(run.bossFrame, 2 * 60 * 40);
    EXPECT_LE(run.bossFrame, 4 * 60 * 40);
    // A positive speed keeps the map moving forward. Below 500, the length of a row, no frame can
    // step over a row and miss its events.
    EXPECT_GE(run.minSpeed, 5);
    EXPECT_LT(run.maxSpeed, 500);
    EXPECT_EQ(run.messageEvents, run.messageEventsBeforeBoss) << "messages inside the boss loop";
    // The jump must go back, so the map loops instead of running out of rows.
    EXPECT_GT(s.GotoLineFrom, s.GotoLineTo);
    // One message for each event and two for the boss's death, with two more in stage 5: 6 events
    // need 8 messages, or 10 in stage 5.
    const int needed = run.messageEvents + 2 + (stage == 5 ? 2 : 0);

    for (int ch = 0; ch < 3; ++ch) {
      SCOPED_TRACE("character " + std::to_string(ch));
      const std::string name = "mes/stage" + std::to_string(stage) + "_" + std::to_string(ch) + ".txt";
      const Script sc = ReadScript(P(name));
      // Has to stop here on a short script, since the window check after the loop reads index
      // needed - 1. needed is at least 2, so needed - 2 is never negative.
      ASSERT_GE(static_cast<int>(sc.window.size()), needed) << name;
      for (size_t k = 0; k < sc.window.size(); ++k) {
        EXPECT_GE(sc.face[k], 0);
        EXPECT_LT(sc.face[k], faceCount);
        EXPECT_GE(sc.length[k], 150);
        EXPECT_LE(sc.length[k], 250);
        for (const std::string& l : {sc.line1[k], sc.line2[k]}) {
          EXPECT_LE(l.size(), 25u) << l;
          for (char c : l) EXPECT_TRUE(c >= 32 && c < 127) << l;
        }
      }
      // The boss's death opens two at once: they need different windows.
      EXPECT_NE(sc.window[needed - 2], sc.window[needed - 1]);
    }
  }
}

// The ending draws a line of n bytes in bold 14 at x = 320 - 5n, its shadow
// 2 pixels right: the ink must stay on the 640-pixel screen with a margin,
// centred near the middle.
void CheckEndingLineFits(const std::string& line) {
  constexpr int kMargin = 20, kCentreSlack = 14;
  TTextMask mask;
  ASSERT_TRUE(RenderTextMask("System", 14, FONT_BOLD, Cp932ToUtf8(line), mask)) << line;
  // Start values that mean no ink found: a blank mask leaves last below first and fails the check
  // after the loop.
  int first = mask.Width, last = -1;
  for (int y = 0; y < mask.Height; ++y)
    for (int x = 0; x < mask.Width; ++x)
      if (mask.At(x, y)) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  ASSERT_GE(last, first) << line;
  const int x = 320 - 5 * static_cast<int>(line.size());
  // right is one past the last shadow pixel. For 20 bytes x is 220; ink from column 1 to 196 gives
  // left 221 and right 419, centred on 320.
  const int left = x + first, right = x + 2 + last + 1;
  EXPECT_GE(left, kMargin) << line;
  EXPECT_LE(right, 640 - kMargin) << line;
  EXPECT_LE(std::abs((left + right) / 2 - 320), kCentreSlack) << line << ": " << left << ".." << right;
}

void CheckEndingScriptHasASectionPerCharacter() {
  const std::vector<std::string> lines = Lines(P("mes/ending.txt"));
  for (int ch = 0; ch < 3; ++ch) {
    SCOPED_TRACE("character " + std::to_string(ch));
    // A section starts at a line that is exactly "$0", "$1" or "$2".
    const auto start = std::find(lines.begin(), lines.end(), "$" + std::to_string(ch));
    ASSERT_NE(start, lines.end());
    bool ended = false, lastWasPicture = false;
    int pictures = 0, texts = 0;
    for (auto it = start + 1; it != lines.end() && !ended; ++it) {
      const std::string& l = *it;
      if (l == "$END") {
        ended = true;
      } else if (l == "$SUBEND") {
        // Ends a picture's turn, so another picture may follow directly.
        lastWasPicture = false;
      } else if (!l.empty() && l[0] == '#') {
        EXPECT_FALSE(lastWasPicture) << "two pictures in a row shows the second as text";
        // The '#' is part of the file name, not a mark to strip.
        const BmpSize s = ReadBmpSize(P("bmp/" + l));
        EXPECT_TRUE(s.ok) << l;
        EXPECT_EQ(s.w, 640) << l;
        EXPECT_EQ(s.h, 480) << l;
        ++pictures;
        lastWasPicture = true;
      } else {
        // Any other '$' line is refused. That includes the next section's mark, so a section
        // lacking its "$END" fails here instead of borrowing the next one's.
        EXPECT_NE(l.substr(0, 1), "$") << l;
        // At 64 bytes the line starts at 320 - 5 * 64 = 0, the left edge of the screen.
        EXPECT_LE(l.size(), 64u) << l;
        // A blank line has no ink and would fail the check, but it still counts as a text.
        if (!l.empty()) CheckEndingLineFits(l);
        ++texts;
        lastWasPicture = false;
      }
    }
    EXPECT_TRUE(ended);
    EXPECT_GE(pictures, 1);
    EXPECT_GE(texts, 3);
  }
}

// Keys are relative so that two folders can be compared. Directories are entered with no bytes,
// which lets an empty one such as PlayData count as well.
std::map<std::string, std::vector<uint8_t>> Snapshot(const std::string& dir) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string rel = fs::relative(e.path(), dir).string();
    files[rel] = e.is_regular_file() ? test::ReadFile(e.path().string()) : std::vector<uint8_t>{};
  }
  return files;
}

// makedata is slow under the sanitizers: one test makes the folder twice and
// checks the first copy in every part.
TEST(DataSet, MadeFolderIsCompleteAndRepeatable) {
  test::TempDir tmp;
  // Has to be set before the checks, which find their files through P.
  dir_ = tmp.Path() + "/game";
  ASSERT_EQ(RunMakedata(dir_), "");
  {
    SCOPED_TRACE("pictures");
    CheckPicturesHaveTheirSizes();
  }
  {
    SCOPED_TRACE("sounds and music");
    CheckSoundsAndMusicExist();
  }
  {
    SCOPED_TRACE("data files");
    CheckDataFiles();
  }
  {
    SCOPED_TRACE("stages and scripts");
    CheckStagesScrollToOneBossAndFeedTheirScripts();
  }
  {
    SCOPED_TRACE("ending");
    CheckEndingScriptHasASectionPerCharacter();
  }

  // The second run also takes the options, which change nothing in the folder.
  const std::string again = tmp.Path() + "/again";
  // Kept outside the second folder, where it would count as a difference.
  const std::string sheet = tmp.Path() + "/sheet.png";
  std::string printed;
  ASSERT_EQ(RunMakedata(again, "--summary --contact-sheet \"" + sheet + "\"", &printed), "");
  EXPECT_NE(printed.find("stage 5: start speed"), std::string::npos) << printed;
  const std::vector<uint8_t> png = test::ReadFile(sheet);
  EXPECT_TRUE(png.size() > 8 && png[1] == 'P' && png[2] == 'N' && png[3] == 'G');
  const auto a = Snapshot(dir_);
  const auto b = Snapshot(again);
  // With equal counts, finding each name of a in b proves that b has no extra entries.
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [name, bytes] : a) {
    const auto it = b.find(name);
    ASSERT_NE(it, b.end()) << name;
    // Compared as a bool, so a difference prints the name and not the contents of both files.
    EXPECT_TRUE(bytes == it->second) << name << " differs between runs";
  }
}

}  // namespace
}  // namespace quill
