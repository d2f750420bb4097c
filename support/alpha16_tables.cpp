/*
 * Fills the fixed-point sine, cosine, arc tangent and random tables once in the constructor; the
 * lookups then only index them. A full turn is 1024 steps and sine and cosine are scaled by 1024,
 * so callers multiply and then divide by 1024. Random walks its table through RandomIndex, which
 * makes a run of draws repeatable for a given table and index. Loading a file swaps the random
 * entries but leaves that index where it was.
 */
#include <cmath>
#include <cstdio>

#include "platform/files.h"
#include "support/alpha16.h"
#include "support/cosmetic_random.h"

namespace quill {

namespace {

// The tables were made in extended precision with a pi cut short; long
// double reproduces the entries that plain double gets wrong.
int16_t TruncTimes1024(long double v) { return static_cast<int16_t>(std::trunc(v * 1024.0L)); }

}  // namespace

Talpha16::Talpha16() {
  const long double shortPi = 3.14159265L;
  for (int i = 0; i <= 1024; ++i) {
    const long double a = static_cast<long double>(i) / 512.0L * shortPi;
    SinTable[i] = TruncTimes1024(std::sin(a));
    CosTable[i] = TruncTimes1024(std::cos(a));
  }
  // Atan: entry k = the number of i in 0..128 whose tangent value D(i) <= k.
  const long double atanPi = 3.141592L;
  int prev = 0;
  for (int i = 0; i <= 128; ++i) {
    const long double x = static_cast<long double>(i) * atanPi / 512.0L;
    const int d = static_cast<int>(std::trunc(std::sin(x) / std::cos(x) * 1024.0L));
    // Starting again at prev overwrites the entry shared with the step before: D(1) is 6 and D(2)
    // is 12, so entry 6 ends as 2. Entry 0 ends as 1 for the same reason.
    for (int k = prev; k <= d && k <= 1024; ++k) AtanTable[k] = static_cast<int16_t>(i);
    prev = d;
  }
  for (int k = prev; k <= 1024; ++k) AtanTable[k] = 128;
  for (int i = 0; i <= 1024; ++i) RandomTable[i] = static_cast<int16_t>(CosmeticRandom(1024));
}

int32_t Talpha16::Random(int32_t n) {
  // The index moves before the read, so a new object's first draw takes entry 1. With n = 10 the
  // largest entry, 1023, gives 10230 / 1024 = 9.
  RandomIndex = static_cast<uint16_t>((RandomIndex + 1) & 1023);
  const int32_t v = RandomTable[RandomIndex];
  return static_cast<int32_t>(static_cast<int64_t>(n) * v / 1024);
}

int16_t Talpha16::Sin(int16_t angle) const { return SinTable[static_cast<uint16_t>(angle + 1024) & 1023]; }
int16_t Talpha16::Cos(int16_t angle) const { return CosTable[static_cast<uint16_t>(angle + 1024) & 1023]; }

int32_t Talpha16::Angle(int16_t x16, int16_t y16) const {
  // Negation in 32 bits: -(-32768) must not wrap.
  const int32_t x = x16, y = y16;
  const auto T = [this](int32_t i) { return static_cast<int32_t>(AtanTable[i]); };
  if (x == 0 && y == 0) return 0;
  // The smaller leg is divided by the larger, so the table index stays within 0..1024. Equal legs
  // take the second form: 256 - T(1024) = 128, an eighth of a turn.
  if (x > 0 && y > 0) return y < x ? T(y * 1024 / x) : 256 - T(x * 1024 / y);
  if (x > 0) {
    const int32_t yn = -y;
    return yn < x ? 1024 - T(yn * 1024 / x) : 768 + T(x * 1024 / yn);
  }
  const int32_t xn = -x;
  if (y > 0) return y < xn ? 512 - T(y * 1024 / xn) : 256 + T(xn * 1024 / y);
  const int32_t yn = -y;
  return yn < xn ? 512 + T(yn * 1024 / xn) : 768 - T(xn * 1024 / yn);
}

void Talpha16::LoadRandomTable(const std::string& fileName) {
  uint8_t raw[2048];
  switch (ReadBlock(fileName, raw, sizeof raw)) {
    case ReadResult::Missing:
      return;
    case ReadResult::Short:
      ReportUnreadableFile(fileName + " is shorter than 2048 bytes; a generated random table is used.");
      return;
    case ReadResult::IoError:
      ReportUnreadableFile(fileName + " cannot be read; a generated random table is used.");
      return;
    case ReadResult::Ok:
      break;
  }
  // Masked so Random(N) stays within 0..N-1 whatever the file holds.
  for (int i = 0; i < 1024; ++i) RandomTable[i] = static_cast<int16_t>((raw[2 * i] | (raw[2 * i + 1] << 8)) & 1023);
}

}  // namespace quill
