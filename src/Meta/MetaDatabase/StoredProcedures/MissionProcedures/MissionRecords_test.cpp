// The mission records' own bytes, versions, defaults and the report's filter.
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/AddPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ChooseMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ExistPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/GetPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/KillPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/PushMatchedMission.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ReadyToPlayRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/UpdatePreparedMissionRequest.h"
#include "Meta/MetaDatabase/testing/MissionCases.h"
#include "common/DataStore/testing/StreamTestSupport.h"
#include "common/Log/LogTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nStoredProcedureArguments;
using nDatabase::tID;
using nRecordTest::Hex;
using nStreamTest::ReadInto;
using nStreamTest::tBytes;
using nStreamTest::Written;

// Makes a read take the version byte that opens the stream; the plain bodies in these tests are
// written with flags 0 and have no such byte.
constexpr uint32_t kWithVersion = nDataStore::tInput::kReadVersion;

tBytes Joined(std::initializer_list<tBytes> parts)
{
    tBytes bytes;
    for (const tBytes& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

TEST(MissionRecordsTest, AListOfTwoMissionsIsWrittenInItsOrder)
{
    tChooseMissionRequest request;
    request.GetMissionSelections() = {{"A", true}, {"B", false}};
    EXPECT_EQ(request.GetResponseWait(), 45000u);
    EXPECT_FALSE(request.GetDrafted());
    // Flags 0 leave out version bytes, also those of the nested selections. The first 00 stands
    // for the missing return address, 02000000 counts the entries, each entry is length, text and
    // flag, and C8AF0000 is 45000 in little-endian order.
    EXPECT_EQ(Written(request, 0), Hex("00 | 02000000 | 01000000 41 01 | 01000000 42 00 | C8AF0000 | 00"));
}

struct tChooseVersionCase {
    const char* fName;
    uint8_t fVersion;
    // After the request header and the one selection.
    tBytes fRest;
    uint32_t fResponseWait;
    std::size_t fSelections;
    bool fReported;
};

class ChooseMissionVersionTest : public testing::TestWithParam<tChooseVersionCase> {};

TEST_P(ChooseMissionVersionTest, ReadsTheVersionsLayoutAndHoldsTheCurrentVersion)
{
    const tChooseVersionCase& c = GetParam();
    tTestLogFile log;
    // Version byte, a header that wants nothing, one selection framed with its own.
    const tBytes stream = Joined({{c.fVersion}, Hex("00 | 01000000 | 00 01000000 41 01"), c.fRest});
    tChooseMissionRequest request;
    ReadInto(request, stream, kWithVersion);
    // The version read picks the layout and is then replaced, so even a stream of version 3 ends
    // with a record at 2.
    EXPECT_EQ(request.GetVersion(), tChooseMissionRequest::kVersion);
    EXPECT_EQ(request.GetMissionSelections().size(), c.fSelections);
    EXPECT_EQ(request.GetResponseWait(), c.fResponseWait);
    EXPECT_FALSE(request.GetDrafted());
    const bool reported =
        log.Messages().find("0 failed the validate in ChooseMissionRequest(195)") != std::string::npos;
    EXPECT_EQ(reported, c.fReported) << log.Messages();
}

// The cases share the same trailing bytes, a wait of 10000 and a drafted flag of 1, so the version
// byte alone makes the difference. Version 0 leaves both unread, version 1 takes the wait and
// leaves the flag, and version 3 leaves even the list.
const tChooseVersionCase kChooseVersionCases[] = {
    {"Version0HasTheListOnly", 0, Hex("10270000 01"), 45000, 1, false},
    {"Version1IsNeverDrafted", 1, Hex("10270000 01"), 10000, 1, false},
    {"Version3IsReportedAndReadsNoField", 3, Hex("10270000 01"), 45000, 0, true},
};

// GoogleTest builds the test names from these, so they must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Versions, ChooseMissionVersionTest, testing::ValuesIn(kChooseVersionCases),
                         [](const testing::TestParamInfo<tChooseVersionCase>& info) {
                             return std::string(info.param.fName);
                         });

TEST(MissionRecordsTest, ADefaultChoiceIsNoMissionAccepted)
{
    const tChooseMissionRequest::tChooseMissionResponse choice;
    // In order: the result a fresh answer starts with, which is 1 and not the 0 of success, the
    // choice -1, an id of 0 and accepted.
    EXPECT_EQ(Written(choice, 0), Hex("01000000 | FFFFFFFF | 00000000 | 01"));
}

TEST(MissionRecordsTest, APushedMissionArrivesWithTheDefaultReadyWait)
{
    const tMatchedMission mission = nRecordTest::FilledMatchedMission();
    const tPushMatchedMission push(tRefPtr<nSwitch::tAddress>(new nSwitch::tAddress(5, 12)), 2, mission, 60000);
    EXPECT_EQ(push.GetReadyWait(), 60000u);
    const tBytes bytes = Written(push, 0);
    // Nothing follows the mission: the layout written here has no place for the wait of 60000. The
    // receiver therefore ends with its own default of 30000.
    EXPECT_EQ(bytes, Joined({Hex("01 05000000 0C000000 02000000"), Written(mission, 0)}));
    tPushMatchedMission back;
    EXPECT_EQ(ReadInto(back, bytes, nDataStore::tInput::kKeepOwnVersion), bytes.size());
    EXPECT_EQ(back.GetReadyWait(), 30000u);
}

TEST(MissionRecordsTest, APushOfVersionOneCarriesItsReadyWait)
{
    const tMatchedMission mission = nRecordTest::FilledMatchedMission();
    // Here the mission is nested with its version byte, as the whole stream is read with versions,
    // and the wait 60EA0000, or 60000, comes after it.
    const tBytes stream =
        Joined({Hex("01 | 00"), Written(mission, nDataStore::tOutput::kWriteVersion), Hex("60EA0000")});
    tPushMatchedMission back;
    EXPECT_EQ(ReadInto(back, stream, kWithVersion), stream.size());
    EXPECT_EQ(back.GetReadyWait(), 60000u);
    // Reading version 1 does not raise the record to it: it goes back to 0, the layout without the
    // wait.
    EXPECT_EQ(back.GetVersion(), 0);
}

TEST(MissionRecordsTest, APushOfAnUnknownVersionIsReportedReadsNoFieldAndWritesNone)
{
    tTestLogFile log;
    tPushMatchedMission back;
    // Two bytes are taken, the version and the header's 00; the four of the wait stay unread.
    EXPECT_EQ(ReadInto(back, Hex("02 | 00 | 60EA0000"), kWithVersion), 2u);
    // Unlike in the choose request, an unknown version stays in the record. The write below then
    // puts out no fields under it, which keeps the stream readable by the same rule.
    EXPECT_EQ(back.GetVersion(), 2);
    EXPECT_NE(log.Messages().find("0 failed the validate in PushMatchedMission"), std::string::npos) << log.Messages();
    // Written back under its version as the header alone: it reads back whole.
    const tBytes again = Written(back, nDataStore::tOutput::kWriteVersion);
    EXPECT_EQ(again, Hex("02 | 00"));
    tPushMatchedMission reread;
    EXPECT_EQ(ReadInto(reread, again, kWithVersion), again.size());
}

TEST(MissionRecordsTest, AConfirmationWithoutAReplyAddressIsWrittenWithAnInvalidOne)
{
    const tPushMatchedMission::tResponse confirmation(tRefPtr<nSwitch::tAddress>(), 6, true, tID(7));
    const tBytes bytes = Written(confirmation, 0);
    // The stream order differs from the constructor's: accepted, message id 6, address, character.
    // A null address takes its full eight bytes as -2 and -1, so the character's id stays at the
    // same place.
    EXPECT_EQ(bytes, Hex("01 | 06000000 | FEFFFFFF FFFFFFFF | 07000000"));
    tPushMatchedMission::tResponse back;
    EXPECT_EQ(ReadInto(back, bytes, nDataStore::tInput::kKeepOwnVersion), bytes.size());
    EXPECT_FALSE(back.HasValidReplyAddress());
    EXPECT_EQ(back.GetCharacterID(), tID(7));
}

TEST(MissionRecordsTest, AConfirmationReadsItsReplyAddressIntoAFreshOne)
{
    // Held on to so the end of the test can show that the read replaced the address object and did
    // not write into one that others share.
    const tRefPtr<nSwitch::tAddress> before(new nSwitch::tAddress(1, 1));
    tPushMatchedMission::tResponse back(before, 0, false, tID());
    ReadInto(back, Hex("01 | 06000000 | 03000000 09000000 | 07000000"), nDataStore::tInput::kKeepOwnVersion);
    ASSERT_TRUE(back.HasValidReplyAddress());
    EXPECT_EQ(*back.GetReplyAddress(), nSwitch::tAddress(3, 9));
    EXPECT_EQ(*before, nSwitch::tAddress(1, 1));
    EXPECT_TRUE(back.GetAccepted());
    EXPECT_EQ(back.GetReplyMessageID(), 6u);
}

TEST(MissionRecordsTest, AKillByRecordIDWritesTheFlagFirst)
{
    tKillPreparedMissionRequest kill;
    kill.SetID(tID(7));
    kill.SetByCharacterID(false);
    EXPECT_EQ(Written(kill, 0), Hex("00 | 00 | 07000000"));
    const tKillPreparedMissionRequest byCharacter(tRefPtr<nSwitch::tAddress>(), 0, tID(9), true);
    EXPECT_EQ(Written(byCharacter, 0), Hex("00 | 01 | 09000000"));
}

TEST(MissionRecordsTest, AStartSignalOfVersionZeroHasNoCharacters)
{
    tTestLogFile log;
    tReadyToPlayRequest back;
    // Put in beforehand to show that reading version 0, which has no list, empties it and does not
    // keep the old id.
    back.GetCharacterIDs() = {tID(4)};
    EXPECT_EQ(ReadInto(back, Hex("00 | 00 | 00000000"), kWithVersion), 6u);
    EXPECT_TRUE(back.GetCharacterIDs().empty());
    EXPECT_EQ(back.GetVersion(), tReadyToPlayRequest::kVersion);
    tReadyToPlayRequest unknown;
    EXPECT_EQ(ReadInto(unknown, Hex("03 | 00 | 05000000"), kWithVersion), 2u);
    EXPECT_EQ(unknown.GetStatus(), tReadyToPlayRequest::kPlay);
    EXPECT_NE(log.Messages().find("0 failed the validate in ReadyToPlayRequest(145)"), std::string::npos)
        << log.Messages();
}

TEST(MissionRecordsTest, AStartSignalCarriesTheBattlesCharacters)
{
    const tReadyToPlayRequest ready(tRefPtr<nSwitch::tAddress>(new nSwitch::tAddress(5, 12)), 6, 0, {tID(7), tID(8)});
    // After the return header come status 0, the count 2 and the two ids, bare and without a
    // length or version of their own.
    EXPECT_EQ(Written(ready, 0), Hex("01 05000000 0C000000 06000000 | 00000000 | 02000000 07000000 08000000"));
}

struct tReportCase {
    const char* fName;
    uint32_t fCharacter;
    bool fWasHost;
    std::vector<uint32_t> fKept;
};

class MissionReportTest : public testing::TestWithParam<tReportCase> {};

TEST_P(MissionReportTest, KeepsOnlyTheReportersTeamsUnlessItHosted)
{
    const tReportCase& c = GetParam();
    tMissionCompleteResults results;
    // Character 3 has two teams with another's in between, so the filter must pass on every match
    // and keep the order, not stop at the first.
    for (const uint32_t character : {3u, 5u, 3u})
        results.fTeamMissionCompleteResults.push_back(nRecordTest::FilledTeamResults(0, character));
    const tReadyToPlayRequest::tResponse report(results, tID(c.fCharacter), "Kiri", c.fWasHost);
    std::vector<uint32_t> kept;
    for (const tTeamMissionCompleteResults& team : report.GetMissionCompleteResults().fTeamMissionCompleteResults)
        kept.push_back(team.fCharacter.Get());
    EXPECT_EQ(kept, c.fKept);
}

// Character 9 owns none of the teams: as a guest it keeps nothing, as the host all three, so the
// host flag alone decides.
const tReportCase kReportCases[] = {
    {"AReporterKeepsItsTwoEntries", 3, false, {3, 3}},
    {"AStrangerKeepsNone", 9, false, {}},
    {"AHostKeepsEveryTeam", 9, true, {3, 5, 3}},
};

INSTANTIATE_TEST_SUITE_P(Reports, MissionReportTest, testing::ValuesIn(kReportCases),
                         [](const testing::TestParamInfo<tReportCase>& info) { return std::string(info.param.fName); });

TEST(MissionRecordsTest, TheEventsBodies)
{
    EXPECT_EQ(Written(tDisplayCampaignEvent(), 0), Hex("00000000 FFFFFFFF"));
    EXPECT_EQ(Written(tMissionMatchEvent(tID(7), tMissionMatchEvent::kMove), 0), Hex("07000000 01000000"));
    EXPECT_EQ(Written(tForfeitEvent(tID(7), -1, -1), 0), Hex("07000000 FFFFFFFF FFFFFFFF"));
    EXPECT_EQ(Written(tClearMissionEvent(tID(7)), 0), Hex("07000000"));
    EXPECT_EQ(tForfeitEvent().GetHex(), tHexPoint(-1, -1));
    EXPECT_EQ(tMissionMatchEvent().GetReason(), 0u);
}

struct tRejectCase {
    const char* fName;
    // Makes a new record that the caller owns; a factory lets one table hold records of different
    // classes.
    std::function<nDataStore::tStreamable*()> fMake;
    const char* fReport;
};

class PreparedMissionVersionTest : public testing::TestWithParam<tRejectCase> {};

TEST_P(PreparedMissionVersionTest, AnotherVersionIsReportedAtItsLineAndReadsNoField)
{
    const tRejectCase& c = GetParam();
    tTestLogFile log;
    const std::unique_ptr<nDataStore::tStreamable> record(c.fMake());
    // Version 1, a header that wants nothing, then bytes that would be fields.
    EXPECT_EQ(ReadInto(*record, Hex("01 | 00 | 07000000 01"), kWithVersion), 2u);
    // The version 1 of the stream does not stay: like the choose request, and unlike the push,
    // these records hold their own again.
    EXPECT_EQ(record->GetVersion(), 0);
    EXPECT_NE(log.Messages().find(c.fReport), std::string::npos) << log.Messages();
}

// Each text ends in the line constant of its class, such as 111 for the exists query, so a record
// that reported another's source or line would fail here.
const tRejectCase kRejectCases[] = {
    {"Add", [] { return new tAddPreparedMissionRequest; }, "0 failed the validate in AddPreparedMissionRequest(127)"},
    {"Exist", [] { return new tExistPreparedMissionRequest; },
     "0 failed the validate in ExistPreparedMissionRequest(111)"},
    {"Get", [] { return new tGetPreparedMissionRequest; }, "0 failed the validate in GetPreparedMissionRequest(126)"},
    {"Kill", [] { return new tKillPreparedMissionRequest; },
     "0 failed the validate in KillPreparedMissionRequest(104)"},
    {"Update", [] { return new tUpdatePreparedMissionRequest; },
     "0 failed the validate in UpdatePreparedMissionRequest(102)"},
};

INSTANTIATE_TEST_SUITE_P(Rejections, PreparedMissionVersionTest, testing::ValuesIn(kRejectCases),
                         [](const testing::TestParamInfo<tRejectCase>& info) { return std::string(info.param.fName); });

TEST(MissionRecordsTest, AnExistsQueryAndItsAnswer)
{
    const tExistPreparedMissionRequest request(tRefPtr<nSwitch::tAddress>(new nSwitch::tAddress(5, 12)), 3, tID(12),
                                               true);
    // Here a return address is given, so the header opens with 01 and carries the address 5 and 12
    // and message id 3; the id 12 follows before the flag, the reverse of the kill.
    EXPECT_EQ(Written(request, 0), Hex("01 05000000 0C000000 03000000 | 0C000000 | 01"));
    tExistPreparedMissionRequest::tExistPreparedMissionResponse answer;
    EXPECT_FALSE(answer.GetExists());
    answer.SetExists(true);
    answer.SetResult(nSwitch::tResponse::kSuccess);
    EXPECT_EQ(Written(answer, 0), Hex("00000000 01"));
}

}  // namespace
