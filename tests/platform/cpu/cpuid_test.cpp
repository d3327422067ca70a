// The processor tests of the build detection against made-up processors.

#include <gtest/gtest.h>

#include "platform/cpu/cpuid.h"

namespace {

// One made-up processor and the two answers expected of it: amd3dnow from HasAmd3DNow, known from
// ClassifyCpu.
struct CpuCase {
  const char* what;
  bool hasCpuid;
  const char* vendor;
  uint32_t family, model;
  uint32_t highestExtended;
  uint32_t extEdx;
  bool amd3dnow, known;
};

class BuildSelectCpu : public ::testing::TestWithParam<CpuCase> {};

TEST_P(BuildSelectCpu, AnswersAsTheProcessorSays) {
  const CpuCase& c = GetParam();
  cpu::FakeCpuid fake;
  fake.hasCpuid = c.hasCpuid;
  fake.SetVendor(c.vendor);
  fake.SetSignature(c.family, c.model);
  // The highest extended function and the feature bits are set separately, so a case can carry the
  // 3DNow! bit while reporting no extended functions. With highestExtended 0 the bit must be
  // ignored.
  fake.functions[0x80000000u].eax = c.highestExtended;
  fake.functions[0x80000001u].edx = c.extEdx;
  EXPECT_EQ(cpu::HasAmd3DNow(fake), c.amd3dnow) << c.what;
  EXPECT_EQ(cpu::ClassifyCpu(fake), c.known) << c.what;
}

// Neighbouring rows differ in little, to pin the edges: family 4 is known at model 4 but not at 3,
// family 6 at models 0 and 15 but not at 2. Family 15 model 1 is unknown until the long-mode bit
// is set.
INSTANTIATE_TEST_SUITE_P(
    BuildSelectCpuTable, BuildSelectCpu,
    ::testing::Values(CpuCase{"no identification instruction", false, "AuthenticAMD", 5, 8, 0x80000001u, cpu::kExt3DNow, false, false},
                      CpuCase{"AMD family 5 with 3DNow!", true, "AuthenticAMD", 5, 8, 0x80000001u, cpu::kExt3DNow, true, true},
                      CpuCase{"AMD without extended functions", true, "AuthenticAMD", 5, 8, 0, cpu::kExt3DNow, false, true},
                      CpuCase{"3DNow! bit on another vendor", true, "GenuineIntel", 6, 5, 0x80000001u, cpu::kExt3DNow, false, true},
                      CpuCase{"family 4 model 4", true, "GenuineIntel", 4, 4, 0, 0, false, true},
                      CpuCase{"family 4 model 3", true, "GenuineIntel", 4, 3, 0, 0, false, false},
                      CpuCase{"family 6 model 0", true, "GenuineIntel", 6, 0, 0, 0, false, true},
                      CpuCase{"family 6 model 2", true, "GenuineIntel", 6, 2, 0, 0, false, false},
                      CpuCase{"family 6 model 15", true, "GenuineIntel", 6, 15, 0, 0, false, true},
                      CpuCase{"family 15 of the table", true, "AuthenticAMD", 15, 1, 0x80000001u, 0, false, false},
                      CpuCase{"a 64-bit processor of any family", true, "AuthenticAMD", 15, 1, 0x80000008u,
                              cpu::kExtLongMode, false, true}),
    [](const ::testing::TestParamInfo<CpuCase>& info) { return "Case" + std::to_string(info.index); });

// Asks the machine that runs the test, so the result depends on it. A 64-bit processor passes by
// its long-mode bit, as in the last row of the table.
TEST(BuildSelectCpuReal, ThisProcessorIsKnown) {
  EXPECT_TRUE(cpu::RealCpuid().HasCpuid());
  EXPECT_TRUE(cpu::ClassifyCpu(cpu::RealCpuid()));
}

TEST(BuildSelectCpuReal, SignatureKeepsFourteenBits) {
  cpu::FakeCpuid fake;
  fake.functions[1].eax = 0xFFFFFFFFu;
  // With all 32 bits set, 0x3FFF keeps bits 0 to 13: stepping, model, family and type. The
  // extended model and family lie higher and are dropped.
  EXPECT_EQ(cpu::GetCpuSignature(fake), 0x3FFFu);
}

}  // namespace
