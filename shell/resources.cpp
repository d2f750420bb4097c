#include "platform/backend.h"
#include "shell/form.h"

namespace quill {

void TForm1::LoadResources() {
  SceneInit = 1;
  SceneState = gsLoaded;
}

void TForm1::GoToTitle() {
  StopBgm();
  Key->Poll();
  SceneState = gsTitle;
  SceneInit = 1;
}

void TForm1::FinishFrame() {
  DrawFade();
  PresentScreen();
}

void TForm1::PresentScreen() {
  TDDDDSurface& back = DDDD1.Back();
  if (ScreenMode == 0) {
    back.BltFast(170, 90, *Stg->Playfield, TRect{0, 0, 300, 300}, BLT_WAIT);
  } else if (ScreenMode <= 2) {
    Stg->ScaledPlayfield->Blt(TRect{0, 0, 450, 450}, *Stg->Playfield, TRect{0, 0, 300, 300}, BLT_WAIT);
    back.BltFast(95, 15, *Stg->ScaledPlayfield, TRect{0, 0, 450, 450}, BLT_WAIT);
  } else {
    return;
  }
  DDDD1.Flip();
}

void TForm1::WipeScreen() {}
void TForm1::StartFade() {}
void TForm1::DrawFade() {}

}  // namespace quill
