// The instruction layer's documented results: lane order, operand order, saturation of the
// packs, comparisons, flushing, overflow and the reciprocal estimates.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <thread>

#include "platform/simd3dnow/simd3dnow.h"

namespace {

using simd3dnow::Mmx;

// Comparing bit patterns tells +0 from -0, which == treats as equal.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
float FromBits(uint32_t b) { return std::bit_cast<float>(b); }
// Arguments run from lane 0 to lane 1, the reverse of how a 64-bit hex literal reads.
Mmx F(float lo, float hi) { return Mmx::FromFloats(lo, hi); }

// A zero exponent field with a nonzero fraction makes both constants denormal; the second also has
// the sign bit set.
const float kDenormal = FromBits(0x00000123u);
const float kNegDenormal = FromBits(0x80400000u);

TEST(Amd3dnPackedFloat, PfaccAddsEachOperandsLanesDestinationFirst) {
  // Each result lane sums one whole operand: 1 + 2 = 3 from the destination goes low, 10 + 20 = 30
  // from the source goes high.
  Mmx r = simd3dnow::Pfacc(F(1.0f, 2.0f), F(10.0f, 20.0f));
  EXPECT_EQ(r.Lo(), 3.0f);
  EXPECT_EQ(r.Hi(), 30.0f);
}

TEST(Amd3dnPackedFloat, PfsubrSubtractsDestinationFromSource) {
  // The reversed form computes source minus destination, 10 - 1 = 9; the plain form below gives 1
  // - 10 = -9 from the same operands.
  Mmx r = simd3dnow::Pfsubr(F(1.0f, 5.0f), F(10.0f, 20.0f));
  EXPECT_EQ(r.Lo(), 9.0f);
  EXPECT_EQ(r.Hi(), 15.0f);
  Mmx s = simd3dnow::Pfsub(F(1.0f, 5.0f), F(10.0f, 20.0f));
  EXPECT_EQ(s.Lo(), -9.0f);
  EXPECT_EQ(s.Hi(), -15.0f);
}

TEST(Amd3dnPackedFloat, AddAndMultiplyRoundToNearestSingle) {
  std::mt19937 gen(46);
  std::uniform_real_distribution<float> dist(-131072.0f, 131072.0f);
  for (int i = 0; i < 1000; ++i) {
    float a = dist(gen), b = dist(gen), c = dist(gen), d = dist(gen);
    Mmx sum = simd3dnow::Pfadd(F(a, b), F(c, d));
    Mmx prod = simd3dnow::Pfmul(F(a, b), F(c, d));
    // The double is a sound reference: a product of two 24-bit significands needs at most 48 bits
    // and is exact in it, and for a sum the 53 bits are enough that rounding a second time to
    // float cannot change the result.
    ASSERT_EQ(Bits(sum.Lo()), Bits(float(double(a) + double(c))));
    ASSERT_EQ(Bits(sum.Hi()), Bits(float(double(b) + double(d))));
    ASSERT_EQ(Bits(prod.Lo()), Bits(float(double(a) * double(c))));
    ASSERT_EQ(Bits(prod.Hi()), Bits(float(double(b) * double(d))));
  }
}

TEST(Amd3dnPackedFloat, DenormalsFlushToSignedZeroAndOverflowSaturates) {
  // Denormal inputs count as zeros of their sign.
  Mmx r = simd3dnow::Pfadd(F(kDenormal, kNegDenormal), F(0.0f, -0.0f));
  EXPECT_EQ(Bits(r.Lo()), 0x00000000u);
  // The source lane is -0 on purpose: -0 + -0 stays -0, whereas adding +0 would give +0 and hide
  // the sign of the flushed input.
  EXPECT_EQ(Bits(r.Hi()), 0x80000000u);
  Mmx m = simd3dnow::Pfmul(F(kDenormal, 1.0f), F(1.0f, kNegDenormal));
  EXPECT_EQ(Bits(m.Lo()), 0x00000000u);
  EXPECT_EQ(Bits(m.Hi()), 0x80000000u);
  // A denormal result becomes a zero of its sign.
  Mmx u = simd3dnow::Pfmul(F(FLT_MIN, -FLT_MIN), F(0.5f, 0.5f));
  // Half of FLT_MIN is exactly representable as a denormal, so the zero comes from flushing the
  // result and not from rounding.
  EXPECT_EQ(Bits(u.Lo()), 0x00000000u);
  EXPECT_EQ(Bits(u.Hi()), 0x80000000u);
  // Both inputs are normal, but 1.5 - 1 leaves 0.5 times FLT_MIN, so only the flush of the result
  // can give zero.
  Mmx d = simd3dnow::Pfsub(F(FLT_MIN * 1.5f, 0.0f), F(FLT_MIN, 0.0f));
  EXPECT_EQ(Bits(d.Lo()), 0x00000000u);
  // Overflow stops at ±FLT_MAX, in every instruction.
  Mmx o = simd3dnow::Pfmul(F(FLT_MAX, -FLT_MAX), F(2.0f, 2.0f));
  EXPECT_EQ(o.Lo(), FLT_MAX);
  EXPECT_EQ(o.Hi(), -FLT_MAX);
  // The overflow happens within each operand: the low lane adds FLT_MAX twice, the high lane
  // -FLT_MAX twice.
  Mmx a = simd3dnow::Pfacc(F(FLT_MAX, FLT_MAX), F(-FLT_MAX, -FLT_MAX));
  EXPECT_EQ(a.Lo(), FLT_MAX);
  EXPECT_EQ(a.Hi(), -FLT_MAX);
  Mmx sr = simd3dnow::Pfsubr(F(-FLT_MAX, 0.0f), F(FLT_MAX, 0.0f));
  EXPECT_EQ(sr.Lo(), FLT_MAX);
}

TEST(Amd3dnPackedFloat, NanPropagatesAndComparesFalse) {
  float nan = std::numeric_limits<float>::quiet_NaN();
  // The NaN sits in the destination in lane 0 and in the source in lane 1, so both operand
  // positions are covered.
  Mmx r = simd3dnow::Pfadd(F(nan, 1.0f), F(1.0f, nan));
  EXPECT_TRUE(std::isnan(r.Lo()));
  EXPECT_TRUE(std::isnan(r.Hi()));
  EXPECT_EQ(simd3dnow::Pfcmpge(F(nan, 1.0f), F(1.0f, nan)).q, 0u);
  EXPECT_EQ(simd3dnow::Pfcmpgt(F(nan, 1.0f), F(1.0f, nan)).q, 0u);
  // Even a NaN against itself is unequal, so both masks are zero.
  EXPECT_EQ(simd3dnow::Pfcmpeq(F(nan, nan), F(nan, nan)).q, 0u);
  EXPECT_TRUE(std::isnan(simd3dnow::Pfrcp(F(nan, 1.0f)).Lo()));
}

// The flags are the expected outcomes with d as destination on the left and s as source on the
// right.
struct CompareCase {
  float d, s;
  bool ge, gt, eq;
};

class Amd3dnCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(Amd3dnCompare, GivesAllOnesOrZerosPerLane) {
  const CompareCase& c = GetParam();
  auto mask = [](bool b) { return b ? 0xFFFFFFFFu : 0u; };
  // The case in lane 1; lane 0 holds a comparison that is always true, to show lanes apart.
  Mmx d = F(1.0f, c.d), s = F(0.0f, c.s);
  Mmx ge = simd3dnow::Pfcmpge(d, s), gt = simd3dnow::Pfcmpgt(d, s), eq = simd3dnow::Pfcmpeq(d, s);
  EXPECT_EQ(ge.Dword(0), 0xFFFFFFFFu);
  EXPECT_EQ(ge.Dword(1), mask(c.ge)) << c.d << " >= " << c.s;
  EXPECT_EQ(gt.Dword(1), mask(c.gt)) << c.d << " > " << c.s;
  EXPECT_EQ(eq.Dword(1), mask(c.eq)) << c.d << " == " << c.s;
}

// Zeros of either sign are equal, and a denormal equals zero because it is flushed on input. The
// pair -1 and -0 catches a comparison of raw bits as signed integers, in which 0xBF800000 would
// rank above 0x80000000.
INSTANTIATE_TEST_SUITE_P(Amd3dnCompareTable, Amd3dnCompare,
                         ::testing::Values(CompareCase{2.0f, 2.0f, true, false, true},
                                           CompareCase{-0.0f, 0.0f, true, false, true},
                                           CompareCase{0.0f, -0.0f, true, false, true},
                                           CompareCase{-1.0f, -0.0f, false, false, false},
                                           CompareCase{3.0f, 2.0f, true, true, false},
                                           CompareCase{2.0f, 3.0f, false, false, false},
                                           CompareCase{kDenormal, 0.0f, true, false, true},
                                           CompareCase{-FLT_MAX, FLT_MAX, false, false, false}));

TEST(Amd3dnPackedInt, PackssdwSaturatesDestinationThenSource) {
  // The destination fills words 0 and 1, the source words 2 and 3. Values in range pass (-1 is
  // 0xFFFF); 40000 stops at 32767 and -40000 at -32768.
  Mmx r = simd3dnow::Packssdw(Mmx::FromDwords(0xFFFFFFFFu, 40000u),
                              Mmx::FromDwords(uint32_t(-40000), 1234u));
  EXPECT_EQ(r.Word(0), 0xFFFFu);
  EXPECT_EQ(r.Word(1), 0x7FFFu);
  EXPECT_EQ(r.Word(2), 0x8000u);
  EXPECT_EQ(r.Word(3), 1234u);
}

TEST(Amd3dnPackedInt, PacksswbSaturatesDestinationThenSource) {
  Mmx d{0x0080'FF7F'FFFF'0001u};  // words 1, −1, −129, 128
  Mmx s{0x8000'7FFF'0042'FF80u};  // words −128, 66, 32767, −32768
  Mmx r = simd3dnow::Packsswb(d, s);
  // Saturation is signed: 128 becomes 127 (0x7F) and -129 becomes -128 (0x80), while -128 itself
  // fits and passes unchanged.
  const uint8_t want[8] = {0x01, 0xFF, 0x80, 0x7F, 0x80, 0x42, 0x7F, 0x80};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(r.Byte(i), want[i]) << "byte " << i;
}

TEST(Amd3dnPackedInt, CompareMasksPackToOneBytePerLane) {
  // Two comparison masks packed twice give one byte per lane: 0xFF where it held.
  Mmx b = simd3dnow::Pfcmpgt(F(5.0f, 1.0f), F(4.0f, 2.0f));   // (true, false)
  Mmx a = simd3dnow::Pfcmpgt(F(0.0f, 0.0f), F(-1.0f, 1.0f));  // (true, false)
  // An all-ones mask is -1 as a signed number, which fits every narrower width, so masks survive
  // both packs. The words here are FFFF, 0, FFFF, 0 from the low end.
  Mmx w = simd3dnow::Packssdw(b, a);
  Mmx bytes = simd3dnow::Packsswb(w, w);
  EXPECT_EQ(bytes.Dword(0), 0x00FF00FFu);
}

TEST(Amd3dnPackedInt, LogicAndUnpackWorkOnAllBits) {
  Mmx mask{0xFFFFFFFF'FFFFFFFFu}, x{0x1234'5678'9ABC'DEF0u}, y{0x0FED'CBA9'8765'4321u};
  // This is the usual bitwise select. Pandn inverts its first operand, so a full mask keeps x and
  // drops y, and the zero mask on the next line does the opposite.
  EXPECT_EQ(simd3dnow::Por(simd3dnow::Pand(x, mask), simd3dnow::Pandn(mask, y)).q, x.q);
  EXPECT_EQ(simd3dnow::Por(simd3dnow::Pand(x, Mmx{}), simd3dnow::Pandn(Mmx{}, y)).q, y.q);
  EXPECT_EQ(simd3dnow::Pxor(x, x).q, 0u);
  // The low halves are joined, with the destination's at the bottom; the high halves of x and y
  // are discarded.
  EXPECT_EQ(simd3dnow::Punpckldq(x, y).q, 0x8765'4321'9ABC'DEF0u);
}

// The expected result is kept as a bit pattern, so the sign of a zero and the cleared low bits are
// checked too.
struct EstimateCase {
  float in;
  uint32_t want;
};

class Amd3dnPfrcp : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(Amd3dnPfrcp, GivesTheTruncatedReciprocalInBothLanes) {
  // Only lane 0 is an input: the 12345 in lane 1 must not affect either result lane.
  Mmx r = simd3dnow::Pfrcp(F(GetParam().in, 12345.0f));
  EXPECT_EQ(r.Dword(0), GetParam().want) << GetParam().in;
  EXPECT_EQ(r.Dword(1), GetParam().want) << GetParam().in;
}

// The low 9 fraction bits are cut off, not rounded: 1/3 is 0x3EAAAAAB as a float and becomes
// 0x3EAAAA00. Zeros and denormals give the largest finite value with their sign. The reciprocal of
// FLT_MAX lies below FLT_MIN, so it flushes to a zero of the input's sign.
INSTANTIATE_TEST_SUITE_P(
    Amd3dnPfrcpTable, Amd3dnPfrcp,
    ::testing::Values(EstimateCase{1.0f, 0x3F800000u}, EstimateCase{2.0f, 0x3F000000u},
                      EstimateCase{0.25f, 0x40800000u}, EstimateCase{-1024.0f, 0xBA800000u},
                      EstimateCase{3.0f, 0x3EAAAA00u}, EstimateCase{10.0f, 0x3DCCCC00u},
                      EstimateCase{-10.0f, 0xBDCCCC00u}, EstimateCase{0.0f, 0x7F7FFFFFu},
                      EstimateCase{-0.0f, 0xFF7FFFFFu}, EstimateCase{kDenormal, 0x7F7FFFFFu},
                      EstimateCase{kNegDenormal, 0xFF7FFFFFu},
                      EstimateCase{FLT_MAX, 0x00000000u}, EstimateCase{-FLT_MAX, 0x80000000u},
                      EstimateCase{FLT_MIN, 0x7E800000u}));

class Amd3dnPfrsqrt : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(Amd3dnPfrsqrt, GivesTheTruncatedReciprocalRootInBothLanes) {
  // As with the reciprocal, lane 1 is ignored. A negative input gives the root of its magnitude
  // with the sign carried over, so -4 yields -0.5 and not a NaN.
  Mmx r = simd3dnow::Pfrsqrt(F(GetParam().in, 7.0f));
  EXPECT_EQ(r.Dword(0), GetParam().want) << GetParam().in;
  EXPECT_EQ(r.Dword(1), GetParam().want) << GetParam().in;
}

// 1/√2 = 0.70710678 → 0x3F3504F3 exactly rounded; truncated to 14 bits 0x3F350400.
// 1/√3 = 0.57735027 → 0x3F13CD3A; truncated 0x3F13CC00.
INSTANTIATE_TEST_SUITE_P(
    Amd3dnPfrsqrtTable, Amd3dnPfrsqrt,
    ::testing::Values(EstimateCase{1.0f, 0x3F800000u}, EstimateCase{4.0f, 0x3F000000u},
                      EstimateCase{2.0f, 0x3F350400u}, EstimateCase{3.0f, 0x3F13CC00u},
                      EstimateCase{-4.0f, 0xBF000000u}, EstimateCase{0.0f, 0x7F7FFFFFu},
                      EstimateCase{-0.0f, 0xFF7FFFFFu}, EstimateCase{kDenormal, 0x7F7FFFFFu}));

// Over many inputs the estimate is the largest 14-bit value not above the true result: the
// next 14-bit value up is above it.
TEST(Amd3dnEstimates, AreTheLargestFourteenBitValuesNotAboveTheTrueResult) {
  std::mt19937 gen(4646);
  // Drawing bit patterns from FLT_MIN to FLT_MAX covers all normal exponents evenly, which drawing
  // values would not.
  std::uniform_int_distribution<uint32_t> bits(0x00800000u, 0x7F7FFFFFu);
  for (int i = 0; i < 20000; ++i) {
    float x = FromBits(bits(gen));
    double exact = 1.0 / double(x);
    double rcp = simd3dnow::Pfrcp(F(x, 0.0f)).Lo();
    // For x above 2^126 the reciprocal is below the smallest normal and flushes to zero, where the
    // next-value-up check has no meaning.
    if (exact < FLT_MIN) {
      ASSERT_EQ(rcp, 0.0) << x;
      continue;
    }
    ASSERT_EQ(Bits(float(rcp)) & 0x1FFu, 0u) << x;
    // Multiplying back avoids a rounded division: the estimate has at most 15 significant bits and
    // x has 24, so their product is exact in a double.
    ASSERT_LE(rcp * double(x), 1.0) << x;
    int e;
    std::frexp(rcp, &e);
    // frexp returns a mantissa in [0.5, 1), so the leading bit is worth 2^(e-1) and the last of 14
    // fraction bits 2^(e-15). For an estimate of 1.0, e is 1 and the step is 2^-14.
    double up = rcp + std::ldexp(1.0, e - 15);
    ASSERT_GT(up * double(x), 1.0) << x;

    double rs = simd3dnow::Pfrsqrt(F(x, 0.0f)).Lo();
    ASSERT_EQ(Bits(float(rs)) & 0x1FFu, 0u) << x;
    // Squaring the estimate avoids comparing with a rounded root. No flush case is needed, as the
    // reciprocal root of a normal float stays far above FLT_MIN.
    ASSERT_LE(rs * rs * double(x), 1.0) << x;
    std::frexp(rs, &e);
    double rsUp = rs + std::ldexp(1.0, e - 15);
    ASSERT_GT(rsUp * rsUp * double(x), 1.0) << x;
  }
}

TEST(Amd3dnEstimates, RefinementStepsReachNearlyFullPrecision) {
  // None of these is a power of two: its estimate would already be exact, and the check that
  // refinement reduces the error would fail.
  for (float b : {3.0f, 10.0f, 7.1f, 12345.678f, 0.0031f}) {
    Mmx bb = Mmx::Splat(b);
    Mmx x0 = simd3dnow::Pfrcp(bb);
    // One Newton step: Pfrcpit1 gives the residual 1 - b*x0, and Pfrcpit2 returns x0 * (1 +
    // residual), which is x0 * (2 - b*x0). The residual goes in as destination and the estimate as
    // source.
    Mmx x1 = simd3dnow::Pfrcpit2(simd3dnow::Pfrcpit1(bb, x0), x0);
    EXPECT_NEAR(x1.Lo(), 1.0 / b, 1.0 / b * 0x1p-22) << b;
    EXPECT_EQ(x1.Lo(), x1.Hi());
    EXPECT_GT(std::fabs(x0.Lo() - 1.0 / b), std::fabs(x1.Lo() - 1.0 / b)) << b;

    Mmx r0 = simd3dnow::Pfrsqrt(bb);
    // The root's step takes the squared estimate as destination and b as source, giving half the
    // residual, (1 - r0*r0*b) / 2; Pfrcpit2 then applies it to r0 as before.
    Mmx r1 = simd3dnow::Pfrcpit2(simd3dnow::Pfrsqit1(simd3dnow::Pfmul(r0, r0), bb), r0);
    double want = 1.0 / std::sqrt(double(b));
    EXPECT_NEAR(r1.Lo(), want, want * 0x1p-22) << b;
  }
  // The documented forms of the steps, lane by lane.
  Mmx e = simd3dnow::Pfrcpit1(F(4.0f, 2.0f), F(0.25f, 0.25f));
  // 1 - 4 * 0.25 = 0 for an exact estimate, and 1 - 2 * 0.25 = 0.5 in the other lane.
  EXPECT_EQ(e.Lo(), 0.0f);
  EXPECT_EQ(e.Hi(), 0.5f);
  Mmx h = simd3dnow::Pfrsqit1(F(0.25f, 0.125f), F(2.0f, 4.0f));
  // (1 - 0.25 * 2) / 2 = 0.25, and (1 - 0.125 * 4) / 2 = 0.25.
  EXPECT_EQ(h.Lo(), 0.25f);
  EXPECT_EQ(h.Hi(), 0.25f);
  Mmx x = simd3dnow::Pfrcpit2(F(0.5f, -0.5f), F(2.0f, 2.0f));
  // 2 * (1 + 0.5) = 3, and 2 * (1 - 0.5) = 1.
  EXPECT_EQ(x.Lo(), 3.0f);
  EXPECT_EQ(x.Hi(), 1.0f);
}

TEST(Amd3dnFemms, IsCountedPerThread) {
  // Measured against a starting value because earlier code on this thread may already have counted
  // some.
  uint64_t before = simd3dnow::FemmsCount();
  simd3dnow::Femms();
  simd3dnow::Femms();
  EXPECT_EQ(simd3dnow::FemmsCount(), before + 2);
  uint64_t other = 99;
  std::thread([&] {
    simd3dnow::Femms();
    other = simd3dnow::FemmsCount();
  }).join();
  // A new thread counts from zero, so its single call gives 1 and leaves this thread's count
  // alone. The join makes reading `other` here well ordered.
  EXPECT_EQ(other, 1u);
  EXPECT_EQ(simd3dnow::FemmsCount(), before + 2);
}

}  // namespace

// The packed forms against the rule written lane by lane in scalar code, over random bit
// patterns weighted toward the edges (zeros, denormals, the largest and smallest normals,
// infinities and NaNs): every bit the same, a NaN wherever the rule gives one.
float ReadLane(float f) { return std::fpclassify(f) == FP_SUBNORMAL ? std::copysign(0.0f, f) : f; }
// The rule for results: denormals become zeros of their sign, infinities stop at FLT_MAX of their
// sign, and NaN passes through. An infinite input is not clamped beforehand, so infinity minus
// infinity still gives NaN.
float WriteLane(float f) {
  if (std::fpclassify(f) == FP_SUBNORMAL) return std::copysign(0.0f, f);
  if (std::isinf(f)) return std::copysign(FLT_MAX, f);
  return f;
}

uint32_t EdgyBits(std::mt19937& gen) {
  // The last two are 2^-64 and 2^64: squared they give 2^-128, a denormal, and 2^128, an overflow.
  static const uint32_t kEdges[] = {0x00000000u, 0x00000001u, 0x007FFFFFu, 0x00800000u, 0x7F7FFFFFu,
                                    0x7F800000u, 0x7FC00000u, 0x3F800000u, 0x1F800000u, 0x5F800000u};
  const uint32_t sign = (gen() & 1u) << 31;
  switch (gen() % 4) {
    case 0: return sign | kEdges[gen() % std::size(kEdges)];
    case 1: return sign | (gen() & 0x007FFFFFu);                                  // denormals
    // The sum runs from 0x1F000000 to 0x5FFFFFFF, so it never reaches the sign bit. Magnitudes lie
    // between 2^-65 and 2^65, and products can leave the normal range at either end.
    case 2: return sign | ((0x1F000000u + (gen() % 0x41000000u)) & 0x7FFFFFFFu);  // large and small
    default: return gen();
  }
}

// Any NaN is accepted where one is wanted, since its payload is not part of the rule; everything
// else must match bit for bit, including the sign of zero. The two patterns only label a failure.
void ExpectLane(float got, float want, const char* op, uint32_t a, uint32_t b) {
  if (std::isnan(want)) {
    ASSERT_TRUE(std::isnan(got)) << op << " " << std::hex << a << " " << b;
  } else {
    ASSERT_EQ(Bits(got), Bits(want)) << op << " " << std::hex << a << " " << b;
  }
}

TEST(Amd3dnPackedFloat, PackedFormsGiveTheLaneRuleBitForBit) {
  std::mt19937 gen(4601);
  for (int i = 0; i < 200000; ++i) {
    const uint32_t d0 = EdgyBits(gen), d1 = EdgyBits(gen), s0 = EdgyBits(gen), s1 = EdgyBits(gen);
    const Mmx d = Mmx::FromDwords(d0, d1), s = Mmx::FromDwords(s0, s1);
    // Inputs are flushed before the scalar operation, so the expected sums and comparison masks
    // both see denormals as signed zeros.
    const float a[2] = {ReadLane(FromBits(d0)), ReadLane(FromBits(d1))};
    const float b[2] = {ReadLane(FromBits(s0)), ReadLane(FromBits(s1))};
    const Mmx sum = simd3dnow::Pfadd(d, s), diff = simd3dnow::Pfsub(d, s), rdiff = simd3dnow::Pfsubr(d, s),
              prod = simd3dnow::Pfmul(d, s), acc = simd3dnow::Pfacc(d, s);
    const Mmx ge = simd3dnow::Pfcmpge(d, s), gt = simd3dnow::Pfcmpgt(d, s), eq = simd3dnow::Pfcmpeq(d, s);
    for (int l = 0; l < 2; ++l) {
      const uint32_t x = l ? d1 : d0, y = l ? s1 : s0;
      ExpectLane(sum.Float(l), WriteLane(a[l] + b[l]), "pfadd", x, y);
      ExpectLane(diff.Float(l), WriteLane(a[l] - b[l]), "pfsub", x, y);
      ExpectLane(rdiff.Float(l), WriteLane(b[l] - a[l]), "pfsubr", x, y);
      ExpectLane(prod.Float(l), WriteLane(a[l] * b[l]), "pfmul", x, y);
      ASSERT_EQ(ge.Dword(l), a[l] >= b[l] ? 0xFFFFFFFFu : 0u) << std::hex << x << " " << y;
      ASSERT_EQ(gt.Dword(l), a[l] > b[l] ? 0xFFFFFFFFu : 0u) << std::hex << x << " " << y;
      ASSERT_EQ(eq.Dword(l), a[l] == b[l] ? 0xFFFFFFFFu : 0u) << std::hex << x << " " << y;
    }
    // Pfacc stays outside the lane loop because it adds the two lanes of one operand instead of
    // matching lanes of both.
    ExpectLane(acc.Lo(), WriteLane(a[0] + a[1]), "pfacc", d0, d1);
    ExpectLane(acc.Hi(), WriteLane(b[0] + b[1]), "pfacc", s0, s1);
  }
}

TEST(Amd3dnPackedInt, PacksGiveTheLaneRuleOverRandomBits) {
  std::mt19937_64 gen(4602);
  // A negative result is sign-extended to 64 bits, so callers must mask it before shifting: an
  // unmasked -1 would set all the lanes above its own.
  auto sat = [](int64_t v, int64_t lo, int64_t hi) { return uint64_t(std::clamp(v, lo, hi)); };
  for (int i = 0; i < 20000; ++i) {
    const Mmx d{gen()}, s{gen()};
    // Expected values are built from the low end, destination lanes first: for the words, k of 0
    // and 1 reads d, and k of 2 and 3 reads s at k - 2.
    uint64_t words = 0, bytes = 0;
    for (int k = 0; k < 4; ++k)
      words |= (sat(int32_t(k < 2 ? d.Dword(k) : s.Dword(k - 2)), -32768, 32767) & 0xFFFF) << (16 * k);
    for (int k = 0; k < 8; ++k)
      bytes |= (sat(int16_t(k < 4 ? d.Word(k) : s.Word(k - 4)), -128, 127) & 0xFF) << (8 * k);
    ASSERT_EQ(simd3dnow::Packssdw(d, s).q, words);
    ASSERT_EQ(simd3dnow::Packsswb(d, s).q, bytes);
  }
}
