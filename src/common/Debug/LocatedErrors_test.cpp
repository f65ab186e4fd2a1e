// The source names and lines that located errors report are fixed values, the same
// whatever the layout of this tree; each case makes one of them happen for real.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>

#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/DataStore/Streamable.h"
#include "common/Database/StreamBuffer.h"
#include "common/Debug/CallStack.h"
#include "common/Debug/Exception.h"
#include "common/Log/Log.h"
#include "common/ProcessSwitches.h"

namespace {

struct tLocatedCase {
    const char* fCase;
    std::function<void()> fFail;
    const char* fFile;
    uint32_t fLine;
};

void PrintTo(const tLocatedCase& c, std::ostream* out) { *out << c.fCase; }

class LocatedErrorTest : public testing::TestWithParam<tLocatedCase> {
protected:
    void SetUp() override { nCommon::ResetProcessSwitches(); }
    void TearDown() override { nCommon::ResetProcessSwitches(); }
};

TEST_P(LocatedErrorTest, ReportsTheFixedSourceAndLine)
{
    const tLocatedCase& c = GetParam();
    try {
        c.fFail();
        ADD_FAILURE() << "nothing thrown";
    } catch (const nException::tBaseException& error) {
        EXPECT_STREQ(error.GetFile(), c.fFile);
        EXPECT_EQ(error.GetLine(), c.fLine);
    }
}

void GetByteOutside()
{
    nDataStore::tBuffer buffer;
    buffer.PushByte(1);
    buffer.GetByte(1);
}

void ReadOutside()
{
    nDataStore::tBuffer buffer;
    buffer.PushByte(1);
    char bytes[2];
    buffer.Read(bytes, 2, 0);
}

void InputPastTheEnd()
{
    nDataStore::tBuffer buffer;
    buffer.PushByte(1);
    nDataStore::tInput input(&buffer);
    uint32_t value = 0;
    input.BufferTransfer32(value);
}

void StreamBufferCutShort()
{
    std::istringstream stream(std::string("\x08\x00\x00\x00" "abc", 7));
    nDataStore::tBuffer buffer;
    nDataStore::ReadStreamBuffer(stream, buffer);
}

void ClassCheckFails()
{
    nDataStore::tBuffer buffer;
    {
        nDataStore::tOutput output(&buffer);
        output.WriteU8(0).WriteU32(0x12345678u).WriteU32(0u);
    }
    nDataStore::tInput input(&buffer);
    tCallStack stack;
    nDataStore::ReadStreamable(input, stack);
}

void CopyTheLog()
{
    nLog::tLog copy(*nLog::tLog::Instance());
}

void AssignTheLog()
{
    nLog::tLog other;
    other = *nLog::tLog::Instance();
}

INSTANTIATE_TEST_SUITE_P(
    Sites, LocatedErrorTest,
    testing::Values(tLocatedCase{"BufferGetByte", GetByteOutside, "common/datastore/DataStoreBuffer", 117},
                    tLocatedCase{"BufferRead", ReadOutside, "common/datastore/DataStoreBuffer", 129},
                    tLocatedCase{"InputPastTheEnd", InputPastTheEnd, "common/datastore/DataStoreBuffer", 129},
                    tLocatedCase{"StreamBufferCutShort", StreamBufferCutShort, "common/datastore/DataStoreBuffer", 31},
                    tLocatedCase{"StreamableClassCheck", ClassCheckFails, "DataStore/Streamable", 147},
                    tLocatedCase{"LogCopy", CopyTheLog, "Log/Log", 213},
                    tLocatedCase{"LogAssignment", AssignTheLog, "Log/Log", 220}),
    [](const testing::TestParamInfo<tLocatedCase>& info) { return std::string(info.param.fCase); });

}  // namespace
