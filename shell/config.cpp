#include "shell/form.h"

namespace quill {

void TForm1::ConfigMenu() {}

}  // namespace quill
