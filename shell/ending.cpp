#include "shell/form.h"

namespace quill {

void TForm1::EndingScene() {}

}  // namespace quill
