/*
 * Checks the streams, SQL texts and copies of tPreparedMissions. The stream tests build their
 * bytes by hand, so a change of layout shows even when writer and reader change together.
 * PreparedStream makes a record of a chosen version, and the parameterized test reads it and
 * compares the two nearby lists with what that version should give. The remaining tests look at
 * the SQL blobs, at what a profile loses on its way through a stream, and at copying.
 */
#include "Meta/MetaDatabase/PreparedMissions.h"

#include "Meta/MetaDatabase/testing/MissionCases.h"
#include "common/DataStore/testing/StreamTestSupport.h"
#include "common/Log/LogTestSupport.h"
#include "missions/records/MissionDescription.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nDatabase::tID;
using nRecordTest::Hex;
using nStreamTest::tBytes;

void Append(tBytes& bytes, const tBytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

TEST(PreparedMissionsTest, ADefaultRecordStreamsEmptyListsAndZeros)
{
    const tPreparedMissions prepared;
    EXPECT_EQ(prepared.GetVersion(), tPreparedMissions::kVersion);
    // The base part is eight bytes, the id and the lock id. After it come the character's id, the
    // profile count, the flag byte, the counts of characters and human ids, then the players, X
    // and Y: 37 bytes in all.
    const tBytes golden = Hex("00000000 00000000 | 00000000 00000000 00 00000000 00000000 00000000 00000000 00000000");
    EXPECT_EQ(nStreamTest::Written(prepared, 0), golden);
    nStreamTest::ExpectEveryCutThrows<tPreparedMissions>(golden, 8);
}

// A character as its own writer frames it under version bytes.
tBytes CharacterFramed(bool human, uint32_t id)
{
    // The constructor's argument is true for a computer character, the reverse of this function's.
    tServCharacter character(!human);
    character.Attach(tID(id));
    character.SetLastLoggedOn(0x01020304u);
    return nStreamTest::Written(character, nDataStore::tOutput::kWriteVersion);
}

// A record of the version with the nearby characters A (computer), B (human), C
// (computer) and D (human), every value framed with its version byte.
tBytes PreparedStream(uint8_t version)
{
    // The record's own version byte comes first; the base part after it is 9 bytes, a version byte
    // and two u32, with id 7 and lock id 0.
    tBytes bytes = {version};
    // After the base come character id 12 under its version byte, no profiles, the triggered flag
    // and a count of four characters. Numbers are little-endian, so 0C000000 is 12.
    Append(bytes, Hex("00 07000000 00000000 | 00 0C000000 | 00000000 | 01 | 04000000"));
    for (const auto& [human, id] : {std::pair{false, 41u}, {true, 42u}, {false, 43u}, {true, 44u}})
        Append(bytes, CharacterFramed(human, id));
    // Only version 1 has the id list, here the one id 0x33. A version 2 stream goes without it,
    // which does not matter because reading stops after the base.
    if (version == 1)
        Append(bytes, Hex("01000000 00 33000000"));
    // Two human players, X 4 and Y 5.
    Append(bytes, Hex("02000000 04000000 05000000"));
    return bytes;
}

std::vector<uint32_t> NearbyIDs(const tPreparedMissions& prepared)
{
    std::vector<uint32_t> ids;
    for (const tServCharacter& character : prepared.GetNearbyCharacters())
        ids.push_back(character.GetID().Get());
    return ids;
}

std::vector<uint32_t> Values(const std::vector<tID>& ids)
{
    std::vector<uint32_t> values;
    for (const tID& id : ids)
        values.push_back(id.Get());
    return values;
}

// One version of the stream and the ids expected in each list after reading it.
struct tVersionCase {
    const char* fName;
    uint8_t fVersion;
    std::vector<uint32_t> fNearby;
    std::vector<uint32_t> fHumans;
    // Read after the base part: the rest of the stream, else nothing.
    bool fReadsFields;
};

class PreparedMissionsVersionTest : public testing::TestWithParam<tVersionCase> {};

// Whichever version came in, the record must hold version 1 afterwards and write it.
TEST_P(PreparedMissionsVersionTest, ReadsItsVersionsLayoutAndWritesTheCurrent)
{
    const tVersionCase& c = GetParam();
    tTestLogFile log;
    const tBytes stream = PreparedStream(c.fVersion);
    tPreparedMissions prepared;
    // A value no stream carries: X becomes 4 when the fields are read and stays 9 when reading
    // stops after the base.
    prepared.SetX(9);
    const uint32_t read = nStreamTest::ReadInto(prepared, stream, nDataStore::tInput::kReadVersion);
    EXPECT_EQ(prepared.GetVersion(), 1);
    EXPECT_EQ(NearbyIDs(prepared), c.fNearby);
    EXPECT_EQ(Values(prepared.GetNearbyHumanIDs()), c.fHumans);
    // The base part is read for each version, so the id arrives even when the rest is left alone.
    EXPECT_EQ(prepared.GetID().Get(), 7u);
    if (c.fReadsFields) {
        EXPECT_EQ(read, stream.size());
        EXPECT_EQ(prepared.GetCharacterID().Get(), 12u);
        EXPECT_TRUE(prepared.GetHaveTriggeredMission());
        EXPECT_EQ(prepared.GetNumHumanPlayers(), 2);
        EXPECT_EQ(prepared.GetX(), 4);
        EXPECT_EQ(prepared.GetY(), 5);
        EXPECT_EQ(log.Messages().find("failed the validate"), std::string::npos) << log.Messages();
    } else {
        // The version byte and the base part.
        EXPECT_EQ(read, 10u);
        EXPECT_EQ(prepared.GetX(), 9);
        EXPECT_NE(log.Messages().find("(read 2)"), std::string::npos) << log.Messages();
    }
    // The first byte written is the record's version byte.
    EXPECT_EQ(nStreamTest::Written(prepared, nDataStore::tOutput::kWriteVersion)[0], 1);
}

// Version 1 leaves humans 42 and 44 among the nearby characters, because only version 0 has its
// humans moved. Version 2 finds both lists empty, as the fresh record had them.
const tVersionCase kVersionCases[] = {
    {"Version0MovesTheHumansToTheirIDs", 0, {41, 43}, {42, 44}, true},
    {"Version1KeepsTheListsAsTheyCame", 1, {41, 42, 43, 44}, {0x33}, true},
    {"Version2ReadsNothingAfterTheBase", 2, {}, {}, false},
};

INSTANTIATE_TEST_SUITE_P(Versions, PreparedMissionsVersionTest, testing::ValuesIn(kVersionCases),
                         [](const testing::TestParamInfo<tVersionCase>& info) {
                             return std::string(info.param.fName);
                         });

// After the base's three values come the character id, then "4, '00000000'" for each empty list,
// with the triggered flag between the first two. Passing true for last does not change how either
// text ends.
TEST(PreparedMissionsTest, SqlTextsOfADefaultRecord)
{
    tPreparedMissions prepared;
    prepared.Attach(tID(3));
    std::ostringstream values;
    prepared.WriteSQLValues(values, true);
    EXPECT_EQ(values.str(),
              "Values( 3, '1969-12-31 19:00:00', 0, 0, 4, '00000000', 0, 4, '00000000', 4, '00000000', 0, 0, 0) ");
    std::ostringstream assignments;
    prepared.WriteSQLAssignments(&assignments, true);
    EXPECT_EQ(assignments.str(),
              "CharacterID=0,  MissionProfilesSize=4, MissionProfiles='00000000', HaveTriggeredMission=0,  "
              "NearbyCharactersSize=4, NearbyCharacters='00000000',  NearbyHumanIDsSize=4, NearbyHumanIDs='00000000', "
              "NumHumanPlayers=0, X=0, Y=0 ");
}

// Only the first list is filled, so bytes left in the shared blob buffer would show up in the two
// empty lists after it.
TEST(PreparedMissionsTest, EachBlobHasItsOwnListOnly)
{
    tPreparedMissions prepared;
    prepared.GetMissionProfiles().emplace_back();
    std::ostringstream values;
    prepared.WriteSQLValues(values, false);
    const std::string text = values.str();
    // Compares the tail of the text from the triggered flag on, where both later blobs must be a
    // bare zero count.
    EXPECT_EQ(text.substr(text.size() - std::string(", 0, 4, '00000000', 4, '00000000', 0, 0, 0) ").size()),
              ", 0, 4, '00000000', 4, '00000000', 0, 0, 0) ");
    // The profiles' blob: one profile.
    EXPECT_NE(text.find(", '01000000"), std::string::npos) << text;
    std::ostringstream assignments;
    prepared.WriteSQLAssignments(&assignments, false);
    EXPECT_NE(assignments.str().find(" NearbyCharactersSize=4, NearbyCharacters='00000000', "), std::string::npos);
}

// A profile made from a description points to it. The stream carries the name but not the pointer,
// so the profile read back has the title "Patrol" and a null specification.
TEST(PreparedMissionsTest, AProfileReadFromTheStoreHasNoDescription)
{
    // Declared before the record, so that it outlives the profile pointing to it.
    tMissionDescription description;
    description.fTitle = "Patrol";
    tPreparedMissions prepared;
    prepared.GetMissionProfiles().emplace_back(description);
    ASSERT_EQ(prepared.GetMissionProfiles()[0].fInfo.GetSpecification(), &description);
    const tBytes bytes = nStreamTest::Written(prepared, 0);
    tPreparedMissions back;
    EXPECT_EQ(nStreamTest::ReadInto(back, bytes, 8), bytes.size());
    ASSERT_EQ(back.GetMissionProfiles().size(), 1u);
    EXPECT_EQ(back.GetMissionProfiles()[0].fInfo.GetSpecification(), nullptr);
    EXPECT_EQ(back.GetMissionProfiles()[0].fInfo.fName, "Patrol");
}

TEST(PreparedMissionsTest, CopiesKeepEveryField)
{
    const std::unique_ptr<nDatabase::tDatabaseObject> filled = nRecordTest::FilledPreparedMissions();
    // The cast to a reference throws if the filled record is of another class.
    const auto& original = dynamic_cast<const tPreparedMissions&>(*filled);
    const tPreparedMissions copy(original);
    EXPECT_TRUE(nRecordTest::SamePreparedMissions(original, copy));
    tPreparedMissions assigned;
    assigned = original;
    EXPECT_TRUE(nRecordTest::SamePreparedMissions(original, assigned));
}

}  // namespace
