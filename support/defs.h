// The shared references set once at start-up.
#pragma once

namespace quill {
class TDDDD;
class TDDSD;
class TDDIDEX;
class Talpha16;
class TKEY;
}  // namespace quill

namespace quill::defs {
extern TDDDD* DDDD;
extern TDDSD* DDSD;
extern Talpha16* Alpha;
extern TKEY* Key;  // read by nobody
}  // namespace quill::defs

namespace quill::KeyDefs {
extern TDDIDEX* DDIDEX;
}  // namespace quill::KeyDefs
