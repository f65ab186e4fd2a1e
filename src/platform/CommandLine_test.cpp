/*
 * Covers the joining on fixed argument blocks and the saved text on this very process.
 */
#include "platform/CommandLine.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(CommandLineTest, JoinsArgumentsQuotingThoseWithBlanks)
{
    using namespace std::string_literals;
    struct tCase {
        std::string fArguments;
        const char* fText;
    };
    // The s suffix keeps the NULs inside each literal. In the fifth case the empty argument adds
    // only its separator, hence two blanks.
    const tCase cases[] = {
        {"prog\0-a\0b\0"s, "prog -a b"},
        {"/opt/my game/prog\0-w\0"s, "\"/opt/my game/prog\" -w"},
        {"prog\0tab\there\0"s, "prog \"tab\there\""},
        {"prog"s, "prog"},
        {"prog\0\0x\0"s, "prog  x"},
        {""s, ""},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(nPlatform::JoinCommandLine(c.fArguments), c.fText) << c.fText;
}

TEST(CommandLineTest, ReadsThisProcessAndASavedTextReplacesIt)
{
    const std::string read = nPlatform::CommandLine();
    EXPECT_NE(read.find("platform_tests"), std::string::npos) << read;
    nPlatform::SaveCommandLine("\"/x y/game\" -window");
    EXPECT_EQ(nPlatform::CommandLine(), "\"/x y/game\" -window");
    // The saved text is shared by the whole process, so the original is put back for later tests.
    nPlatform::SaveCommandLine(read);
    EXPECT_EQ(nPlatform::CommandLine(), read);
}

}  // namespace
