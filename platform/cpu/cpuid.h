#pragma once
// The processor's identification instruction behind a small interface, so that the build
// detection can be run against made-up processors. The real source asks the processor; the
// fake one answers from a table.

#include <cstdint>
#include <map>

namespace cpu {

struct CpuidRegs {
  uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
};

class CpuidSource {
 public:
  virtual ~CpuidSource() = default;
  // Whether the processor has the instruction at all (the ID bit of the flags can be toggled).
  virtual bool HasCpuid() const = 0;
  virtual CpuidRegs Cpuid(uint32_t function) const = 0;
};

// The processor this program runs on (every x86-64 processor has the instruction).
const CpuidSource& RealCpuid();

// Answers from its table; a function it does not hold answers all zeros.
class FakeCpuid : public CpuidSource {
 public:
  bool hasCpuid = true;
  std::map<uint32_t, CpuidRegs> functions;

  bool HasCpuid() const override { return hasCpuid; }
  CpuidRegs Cpuid(uint32_t function) const override;

  // Function 0 with a vendor text of 12 characters and the highest standard function.
  void SetVendor(const char* vendor, uint32_t highest = 1);
  // Function 1's signature from family and model (stepping 0).
  void SetSignature(uint32_t family, uint32_t model);
};

// Bits of function 0x80000001's EDX.
constexpr uint32_t kExtLongMode = 1u << 29;
constexpr uint32_t kExt3DNow = 1u << 31;

// The processor has AMD's 3DNow! instructions: an "AuthenticAMD" vendor, extended functions,
// and bit 31 of 0x80000001's EDX.
bool HasAmd3DNow(const CpuidSource& source);
// EAX of function 1 masked to 14 bits (type, family, model, stepping).
uint32_t GetCpuSignature(const CpuidSource& source);
// Whether the family and model of a signature are among the known processors.
bool IsKnownSignature(uint32_t signature);
// A known processor: one with the instruction that is a 64-bit processor (long mode), or one
// whose family and model are known. Every processor this program runs on is 64-bit, and their
// families have moved past the table's, so the table only decides for older processors.
bool ClassifyCpu(const CpuidSource& source);

}  // namespace cpu
