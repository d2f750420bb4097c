#include "shell/form.h"

namespace quill {

void TForm1::NewGame() {}
void TForm1::GameFrame() {}
void TForm1::StartStage() {}

}  // namespace quill
