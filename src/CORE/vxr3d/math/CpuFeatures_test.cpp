/*
 * Runs the CPUID decoding against scripted processors, so that vendor and feature combinations can
 * be checked on any machine, and once against the real one. Each scripted case sets the answers,
 * calls the decoder with all outputs and again with none, and expects the same bits. The last test
 * covers the selection of the math routines, which works on global function pointers.
 */
#include "CORE/vxr3d/math/CpuFeatures.h"

#include "CORE/vxr3d/math/MathRoutines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>

namespace {

// Presents a processor of any vendor: the vendor's three registers for function 0 and
// the answers given for the other functions, zero for any not given.
class tFakeCpuIdReader final : public nPlatform::tCpuIdReader {
public:
    // Takes at most 12 characters and pads a shorter name with zeros, so an empty vendor gives
    // three zero registers. The name is split in the order EBX, EDX, ECX, the order in which the
    // decoder joins it.
    tFakeCpuIdReader(const char* vendor, bool available = true) : fAvailable(available)
    {
        char name[12] = {};
        std::memcpy(name, vendor, std::min<size_t>(std::strlen(vendor), 12));
        nPlatform::tCpuIdRegisters identity;
        identity.fEax = 1;
        identity.fEbx = Word(name);
        identity.fEdx = Word(name + 4);
        identity.fEcx = Word(name + 8);
        fAnswers[0] = identity;
    }
    // A second answer for the same function replaces the first.
    void mAnswer(uint32_t function, uint32_t eax, uint32_t edx)
    {
        nPlatform::tCpuIdRegisters registers;
        registers.fEax = eax;
        registers.fEdx = edx;
        fAnswers[function] = registers;
    }
    bool mIsAvailable() const override { return fAvailable; }
    nPlatform::tCpuIdRegisters mRead(uint32_t function) const override
    {
        // Counts reads of functions without an answer too, so zero means that the reader was not
        // consulted at all.
        ++fReads;
        const auto found = fAnswers.find(function);
        return found == fAnswers.end() ? nPlatform::tCpuIdRegisters{} : found->second;
    }
    mutable int fReads = 0;

private:
    // Going through uint8_t keeps a negative char from spreading its sign over the other bytes,
    // and the top byte is widened to 32 unsigned bits before the shift by 24.
    static uint32_t Word(const char* at)
    {
        return static_cast<uint8_t>(at[0]) | static_cast<uint8_t>(at[1]) << 8 | static_cast<uint8_t>(at[2]) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(at[3])) << 24;
    }
    bool fAvailable;
    std::map<uint32_t, nPlatform::tCpuIdRegisters> fAnswers;
};

// Outside the 0 to 15 that a signature field can give, so an output still holding it was not
// written.
constexpr int32_t kUntouched = -7;
constexpr uint32_t kSignature = 0x00000F6Au;  // family 15, model 6, stepping 10

struct tCpuCase {
    const char* fName;
    const char* fVendor;
    uint32_t fFeatureEdx;       // function 1
    uint32_t fHighestExtended;  // function 0x80000000
    uint32_t fExtendedEdx;      // function 0x80000001
    uint32_t fFeatures;
    bool fSignatureWritten;
};

void PrintTo(const tCpuCase& c, std::ostream* out)
{
    *out << c.fName << " (" << c.fVendor << ")";
}

class CpuFeatures : public ::testing::TestWithParam<tCpuCase> {};

TEST_P(CpuFeatures, DecodesTheVendorsAnswers)
{
    const tCpuCase& c = GetParam();
    tFakeCpuIdReader reader(c.fVendor);
    reader.mAnswer(1, kSignature, c.fFeatureEdx);
    reader.mAnswer(0x80000000u, c.fHighestExtended, 0);
    reader.mAnswer(0x80000001u, 0, c.fExtendedEdx);
    char vendor[kCpuVendorSize];
    // Leaves no zero in the buffer, so for a 12-character vendor the string comparison depends on
    // the decoder writing the terminator.
    std::memset(vendor, 'x', sizeof vendor);
    int32_t family = kUntouched;
    int32_t model = kUntouched;
    int32_t stepping = kUntouched;
    int32_t reserved = kUntouched;
    EXPECT_EQ(GetCPUFeatures(reader, vendor, &family, &model, &stepping, &reserved), c.fFeatures);
    EXPECT_STREQ(vendor, c.fVendor);
    // 0xF6A splits into its three hex digits: F = 15, 6, and A = 10.
    EXPECT_EQ(family, c.fSignatureWritten ? 15 : kUntouched);
    EXPECT_EQ(model, c.fSignatureWritten ? 6 : kUntouched);
    EXPECT_EQ(stepping, c.fSignatureWritten ? 10 : kUntouched);
    EXPECT_EQ(reserved, kUntouched);
    // Null outputs are allowed everywhere and give the same bits.
    EXPECT_EQ(GetCPUFeatures(reader, nullptr, nullptr, nullptr, nullptr, nullptr), c.fFeatures);
}

constexpr uint32_t kMmxBit = 1u << 23;
constexpr uint32_t kSseBit = 1u << 25;
constexpr uint32_t k3DNowBit = 1u << 31;

// Several cases offer bits that must be ignored. The unknown vendor sets every feature bit and
// still gets 0x1; Intel's 3DNow! bit and AMD's SSE bit are dropped. AmdNoExtendedFunction reports
// 0x80000000 as its highest function, one short of 0x80000001, so its 3DNow! bit does not count.
// AmdNo3DNow sets every extended bit except 31, which catches a test of the wrong bit.
INSTANTIATE_TEST_SUITE_P(
    Vendors, CpuFeatures,
    ::testing::Values(tCpuCase{"UnknownVendor", "CyrixInstead", kMmxBit | kSseBit, 0x80000001u, k3DNowBit, 0x1, false},
                      tCpuCase{"EmptyVendor", "", kMmxBit, 0, 0, 0x1, false},
                      tCpuCase{"IntelBare", "GenuineIntel", 0, 0x80000001u, k3DNowBit, 0x1 | 0x2, true},
                      tCpuCase{"IntelMmxSse", "GenuineIntel", kMmxBit | kSseBit, 0x80000008u, k3DNowBit,
                               0x1 | 0x2 | 0x100 | 0x400, true},
                      tCpuCase{"AmdMmxSse3DNow", "AuthenticAMD", kMmxBit | kSseBit, 0x80000001u, k3DNowBit,
                               0x1 | 0x4 | 0x100 | 0x200, true},
                      tCpuCase{"AmdNoExtendedFunction", "AuthenticAMD", kMmxBit, 0x80000000u, k3DNowBit,
                               0x1 | 0x4 | 0x100, true},
                      tCpuCase{"AmdNo3DNow", "AuthenticAMD", 0, 0x80000008u, ~k3DNowBit, 0x1 | 0x4, true}),
    [](const ::testing::TestParamInfo<tCpuCase>& info) { return std::string(info.param.fName); });

TEST(CpuFeaturesProbe, NoIdentificationInstructionGivesZero)
{
    tFakeCpuIdReader reader("GenuineIntel", false);
    char vendor[kCpuVendorSize] = "unchanged";
    int32_t family = kUntouched;
    EXPECT_EQ(GetCPUFeatures(reader, vendor, &family, nullptr, nullptr, nullptr), 0u);
    EXPECT_STREQ(vendor, "unchanged");
    EXPECT_EQ(family, kUntouched);
    // Availability is asked before any read, so even function 0 stays untouched.
    EXPECT_EQ(reader.fReads, 0);
}

TEST(CpuFeaturesProbe, ThisProcessorIsIdentified)
{
    // Depends on the machine: the processor must offer the identification instruction and a vendor
    // name of 12 non-zero characters.
    char vendor[kCpuVendorSize];
    const uint32_t features = GetCPUFeatures(vendor, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(features & kCpuIdentification, kCpuIdentification);
    EXPECT_EQ(std::strlen(vendor), 12u);
}

// Gives 0.5 whatever the input; the selection test needs only a routine whose address differs from
// GenericSqrt.
void TestSqrt(float, float* out)
{
    *out = 0.5f;
}

TEST(MathRoutines, SelectionAlwaysInstallsTheGenericRoutines)
{
    gSqrtRoutine = &TestSqrt;
    gMatMulRoutine = [](const float*, const float*, float*) {};
    gTransformPoint4Routine = [](const float*, const tVector3*, float*) {};
    gInverseRotateRoutine = [](const float*, const tVector3*, tVector3*) {};
    SelectMathRoutines();
    EXPECT_EQ(gSqrtRoutine, &GenericSqrt);
    EXPECT_EQ(gMatMulRoutine, nullptr);
    EXPECT_EQ(gTransformPoint4Routine, nullptr);
    EXPECT_EQ(gInverseRotateRoutine, nullptr);
    float root = 0.0f;
    GenericSqrt(2.0f, &root);
    // The expected root is computed in double and rounded once to float, and must match exactly.
    EXPECT_EQ(root, static_cast<float>(std::sqrt(2.0)));
    EXPECT_EQ(tVector3(0.0f, 3.0f, 4.0f).mLength(), 5.0f);
}

}  // namespace
