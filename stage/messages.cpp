#include "stage/stg.h"

namespace quill {

void TSTG::TickWindowTimers() {}

}  // namespace quill
