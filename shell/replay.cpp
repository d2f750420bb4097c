#include "shell/form.h"

namespace quill {

void TForm1::PlayDataSelect() {}

}  // namespace quill
