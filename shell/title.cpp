#include "shell/form.h"

namespace quill {

void TForm1::TitleMenu() {
  // Until the menu exists, show the title picture.
  if (TitleSurface) Stg->Playfield->BltFast(0, 0, *TitleSurface, TRect{0, 0, 300, 300}, 0);
  FinishFrame();
}
void TForm1::PlayModeSelect() {}
void TForm1::StageSelect() {}

}  // namespace quill
