// Two transports on loopback, a host and a guest in one session: the players each lists,
// spectators, removal, renaming, the search by name, the host's announcement, and the
// payloads sent to everyone, to the others and to oneself.
#include "network/transport/TransportTestSupport.h"
#include "platform/Socket.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nDirectPlayPlayersTest {

using namespace direct_play;
using namespace nTransportTest;

// The guest joined the host's session.
class PairOnLoopback : public LoopbackTransports {
protected:
    void SetUp() override
    {
        LoopbackTransports::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so the failure must
        // be asked for here before joining.
        if (!HasFatalFailure())
            mJoin();
    }
    static tNetBase::tPlayers Listed(tDirectPlay& transport)
    {
        tNetBase::tPlayers players;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. On failure the caller goes on with whatever list it got.
        EXPECT_EQ(transport.mEnumPlayers(players, nullptr, 0), 0u);
        return players;
    }
    static std::vector<uint32_t> Ids(const tNetBase::tPlayers& players)
    {
        std::vector<uint32_t> ids;
        for (const tPlayer& player : players)
            ids.push_back(player.fPlayerId);
        return ids;
    }
    // The next payload the transport holds, waited for.
    struct tTaken {
        uint32_t fResult = 0;
        int32_t fTo = 0;
        uint32_t fFrom = 0;
        std::string fText;
    };
    // Asks again and again until a payload with at least one byte arrives. An empty payload cannot
    // be told from an empty queue here, so the tests send text. If nothing comes in time, the text
    // is empty and the comparison in the test fails.
    static tTaken Take(tDirectPlay& transport)
    {
        tTaken taken;
        std::vector<char> buffer(64);
        uint32_t size = 0;
        Eventually([&] {
            taken.fResult = transport.mReceive(0, 0, taken.fTo, taken.fFrom, buffer.data(), 64, size);
            return size != 0;
        });
        // The reported size is the payload's full length and can exceed the buffer, so the text is
        // cut at the 64 bytes the buffer holds.
        taken.fText.assign(buffer.data(), std::min<uint32_t>(size, 64));
        return taken;
    }
    // Looks once, without waiting, and takes the payload if there is one. It is fit for what a
    // transport sends to itself, not for what may still be on its way from the other.
    static bool Empty(tDirectPlay& transport)
    {
        int32_t to = 0;
        uint32_t from = 0;
        uint32_t size = 0;
        char buffer[64];
        transport.mReceive(0, 0, to, from, buffer, 64, size);
        return size == 0;
    }
};

TEST_F(PairOnLoopback, ThePlayersEachMachineLists)
{
    // A spectator of the host, named as the guest is.
    const std::size_t joined = fGuestEvents.mCount(kNetPlayerJoined);
    const uint32_t watcher = fHost.mAddSpectator("Joining", 0);
    // The host holds id 1 and the guest id 2, so the lowest free id is 3.
    EXPECT_EQ(watcher, 3u);
    ASSERT_TRUE(fGuestEvents.mWaitFor(kNetPlayerJoined, joined + 1));
    // The cases share one session and run in the order written. The name search needs the names as
    // they were before the rename, the host flag of the first case comes before the guest's
    // announcement, and the spectator is removed last because the cases before it count three
    // players.
    const struct {
        const char* fWhat;
        std::function<void()> fCheck;
    } cases[] = {
        {"lists come in increasing id order, the spectator with its flag and id",
         [&] {
             const tNetBase::tPlayers players = Listed(fGuest);
             ASSERT_EQ(Ids(players), (std::vector<uint32_t>{1, 2, 3}));
             EXPECT_EQ(players[0].fName, "Hosting");
             EXPECT_EQ(players[0].fHost, 1);
             EXPECT_EQ(players[2].fSpectator, 1u);
             EXPECT_EQ(players[0].fSpectator, 0u);
             // The host's player and the spectator share a machine but are separate players of the
             // layer.
             EXPECT_NE(players[2].fDpid, players[0].fDpid);
             // The address of the host's machine as the guest's layer saw it.
             EXPECT_EQ(players[0].fAddress, (std::array<uint8_t, 6>{127, 0, 0, 1, 0, 0}));
             EXPECT_EQ(Ids(Listed(fHost)), (std::vector<uint32_t>{1, 2, 3}));
         }},
        {"the host's player and its spectator live on the host's machine, the guest's do not",
         [&] {
             // Both lists must agree: the mark tells where a player lives, not whether it is local
             // to the machine that asks.
             for (tDirectPlay* machine : {&fGuest, &fHost}) {
                 const tNetBase::tPlayers players = Listed(*machine);
                 ASSERT_EQ(players.size(), 3u);
                 EXPECT_EQ(players[0].fHostMachine, 1);
                 EXPECT_EQ(players[1].fHostMachine, 0);
                 EXPECT_EQ(players[2].fHostMachine, 1);
             }
             // A spectator the guest adds is the guest's.
             const uint32_t own = fGuest.mAddSpectator("Own", 0);
             ASSERT_NE(own, 0u);
             // The new player reaches the host through its receive side, so the list is polled
             // until it shows four.
             EXPECT_TRUE(Eventually([&] { return Listed(fHost).size() == 4; }));
             const tNetBase::tPlayers players = Listed(fHost);
             ASSERT_EQ(players.size(), 4u);
             EXPECT_EQ(players[3].fSpectator, 1u);
             EXPECT_EQ(players[3].fHostMachine, 0);
             // The extra spectator is taken out again and the removal waited for, so that the
             // following cases find three players.
             EXPECT_EQ(fGuest.mRemovePlayer(own), 0u);
             EXPECT_TRUE(Eventually([&] { return Listed(fHost).size() == 3; }));
         }},
        {"the search by name answers the first match or 0",
         [&] {
             // Player 2 and the spectator, player 3, both bear this name; the lower id is
             // answered.
             EXPECT_EQ(fGuest.mFindPlayerByName(nullptr, "Joining"), 2u);
             EXPECT_EQ(fGuest.mFindPlayerByName(nullptr, "Hosting"), 1u);
             EXPECT_EQ(fGuest.mFindPlayerByName(nullptr, "Nobody"), 0u);
         }},
        {"an unknown player is not removed",
         [&] {
             EXPECT_EQ(fHost.mRemovePlayer(5), 2110u);
             EXPECT_EQ(Ids(Listed(fHost)), (std::vector<uint32_t>{1, 2, 3}));
         }},
        {"a rename keeps the long name",
         [&] {
             // mDPGetPlayerName takes the layer's dpid, while mRenamePlayer takes the player id,
             // here 1.
             const uint32_t dpid = fHost.mLocalPlayer().fDpid;
             iString shortName;
             iString longName;
             ASSERT_EQ(fHost.mDPGetPlayerName(dpid, shortName, longName), 0u);
             EXPECT_EQ(shortName, "Hosting");
             iString machine;
             nPlatform::ReadHostName(machine);
             // mDPCreatePlayer made the long name from the machine's name, so the test derives it
             // in the same way.
             EXPECT_EQ(longName, tDirectPlay::MachineName(machine));
             EXPECT_EQ(fHost.mRenamePlayer(1, "Renamed"), 0u);
             iString renamed;
             iString kept;
             ASSERT_EQ(fHost.mDPGetPlayerName(dpid, renamed, kept), 0u);
             EXPECT_EQ(renamed, "Renamed");
             EXPECT_EQ(kept, longName);
             // An unknown id gets the same answer from a rename as from a removal.
             EXPECT_EQ(fHost.mRenamePlayer(6, "Nobody"), 2110u);
         }},
        {"the guest's announcement reaches the host's list",
         [&] {
             EXPECT_EQ(fGuest.mBecomeHost(), 0u);
             // The guest's own flag is changed by the time mBecomeHost returns; the host learns of
             // it later, hence the polling below.
             EXPECT_EQ(fGuest.mIsHost(), 1);
             EXPECT_TRUE(Eventually([&] {
                 const tNetBase::tPlayers players = Listed(fHost);
                 // The size is checked first, so that the index is not used on a shorter list.
                 return players.size() == 3 && players[1].fHost == 1;
             }));
         }},
        {"a removed spectator leaves both lists",
         [&] {
             EXPECT_EQ(fHost.mRemovePlayer(watcher), 0u);
             // The machine that removes a player sees the shorter list at once; the guest has to
             // wait for the event.
             EXPECT_EQ(Ids(Listed(fHost)), (std::vector<uint32_t>{1, 2}));
             ASSERT_TRUE(fGuestEvents.mWaitFor(kNetPlayerLeft));
             EXPECT_EQ(Ids(Listed(fGuest)), (std::vector<uint32_t>{1, 2}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fWhat);
        c.fCheck();
    }
}

TEST_F(PairOnLoopback, PayloadsReachTheirAddressees)
{
    // Positive addressees are player ids. fLocal and fOther say whether the host itself and the
    // guest must receive the payload.
    const struct {
        const char* fWhat;
        int32_t fTo;
        bool fLocal;
        bool fOther;
    } cases[] = {
        {"to all", kNetToAll, true, true},
        {"to the others", kNetToOthers, false, true},
        {"to itself", 1, true, false},
        {"to the guest", 2, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fWhat);
        // The case's name is the payload, so a payload left over from another case would show up
        // as a wrong text.
        const std::string text = c.fWhat;
        ASSERT_EQ(fHost.mSend(c.fTo, 1, text.data(), static_cast<uint32_t>(text.size()), 0, 2, 0), 0u);
        if (c.fLocal) {
            const tTaken taken = Take(fHost);
            EXPECT_EQ(taken.fResult, 0u);
            EXPECT_EQ(taken.fText, text);
            EXPECT_EQ(taken.fFrom, 1u);
            // The host's own copy is addressed to its player id, also when the send was meant for
            // everyone.
            EXPECT_EQ(taken.fTo, 1);
        }
        // Shows that no second copy came where the host was addressed, and none at all where it
        // was not.
        EXPECT_TRUE(Empty(fHost));
        // A guaranteed marker after it: what the guest takes first shows whether the
        // payload came.
        ASSERT_EQ(fHost.mSend(2, 1, "marker", 6, 0, 2, 0), 0u);
        if (c.fOther) {
            const tTaken taken = Take(fGuest);
            EXPECT_EQ(taken.fText, text);
            EXPECT_EQ(taken.fFrom, 1u);
        }
        // Where the guest was not addressed, the marker is the first thing it takes. Where it was,
        // the marker comes directly after the payload, so a doubled payload would be noticed too.
        EXPECT_EQ(Take(fGuest).fText, "marker");
    }
    // The layer refuses encrypted and signed sends.
    EXPECT_EQ(fHost.mSend(2, 1, "x", 1, 0, 3, 0), 1u);
    EXPECT_EQ(fHost.mSend(2, 1, "x", 1, 0, 4, 0), 1u);
    // The guest's payloads come from player 2.
    ASSERT_EQ(fGuest.mSend(1, 2, "back", 4, 0, 1, 0), 0u);
    const tTaken back = Take(fHost);
    EXPECT_EQ(back.fText, "back");
    // The sender is given as a player id, not as a dpid.
    EXPECT_EQ(back.fFrom, 2u);
}

}  // namespace nDirectPlayPlayersTest
