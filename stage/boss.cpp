#include "stage/stg.h"

namespace quill {

void TSTG::UpdateBoss() {}
void TSTG::BossDeathStep(uint8_t) {}
void TSTG::TickWarning() {}

}  // namespace quill
