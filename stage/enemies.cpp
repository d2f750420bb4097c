#include "stage/stg.h"

namespace quill {

void TSTG::MoveEnemies() {}
void TSTG::SpawnEnemy(int16_t, int16_t, uint8_t) {}

}  // namespace quill
