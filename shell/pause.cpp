#include "shell/form.h"

namespace quill {

void TForm1::PauseMenu() {}
void TForm1::ContinueMenu() {}
void TForm1::GameOverScreen() {}
void TForm1::StageClearBonus() {}
void TForm1::AllStageClear() {}

}  // namespace quill
