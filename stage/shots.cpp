#include "stage/stg.h"

namespace quill {

void TSTG::MovePlayerShots() {}
void TSTG::HitEnemies() {}
void TSTG::HitBossParts() {}
void TSTG::UpdateItems() {}

}  // namespace quill
