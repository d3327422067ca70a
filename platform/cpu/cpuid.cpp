/*
 * Recognises processors from their CPUID answers. The checks take a CpuidSource, so the same code
 * runs on the real processor or on a table filled in by FakeCpuid. HasAmd3DNow and ClassifyCpu ask
 * HasCpuid before reading any function, while GetCpuSignature leaves that to its caller.
 */
#include "platform/cpu/cpuid.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace cpu {

namespace {

// On other architectures HasCpuid is false and Cpuid returns all zeros.
class RealSource : public CpuidSource {
 public:
  bool HasCpuid() const override {
#if defined(__x86_64__) || defined(__i386__)
    return true;
#else
    return false;
#endif
  }
  CpuidRegs Cpuid(uint32_t function) const override {
    CpuidRegs r;
#if defined(__x86_64__) || defined(__i386__)
    __cpuid(function, r.eax, r.ebx, r.ecx, r.edx);
#else
    (void)function;
#endif
    return r;
  }
};

uint32_t HighestExtended(const CpuidSource& source) { return source.Cpuid(0x80000000u).eax; }

}  // namespace

const CpuidSource& RealCpuid() {
  static const RealSource source;
  return source;
}

CpuidRegs FakeCpuid::Cpuid(uint32_t function) const {
  const auto it = functions.find(function);
  return it == functions.end() ? CpuidRegs{} : it->second;
}

// The text is spread in CPUID's order, EBX, EDX, ECX: "AuthenticAMD" becomes "Auth", "enti",
// "cAMD". A shorter name is padded with zeros and a longer one cut at 12.
void FakeCpuid::SetVendor(const char* vendor, uint32_t highest) {
  char text[12] = {};
  std::memcpy(text, vendor, std::min<size_t>(std::strlen(vendor), 12));
  CpuidRegs& r = functions[0];
  r.eax = highest;
  std::memcpy(&r.ebx, text, 4);
  std::memcpy(&r.edx, text + 4, 4);
  std::memcpy(&r.ecx, text + 8, 4);
}

void FakeCpuid::SetSignature(uint32_t family, uint32_t model) {
  // Each value keeps only its low four bits: family 6, model 8 gives 0x680.
  functions[1].eax = ((family & 0xF) << 8) | ((model & 0xF) << 4);
}

bool HasAmd3DNow(const CpuidSource& source) {
  if (!source.HasCpuid()) return false;
  const CpuidRegs v = source.Cpuid(0);
  char vendor[12];
  std::memcpy(vendor, &v.ebx, 4);
  std::memcpy(vendor + 4, &v.edx, 4);
  std::memcpy(vendor + 8, &v.ecx, 4);
  if (std::memcmp(vendor, "AuthenticAMD", 12) != 0) return false;
  // A FakeCpuid without an entry for 0x80000000 answers 0 and fails here, even if its 3DNow! bit
  // is set.
  if (HighestExtended(source) == 0) return false;
  return (source.Cpuid(0x80000001u).edx & kExt3DNow) != 0;
}

uint32_t GetCpuSignature(const CpuidSource& source) { return source.Cpuid(1).eax & 0x3FFF; }

// 0x543 splits into family 5, model 4 and is known; 0x620 is family 6, model 2 and is not.
bool IsKnownSignature(uint32_t signature) {
  const uint32_t family = (signature >> 8) & 0xF;
  const uint32_t model = (signature >> 4) & 0xF;
  switch (family) {
    case 4: return model == 4;
    case 5: return true;
    case 6: return model != 2;
    default: return false;
  }
}

bool ClassifyCpu(const CpuidSource& source) {
  if (!source.HasCpuid()) return false;
  // The highest extended function is checked before 0x80000001 is read, since its answer means
  // nothing on a processor that lacks it.
  if (HighestExtended(source) >= 0x80000001u && (source.Cpuid(0x80000001u).edx & kExtLongMode)) return true;
  return IsKnownSignature(GetCpuSignature(source));
}

}  // namespace cpu
