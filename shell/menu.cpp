/*
 * Paints the backdrop and cursor band shared by the menu screens onto the playfield.
 */
#include "shell/form.h"

namespace quill {

void TForm1::DrawMenuBackground() {
  // Without a title picture the playfield stays as it was.
  if (TitleSurface) Stg->Playfield->BltFast(0, 0, *TitleSurface, TRect{0, 300, 300, 600}, 0);
}

void TForm1::DrawGlowCursor(int32_t y0, int32_t y1) {
  const uint16_t red = Alpha->RGBTo16(0xFF0000);
  // Blocks 10 pixels wide run in from both edges and meet at x = 150, their level falling from 255
  // to 45.
  for (int32_t i = 0; i <= 14; ++i) {
    const uint8_t level = static_cast<uint8_t>(255 - 15 * i);
    Alpha->FillAlpha(*Stg->Playfield, TRect{10 * i, y0, 10 * i + 10, y1}, red, level, 0);
    Alpha->FillAlpha(*Stg->Playfield, TRect{290 - 10 * i, y0, 300 - 10 * i, y1}, red, level, 0);
  }
}

}  // namespace quill
