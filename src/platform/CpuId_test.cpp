#include "platform/CpuId.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(CpuId, ProcessorReaderAnswersFunctionZero)
{
    const nPlatform::tCpuIdReader& reader = nPlatform::GetProcessorCpuIdReader();
    EXPECT_EQ(&reader, &nPlatform::GetProcessorCpuIdReader());
    ASSERT_TRUE(reader.mIsAvailable());
    const nPlatform::tCpuIdRegisters first = reader.mRead(0);
    const nPlatform::tCpuIdRegisters second = reader.mRead(0);
    // The same question gets the same answer: the highest function and the vendor.
    EXPECT_EQ(first.fEax, second.fEax);
    EXPECT_EQ(first.fEbx, second.fEbx);
    EXPECT_EQ(first.fEcx, second.fEcx);
    EXPECT_EQ(first.fEdx, second.fEdx);
#if defined(__x86_64__)
    // Every x86-64 processor has function 1 and names a vendor of printable characters.
    EXPECT_GE(first.fEax, 1u);
    char vendor[13] = {};
    std::memcpy(vendor, &first.fEbx, 4);
    std::memcpy(vendor + 4, &first.fEdx, 4);
    std::memcpy(vendor + 8, &first.fEcx, 4);
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(vendor[i] >= 0x20 && vendor[i] < 0x7F) << vendor;
    // x86-64 implies the floating-point unit and MMX (function 1, edx bits 0 and 23).
    const nPlatform::tCpuIdRegisters features = reader.mRead(1);
    EXPECT_NE(features.fEdx & 0x1u, 0u);
    EXPECT_NE(features.fEdx & 0x800000u, 0u);
#else
    EXPECT_EQ(first.fEax, 0u);
    EXPECT_EQ(first.fEbx, 0u);
#endif
}

}  // namespace
