#include "stage/stg.h"

namespace quill {

void TSTG::Draw() {}

}  // namespace quill
