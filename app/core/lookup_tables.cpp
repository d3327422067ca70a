#include "app/core/lookup_tables.h"

#include <cmath>
#include <cstdint>

#include "app/memory/memory.h"

float RandomTable[kRandomTableSize];
int32_t gRandomTableIndex = 0;
float SinTable[kAngleSteps];
int16_t gAsinTable[kAngleSteps + 1];
int16_t gAsinFineTable[kAngleSteps + 1];
int16_t gAtanTable[kAngleSteps + 1];
float gReciprocalTable[kReciprocalTableSize];
int32_t gStartupMaskTable[kStartupMaskTableSize];
unsigned char* gStartupBufferRaw = nullptr;
unsigned char* gStartupBuffer = nullptr;
int32_t gStartupWords[2];

namespace {

constexpr uint32_t kRandomSeed = 12341234u;
constexpr uint32_t kParkMillerModulus = 2147483647u;  // 2^31 - 1
constexpr uint32_t kParkMillerMultiplier = 16807u;
// The float just below 1 by two steps: no random value ever reaches 1.
constexpr float kRandomMax = 0.99999988f;

// The float nearest 2 pi / 2048 and the float nearest 1024 / pi (radians to angle steps).
constexpr float kAngleStepRadians = 0.0030679617f;
constexpr float kRadiansToSteps = 325.9493103f;
// Maps (v - 0.9) in [0, 0.1] onto the 2048 steps of the fine arcsine table.
constexpr double kFineAsinScale = 20479.99609375;

// The Park-Miller product 16807 * s mod (2^31 - 1), in 32-bit pieces.
uint32_t ParkMiller(uint32_t s) {
  const uint32_t hi = s >> 16;
  const uint32_t lo = s & 0xFFFFu;
  const uint32_t p = kParkMillerMultiplier * hi;
  uint32_t q = kParkMillerMultiplier * lo + ((p & 32767u) << 16);
  if (q > kParkMillerModulus) q = (q & kParkMillerModulus) + 1;
  q += p >> 15;
  if (q > kParkMillerModulus) q = (q & kParkMillerModulus) + 1;
  return q % kParkMillerModulus;
}

int16_t ToSteps(long double radians) {
  return static_cast<int16_t>(radians * static_cast<long double>(kRadiansToSteps));
}

}  // namespace

void BuildRandomTable(uint32_t tickCounter) {
  gRandomTableIndex = 0;
  uint32_t s = kRandomSeed;
  for (float& entry : RandomTable) {
    s = 7u * s + tickCounter;
    // One rounding, from the exact product to float.
    const float value = static_cast<float>(static_cast<double>(ParkMiller(s)) * 0x1p-31);
    entry = value < kRandomMax ? value : kRandomMax;
  }
}

void BuildTrigTables() {
  for (int a = 0; a < kAngleSteps; ++a)
    SinTable[a] = static_cast<float>(
        std::sin(static_cast<long double>(a) * static_cast<long double>(kAngleStepRadians)));
  SinTable[0] = 0.0f;
  SinTable[512] = 1.0f;
  SinTable[1024] = 0.0f;
  SinTable[1536] = -1.0f;

  for (int i = 0; i <= kAngleSteps; ++i) {
    const long double unit = static_cast<long double>(i - 1024) / 1024.0L;
    gAsinTable[i] = ToSteps(std::asin(unit));
    gAtanTable[i] = ToSteps(std::atan(unit));
    long double fine = 0.9L + static_cast<long double>(i) * 0.1L / 2048.0L;
    if (fine > 1.0L) fine = 1.0L;
    gAsinFineTable[i] = ToSteps(std::asin(fine));
  }
}

int16_t TableAsin(float v) {
  if (!(v >= -1.0f)) v = std::isnan(v) ? 0.0f : -1.0f;
  if (v > 1.0f) v = 1.0f;
  // The bound is the float 0.9 (just below 0.9), so that 1.0 reaches the table's last entry.
  constexpr double kFineStart = 0.9f;
  if (v > 0.9f) return gAsinFineTable[static_cast<int>((static_cast<double>(v) - kFineStart) * kFineAsinScale)];
  if (v < -0.9f)
    return static_cast<int16_t>(
        -gAsinFineTable[static_cast<int>((-static_cast<double>(v) - kFineStart) * kFineAsinScale)]);
  return gAsinTable[static_cast<int>((static_cast<double>(v) + 1.0) * 1024.0)];
}

namespace {

// Index into the arctangent table for the ratio num / den (|num| <= |den|); -1 when the ratio
// is not a number (infinite or undefined components).
int AtanIndex(float num, float den) {
  const double t = static_cast<double>(num) * 1024.0 / static_cast<double>(den) + 1024.0;
  if (!(t >= 0.0 && t <= 2048.0)) return -1;
  return static_cast<int>(t);
}

}  // namespace

int16_t TableAtan2(float x, float z) {
  constexpr int16_t kZeroVectorAngle = 1792;
  if (x == 0.0f && z == 0.0f) return kZeroVectorAngle;
  if (std::fabs(x) < std::fabs(z)) {
    const int i = AtanIndex(x, z);
    if (i < 0) return kZeroVectorAngle;
    if (z > 0.0f) return static_cast<int16_t>(gAtanTable[i] & kAngleMask);
    return static_cast<int16_t>(gAtanTable[i] + 1024);
  }
  const int i = AtanIndex(z, x);
  if (i < 0) return kZeroVectorAngle;
  if (x > 0.0f) return static_cast<int16_t>(512 - gAtanTable[i]);
  return static_cast<int16_t>(1536 - gAtanTable[i]);
}

bool BuildStartupTables() {
  gStartupWords[0] = 0;
  gStartupWords[1] = 0;
  for (int k = 0; k < kReciprocalTableSize; ++k) gReciprocalTable[k] = 1.0f / static_cast<float>(k + 1);
  for (int32_t& word : gStartupMaskTable) word = -1;
  FreeStartupTables();
  constexpr std::size_t kAlign = 256;
  gStartupBufferRaw = static_cast<unsigned char*>(MemAllocOrExit(kStartupBufferSize + kAlign - 1, "the start-up tables"));
  const uintptr_t raw = reinterpret_cast<uintptr_t>(gStartupBufferRaw);
  gStartupBuffer = gStartupBufferRaw + ((kAlign - raw % kAlign) % kAlign);
  return true;
}

void FreeStartupTables() {
  MemFree(gStartupBufferRaw);
  gStartupBufferRaw = nullptr;
  gStartupBuffer = nullptr;
}
