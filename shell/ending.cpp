/*
 * Plays the ending as a blocking scene with its own loop, outside the usual frame loop.
 * EndingStart reads the script and finds the section for the current character, EndingPass shows
 * one line at a time over a picture, and EndingClose fades out and hands over to the title. They
 * share a TEndingRun, which holds the current line, the script position and three full-screen
 * surfaces. The passes need those surfaces, so they run only after EndingStart returns true.
 */
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/form.h"

namespace quill {

namespace {

constexpr const char* kScript = "mes\\ending.txt";
// Black pixel pairs of the pictures must fade in too.
constexpr uint32_t kEndingPair = 0x45261421;
// From this score up the script plays on past a "$SUBEND" line; below it the ending stops there.
constexpr int32_t kHighScore = 1800000;
constexpr size_t kLineLength = 128;
// The picture fade follows the clock; its steps are paced, not spun.
constexpr uint32_t kFadeStepMs = 16;
const TRect kScreen{0, 0, 640, 480};

// The main loop stands still while this scene runs, so events are pumped here with each picture
// shown.
void ShowOnScreen(TForm1& form, TDDDDSurface& work) {
  form.DDDD1.Back().BltFast(0, 0, work, kScreen, 0);
  form.DDDD1.Flip();
  form.PumpWindow();
}

// Both screen buffers black, the playfield black, the title next.
void HandOverToTitle(TForm1& form, TForm1::TEndingRun& run) {
  form.Stg->Playfield->FillRect(TRect{0, 0, 300, 300}, 0);
  // These are still null when the script has no matching section; reset does nothing then.
  run.Work.reset();
  run.Background.reset();
  run.Picture.reset();
  form.DDDD1.ClearBack();
  form.DDDD1.Flip();
  form.DDDD1.ClearBack();
  form.SceneState = gsTitle;
  form.Alpha->TransparentPair = 0;
  form.SceneInit = 1;
}

}  // namespace

// Returns the next line without its line end and moves Pos behind it: "AB\r\nCD" gives "AB" with
// Pos 4, then "CD" with Pos 6. At the end it returns "", just like a blank line, so a searching
// loop has to test AtEnd.
std::string TForm1::TEndingScript::ReadLine() {
  if (Pos >= Text.size()) return "";
  size_t end = Text.find('\n', Pos);
  if (end == std::string::npos) end = Text.size();
  std::string line = Text.substr(Pos, end - Pos);
  Pos = end < Text.size() ? end + 1 : end;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // Pos is already past the whole line, so the cut-off rest is dropped and does not turn up as the
  // next line.
  if (line.size() > kLineLength) line.resize(kLineLength);
  return line;
}

bool TForm1::EndingStart(TEndingRun& run) {
  StopBgm();
  PlayBgm("bgm\\ending");
  run.Done = false;
  Key->Poll();  // a button still held from the last scene is no press
  Alpha->TransparentPair = kEndingPair;
  if (!FileExists(kScript)) {
    Stg->QuitForFile(std::string("File not found: ") + kScript);
    Alpha->TransparentPair = 0;
    return false;
  }
  std::vector<uint8_t> bytes;
  if (!ReadAll(kScript, bytes)) {
    // The throw bypasses HandOverToTitle, so the pair is put back here first.
    Alpha->TransparentPair = 0;
    throw EInOutError(std::string("Cannot read ") + kScript);
  }
  run.Script.Text.assign(bytes.begin(), bytes.end());
  run.Script.Pos = 0;

  const std::string header = "$" + std::to_string(Stg->Character);
  run.Line.clear();
  // The whole line must match, such as "$2" for character 2. The match is tested before AtEnd, so
  // a header on the very last line still counts.
  while (run.Line != header) {
    if (run.Script.AtEnd()) {
      std::fprintf(stderr, "warning: %s has no section %s; the ending is skipped\n", kScript, header.c_str());
      HandOverToTitle(*this, run);
      return false;
    }
    run.Line = run.Script.ReadLine();
  }
  run.Line = run.Script.ReadLine();

  run.Work = std::make_unique<TDDDDSurface>(640, 480);
  run.Background = std::make_unique<TDDDDSurface>(640, 480);
  run.Picture = std::make_unique<TDDDDSurface>(640, 480);
  // The first picture fades in from white, because the fade starts from Background.
  run.Background->FillRect(kScreen, 0xFFFFFF);
  run.Picture->FillRect(kScreen, 0);
  return true;
}

void TForm1::EndingPass(TEndingRun& run) {
  const TKEY& k = *Key;
  const uint32_t t0 = timeGetTime();
  Key->Poll();
  // k refers to the object just polled, so this sees the fresh state. One press moves on one line.
  if (k.PushA == 1 || k.PushB == 1 || k.PushC == 1) run.Line = run.Script.ReadLine();
  if (k.PushD == 1 || k.PushEscape == 1) run.Done = true;
  if (Platform().CloseRequested()) run.Done = true;
  // Holds a pass to at least 33 ms, about 30 a second.
  Platform().WaitUntil(t0 + 33);

  if (run.Line == "$END") run.Done = true;
  if (run.Line == "$SUBEND") {
    run.Line = run.Script.ReadLine();
    if (Stg->Score < kHighScore) run.Done = true;
  }

  if (!run.Line.empty() && run.Line[0] == '#') {
    // Black first, so a missing picture fades to black instead of showing the one before.
    run.Picture->FillRect(kScreen, 0);
    const std::string name = "bmp\\" + run.Line;
    if (FileExists(name)) run.Picture->LoadFromFile(name);
    const uint32_t tf = timeGetTime();
    for (;;) {
      const uint32_t now = timeGetTime();
      const uint32_t elapsed = now - tf;
      if (elapsed >= 1000) break;
      run.Work->BltFast(0, 0, *run.Background, kScreen, 0);
      // elapsed is 0 to 999 here, so the level runs from 5 to 254 and fits the byte.
      Alpha->DrawAlpha(*run.Work, 0, 0, *run.Picture, kScreen, static_cast<uint8_t>((elapsed >> 2) + 5), 1);
      ShowOnScreen(*this, *run.Work);
      Platform().WaitUntil(now + kFadeStepMs);
    }
    // The fade stops just short of full, so the finished picture is copied whole. It is also the
    // base for the next fade.
    run.Background->BltFast(0, 0, *run.Picture, kScreen, 0);
    run.Line = run.Script.ReadLine();
  }

  // Once Done is set, Work keeps what was last drawn in it, and EndingClose fades that.
  if (!run.Done) {
    run.Work->BltFast(0, 0, *run.Background, kScreen, 0);
    Alpha->FillBlend(*run.Work, TRect{0, 395, 640, 425}, 0x0088, 1);
    // Centres the line by counting 10 pixels a byte: 20 bytes start at 320 - 100 = 220. The black
    // copy goes first, two pixels right and down, as a shadow.
    const int32_t n = static_cast<int32_t>(run.Line.size());
    Alpha->TextOut(*run.Work, 322 - 5 * n, 402, run.Line, 0x000000, 14, FONT_BOLD);
    Alpha->TextOut(*run.Work, 320 - 5 * n, 400, run.Line, 0xFFFFFF, 14, FONT_BOLD);
  }
  ShowOnScreen(*this, *run.Work);
}

void TForm1::EndingClose(TEndingRun& run) {
  // Red and blue go first, then everything. A closed window skips the fades.
  for (const uint32_t colour : {0xE0FFE0u, 0xE0E0E0u}) {
    // Work is not repainted between steps, so each blend acts on the result of the last. 21 steps
    // of 75 ms make about 1.6 seconds a colour.
    for (int step = 0; step < 21 && !Platform().CloseRequested(); ++step) {
      const uint32_t t = timeGetTime();
      Alpha->FillBlend(*run.Work, kScreen, Alpha->RGBTo16(colour), 2);
      ShowOnScreen(*this, *run.Work);
      Platform().WaitUntil(t + 75);
    }
  }
  HandOverToTitle(*this, run);
}

void TForm1::EndingScene() {
  TEndingRun run;
  // After false there are no surfaces to fade, so EndingClose must not run.
  if (!EndingStart(run)) return;
  while (!run.Done) EndingPass(run);
  EndingClose(run);
}

}  // namespace quill
