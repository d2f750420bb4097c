#include "stage/stg.h"

namespace quill {

void TSTG::MoveEnemyBullets() {}

}  // namespace quill
