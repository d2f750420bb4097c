/*
 * Checks the two message windows, from the script file to what is drawn. LoadMessages reads a
 * script, ShowNextMessage opens its messages in turn, and ShowMessage opens a window directly with
 * given text. TickWindowTimers then counts the windows down, and DrawMessages draws each according
 * to its timer and length, so a test ticks before it draws. Most tests compare the strings a
 * Recorder collects as the TSTG's observer; the last one compares blended pixels instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "stage/stg.h"
#include "support/alpha16.h"
#include "support/defs.h"
#include "tests/common/game_fixture.h"

namespace quill {
namespace {

std::string RectText(const TRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom);
}

// Keeps two separate logs: draws fills while DrawMessages runs, lines when a message's text is
// typed into its window. The strings are compared character by character, so a change of format
// here means changing the expected strings and the parsing in Next.
struct Recorder : TSTG::MessageDrawObserver {
  std::vector<std::string> draws;
  std::vector<std::string> lines;
  void Face(int32_t x, int32_t y, int32_t face, uint8_t mode) override {
    draws.push_back("face " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(face) + " " +
                    std::to_string(mode));
  }
  void Frame(int32_t x, int32_t y, const TRect& src) override {
    draws.push_back("frame " + std::to_string(x) + "," + std::to_string(y) + " " + RectText(src));
  }
  // The first argument is not recorded; expected strings tell the windows apart by their
  // positions.
  void Text(int32_t, int32_t x, int32_t y, const TRect& src) override {
    draws.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + RectText(src));
  }
  void Line(int32_t window, int32_t x, int32_t y, const std::string& text) override {
    lines.push_back(std::to_string(window) + " " + std::to_string(x) + "," + std::to_string(y) + " " + text);
  }
  std::string Joined() const {
    std::string s;
    for (const auto& d : draws) s += (s.empty() ? "" : "|") + d;
    return s;
  }
};

// Message k of a script: window, face, length, two lines, separator.
struct Msg {
  std::string window, face, length, line1, line2;
};

std::vector<std::string> ScriptLines(const std::vector<Msg>& messages) {
  std::vector<std::string> lines = {"0", "0", "0", "zero1", "zero2", ""};
  for (const Msg& m : messages) {
    for (const std::string& l : {m.window, m.face, m.length, m.line1, m.line2, std::string()}) lines.push_back(l);
  }
  return lines;
}

void WriteScript(const std::vector<std::string>& lines, const std::string& eol, bool finalEol = true) {
  std::string text;
  // With finalEol false only the last line loses its ending. Lists from ScriptLines close with an
  // empty line, so such a file stops right after the ending of the last text line.
  for (size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i + 1 < lines.size() || finalEol ? eol : "");
  test::WriteFile("mes/stage1_0.txt", std::vector<uint8_t>(text.begin(), text.end()));
}

Msg Normal(int k, int window = 0, int length = 100) {
  return {std::to_string(window), "1", std::to_string(length), "L1-" + std::to_string(k), "L2-" + std::to_string(k)};
}

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteStatusPictures();
    defs::Alpha = &alpha;
    stg = std::make_unique<TSTG>();
    stg->MessageObserver = &rec;
  }
  void TearDown() override { defs::Alpha = nullptr; }

  // Opens the next message and says which first line it typed ("-" = none).
  std::string Next() {
    rec.lines.clear();
    stg->ShowNextMessage();
    if (rec.lines.empty()) return "-";
    const std::string& l = rec.lines[0];
    // Cuts the text out of "window x,y text". The search starts at index 2, behind a one-digit
    // window number and its space: in "1 12,6 L1-2" it finds the space at index 6 and returns
    // "L1-2". An empty text gives "", which differs from the "-" for no message.
    return l.substr(l.find(' ', 2) + 1);
  }
  std::vector<std::string> Events(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(Next());
    return out;
  }

  test::HeadlessGame game;
  Talpha16 alpha;
  std::unique_ptr<TSTG> stg;
  Recorder rec;
};

TEST_F(MessagesTest, ScriptFixtures) {
  using V = std::vector<std::string>;
  // Each events list goes on past the last message that opens, so the closing "-" shows that
  // nothing more comes. A window number outside 0 and 1 ends the script: after window 5 the third
  // message is not reached either. Fields that are not numbers do not stop a message from opening.
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string eol;
    V events;
  } cases[] = {
      {"short", {"0", "0", "0", "z1", "z2", "", "1", "3", "50", "first", "second"}, "\n", {"first", "-", "-"}},
      {"bad window", ScriptLines({Normal(1), Normal(2, 5), Normal(3)}), "\n", {"L1-1", "-", "-"}},
      {"negative window", ScriptLines({Normal(1, -1), Normal(2)}), "\n", {"-", "-"}},
      {"crlf", ScriptLines({Normal(1), Normal(2, 1)}), "\r\n", {"L1-1", "L1-2", "-"}},
      {"empty lines", ScriptLines({{"", "", "", "", "b"}, {"1", "2", "", "c", "d"}, Normal(3)}), "\n",
       {"", "c", "L1-3", "-"}},
      {"not numbers", ScriptLines({{"x", "1", "12a", "p", "q"}}), "\n", {"p", "-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteScript(c.lines, c.eol);
    stg->LoadMessages("mes\\STAGE1_0.TXT");
    EXPECT_EQ(stg->NextMessage, 1);
    EXPECT_EQ(Events(static_cast<int>(c.events.size())), c.events);
  }
  // The CR LF script reads like an LF one, numbers included.
  WriteScript(ScriptLines({Normal(1, 1, 77)}), "\r\n");
  stg->LoadMessages("mes\\stage1_0.txt");
  EXPECT_EQ(stg->MsgWindow[1], 1);
  EXPECT_EQ(stg->MsgLength[1], 77);
  EXPECT_EQ(stg->MsgLine2[1], "L2-1");
  // Empty window line = top window; empty length = used up, never drawn.
  WriteScript(ScriptLines({{"", "", "", "a", "b"}, {"1", "2", "", "c", "d"}}), "\n", false);
  stg->LoadMessages("mes\\stage1_0.txt");
  stg->ShowNextMessage();
  EXPECT_EQ(stg->WindowTimer[0], 0);
  // The message counts as shown although its window stayed closed, so the script moves on.
  EXPECT_EQ(stg->NextMessage, 2);
  stg->ShowNextMessage();
  EXPECT_EQ(stg->NextMessage, 3);
  rec.draws.clear();
  stg->DrawMessages();
  EXPECT_TRUE(rec.draws.empty());
}

TEST_F(MessagesTest, LongScriptStopsAtMessage30AndMissingScriptHasNone) {
  std::vector<Msg> msgs;
  for (int k = 1; k <= 40; ++k) msgs.push_back(Normal(k));
  std::vector<std::string> lines = ScriptLines(msgs);
  lines.resize(200);
  WriteScript(lines, "\n");
  stg->LoadMessages("mes\\stage1_0.txt");
  EXPECT_EQ(stg->MsgLine2[30], "L2-30");
  EXPECT_EQ(stg->MsgWindow[31], 255);
  std::vector<std::string> want;
  for (int k = 1; k <= 30; ++k) want.push_back("L1-" + std::to_string(k));
  // NextMessage stays at 30 once it gets there, so further calls open message 30 again.
  want.push_back("L1-30");
  want.push_back("L1-30");
  EXPECT_EQ(Events(32), want);
  EXPECT_EQ(stg->NextMessage, 30);

  // Makes both windows look open, to show that even a load that finds no script closes them.
  stg->WindowTimer = {5, 5};
  stg->LoadMessages("mes\\stage9_2.txt");
  EXPECT_EQ(stg->WindowTimer[0], 0);
  EXPECT_EQ(stg->WindowTimer[1], 0);
  for (int32_t w : stg->MsgWindow) EXPECT_EQ(w, 255);
  EXPECT_EQ(Next(), "-");
}

TEST_F(MessagesTest, WindowTextIsDrawnTwiceAndBytesPassUnchanged) {
  const std::string sjis = "\x82\xa0\x93\xfa";  // two code page 932 characters
  stg->ShowMessage(sjis, "two", 3, 200, 1);
  const std::vector<std::string> want = {"1 12,6 " + sjis, "1 11,6 " + sjis, "1 12,22 two", "1 11,22 two"};
  EXPECT_EQ(rec.lines, want);
  EXPECT_EQ(stg->WindowTimer[1], 200);
  EXPECT_EQ(stg->WindowLength[1], 200);
  EXPECT_EQ(stg->WindowFace[1], 3);

  rec.lines.clear();
  // Only windows 0 and 1 exist; other numbers change nothing, neither text nor timers.
  stg->ShowMessage("a", "b", 0, 100, 2);
  stg->ShowMessage("a", "b", 0, 100, -1);
  EXPECT_TRUE(rec.lines.empty());
  EXPECT_EQ(stg->WindowTimer[0], 0);
}

TEST_F(MessagesTest, LengthHundredWindowStepByStep) {
  stg->ShowMessage("a", "b", 2, 100, 0);
  // The expected draws at chosen timer values. For ten frames the frame opens by 4 lines a frame,
  // 4 at T 99 and 40 at T 90. Then line one uncovers 20 pixels a frame until T 80 and line two
  // until T 70. Where two phases meet, at T 80 and T 70, both draw, so the text appears more than
  // once. From T 10 down the height is 4 * T: 20 at T 5, 4 at T 1.
  struct Step {
    int t;
    const char* draws;
  } steps[] = {
      {99, "face 260,60 2 12|frame 20,20 0,0,200,4"},
      {95, "face 260,60 2 18|frame 20,20 0,0,200,20"},
      {90, "face 260,60 2 25|frame 20,20 0,0,200,40|text 20,20 0,0,0,20"},
      {89, "face 260,60 2 0|frame 20,20 0,0,200,40|text 20,20 0,0,20,20"},
      {80, "face 260,60 2 0|frame 20,20 0,0,200,40|text 20,20 0,0,200,20|text 20,20 0,0,200,20|text 20,40 0,20,0,40"},
      {75, "face 260,60 2 0|frame 20,20 0,0,200,40|text 20,20 0,0,200,20|text 20,40 0,20,100,40"},
      {70, "face 260,60 2 0|frame 20,20 0,0,200,40|text 20,20 0,0,200,20|text 20,40 0,20,200,40|text 20,20 0,0,200,40"},
      {69, "face 260,60 2 0|frame 20,20 0,0,200,40|text 20,20 0,0,200,40"},
      {11, "face 260,60 2 0|frame 20,20 0,0,200,40|text 20,20 0,0,200,40"},
      {10, "face 260,60 2 25|frame 20,20 0,0,200,40|text 20,20 0,0,199,40"},
      {5, "face 260,60 2 17|frame 20,20 0,0,200,20|text 20,20 0,0,199,20"},
      {1, "face 260,60 2 11|frame 20,20 0,0,200,4|text 20,20 0,0,199,4"},
      {0, ""},
  };
  int drawn = 0;
  size_t next = 0;
  // A few frames more than the length, so the loop also passes T 0 and the closed window after it.
  for (int frame = 0; frame < 105; ++frame) {
    stg->TickWindowTimers();  // as the frame's update does before the draw
    rec.draws.clear();
    stg->DrawMessages();
    if (!rec.draws.empty()) ++drawn;
    // Steps are listed by falling T and matched one after another; a value the timer skipped would
    // hold up all later ones, which the check on next after the loop reports.
    if (next < std::size(steps) && stg->WindowTimer[0] == steps[next].t) {
      EXPECT_EQ(rec.Joined(), steps[next].draws) << "T " << steps[next].t;
      ++next;
    }
  }
  EXPECT_EQ(next, std::size(steps));
  // T 99 down to T 1: the first tick comes before the first draw, and T 0 draws nothing.
  EXPECT_EQ(drawn, 99);

  stg->ShowMessage("a", "b", 4, 100, 1);
  stg->TickWindowTimers();
  rec.draws.clear();
  stg->DrawMessages();
  EXPECT_EQ(rec.Joined(), "face 40,240 4 12|frame 80,240 0,40,200,44");
}

TEST_F(MessagesTest, ReopeningAnOpenWindowSkipsTheOpening) {
  stg->ShowMessage("a", "b", 1, 50, 0);
  // Brings the timer from 50 to 40, so the window is still open when the next message arrives.
  for (int i = 0; i < 10; ++i) stg->TickWindowTimers();
  stg->ShowMessage("c", "d", 1, 60, 0);
  // 60 plus the ten opening frames, which count as already past. The draw after one tick therefore
  // matches the eleventh frame of a new window, T 89 of length 100: full frame, no fading face, 20
  // pixels of text.
  EXPECT_EQ(stg->WindowLength[0], 70);
  stg->TickWindowTimers();
  rec.draws.clear();
  stg->DrawMessages();
  EXPECT_EQ(rec.Joined(), "face 260,60 1 0|frame 20,20 0,0,200,40|text 20,20 0,0,20,20");

  // The longest script length still gets its 10 frames without wrapping.
  stg->ShowMessage("e", "f", 1, 2147483647, 0);
  // 2147483647 + 10 does not fit in 32 signed bits, so the length has to be held in a wider type.
  EXPECT_EQ(stg->WindowLength[0], 2147483657LL);
  stg->TickWindowTimers();
  rec.draws.clear();
  stg->DrawMessages();
  EXPECT_EQ(rec.Joined(), "face 260,60 1 0|frame 20,20 0,0,200,40|text 20,20 0,0,20,20");
}

TEST_F(MessagesTest, FaceOutsideTheSheetDrawsNothing) {
  TSpriteSheet& sheet = stg->Sheets[24];
  EXPECT_FALSE(stg->FaceInSheet(0));  // not loaded
  sheet.Surface = std::make_unique<TDDDDSurface>(160, 160);
  sheet.Loaded = 1;
  sheet.CellWidth = 80;
  sheet.CellHeight = 80;
  // Faces are numbered eight to a row whatever the sheet's size. This sheet has 2 x 2 cells of 80
  // pixels, so 0, 1, 8 and 9 lie inside, 2 and 10 are past the right edge and 16 is below the
  // bottom.
  struct Case {
    int32_t face;
    bool inside;
  } cases[] = {{0, true}, {1, true}, {2, false}, {8, true}, {9, true}, {10, false}, {16, false},
               {-1, false}, {254, false}, {255, false}, {256, false}, {-2147483647 - 1, false}};
  for (const Case& c : cases) EXPECT_EQ(stg->FaceInSheet(c.face), c.inside) << c.face;
}

// Needs the blending routines: the frame subtracts, the text is keyed.
TEST_F(MessagesTest, SubtractFrameAndKeyedTextPixels) {
  alpha.Is565 = 1;
  // Packs without masking, so red and blue must stay within 0..31 and green within 0..63.
  const auto rgb = [](int r, int g, int b) { return static_cast<uint16_t>(r << 11 | g << 5 | b); };
  // Values whose complements have even channels: the kernel's add keeps them exactly.
  const uint16_t d = rgb(21, 41, 11);
  stg->Playfield->FillRect(TRect{0, 0, 300, 300}, d);
  TDDDDSurface& frame = *stg->MessageFrame;
  frame.FillRect(TRect{0, 0, 200, 80}, rgb(31, 33, 25));
  frame.SetPixel(0, 0, 0xFFFF);
  frame.SetPixel(1, 0, 0xFFFF);
  TDDDDSurface& text = *stg->WindowText[0];
  // Black is the text's key colour, so the surface starts out wholly transparent and one blue
  // pixel is set.
  text.FillRect(TRect{0, 0, 200, 40}, 0);
  text.SetPixel(5, 5, rgb(0, 0, 31));

  // Halfway through its length a window is fully open with all its text. Setting the fields
  // directly, without ShowMessage, keeps the hand-painted text surface as it is.
  stg->WindowTimer[0] = 50;
  stg->WindowLength[0] = 100;
  stg->WindowFace[0] = 0;
  stg->DrawMessages();

  // Red 21 + 31 - 31 = 21, green 41 + 33 - 63 = 11, blue 11 + 25 - 31 = 5.
  const uint16_t sub = rgb(21, 11, 5);  // d + s - white, per channel
  const TDDDDSurface& pf = *stg->Playfield;
  EXPECT_EQ(pf.Pixel(20, 20), d);  // white frame pair removes nothing
  EXPECT_EQ(pf.Pixel(21, 20), d);
  EXPECT_EQ(pf.Pixel(22, 20), sub);
  EXPECT_EQ(pf.Pixel(219, 59), sub);
  EXPECT_EQ(pf.Pixel(25, 25), rgb(0, 0, 31));  // text pixel copied
  EXPECT_EQ(pf.Pixel(26, 25), sub);            // black text is transparent
  EXPECT_EQ(pf.Pixel(19, 20), d);
  EXPECT_EQ(pf.Pixel(220, 59), d);
  EXPECT_EQ(pf.Pixel(20, 60), d);
}

}  // namespace
}  // namespace quill
