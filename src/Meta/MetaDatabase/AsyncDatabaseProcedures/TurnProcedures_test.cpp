/*
 * Checks locking, unlocking and reading the current turn, and the handling of a battle result,
 * through requests to a launched server. A lock holds the turn until an unlock brings back the
 * campaign information, so the tests look at the order and content of the answers and at the held
 * records. Result 1 is the expected success value for turns, whereas the news tests expect 0.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/testing/DatabaseServerBench.h"
#include "Meta/MetaDatabase/Single/RecordQuery.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/StoreBattleResultRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnRequest.h"

#include <gtest/gtest.h>

namespace nDatabaseServerTest {
namespace {

using nStoredProcedureArguments::tTurnRequest;

class tTurnProceduresTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fServer.Launch()); }

    // The index is the order of arrival, not of sending; at() throws if that answer is not there.
    tTurnRequest::tTurnResponse AnswerAt(size_t index)
    {
        tTurnRequest::tTurnResponse answer;
        EXPECT_TRUE(nServerTest::ReadRecord(fServer.Asker().Received().at(index).fBytes, answer));
        return answer;
    }

    tDatabaseServerBench fServer;
};

TEST_F(tTurnProceduresTest, ASecondLockAnswersOnlyAfterTheUnlock)
{
    tTurnRequest::tTurnResponse locked;
    ASSERT_TRUE(fServer.Ask(3, tTurnRequest(fServer.AskerAddress(), 3), locked));
    tCampaignInfo changed = locked.GetCampaignInfo();
    tCurrentTime time = changed.GetCurrentTime();
    // Raising the turn lets the second lock show that it reads what the unlock stored, not the
    // value from before.
    time.SetTurn(time.GetTurn() + 1);
    changed.SetCurrentTime(time);
    // The second lock waits for its hold and runs the queued unlock meanwhile.
    fServer.Send(3, tTurnRequest(fServer.AskerAddress(), 0x33));
    fServer.Send(4, tTurnRequest(fServer.AskerAddress(), 0x44, changed));
    // The count includes the first lock's answer, so the unlock is at index 1 and the waiting lock
    // at index 2.
    fServer.WaitForAnswers(3);
    EXPECT_EQ(fServer.Asker().Received()[1].fMessageID, 0x44u);
    EXPECT_EQ(fServer.Asker().Received()[2].fMessageID, 0x33u);
    EXPECT_EQ(AnswerAt(2).GetCampaignInfo().GetCurrentTime().GetTurn(), time.GetTurn());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(AnswerAt(i).GetResult(), 1u) << i;
}

TEST_F(tTurnProceduresTest, ALockThatCannotBeAnsweredGivesTheTurnBack)
{
    // Without a return address nobody receives the locked turn to unlock it later, so the hold has
    // to be given back on the server's side.
    fServer.Send(3, tTurnRequest());
    fServer.Pump();
    EXPECT_EQ(fServer.Asker().Count(), 0u);
    EXPECT_TRUE(fServer.NothingHeld());
    tTurnRequest::tTurnResponse locked;
    EXPECT_TRUE(fServer.Ask(3, tTurnRequest(fServer.AskerAddress(), 3), locked));
}

TEST_F(tTurnProceduresTest, TheCurrentTurnAnswersTheCampaignWithResultOne)
{
    tTurnRequest::tTurnResponse answer;
    ASSERT_TRUE(fServer.Ask(2, tTurnRequest(fServer.AskerAddress(), 2), answer));
    EXPECT_EQ(answer.GetResult(), 1u);
    EXPECT_EQ(answer.GetCampaignInfo().GetCampaignName(), "Alpha");
    // Reading the turn leaves no hold behind, so no unlock has to follow.
    EXPECT_TRUE(fServer.NothingHeld());
}

TEST_F(tTurnProceduresTest, ABattleResultIsAnsweredByNobodyAndChangesNothing)
{
    const std::vector<tCampaignInfo> before = fServer.CampaignInfos();
    tBattles battle;
    battle.SetNumParticipants(2);
    fServer.Send(65, nStoredProcedureArguments::tStoreBattleResultRequest(battle));
    fServer.Pump();
    EXPECT_EQ(fServer.Asker().Count(), 0u);
    EXPECT_EQ(fServer.Handler()->ProcedureCount(), 0u);
    // No condition is set on the query, so a single stored battle would make the list non-empty.
    nAsyncDatabaseProcedure::tRecordQuery<tBattles> every;
    std::vector<tBattles> battles;
    fServer.Records().Select(every.Get(), battles);
    EXPECT_TRUE(battles.empty());
    ASSERT_EQ(fServer.CampaignInfos().size(), before.size());
    EXPECT_EQ(fServer.CampaignInfos()[0].GetCurrentTime().GetTurn(), before[0].GetCurrentTime().GetTurn());
}

}  // namespace
}  // namespace nDatabaseServerTest
