// The character log-on client on the bench's switch: its requests to a fake character
// server, the statuses its answers give, the time limit on a stepped calendar clock,
// and who may answer.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterRequest.h"
#include "MetaClient/MetaClientCharacter/CharacterLogOnCtlrC.h"
#include "MetaClient/MetaClientCharacter/CharacterLogOnRelayC.h"
#include "MetaClient/MetaClientMap/testing/MapPanelFixture.h"
#include "common/Log/LogTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace nCharacterLogOnTest {

using namespace nMetaClientTest;
using namespace nServerTest;
using nStoredProcedureArguments::tCharacterRequest;
using tCharacterResponse = tCharacterRequest::tCharacterResponse;

// The controller reads its time from fNow, so time passes only where a test adds to it, and the
// remaining seconds can be compared exactly. Requests land in a fake relay under the character
// server's name; answers are injected by Answer, not produced by that fake.
class CharacterLogOnTest : public MapPanelFixture {
protected:
    void SetUp() override
    {
        MapPanelFixture::SetUp();
        fCtlr = std::make_unique<tCharacterLogOnCtlrC>([this] { return fNow; });
    }
    void TearDown() override
    {
        // The controller goes while the bench still stands, and the pump runs what is queued by
        // then before the base fixture takes the rest down.
        fCtlr.reset();
        fBench->Pump();
        MapPanelFixture::TearDown();
    }
    tFakeRelay& CharacterServer() { return fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kCharacter).GetBytes()); }
    void LogOn() { fCtlr->LogOn("alice", "Commander alice", "", "10.0.0.7", tCharacterLogOnCtlrC::kLogOnSeconds); }
    void Create() { fCtlr->CreateCharacter("alice", "Commander alice", "", 2, tCharacterLogOnCtlrC::kCreateSeconds); }
    // The character server's answer of that code and result, carrying character 42.
    void Answer(uint16_t code, uint32_t result, uint8_t sender = 1)
    {
        // The record goes to the relay's own address under the answer code, so it passes
        // HandleMessage and the registered procedures like an answer from the switch. The relay is
        // dereferenced without a check, so LogOn or Create has to come first.
        tCharacterResponse response;
        response.SetResult(result);
        tClientCharacter character;
        character.SetID(nDatabase::tID(42));
        character.SetCharacterName("Commander alice");
        response.SetCharacter(character);
        fBench->InjectRecord(*fCtlr->GetRelay()->GetAddress(), code, response, BenchOrigin(sender));
        fBench->Pump();
    }
    uint32_t StoredID() { return fCtlr->GetCharacter().GetID().Get(); }

    double fNow = 1000.0;
    std::unique_ptr<tCharacterLogOnCtlrC> fCtlr;
};

TEST_F(CharacterLogOnTest, ALogOnWaitsAndSendsTheFourTextsToTheCharacterServer)
{
    tFakeRelay& server = CharacterServer();
    LogOn();
    fBench->Pump();
    EXPECT_EQ(fCtlr->GetLogOnStatus(), tCharacterLogOnCtlrC::kWaiting);
    // The full 60 seconds remain because fNow has not moved since LogOn.
    EXPECT_DOUBLE_EQ(fCtlr->GetRemainingSeconds(), 60.0);
    ASSERT_NE(fCtlr->GetRelay(), nullptr);
    EXPECT_EQ(fCtlr->GetRelay()->GetUniqueName().GetBytes(), "CharacterLogOnRelayNameCalice");
    EXPECT_NE(nSwitch::tSwitch::Instance()->GetObjectDirectory().FindNameInfo(fCtlr->GetRelay()->GetUniqueName()),
              nullptr)
        << "published, so that the server sees the account's client";

    const std::vector<tCharacterRequest> sent = RecordsOf<tCharacterRequest>(server, 2);
    ASSERT_EQ(sent.size(), 1u);
    // The two 2s mean different things: this one is the server procedure the request starts
    // (kLogOnProcedure), the next is the code its answer has to come back at (kLoggedOnAnswer).
    EXPECT_EQ(server.Received()[0].fMessageID, 2u);
    EXPECT_EQ(sent[0].GetReturnMessageID(), 2u);
    EXPECT_EQ(*sent[0].GetReturnAddress(), *fCtlr->GetRelay()->GetAddress());
    EXPECT_EQ(sent[0].GetCharacter().GetLogonName(), "alice");
    EXPECT_EQ(sent[0].GetCharacter().GetCharacterName(), "Commander alice");
    EXPECT_EQ(sent[0].GetPassword(), "");
    EXPECT_EQ(sent[0].GetCharacter().GetIPAddress(), "10.0.0.7");
}

TEST_F(CharacterLogOnTest, EachLogOnResultGivesItsStatusAndStoresTheCharacter)
{
    CharacterServer();
    // Pairs of server result and expected status. Result 0 gives 4, which is kLoggedOn, and 8
    // gives 5, which is kNoCharacter; results without a status of their own, such as 7 and 99,
    // give 0.
    const struct {
        uint32_t fResult;
        uint32_t fStatus;
    } kCases[] = {{0, 4}, {3, 2}, {4, 1}, {8, 5}, {10, 6}, {7, 0}, {99, 0}};
    for (const auto& c : kCases) {
        // Replaces the character stored by the row before, so that an ID of 42 can only come from
        // this row's answer.
        fCtlr->SetLogOnResult(tClientCharacter(), 0);
        LogOn();
        Answer(2, c.fResult);
        EXPECT_EQ(fCtlr->GetLogOnStatus(), c.fStatus) << c.fResult;
        EXPECT_EQ(StoredID(), 42u) << c.fResult;
    }
    fCtlr->SetLogOnResult(tClientCharacter(), 0);
    LogOn();
    Answer(2, 2);
    EXPECT_EQ(fCtlr->GetLogOnStatus(), tCharacterLogOnCtlrC::kWaiting) << "result 2 leaves the status";
    EXPECT_NE(StoredID(), 42u) << "and stores nothing";
    EXPECT_EQ(fCtlr->GetRelay()->RefusedCount(), 0u);
}

TEST_F(CharacterLogOnTest, ACreationGivesItsOwnStatusAndLeavesTheLogOnWaiting)
{
    tFakeRelay& server = CharacterServer();
    Create();
    fBench->Pump();
    EXPECT_EQ(fCtlr->GetCreateStatus(), tCharacterLogOnCtlrC::kCreating);
    EXPECT_DOUBLE_EQ(fCtlr->GetRemainingSeconds(), 600.0);
    const std::vector<tCharacterRequest> sent = RecordsOf<tCharacterRequest>(server, 3);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetReturnMessageID(), 3u);
    EXPECT_EQ(sent[0].GetCharacter().GetRace(), 2);
    EXPECT_FALSE(sent[0].GetCharacter().IsAI());

    // The creation has its own mapping: result 0 gives 8 (kCreated) here but 4 for a log-on, and 5
    // and 6 share status 9.
    const struct {
        uint32_t fResult;
        uint32_t fStatus;
    } kCases[] = {{0, 8}, {3, 2}, {4, 1}, {5, 9}, {6, 9}, {1, 0}};
    for (const auto& c : kCases) {
        Create();
        Answer(3, c.fResult);
        EXPECT_EQ(fCtlr->GetCreateStatus(), c.fStatus) << c.fResult;
        // No test step has called LogOn, so the waiting status comes from Create itself, and the
        // creation's answer must leave it alone: the log-on of a new character is answered
        // separately.
        EXPECT_EQ(fCtlr->GetLogOnStatus(), tCharacterLogOnCtlrC::kWaiting) << c.fResult;
    }
    // The last row left status 0, so kCreating below shows both that Create sets the status anew
    // and that result 2 does not change it.
    Create();
    Answer(3, 2);
    EXPECT_EQ(fCtlr->GetCreateStatus(), tCharacterLogOnCtlrC::kCreating);
}

TEST_F(CharacterLogOnTest, WithoutACharacterServerNothingIsSentAndTheTimeRunsOut)
{
    // The fake server stays in place while the address book is emptied, so the zero count below
    // shows that nothing was sent, not that nobody was there to receive.
    tFakeRelay& server = CharacterServer();
    // An address book that was never set up knows no server.
    tAddressMgr::ResetInstance();
    const tTestLogFile log;
    LogOn();
    Create();
    fBench->Pump();
    const std::string messages = log.Messages();
    // The text comes from the check in the relay's Send; 100 is the number given by the log-on and
    // 145 the one given by the creation.
    EXPECT_NE(messages.find("tAddressMgr::Instance()->GetCharacterRelayAddress()"), std::string::npos) << messages;
    EXPECT_NE(messages.find("100"), std::string::npos) << messages;
    EXPECT_NE(messages.find("145"), std::string::npos) << messages;
    EXPECT_EQ(server.Count(), 0u);
    EXPECT_EQ(fCtlr->GetCreateStatus(), tCharacterLogOnCtlrC::kCreating);
    // Starts a fresh 60 seconds in place of the creation's 600. After 30.5 seconds 29.5 remain;
    // after 61 the difference would be -1 and is given as 0, while the status stays waiting.
    LogOn();
    fNow += 30.5;
    EXPECT_DOUBLE_EQ(fCtlr->GetRemainingSeconds(), 29.5);
    fNow += 30.5;
    EXPECT_EQ(fCtlr->GetRemainingSeconds(), 0.0) << "never below 0";
    EXPECT_EQ(fCtlr->GetLogOnStatus(), tCharacterLogOnCtlrC::kWaiting);
    // A new limit counts from the same start, not from now: 100 less the 61 seconds gone leaves
    // 39.
    fCtlr->SetTimeout(100.0);
    EXPECT_DOUBLE_EQ(fCtlr->GetRemainingSeconds(), 39.0);
}

TEST_F(CharacterLogOnTest, ASecondLogOnRestartsTheTimeAndALateAnswerStillCounts)
{
    CharacterServer();
    LogOn();
    // Without a restart the second log-on would show 10 seconds left instead of 60.
    fNow += 50.0;
    LogOn();
    EXPECT_DOUBLE_EQ(fCtlr->GetRemainingSeconds(), 60.0);
    Answer(2, 0);
    EXPECT_EQ(fCtlr->GetLogOnStatus(), tCharacterLogOnCtlrC::kLoggedOn);
    // No log-on is waiting any more, yet the answer still replaces kLoggedOn: the controller takes
    // whichever answer came last.
    Answer(2, 8);
    EXPECT_EQ(fCtlr->GetLogOnStatus(), tCharacterLogOnCtlrC::kNoCharacter);
}

TEST_F(CharacterLogOnTest, ClientsReachNoProcedureAndAnUnreadableAnswerStoresNothing)
{
    CharacterServer();
    LogOn();
    // Two client senders with two answer codes each make the 4 refusals expected below. Result 0
    // would have given kLoggedOn and kCreated, so the unchanged statuses show that no answer got
    // through.
    for (uint8_t client : {2, 3})
        for (uint16_t code : {2, 3})
            Answer(code, 0, client);
    EXPECT_EQ(fCtlr->GetRelay()->RefusedCount(), 4u);
    EXPECT_EQ(fCtlr->GetLogOnStatus(), tCharacterLogOnCtlrC::kWaiting);
    EXPECT_EQ(fCtlr->GetCreateStatus(), tCharacterLogOnCtlrC::kNone);
    // Sender 1 passes the refusal check, so these two bytes do start a procedure; it is the
    // reading of the response that fails.
    fBench->Inject(*fCtlr->GetRelay()->GetAddress(), 2, "\x01\x02", BenchOrigin(1));
    fBench->Pump();
    EXPECT_EQ(fCtlr->GetLogOnStatus(), tCharacterLogOnCtlrC::kWaiting);
    EXPECT_EQ(fCtlr->GetRelay()->ProcedureCount(), 0u) << "the failed read ends its procedure";
    // Senders 0 and 1 are both accepted, and the refusal count stays at 4. The second answer gives
    // kCreated although no creation was asked for.
    Answer(2, 0, 0);
    Answer(3, 0, 1);
    EXPECT_EQ(fCtlr->GetLogOnStatus(), tCharacterLogOnCtlrC::kLoggedOn);
    EXPECT_EQ(fCtlr->GetCreateStatus(), tCharacterLogOnCtlrC::kCreated);
    EXPECT_EQ(fCtlr->GetRelay()->RefusedCount(), 4u);
}

TEST_F(CharacterLogOnTest, AnAnswerAfterTheControllerWentReachesNothing)
{
    CharacterServer();
    LogOn();
    // Detach only cuts the way to the controller. The relay keeps its address, so the answer still
    // arrives there and is dropped in Deliver.
    tCharacterLogOnRelayC* relay = fCtlr->GetRelay();
    relay->Detach();
    Answer(2, 0);
    EXPECT_EQ(fCtlr->GetLogOnStatus(), tCharacterLogOnCtlrC::kWaiting);
}

}  // namespace nCharacterLogOnTest
