// The client's file check on the bench's switch: the list its job builds off the
// pumping thread from a real folder tree, the request to a security stand-in, the
// verdicts of its answers, who may send, and the entry into the campaign screens.
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/VerificationFiles.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/VerifyClientRequest.h"
#include "MetaClient/MetaClientMap/testing/MapPanelFixture.h"
#include "MetaClient/MetaClientSecurity/AsyncClientSecurityProcedures/ClientSecurityProcedures.h"
#include "MetaClient/MetaClientSecurity/PanelMgrEntry.h"
#include "MetaClient/MetaClientSecurity/SecurityRelayC.h"
#include "MetaClient/MetaClientSecurity/SecurityRelayCreator.h"
#include "MetaClient/PanelMgr.h"
#include "app/GameStateMgr.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace nSecurityRelayTest {

using namespace nMetaClientTest;
using namespace nServerTest;
using nStoredProcedureArguments::tVerifyClientRequest;
using tVerifyResponse = tVerifyClientRequest::tVerifyClientRequestResponse;
namespace fs = std::filesystem;

// An installation with a program, two scripts and the two tables.
void WriteTree(const nPlatform::tTestFolder& folder, const std::string& root)
{
    // These five files are the whole list that the first test expects; a file added here may
    // change its count of 5.
    folder.Write(root + "/quorvane2", "program bytes");
    folder.Write(root + "/Assets/Scripts/A.SCR", "alpha");
    folder.Write(root + "/Assets/Scripts/b.scr", "bravo");
    folder.Write(root + "/Assets/specs/ftrlist.txt", "fighters");
    folder.Write(root + "/Assets/specs/shiplist.txt", "ships");
}

// Runs a real relay against a fake security server on the fixture's bench. SetUp writes the
// client's tree before a relay can exist, because the relay's job reads it from disk. fRelay is
// the relay that TearDown removes, so a test that deletes it earlier must set it to null.
class SecurityRelayTest : public MapPanelFixture {
protected:
    void SetUp() override
    {
        MapPanelFixture::SetUp();
        WriteTree(fFolder, "client");
        fSecurity = &fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kSecurity).GetBytes());
    }
    void TearDown() override
    {
        // The relay goes before the base class takes the bench down, as its destructor waits for a
        // job that may still start the relay on the switch. It is deleted here only when
        // RequestDelete returns true.
        if (fRelay != nullptr && fRelay->RequestDelete(nullptr))
            delete fRelay;
        fBench->Pump();
        MapPanelFixture::TearDown();
    }
    std::string Program() const { return fFolder / "client/quorvane2"; }
    // The stand-in answers every check with that status and text.
    void AnswerWith(uint32_t status, const std::string& text)
    {
        // The status and text are captured by value, because the handler runs after AnswerWith has
        // returned. The procedure passes on only these two, so the result of 1 has no part in the
        // verdict.
        fSecurity->AnswerWith(2, [status, text](const nSwitch::tRequestWithResponse& request, const tReceived&) {
            tVerifyResponse response;
            response.SetResult(1);
            response.SetStatus(status);
            response.SetMessage(text);
            request.Respond(response);
        });
    }
    tSecurityRelayC& MakeRelay()
    {
        fRelay = dynamic_cast<tSecurityRelayC*>(tSecurityRelayCreator(Program()).CreateHandler());
        EXPECT_NE(fRelay, nullptr);
        return *fRelay;
    }
    // Waits for a count of exactly 1, which suits a test that makes a single relay.
    void WaitForRequest() { fBench->WaitFor([this] { return fSecurity->Count(2) == 1; }, "the check's request"); }
    void WaitForVerdict()
    {
        fBench->WaitFor([this] { return fRelay->GetResult() != tSecurityRelayC::kNoAnswer; }, "the verdict");
    }

    nPlatform::tTestFolder fFolder;
    tFakeRelay* fSecurity = nullptr;
    tSecurityRelayC* fRelay = nullptr;
};

TEST_F(SecurityRelayTest, TheJobBuildsTheListOffThePumpingThreadAndItsEndSendsIt)
{
    AnswerWith(0, "Successful security check");
    tSecurityRelayC& relay = MakeRelay();
    EXPECT_EQ(relay.GetUniqueName().GetBytes(), "SecurityRelayCalice");
    EXPECT_EQ(relay.GetResult(), tSecurityRelayC::kNoAnswer);
    WaitForRequest();
    // BuildList sets both flags before it calls Start, so they are settled once the request has
    // been seen.
    EXPECT_TRUE(relay.ListBuilt());
    EXPECT_FALSE(relay.ListBuiltOnPool()) << "the job never runs on the pumping thread";

    const std::vector<tVerifyClientRequest> sent = RecordsOf<tVerifyClientRequest>(*fSecurity, 2);
    ASSERT_EQ(sent.size(), 1u);
    // The expected list is computed afresh from the same folder, so the test holds no fixed
    // checksums.
    EXPECT_EQ(sent[0].GetVerification().GetFileCRCs(), nVerification::ClientFileList(Program()).GetFileCRCs());
    EXPECT_EQ(sent[0].GetVerification().GetFileCRCs().size(), 5u);
    // The low 16 bits of the return ID hold the state's code, here 1, which leads the answer to
    // kVerifyAnswer.
    EXPECT_EQ(sent[0].GetReturnMessageID() & 0xFFFF, nAsyncClientSecurityProcedures::kVerifyAnswer);
    WaitForVerdict();
    EXPECT_EQ(relay.GetResult(), tSecurityRelayC::kAccepted);
    // The server did send a text, but status 0 keeps none.
    EXPECT_EQ(relay.GetResultText(), "");
    EXPECT_EQ(relay.RefusedCount(), 0u);
}

TEST_F(SecurityRelayTest, EachAnswerStatusGivesItsVerdict)
{
    // Each row gives the status and text sent, then the verdict and text kept. The third row
    // refuses with an empty text, so an empty text alone does not mean accepted. The last shows
    // that a status other than 0 or 1 refuses and drops its text.
    const struct {
        uint32_t fStatus;
        const char* fText;
        uint32_t fResult;
        const char* fKept;
    } kCases[] = {
        {0, "fine", 1, ""}, {1, "x", 2, "x"}, {1, "", 2, ""}, {7, "ignored", 2, ""},
    };
    for (const auto& c : kCases) {
        AnswerWith(c.fStatus, c.fText);
        tSecurityRelayC& relay = MakeRelay();
        fBench->WaitFor([&] { return relay.GetResult() != tSecurityRelayC::kNoAnswer; }, "the verdict");
        EXPECT_EQ(relay.GetResult(), c.fResult) << c.fStatus;
        EXPECT_EQ(relay.GetResultText(), c.fKept) << c.fStatus;
        if (relay.RequestDelete(nullptr))
            delete &relay;
        // Cleared so that TearDown does not touch the deleted relay if this was the last one made.
        fRelay = nullptr;
        fBench->Pump();
    }
    // 5000 one-byte characters go well past the limit, so the first 1024 are kept.
    const std::string longText(5000, 'y');
    AnswerWith(1, longText);
    MakeRelay();
    WaitForVerdict();
    EXPECT_EQ(fRelay->GetResultText(), longText.substr(0, tSecurityRelayC::kMaxTextBytes));
}

TEST_F(SecurityRelayTest, WithoutAnAnswerTheResultStaysAtNone)
{
    tSecurityRelayC& relay = MakeRelay();
    WaitForRequest();
    fBench->Pump();
    EXPECT_EQ(relay.GetResult(), tSecurityRelayC::kNoAnswer);
    EXPECT_EQ(relay.ProcedureCount(), 1u) << "still waiting for the answer";
}

// A stand-in that compares the client's list with one built from its own copy of the
// installation, as the security server does.
TEST_F(SecurityRelayTest, AStandInComparingWithACopyAcceptsItAndRefusesAChangedScript)
{
    WriteTree(fFolder, "reference");
    const std::string reference = fFolder / "reference/quorvane2";
    fSecurity->AnswerWith(2, [reference](const nSwitch::tRequestWithResponse&, const tReceived& received) {
        tVerifyClientRequest request;
        // A request that cannot be read gets no answer, so the wait for the verdict would fail
        // rather than pass by mistake.
        if (!ReadRecord(received.fBytes, request))
            return;
        std::ostringstream report;
        tVerifyResponse response;
        // The reference list is built anew for each request and is the side that compares; the
        // differences go into the report, which becomes the refusal's text.
        const bool passed = nVerification::ClientFileList(reference).Compare(request.GetVerification(), report);
        response.SetStatus(passed ? tVerifyResponse::kPassed : tVerifyResponse::kFailed);
        response.SetMessage(passed ? tVerifyResponse::kPassedMessage : "Bad files: " + report.str());
        request.Respond(response);
    });
    MakeRelay();
    WaitForVerdict();
    EXPECT_EQ(fRelay->GetResult(), tSecurityRelayC::kAccepted);
    if (fRelay->RequestDelete(nullptr))
        delete fRelay;
    fRelay = nullptr;

    // Only the client's copy changes, and before the second relay is made, so its job reads the
    // new bytes while the reference still holds "bravo".
    fFolder.Write("client/Assets/Scripts/b.scr", "changed");
    MakeRelay();
    WaitForVerdict();
    EXPECT_EQ(fRelay->GetResult(), tSecurityRelayC::kRefused);
    // The text survives only because kFailed arrives as status 1, the one status whose text
    // SetVerdict keeps.
    EXPECT_EQ(fRelay->GetResultText(), "Bad files: b.scr| Found Bad CRC | ");
}

TEST_F(SecurityRelayTest, OnlyTheRelayStartsItselfAndOnlyAServerAnswers)
{
    AnswerWith(0, "ok");
    // Replaces the answering handler with a silent one, so the check stays open while the forged
    // messages come in.
    fSecurity->AnswerWith(2, [](const nSwitch::tRequestWithResponse&, const tReceived&) {});
    tSecurityRelayC& relay = MakeRelay();
    WaitForRequest();
    const uint32_t answerID = RecordsOf<tVerifyClientRequest>(*fSecurity, 2)[0].GetReturnMessageID();
    tVerifyResponse forged;
    forged.SetStatus(0);
    // Message 0 is refused from all three senders: origin 1 is a server but not local, and 2 and 3
    // are clients.
    for (uint8_t sender : {1, 2, 3})
        fBench->Inject(*relay.GetAddress(), 0, "", BenchOrigin(sender));
    for (uint8_t client : {2, 3})
        fBench->InjectRecord(*relay.GetAddress(), answerID, forged, BenchOrigin(client));
    fBench->Pump();
    // Three starts and two client answers make 5, each counted once because HandleMessage returns
    // at the first refusal.
    EXPECT_EQ(relay.RefusedCount(), 5u);
    EXPECT_EQ(relay.GetResult(), tSecurityRelayC::kNoAnswer);
    EXPECT_EQ(fSecurity->Count(2), 1u) << "no second check";

    // The same record and ID now count, since only the origin differs; this shows that the earlier
    // refusals were due to the sender.
    fBench->InjectRecord(*relay.GetAddress(), answerID, forged, BenchOrigin(1));
    WaitForVerdict();
    EXPECT_EQ(relay.GetResult(), tSecurityRelayC::kAccepted);
    EXPECT_EQ(relay.RefusedCount(), 5u);
}

TEST_F(SecurityRelayTest, TheHolderHoldsThePanelManagerAndThePushEntersIt)
{
    EXPECT_EQ(GetPanelMgrHolder().fPanelMgr, &tPanelMgr::Instance());
    // Two calls must give the same address, as the holder is one static object whose pointer is
    // renewed on each call.
    EXPECT_EQ(&GetPanelMgrHolder(), &GetPanelMgrHolder());
    EXPECT_TRUE(PushPanelMgrState());
    ASSERT_NE(tGameStateMgr::GetCurrentState(), nullptr);
    EXPECT_STREQ(tGameStateMgr::GetCurrentState()->GetName(), "PanelMgr");
}

}  // namespace nSecurityRelayTest
