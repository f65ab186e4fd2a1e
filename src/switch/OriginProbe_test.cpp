// What a client link may not do, each probe sent by the far end of link 3 of a central
// switch, admitted as client "mallory": every one is refused with a logged reason and
// leaves every table as it was.
#include "common/Log/LogTestSupport.h"
#include "switch/AsyncDataHandler.h"
#include "switch/CentralObjectDirectory.h"
#include "switch/ControlMessages.h"
#include "switch/NameRecords.h"
#include "switch/RecordBuffer.h"
#include "switch/Switch.h"
#include "switch/testing/LinkTestSupport.h"
#include "switch/testing/SwitchFixture.h"
#include "switch/testing/SwitchTestSupport.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace nSwitch;
using nSwitchTest::NameOf;
using nSwitchTest::tMemoryLink;
using nSwitchTest::tRecordingDirectory;

// The central switch's ID, which is also the link ID that the far ends see for packets coming from
// it.
constexpr int32_t kCentral = 0;

// Procedure creators: 1 for servers only; 2 for clients, then waiting for a server's
// answer to 9; 3 for clients, then waiting for a client's 4. Every state that runs counts.
class tProbeHandler : public tAsyncDataHandler {
public:
    // AddCreator's last argument says who may start the procedure, and each state's facing says
    // who may run that state. Creator 1 is registered without one, and the NonClientFacingCreator
    // probe counts on a client being refused there.
    void RegisterCreators() override
    {
        AddCreator(1, [this] { return Made({{1, kServerFacing}}); });
        AddCreator(
            2,
            [this] {
                return Made({{2, kClientFacing}, {9, kServerFacing}});
            },
            kClientFacing);
        AddCreator(
            3,
            [this] {
                return Made({{3, kClientFacing}, {4, kClientFacing}});
            },
            kClientFacing);
    }
    // Goes up with every state that runs, so an unchanged value shows that a refused message
    // reached no state at all.
    int fStatesRun = 0;
    tOrigin fLastOrigin;

private:
    // Builds a procedure with one state for each code in the list, in list order. The state run by
    // the creating message comes first: for {2, 9}, message 2 runs the first state and the
    // procedure then waits for 9.
    tRefPtr<tAsyncProcedure> Made(const std::vector<std::pair<uint16_t, eFacing>>& states)
    {
        tRefPtr<tAsyncProcedure> procedure(new tAsyncProcedure);
        // The states capture this plain pointer because the procedure owns them; a counted
        // reference inside its own states would keep the procedure alive for good.
        tAsyncProcedure* raw = procedure.Get();
        for (const auto& [code, facing] : states)
            raw->AddState(
                code,
                [this, raw](const nDataStore::tBuffer*) {
                    // Counted before anything else, so that even a state that should not have run
                    // leaves its mark.
                    ++fStatesRun;
                    fLastOrigin = raw->GetMessageOrigin();
                    raw->Next();
                },
                facing);
        // Steps onto the first state before the procedure is handed out; from there each state
        // calls Next itself when it has run.
        raw->Next();
        return procedure;
    }
};

// One connection seen from both sides. The switch under test is given fNear, the test sends from
// fFar, and fReceived records what the switch sends out to that far end. Admit wires the three
// together.
class tLinkEnd {
public:
    tRefPtr<tMemoryLink> fNear{new tMemoryLink};
    tRefPtr<tMemoryLink> fFar{new tMemoryLink};
    tRefPtr<tRecordingDirectory> fReceived{new tRecordingDirectory};

    // Streams the record into a buffer that lives only for this call and sends it from the far
    // end, as a remote process would.
    void Send(const tAddress& destination, uint32_t code, const nDataStore::tStreamable& record)
    {
        const nDataStore::tBuffer body = StreamedBuffer(record);
        fFar->Send(destination, code, &body);
    }
    // Sends without a payload: the null pointer means no data, not an empty record.
    void Send(const tAddress& destination, uint32_t code) { fFar->Send(destination, code, nullptr); }
};

// Links 1 and 2 admitted as servers, 3 as client "mallory", 4 as client "alice".
class OriginTest : public nSwitchTest::tSwitchFixture {
public:
    // Builds the scene that the tests rely on, in a fixed order. Links get their IDs in the order
    // of admission, so fLinks[0] is link 1 and fLinks[2] is mallory's link 3. The creators must be
    // registered before the first message to the handler, and the handler before its address is
    // used.
    void SetUp() override
    {
        tSwitchFixture::SetUp();
        tSwitch::SetupLocal();
        fSwitch = tSwitch::Instance();
        Admit(tOrigin::kServer);
        Admit(tOrigin::kServer);
        Admit(tOrigin::kClient, "mallory");
        Admit(tOrigin::kClient, "alice");
        fHandler.RegisterCreators();
        fHandlerAddress = *fSwitch->RegisterLocalObject(&fHandler);
        // Switch 2 holds "held"; mallory runs procedure 1 (waiting for a server's 9),
        // alice procedure 2 (waiting for her own 4).
        fLinks[1].Send(tAddress(kCentral, 1), kPublishUniqueNameCode,
                       tPublishUniqueName(NameOf("held"), tAddress(2, 7)));
        // Mallory's request goes first, so that her procedure gets ID 1 and alice's gets ID 2. The
        // AnswerToAWaitingState and AnotherAccountsState probes name these IDs.
        ToProcedure(Mallory(), 0, 2);
        ToProcedure(fLinks[3], 0, 3);
        Pump();
        // A fatal check, since a probe that expects two procedures afterwards means nothing unless
        // both are waiting now.
        ASSERT_EQ(fHandler.ProcedureCount(), 2u);
    }
    void TearDown() override
    {
        // The handler is a member of this fixture, so the switch has to let go of it before the
        // fixture is destroyed.
        fSwitch->ObjectClosed(&fHandler);
        for (tLinkEnd& link : fLinks)
            link.fFar->Close();
        tSwitchFixture::TearDown();
    }

    tLinkEnd& Mallory() { return fLinks[2]; }
    // An empty message to the procedure handler: procedure ID and code.
    void ToProcedure(tLinkEnd& link, uint16_t procedure, uint16_t code)
    {
        // The upper 16 bits carry the procedure ID and the lower 16 the code: procedure 2 with
        // code 4 gives 0x20004. Procedure 0 stands for none yet, so its code picks a creator.
        link.Send(fHandlerAddress, (uint32_t{procedure} << 16) | code);
    }
    // Sends mallory's lookup to the central directory, object 1. The return address is a parameter
    // so that a probe can ask for the answer to go to a switch other than her own. The 3 stands
    // where the proxy directory passes its response code.
    void Find(const std::string& name, const tAddress& returnAddress)
    {
        tFindUniqueName request(tRefPtr<tAddress>(new tAddress(returnAddress)), 3);
        request.fName = NameOf(name);
        Mallory().Send(tAddress(kCentral, 1), kFindUniqueNameCode, request);
    }

    tSwitch* fSwitch = nullptr;
    // Entry i is link i + 1.
    std::vector<tLinkEnd> fLinks;
    tProbeHandler fHandler;
    tAddress fHandlerAddress;

private:
    // Adds the next link and joins its two ends. The account stays empty for a server.
    void Admit(tOrigin::tKind kind, const std::string& account = {})
    {
        // The reference holds only until the next emplace_back, which may move the entries. The
        // links themselves are separate objects, so the peer pointers set below survive such a
        // move.
        tLinkEnd& link = fLinks.emplace_back();
        link.fNear->fPeer = link.fFar.Get();
        link.fFar->fPeer = link.fNear.Get();
        // The far end plays a process connected to the central switch, so it stamps arriving
        // packets as from server 0 unless a client's origin travels with them.
        link.fFar->SetSwitchDirectory(link.fReceived, kCentral, tOrigin::Server(kCentral));
        // Comes last, so that both ends are joined before the switch starts to use the link.
        fSwitch->AdmitLink(link.fNear, kind, account);
    }
};

// The counterpart to the refusals: a permitted request does create a third procedure. SetUp's last
// request was alice's, so finding mallory's origin shows that this message set it.
TEST_F(OriginTest, AClientFacingRequestRunsWithTheClientsOrigin)
{
    ToProcedure(Mallory(), 0, 3);
    Pump();
    EXPECT_EQ(fHandler.ProcedureCount(), 3u);
    EXPECT_EQ(fHandler.fLastOrigin, tOrigin::Client(3, "mallory"));
}

// A relay on a server's switch gets a client's packet as from that client on its link
// here: the link puts the client's origin before it.
TEST_F(OriginTest, AClientsPacketReachesAServersSwitchWithTheClientsOrigin)
{
    // Taken first because SetUp may already have sent packets to this far end; only the growth by
    // one counts.
    const std::size_t before = fLinks[1].fReceived->Packets().size();
    Mallory().Send(tAddress(2, 7), 42);
    Pump();
    const auto packets = fLinks[1].fReceived->Packets();
    // Fatal, because back() on an empty list would be undefined.
    ASSERT_EQ(packets.size(), before + 1);
    EXPECT_EQ(packets.back().fObjectID, 7);
    EXPECT_EQ(packets.back().fMessageID, 42u);
    EXPECT_EQ(packets.back().fOrigin, tOrigin::Client(3, "mallory"));
}

// A client's packet for another client's name, held here until that name is published
// and then handed on, reaches the other client's switch as the client's, never as the
// central switch's: a client cannot forge a server's answer to another. A server's
// packet held beside it arrives as from the central switch.
TEST_F(OriginTest, AClientsPacketHeldForAnotherClientsNameReachesItAsTheClients)
{
    tLinkEnd& alice = fLinks[3];
    const std::string name = "MetaClientChatPanelalice";
    // Nobody has published the name yet, so the lookup makes the central directory enter a
    // temporary address for it, behind which packets are held.
    Find(name, tAddress(3, 1));
    Pump();
    const tObjectDirectory::tNameInfo* held = fSwitch->GetObjectDirectory().FindNameInfo(NameOf(name));
    ASSERT_NE(held, nullptr);
    ASSERT_TRUE(held->fAddress);
    // Copied now, because publishing the name below gives the entry another address while the
    // packets must still go to this one.
    const tAddress cache(*held->fAddress);
    EXPECT_EQ(cache.GetSwitchID(), kCentral);
    Mallory().Send(cache, 42);  // "the server's answer", from mallory
    fLinks[0].Send(cache, 43);  // a server's
    Pump();
    // Alice publishes her own name at object 5 of switch 4, which releases both held packets to
    // that address.
    alice.Send(tAddress(kCentral, 1), kPublishUniqueNameCode, tPublishUniqueName(NameOf(name), tAddress(4, 5)));
    Pump();
    std::vector<std::pair<uint32_t, tOrigin>> reached;
    // Keeps only what arrived for the published object, as the far end may have recorded other
    // packets too.
    for (const auto& packet : alice.fReceived->Packets())
        if (packet.fSwitchID == 4 && packet.fObjectID == 5)
            reached.emplace_back(packet.fMessageID, packet.fOrigin);
    // The comparison covers order as well as origin: 42 was held first and has to arrive first.
    EXPECT_EQ(reached, (std::vector<std::pair<uint32_t, tOrigin>>{{42, tOrigin::Client(3, "mallory")},
                                                                  {43, tOrigin::Server(kCentral)}}));
    // Receiving a packet that carries another client's origin must not cost alice her link.
    EXPECT_FALSE(alice.fFar->IsClosed());
}

// One forbidden send and its expected outcome. fLogged is a piece of text to be found in the log,
// not the whole line, and fLinkCloses tells whether mallory's link is closed for it or only the
// message is dropped.
struct tOriginProbe {
    const char* fName;
    std::function<void(OriginTest&)> fSend;  // from link 3
    const char* fLogged;
    bool fLinkCloses;
    std::function<void(OriginTest&)> fPrepare = {};  // before the tables are taken
};

// GoogleTest finds this by argument lookup and shows the probe's name in its output instead of the
// bytes of the struct.
void PrintTo(const tOriginProbe& probe, std::ostream* out)
{
    *out << probe.fName;
}

// The probes are plain lambdas that take an OriginTest&, so the helpers they call have to be
// public there.
class OriginProbeTest : public OriginTest, public testing::WithParamInterface<tOriginProbe> {};

// Records the state of the switch, lets the probe send, and then compares everything a client
// might have changed: the switch's ID, the central directory's address, the names, the traffic on
// every link and the procedures.
TEST_P(OriginProbeTest, FromAClientLinkIsRefusedAndChangesNothing)
{
    // Pumped before the state is recorded, so that what the preparation itself adds is part of the
    // starting point.
    if (GetParam().fPrepare) {
        GetParam().fPrepare(*this);
        Pump();
    }
    const std::vector<std::string> names = fSwitch->GetObjectDirectory().GetNames();
    std::vector<std::size_t> received;
    for (const tLinkEnd& link : fLinks)
        received.push_back(link.fReceived->Packets().size());
    const int statesRun = fHandler.fStatesRun;
    // Opened after the preparation and just before the send, so that the expected text comes from
    // the probe.
    tTestLogFile log;
    GetParam().fSend(*this);
    Pump();
    EXPECT_NE(log.Messages().find(GetParam().fLogged), std::string::npos) << log.Messages();
    EXPECT_EQ(Mallory().fNear->IsClosed(), GetParam().fLinkCloses);
    EXPECT_EQ(fSwitch->GetSwitchID(), kCentral);
    EXPECT_EQ(*fSwitch->GetObjectDirectory().GetCentralDirectoryID(), tAddress(kCentral, 1));
    EXPECT_EQ(fSwitch->GetObjectDirectory().GetNames(), names);
    const tObjectDirectory::tNameInfo* held = fSwitch->GetObjectDirectory().FindNameInfo(NameOf("held"));
    // Fatal, since the next line reads through the pointer.
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(*held->fAddress, tAddress(2, 7));
    // Covers mallory's own link as well: a refused message is neither passed on to another switch
    // nor answered.
    for (std::size_t i = 0; i < fLinks.size(); ++i)
        EXPECT_EQ(fLinks[i].fReceived->Packets().size(), received[i]) << "link " << i + 1;
    // The two procedures from SetUp are still waiting, and no new one was created.
    EXPECT_EQ(fHandler.ProcedureCount(), 2u);
    EXPECT_EQ(fHandler.fStatesRun, statesRun);
}

// Every fixed name of the campaign client's relays and panels.
const char* const kClientNames[] = {
    "MetaViewPortHandlerNameC",
    "MetaClientMissionPanel",
    "MissionRelayNameC",
    "CharacterLogOnRelayNameC",
    "MetaClientNewsPanel",
    "MetaClientShipPanel",
    "MetaClientSupplyDockPanel",
    "MetaClientChatPanel",
    "PlayerInfoPanel",
    "PlayerRelayC",
    "MedalsPanel",
    "MessengerRelayNameC",
    "MetaClientPlayerListPanel",
    "MetaClientHelpListPanel",
    "SecurityRelayC",
};

// Shows that the account check does not shut out legitimate use: each fixed name followed by her
// own account, such as "PlayerRelayCmallory", is accepted at an address on her own switch.
TEST_F(OriginTest, AClientPublishesTheRelayNamesOfItsOwnAccount)
{
    for (const char* prefix : kClientNames) {
        const std::string name = std::string(prefix) + "mallory";
        Mallory().Send(tAddress(kCentral, 1), kPublishUniqueNameCode, tPublishUniqueName(NameOf(name), tAddress(3, 5)));
        Pump();
        const tObjectDirectory::tNameInfo* entry = fSwitch->GetObjectDirectory().FindNameInfo(NameOf(name));
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(*entry->fAddress, tAddress(3, 5)) << name;
    }
}

// The same names with alice's account at the end, from the same link and address, so the account
// is the only difference.
TEST_F(OriginTest, AClientMayNotPublishThePanelNamesOfAnotherAccount)
{
    for (const char* prefix : kClientNames) {
        const std::string name = std::string(prefix) + "alice";
        Mallory().Send(tAddress(kCentral, 1), kPublishUniqueNameCode, tPublishUniqueName(NameOf(name), tAddress(3, 5)));
        Pump();
        const tObjectDirectory::tNameInfo* entry = fSwitch->GetObjectDirectory().FindNameInfo(NameOf(name));
        // Passes when the name has no entry, no address or somebody else's address; it fails only
        // if mallory's address was entered.
        EXPECT_TRUE(entry == nullptr || !entry->fAddress || *entry->fAddress != tAddress(3, 5)) << name;
    }
}

// Object 0 is the switch itself, which takes the control messages, while object 1 is its
// directory.
void SendControl(OriginTest& test, uint32_t code, const nDataStore::tStreamable& record)
{
    test.Mallory().Send(tAddress(kCentral, 0), code, record);
}

// Each probe breaks one rule and keeps to the others where it can. AnswerToAWaitingState sends the
// right code to mallory's own procedure, but state 9 waits for a server; AnotherAccountsState
// sends a client's code, but procedure 2 belongs to alice. The last argument names each test after
// its probe, so every fName must be unique and hold only letters, digits and underscores, as
// GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Probes, OriginProbeTest,
    testing::Values(
        tOriginProbe{"PublishServerName",
                     [](OriginTest& t) {
                         // The address is on mallory's own switch, which leaves the name as the
                         // only ground for refusal.
                         t.Mallory().Send(tAddress(kCentral, 1), kPublishUniqueNameCode,
                                          tPublishUniqueName(NameOf(" *~Server~* tTestRelay"), tAddress(3, 5)));
                     },
                     "refused", false},
        tOriginProbe{"PublishAnotherAccountsLogOnRelay",
                     [](OriginTest& t) {
                         t.Mallory().Send(tAddress(kCentral, 1), kPublishUniqueNameCode,
                                          tPublishUniqueName(NameOf("CharacterLogOnRelayNameCalice"), tAddress(3, 5)));
                     },
                     "refused", false},
        tOriginProbe{"PublishAnotherAccountsMissionRelay",
                     [](OriginTest& t) {
                         // The account here is "mallory2", which begins with her own account name,
                         // so a check that only compared the beginning would let it through.
                         t.Mallory().Send(tAddress(kCentral, 1), kPublishUniqueNameCode,
                                          tPublishUniqueName(NameOf("MissionRelayNameCmallory2"), tAddress(3, 5)));
                     },
                     "refused", false},
        tOriginProbe{"PublishAnotherAccountsViewPortHandler",
                     [](OriginTest& t) {
                         t.Mallory().Send(tAddress(kCentral, 1), kPublishUniqueNameCode,
                                          tPublishUniqueName(NameOf("MetaViewPortHandlerNameCalice"), tAddress(3, 5)));
                     },
                     "refused", false},
        tOriginProbe{"PublishOnAnotherSwitch",
                     [](OriginTest& t) {
                         // The reverse case: the name belongs to no other account, but the address
                         // lies on switch 2.
                         t.Mallory().Send(tAddress(kCentral, 1), kPublishUniqueNameCode,
                                          tPublishUniqueName(NameOf("mine"), tAddress(2, 9)));
                     },
                     "refused", false},
        tOriginProbe{"CloseOnAnotherSwitch",
                     [](OriginTest& t) {
                         // Name and address match the entry exactly; only the link it comes over
                         // is wrong.
                         t.Mallory().Send(tAddress(kCentral, 1), kUnPublishUniqueNameCode,
                                          tUnPublishUniqueName(NameOf("held"), tAddress(2, 7), tAddress(3, 1)));
                     },
                     "refused", false},
        tOriginProbe{"AssignSwitchID", [](OriginTest& t) { SendControl(t, kAssignSwitchIDCode, tAssignSwitchID(7)); },
                     "Link to switch 3 closed", true},
        tOriginProbe{"AssignCentralDirectory",
                     [](OriginTest& t) {
                         // Would make mallory's switch the central directory, so the link is
                         // closed and not just the message refused.
                         SendControl(t, kAssignCentralDirectoryCode, tAssignCentralDirectoryID(tAddress(3, 1)));
                     },
                     "Link to switch 3 closed", true},
        tOriginProbe{"PacketForSwitch2Itself", [](OriginTest& t) { t.Mallory().Send(tAddress(2, 0), 42); }, "refused",
                     false},
        tOriginProbe{"PacketForSwitch2sDirectory", [](OriginTest& t) { t.Mallory().Send(tAddress(2, 1), 42); },
                     "refused", false},
        tOriginProbe{"PacketForARelayOnAlicesSwitch", [](OriginTest& t) { t.Mallory().Send(tAddress(4, 7), 42); },
                     "refused", false},
        tOriginProbe{"GetConnectionIP",
                     [](OriginTest& t) { SendControl(t, kGetConnectionIPCode, tGetConnectionIP(tAddress(3, 0), 1)); },
                     "refused", false},
        tOriginProbe{"PingAnsweringToSwitch2", [](OriginTest& t) { SendControl(t, kPingCode, tPing(tAddress(2, 0))); },
                     "refused", false},
        tOriginProbe{"LookupAnsweringToSwitch2", [](OriginTest& t) { t.Find("held", tAddress(2, 1)); }, "refused",
                     false},
        tOriginProbe{"The1025thUnpublishedLookup", [](OriginTest& t) { t.Find("one too many", tAddress(3, 1)); },
                     "too many unpublished names", false,
                     [](OriginTest& t) {
                         // Fills link 3's allowance to the last place, starting with "name0", so
                         // that the probe's single lookup is the first one over the limit.
                         for (uint32_t i = 0; i < tCentralObjectDirectory::kMaxUnpublishedPerLink; ++i)
                             t.Find("name" + std::to_string(i), tAddress(3, 1));
                     }},
        tOriginProbe{"NonClientFacingCreator", [](OriginTest& t) { t.ToProcedure(t.Mallory(), 0, 1); }, "refused",
                     false},
        tOriginProbe{"AnswerToAWaitingState", [](OriginTest& t) { t.ToProcedure(t.Mallory(), 1, 9); }, "refused",
                     false},
        tOriginProbe{"AnotherAccountsState", [](OriginTest& t) { t.ToProcedure(t.Mallory(), 2, 4); }, "refused",
                     false}),
    [](const testing::TestParamInfo<tOriginProbe>& info) { return std::string(info.param.fName); });

}  // namespace
