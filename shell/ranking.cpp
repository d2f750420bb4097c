#include "shell/form.h"

namespace quill {

void TForm1::RankingScreen() {}

}  // namespace quill
