/*
 * Checks the colour lookup against real settings files, the ordering of detail times, and the
 * stream and SQL forms of a story. The colour cases run in a temporary folder because the settings
 * are found through the current directory. Golden supplies one fixed story for the exact byte and
 * text comparisons, and a table of layouts drives the reading of old versions. Every fixture value
 * that a default could also produce is avoided where a skipped read has to show.
 */
#include "Meta/MetaDatabase/NewsStory.h"

#include "common/DataStore/SettingsInstances.h"
#include "common/Log/LogTestSupport.h"
#include "common/ProcessSwitches.h"
#include "common/Timer/DateAndTime.h"
#include "missions/records/testing/StreamTestSupport.h"
#include "platform/testing/FolderTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nStreamTest::tBytes;
using tDetailTime = tNewsStory::tDetailTime;

struct tComponentCase {
    const char* fName;
    const char* fLine;  // the "Red" entry; none when empty
    // Expected red, which is the lowest byte of the colour LookupColor returns.
    uint32_t fComponent;
};

void PrintTo(const tComponentCase& c, std::ostream* out)
{
    *out << c.fName;
}

// Runs in a folder whose server settings hold the colour of the empire's "Med" channel.
class NewsStoryColorTest : public testing::TestWithParam<tComponentCase> {
protected:
    // The settings file has to be in place before anything asks for the settings instance, so it
    // is written here and the profile follows in WriteColor.
    void SetUp() override
    {
        fOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
    }
    void TearDown() override
    {
        // The process leaves the folder while fFolder still exists, as the fixture's members
        // outlive TearDown. Dropping the instance keeps one case's colours from reaching the next.
        std::filesystem::current_path(fOldFolder);
        tServerSettings::ResetInstance();
    }
    void WriteColor(const std::string& entries)
    {
        // The profile's name and the section together make the key prefix
        // "News/Channel/Color/Empire/Med" that LookupColor builds. The entries go last so that
        // they fall inside that section.
        fFolder.Write("Profiles/News.gf", "Name = News\r\n[Channel/Color/Empire/Med]\r\n" + entries);
        tServerSettings::Instance()->SelectProfile("None");
    }

    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
};

TEST_P(NewsStoryColorTest, EachComponentIsLimitedToAByte)
{
    // The case's component as red, blue 0.5, green absent (1.0).
    WriteColor(std::string(GetParam().fLine) + "Blue = 0.5\r\n");
    // Category kEmpire and urgency 3 select "/Empire" and "/Med", the one channel the profile
    // defines.
    const tNewsStory story("Hi", tNewsStory::kEmpire, 3, 2, 0);
    // Green and blue are the same in each case, so a red that spilled over its byte would change
    // them and fail the comparison.
    EXPECT_EQ(story.LookupColor(), GetParam().fComponent + 255 * 256 + 127 * 65536);
}

// "Two" and "Huge" go past the upper limit and "Negative" below the lower one. "NaN" needs its own
// branch, since clamping would let it through. "Missing" relies on the 1.0 default.
const tComponentCase kComponentCases[] = {
    {"One", "Red = 1.0\r\n", 255},     {"Half", "Red = 0.5\r\n", 127},
    {"Zero", "Red = 0.0\r\n", 0},      {"Two", "Red = 2.0\r\n", 255},
    {"Negative", "Red = -0.5\r\n", 0}, {"NaN", "Red = nan.\r\n", 0},
    {"Huge", "Red = 1e30.\r\n", 255},  {"Missing", "", 255},
};

INSTANTIATE_TEST_SUITE_P(Cases, NewsStoryColorTest, testing::ValuesIn(kComponentCases),
                         [](const testing::TestParamInfo<tComponentCase>& info) { return info.param.fName; });

TEST(NewsStoryTest, ACategoryOrUrgencyOutsideTheTablesIsLoggedThenThrown)
{
    tTestLogFile log;
    // Category 3 is the first number past the table; urgency 0 is valid, so the category alone can
    // cause the throw.
    tNewsStory story("Hi", 3, 0, 0, 0);
    EXPECT_THROW(story.LookupColor(), nException::tBaseException);
    EXPECT_NE(log.Messages().find("NewsStory asked for a category that does not exsist"), std::string::npos)
        << log.Messages();
    // The category is put right first, as its check would otherwise hide the one for the urgency.
    // Urgency 6 is the first past its table.
    story.SetCategory(2).SetUrgency(6);
    EXPECT_THROW(story.LookupColor(), nException::tBaseException);
    EXPECT_NE(log.Messages().find("NewsStory asked for an urgency that does not exist"), std::string::npos)
        << log.Messages();
}

TEST(NewsStoryTest, DetailTimesOrderBySecondsThenCounter)
{
    // Compared as signed, 0xFFFFFFFF would be -1 and sort before 9; this pins the unsigned
    // comparison of the counter.
    EXPECT_TRUE(tDetailTime(5, 9) < tDetailTime(5, 0xFFFFFFFFu));
    EXPECT_FALSE(tDetailTime(5, 0xFFFFFFFFu) < tDetailTime(5, 9));
    // The seconds are signed: taken as unsigned, -1 would be the latest time there is.
    EXPECT_TRUE(tDetailTime(-1, 9) < tDetailTime(0, 0));
    EXPECT_FALSE(tDetailTime(0, 0) < tDetailTime(-1, 9));
    EXPECT_FALSE(tDetailTime(5, 9) < tDetailTime(5, 9));
    EXPECT_TRUE(tDetailTime(5, 9) == tDetailTime(5, 9));
}

TEST(NewsStoryTest, AStoryIsStampedWhenMade)
{
    // The stamp is bracketed by two clock readings instead of compared with one, so a second that
    // ticks over in between does not fail the test.
    const int32_t before = tDateAndTime().GetTime();
    const tNewsStory story("Hi", 0, 0, 0, 0);
    EXPECT_GE(story.GetDetailTime().GetSeconds(), before);
    EXPECT_LE(story.GetDetailTime().GetSeconds(), tDateAndTime().GetTime());
    EXPECT_EQ(story.GetText(0), "Hi");
}

tNewsStory Golden()
{
    tNewsStory story("Hi", 1, 3, 2, 65280);
    // Replaces the construction stamp, which differs from run to run and would make exact
    // comparisons impossible.
    story.SetTime(100, 7);
    story.SetID(nDatabase::tID(5));
    return story;
}

// With output flags 0 no version byte precedes the story or its nested time, which leaves 29
// bytes: 8 for the base part, 3 levels, 4 + 2 for the text, 8 for the time and 4 for the colour.
const tBytes kGolden = {0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0x01, 0x02, 0x00, 0x00, 0x00,
                        0x48, 0x69, 0x64, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00};

TEST(NewsStoryTest, StreamAndSQLTexts)
{
    // The campaign's output flags: the idiom's blob carries no framing.
    nCommon::ProcessSwitches().fDefaultOutputFlags = 0;
    const tNewsStory story = Golden();
    EXPECT_EQ(nStreamTest::Written(story, 0), kGolden);
    std::ostringstream values;
    story.WriteSQLValues(values, false);
    // The blob size 10 is a 4-byte text count, a 4-byte length and the two letters of "Hi".
    EXPECT_EQ(values.str(),
              "Values( 5, '1969-12-31 19:00:00', 0, 2, 3, 1, 10, '01000000020000004869', 100, 7, 65280 )");
    std::ostringstream assignments;
    story.WriteSQLAssignments(&assignments, false);
    EXPECT_EQ(assignments.str(), "Persistence=2, Urgency=3, Category=1,  IdiomSize=10, Idiom='01000000020000004869', "
                                 "Time=100, TimeDetail=7, Color=65280");
    tNewsStory late = Golden();
    // The largest counter shows that the SQL column gets the signed form, -1.
    late.SetTime(100, 0xFFFFFFFFu);
    std::ostringstream lateValues;
    late.WriteSQLValues(lateValues, true);
    EXPECT_NE(lateValues.str().find(", 100, -1, 65280 )"), std::string::npos) << lateValues.str();
}

// A story without text (as a reader or an old record's empty idiom leaves it) is
// written with an empty text, which reads back as the text of both languages and then
// writes the same bytes: a campaign holding one is still saved whole.
TEST(NewsStoryTest, AStoryWithoutTextIsWrittenWithAnEmptyText)
{
    tNewsStory story;
    story.SetID(nDatabase::tID(5));
    story.SetPersistence(2).SetUrgency(3).SetCategory(1);
    story.SetTime(100, 7);
    story.SetColor(65280);
    // Two bytes shorter than kGolden, as the text shrinks to its length word, now 0.
    const tBytes expected = {0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0x01, 0x00, 0x00, 0x00,
                             0x00, 0x64, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00};
    const tBytes written = nStreamTest::Written(story, 0);
    EXPECT_EQ(written, expected);
    tNewsStory back;
    // The bytes carry no version of their own and are read as the current layout, hence the text
    // in both languages below.
    EXPECT_EQ(nStreamTest::ReadInto(back, written, 8), written.size());
    EXPECT_EQ(back.GetIdiom().GetTexts(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(nStreamTest::Written(back, 0), written);
}

struct tVersionCase {
    const char* fName;
    uint8_t fVersion;
    tBytes fBody;  // after the version byte and the base part (flags 4)
    std::vector<std::string> fTexts;
    // Expected after the read; 9 means the story's earlier value must have stayed.
    uint8_t fPersistence;
};

void PrintTo(const tVersionCase& c, std::ostream* out)
{
    *out << c.fName;
}

class NewsStoryVersionTest : public testing::TestWithParam<tVersionCase> {};

// Time as a nested value (its version byte, 100, 7), colour 65280.
const tBytes kTail = {0x00, 0x64, 0, 0, 0, 0x07, 0, 0, 0, 0x00, 0xFF, 0, 0};
// The whole idiom nested: its version byte, two texts "Hi" and "Du".
const tBytes kIdiom = {0x00, 2, 0, 0, 0, 2, 0, 0, 0, 'H', 'i', 2, 0, 0, 0, 'D', 'u'};

// Lets a case spell its body section by section, with the shared idiom and tail named once.
tBytes Concat(std::initializer_list<tBytes> parts)
{
    tBytes bytes;
    for (const tBytes& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

TEST_P(NewsStoryVersionTest, ReadsItsLayoutAndWritesTheCurrent)
{
    const tVersionCase& c = GetParam();
    // The version byte, the nested ID's version byte, ID 0 and lock 0, the body.
    const tBytes bytes = Concat({{c.fVersion, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}, c.fBody});
    // Starts with values unlike the expected ones, so a field the read skips is noticed. "old" and
    // 9 are also what the unknown version has to leave in place.
    tNewsStory story("old", 0, 0, 9, 0);
    EXPECT_EQ(nStreamTest::ReadInto(story, bytes, 4), bytes.size());
    EXPECT_EQ(story.GetIdiom().GetTexts(), c.fTexts);
    EXPECT_EQ(story.GetPersistence(), c.fPersistence);
    // Holds after each case, the unknown version included: the version read from the stream does
    // not stay on the object.
    EXPECT_EQ(story.GetVersion(), tNewsStory::kVersion);
    // An empty body marks the unknown version, for which the fields checked below were never in
    // the stream.
    if (c.fBody.empty())
        return;
    EXPECT_EQ(story.GetUrgency(), 3);
    EXPECT_EQ(story.GetCategory(), 1);
    EXPECT_EQ(story.GetDetailTime(), tDetailTime(100, 7));
    EXPECT_EQ(story.GetColor(), 65280u);
    // Written back as version 3: the text of language 0 alone.
    const tBytes written = nStreamTest::Written(story, 1);
    EXPECT_EQ(written[0], tNewsStory::kVersion);
    // Input that ends early must throw at whatever point it is cut.
    nStreamTest::ExpectEveryCutThrows<tNewsStory>(bytes, 4);
}

// "V3" repeats its one text for language 1, while "V1" has language 0 alone. "V0" stores a
// persistence of 0x0102 to show that the low byte, 2, is kept. "V4" consists of the base part
// only.
const tVersionCase kVersionCases[] = {
    {"V3", 3, Concat({{2, 3, 1, 2, 0, 0, 0, 'H', 'i'}, kTail}), {"Hi", "Hi"}, 2},
    {"V2", 2, Concat({{2, 3, 1}, kIdiom, kTail}), {"Hi", "Du"}, 2},
    {"V2WithoutText", 2, Concat({{2, 3, 1}, {0x00, 0, 0, 0, 0}, kTail}), {}, 2},
    {"V1", 1, Concat({{2, 3, 1, 2, 0, 0, 0, 'H', 'i'}, kTail}), {"Hi"}, 2},
    {"V0", 0, Concat({{0x02, 0x01, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0}, kIdiom, kTail}), {"Hi", "Du"}, 2},
    {"V4", 4, {}, {"old"}, 9},
};

INSTANTIATE_TEST_SUITE_P(Versions, NewsStoryVersionTest, testing::ValuesIn(kVersionCases),
                         [](const testing::TestParamInfo<tVersionCase>& info) { return info.param.fName; });

}  // namespace
