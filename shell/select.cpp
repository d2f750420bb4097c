#include "shell/form.h"

namespace quill {

void TForm1::CharacterSelect() {}
void TForm1::NameEntry() {}

}  // namespace quill
