/*
 * Drives a tSwitchDirectory over in-memory links whose far ends record what arrives, mostly as the
 * central switch and in two tests as a connected one. Received packets and closed links only queue
 * jobs, so a test runs Pump before it checks what they caused; direct sends such as AddConnection
 * and PingAll reach the far end without it. The directory points into the fixture's test switch
 * for local objects, and the pairs keep both ends of each admitted link. Switch IDs follow the
 * order of admission, so the numbers in a test stand for its Admit calls.
 */
#include "switch/SwitchDirectory.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Log/LogTestSupport.h"
#include "common/Thread/ThreadPool.h"
#include "switch/ControlMessages.h"
#include "switch/RecordBuffer.h"
#include "switch/testing/LinkTestSupport.h"
#include "switch/testing/SwitchTestSupport.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using nDataStore::tBuffer;
using namespace nSwitch;
using nSwitchTest::tMemoryLink;
using nSwitchTest::tRecordingDirectory;

// Puts a recorded packet's bytes back into a buffer, since ReadRecord takes its input from one,
// and reads a single record of the type the caller expects for that message ID.
template <class T>
T BodyOf(const std::vector<uint8_t>& bytes)
{
    tBuffer buffer;
    buffer.Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return ReadRecord<T>(&buffer);
}

// A link of the directory under test, and the far end that records what it sends.
struct tLinkPair {
    tRefPtr<tMemoryLink> fNear{new tMemoryLink};
    tRefPtr<tMemoryLink> fFar{new tMemoryLink};
    tRefPtr<tRecordingDirectory> fFarDirectory{new tRecordingDirectory};

    tLinkPair()
    {
        fNear->fPeer = fFar.Get();
        // The far end takes what it gets as coming from switch 0 with a server's origin.
        // ForwardTest relies on this: a server's packet forwarded by the central switch arrives
        // there as Server(0), not as Server(1).
        fFar->SetSwitchDirectory(fFarDirectory, 0, tOrigin::Server(0));
    }
};

class SwitchDirectoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        // These defaults and the thread pool outlive the fixture, so each test sets them again and
        // does not depend on what ran before it.
        nDataStore::tOutput::SetDefaultFlags(0);
        nDataStore::tInput::SetDefaultFlags(8);
        tThreadPool::Instance()->SetMaxThreadCount(1);
    }
    void TearDown() override
    {
        // A link and the directory hold each other until the link is closed, so dropping the
        // reference alone would free neither. The links close first, then a directory that the
        // test left running is shut down, and Pump runs the jobs this queued while the test switch
        // still exists.
        for (tLinkPair& pair : fPairs)
            pair.fFar->Close();
        if (fDirectory && fDirectory->GetShutdownMode() == tSwitchDirectory::kRunning)
            fDirectory->BeginShutdown();
        Pump();
        fDirectory = {};
    }
    static void Pump() { tThreadPool::Instance()->RunQueued(true); }

    void MakeCentral()
    {
        // The object directory gets the central switch's ID before the switch directory is built
        // on it. The empty link in the next line is what selects the central form.
        fSwitch.Directory().SetLocalSwitchID(0);
        fDirectory = tRefPtr<tSwitchDirectory>(new tSwitchDirectory(&fSwitch.Directory(), {}));
    }
    // The reference points into fPairs, so a test that keeps one across a later Admit reserves
    // room first; otherwise the vector may move its pairs and leave the reference dangling. The
    // first call yields switch ID 1, the second 2, and so on.
    tLinkPair& Admit(tOrigin::tKind kind = tOrigin::kServer, const std::string& account = {})
    {
        fPairs.emplace_back();
        fDirectory->AddConnection(fPairs.back().fNear, kind, account);
        return fPairs.back();
    }
    // A packet as the link of that switch would hand it on.
    void FromLink(int32_t linkID, const tOrigin& origin, int32_t toSwitch, int32_t toObject, uint32_t messageID)
    {
        (void)linkID;
        // Only the origin tells the directory which link the packet came over; linkID just makes
        // the call readable. A test must therefore give the origin the same ID.
        fDirectory->PacketReceived(tPacketAddress{toSwitch, toObject}, messageID, nSwitchTest::BufferOf("body"),
                                   origin);
        Pump();
    }

    // Declared before fDirectory, which keeps a plain pointer into it, so that it is destroyed
    // after it.
    nSwitchTest::tTestSwitch fSwitch;
    tRefPtr<tSwitchDirectory> fDirectory;
    std::vector<tLinkPair> fPairs;
};

TEST_F(SwitchDirectoryTest, AdmittedLinksGetGrowingIDsThatAreNeverReused)
{
    MakeCentral();
    fPairs.reserve(3);
    tLinkPair& first = Admit();
    tLinkPair& second = Admit();
    EXPECT_EQ(first.fNear->GetSwitchID(), 1);
    EXPECT_EQ(second.fNear->GetSwitchID(), 2);
    first.fNear->Close();
    Pump();
    EXPECT_FALSE(fDirectory->GetConnection(1).IsValid());
    tLinkPair& third = Admit();
    EXPECT_EQ(third.fNear->GetSwitchID(), 3);
    EXPECT_FALSE(fDirectory->GetConnection(1).IsValid());
    // Table entries are counted, not live links: the empty entry 0, the emptied entry 1, and the
    // links 2 and 3 make four.
    EXPECT_EQ(fDirectory->ConnectionCount(), 4u);

    // Each admitted link is told its ID, then the central directory's address.
    const auto packets = second.fFarDirectory->Packets();
    ASSERT_EQ(packets.size(), 2u);
    // The receiver does not know its ID yet, so the message goes to switch -1, which means the
    // receiver itself, and to object 0, the switch rather than one of its objects.
    EXPECT_EQ(packets[0].fSwitchID, -1);
    EXPECT_EQ(packets[0].fObjectID, 0);
    EXPECT_EQ(packets[0].fMessageID, kAssignSwitchIDCode);
    EXPECT_EQ(BodyOf<tAssignSwitchID>(packets[0].fData).fSwitchID, 2u);
    EXPECT_EQ(packets[1].fMessageID, kAssignCentralDirectoryCode);
    const tAssignCentralDirectoryID central = BodyOf<tAssignCentralDirectoryID>(packets[1].fData);
    EXPECT_EQ(central.fDirectory.GetObjectID(), 1);
}

TEST_F(SwitchDirectoryTest, SendingBeyondTheTableThrowsAndToALostSwitchIsLogged)
{
    MakeCentral();
    fPairs.reserve(3);
    Admit();
    Admit();
    tLinkPair& lost = Admit();
    lost.fNear->Close();
    Pump();
    ASSERT_EQ(fDirectory->ConnectionCount(), 4u);
    try {
        // The table holds the entries 0 to 3, so 7 lies beyond it and throws. ID 3, used below, is
        // inside it with an emptied entry, and that must not throw.
        fDirectory->SendPacket(tAddress(7, 2), 1, nullptr);
        FAIL() << "no throw";
    } catch (const tInvalidSwitchID& error) {
        EXPECT_EQ(error.GetSwitchID(), 7);
        EXPECT_STREQ(error.what(), "An Invalid SwitchID, 7 was used");
    }
    tTestLogFile log;
    // This address carries no name that could be followed to another switch, so the packet is
    // dropped with a log line.
    fDirectory->SendPacket(tAddress(3, 9), 1, nullptr);
    EXPECT_NE(log.Messages().find("Packet to be sent to (3,9) was deleted because that switch is closed"),
              std::string::npos)
        << log.Messages();
}

TEST_F(SwitchDirectoryTest, AProcessAloneRoutesLocallyAndIsConnected)
{
    MakeCentral();
    nSwitchTest::tRecordingHandler handler;
    tRefPtr<tAddress> address = fSwitch.RegisterLocalObject(&handler);
    EXPECT_TRUE(fDirectory->IsConnected());
    EXPECT_EQ(fDirectory->GetSwitchID(), 0);
    const tBuffer payload = nSwitchTest::BufferOf("x");
    // On the central switch both -1 and its own ID 0 mean local delivery. The two packets reach
    // the handler in the order they were sent.
    fDirectory->SendPacket(tAddress(-1, address->GetObjectID()), 7, &payload);
    fDirectory->SendPacket(tAddress(0, address->GetObjectID()), 8, &payload);
    Pump();
    EXPECT_EQ(handler.ReceivedIDs(), (std::vector<uint32_t>{7, 8}));
    // The handler lives on the test's stack while fSwitch lives on, so it is taken out before it
    // goes.
    fSwitch.ObjectClosed(&handler);
}

// The switch detaches its object directory before it goes; jobs its links queued before
// then hold only the switch directory and must not reach the object directory.
TEST_F(SwitchDirectoryTest, JobsQueuedBeforeTheObjectDirectoryWentDoNothing)
{
    MakeCentral();
    tLinkPair& pair = Admit();
    nSwitchTest::tRecordingHandler handler;
    tRefPtr<tAddress> address = fSwitch.RegisterLocalObject(&handler);
    fDirectory->PacketReceived(tPacketAddress{0, address->GetObjectID()}, 7, nSwitchTest::BufferOf("x"),
                               tOrigin::Server(1));
    pair.fNear->Close();
    // Two jobs wait at this point, the packet's and the closed link's. Detaching before Pump is
    // the point of the test: each job must see the detachment when it finally runs.
    fDirectory->DetachObjectDirectory();
    tTestLogFile log;
    Pump();
    EXPECT_TRUE(handler.ReceivedIDs().empty());
    EXPECT_EQ(log.Messages().find("Connection to switch 1 closed"), std::string::npos) << log.Messages();
    fSwitch.ObjectClosed(&handler);
}

TEST_F(SwitchDirectoryTest, PacketsDuringShutdownAreDroppedAndShutdownCompletes)
{
    MakeCentral();
    tLinkPair& pair = Admit();
    fDirectory->BeginShutdown();
    EXPECT_TRUE(pair.fNear->IsClosed());
    tTestLogFile log;
    // The Pump inside FromLink also runs what closing the link queued, so completion can be
    // checked right after.
    FromLink(1, tOrigin::Server(1), 0, 2, 1);
    EXPECT_NE(log.Messages().find("Packet received during shutdown"), std::string::npos) << log.Messages();
    EXPECT_TRUE(fDirectory->IsShutdownComplete());
    EXPECT_EQ(fDirectory->GetShutdownMode(), tSwitchDirectory::kShutDown);
}

TEST_F(SwitchDirectoryTest, AnUnaskedConnectionAddressIsThrownOut)
{
    MakeCentral();
    tTestLogFile log;
    // A central directory answers IP requests from its own table and keeps none pending, so this
    // answer matches nothing. It must not leave an entry behind either.
    fDirectory->InformConnectionAddress(9, "10.0.0.1");
    EXPECT_NE(
        log.Messages().find("Receved InformConnectionAddress for 9 but there is no record for it, throwing it out"),
        std::string::npos)
        << log.Messages();
    EXPECT_EQ(fDirectory->PendingIPRequestCount(), 0u);
}

// A destination that a packet from link 1 must not reach, whether the attempt costs that link its
// connection, and a part of the log line that tells why.
struct tBadRoute {
    const char* fName;
    int32_t fSwitch;
    int32_t fObject;
    bool fLinkCloses;
    const char* fLogged;
};

// GoogleTest finds this through the argument's namespace and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const tBadRoute& route, std::ostream* out)
{
    *out << route.fName;
}

class BadRouteTest : public SwitchDirectoryTest, public testing::WithParamInterface<tBadRoute> {};

TEST_P(BadRouteTest, IsDroppedAndLoggedAndTheTablesStay)
{
    MakeCentral();
    fPairs.reserve(3);
    tLinkPair& sender = Admit();
    tLinkPair& other = Admit();
    tLinkPair& lost = Admit();
    lost.fNear->Close();
    Pump();
    // Admission has already sent this far end its packets, so the test compares with a count taken
    // beforehand instead of with zero.
    const std::size_t before = other.fFarDirectory->Packets().size();
    tTestLogFile log;
    FromLink(1, tOrigin::Server(1), GetParam().fSwitch, GetParam().fObject, 42);
    EXPECT_NE(log.Messages().find(GetParam().fLogged), std::string::npos) << log.Messages();
    EXPECT_EQ(sender.fNear->IsClosed(), GetParam().fLinkCloses);
    EXPECT_EQ(other.fFarDirectory->Packets().size(), before);
    // Still entry 0 and three admitted entries, even where the sender's link was closed: a lost
    // link empties its entry and does not shrink the table.
    EXPECT_EQ(fDirectory->ConnectionCount(), 4u);
}

// Destinations that no table entry can match, 1000 and -5, close the sender's link. A lost switch,
// or object 0 or 1 of a live one, costs only the packet. The names become part of the test names,
// so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Routes, BadRouteTest,
                         testing::Values(tBadRoute{"BeyondTheTable", 1000, 2, true, "Link to switch 1 closed"},
                                         tBadRoute{"BelowMinusOne", -5, 2, true, "Link to switch 1 closed"},
                                         tBadRoute{"ToALostSwitch", 3, 2, false,
                                                   "Packet routed to a closed connection, packet thrown out"},
                                         tBadRoute{"ToAnotherSwitchItself", 2, 0, false, "refused"},
                                         tBadRoute{"ToAnotherSwitchsDirectory", 2, 1, false, "refused"}),
                         [](const testing::TestParamInfo<tBadRoute>& info) { return std::string(info.param.fName); });

struct tForwardCase {
    const char* fName;
    tOrigin fFrom;           // the origin the packet came with
    tOrigin::tKind fTarget;  // the kind of the destination switch's link
    int32_t fObject;         // the destination object there
    bool fForwarded;
};

class ForwardTest : public SwitchDirectoryTest, public testing::WithParamInterface<tForwardCase> {};

// A server's packet goes to any other switch's objects; a client's only to a server
// switch's, where it arrives with the client's origin; neither reaches a switch or its
// directory.
TEST_P(ForwardTest, OnlyServersSwitchesTakeAClientsPacketWithItsOrigin)
{
    const tForwardCase& c = GetParam();
    MakeCentral();
    // Link 1 is admitted as a client's in every case, also where fFrom is a server's. The rule
    // under test goes by the origin passed to PacketReceived, not by the kind the link was
    // admitted with.
    fPairs.reserve(2);
    Admit(tOrigin::kClient, "mallory");
    tLinkPair& target = c.fTarget == tOrigin::kServer ? Admit() : Admit(tOrigin::kClient, "alice");
    const std::size_t before = target.fFarDirectory->Packets().size();
    tTestLogFile log;
    FromLink(1, c.fFrom, 2, c.fObject, 42);
    const auto packets = target.fFarDirectory->Packets();
    if (!c.fForwarded) {
        EXPECT_NE(log.Messages().find("refused"), std::string::npos) << log.Messages();
        EXPECT_EQ(packets.size(), before);
        return;
    }
    ASSERT_EQ(packets.size(), before + 1) << log.Messages();
    EXPECT_EQ(packets.back().fSwitchID, 2);
    EXPECT_EQ(packets.back().fObjectID, c.fObject);
    EXPECT_EQ(packets.back().fMessageID, 42u);
    EXPECT_EQ(std::string(packets.back().fData.begin(), packets.back().fData.end()), "body");
    // The far end is a connected switch: a client's origin is the one its record gave,
    // the client's link here included.
    EXPECT_EQ(packets.back().fOrigin, c.fFrom.fKind == tOrigin::kClient ? c.fFrom : tOrigin::Server(0));
}

// The refusals have different causes: a client may not reach another client's switch, a client may
// not reach object 1, and even a server may not reach object 0.
INSTANTIATE_TEST_SUITE_P(
    Links, ForwardTest,
    testing::Values(tForwardCase{"ClientToAServer", tOrigin::Client(1, "mallory"), tOrigin::kServer, 5, true},
                    tForwardCase{"ClientToAClient", tOrigin::Client(1, "mallory"), tOrigin::kClient, 5, false},
                    tForwardCase{"ClientToADirectory", tOrigin::Client(1, "mallory"), tOrigin::kServer, 1, false},
                    tForwardCase{"ServerToAServer", tOrigin::Server(1), tOrigin::kServer, 5, true},
                    tForwardCase{"ServerToAClient", tOrigin::Server(1), tOrigin::kClient, 5, true},
                    tForwardCase{"ServerToASwitch", tOrigin::Server(1), tOrigin::kServer, 0, false}),
    [](const testing::TestParamInfo<tForwardCase>& info) { return std::string(info.param.fName); });

TEST_F(SwitchDirectoryTest, CentralConnectionIPsCompleteAtOnce)
{
    MakeCentral();
    fPairs.reserve(2);
    Admit();
    tLinkPair& lost = Admit();
    lost.fNear->Close();
    Pump();
    struct tCase {
        int32_t fSwitch;
        const char* fIP;
    };
    // Switch 1 has a live link, 2 has an emptied entry and 5 is beyond the table. The last two
    // give an empty string at once, where SendPacket would throw for 5.
    for (const tCase& item : {tCase{1, "127.0.0.1"}, tCase{2, ""}, tCase{5, ""}}) {
        tRefPtr<tDelayedResult> result = fDirectory->GetConnectionIP(item.fSwitch);
        EXPECT_TRUE(result->IsComplete()) << item.fSwitch;
        EXPECT_EQ(result->Get(0), item.fIP) << item.fSwitch;
    }
}

// The directory does not own the callback, and fCallback points back to this object, so the
// counter has to stay in place while it is registered. Keeping the values shows both how often and
// with what it was called.
class tLostCounter {
public:
    void Lost(long value) { fCalls.push_back(value); }
    tMemberCallback<tLostCounter, long> fCallback{this, &tLostCounter::Lost};
    std::vector<long> fCalls;
};

TEST_F(SwitchDirectoryTest, ConnectedSwitchAsksItsIPsOverTheCentralLinkAndCompletesThemOnLoss)
{
    tLinkPair pair;
    fDirectory = tRefPtr<tSwitchDirectory>(new tSwitchDirectory(&fSwitch.Directory(), pair.fNear));
    fDirectory->Start();
    EXPECT_EQ(fDirectory->GetSwitchID(), -1);
    // Stands in for the central switch's message that assigns the ID. The requests below carry it
    // in their return address, which is how an answer finds its way back.
    fDirectory->SetSwitchID(1);
    tLostCounter counter;
    fDirectory->AddCentralLostCallback(&counter.fCallback);

    tRefPtr<tDelayedResult> answered = fDirectory->GetConnectionIP(2);
    tRefPtr<tDelayedResult> unanswered = fDirectory->GetConnectionIP(3);
    const auto packets = pair.fFarDirectory->Packets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].fSwitchID, 0);
    EXPECT_EQ(packets[0].fObjectID, 0);
    EXPECT_EQ(packets[0].fMessageID, kGetConnectionIPCode);
    const tGetConnectionIP request = BodyOf<tGetConnectionIP>(packets[0].fData);
    EXPECT_EQ(request.fReturnAddress.GetSwitchID(), 1);
    EXPECT_EQ(request.fReturnAddress.GetObjectID(), 0);
    EXPECT_EQ(request.fReturnMessageID, 3u);
    EXPECT_EQ(request.fSwitchID, 2u);

    // The answer is handed in directly instead of arriving as message 3. It completes only the
    // request for switch 2; the one for 3 stays open until the link is lost.
    fDirectory->InformConnectionAddress(2, "10.1.2.3");
    EXPECT_EQ(answered->Get(0), "10.1.2.3");
    EXPECT_FALSE(unanswered->IsComplete());

    tTestLogFile log;
    // Closing only queues the loss. Pump then runs its handling, which completes the open request
    // with an empty string so that its holder does not wait on, and calls the callback with 0.
    pair.fNear->Close();
    Pump();
    EXPECT_NE(log.Messages().find("Abnormal loss of connection to Central Switch!"), std::string::npos)
        << log.Messages();
    EXPECT_EQ(counter.fCalls, (std::vector<long>{0}));
    EXPECT_TRUE(unanswered->IsComplete());
    EXPECT_EQ(unanswered->Get(0), "");
    EXPECT_FALSE(fDirectory->IsConnected());
}

TEST_F(SwitchDirectoryTest, LosingTheCentralLinkDuringShutdownIsNotAbnormal)
{
    tLinkPair pair;
    fDirectory = tRefPtr<tSwitchDirectory>(new tSwitchDirectory(&fSwitch.Directory(), pair.fNear));
    fDirectory->Start();
    tLostCounter counter;
    fDirectory->AddCentralLostCallback(&counter.fCallback);
    tTestLogFile log;
    // Closes the same link as the test above, but the directory is no longer running when the loss
    // is handled, so it neither reports an abnormal loss nor calls the callback.
    fDirectory->BeginShutdown();
    Pump();
    EXPECT_EQ(log.Messages().find("Abnormal loss"), std::string::npos) << log.Messages();
    EXPECT_TRUE(counter.fCalls.empty());
    EXPECT_TRUE(fDirectory->IsShutdownComplete());
}

TEST_F(SwitchDirectoryTest, PingAllReachesEveryLiveLink)
{
    MakeCentral();
    fPairs.reserve(3);
    tLinkPair& first = Admit();
    tLinkPair& lost = Admit();
    tLinkPair& third = Admit();
    lost.fNear->Close();
    Pump();
    fDirectory->PingAll();
    for (tLinkPair* pair : {&first, &third}) {
        const auto packets = pair->fFarDirectory->Packets();
        // Two packets came with the admission, so the ping is the third, at index 2.
        ASSERT_EQ(packets.size(), 3u);
        EXPECT_EQ(packets[2].fSwitchID, -1);
        EXPECT_EQ(packets[2].fObjectID, 0);
        EXPECT_EQ(packets[2].fMessageID, kPingCode);
        EXPECT_EQ(BodyOf<tPing>(packets[2].fData).fReturnAddress.GetSwitchID(), 0);
    }
}

}  // namespace
