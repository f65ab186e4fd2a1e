/*
 * Checks capture, appending, filtering and streaming of call stacks. Stacks with known contents
 * come from numbered lines written to a buffer and read back through ReadBody, since AddLine is
 * private. The ignored texts outlive a single stack, so the fixture clears them after each test.
 */
#include "common/Debug/CallStack.h"

#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Debug/Exception.h"

#include <cctype>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

// Sets no limit on the count, so it can also produce the 201 lines that ReadBody must refuse.
nDataStore::tBuffer Lines(uint32_t count, const std::string& prefix = "line ")
{
    nDataStore::tBuffer buffer;
    nDataStore::tOutput output(&buffer);
    output.WriteU32(count);
    for (uint32_t i = 0; i < count; ++i)
        output.WriteString(prefix + std::to_string(i));
    return buffer;
}

tCallStack StackOf(uint32_t count, const std::string& prefix = "line ")
{
    nDataStore::tBuffer buffer = Lines(count, prefix);
    nDataStore::tInput input(&buffer);
    tCallStack stack;
    stack.ReadBody(input);
    return stack;
}

class CallStackTest : public ::testing::Test {
protected:
    // A text such as "line" left in the list would empty the stacks of later tests.
    void TearDown() override { tCallStack::ResetIgnoredTexts(); }
};

}  // namespace

TEST_F(CallStackTest, CaptureNamesEveryFrame)
{
    const tCallStack stack(true);
    ASSERT_GT(stack.GetLineCount(), 2u);
    bool libc = false;
    for (uint32_t i = 0; i < stack.GetLineCount(); ++i) {
        const std::string& line = stack.GetLine(i);
        // "0x" + 16 hex digits + " " + module + ": " + symbol + newline.
        ASSERT_GT(line.size(), 22u) << line;
        EXPECT_EQ(line.substr(0, 2), "0x") << line;
        // Characters 2 to 17 are the address, padded with zeros and in upper case.
        for (std::size_t k = 2; k < 18; ++k)
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(line[k])) && !std::islower(line[k])) << line;
        EXPECT_EQ(line[18], ' ') << line;
        EXPECT_NE(line.find(": ", 19), std::string::npos) << line;
        EXPECT_EQ(line.back(), '\n') << line;
        libc = libc || stack.GetLine(i).find("libc.so") != std::string::npos;
    }
    EXPECT_TRUE(libc);  // the start of the thread lies in the C library

    // An address that no module holds.
    EXPECT_EQ(tCallStack::FrameText(reinterpret_cast<const void*>(0x10)),
              "0x0000000000000010 <unknown module>: <unknown symbol>\n");
}

TEST_F(CallStackTest, AppendStopsAtTwoHundredLines)
{
    // With no place left, Append returns before it adds even the separator.
    tCallStack full = StackOf(200);
    const tCallStack other = StackOf(3, "other ");
    full.Append(other);
    EXPECT_EQ(full.GetLineCount(), 200u);
    EXPECT_EQ(full.GetLine(199), "line 199");

    // 198 lines and the separator make 199, and "other 0" fills the last place. No text is ignored
    // here, so filtering frees nothing and the other two lines are dropped.
    tCallStack room = StackOf(198);
    room.Append(other);
    EXPECT_EQ(room.GetLineCount(), 200u);
    EXPECT_EQ(room.GetLine(198), tCallStack::kNextStack);
    EXPECT_EQ(room.GetLine(199), "other 0");

    // When the stack fills, filtering frees room and copying goes on.
    tCallStack::AddIgnoredText("drop");
    // 199 lines and the separator fill the stack. The first copy then triggers the filter, which
    // leaves just the separator, and the three other lines follow: 4 in all.
    tCallStack mixed = StackOf(199, "drop ");
    mixed.Append(other);
    EXPECT_EQ(mixed.GetLineCount(), 4u);
    EXPECT_EQ(mixed.GetLine(0), tCallStack::kNextStack);
    EXPECT_EQ(mixed.GetLine(3), "other 2");
}

TEST_F(CallStackTest, FilterAndPrint)
{
    tCallStack stack = StackOf(5);
    // Matches one of the five lines, and the rest close up in their old order.
    tCallStack::AddIgnoredText("line 3");
    std::ostringstream text;
    stack.Print(text);
    EXPECT_EQ(text.str(), "line 0\nline 1\nline 2\nline 4\n");
    EXPECT_EQ(stack.GetLineCount(), 4u);

    // This text is part of each remaining line, so the stack ends up empty.
    tCallStack::AddIgnoredText("line");
    stack.Filter();
    EXPECT_EQ(stack.GetLineCount(), 0u);
}

TEST_F(CallStackTest, StreamsAndRefusesMoreThanTwoHundredLines)
{
    const tCallStack stack = StackOf(7);
    nDataStore::tBuffer buffer;
    nDataStore::tOutput output(&buffer);
    stack.WriteBody(output);
    nDataStore::tInput input(&buffer);
    tCallStack copy;
    copy.ReadBody(input);
    ASSERT_EQ(copy.GetLineCount(), 7u);
    EXPECT_EQ(copy.GetLine(6), "line 6");

    // One line above the limit. The count is refused before any line is read, so the 7 lines
    // already held stay.
    nDataStore::tBuffer tooMany = Lines(201);
    nDataStore::tInput hostile(&tooMany);
    EXPECT_THROW(copy.ReadBody(hostile), nException::tOutOfBounds);
    EXPECT_EQ(copy.GetLineCount(), 7u);  // left as it was

    const tCallStack assigned = copy;
    EXPECT_EQ(assigned.GetLine(3), "line 3");
}
