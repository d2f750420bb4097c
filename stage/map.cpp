#include "stage/stg.h"

namespace quill {

void TSTG::ScrollBackground() {}
void TSTG::ScrollMap() {}

}  // namespace quill
