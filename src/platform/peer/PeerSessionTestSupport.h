/*
 * Runs several real sessions against each other inside one test process, over loopback. Each node
 * wraps a session with two logs: the messages its session delivered and the bytes the tap was
 * handed. A wait sleeps until the player's wake callback signals, then pulls all that the session
 * has queued into the message log and runs the caller's test on it. That log only grows, so a
 * message that came before a wait began still satisfies it. The fixture starts the peer layer
 * first, then three nodes on one shared port, and takes them down in the reverse order.
 */
#pragma once
// Test support: a session object on loopback with one player, and what reaches it kept in
// arrival order; waits are on the player's wake function, bounded generously.
#include "platform/NetSocket.h"
#include "platform/peer/EnetPeerSession.h"
#include "platform/peer/PeerSystemMessages.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nPeerTest {

using namespace nPlatform;

struct tMessage {
    tDpid fFrom = 0;
    tDpid fTo = 0;
    std::vector<uint8_t> fBytes;

    // Gives 0 for a player's message and for a system message shorter than its type, so callers
    // can compare with a kSys constant straight away. The sender is tested first because a player
    // may send any bytes: a payload starting 05 00 00 00 would otherwise pass for a destroy
    // message.
    uint32_t mSystemType() const
    {
        uint32_t type = 0;
        return fFrom == kDpidSystem && ReadSystemType(fBytes.data(), static_cast<uint32_t>(fBytes.size()), type) ? type
                                                                                                                 : 0;
    }
};

inline const tPeerGuid kApplication{{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 1, 2, 3, 4, 5, 6, 7, 8}};

// A free datagram port on loopback.
inline uint16_t FreeUdpPort()
{
    // Binding to port 0 lets the system choose the port, which is then read back from the socket.
    // A failure gives 0, and SetUp stops the test on it.
    tNetSocket probe;
    if (probe.Open(tNetSocket::eKind::kDatagram) != 0 || probe.Bind(0, false) != 0)
        return 0;
    return probe.LocalPort();
}

// The address of 127.0.0.1 at port.
inline std::vector<uint8_t> LoopbackAddress(uint16_t port)
{
    const std::string provider(kTcpIpProvider.fBytes.begin(), kTcpIpProvider.fBytes.end());
    // The length 10 takes in the terminating zero: the text itself has nine characters.
    const std::string host("127.0.0.1", 10);
    // Low byte first: port 0x1234 becomes 34 12.
    const std::string portBytes{static_cast<char>(port & 0xFF), static_cast<char>(port >> 8)};
    const std::vector<tPeerAddressElement> elements = {
        {kAddressServiceProvider, {provider.begin(), provider.end()}},
        {kAddressINet, {host.begin(), host.end()}},
        {kAddressINetPort, {portBytes.begin(), portBytes.end()}},
    };
    // With no buffer the first call only yields the size needed; the second fills a vector of just
    // that size.
    uint32_t size = 0;
    JoinCompoundAddress(elements.data(), 3, nullptr, size);
    std::vector<uint8_t> address(size);
    JoinCompoundAddress(elements.data(), 3, address.data(), size);
    return address;
}

class tNode {
public:
    explicit tNode(uint16_t port)
    {
        tPeerOptions options;
        options.fSessionPort = port;
        // The callback holds this, so the node must stay at one address; its mutexes already rule
        // out copying and moving. It takes only fTapMutex, so recording a datagram never waits for
        // a test running under fMutex.
        options.fTap = [this](const uint8_t* data, std::size_t size) {
            std::lock_guard lock(fTapMutex);
            fSent.emplace_back(data, data + size);
        };
        fSession.SetOptions(options);
        const std::vector<uint8_t> address = LoopbackAddress(port);
        EXPECT_EQ(fSession.InitializeConnection(address.data(), static_cast<uint32_t>(address.size()), 0), kDpOk);
    }

    tPeerResult mHost(const std::string& name, uint32_t flags, uint32_t maxPlayers, const std::string& password = {})
    {
        tPeerSessionDesc desc;
        desc.fApplication = kApplication;
        desc.fName = name;
        desc.fFlags = flags;
        desc.fMaxPlayers = maxPlayers;
        desc.fPassword = password;
        // Four different values, so that one lost or swapped on the way shows when a found
        // description is compared.
        desc.fUser = {11, 22, 33, 44};
        return fSession.Open(desc, kOpenCreate);
    }

    std::vector<tPeerSessionDesc> mFind(uint32_t flags = kEnumSessionsAll)
    {
        std::vector<tPeerSessionDesc> found;
        tPeerSessionDesc filter;
        filter.fApplication = kApplication;
        fSession.EnumSessions(
            filter, 500,
            [&](const tPeerSessionDesc* desc, uint32_t&, uint32_t) {
                // A null description carries no session and is passed over. The others are copied,
                // so the result outlives the callback.
                if (desc != nullptr)
                    found.push_back(*desc);
                return false;
            },
            flags);
        return found;
    }

    // Finds a session (asking until one answers) and joins it.
    tPeerResult mJoin(const std::string& password = {})
    {
        // One search may come back empty, so up to 20 are made before giving up. The first session
        // found is taken, and the password is put in by hand because a found description comes
        // without one.
        std::vector<tPeerSessionDesc> found;
        for (int round = 0; round < 20 && found.empty(); ++round)
            found = mFind();
        if (found.empty())
            return kDpErrNoSessions;
        tPeerSessionDesc desc = found.front();
        desc.fPassword = password;
        return fSession.Open(desc, kOpenJoin);
    }

    tPeerResult mCreatePlayer(const std::string& name, const std::vector<uint8_t>& data = {})
    {
        return fSession.CreatePlayer(
            fPlayer, tPeerName{name, name + ".local"}, [this] { mWake(); }, data.data(),
            static_cast<uint32_t>(data.size()), 0);
    }

    // Waits until a message matching the test has arrived; the bound is a safety net.
    bool mWaitFor(const std::function<bool(const tMessage&)>& test,
                  std::chrono::seconds bound = std::chrono::seconds(20))
    {
        return mWaitUntil(
            [&](const std::vector<tMessage>& messages) {
                for (const tMessage& message : messages) {
                    if (test(message))
                        return true;
                }
                return false;
            },
            bound);
    }

    // Waits until what has arrived, as a whole, passes the test.
    bool mWaitUntil(const std::function<bool(const std::vector<tMessage>&)>& test,
                    std::chrono::seconds bound = std::chrono::seconds(20))
    {
        // The test runs with fMutex held, so it must not call mMessages or another wait on the
        // same node: the mutex is not recursive. wait_for runs the test once before sleeping and
        // once more when the bound is reached.
        std::unique_lock lock(fMutex);
        return fArrived.wait_for(lock, bound, [&] {
            mDrainLocked();
            return test(fMessages);
        });
    }

    // With about at 0 the type alone decides. Any other value needs a record that ReadPlayerRecord
    // accepts, so it works for create and destroy only: asking for kSysHost about a player would
    // never match.
    bool mWaitForSystem(uint32_t type, tDpid about = 0)
    {
        return mWaitFor([&](const tMessage& message) {
            if (message.mSystemType() != type)
                return false;
            if (about == 0)
                return true;
            tPeerPlayerRecord record;
            return ReadPlayerRecord(message.fBytes.data(), static_cast<uint32_t>(message.fBytes.size()), record) &&
                   record.fId == about;
        });
    }

    // Drains first, so the copy holds what is queued right now, and callers can loop over it
    // without the lock.
    std::vector<tMessage> mMessages()
    {
        std::lock_guard lock(fMutex);
        mDrainLocked();
        return fMessages;
    }

    std::vector<std::vector<uint8_t>> mSent()
    {
        std::lock_guard lock(fTapMutex);
        return fSent;
    }

private:
    // Made before the session and gone after it: its thread calls the wake function.
    std::mutex fMutex;
    std::condition_variable fArrived;
    std::vector<tMessage> fMessages;
    std::mutex fTapMutex;
    std::vector<std::vector<uint8_t>> fSent;

public:
    tEnetPeerSession fSession;
    tDpid fPlayer = 0;

private:
    void mWake()
    {
        // Holding the mutex keeps the signal from falling between a waiter's failed test and its
        // sleep, where it would be lost.
        std::lock_guard lock(fMutex);
        fArrived.notify_all();
    }

    // The caller holds fMutex, which guards fMessages.
    void mDrainLocked()
    {
        for (;;) {
            tMessage message;
            uint32_t size = 0;
            // Offering no room makes a waiting message answer kDpErrBufferTooSmall and report its
            // size while it stays queued; the second call then takes it. Any other result ends the
            // drain.
            tPeerResult result = fSession.Receive(message.fFrom, message.fTo, kReceiveAll, nullptr, size);
            if (result != kDpErrBufferTooSmall)
                return;
            message.fBytes.resize(size);
            result = fSession.Receive(message.fFrom, message.fTo, kReceiveAll, message.fBytes.data(), size);
            if (result != kDpOk)
                return;
            fMessages.push_back(std::move(message));
        }
    }
};

// Three machines on loopback: A hosts, B and C join; each has one player.
class tMeshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PeerStartUp());
        fPort = FreeUdpPort();
        ASSERT_NE(fPort, 0);
        fA = std::make_unique<tNode>(fPort);
        fB = std::make_unique<tNode>(fPort);
        fC = std::make_unique<tNode>(fPort);
    }
    void TearDown() override
    {
        // Nodes go before PeerShutDown because their sessions still use the peer layer, and guests
        // go before the host.
        fD.reset();
        fC.reset();
        fB.reset();
        fA.reset();
        PeerShutDown();
    }
    // The order of joining matters: the migration test counts on Bert's id being the lowest once
    // Anna is gone. Cleo comes last, so hers is the one player A and B still have to hear about.
    void mMesh(uint32_t flags, const std::string& password = {})
    {
        ASSERT_EQ(fA->mHost("Skirmish", flags, 6, password), kDpOk);
        ASSERT_EQ(fA->mCreatePlayer("Anna", std::vector<uint8_t>(36, 0xA1)), kDpOk);
        ASSERT_EQ(fB->mJoin(password), kDpOk);
        ASSERT_EQ(fB->mCreatePlayer("Bert"), kDpOk);
        ASSERT_EQ(fC->mJoin(password), kDpOk);
        ASSERT_EQ(fC->mCreatePlayer("Cleo"), kDpOk);
        // Everyone knows everyone's player before the tests send.
        ASSERT_TRUE(fA->mWaitForSystem(kSysCreatePlayerOrGroup, fC->fPlayer));
        ASSERT_TRUE(fB->mWaitForSystem(kSysCreatePlayerOrGroup, fC->fPlayer));
    }

    uint16_t fPort = 0;
    // fD stays empty until a test needs a latecomer.
    std::unique_ptr<tNode> fA, fB, fC, fD;
};

}  // namespace nPeerTest
