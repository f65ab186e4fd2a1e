/*
 * Runs real TCP links over the loopback address, with one socket thread listening as the central
 * side and another opening links to it. Recording directories note what each end receives, loses
 * or hands back. A link reads nothing until SetSwitchDirectory attaches it, and several tests use
 * this to hold data back. Results arrive from the socket threads, so a test waits until a recorder
 * reaches the expected count before it looks at the contents.
 */
#include "switch/testing/TcpInterSwitchConnection.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Log/LogTestSupport.h"
#include "switch/testing/LinkTestSupport.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using nDataStore::tBuffer;
using nSwitch::tAddress;
using nSwitch::tOrigin;
using nSwitch::tTcpInterSwitchConnection;
using nSwitch::tTcpSocketThread;
using nSwitchTest::tRecordingDirectory;

// Waits for the condition with a generous hang guard; never a speed check.
bool WaitFor(const std::function<bool()>& condition)
{
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The condition is tried before the clock, so one that already holds returns at once. It is
    // called again about every millisecond and must do its own locking.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > guard)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class TcpLinkTest : public testing::Test {
protected:
    void SetUp() override
    {
        nDataStore::tOutput::SetDefaultFlags(0);
        nDataStore::tInput::SetDefaultFlags(8);
        ASSERT_TRUE(fCentralThread->Start());
        ASSERT_TRUE(fConnectedThread->Start());
        // Port 0 lets the system choose a free port, and Listen returns the one it got, so test
        // runs do not collide over a fixed number.
        fPort = fCentralThread->Listen("127.0.0.1", 0, [this](const tRefPtr<tTcpInterSwitchConnection>& link) {
            // The callback runs for the listening thread while the test reads the same list, hence
            // the lock.
            std::scoped_lock lock(fLock);
            fAccepted.push_back(link);
        });
        ASSERT_NE(fPort, 0);
    }
    void TearDown() override
    {
        // Both threads stop before the fixture's members go, since the accept callback uses this,
        // fLock and fAccepted.
        fConnectedThread->Stop();
        fCentralThread->Stop();
    }
    // Waits for the link accepted at this position, counted from 0. A timeout is recorded as a
    // failure and gives an empty pointer, so callers check the result before using it.
    tRefPtr<tTcpInterSwitchConnection> Accepted(size_t index)
    {
        EXPECT_TRUE(WaitFor([&] {
            std::scoped_lock lock(fLock);
            return fAccepted.size() > index;
        }));
        std::scoped_lock lock(fLock);
        return fAccepted.size() > index ? fAccepted[index] : tRefPtr<tTcpInterSwitchConnection>();
    }
    // An outgoing link, open and attached to the connected side's directory as switch 0.
    tRefPtr<tTcpInterSwitchConnection> Connect()
    {
        tRefPtr<tTcpInterSwitchConnection> link(
            new tTcpInterSwitchConnection(fConnectedThread, "127.0.0.1", fPort, 10000));
        // Attached before it is opened, so whatever arrives first already has a directory to go
        // to.
        link->SetSwitchDirectory(fConnectedDirectory, 0, tOrigin::Server(0));
        EXPECT_TRUE(link->Open()) << nPlatform::SocketErrorText();
        return link;
    }

    tRefPtr<tTcpSocketThread> fCentralThread{new tTcpSocketThread};
    tRefPtr<tTcpSocketThread> fConnectedThread{new tTcpSocketThread};
    tRefPtr<tRecordingDirectory> fCentralDirectory{new tRecordingDirectory};
    tRefPtr<tRecordingDirectory> fConnectedDirectory{new tRecordingDirectory};
    uint16_t fPort = 0;
    std::mutex fLock;
    std::vector<tRefPtr<tTcpInterSwitchConnection>> fAccepted;
};

TEST_F(TcpLinkTest, AThousandPacketsEachWayArriveInOrderWithTheLinksOrigin)
{
    tRefPtr<tTcpInterSwitchConnection> outgoing = Connect();
    tRefPtr<tTcpInterSwitchConnection> incoming = Accepted(0);
    ASSERT_TRUE(incoming);
    EXPECT_EQ(incoming->GetPeerAddress(), "127.0.0.1");
    EXPECT_EQ(outgoing->GetPeerAddress(), "127.0.0.1");
    // Sent before the accepted link is attached: nothing is read (or lost) until it is.
    tBuffer payload;
    for (uint32_t i = 0; i < 1000; ++i) {
        payload.Clear();
        payload.Append(&i, sizeof i);
        outgoing->Send(tAddress(0, 7), i, &payload);
    }
    incoming->SetSwitchDirectory(fCentralDirectory, 1, tOrigin::Client(1, "mallory"));
    // The payload still holds the last number, 999, from the loop above. Even messages go without
    // a body and odd ones with those 4 bytes, which is why sizes 0 and 4 alternate below.
    for (uint32_t i = 0; i < 1000; ++i)
        incoming->Send(tAddress(1, 3), i, i % 2 == 0 ? nullptr : &payload);

    ASSERT_TRUE(WaitFor([&] { return fCentralDirectory->Packets().size() == 1000; }));
    ASSERT_TRUE(WaitFor([&] { return fConnectedDirectory->Packets().size() == 1000; }));
    const auto central = fCentralDirectory->Packets();
    const auto connected = fConnectedDirectory->Packets();
    for (uint32_t i = 0; i < 1000; ++i) {
        ASSERT_EQ(central[i].fMessageID, i);
        // The body must be the number's own 4 bytes, so a body that slipped to a neighbouring
        // message would be noticed.
        ASSERT_EQ(central[i].fData,
                  std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&i), reinterpret_cast<uint8_t*>(&i) + 4));
        // The origin is the one given when the link was attached; the sender supplied none.
        ASSERT_EQ(central[i].fOrigin, tOrigin::Client(1, "mallory"));
        ASSERT_EQ(connected[i].fMessageID, i);
        ASSERT_EQ(connected[i].fData.size(), i % 2 == 0 ? 0u : 4u);
        ASSERT_EQ(connected[i].fOrigin, tOrigin::Server(0));
    }
}

TEST_F(TcpLinkTest, ClosingOneEndReportsBothLinksLost)
{
    tRefPtr<tTcpInterSwitchConnection> outgoing = Connect();
    tRefPtr<tTcpInterSwitchConnection> incoming = Accepted(0);
    ASSERT_TRUE(incoming);
    incoming->SetSwitchDirectory(fCentralDirectory, 2, tOrigin::Server(2));
    outgoing->Close();
    ASSERT_TRUE(WaitFor([&] { return fConnectedDirectory->Closed().size() == 1; }));
    ASSERT_TRUE(WaitFor([&] { return fCentralDirectory->Closed().size() == 1; }));
    // Each directory is told of the loss under the number its own end was attached with, 0 here
    // and 2 on the other side.
    EXPECT_EQ(fConnectedDirectory->Closed(), std::vector<int32_t>{0});
    EXPECT_EQ(fCentralDirectory->Closed(), std::vector<int32_t>{2});
    EXPECT_TRUE(outgoing->IsClosed());
    EXPECT_TRUE(incoming->IsClosed());
    EXPECT_EQ(incoming->GetPeerAddress(), "");
}

TEST_F(TcpLinkTest, WhatAVanishedPeerDidNotTakeIsHandedBackWholeWithItsOrigin)
{
    // The outgoing link is never attached: it reads nothing, so the sender's queue stays.
    tRefPtr<tTcpInterSwitchConnection> outgoing(
        new tTcpInterSwitchConnection(fConnectedThread, "127.0.0.1", fPort, 10000));
    ASSERT_TRUE(outgoing->Open()) << nPlatform::SocketErrorText();
    tRefPtr<tTcpInterSwitchConnection> incoming = Accepted(0);
    ASSERT_TRUE(incoming);
    incoming->SetSwitchDirectory(fCentralDirectory, 2, tOrigin::Server(2));
    // 32 packets of 1 MiB stay below the 64 MiB queue bound, so the link does not close by itself,
    // yet are meant to be more than the sockets take in unread.
    constexpr uint32_t kPackets = 32;
    tBuffer payload;
    const std::vector<uint8_t> mebibyte(1024 * 1024, 0x5A);
    payload.Append(mebibyte.data(), static_cast<uint32_t>(mebibyte.size()));
    for (uint32_t i = 0; i < kPackets; ++i)
        incoming->Send(tAddress(2, 7), i, &payload, i % 2 == 0 ? tOrigin::Server(1) : tOrigin::Client(3, "alice"));
    outgoing->Close();
    ASSERT_TRUE(WaitFor([&] { return fCentralDirectory->Closed().size() == 1; }));

    const auto unsent = fCentralDirectory->Unsent();
    ASSERT_FALSE(unsent.empty());
    // What comes back must be the tail of what was sent, without gaps: if 30 packets return, first
    // is 2 and the IDs run from 2 to 31.
    const uint32_t first = kPackets - static_cast<uint32_t>(unsent.size());
    for (uint32_t i = 0; i < unsent.size(); ++i) {
        ASSERT_EQ(unsent[i].fMessageID, first + i);
        EXPECT_EQ(unsent[i].fSwitchID, 2);
        EXPECT_EQ(unsent[i].fObjectID, 7);
        // A packet that was only partly written must come back whole too, not just its remainder.
        EXPECT_EQ(unsent[i].fData.size(), mebibyte.size());
        // A server origin given as Server(1) returns as Server(0), while a client origin keeps its
        // number and account.
        EXPECT_EQ(unsent[i].fOrigin, (first + i) % 2 == 0 ? tOrigin::Server(0) : tOrigin::Client(3, "alice"));
    }
}

TEST_F(TcpLinkTest, ADamagedFrameClosesTheTcpLinkWithItsReason)
{
    tTestLogFile log;
    tRefPtr<tTcpInterSwitchConnection> outgoing = Connect();
    tRefPtr<tTcpInterSwitchConnection> incoming = Accepted(0);
    ASSERT_TRUE(incoming);
    incoming->SetSwitchDirectory(fCentralDirectory, 3, tOrigin::Client(3, "mallory"));
    // The sending side lets the impossible switch number -5 through; the receiving end finds it
    // and closes the link.
    outgoing->Send(tAddress(-5, 0), 1, nullptr);
    ASSERT_TRUE(WaitFor([&] { return fCentralDirectory->Closed().size() == 1; }));
    ASSERT_TRUE(WaitFor([&] { return fConnectedDirectory->Closed().size() == 1; }));
    // The damaged frame must not reach the directory as a packet.
    EXPECT_TRUE(fCentralDirectory->Packets().empty());
    EXPECT_NE(log.Messages().find("Link to switch 3 closed: destination switch -5 is invalid"), std::string::npos)
        << log.Messages();
}

TEST_F(TcpLinkTest, ASendQueuePastItsBoundClosesTheLink)
{
    tTestLogFile log;
    tRefPtr<tTcpInterSwitchConnection> outgoing = Connect();
    ASSERT_TRUE(Accepted(0));  // never attached, so it reads nothing and the queue fills
    tBuffer payload;
    const std::vector<uint8_t> mebibyte(1024 * 1024, 0x5A);
    payload.Append(mebibyte.data(), static_cast<uint32_t>(mebibyte.size()));
    // With the bound of 67108864 bytes this is 64 + 64 = 128 sends: enough to fill the queue, and
    // 64 MiB more for what the system's buffers absorb. The loop ends early once the link has
    // faulted.
    const size_t most = tTcpInterSwitchConnection::kMaxQueuedBytes / mebibyte.size() + 64;
    for (size_t i = 0; i < most && !outgoing->HasFaulted(); ++i)
        outgoing->Send(tAddress(0, 7), 1, &payload);
    EXPECT_TRUE(outgoing->HasFaulted());
    ASSERT_TRUE(WaitFor([&] { return fConnectedDirectory->Closed().size() == 1; }));
    EXPECT_NE(log.Messages().find("Link to switch 0 closed: more than 67108864 bytes waiting to be sent"),
              std::string::npos)
        << log.Messages();
}

TEST_F(TcpLinkTest, AConnectToAClosedPortFailsAndIsLogged)
{
    tTestLogFile log;
    // Stopping the listener gives a port number that was valid a moment ago and now has nobody
    // behind it. TearDown stops the same thread again.
    fCentralThread->Stop();
    tRefPtr<tTcpInterSwitchConnection> link(new tTcpInterSwitchConnection(fConnectedThread, "127.0.0.1", fPort, 1000));
    link->SetSwitchDirectory(fConnectedDirectory, 0, tOrigin::Server(0));
    EXPECT_FALSE(link->Open());
    EXPECT_FALSE(link->IsConnected());
    EXPECT_NE(log.Messages().find("failed"), std::string::npos);
}

}  // namespace
