#include "stage/stg.h"

namespace quill {

void TSTG::MoveEnemies() {}

}  // namespace quill
