/*
 * Pins the byte layout of the playing team and of the matched mission that holds a list of them.
 * Objects are written and compared with bytes spelled out by hand, those bytes are read into a new
 * object, and shortened forms of them must throw. The team's older layouts run through a table of
 * cases, each read under a version byte and, where its fields are known, written again in the
 * current layout.
 */
#include "Meta/MetaDatabase/MatchedMission.h"

#include "Meta/MetaDatabase/testing/MissionCases.h"
#include "common/DataStore/testing/StreamTestSupport.h"
#include "common/Log/LogTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

using nDatabase::tID;
using nRecordTest::Hex;
using nStreamTest::tBytes;

tBytes Join(const tBytes& a, const tBytes& b)
{
    tBytes bytes = a;
    bytes.insert(bytes.end(), b.begin(), b.end());
    return bytes;
}

// "Al", race 1, rank 2, rating 1500, slot 0, character 7, kind 3, no ships.
tPlayingTeamInfo Al()
{
    tPlayingTeamInfo team;
    team.fName = "Al";
    team.fRace = 1;
    team.fRank = 2;
    team.fRating = 1500;
    team.fSlotIndex = 0;
    team.fCharacter = tID(7);
    team.fSlotKind = 3;
    return team;
}

// Little-endian words: the name's length 2 and its letters, then race, rank, rating, slot,
// character, kind and the ship count 0. The rating 1500 is 0x05DC and so stands as DC 05 00 00.
const tBytes kAlFields = Hex("02000000 416C 01000000 02000000 DC050000 00000000 07000000 03000000 00000000");

TEST(PlayingTeamInfoTest, AHumanTeamStreamsItsStateBeforeTheComputerByte)
{
    tPlayingTeamInfo team = Al();
    team.fState = 2;
    const tBytes golden = Join(kAlFields, Hex("02000000 00"));
    EXPECT_EQ(nStreamTest::Written(team, 0), golden);
    tPlayingTeamInfo back;
    EXPECT_EQ(nStreamTest::ReadInto(back, golden, 8), golden.size());
    EXPECT_TRUE(nRecordTest::SamePlayingTeam(team, back));
    nStreamTest::ExpectEveryCutThrows<tPlayingTeamInfo>(golden, 8);
}

struct tTeamVersionCase {
    const char* fName;
    uint8_t fVersion;
    // After the version byte.
    const char* fBody;
    int32_t fState;
    bool fReadsFields;
};

class PlayingTeamVersionTest : public testing::TestWithParam<tTeamVersionCase> {};

TEST_P(PlayingTeamVersionTest, ReadsItsVersionsLayoutAndWritesTheCurrent)
{
    const tTeamVersionCase& c = GetParam();
    tTestLogFile log;
    // Under version bytes the character's id carries one too.
    const tBytes fields = Hex("02000000 416C 01000000 02000000 DC050000 00000000 00 07000000 03000000 00000000");
    const tBytes stream = Join({c.fVersion}, c.fReadsFields ? Join(fields, Hex(c.fBody)) : Hex(c.fBody));
    tPlayingTeamInfo team;
    // Values that no case's stream gives, so a field that was read can be told from one left
    // alone.
    team.fName = "kept";
    team.fState = 5;
    const uint32_t read = nStreamTest::ReadInto(team, stream, nDataStore::tInput::kReadVersion);
    EXPECT_EQ(team.GetVersion(), tPlayingTeamInfo::kVersion);
    EXPECT_EQ(team.fState, c.fState);
    if (c.fReadsFields) {
        EXPECT_EQ(read, stream.size());
        EXPECT_EQ(team.fName, "Al");
        EXPECT_TRUE(team.fIsComputer);
        EXPECT_EQ(log.Messages().find("failed the validate"), std::string::npos) << log.Messages();
        // Written again: the state word before the computer byte.
        const tBytes state = c.fState == 2 ? Hex("02000000") : Hex("00000000");
        EXPECT_EQ(nStreamTest::Written(team, 0), Join(kAlFields, Join(state, Hex("01"))));
    } else {
        // Six more bytes are in the stream, but just the version byte is consumed.
        EXPECT_EQ(read, 1u);
        EXPECT_EQ(team.fName, "kept");
        EXPECT_NE(log.Messages().find(
                      "0 failed the validate in ..\\Meta\\MetaDatabase\\Objects\\MissionObjects\\PlayingTeamInfo(100)"),
                  std::string::npos)
            << log.Messages();
    }
}

// In version 1 the computer byte 01 comes first and the ready byte second: 01 gives state 2, 00
// gives state 0. Version 0 has no ready byte, and its state must become 0 though the team held 5
// before.
const tTeamVersionCase kTeamVersionCases[] = {
    {"Version1ReadyByteGivesState2", 1, "01 01", 2, true},
    {"Version1ZeroByteGivesState0", 1, "01 00", 0, true},
    {"Version0EndsAfterTheComputerByte", 0, "01", 0, true},
    {"Version3ReadsNothingAndReports", 3, "02000000 416C", 5, false},
};

INSTANTIATE_TEST_SUITE_P(Versions, PlayingTeamVersionTest, testing::ValuesIn(kTeamVersionCases),
                         [](const testing::TestParamInfo<tTeamVersionCase>& info) {
                             return std::string(info.param.fName);
                         });

// The date, the empty name, value E, the default clock, the hex, the map name, three
// empty texts, value H, the side values, two empty rows, no teams, G, F, the human
// players and the location.
const tBytes kDefaultMatch =
    Hex("04030201 00000000 00000000 |"
        "FFFFFFFF 00000000 01000000 60EA0000 73080000 00000000 07000000 14000000 |"
        "FFFFFFFF FFFFFFFF | 0B000000 73706163653030 2E6D6F64 | 00000000 00000000 00000000 | 05000000 |"
        "FEFFFFFF FEFFFFFF | FFFFFFFF 00000000 | FFFFFFFF 00000000 | 00000000 | 00000000 00000000 00000000 |"
        "00000000 3F000000 01000000");

TEST(MatchedMissionTest, ADefaultMatchStreamsTheTeamsAfterTheRowsAndTheLocationLast)
{
    tMatchedMission match;
    // A fixed date makes the stream repeatable, and its four different bytes show the byte order:
    // 0x01020304 goes out as 04 03 02 01.
    match.fDate = tDateAndTime(0x01020304);
    // Date, name length and value E take 12 bytes, the clock 32, the hex 8, the map name 4 + 11,
    // three empty texts 12, value H 4, the side values 8, two rows 16, the team count 4, G, F and
    // the human players 12, the location 12: 135 in all.
    EXPECT_EQ(kDefaultMatch.size(), 135u);
    EXPECT_EQ(nStreamTest::Written(match, 0), kDefaultMatch);
    tMatchedMission back;
    EXPECT_EQ(nStreamTest::ReadInto(back, kDefaultMatch, 8), kDefaultMatch.size());
    EXPECT_TRUE(nRecordTest::SameMatchedMission(match, back));
    nStreamTest::ExpectEveryCutThrows<tMatchedMission>(kDefaultMatch, 8);
}

TEST(MatchedMissionTest, AFilledMatchReadsBackWithItsTeamsAndShips)
{
    const tMatchedMission match = nRecordTest::FilledMatchedMission();
    // Output and input flags go in pairs, since the reader has to expect the form the writer
    // chose.
    for (const auto& [output, input] : {std::pair{0u, 8u}, {3u, 7u}}) {
        const tBytes bytes = nStreamTest::Written(match, output);
        tMatchedMission back;
        EXPECT_EQ(nStreamTest::ReadInto(back, bytes, input), bytes.size());
        EXPECT_TRUE(nRecordTest::SameMatchedMission(match, back));
    }
}

}  // namespace
