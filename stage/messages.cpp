/*
 * Reads a message script and shows its entries in two windows, each with a face, a frame and two
 * lines of text. OpenWindow renders the text once and sets a timer; TickWindowTimers counts it
 * down, and DrawMessages derives opening, typing, reading and closing from that timer and the
 * stored length alone. Drawing therefore changes no window state.
 */
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "stage/stg.h"
#include "support/alpha16.h"
#include "support/defs.h"

namespace quill {

namespace {

constexpr int kScriptMessages = 31;  // messages 0..30 are read

// A whole line as a decimal int32 (leading blanks allowed); 0 otherwise.
int32_t LineToInt(const std::string& line) {
  size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  if (i == line.size()) return 0;
  int64_t v = 0;
  for (; i < line.size(); ++i) {
    if (line[i] < '0' || line[i] > '9') return 0;
    v = v * 10 + (line[i] - '0');
    // Allows one more than the int32 maximum so that -2147483648 still parses, and stops long
    // digit runs before the int64 sum can overflow.
    if (v > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return 0;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min()) return 0;
  return static_cast<int32_t>(v);
}

struct WindowPlace {
  int32_t x, y;          // frame and text corner
  int32_t faceX, faceY;  // face centre
  int32_t frameRow;      // first row of the frame picture
};
constexpr WindowPlace kWindows[2] = {{20, 20, 260, 60, 0}, {80, 240, 40, 240, 40}};

}  // namespace

void TSTG::ClearMessages() {
  // 255 marks an empty entry, as ShowNextMessage accepts just windows 0 and 1.
  for (int32_t& w : MsgWindow) w = 255;
}

void TSTG::LoadMessages(const std::string& fileName) {
  ClearMessages();
  // The sequence starts at entry 1; ShowNextMessage doesn't reach entry 0 after a load.
  NextMessage = 1;
  WindowTimer = {0, 0};
  for (auto& surface : WindowText)
    if (surface) defs::Alpha->FillRect(*surface, TRect{0, 0, 200, 40}, 0);
  if (!FileExists(fileName)) return;
  std::vector<uint8_t> raw;
  if (!ReadAll(fileName, raw)) throw EInOutError("cannot read " + fileName);

  size_t pos = 0;
  int32_t lineNo = 0;
  int32_t k = 0;
  while (k < kScriptMessages && pos < raw.size()) {
    size_t end = pos;
    while (end < raw.size() && raw[end] != '\n') ++end;
    std::string line(raw.begin() + static_cast<std::ptrdiff_t>(pos), raw.begin() + static_cast<std::ptrdiff_t>(end));
    pos = end < raw.size() ? end + 1 : end;
    // Scripts saved with CR LF line ends read the same as LF ones.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++lineNo;
    k = lineNo / 6;
    if (k >= kScriptMessages) break;
    switch (lineNo % 6) {
      case 1: MsgWindow[k] = LineToInt(line); break;
      case 2: MsgFace[k] = LineToInt(line); break;
      case 3: MsgLength[k] = LineToInt(line); break;
      case 4: MsgLine1[k] = line; break;
      case 5: MsgLine2[k] = line; break;
      default: break;
    }
  }
}

void TSTG::ShowNextMessage() {
  const int32_t k = NextMessage;
  if (k < 0 || k >= static_cast<int32_t>(MsgWindow.size())) return;
  const int32_t w = MsgWindow[k];
  // Returns without advancing, so an empty entry halts the sequence there until another load.
  if (w != 0 && w != 1) return;
  OpenWindow(MsgLine1[k], MsgLine2[k], MsgFace[k], MsgLength[k], w);
  // Stays at 30 once reached, so further calls repeat the last entry.
  NextMessage = k + 1 > 30 ? 30 : k + 1;
}

void TSTG::ShowMessage(const std::string& line1, const std::string& line2, int32_t face, int32_t length,
                       int32_t window) {
  if (window != 0 && window != 1) return;
  OpenWindow(line1, line2, face, length, window);
}

void TSTG::OpenWindow(const std::string& line1, const std::string& line2, int32_t face, int32_t length,
                      int32_t w) {
  // If the window is still open, the extra 10 skips the opening: with length 100, the timer starts
  // at 100 of 110, where the frame has its full height and typing begins. The sum is 64-bit
  // because length may be near the int32 limit.
  WindowLength[w] = static_cast<int64_t>(length) + (WindowTimer[w] > 0 ? 10 : 0);
  WindowTimer[w] = length;
  WindowFace[w] = face;
  if (!WindowText[w]) return;
  TDDDDSurface& text = *WindowText[w];
  defs::Alpha->FillRect(text, TRect{0, 0, 200, 40}, 0);
  // Each line twice, one pixel apart, to thicken the small font.
  const struct {
    int32_t x, y;
    const std::string& s;
  } passes[] = {{12, 6, line1}, {11, 6, line1}, {12, 22, line2}, {11, 22, line2}};
  for (const auto& p : passes) {
    // An observer replaces the text rendering here, whereas in DrawMessages it is told in addition
    // to the drawing.
    if (MessageObserver) {
      MessageObserver->Line(w, p.x, p.y, p.s);
    } else {
      defs::Alpha->TextOut(text, p.x, p.y, p.s, 0xFFFFFF, 9, 0);
    }
  }
}

void TSTG::TickWindowTimers() {
  for (int32_t& t : WindowTimer) t = t - 1 < 0 ? 0 : t - 1;
}

bool TSTG::FaceInSheet(int32_t face) const {
  const TSpriteSheet& sheet = Sheets[24];
  if (sheet.Loaded != 1 || !sheet.Surface) return false;
  const int32_t w = sheet.CellWidth, h = sheet.CellHeight;
  // The limit of 255 fits the uint8_t frame number passed to DrawSprite. A width above 640 would
  // make 640 / w zero, and the loop below would not end.
  if (face < 0 || face + 1 > 255 || w <= 0 || w > 640 || h <= 0) return false;
  // The same frame wrap as the sprite routine.
  int32_t frame = face + 1, row = 1;
  // With cells 64 wide, ten fit in a row: face 12 is frame 13, which becomes frame 3 of row 2.
  while (w * frame > 640) {
    frame -= 640 / w;
    ++row;
  }
  return frame * w <= sheet.Surface->Width() && row * h <= sheet.Surface->Height() && row <= 255;
}

void TSTG::DrawMessages() {
  for (int32_t w = 0; w < 2; ++w) {
    // The timer runs down from the length. With 100, the window opens over 100..90, types the
    // first line over 90..80 and the second over 80..70, shows both until 11 and closes over
    // 10..1. The phases are tested separately, so a short message can be in two at once.
    const int64_t t = WindowTimer[w];
    if (t <= 0) continue;
    const int64_t len = WindowLength[w];
    const WindowPlace& at = kWindows[w];
    const int32_t face = WindowFace[w];

    const auto drawFace = [&](int64_t mode) {
      const uint8_t m = static_cast<uint8_t>(mode);
      if (MessageObserver) MessageObserver->Face(at.faceX, at.faceY, face, m);
      if (FaceInSheet(face)) DrawSprite(at.faceX, at.faceY, static_cast<uint8_t>(face + 1), 1, 24, m);
    };
    const auto drawFrame = [&](int64_t rows) {
      const TRect src{0, at.frameRow, 200, static_cast<int32_t>(at.frameRow + rows)};
      if (MessageObserver) MessageObserver->Frame(at.x, at.y, src);
      if (MessageFrame && Playfield) defs::Alpha->Blend(*Playfield, at.x, at.y, *MessageFrame, src, 2);
    };
    const auto drawText = [&](int32_t y, int64_t left, int64_t top, int64_t right, int64_t bottom) {
      const TRect src{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                      static_cast<int32_t>(bottom)};
      if (MessageObserver) MessageObserver->Text(w, at.x, y, src);
      if (WindowText[w] && Playfield) Playfield->BltFast(at.x, y, *WindowText[w], src, BLT_SRCCOLORKEY | BLT_WAIT);
    };

    if (t <= 10) {  // closing
      drawFace(15 * t / 10 + 10);
      drawFrame(4 * t);
      drawText(at.y, 0, 0, 199, 4 * t);
    }
    if (len - 10 <= t && t <= len) {  // opening
      // e falls from 10 to 0, so the frame grows from 0 to 40 rows while the face mode goes from
      // 10 to 25.
      const int64_t e = t - (len - 10);
      drawFace(25 - 15 * e / 10);
      drawFrame(40 - 4 * e);
    }
    if (11 <= t && t <= len - 11) {  // open
      drawFace(0);
      drawFrame(40);
    }
    if (len - 20 <= t && t <= len - 10) {  // typing the first line
      // Typing widens the copied part by 20 pixels per tick, reaching the full 200 after ten.
      drawText(at.y, 0, 0, 20 * (len - 10 - t), 20);
    }
    if (len - 30 <= t && t <= len - 20) {  // typing the second line
      drawText(at.y, 0, 0, 200, 20);
      drawText(at.y + 20, 0, 20, 20 * (len - 20 - t), 40);
    }
    if (11 <= t && t <= len - 30) drawText(at.y, 0, 0, 200, 40);  // text shown
  }
}

}  // namespace quill
