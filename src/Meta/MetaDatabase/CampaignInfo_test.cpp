/*
 * Checks the campaign record from four sides: filling it from a template's text, its setters and
 * counters, its ordering, and its stream and SQL forms. Most checks are tables of cases run
 * through one parameterised body, so a new key or layout usually needs only a new row. The stream
 * cases build their bytes by hand instead of using the record's own writer, so a mistake shared by
 * writer and reader would still show. The SQL cases compare whole texts, down to the blanks.
 */
#include "Meta/MetaDatabase/CampaignInfo.h"

#include "common/ProcessSwitches.h"
#include "missions/records/testing/StreamTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nStreamTest::tBytes;

// Parses template text without a file; skipped lines go to a report that is dropped. Callers
// dereference the result within one expression, so the section is gone once the record is
// constructed.
std::unique_ptr<tGFSection> TemplateOf(const std::string& text)
{
    auto section = std::make_unique<tGFSection>();
    std::istringstream input(text);
    tGFReadReport report;
    section->Read(&input, &report);
    return section;
}

struct tTemplateCase {
    const char* fName;
    const char* fText;
    // Expected for both the template name and the campaign name, since the single "Name" key fills
    // the two.
    const char* fTemplateName;
    std::vector<std::string> fMissions;
    std::vector<int32_t> fRaces;
    int32_t fEra;
    int32_t fDifficulty;
};

// GoogleTest finds this overload by argument type and prints the case's name in place of its raw
// bytes.
void PrintTo(const tTemplateCase& c, std::ostream* out)
{
    *out << c.fName;
}

class CampaignTemplateTest : public testing::TestWithParam<tTemplateCase> {};

TEST_P(CampaignTemplateTest, FieldsFromTheKeys)
{
    const tTemplateCase& c = GetParam();
    // The constructor that takes a section is what is under test; the getters only show its
    // result.
    const tCampaignInfo info(*TemplateOf(c.fText));
    EXPECT_EQ(info.GetTemplateName(), c.fTemplateName);
    EXPECT_EQ(info.GetCampaignName(), c.fTemplateName);
    EXPECT_EQ(info.GetMissionList(), c.fMissions);
    EXPECT_EQ(info.GetRaceList(), c.fRaces);
    EXPECT_EQ(info.GetCampaignEra(), c.fEra);
    EXPECT_EQ(info.GetCampaignDifficulty(), c.fDifficulty);
}

// Fixes how odd input is taken. A race of "x" counts as 0 and keeps its place, giving {5, 0}. The
// era " -2x" skips the blank, takes the sign and stops at the x, giving -2. A missing key leaves
// the default, 0 or an empty text.
const tTemplateCase kTemplateCases[] = {
    {"NameFillsBothNames", "Name = \"Frontier\"\r\nDescription = \"Wide\"\r\n", "Frontier", {}, {}, 0, 0},
    {"ListsInOrder",
     "Name = \"N\"\r\n[Missions]\r\na = \"Patrol\"\r\nb = \"Escort\"\r\n[Races]\r\na = 5\r\nb = \"x\"\r\n",
     "N",
     {"Patrol", "Escort"},
     {5, 0},
     0,
     0},
    {"SignedEraUpToTheFirstOtherCharacter", "Era = \" -2x\"\r\nDifficultyLevel = 3\r\n", "", {}, {}, -2, 3},
    {"AMissingNumberKeyLeavesItsField", "DifficultyLevel = 4\r\n", "", {}, {}, 0, 4},
};

// The generator turns fName into part of the test's name, so each name must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CampaignTemplateTest, testing::ValuesIn(kTemplateCases),
                         [](const testing::TestParamInfo<tTemplateCase>& info) { return info.param.fName; });

// The template gives the password in clear, but the record must hold only a hash that
// CheckServerPassword can compare against.
TEST(CampaignInfoTest, TheServerPasswordIsKeptAsASaltedHash)
{
    const tCampaignInfo info(*TemplateOf("Name = \"N\"\r\nServerPassword = \"s'cret\"\r\n"));
    EXPECT_NE(info.GetServerPassword(), "s'cret");
    EXPECT_EQ(info.GetServerPassword().find("s'cret"), std::string::npos);
    // A reverse search starting at position 0 can match only there, so this is a test for the
    // prefix. The salt and hash after it are not compared.
    EXPECT_EQ(info.GetServerPassword().rfind("pbkdf2-sha256$100000$", 0), 0u) << info.GetServerPassword();
    EXPECT_TRUE(info.CheckServerPassword("s'cret"));
    EXPECT_FALSE(info.CheckServerPassword("secret"));
    EXPECT_FALSE(info.CheckServerPassword(""));

    // An empty password is stored as an empty text, not as a hash of nothing, and then only the
    // empty password matches.
    tCampaignInfo open(*TemplateOf("ServerPassword = \"\"\r\n"));
    EXPECT_EQ(open.GetServerPassword(), "");
    EXPECT_TRUE(open.CheckServerPassword(""));
    EXPECT_FALSE(open.CheckServerPassword("s'cret"));
    // The copy is cleared, leaving the hashed record const. Clearing brings it to the same state
    // as an empty password in the template.
    tCampaignInfo changed = info;
    changed.ClearServerPassword();
    EXPECT_TRUE(changed.CheckServerPassword(""));
}

TEST(CampaignInfoTest, MapNamesAndRaceListTexts)
{
    tCampaignInfo info;
    info.SetMapNamesFromText("Early Mid Late");
    EXPECT_EQ(info.GetEarlyMapName(), "Early");
    EXPECT_EQ(info.GetMidMapName(), "Mid");
    EXPECT_EQ(info.GetLateMapName(), "Late");
    EXPECT_EQ(info.GetMapNamesText(), "Early Mid Late");
    // Two words are too few for three maps. The throw must leave the earlier names whole, which
    // the next line checks.
    EXPECT_THROW(info.SetMapNamesFromText("A B"), nException::tBaseException);
    EXPECT_EQ(info.GetMapNamesText(), "Early Mid Late");
    // The text splits at the first two blanks and the late name takes all the rest, so "A B C D"
    // gives A, B and "C D".
    info.SetMapNamesFromText("A B C D");
    EXPECT_EQ(info.GetMidMapName(), "B");
    EXPECT_EQ(info.GetLateMapName(), "C D");

    // Extra blanks between or before the numbers are skipped, and the text written back has one
    // blank after each number, the last included.
    for (const char* text : {"0 2 5 ", "  0  2 5"}) {
        info.SetRaceListFromText(text);
        EXPECT_EQ(info.GetRaceList(), (std::vector<int32_t>{0, 2, 5})) << text;
        EXPECT_EQ(info.GetRaceListText(), "0 2 5 ");
    }
    info.SetRaceListFromText("");
    EXPECT_TRUE(info.GetRaceList().empty());
    EXPECT_EQ(info.GetStatusText(), "Open");
    EXPECT_EQ(info.GetExtraText(), "");
}

TEST(CampaignInfoTest, PlayerCounts)
{
    tCampaignInfo info;
    // Removing from an empty campaign stays at 0 instead of going negative.
    EXPECT_EQ(info.RemovePlayer(), 0);
    EXPECT_EQ(info.RemoveLoggedOnPlayer(), 0);
    info.SetPlayersMax(2);
    info.SetPlayersCurrent(2);
    EXPECT_FALSE(info.HasRoomForPlayer());
    // The maximum is only advice for the caller: AddPlayer goes to 3 of 2 even though
    // HasRoomForPlayer has just said no.
    EXPECT_EQ(info.AddPlayer(), 3);
    EXPECT_EQ(info.RemovePlayer(), 2);
    info.SetPlayersLoggedOnMax(1);
    EXPECT_TRUE(info.HasRoomForLoggedOnPlayer());
    EXPECT_EQ(info.AddLoggedOnPlayer(), 1);
    EXPECT_FALSE(info.HasRoomForLoggedOnPlayer());
    info.ClearLoggedOnPlayers();
    EXPECT_EQ(info.GetPlayersLoggedOnCurrent(), 0);
    // At the largest 32-bit value the count stays put, where adding one would overflow a signed
    // integer.
    info.SetPlayersCurrent(INT32_MAX);
    EXPECT_EQ(info.AddPlayer(), INT32_MAX);
}

// One sort key of the record's ordering, given as two changes to default records.
struct tOrderCase {
    const char* fName;
    // Makes the record greater in the key that decides.
    void (*fGreater)(tCampaignInfo&);
    // Makes the other record greater in a later key, which must not decide.
    void (*fLater)(tCampaignInfo&);
};

void PrintTo(const tOrderCase& c, std::ostream* out)
{
    *out << c.fName;
}

class CampaignInfoOrderTest : public testing::TestWithParam<tOrderCase> {};

// The smaller record gets the larger value in a later key. If operator< looked at that key too
// early, the order would turn round and the case would fail.
TEST_P(CampaignInfoOrderTest, TheFirstDifferingKeyDecides)
{
    tCampaignInfo smaller;
    tCampaignInfo greater;
    GetParam().fGreater(greater);
    // The last key has no later one to set against it, so its change is null.
    if (GetParam().fLater != nullptr)
        GetParam().fLater(smaller);
    EXPECT_TRUE(smaller < greater);
    EXPECT_FALSE(greater < smaller);
    EXPECT_FALSE(smaller == greater);
}

// The rows follow the order in which the keys are compared, each setting its key against the one
// after it. A key added to the comparison needs a row at its place, and the row before it then
// needs a new fLater.
const tOrderCase kOrderCases[] = {
    {"TemplateName", [](tCampaignInfo& i) { i.SetTemplateName("B"); },
     [](tCampaignInfo& i) { i.SetMapNamesFromText("Z Z Z"); }},
    {"MapNames", [](tCampaignInfo& i) { i.SetMapNamesFromText("B A A"); },
     [](tCampaignInfo& i) {
         // "A Z Z" is still less than "B A A", because the early name differs first and the two Zs
         // are not reached. The 9 players must not count either.
         i.SetMapNamesFromText("A Z Z");
         i.SetPlayersCurrent(9);
     }},
    {"PlayersCurrent", [](tCampaignInfo& i) { i.SetPlayersCurrent(2); },
     [](tCampaignInfo& i) {
         // The deciding key differs as 1 against 2, while the description "Z" pulls the other way.
         i.SetPlayersCurrent(1);
         i.SetDescription("Z");
     }},
    {"Description", [](tCampaignInfo& i) { i.SetDescription("B"); },
     [](tCampaignInfo& i) { i.SetRaceListFromText("9"); }},
    {"RaceList", [](tCampaignInfo& i) { i.SetRaceListFromText("5"); },
     [](tCampaignInfo& i) {
         i.SetRaceListFromText("4");
         i.SetPlayersLoggedOnMax(9);
     }},
    {"PlayersLoggedOnMax", [](tCampaignInfo& i) { i.SetPlayersLoggedOnMax(1); },
     [](tCampaignInfo& i) { i.SetServerVersion("9"); }},
    {"ServerVersion", [](tCampaignInfo& i) { i.SetServerVersion("3"); },
     [](tCampaignInfo& i) { i.SetValidClientVersion("9"); }},
    {"ValidClientVersion", [](tCampaignInfo& i) { i.SetValidClientVersion("3"); }, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Keys, CampaignInfoOrderTest, testing::ValuesIn(kOrderCases),
                         [](const testing::TestParamInfo<tOrderCase>& info) { return info.param.fName; });

// Sets three fields that take no part in the comparison: the player maximum, the logged-on count
// and the character name. Records differing only there are equal, and neither is less.
TEST(CampaignInfoTest, EqualityIgnoresPlayersMaxAndEqualListingsAreNotLess)
{
    tCampaignInfo a;
    tCampaignInfo b;
    b.SetPlayersMax(40);
    b.SetPlayersLoggedOnCurrent(3);
    b.SetCharacterName("x");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
}

// The fields of a stream body, little-endian, as the versions lay them out.
class tBody {
public:
    // Puts the lowest byte first: 1000 is 0x3E8 and becomes E8 03 00 00. Returning the body lets
    // the calls be chained in stream order.
    tBody& U32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            fBytes.push_back(uint8_t(value >> (8 * i)));
        return *this;
    }
    // A length word, then the characters with no terminator, so "tm" takes 6 bytes.
    tBody& Text(const std::string& text)
    {
        U32(uint32_t(text.size()));
        fBytes.insert(fBytes.end(), text.begin(), text.end());
        return *this;
    }
    tBytes fBytes;
};

// Version byte, the nested ID's version byte, ID 0, lock 0 (input flags 4); then
// the template's texts and lists.
tBody Head(uint8_t version)
{
    tBody body;
    // The two version bytes and the two zero words after them make up the 10 bytes of the base
    // part, the number expected to be read from an unknown version.
    body.fBytes = {version, 0x00};
    body.U32(0).U32(0).Text("T").Text("D").Text("E").Text("M").Text("L").U32(1).Text("m").U32(1).U32(5);
    return body;
}

// Builds a whole body in the layout of the version given. For 4 the bytes after the base part do
// not matter, since the reader stops before them.
tBytes Version(uint8_t version)
{
    tBody body = Head(version);
    if (version == 0) {
        // The old order: name, era 1, difficulty 2, character, race 4, prestige 3, mission. The
        // values are those of the later layouts, so one set of expectations serves them all.
        body.Text("C").U32(1).U32(2).Text("O'Neil").U32(4).U32(3).Text("tm");
        return body.fBytes;
    }
    body.U32(1).U32(2).U32(3).Text("tm").Text("C").Text("O'Neil").U32(4);
    if (version >= 2)
        body.Text("pw");
    // The time nested: its version byte, turn 7, reserved, 50 a year, 1000 ms, 2163
    // and the eras.
    body.fBytes.push_back(0x00);
    body.U32(7).U32(0).U32(50).U32(1000).U32(2163).U32(0).U32(7).U32(20);
    // Current players, their maximum, logged-on players and their maximum. Four different values
    // would show a swap.
    body.U32(1).U32(2).U32(3).U32(4);
    if (version == 3)
        body.Text("9.9").Text("8.8");
    return body.fBytes;
}

// What a read leaves in the fields that not all versions carry.
struct tVersionCase {
    const char* fName;
    uint8_t fVersion;
    // A "*" means the record's earlier password must remain; other texts are expected as they
    // stand in the body.
    const char* fPassword;
    const char* fServerVersion;
    int32_t fPlayersCurrent;
};

void PrintTo(const tVersionCase& c, std::ostream* out)
{
    *out << c.fName;
}

class CampaignInfoVersionTest : public testing::TestWithParam<tVersionCase> {};

TEST_P(CampaignInfoVersionTest, ReadsItsLayoutAndWritesTheCurrent)
{
    const tVersionCase& c = GetParam();
    const tBytes bytes = Version(c.fVersion);
    tCampaignInfo info;
    // Filled before the read, so that a field left alone can be told from one that was reset.
    info.SetTemplateName("reader's");
    info.SetPlayersCurrent(11);
    info.SetPlayersMax(12);
    info.SetServerPassword("kept");
    // The setter stores a salted hash, so the text to compare with must be taken from the record
    // and cannot be written down here.
    const std::string keptPassword = info.GetServerPassword();
    // A version above the current reads the base part alone.
    const std::size_t read = c.fVersion > tCampaignInfo::kVersion ? 10 : bytes.size();
    EXPECT_EQ(nStreamTest::ReadInto(info, bytes, 4), read);
    EXPECT_EQ(info.GetVersion(), tCampaignInfo::kVersion);
    EXPECT_EQ(info.GetServerPassword(), c.fPassword[0] == '*' ? keptPassword : std::string(c.fPassword));
    EXPECT_EQ(info.GetServerVersion(), c.fServerVersion);
    EXPECT_EQ(info.GetPlayersCurrent(), c.fPlayersCurrent);
    if (c.fVersion > tCampaignInfo::kVersion) {
        EXPECT_EQ(info.GetTemplateName(), "reader's");
        return;
    }
    EXPECT_EQ(info.GetTemplateName(), "T");
    EXPECT_EQ(info.GetMapNamesText(), "E M L");
    EXPECT_EQ(info.GetMissionList(), std::vector<std::string>{"m"});
    EXPECT_EQ(info.GetRaceList(), std::vector<int32_t>{5});
    EXPECT_EQ(info.GetCampaignName(), "C");
    EXPECT_EQ(info.GetCampaignEra(), 1);
    EXPECT_EQ(info.GetCampaignDifficulty(), 2);
    EXPECT_EQ(info.GetTriggerPrestige(), 3);
    EXPECT_EQ(info.GetTriggerMission(), "tm");
    EXPECT_EQ(info.GetCharacterName(), "O'Neil");
    EXPECT_EQ(info.GetCharacterRace(), 4);
    // The first byte written is the current version even after reading an old body, so a record
    // moves to the newest layout on its next write.
    EXPECT_EQ(nStreamTest::Written(info, 1)[0], tCampaignInfo::kVersion);
    nStreamTest::ExpectEveryCutThrows<tCampaignInfo>(bytes, 4);
}

const tVersionCase kVersionCases[] = {
    {"V3", 3, "pw", "9.9", 1}, {"V2", 2, "pw", "0.0", 1},     {"V1", 1, "*", "0.0", 1},
    {"V0", 0, "*", "0.0", 11}, {"V4", 4, "*", "2.6.6.0", 11},
};

INSTANTIATE_TEST_SUITE_P(Versions, CampaignInfoVersionTest, testing::ValuesIn(kVersionCases),
                         [](const testing::TestParamInfo<tVersionCase>& info) { return info.param.fName; });

TEST(CampaignInfoSQLTest, TheDefaultRecord)
{
    // These flags belong to the whole process, so they are set here to keep the expected text free
    // of what ran before.
    nCommon::ProcessSwitches().fDefaultOutputFlags = 0;
    tCampaignInfo info;
    info.SetID(nDatabase::tID(1));
    std::ostringstream values;
    info.WriteSQLValues(values, false);
    // An empty list shows as size 4 and eight hex digits, its zero count word. Sizes count bytes,
    // so the 32 of the time goes with 64 digits.
    EXPECT_EQ(values.str(), "Values( 1, '1969-12-31 19:00:00', 0, '', '', '', '', '', 4, '00000000', 4, '00000000', "
                            "0, 0, 0, '', '', '', 0, '', 32, "
                            "'FFFFFFFF000000000100000060EA000073080000000000000700000014000000', 0, 0, 0, 0, "
                            "'2.6.6.0', '2.6.6.0' )");
    std::ostringstream assignments;
    info.WriteSQLAssignments(&assignments, false);
    // The two blanks before each blob's size are expected: one ends the separator before it, the
    // other comes from the blob writer.
    EXPECT_EQ(assignments.str(),
              "TemplateName='', Description='', EarlyMapName='', MidMapName='', LateMapName='',  "
              "MissionListSize=4, MissionList='00000000',  RaceListSize=4, RaceList='00000000', CampaignEra=0, "
              "CampaignDifficulty=0, TriggerPrestige=0, TriggerMission='', CampaignName='', CharacterName='', "
              "CharacterRace=0, ServerPassword='',  CurrentTimeSize=32, "
              "CurrentTime='FFFFFFFF000000000100000060EA000073080000000000000700000014000000', PlayersCurrent=0, "
              "PlayersMax=0, PlayersLoggedOnCurrent=0, PlayersLoggedOnMax=0, ServerVersion='2.6.6.0', "
              "ValidClientVersion='2.6.6.0'");
    EXPECT_STREQ(info.GetSQLTableName(), "CampaignInfo");
}

// A single quote inside a text is doubled so that it does not end the literal, and the password
// column stays '' although a password is set.
TEST(CampaignInfoSQLTest, QuotesAreDoubledAndThePasswordIsNeverWritten)
{
    tCampaignInfo info;
    info.SetCharacterName("O'Neil");
    info.SetServerPassword("s'cret");
    std::ostringstream values;
    info.WriteSQLValues(values, false);
    std::ostringstream assignments;
    info.WriteSQLAssignments(&assignments, false);
    EXPECT_NE(values.str().find(", 'O''Neil', 0, '', "), std::string::npos) << values.str();
    EXPECT_NE(assignments.str().find("CharacterName='O''Neil', CharacterRace=0, ServerPassword='', "),
              std::string::npos)
        << assignments.str();
    // Looks for the hash by its scheme name and for the clear text by "cret", which would be found
    // whether or not the quote before it was doubled.
    for (const std::string& text : {values.str(), assignments.str()}) {
        EXPECT_EQ(text.find("pbkdf2"), std::string::npos) << text;
        EXPECT_EQ(text.find("cret"), std::string::npos) << text;
    }
}

}  // namespace
