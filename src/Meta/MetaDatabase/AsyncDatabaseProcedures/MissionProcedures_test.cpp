/*
 * Checks the procedures for prepared missions and for the campaign information, one table entry
 * per behaviour. Each entry gets a fresh server with a fixture of characters, prepares records
 * directly in the backend, sends real requests, and compares the answer with what is then stored.
 * After every entry the shared test body checks that no record is left held, so a case that locks
 * a record must also carry out the step that releases it.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/testing/DatabaseServerBench.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/CampaignInfoRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/AddPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ExistPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/GetPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/KillPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/UpdatePreparedMissionRequest.h"
#include "common/Log/LogTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace nDatabaseServerTest {
namespace {

using namespace nStoredProcedureArguments;

// The server over the fixture, with helpers on the prepared missions of its characters.
class tMissionServer {
public:
    tMissionServer()
    {
        // The result is kept for the test body to check, because a constructor cannot use ASSERT.
        fLaunched = fServer.Launch();
        fIds = fServer.AddFixture();
    }

    // A record stored for the character; its ID.
    nDatabase::tID Store(const nDatabase::tID& character)
    {
        // Goes straight to the backend and so skips what the add procedure does with older
        // records. That is how a case can give one character two records.
        tPreparedMissions missions;
        missions.SetCharacterID(character);
        fServer.Backend()->AddPreparedMissions(&missions);
        return missions.GetID();
    }
    std::vector<tPreparedMissions> Of(const nDatabase::tID& character)
    {
        std::vector<tPreparedMissions> missions;
        // The first true makes the id a character's. The last true reads without holding, so
        // looking at the records does not upset the final check that nothing is held.
        fServer.Backend()->GetPreparedMissions(character, true, missions, true);
        return missions;
    }
    template <class tAnswer>
    tAnswer Ask(uint32_t id, const nDataStore::tStreamable& request)
    {
        // EXPECT is used because ASSERT cannot leave a function that returns a value. If no answer
        // comes, the case goes on with a default one, and its own checks may fail as well.
        tAnswer answer;
        EXPECT_TRUE(fServer.Ask(id, request, answer));
        return answer;
    }

    tDatabaseServerBench fServer;
    nCampaignTest::tCampaignRecords fIds;
    bool fLaunched = false;
};

struct tMissionCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits and underscores only.
    const char* fName;
    std::function<void(tMissionServer&)> fCheck;
};

// Found by GoogleTest through the argument's namespace; without it a failing case would be shown
// as raw bytes.
void PrintTo(const tMissionCase& c, std::ostream* out)
{
    *out << c.fName;
}

class tMissionProceduresTest : public ::testing::TestWithParam<tMissionCase> {};

TEST_P(tMissionProceduresTest, Case)
{
    tMissionServer server;
    ASSERT_TRUE(server.fLaunched);
    // A failed ASSERT inside the case returns only from its lambda, so the check for held records
    // below still runs.
    GetParam().fCheck(server);
    EXPECT_TRUE(server.fServer.NothingHeld());
}

const tMissionCase kMissionCases[] = {
    {"AddingOverTwoRecordsLeavesTheNewOne",
     [](tMissionServer& s) {
         const nDatabase::tID character = s.fIds.fOnLine;
         // Two records for the same character: the add with false as its last argument must remove
         // both, so the count goes from two to one.
         s.Store(character);
         s.Store(character);
         tPreparedMissions missions;
         missions.SetCharacterID(character);
         const auto answer = s.Ask<tAddPreparedMissionRequest::tAddPreparedMissionResponse>(
             51, tAddPreparedMissionRequest(s.fServer.AskerAddress(), 51, missions, false));
         EXPECT_EQ(answer.GetResult(), 0u);
         const std::vector<tPreparedMissions> stored = s.Of(character);
         ASSERT_EQ(stored.size(), 1u);
         // The count alone could be met by an old record that stayed; the id proves that the new
         // one is there.
         EXPECT_EQ(stored[0].GetID(), answer.GetPreparedMissions().GetID());
     }},
    {"OnlyIfNoneAnswersOneAndKeepsTheOldRecord",
     [](tMissionServer& s) {
         const nDatabase::tID character = s.fIds.fOnLine;
         const nDatabase::tID old = s.Store(character);
         tPreparedMissions missions;
         missions.SetCharacterID(character);
         // With true as the last argument the add is refused when the character already has a
         // record.
         const auto answer = s.Ask<tAddPreparedMissionRequest::tAddPreparedMissionResponse>(
             51, tAddPreparedMissionRequest(s.fServer.AskerAddress(), 51, missions, true));
         EXPECT_EQ(answer.GetResult(), 1u);
         // No valid id in the answer means that no record was made for the refused request.
         EXPECT_FALSE(answer.GetPreparedMissions().GetID().IsValid());
         const std::vector<tPreparedMissions> stored = s.Of(character);
         ASSERT_EQ(stored.size(), 1u);
         EXPECT_EQ(stored[0].GetID(), old);
     }},
    {"AnInvalidCharacterIsReportedAndStillStored",
     [](tMissionServer& s) {
         tTestLogFile log;
         // A default record has no character id. The procedure reports this in the log but does
         // not stop: the result is 0 and the record gets an id.
         const auto answer = s.Ask<tAddPreparedMissionRequest::tAddPreparedMissionResponse>(
             51, tAddPreparedMissionRequest(s.fServer.AskerAddress(), 51, tPreparedMissions(), false));
         EXPECT_EQ(answer.GetResult(), 0u);
         EXPECT_TRUE(answer.GetPreparedMissions().GetID().IsValid());
         EXPECT_NE(log.Contents().find("request.fPreparedMissions.GetCharacterID().IsValid()"), std::string::npos);
         EXPECT_NE(log.Contents().find("AsyncDatabaseProcedure_AddPreparedMission"), std::string::npos);
     }},
    {"ExistenceByRecordIdIsTrueAndByTheCharactersIdFalse",
     [](tMissionServer& s) {
         const nDatabase::tID character = s.fIds.fComputer;
         const nDatabase::tID record = s.Store(character);
         using tAnswer = tExistPreparedMissionRequest::tExistPreparedMissionResponse;
         // The last argument says how the id is read: false as a record's id, true as a
         // character's. The same character id therefore gives false in the second question and
         // true in the third.
         const auto byRecord =
             s.Ask<tAnswer>(50, tExistPreparedMissionRequest(s.fServer.AskerAddress(), 50, record, false));
         const auto byCharacterAsRecord =
             s.Ask<tAnswer>(50, tExistPreparedMissionRequest(s.fServer.AskerAddress(), 50, character, false));
         const auto byCharacter =
             s.Ask<tAnswer>(50, tExistPreparedMissionRequest(s.fServer.AskerAddress(), 50, character, true));
         EXPECT_TRUE(byRecord.GetExists());
         EXPECT_FALSE(byCharacterAsRecord.GetExists());
         EXPECT_TRUE(byCharacter.GetExists());
         // Not finding the record is no failure: the result stays 0 and only GetExists tells the
         // difference.
         EXPECT_EQ(byCharacterAsRecord.GetResult(), 0u);
     }},
    {"GettingWhenNothingIsStoredAnswersOne",
     [](tMissionServer& s) {
         // Nothing was stored for this character, so the result is 1 and the answer holds an empty
         // record.
         const auto answer = s.Ask<tGetPreparedMissionRequest::tGetPreparedMissionResponse>(
             53, tGetPreparedMissionRequest(s.fServer.AskerAddress(), 53, s.fIds.fAway, false));
         EXPECT_EQ(answer.GetResult(), 1u);
         EXPECT_FALSE(answer.GetPreparedMissions().GetID().IsValid());
     }},
    {"GettingForUpdateHoldsUntilTheUpdate",
     [](tMissionServer& s) {
         const nDatabase::tID record = s.Store(s.fIds.fOnLine);
         // The last argument, true, asks for the record in order to change it, so it stays held
         // after the answer has been sent.
         auto answer = s.Ask<tGetPreparedMissionRequest::tGetPreparedMissionResponse>(
             53, tGetPreparedMissionRequest(s.fServer.AskerAddress(), 53, s.fIds.fOnLine, true));
         EXPECT_EQ(answer.GetResult(), 0u);
         EXPECT_EQ(answer.GetPreparedMissions().GetID(), record);
         EXPECT_FALSE(s.fServer.NothingHeld());
         answer.GetPreparedMissions().SetHaveTriggeredMission(true);
         // Writing the record back also releases it; without this step the final check of the test
         // body would fail.
         const auto updated = s.Ask<tUpdatePreparedMissionRequest::tUpdatePreparedMissionResponse>(
             52, tUpdatePreparedMissionRequest(s.fServer.AskerAddress(), 52, answer.GetPreparedMissions()));
         EXPECT_EQ(updated.GetResult(), 0u);
         // at() throws if the record is gone, which fails the test instead of reading past the
         // end.
         EXPECT_TRUE(s.Of(s.fIds.fOnLine).at(0).GetHaveTriggeredMission());
     }},
    {"KillingWithIdZeroRemovesNothing",
     [](tMissionServer& s) {
         s.Store(s.fIds.fOnLine);
         // Asks for removal by character with a default id. It matches no character, so the stored
         // record stays, yet the result is 0 as for a removal that found something.
         const auto answer = s.Ask<tKillPreparedMissionRequest::tKillPreparedMissionResponse>(
             54, tKillPreparedMissionRequest(s.fServer.AskerAddress(), 54, nDatabase::tID(), true));
         EXPECT_EQ(answer.GetResult(), 0u);
         EXPECT_EQ(s.Of(s.fIds.fOnLine).size(), 1u);
     }},
    {"WithoutReturnAddressUpdateAndKillAreCarriedOutAndAnsweredByNobody",
     [](tMissionServer& s) {
         tTestLogFile log;
         s.Store(s.fIds.fOnLine);
         std::vector<tPreparedMissions> held;
         // The last argument is false here, unlike in Of: the record is held, as an update
         // expects, and the update request below releases it.
         s.fServer.Backend()->GetPreparedMissions(s.fIds.fOnLine, true, held, false);
         ASSERT_EQ(held.size(), 1u);
         held[0].SetHaveTriggeredMission(true);
         // Built without a return address. Send and Pump are used because Ask would wait for an
         // answer that never comes.
         tUpdatePreparedMissionRequest update;
         update.GetPreparedMissions() = held[0];
         s.fServer.Send(52, update);
         s.fServer.Pump();
         EXPECT_TRUE(s.Of(s.fIds.fOnLine).at(0).GetHaveTriggeredMission());
         tKillPreparedMissionRequest kill;
         kill.SetID(s.fIds.fOnLine);
         // The id set above is the character's, so the request has to say so; read as a record's
         // id it would not find the record.
         kill.SetByCharacterID(true);
         s.fServer.Send(54, kill);
         s.fServer.Pump();
         EXPECT_TRUE(s.Of(s.fIds.fOnLine).empty());
         EXPECT_EQ(s.fServer.Asker().Count(), 0u);
         // A missing return address is allowed for these two requests, so the check on it must not
         // appear in the log.
         EXPECT_EQ(log.Contents().find("fReturnID.IsValid()"), std::string::npos);
     }},
    {"TheCampaignInformationIsAnswered",
     [](tMissionServer& s) {
         const auto answer =
             s.Ask<tCampaignInfoRequest::tCampaignInfoResponse>(64, tCampaignInfoRequest(s.fServer.AskerAddress(), 64));
         EXPECT_EQ(answer.GetResult(), 0u);
         EXPECT_EQ(answer.GetCampaignInfo().GetCampaignName(), "Alpha");
     }},
    {"NoCampaignInformationAnswersTwo",
     [](tMissionServer& s) {
         std::vector<tCampaignInfo> infos;
         s.fServer.Backend()->GetCampaignInfo(infos, false);
         ASSERT_EQ(infos.size(), 1u);
         // Removes the only campaign information record, so the request finds none and answers 2
         // instead of the 0 of the case above.
         s.fServer.Records().Delete(&infos[0]);
         const auto answer =
             s.Ask<tCampaignInfoRequest::tCampaignInfoResponse>(64, tCampaignInfoRequest(s.fServer.AskerAddress(), 64));
         EXPECT_EQ(answer.GetResult(), 2u);
     }},
};

// Makes one test of each table entry, so a new case needs only a new entry in the table.
INSTANTIATE_TEST_SUITE_P(PreparedMissionsAndCampaignInformation, tMissionProceduresTest,
                         ::testing::ValuesIn(kMissionCases),
                         [](const ::testing::TestParamInfo<tMissionCase>& info) { return info.param.fName; });

}  // namespace
}  // namespace nDatabaseServerTest
