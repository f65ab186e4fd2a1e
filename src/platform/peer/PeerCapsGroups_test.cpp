/*
 * Checks the figures GetCaps reports and the rules for changing a group's members, with node fA
 * hosting and fB and fC as members. Packets arrive in their own time, so the group test sends
 * marker texts and looks at another node's state only once the marker is there. Each round of a
 * loop ends with mRenew, so the next one starts with new sessions and counters at their initial
 * values.
 */
#include "platform/peer/PeerProtocol.h"
#include "platform/peer/PeerSessionTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace nPeerCapsGroupsTest {

using namespace nPlatform;
using namespace nPeerTest;

class PeerLinks : public tMeshTest {
protected:
    // Sends a guaranteed text from one node's player to another's and waits until it is
    // there: what the sender sent that node before has been taken by then.
    void mMark(tNode& from, tNode& to, const std::string& text)
    {
        // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test
        // runs on.
        ASSERT_EQ(from.fSession.Send(from.fPlayer, to.fPlayer, kSendGuaranteed, text.data(),
                                     static_cast<uint32_t>(text.size())),
                  kDpOk);
        // Only the text is compared, not the sender, so the marks within one round all have
        // different texts.
        ASSERT_TRUE(to.mWaitFor([&](const tMessage& message) {
            return std::string(message.fBytes.begin(), message.fBytes.end()) == text;
        }));
    }
    static std::set<tDpid> Members(tNode& node, tDpid group)
    {
        std::set<tDpid> members;
        // EXPECT is used because gtest's ASSERT macros work only in functions that return void.
        // The set makes the result independent of the order of enumeration.
        EXPECT_EQ(node.fSession.EnumGroupPlayers(
                      group,
                      [&](tDpid id, uint32_t, const tPeerName&, uint32_t) {
                          members.insert(id);
                          return true;
                      },
                      0),
                  kDpOk);
        return members;
    }
    // With an expected error the list should come back empty, which the caller checks for itself.
    static std::vector<std::pair<tDpid, std::string>> Groups(tNode& node, const tPeerGuid* session, uint32_t flags,
                                                             tPeerResult expected = kDpOk)
    {
        std::vector<std::pair<tDpid, std::string>> groups;
        EXPECT_EQ(node.fSession.EnumGroups(
                      session,
                      [&](tDpid id, uint32_t type, const tPeerName& name, uint32_t) {
                          EXPECT_EQ(type, kPlayerTypeGroup);
                          groups.emplace_back(id, name.fShort);
                          return true;
                      },
                      flags),
                  expected);
        return groups;
    }
    // All three nodes are destroyed before a new one is made, since they share fPort. The members
    // go before fA, so no member is left to see its host vanish.
    void mRenew()
    {
        fC.reset();
        fB.reset();
        fA.reset();
        fA = std::make_unique<tNode>(fPort);
        fB = std::make_unique<tNode>(fPort);
        fC = std::make_unique<tNode>(fPort);
    }
};

TEST_F(PeerLinks, TheCapabilitiesGiveTheTimeOutOfTheSessionsLinks)
{
    tPeerCaps caps;
    tEnetPeerSession unconnected;
    EXPECT_EQ(unconnected.GetCaps(caps, kGetCapsGuaranteed), kDpErrUninitialized);
    // One 32-bit word short of the 40-byte record, so the call must be refused.
    caps.fSize = 36;
    EXPECT_EQ(fA->fSession.GetCaps(caps, kGetCapsGuaranteed), kDpErrInvalidParams);

    // Before a session the figures of a keep-alive one, which every session of the program is.
    caps = tPeerCaps{};
    ASSERT_EQ(fB->fSession.GetCaps(caps, kGetCapsGuaranteed), kDpOk);
    EXPECT_EQ(caps.fSize, 40u);
    EXPECT_EQ(caps.fTimeout, 2000u);
    EXPECT_EQ(caps.fFlags, kCapsGuaranteedSupported);
    EXPECT_EQ(caps.fMaxBufferSize, kPeerMessageLimit);

    struct tCase {
        uint32_t fSessionFlags;
        uint32_t fTimeout;
    };
    // The second case lacks the keep-alive flag and so gets the longer time-outs. The reported
    // figure is the minimum of the pair, 2000 or 5000, not the maximum of 4000 or 30000.
    for (const tCase test : {tCase{kSessionKeepAlive, 2000}, tCase{kSessionMigrateHost, 5000}}) {
        SCOPED_TRACE(test.fSessionFlags);
        EXPECT_EQ(LinkTimeouts(test.fSessionFlags).fMinimum, test.fTimeout);
        ASSERT_EQ(fA->mHost("Caps", test.fSessionFlags, 6), kDpOk);
        ASSERT_EQ(fA->mCreatePlayer("Anna"), kDpOk);
        ASSERT_EQ(fB->mJoin(), kDpOk);
        // The time-out is expected to be the same for guaranteed and plain sends.
        for (const uint32_t flags : {kGetCapsGuaranteed, 0u}) {
            caps = tPeerCaps{};
            ASSERT_EQ(fA->fSession.GetCaps(caps, flags), kDpOk);
            EXPECT_EQ(caps.fTimeout, test.fTimeout);
            EXPECT_EQ(caps.fFlags, kCapsIsHost | kCapsGuaranteedSupported);
            caps = tPeerCaps{};
            // The joiner reports the time-out of the session it joined, but without the host flag.
            ASSERT_EQ(fB->fSession.GetCaps(caps, flags), kDpOk);
            EXPECT_EQ(caps.fTimeout, test.fTimeout);
            EXPECT_EQ(caps.fFlags, kCapsGuaranteedSupported);
        }
        mRenew();
    }
}

TEST_F(PeerLinks, AMemberPutsItsOwnPlayerIntoTheHostsGroupAndNoOneElses)
{
    // Both rounds expect the same results, so the membership rules must not depend on the
    // multicast flag.
    for (const uint32_t multicast : {kSessionMulticastServer, 0u}) {
        SCOPED_TRACE(multicast);
        mMesh(kSessionKeepAlive | multicast);
        tDpid group = 0;
        ASSERT_EQ(fA->fSession.CreateGroup(group, tPeerName{"InternalSessionGroup", ""}, nullptr, 0, 0x1000), kDpOk);
        ASSERT_EQ(fA->fSession.AddPlayerToGroup(group, fA->fPlayer), kDpOk);
        // Without these waits the listings below could run before the members have heard of the
        // group.
        ASSERT_TRUE(fB->mWaitForSystem(kSysCreatePlayerOrGroup, group));
        ASSERT_TRUE(fC->mWaitForSystem(kSysCreatePlayerOrGroup, group));

        // The group is listed among the session's groups, never among its players.
        const std::vector<std::pair<tDpid, std::string>> hidden = {{group, "InternalSessionGroup"}};
        EXPECT_EQ(Groups(*fB, nullptr, 0), hidden);
        // Local means made on this machine: the group is local to A, which made it, and remote to
        // B.
        EXPECT_TRUE(Groups(*fB, nullptr, kEnumPlayersLocal).empty());
        EXPECT_EQ(Groups(*fA, nullptr, kEnumPlayersLocal), hidden);
        tPeerSessionDesc desc;
        ASSERT_EQ(fB->fSession.GetSessionDesc(desc), kDpOk);
        EXPECT_EQ(Groups(*fB, &desc.fInstance, kEnumPlayersRemote), hidden);
        tPeerGuid other = desc.fInstance;
        // Inverting one byte gives a GUID that is certain to differ from the open session's.
        other.fBytes[0] ^= 0xFF;
        EXPECT_TRUE(Groups(*fB, &other, 0, kDpErrNoSessions).empty());
        ASSERT_EQ(fB->fSession.EnumPlayers(
                      nullptr,
                      [&](tDpid id, uint32_t type, const tPeerName&, uint32_t) {
                          EXPECT_EQ(type, kPlayerTypePlayer);
                          EXPECT_NE(id, group);
                          return true;
                      },
                      0),
                  kDpOk);

        // B puts its own player in; nobody but the group's maker or the host puts in another's.
        ASSERT_EQ(fB->fSession.AddPlayerToGroup(group, fB->fPlayer), kDpOk);
        EXPECT_EQ(fB->fSession.AddPlayerToGroup(group, fC->fPlayer), kDpErrAccessDenied);
        EXPECT_EQ(fC->fSession.DeletePlayerFromGroup(group, fB->fPlayer), kDpErrAccessDenied);
        // C's own session refuses such a change before sending it, as the call above shows, so the
        // packet is built by hand to test the check on A's side.
        tPeerWriter forged;
        forged.U8(static_cast<uint8_t>(ePeerKind::kGroupMember));
        forged.U32(group);
        forged.U32(fB->fPlayer);
        forged.U8(0);
        ASSERT_TRUE(fC->fSession.SendRawTo(fA->fPlayer, forged.Bytes()));
        // B's mark shows that its own joining has reached A, and C's mark that the forged packet
        // has been dealt with. That C's mark arrives at all also shows that A kept the link open
        // after the forgery.
        mMark(*fB, *fA, "Bert to Anna");
        mMark(*fC, *fA, "Cleo to Anna");
        // Exactly one: the raw packet. The two calls denied above must have sent A nothing that it
        // counts as forged.
        EXPECT_EQ(fA->fSession.Counters().fForged, 1u);
        EXPECT_EQ(Members(*fA, group), (std::set<tDpid>{fA->fPlayer, fB->fPlayer}));
        // C hears of B's membership from B, or from the host that passes it on.
        mMark(*fB, *fC, "Bert to Cleo");
        mMark(*fA, *fC, "Anna to Cleo");
        EXPECT_EQ(Members(*fC, group), (std::set<tDpid>{fA->fPlayer, fB->fPlayer}));

        // The host's group send reaches B and not C.
        const std::string text = "to the group";
        ASSERT_EQ(
            fA->fSession.Send(fA->fPlayer, group, kSendGuaranteed, text.data(), static_cast<uint32_t>(text.size())),
            kDpOk);
        ASSERT_TRUE(fB->mWaitFor([&](const tMessage& message) {
            return std::string(message.fBytes.begin(), message.fBytes.end()) == text;
        }));
        // Absence cannot be waited for. This mark leaves A after the group text, so had that text
        // also gone to C, it would be among C's messages by now.
        mMark(*fA, *fC, "Anna to Cleo again");
        for (const tMessage& message : fC->mMessages())
            EXPECT_NE(std::string(message.fBytes.begin(), message.fBytes.end()), text);

        // B takes its player out again.
        ASSERT_EQ(fB->fSession.DeletePlayerFromGroup(group, fB->fPlayer), kDpOk);
        // The mark follows the removal on the same path, so A has taken B's player out before its
        // members are read.
        mMark(*fB, *fA, "Bert leaves");
        EXPECT_EQ(Members(*fA, group), (std::set<tDpid>{fA->fPlayer}));
        mRenew();
    }
}

}  // namespace nPeerCapsGroupsTest
