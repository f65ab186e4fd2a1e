// The list counts of the mission values come from peers: a count beyond the bytes
// left fails with the buffer's bounds exception before any room is reserved (a
// reserve of that many elements would throw another kind or exhaust the memory).
#include "Meta/MetaDatabase/Battles.h"
#include "Meta/MetaDatabase/MatchedMission.h"
#include "Meta/MetaDatabase/MissionCompleteResults.h"
#include "Meta/MetaDatabase/MissionProfile.h"
#include "Meta/MetaDatabase/PreparedMissions.h"
#include "Meta/MetaDatabase/testing/RecordCases.h"
#include "common/DataStore/testing/StreamTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using nRecordTest::Hex;
using nStreamTest::tBytes;

struct tCountCase {
    const char* fName;
    // The fields before the count, under the campaign's flags.
    const char* fBefore;
    std::unique_ptr<nDataStore::tStreamable> (*fFresh)();
};

template <class T>
std::unique_ptr<nDataStore::tStreamable> Fresh()
{
    return std::make_unique<T>();
}

class ListCountTest : public testing::TestWithParam<tCountCase> {};

tBytes WithCount(const char* before, const char* count)
{
    // The count, then some bytes: the check is against what is left, not the end.
    tBytes bytes = Hex(before);
    const tBytes rest = Hex(std::string(count) + std::string(64, '0'));
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

TEST_P(ListCountTest, ACountBeyondTheBytesLeftThrowsBeforeReserving)
{
    const std::unique_ptr<nDataStore::tStreamable> value = GetParam().fFresh();
    EXPECT_THROW(nStreamTest::ReadInto(*value, WithCount(GetParam().fBefore, "FFFFFFFF"), 8), nException::tOutOfBounds);
    // The same fields with an empty list read whole: the count stood where the list is.
    const std::unique_ptr<nDataStore::tStreamable> empty = GetParam().fFresh();
    EXPECT_NO_THROW(nStreamTest::ReadInto(*empty, WithCount(GetParam().fBefore, "00000000"), 8));
}

constexpr const char* kBase = "00000000 00000000 ";
const std::string kMatchBeforeTeams =
    "04030201 00000000 00000000 FFFFFFFF 00000000 01000000 60EA0000 73080000 00000000 07000000 14000000 "
    "FFFFFFFF FFFFFFFF 00000000 00000000 00000000 00000000 05000000 FEFFFFFF FEFFFFFF "
    "FFFFFFFF 00000000 FFFFFFFF 00000000";
const std::string kPreparedProfiles = std::string(kBase) + "00000000";
const std::string kPreparedNearby = std::string(kBase) + "00000000 00000000 00";
const std::string kPreparedHumans = std::string(kBase) + "00000000 00000000 00 00000000";
const std::string kBattleTeams =
    std::string(kBase) + "00000000 00000000 00000000 00000000 " +
    "00000000 00000000 00000000 00000000 0B000000 00000000 00000000 00000000 00000000 00000000 00000000 "
    "00000000 0000000000000000 0000000000000000 " +
    "00000000 00000000 00000000 00000000 0B000000 00000000 00000000 00000000 00000000 00000000 00000000 "
    "00000000 0000000000000000 0000000000000000 " +
    "FFFFFFFF FFFFFFFF";

const tCountCase kCountCases[] = {
    {"Scores",
     "00 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00 00000000 00000000 "
     "00000000 00000000",
     &Fresh<tTeamInfo>},
    {"SlotShips", "00000000 00000000 00 00000000", &Fresh<tTeamSlot>},
    {"Teams", "00000000 00000000", &Fresh<tMissionProfile::tMissionInfo>},
    {"ProfileCharacters", "00000000 00000000 00000000 00000000 00000000", &Fresh<tMissionProfile>},
    {"Profiles", kPreparedProfiles.c_str(), &Fresh<tPreparedMissions>},
    {"NearbyCharacters", kPreparedNearby.c_str(), &Fresh<tPreparedMissions>},
    {"NearbyHumanIDs", kPreparedHumans.c_str(), &Fresh<tPreparedMissions>},
    {"PlayingTeamShips", "00000000 00000000 00000000 00000000 00000000 00000000 00000000", &Fresh<tPlayingTeamInfo>},
    {"PlayingTeams", kMatchBeforeTeams.c_str(), &Fresh<tMatchedMission>},
    {"ResultShips", "FFFFFFFF 00000000", &Fresh<tTeamMissionCompleteResults>},
    {"ResultTeams", "0C000000 07000000", &Fresh<tMissionCompleteResults>},
    {"BattleResultTeams", kBattleTeams.c_str(), &Fresh<tBattles>},
};

INSTANTIATE_TEST_SUITE_P(Lists, ListCountTest, testing::ValuesIn(kCountCases),
                         [](const testing::TestParamInfo<tCountCase>& info) { return std::string(info.param.fName); });

}  // namespace
