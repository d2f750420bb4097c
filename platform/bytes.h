// Numbers and tags read out of the byte images of outside files.
#pragma once
#include <cstdint>
#include <cstring>

namespace quill {

inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
inline uint32_t Be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
// A four-character chunk tag.
inline bool Tag(const uint8_t* p, const char* t) { return std::memcmp(p, t, 4) == 0; }

}  // namespace quill
