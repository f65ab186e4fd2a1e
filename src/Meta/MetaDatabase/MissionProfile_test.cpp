/*
 * Checks the streaming of mission profiles and of the scores, slots and teams they are built from,
 * mostly against fixed bytes that are written, compared and read back. It also follows the
 * description pointer through copying and reading. The last part fills a team slot from a
 * character and looks at both the slot and the log, since a reported problem does not always stop
 * the filling.
 */
#include "Meta/MetaDatabase/MissionProfile.h"

#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/MetaDatabase/testing/MissionCases.h"
#include "common/DataStore/testing/StreamTestSupport.h"
#include "common/Log/LogTestSupport.h"
#include "missions/records/MissionDescription.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nDatabase::tID;
using nRecordTest::Hex;
using nStreamTest::tBytes;

// The bars only part the fields for the eye. The mission comes first with an empty name, the bits
// of -0.1f and no teams; then the date, the word 0x4000000 low byte first, no characters, X and Y,
// value C, and -1 for value D.
const tBytes kDefaultProfile =
    Hex("00000000 CDCCCCBD 00000000 | 04030201 | 00000004 | 00000000 | 00000000 00000000 | 00000000 | FFFFFFFF");

TEST(MissionProfileTest, ADefaultProfileStreamsItsDefaults)
{
    tMissionProfile profile;
    // A default profile is dated now, so the date is fixed to keep the bytes the same on every
    // run.
    profile.fDate = tDateAndTime(0x01020304);
    EXPECT_EQ(nStreamTest::Written(profile, 0), kDefaultProfile);
    // Ten words: the mission's three, the date, the word, the count and four words.
    EXPECT_EQ(kDefaultProfile.size(), 40u);
    tMissionProfile back;
    EXPECT_EQ(nStreamTest::ReadInto(back, kDefaultProfile, 8), kDefaultProfile.size());
    EXPECT_TRUE(nRecordTest::SameProfile(profile, back));
    nStreamTest::ExpectEveryCutThrows<tMissionProfile>(kDefaultProfile, 8);
}

TEST(MissionProfileTest, AProfileMadeFromADescriptionPointsAtItUntilItTravels)
{
    tMissionDescription description;
    description.fFirstWord = std::bit_cast<int32_t>(2.5f);
    description.fFileName = "patrol.dll";
    description.fTitle = "Patrol";
    const tMissionProfile profile(description);
    EXPECT_EQ(profile.fInfo.GetSpecification(), &description);
    EXPECT_EQ(profile.fInfo.fName, "Patrol");
    EXPECT_EQ(profile.fInfo.fSpecificationValue, 2.5f);
    EXPECT_TRUE(profile.fInfo.fTeamVector.empty());
    EXPECT_EQ(profile.fWord, tMissionProfile::kDefaultWord);
    EXPECT_EQ(profile.fValueD, -1);

    const tMissionProfile copy = profile;
    EXPECT_EQ(copy.fInfo.GetSpecification(), &description);
    tMissionProfile assigned;
    assigned = profile;
    EXPECT_EQ(assigned.fInfo.GetSpecification(), &description);

    // Read into the very value that held the pointer: the read clears it.
    const tBytes bytes = nStreamTest::Written(profile, 0);
    EXPECT_EQ(nStreamTest::ReadInto(assigned, bytes, 8), bytes.size());
    EXPECT_EQ(assigned.fInfo.GetSpecification(), nullptr);
    // The pointers differ by now, one set and one null, so this comparison covers only what is
    // streamed.
    EXPECT_TRUE(nRecordTest::SameProfile(profile, assigned));
}

TEST(MissionProfileTest, AScoreAndASlotStreamInTheirOrder)
{
    const tBytes score = Hex("0A000000 03000000");
    EXPECT_EQ(nStreamTest::Written(tCharacterScore(10, tID(3)), 0), score);
    nStreamTest::ExpectEveryCutThrows<tCharacterScore>(score, 8);

    // Index 2, kind 3, a one-byte flag, the character, then a ship count of 2 with ids 4 and 5.
    // The race comes after the list, so a misread count would also spoil the race.
    const tBytes slot = Hex("02000000 03000000 01 07000000 02000000 04000000 05000000 06000000");
    EXPECT_EQ(nStreamTest::Written(nRecordTest::FilledTeamSlot(), 0), slot);
    tTeamSlot back;
    EXPECT_EQ(nStreamTest::ReadInto(back, slot, 8), slot.size());
    EXPECT_EQ(back.fRace, 6);
    EXPECT_TRUE(nRecordTest::SameSlot(nRecordTest::FilledTeamSlot(), back));
    nStreamTest::ExpectEveryCutThrows<tTeamSlot>(slot, 8);
}

// Flag, factor, A, B, the strength, the slot, the name, the scores.
const tBytes kTeam = Hex("01 0000803F 02000000 03000000 | 00000000 00000000 00000000 |"
                         "00000000 00000000 00 00000000 00000000 00000000 | 02000000 416C |"
                         "01000000 05000000 09000000");

TEST(MissionProfileTest, ATeamStreamsItsSlotBeforeItsNameAndScores)
{
    // The strength and the slot keep their defaults, which gives the 12 and then 21 zero bytes
    // before the name. The name is its length, 2, and the letters 41 6C with no terminator.
    tTeamInfo team;
    team.fFlag = true;
    team.fFactor = 1.0f;
    team.fValueA = 2;
    team.fValueB = 3;
    team.fName = "Al";
    team.fScores = {tCharacterScore(5, tID(9))};
    EXPECT_EQ(nStreamTest::Written(team, 0), kTeam);
    tTeamInfo back;
    EXPECT_EQ(nStreamTest::ReadInto(back, kTeam, 8), kTeam.size());
    EXPECT_TRUE(nRecordTest::SameTeam(team, back));
    nStreamTest::ExpectEveryCutThrows<tTeamInfo>(kTeam, 8);
}

TEST(MissionProfileTest, ReadingTeamsOfThreeScoresIntoFiveLeavesThree)
{
    tTeamInfo three;
    three.fScores.assign(3, tCharacterScore(1, tID(2)));
    tTeamInfo five;
    // The target starts longer and with other values: a read that appended would leave eight
    // scores, and one that only overwrote would leave five.
    five.fScores.assign(5, tCharacterScore(7, tID(8)));
    const tBytes bytes = nStreamTest::Written(three, 0);
    EXPECT_EQ(nStreamTest::ReadInto(five, bytes, 8), bytes.size());
    ASSERT_EQ(five.fScores.size(), 3u);
    EXPECT_EQ(five.fScores[2].fScore, 1u);
}

struct tSlotCase {
    const char* fName;
    // The character to fill the slot from; null for none.
    std::function<const tServCharacter*(tServCharacter&)> fCharacter;
    // Text the log must contain; null when no failed validation may be logged.
    const char* fReport;
    // Whether the slot must take over the character's data; this can be true together with a
    // report.
    bool fFilled;
};

tServCharacter ComputerWithThreeShips(uint32_t id)
{
    tServCharacter character(true);
    // With 0 the character is never attached, so its id stays invalid.
    if (id != 0)
        character.Attach(tID(id));
    character.SetRace(5);
    // The ids are out of order on purpose of the check below, which expects them in the order they
    // were added.
    for (const uint32_t ship : {4u, 9u, 2u})
        character.AddShipToCache(nRecordTest::CacheShip(ship, 100, 3, "CA", "Ke'vos", 0));
    return character;
}

class TeamSlotCharacterTest : public testing::TestWithParam<tSlotCase> {};

TEST_P(TeamSlotCharacterTest, FillsTheSlotOrReports)
{
    tTestLogFile log;
    // The case is picked by its name, so renaming "InvalidID" in the table would give it the valid
    // id 12. The std::string makes this a comparison of text, not of pointers.
    tServCharacter character = ComputerWithThreeShips(GetParam().fName == std::string("InvalidID") ? 0 : 12);
    tTeamSlot slot = nRecordTest::FilledTeamSlot();
    // Cleared first, so that a true flag afterwards can only have come from the character.
    slot.fIsComputer = false;
    slot.SetCharacter(GetParam().fCharacter(character));
    const std::string messages = log.Messages();
    if (GetParam().fReport != nullptr)
        EXPECT_NE(messages.find(GetParam().fReport), std::string::npos) << messages;
    else
        EXPECT_EQ(messages.find("failed the validate"), std::string::npos) << messages;
    if (GetParam().fFilled) {
        EXPECT_TRUE(slot.fIsComputer);
        // The slot held ships 4 and 5 before, so the character's list replaces the old one and is
        // not added to it.
        EXPECT_EQ(slot.fShips, (std::vector<tID>{tID(4), tID(9), tID(2)}));
        EXPECT_EQ(slot.fRace, 5);
        EXPECT_EQ(slot.fCharacter, character.GetID());
        // The slot's own fields stay.
        EXPECT_EQ(slot.fSlotIndex, 2);
        EXPECT_EQ(slot.fSlotKind, 3);
    } else {
        tTeamSlot unchanged = nRecordTest::FilledTeamSlot();
        unchanged.fIsComputer = false;
        EXPECT_TRUE(nRecordTest::SameSlot(slot, unchanged));
    }
}

// A missing character is reported and leaves the slot as it was, while an invalid id is reported
// and the slot is filled all the same. The number in brackets is part of the text searched for.
const tSlotCase kSlotCases[] = {
    {"Computer", [](tServCharacter& c) { return &c; }, nullptr, true},
    {"None", [](tServCharacter&) -> const tServCharacter* { return nullptr; },
     "character failed the validate in ..\\Meta\\MetaDatabase\\Objects\\MissionObjects\\TeamSlot(47)", false},
    {"InvalidID", [](tServCharacter& c) { return &c; },
     "character->GetID().IsValid() failed the validate in "
     "..\\Meta\\MetaDatabase\\Objects\\MissionObjects\\TeamSlot(48)",
     true},
};

// GoogleTest builds the test names from these case names, so they must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Characters, TeamSlotCharacterTest, testing::ValuesIn(kSlotCases),
                         [](const testing::TestParamInfo<tSlotCase>& info) { return std::string(info.param.fName); });

}  // namespace
