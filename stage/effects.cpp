#include "stage/stg.h"

namespace quill {

void TSTG::AddScoreText(int32_t, int32_t, const std::string&) {}
void TSTG::AddExplosion(int32_t, int32_t, int32_t, int32_t, int32_t) {}
void TSTG::UpdateExplosions() {}
void TSTG::UpdateScoreTexts() {}
void TSTG::UpdateParticles() {}

}  // namespace quill
