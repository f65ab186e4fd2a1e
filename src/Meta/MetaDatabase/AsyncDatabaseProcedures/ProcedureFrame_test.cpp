/*
 * Exercises what surrounds a procedure in the database server: a request that cannot be read, a
 * step that throws, two requests for one procedure, a request with no return address and a null
 * backend. Failures are judged by the text in the log, and those that pass through the server also
 * by its procedure count, which must return to zero.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBProcedure.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/testing/DatabaseServerBench.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnRequest.h"
#include "common/Log/LogTestSupport.h"

#include <gtest/gtest.h>

namespace nDatabaseServerTest {
namespace {

using nStoredProcedureArguments::tTurnRequest;

// Lies above 65, the highest id in the procedure table, so the test's creator replaces no real
// one.
constexpr int16_t kThrowingCode = 70;

// Holds the characters and the campaign information, then fails.
class tThrowingProcedure : public nAsyncDatabaseProcedure::tAsyncDatabaseProcedure {
public:
    explicit tThrowingProcedure(nAsyncDatabaseProcedure::tAsyncDatabase* database) : tAsyncDatabaseProcedure(database)
    {
        AddStep(kThrowingCode, [this](const nDataStore::tBuffer*) {
            nAsyncDatabaseProcedure::tCharacterList characters;
            fpAsyncDatabase->GetCharacters({}, characters, false);
            HoldAll(characters);
            tCampaignInfo info;
            // This call fills info, so the hold on its id has to come after it.
            fpAsyncDatabase->LockCurrentTurn(info);
            Hold(info.GetID());
            throw nException::tBaseException("the step failed", "ProcedureFrame_test", __LINE__);
        });
        Next();
    }
};

class tProcedureFrameTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fServer.Launch()); }

    tDatabaseServerBench fServer;
};

TEST_F(tProcedureFrameTest, ACutPacketIsReportedAnswersNothingAndLeavesNothingBehind)
{
    tTestLogFile log;
    std::string bytes = nServerTest::BytesOfRecord(tTurnRequest(fServer.AskerAddress(), 4, tCampaignInfo()));
    // Half of a well-formed record: the message id is valid, and reading the request is what
    // fails.
    bytes.resize(bytes.size() / 2);
    fServer.Bench().Inject(*fServer.Handler()->GetAddress(), 4, bytes, nSwitch::tOrigin::Local());
    fServer.Pump();
    EXPECT_NE(log.Contents().find("Exception caught in tAsyncDataHandler, and was thrown out"), std::string::npos);
    EXPECT_EQ(fServer.Asker().Count(), 0u);
    EXPECT_EQ(fServer.Handler()->ProcedureCount(), 0u);
    EXPECT_TRUE(fServer.NothingHeld());
}

TEST_F(tProcedureFrameTest, AStepThatThrowsGivesBackItsHoldsAndEnds)
{
    // The fixture supplies characters for the step to hold before it throws.
    fServer.AddFixture();
    fServer.Handler()->AddCreator(
        kThrowingCode, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tThrowingProcedure(fServer.Backend())); });
    tTestLogFile log;
    fServer.Send(kThrowingCode, tTurnRequest(fServer.AskerAddress(), 1));
    fServer.Pump();
    EXPECT_NE(log.Contents().find("the step failed"), std::string::npos);
    EXPECT_EQ(fServer.Handler()->ProcedureCount(), 0u);
    EXPECT_TRUE(fServer.NothingHeld());
    // The turn is free again.
    tTurnRequest::tTurnResponse answer;
    EXPECT_TRUE(fServer.Ask(3, tTurnRequest(fServer.AskerAddress(), 3), answer));
}

// Both requests use procedure 2 but carry their own address and message id. The message ids share
// the low 16 bits, 0x0002, so an id shortened to the width of a procedure code would match neither
// expected value.
TEST_F(tProcedureFrameTest, TwoRequestsWithOneIdAreEachAnsweredAtTheirOwnReturnAddress)
{
    nServerTest::tFakeRelay& other = fServer.Bench().Fake("Other");
    fServer.Send(2, tTurnRequest(fServer.AskerAddress(), 0x10002));
    fServer.Send(2, tTurnRequest(other.GetAddress(), 0x20002));
    fServer.Bench().WaitFor([&] { return fServer.Asker().Count() == 1 && other.Count() == 1; }, "both answers");
    EXPECT_EQ(fServer.Asker().Received()[0].fMessageID, 0x10002u);
    EXPECT_EQ(other.Received()[0].fMessageID, 0x20002u);
    EXPECT_EQ(fServer.Handler()->ProcedureCount(), 0u);
}

TEST_F(tProcedureFrameTest, ARequestWithoutReturnAddressIsReportedAnsweredByNobodyAndRemoved)
{
    tTestLogFile log;
    // A default request has no return address. The log shows the failed check by its expression
    // text, and the procedure is removed all the same.
    fServer.Send(2, tTurnRequest());
    fServer.Pump();
    EXPECT_NE(log.Contents().find("fReturnID.IsValid()"), std::string::npos);
    EXPECT_EQ(fServer.Asker().Count(), 0u);
    EXPECT_EQ(fServer.Handler()->ProcedureCount(), 0u);
}

// Needs no server: the constructor reports the null pointer to the log, naming the member, and
// does not throw.
TEST(tProcedureFrameConstructionTest, ANullBackendIsReported)
{
    tTestLogFile log;
    tRefPtr<nSwitch::tAsyncProcedure> procedure(new nAsyncDatabaseProcedure::tAsyncDatabaseProcedure(nullptr));
    EXPECT_NE(log.Contents().find("fpAsyncDatabase"), std::string::npos);
    EXPECT_NE(log.Contents().find("AsyncDBProcedure"), std::string::npos);
}

}  // namespace
}  // namespace nDatabaseServerTest
