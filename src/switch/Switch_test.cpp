/*
 * Drives whole switches and checks what handlers, logs and the far ends of links receive.
 * SwitchTest installs a local switch and admits in-memory links whose far ends record packets;
 * ConnectedSwitchTest installs a switch that has a central one above it, played by the test. Work
 * is queued on the thread pool, so a test typically acts, pumps the pool and only then looks at
 * the recorders. Links take their switch numbers in the order they are admitted, starting at 1,
 * and the addresses used in the tests depend on that.
 */
#include "switch/Switch.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Log/LogTestSupport.h"
#include "common/Thread/ThreadPool.h"
#include "switch/ControlMessages.h"
#include "switch/NameRecords.h"
#include "switch/RecordBuffer.h"
#include "switch/testing/HeartbeatTestSupport.h"
#include "switch/testing/LinkTestSupport.h"
#include "switch/testing/SwitchFixture.h"
#include "switch/testing/SwitchTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace nSwitch;
using nSwitchTest::tMemoryLink;
using nSwitchTest::tRecordingDirectory;
using nSwitchTest::tRecordingHandler;

// Writes and reads no body, so any byte that arrives with it was added by the streaming around the
// record.
class tEmpty : public nDataStore::tStreamable {
    QV_CLASS_KEY(tEmpty, ".?AVtEmpty@@")

public:
    tEmpty() : tStreamable(0) {}
    void WriteBody(nDataStore::tOutput&) const override {}
    void ReadBody(nDataStore::tInput&) override {}
};

class SwitchTest : public nSwitchTest::tSwitchFixture {
protected:
    void TearDown() override
    {
        for (tRefPtr<tMemoryLink>& far : fFar)
            far->Close();
        tSwitchFixture::TearDown();
    }

    // Call it once in a test: a second SetupLocal is reported and leaves the first switch in
    // place.
    tSwitch& Local()
    {
        tSwitch::SetupLocal();
        return *tSwitch::Instance();
    }
    // A link admitted to the switch; what it sends arrives at the returned recorder.
    tRefPtr<tRecordingDirectory> Admit(tSwitch& theSwitch, tOrigin::tKind kind, const std::string& account = {})
    {
        tRefPtr<tMemoryLink> near(new tMemoryLink);
        tRefPtr<tMemoryLink> far(new tMemoryLink);
        tRefPtr<tRecordingDirectory> recorder(new tRecordingDirectory);
        near->fPeer = far.Get();
        // The recorder sits on the far end, so it sees what the switch sends out. Traffic towards
        // the switch is not sent through the link but given straight to HandleMessage with a
        // made-up origin.
        far->SetSwitchDirectory(recorder, 0, tOrigin::Server(0));
        theSwitch.AdmitLink(near, kind, account);
        // The position gives the switch number less one: fNear[0] is the link of switch 1,
        // fNear[1] that of switch 2.
        fNear.push_back(near);
        fFar.push_back(far);
        return recorder;
    }
    // Streams the record and hands it to the switch as a control message from the given origin,
    // then pumps, so queued replies can be checked on return.
    void Control(tSwitch& theSwitch, uint32_t code, const nDataStore::tStreamable& record, const tOrigin& origin)
    {
        const nDataStore::tBuffer body = StreamedBuffer(record);
        theSwitch.HandleMessage(code, &body, origin);
        Pump();
    }

    tRecordingHandler fHandler;
    std::vector<tRefPtr<tMemoryLink>> fNear;
    std::vector<tRefPtr<tMemoryLink>> fFar;
};

TEST_F(SwitchTest, ShutdownBeforeAnySetupIsDone)
{
    EXPECT_TRUE(tSwitch::Shutdown());
}

TEST_F(SwitchTest, ASecondSetupIsReportedAndKeepsTheFirst)
{
    tSwitch& first = Local();
    tTestLogFile log;
    tSwitch::SetupLocal();
    // The report is recognised by the text of the failed check, so a change to that expression has
    // to be made here too.
    EXPECT_NE(log.Contents().find("fSwitch.get() == NULL"), std::string::npos) << log.Contents();
    EXPECT_EQ(tSwitch::Instance(), &first);
    // Both ways of reaching the switch must still give the first one.
    EXPECT_EQ(tSwitchAccess::Installed(), &first);
    EXPECT_TRUE(first.IsConnected());
    EXPECT_EQ(first.GetSwitchID(), 0);
}

TEST_F(SwitchTest, AnObjectThatWritesNothingSendsTheFramingOnly)
{
    struct tCase {
        uint32_t fOutput;
        uint32_t fInput;
        std::size_t fBytes;
    };
    tSwitch& theSwitch = Local();
    const tRefPtr<tAddress> address = theSwitch.RegisterLocalObject(&fHandler);
    // Each case pairs output flags with input flags. With 0 and 8 the empty record arrives as 0
    // bytes; with 3 and 7 it arrives as 5.
    for (const tCase& item : {tCase{0, 8, 0}, tCase{3, 7, 5}}) {
        // The defaults have to change before Send, because the record is streamed and read under
        // them.
        nDataStore::tOutput::SetDefaultFlags(item.fOutput);
        nDataStore::tInput::SetDefaultFlags(item.fInput);
        theSwitch.Send(*address, 9, tEmpty());
        Pump();
        ASSERT_FALSE(fHandler.Received().empty());
        EXPECT_EQ(fHandler.Received().back().fBytes.size(), item.fBytes) << item.fOutput;
    }
    // The switch was given a plain pointer to a member of the fixture, so the handler is withdrawn
    // while both still exist.
    theSwitch.ObjectClosed(&fHandler);
}

TEST_F(SwitchTest, APingIsAnsweredWithAPongAndCodesAboveFiveChangeNothing)
{
    tSwitch& theSwitch = Local();
    const tRefPtr<tAddress> address = theSwitch.RegisterLocalObject(&fHandler);
    // The ping carries the address that wants the answer, here the handler's own, so the pong
    // comes back to fHandler.
    Control(theSwitch, kPingCode, tPing(*address), tOrigin::Local());
    ASSERT_EQ(fHandler.ReceivedIDs(), (std::vector<uint32_t>{kPongCode}));
    const std::vector<std::string> names = theSwitch.GetObjectDirectory().GetNames();
    // The body is a well-formed tAssignSwitchID(5), so a switch that acted on one of these codes
    // would show 5 as its ID instead of 0.
    for (uint32_t code : {6u, 7u, 0xFFFFu})
        Control(theSwitch, code, tAssignSwitchID(5), tOrigin::Local());
    EXPECT_EQ(theSwitch.GetSwitchID(), 0);
    EXPECT_EQ(theSwitch.GetObjectDirectory().GetNames(), names);
    // The one message is still the pong from before the loop.
    EXPECT_EQ(fHandler.ReceivedIDs().size(), 1u);
    theSwitch.ObjectClosed(&fHandler);
}

TEST_F(SwitchTest, AConnectionIPIsAnsweredWhenItCompletes)
{
    tSwitch& theSwitch = Local();
    const tRefPtr<tAddress> address = theSwitch.RegisterLocalObject(&fHandler);
    Admit(theSwitch, tOrigin::kServer);
    // The first argument is where the answer goes, the second the switch asked about: 1, the link
    // admitted just above.
    tGetConnectionIP request(*address, 1);
    Control(theSwitch, kGetConnectionIPCode, request, tOrigin::Local());
    const auto received = fHandler.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].fMessageID, kConnectionIPCode);
    // The handler keeps the raw bytes, so the response is read back through an input stream as a
    // real receiver would do it.
    nDataStore::tBuffer bytes = nSwitchTest::BufferOf(received[0].fBytes);
    nDataStore::tInput input(&bytes);
    tGetConnectionIP::tResponse response;
    nDataStore::ReadStreamable(input, response);
    EXPECT_EQ(response.fSwitchID, 1u);
    EXPECT_EQ(response.fIP, "127.0.0.1");
    theSwitch.ObjectClosed(&fHandler);
}

TEST_F(SwitchTest, APingFromALinkIsAnsweredOnItsSwitch)
{
    tSwitch& theSwitch = Local();
    tRefPtr<tRecordingDirectory> server = Admit(theSwitch, tOrigin::kServer);
    // The answer address is switch 1, object 0, so the pong has to leave over the link and shows
    // up at the far end's recorder.
    Control(theSwitch, kPingCode, tPing(tAddress(1, 0)), tOrigin::Server(1));
    const auto packets = server->Packets();
    ASSERT_FALSE(packets.empty());
    EXPECT_EQ(packets.back().fSwitchID, 1);
    EXPECT_EQ(packets.back().fObjectID, 0);
    EXPECT_EQ(packets.back().fMessageID, kPongCode);
}

TEST_F(SwitchTest, EveryLiveLinkIsPingedEachHeartbeat)
{
    // Stands in for real time: Advance moves it by milliseconds, so a minute's heartbeat is tested
    // without waiting. It is made before the heartbeat starts.
    nSwitchTest::tHeartbeatClock clock;
    tSwitch& theSwitch = Local();
    tRefPtr<tRecordingDirectory> first = Admit(theSwitch, tOrigin::kServer);
    tRefPtr<tRecordingDirectory> lost = Admit(theSwitch, tOrigin::kServer);
    tRefPtr<tRecordingDirectory> third = Admit(theSwitch, tOrigin::kClient, "mallory");
    // Closes switch 2's link and lets the loss be handled before the first beat. Its recorder
    // stays readable, which is how the test can show that no ping went there.
    fNear[1]->Close();
    Pump();
    theSwitch.StartHeartbeat(tSwitch::kDefaultHeartbeatSeconds);
    // Counts only pings addressed to switch -1, object 0, so other packets on the link do not
    // disturb the numbers.
    const auto pings = [](const tRecordingDirectory& link) {
        size_t count = 0;
        for (const auto& packet : link.Packets())
            if (packet.fMessageID == kPingCode && packet.fSwitchID == -1 && packet.fObjectID == 0)
                ++count;
        return count;
    };
    // One millisecond short of the 60,000 ms period, so no ping may have gone yet; the next single
    // millisecond brings the first.
    clock.Advance(59999);
    EXPECT_EQ(pings(*first), 0u);
    clock.Advance(1);
    EXPECT_EQ(pings(*first), 1u);
    EXPECT_EQ(pings(*third), 1u);
    EXPECT_EQ(pings(*lost), 0u);
    // Takes the clock to 120,001 ms, past the second beat at 120,000 and well short of a third.
    clock.Advance(60001);
    EXPECT_EQ(pings(*first), 2u);
}

TEST_F(SwitchTest, SubscribersHearOfANameBeingPublishedAndOfItsSwitchLost)
{
    tSwitch& theSwitch = Local();
    tRefPtr<tRecordingDirectory> asker = Admit(theSwitch, tOrigin::kServer);
    Admit(theSwitch, tOrigin::kServer);
    const tUniqueName name = nSwitchTest::NameOf("Relay");
    // Gives the record straight to the object directory, with the origin a link would have
    // supplied, and pumps so that its notices have gone out on return.
    const auto toDirectory = [&](uint32_t code, const nDataStore::tStreamable& record, const tOrigin& origin) {
        const nDataStore::tBuffer body = StreamedBuffer(record);
        theSwitch.GetObjectDirectory().HandleMessage(code, &body, origin);
        Pump();
    };
    // Asks on behalf of object 1 on switch 1. Nobody has published the name yet, and asking is
    // what makes this address a subscriber to later news of it.
    tFindUniqueName find(tRefPtr<tAddress>(new tAddress(1, 1)), kFindUniqueNameResponseCode);
    find.fName = name;
    toDirectory(kFindUniqueNameCode, find, tOrigin::Server(1));
    // Taken after the question, so anything the question itself sent back is left out of the later
    // comparisons.
    const size_t before = asker->Packets().size();
    toDirectory(kPublishUniqueNameCode, tPublishUniqueName(name, tAddress(2, 5)), tOrigin::Server(2));
    auto packets = asker->Packets();
    // Exactly one notice may follow the publishing; a second one would mean the asker was
    // subscribed twice.
    ASSERT_EQ(packets.size(), before + 1);
    EXPECT_EQ(packets.back().fMessageID, kUniqueNameReplacedCode);
    EXPECT_EQ(packets.back().fObjectID, 1);
    nDataStore::tBuffer replacedBytes;
    replacedBytes.Append(packets.back().fData.data(), static_cast<uint32_t>(packets.back().fData.size()));
    // The notice must carry the new owner's address, (2, 5), so the subscriber can use it without
    // asking again.
    const auto replaced = ReadRecord<tUniqueNameReplaced>(&replacedBytes);
    EXPECT_EQ(replaced.fName, name);
    EXPECT_EQ(replaced.fAddress, tAddress(2, 5));

    // This is switch 2's link, and switch 2 owns the name, so the loss takes the name's address
    // away.
    fNear[1]->Close();
    Pump();
    packets = asker->Packets();
    ASSERT_EQ(packets.size(), before + 2);
    EXPECT_EQ(packets.back().fMessageID, kUniqueNameClosedCode);
    // The name itself outlives its owner: it still resolves, but to a temporary address until
    // someone publishes it again.
    EXPECT_TRUE(theSwitch.FindAddress(name)->IsTemporary());
}

// How a packet reaches a name whose switch is gone: sent on the central switch or
// forwarded from a server link, before or after the directory handled the loss.
struct tLostOwnerCase {
    enum eHow { kSent, kForwarded, kHandedBack };
    const char* fName;
    eHow fHow;
    // When true, the pool is pumped between the close and the send. With kHandedBack the packet
    // goes in before the close, so there the flag only adds an earlier pump.
    bool fLossHandled;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in a failure
// instead of its raw bytes.
void PrintTo(const tLostOwnerCase& item, std::ostream* out)
{
    *out << item.fName;
}

class LostOwnerTest : public SwitchTest, public testing::WithParamInterface<tLostOwnerCase> {};

// The name is published at (1, 5) and switch 1 is lost; packet 42 for (1, 5) enters by one of
// three routes. Once the name is published again at (2, 7), the packet must arrive there with its
// body unchanged.
TEST_P(LostOwnerTest, APacketForTheLostOwnerWaitsForTheNamesNextOwner)
{
    tSwitch& theSwitch = Local();
    Admit(theSwitch, tOrigin::kServer);
    tRefPtr<tRecordingDirectory> next = Admit(theSwitch, tOrigin::kServer);
    const tUniqueName name = nSwitchTest::NameOf(" *~Server~* tDataBaseHandler");
    const auto publish = [&](const tAddress& address, int32_t link) {
        const nDataStore::tBuffer body = StreamedBuffer(tPublishUniqueName(name, address));
        theSwitch.GetObjectDirectory().HandleMessage(kPublishUniqueNameCode, &body, tOrigin::Server(link));
        Pump();
    };
    publish(tAddress(1, 5), 1);
    const nDataStore::tBuffer body = nSwitchTest::BufferOf("request");
    // A link hands back what it could not send before it reports the loss.
    if (GetParam().fHow == tLostOwnerCase::kHandedBack)
        theSwitch.GetSwitchDirectory().PacketUnsent(tPacketAddress{1, 5}, 42, body, tOrigin::Server(0));
    fNear[0]->Close();  // the loss is queued, not handled yet
    if (GetParam().fLossHandled)
        Pump();
    if (GetParam().fHow == tLostOwnerCase::kForwarded) {
        // Routed at once, as a routing job that runs before the loss's job would.
        tRefPtr<tPacket> packet(new tPacket(42, &body, tOrigin::Server(2)));
        // Still the lost owner's address: the sender knows nothing of the loss, and finding the
        // name's next owner is left to the switch.
        packet->fAddress = tPacketAddress{1, 5};
        theSwitch.GetSwitchDirectory().RoutePacket(packet);
    } else if (GetParam().fHow == tLostOwnerCase::kSent) {
        theSwitch.SendBuffer(tAddress(1, 5), 42, &body);
    }
    Pump();
    EXPECT_TRUE(theSwitch.FindAddress(name)->IsTemporary());
    // Counted after the loss has been handled, so only what the new publishing causes is compared.
    const size_t before = next->Packets().size();
    publish(tAddress(2, 7), 2);
    const auto packets = next->Packets();
    // One packet and no more: it may be neither dropped nor delivered twice.
    ASSERT_EQ(packets.size(), before + 1);
    EXPECT_EQ(packets.back().fSwitchID, 2);
    EXPECT_EQ(packets.back().fObjectID, 7);
    EXPECT_EQ(packets.back().fMessageID, 42u);
    EXPECT_EQ(std::string(packets.back().fData.begin(), packets.back().fData.end()), "request");
}

INSTANTIATE_TEST_SUITE_P(
    Sends, LostOwnerTest,
    testing::Values(tLostOwnerCase{"SentBeforeTheLossIsHandled", tLostOwnerCase::kSent, false},
                    tLostOwnerCase{"SentAfterTheLoss", tLostOwnerCase::kSent, true},
                    tLostOwnerCase{"ForwardedBeforeTheLossIsHandled", tLostOwnerCase::kForwarded, false},
                    tLostOwnerCase{"ForwardedAfterTheLoss", tLostOwnerCase::kForwarded, true},
                    tLostOwnerCase{"HandedBackByTheLostLink", tLostOwnerCase::kHandedBack, true}),
    [](const testing::TestParamInfo<tLostOwnerCase>& info) { return std::string(info.param.fName); });

TEST_F(SwitchTest, GetOnThePumpingThreadDoesNotWait)
{
    tTestLogFile log;
    tRefPtr<tDelayedResult> result(new tDelayedResult);
    // Starts as a value Get does not return here, so an empty answer can be told from a job that
    // never ran.
    std::string seen = "unset";
    // Lives on the test's stack while the pool holds its address, so Pump has to run it before the
    // test returns.
    struct tJob : public tWorkItem {
        void Call(int32_t) override { fRun(); }
        std::function<void()> fRun;
    } job;
    // Nothing ever completes this result. If Get waited on the thread that runs the jobs, the test
    // would stand still for the whole 60,000 ms.
    job.fRun = [&] { seen = result->Get(60000); };
    tThreadPool::Instance()->Queue(&job, 0);
    Pump();
    EXPECT_EQ(seen, "");
    EXPECT_NE(log.Messages().find("Get does not wait"), std::string::npos) << log.Messages();
    EXPECT_FALSE(tThreadPool::Instance()->IsRunningItem());
}

// Counts matches that do not overlap, since each search resumes behind the last match: "aa" is
// found once in "aaa". The part must not be empty, or the search would never move on.
std::size_t CountOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The directory is a handler of the switch: a packet of its own still queued when the
// switch goes is settled by its job, which then deletes the directory.
TEST_F(SwitchTest, APacketQueuedForTheDirectoryWhenTheSwitchGoesIsSkippedByItsJob)
{
    tSwitch& theSwitch = Local();
    const tRefPtr<tAddress> directory = theSwitch.GetObjectDirectory().GetOwnAddress();
    // Not pumped on purpose: the packet has to be still queued when the switch is shut down.
    theSwitch.Send(*directory, kUnPublishUniqueNameCode,
                   tUnPublishUniqueName(nSwitchTest::NameOf("never"), tAddress(0, 9), *directory));
    EXPECT_EQ(theSwitch.GetObjectDirectory().GetWorkingOnPacketCount(), 1);
    tTestLogFile log;
    // Shutdown reports success even though the directory's job is still queued; the pump after it
    // runs that job.
    EXPECT_TRUE(tSwitch::Shutdown());
    Pump();
    EXPECT_EQ(CountOf(log.Messages(), "skipped handling packet 1 while waiting to be deleted"), 1u) << log.Messages();
}

// The switch goes while the directory's packets run on the pool's threads: each is handled
// or skipped, and the last one's job deletes the directory.
TEST_F(SwitchTest, TheSwitchGoesWhileTheDirectorysPacketsRunOnThePool)
{
    constexpr std::size_t kPackets = 16;
    // Lets the pool run jobs on threads of its own, so shutdown really overlaps with the handling.
    tThreadPool::Instance()->SetMaxThreadCount(tThreadPool::kUnlimitedThreads);
    tSwitch& theSwitch = Local();
    const tRefPtr<tAddress> directory = theSwitch.GetObjectDirectory().GetOwnAddress();
    theSwitch.RegisterNamedObject(nSwitchTest::NameOf("held"), &fHandler);
    theSwitch.ObjectClosed(&fHandler);
    tTestLogFile log;
    // Not the name's address: each one handled is refused with a warning and no answer.
    const tUnPublishUniqueName stale(nSwitchTest::NameOf("held"), tAddress(0, 99), *directory);
    for (std::size_t sent = 0; sent < kPackets; ++sent)
        theSwitch.Send(*directory, kUnPublishUniqueNameCode, stale);
    EXPECT_TRUE(tSwitch::Shutdown());
    // The log is complete only when the pool's threads have finished, so it must not be read
    // before this.
    nSwitchTest::WaitUntil([] { return tThreadPool::Instance()->AllThreadsStopped(); }, "the pool threads to finish");
    const std::string messages = log.Messages();
    // How many packets are handled before the shutdown differs from run to run, but each leaves
    // exactly one of the two messages. With 5 refused and 11 skipped the sum is still 16.
    EXPECT_EQ(CountOf(messages, "can not be closed") +
                  CountOf(messages, "skipped handling packet 1 while waiting to be deleted"),
              kPackets)
        << messages;
}

}  // namespace

namespace {

using namespace nSwitch;

// Provides one link to a central switch that does not exist as such: fCentral records what the
// switch sends up, and FromCentral plays what comes down.
class ConnectedSwitchTest : public nSwitchTest::tSwitchFixture {
protected:
    void SetUp() override
    {
        tSwitchFixture::SetUp();
        // Made under the flags in force: a link frames by the flags it was made with.
        fNear.Reset(new nSwitchTest::tMemoryLink);
        fFar.Reset(new nSwitchTest::tMemoryLink);
        fNear->fPeer = fFar.Get();
        fFar->SetSwitchDirectory(fCentral, 0, tOrigin::Server(1));
    }
    void FromCentral(uint32_t code, const nDataStore::tStreamable& record)
    {
        nDataStore::tBuffer body;
        {
            nDataStore::tOutput output(&body);
            nDataStore::WriteStreamable(output, record);
        }
        tSwitch::Instance()->HandleMessage(code, &body, tOrigin::Server(0));
        tThreadPool::Instance()->RunQueued(true);
    }

    tRefPtr<nSwitchTest::tMemoryLink> fNear;
    tRefPtr<nSwitchTest::tMemoryLink> fFar;
    tRefPtr<nSwitchTest::tRecordingDirectory> fCentral{new nSwitchTest::tRecordingDirectory};
};

// Notes at its opening whether the switch it belongs to was whole and installed then.
class tOpenWatchingLink : public nSwitchTest::tMemoryLink {
public:
    bool Open() override
    {
        // Would note null if the link were opened before the switch was installed.
        fOpens.push_back(tSwitchAccess::Installed());
        return true;
    }
    std::vector<tSwitchAccess*> fOpens;
};

TEST_F(ConnectedSwitchTest, TheCentralLinkOpensOnceTheSwitchIsInstalled)
{
    tRefPtr<tOpenWatchingLink> link(new tOpenWatchingLink);
    link->fPeer = fFar.Get();
    tSwitch::SetupConnected(link);
    // Opening twice would be as wrong as opening too early, so the count is checked first.
    ASSERT_EQ(link->fOpens.size(), 1u);
    EXPECT_NE(link->fOpens[0], nullptr);
    EXPECT_EQ(link->fOpens[0], tSwitchAccess::Installed());
}

TEST_F(ConnectedSwitchTest, IsUnconnectedUntilItsIDArrives)
{
    tSwitch::SetupConnected(fNear);
    tSwitch& theSwitch = *tSwitch::Instance();
    EXPECT_FALSE(theSwitch.IsConnected());
    EXPECT_EQ(theSwitch.GetSwitchID(), -1);
    tTestLogFile log;
    FromCentral(kAssignSwitchIDCode, tAssignSwitchID(1));
    EXPECT_TRUE(theSwitch.IsConnected());
    EXPECT_EQ(theSwitch.GetSwitchID(), 1);
    EXPECT_NE(log.Messages().find("Connected to central switch"), std::string::npos) << log.Messages();
    EXPECT_NE(log.Contents().find("Assigned switch id: 1"), std::string::npos) << log.Contents();
}

TEST_F(ConnectedSwitchTest, AConnectionIPCompletesByTheAnswerOrAfterFiveSeconds)
{
    // Made before the switch, so the request timeouts run on this clock.
    nSwitchTest::tHeartbeatClock clock;
    tSwitch::SetupConnected(fNear);
    FromCentral(kAssignSwitchIDCode, tAssignSwitchID(1));
    tRefPtr<tDelayedResult> answered = tSwitch::Instance()->GetConnectionIP(3);
    tRefPtr<tDelayedResult> unanswered = tSwitch::Instance()->GetConnectionIP(4);
    std::vector<uint32_t> codes;
    // Address (0, 0) is the central switch itself; the filter leaves only the requests made to it.
    for (const auto& packet : fCentral->Packets())
        if (packet.fSwitchID == 0 && packet.fObjectID == 0)
            codes.push_back(packet.fMessageID);
    EXPECT_EQ(codes, (std::vector<uint32_t>{kGetConnectionIPCode, kGetConnectionIPCode}));
    // Answers the request for switch 3 alone, so the one for switch 4 is left to run out.
    FromCentral(kConnectionIPCode, tGetConnectionIP::tResponse(3, "127.0.0.3"));
    EXPECT_TRUE(answered->IsComplete());
    EXPECT_EQ(answered->Get(0), "127.0.0.3");
    clock.Advance(tSwitchDirectory::kIPAnswerTimeoutMs - 1);
    EXPECT_FALSE(unanswered->IsComplete());
    // With timeout T and check period P the clock has now moved (T - 1) + (P + 1) = T + P. Expiry
    // is noticed only at a check, so a full period is allowed on top of the timeout.
    clock.Advance(tSwitchDirectory::kIPCheckPeriodMs + 1);
    EXPECT_TRUE(unanswered->IsComplete());
    EXPECT_EQ(unanswered->Get(0), "");
}

TEST_F(ConnectedSwitchTest, APingAnsweringToTheCentralSwitchGetsAPongThere)
{
    tSwitch::SetupConnected(fNear);
    FromCentral(kAssignSwitchIDCode, tAssignSwitchID(1));
    // The answer address is on switch 0, not on this switch, so the pong has to go up the link.
    FromCentral(kPingCode, tPing(tAddress(0, 0)));
    const auto packets = fCentral->Packets();
    ASSERT_FALSE(packets.empty());
    EXPECT_EQ(packets.back().fSwitchID, 0);
    EXPECT_EQ(packets.back().fObjectID, 0);
    EXPECT_EQ(packets.back().fMessageID, kPongCode);
}

TEST_F(ConnectedSwitchTest, ANameAskedBeforeItsIDIsAskedOnceAfterBothCodes)
{
    tSwitch::SetupConnected(fNear);
    tSwitch::Instance()->FindAddress(nSwitchTest::NameOf("relay"));
    // Without an ID the question is held back, not sent and not lost.
    EXPECT_TRUE(fCentral->Packets().empty());
    FromCentral(kAssignSwitchIDCode, tAssignSwitchID(1));
    FromCentral(kAssignCentralDirectoryCode, tAssignCentralDirectoryID(tAddress(0, 1)));
    std::vector<uint32_t> codes;
    for (const auto& packet : fCentral->Packets())
        codes.push_back(packet.fMessageID);
    // The codes are not filtered, so this also shows that nothing else went up the link and that
    // the held question was sent just once.
    EXPECT_EQ(codes, (std::vector<uint32_t>{kFindUniqueNameCode}));
}

}  // namespace
