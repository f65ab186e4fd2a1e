/*
 * Checks the exact log text of failed validations and reported exceptions, the values exceptions
 * carry, and the guard against nested integrity checks. The log tests compare whole messages, so
 * each space and newline counts.
 */
#include "common/Debug/Exception.h"

#include "common/DataStore/Buffer.h"
#include "common/Debug/Object.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "common/Log/LogTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(ValidationTest, FailedValidationIsOneErrorMessageAndTheNextStatementRuns)
{
    tTestLogFile log;
    int after = 0;
    // Names the line of the validation below, so the two statements must stay next to each other.
    const int line = __LINE__ + 1;
    QV_VALIDATE(1 + 1 == 3);
    after = 1;
    EXPECT_EQ(after, 1);

    const std::string file = QV_SOURCE_FILE;
    EXPECT_EQ(file, "common/Debug/Exception_test.cpp");
    // Print supplies "Unknown Error" when it gets no heading. The "Error!: " before it is not
    // written by Print.
    const std::string expected = "Error!: Unknown Error\n"
                                 "Exception: Validate in \n" +
                                 file + "(" + std::to_string(line) + ")\n\n1 + 1 == 3 failed the validate in " + file +
                                 "(" + std::to_string(line) + ")\n";
    EXPECT_EQ(log.Messages(), expected);
}

TEST(ValidationTest, HoldingConditionReportsNothing)
{
    tTestLogFile log;
    QV_VALIDATE(2 + 2 == 4);
    EXPECT_EQ(log.Messages(), "");
}

TEST(ExceptionTest, ReportWithHeadingAndWithout)
{
    tTestLogFile log;
    const nException::tInvalidAccess access("tLog::tLog", "Log/Log", 213);
    access.Report(nullptr);
    const nException::tBaseException base("Something broke", "Here/There", 7);
    base.Report("My heading");
    // The double space comes from a message that ends in a space, followed by " in ". Print writes
    // two of the three newlines, and the third comes with the end of the message.
    EXPECT_EQ(log.Messages(), "Error!: Unknown Error\nException: Invalid access of a function  in \nLog/Log(213)\n\n\n"
                              "Error!: My heading\nException: Something broke in \nHere/There(7)\n\n\n");
    EXPECT_STREQ(access.GetFunction(), "tLog::tLog");
}

TEST(ExceptionTest, CopiesKeepTheirTexts)
{
    // Starts with other values, so the checks below can pass only if the assignment replaced them.
    nException::tOutOfBounds copy("x", 0, 0, 0, "a", 1);
    {
        // The original is gone before the checks, so the message must live in the copy's own
        // string.
        const nException::tOutOfBounds original("tBuffer", 0, 3, 4, "common/DataStore/Buffer.cpp", 42);
        copy = original;
    }
    EXPECT_STREQ(copy.what(), "Out of bounds");
    EXPECT_STREQ(copy.GetDescription(), "Out of bounds");
    EXPECT_STREQ(copy.GetContainer(), "tBuffer");
    EXPECT_EQ(copy.GetUpperBound(), 3u);
    EXPECT_EQ(copy.GetValue(), 4u);
    EXPECT_EQ(copy.GetLine(), 42u);
}

TEST(ExceptionTest, BufferOutOfBoundsCarriesContainerBoundsAndIndex)
{
    nDataStore::tBuffer buffer;
    buffer.PushByte(1);
    buffer.PushByte(2);
    EXPECT_EQ(buffer.GetByte(1), 2);
    try {
        // Two bytes have the indexes 0 and 1, so 2 is the first one refused. The reported upper
        // bound is the size, 2.
        buffer.GetByte(2);
        FAIL() << "no exception";
    } catch (const nException::tOutOfBounds& e) {
        EXPECT_STREQ(e.GetContainer(), "tBuffer");
        EXPECT_EQ(e.GetLowerBound(), 0u);
        EXPECT_EQ(e.GetUpperBound(), 2u);
        EXPECT_EQ(e.GetValue(), 2u);
    }
}

// Starts a second check of itself from within its own check. It returns false, so a true inner
// result must come from the guard and not from this method.
class tSelfCheckingObject : public tObject {
public:
    bool CheckIntegrity() override
    {
        ++fCalls;
        fInnerResult = RunIntegrityCheck(*this);
        return false;
    }
    int fCalls = 0;
    bool fInnerResult = false;
};

TEST(IntegrityCheckTest, ReentryReturnsTrueAtOnce)
{
    tSelfCheckingObject object;
    // The outer call returns the object's false. The inner one returns true without calling
    // CheckIntegrity again, so the count stays at 1.
    EXPECT_FALSE(RunIntegrityCheck(object));
    EXPECT_EQ(object.fCalls, 1);
    EXPECT_TRUE(object.fInnerResult);
    {
        // Making and destroying the guard adds two calls, which takes the count from 1 to 3.
        tIntegrityCheck guard(object);
    }
    EXPECT_EQ(object.fCalls, 3);
}

}  // namespace
