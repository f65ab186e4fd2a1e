/*
 * Checks what a channel sends and with which mask. The fixture starts a debug part and captures
 * its prints in fSent, where a prefix and its text show up as two entries. Switches are
 * process-wide, so the rig's constructor resets them for each fixture test; tests that look at the
 * text alone turn the prefix off first. The log tests read real files instead, and the last two
 * tests work without the fixture.
 */
#include "Vantor/Base/Debug/Say.h"

#include "Vantor/Base/Debug/DebugTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using tSent = std::vector<std::pair<std::string, uint32_t>>;

// A started debug part whose prints are captured with their masks.
class SayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fRig.mStart();
        tDebugPart::mSetCapture([this](std::string_view text, uint32_t mask) { fSent.emplace_back(text, mask); });
    }
    // The capture holds a pointer to this fixture, so it must be gone before the fixture is
    // destroyed.
    void TearDown() override { tDebugPart::mSetCapture({}); }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& sent : fSent)
            texts.push_back(sent.first);
        return texts;
    }

    nDebugTest::tRig fRig;
    tSent fSent;
};

TEST_F(SayTest, PrefixOfNameAndLevelGoesFirstWithTheChannelMask)
{
    tSay say("net", 6);
    say.mPrintfLevel(3, "%s", "hi");
    // The name is right-aligned in 8 places and the level in 5, hence five spaces before "net" and
    // four before 3.
    EXPECT_EQ(fSent, (tSent{{"(     net)<    3> ", 6}, {"hi", 6}}));
}

TEST_F(SayTest, PrefixParts)
{
    struct {
        bool name, level;
        int32_t indent;
        char pad;
        const char* prefix;  // null: no prefix call
    } cases[] = {
        {false, false, 0, ' ', nullptr},
        {true, false, 0, ' ', "(     net)"},
        {false, true, 0, ' ', "<    0> "},
        {false, false, 3, '.', "..."},
        {true, true, 2, '-', "(     net)<    0> --"},
        {false, false, -4, '.', nullptr},
    };
    for (const auto& c : cases) {
        // Puts both prefix switches back before each case sets its own; the channel is new each
        // time too, so no indent or pad character carries over.
        tSay::ResetSwitches();
        tSay::mSetShowName(c.name);
        tSay::mSetShowLevel(c.level);
        tSay say("net", 2);
        say.mSetIndent(c.indent);
        say.mSetPadChar(c.pad);
        fSent.clear();
        say.mPrintf("text");
        std::vector<std::string> expected;
        if (c.prefix)
            expected.push_back(c.prefix);
        expected.push_back("text");
        EXPECT_EQ(Texts(), expected) << c.name << c.level << c.indent;
    }
}

TEST_F(SayTest, PrefixIsBoundedBy511Characters)
{
    tSay say(std::string(100, 'n').c_str(), 2);
    EXPECT_EQ(std::string(say.mGetName()), std::string(79, 'n'));
    // The name part takes 81 characters and the level part 8, which leaves 422 of the 5000 pad
    // characters within 511.
    say.mSetIndent(5000);
    say.mPrintf("x");
    ASSERT_EQ(fSent.size(), 2u);
    EXPECT_EQ(fSent[0].first.size(), 511u);
    EXPECT_EQ(fSent[0].first.substr(0, 82), "(" + std::string(79, 'n') + ")<");
    EXPECT_EQ(fSent[0].first.back(), ' ');

    tSay unnamed(nullptr, 2);
    EXPECT_STREQ(unnamed.mGetName(), "");
}

TEST_F(SayTest, ThresholdEnableAndMasterSwitchFilter)
{
    tSay::mSetShowName(false);
    tSay::mSetShowLevel(false);
    tSay say("t", 2);
    say.mSetLevel(5);
    say.mPrintf("level 0");
    say.mPrintfLevel(4, "level 4");
    // A level equal to the threshold passes, here and at -2 below.
    say.mPrintfLevel(5, "level 5");
    say.mSetLevel(-2);
    say.mPrintfLevel(-3, "level -3");
    say.mPrintfLevel(-2, "level -2");
    say.mSetEnabled(false);
    say.mPrintfLevel(9, "disabled");
    // The raw form skips mSay, so neither the disabled channel nor the threshold stops it.
    tSay::mPrintfRaw(say, "raw %d", 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"level 5", "level -2", "raw 1"}));
}

TEST_F(SayTest, RepeatDividerPrintsEveryNPlusFirstCall)
{
    tSay::mSetShowName(false);
    tSay::mSetShowLevel(false);
    tSay say("t", 2);
    say.mSetEvery(2);
    for (int call = 1; call <= 10; ++call)
        say.mPrintf("%d", call);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"3", "6", "9"}));

    fSent.clear();
    // The countdown starts at -1 and is already negative at the first call, so nothing is held
    // back.
    say.mSetEvery(-1);
    for (int call = 1; call <= 3; ++call)
        say.mPrintf("%d", call);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(SayTest, MasterSwitchIsSetOnceAndASecondSettingIsReported)
{
    tSay say("t", 2);
    tSay::mSetMasterOnOff(false);
    say.mPrintf("muted");
    tSay::mPrintfRaw(say, "raw");
    // The refused setting leaves the master off, so "still muted" does not arrive. The report
    // carries its own mask 22, not the channel's 2.
    tSay::mSetMasterOnOff(true);
    say.mPrintf("still muted");
    EXPECT_EQ(fSent, (tSent{{"raw", 2}, {"tSay::mSetMasterOnOff(): Can only be called once\n", 22}}));
}

TEST_F(SayTest, FormattedTextIsCutAt1023Characters)
{
    tSay say("t", 2);
    tSay::mPrintfRaw(say, "%s", std::string(3000, 'z').c_str());
    ASSERT_EQ(fSent.size(), 1u);
    EXPECT_EQ(fSent[0].first, std::string(1023, 'z'));
}

TEST_F(SayTest, IndentTargetsAndCount)
{
    // Compared with a starting count because other channels, such as the global one, are alive as
    // well.
    int32_t before = tSay::LiveCount();
    {
        tSay say("t", 2 | 128);
        EXPECT_EQ(tSay::LiveCount(), before + 1);
        say.mSetIndent(4);
        EXPECT_EQ(say.mAddIndent(-10), 0);
        EXPECT_EQ(say.mAddIndent(3), 3);
        // Only device bits are taken: 4 and 8 join 2 and 128, while 64 and 256 are ignored.
        say.mAddTargets(4 | 8 | 64 | 256);
        EXPECT_EQ(say.mGetTargets(), 2u | 4 | 8 | 128);
        // Removal has the same limit, so 2 is cleared and 128 stays.
        say.mRemoveTargets(2 | 128);
        EXPECT_EQ(say.mGetTargets(), 4u | 8 | 128);
    }
    EXPECT_EQ(tSay::LiveCount(), before);
}

TEST_F(SayTest, OwnLogFileKeepsItsBitInTheMaskAfterClosing)
{
    // The results are read from the files here, so the capture from SetUp is removed.
    tDebugPart::mSetCapture({});
    tSay::mSetShowName(false);
    tSay::mSetShowLevel(false);
    // With no targets of its own, the channel reaches nothing but its log file.
    tSay say("t", 0);
    std::string first = fRig.mFile("first.log");
    std::string second = fRig.mFile("second.log");

    EXPECT_FALSE(say.mCloseLog()) << "no log file yet";
    ASSERT_TRUE(say.mOpenLog(first.c_str()));
    EXPECT_EQ(say.mGetLogBit(), 64u);
    EXPECT_EQ(say.mGetTargets(), 64u);
    say.mPrintf("one\n");
    EXPECT_TRUE(say.mCloseLog());
    EXPECT_EQ(say.mGetLogBit(), 0u);
    EXPECT_EQ(say.mGetTargets(), 64u);
    // The mask still has bit 64, but no file is open behind it; the check on the first file shows
    // that this text did not get there.
    say.mPrintf("dropped\n");

    // Another file takes the bit: the channel's text goes into it.
    ASSERT_EQ(tDebugPart::Instance()->mOpenLog(second.c_str(), false, true), 64u);
    say.mPrintf("two\n");
    // The channel did not open this file and its log bit is 0, so its own mCloseLog would return
    // false and leave the file open.
    tDebugPart::Instance()->mCloseLogByBit(64);

    std::string a = nPlatform::ReadFileText(first);
    std::string b = nPlatform::ReadFileText(second);
    // Skips the header: the search finds the end of its line, and 4 is the length of the "==" and
    // CR LF found there.
    EXPECT_EQ(a.substr(a.find("==\r\n") + 4), "one\r\n");
    EXPECT_EQ(b.substr(b.find("==\r\n") + 4), "two\r\n");

    // The folder does not exist, so the open fails and no log bit is recorded.
    EXPECT_FALSE(say.mOpenLog(fRig.mFile("missing/folder.log").c_str()));
    EXPECT_EQ(say.mGetLogBit(), 0u);
}

TEST_F(SayTest, ReopeningReplacesTheFileAndClosesTheOldOne)
{
    tSay say("t", 2);
    std::string name = fRig.mFile("r.log");
    ASSERT_TRUE(say.mOpenLog(name.c_str()));
    ASSERT_TRUE(say.mOpenLog(name.c_str()));  // closed first, so the same target is taken again
    EXPECT_EQ(say.mGetLogBit(), 64u);
    std::string text = nPlatform::ReadFileText(name);
    EXPECT_EQ(text.find("== Log file opened at "), 0u);
    // The search starts at 1 to pass the header at position 0; a second header would mean the file
    // had been appended to.
    EXPECT_EQ(text.find("== Log file", 1), std::string::npos) << "replaced, not appended";
}

TEST(SayWithoutDebugPart, PrintingDropsTheTextAndALaterDebugPartPrintsAgain)
{
    {
        tPart::tRegistrySandbox sandbox;
        // Makes the first mSetMasterOnOff below count as the first setting, so that the second one
        // takes the reporting path.
        tSay::ResetSwitches();
        tSay say("t", 2);
        EXPECT_NO_THROW(say.mPrintf("dropped %d", 1));
        EXPECT_NO_THROW(say.mPrintfLevel(3, "dropped %d", 2));
        EXPECT_NO_THROW(tSay::mPrintfRaw(say, "dropped %d", 3));
        tSay::mSetMasterOnOff(true);
        EXPECT_NO_THROW(tSay::mSetMasterOnOff(true)) << "the second call's report is dropped as well";
    }
    // The rig's constructor resets the switches again, so the settings made above have no effect
    // from here on.
    nDebugTest::tRig rig;
    rig.mStart();
    tDebugPart::tCaptureText capture;
    // With the prefix on, the captured text would hold more than "kept".
    tSay::mSetShowName(false);
    tSay::mSetShowLevel(false);
    tSay say("t", 2);
    say.mPrintf("kept");
    EXPECT_EQ(capture.mText(), "kept");
    // This test has no fixture, so it restores the process-wide switches itself for whatever runs
    // next.
    tSay::ResetSwitches();
}

TEST(SayGlobal, TheGlobalChannelUsesTheDefaultTarget)
{
    EXPECT_STREQ(gGlobalSay.mGetName(), "Global Say");
    EXPECT_EQ(gGlobalSay.mGetTargets(), 1u);
}

}  // namespace
