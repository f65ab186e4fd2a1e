// Two peers on one wire: a ship of one machine fires a Quellon torpedo at a ship of the
// other, one that hits and one of no damage, which flies on past what it touches. The
// machine that fired holds its copy of the target away from where the target's machine
// has it (as a copy following another machine's corrections may be), so each machine's
// seeker meets its own copy in another frame, or never. The touch is the target's
// machine's to decide: its contact runs on both peers in one frame, and the hashes that
// peers compare (without motion) agree in every frame. A contact from the machine that
// does not control the target is dropped on both, and one that names another target is
// passed over by the seeker.
#include "entity/core/WorldHash.h"
#include "entity/fired/Seeker.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/SeekerTestSupport.h"
#include "entity/testing/ShipTestSupport.h"
#include "fx/present/testing/FxRecorder.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/testing/PeerWire.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace nSeekerContactPeersTest {

namespace {

using nEntityTest::tPeer;

constexpr float kStep = 1.0f / 30.0f;
constexpr int32_t kFrames = 20;
constexpr int32_t kFireFrame = 1;
// A's ship fires at B's ship; the seeker's id is from A's block.
constexpr int32_t kShooter = 1100;
constexpr int32_t kTarget = 3600;
constexpr int32_t kSeeker = 1200;
constexpr uint8_t kQuellon = 11;
// Where B has its ship, and where A's copy stands.
const tVector3 kTargetOnB{150, 0, 0};
const tVector3 kTargetOnA{600, 0, 0};

struct tTouchCase {
    const char* fName;
    float fDamage;
    // The seeker flies on past the target, else it ends there.
    bool fFliesOn;
};

void PrintTo(const tTouchCase& c, std::ostream* os)
{
    *os << c.fName;
}

class tSeekerContactPeers {
protected:
    tSeekerContactPeers()
    {
        fA.fManager.SetHost();
        fB.fManager.SetHostPlayer(1);
        for (tPeer* peer : {&fA, &fB}) {
            peer->fSlots.fFrameStep = [] { return kStep; };
            nSeekerTest::AddPeerShip(*peer, kShooter, {0, 0, 0});
            nSeekerTest::AddPeerShip(*peer, kTarget, peer == &fA ? kTargetOnA : kTargetOnB);
        }
    }

    void Fire(float damage)
    {
        tNetMsg_kCreateSeeker seeker;
        seeker.fTargetID = kTarget;
        seeker.fNewEntityID = kSeeker;
        seeker.fWeaponKind = kQuellon;
        seeker.fWeaponIndex = tShipSystems::kFirstWeaponIndex;
        seeker.fMaxDamage = damage;
        fA.fNet.QueueMsg(seeker, tNetMsgId::kCreateSeeker, kShooter, 0.0);
    }
    // The seeker's target on a peer; -2 when the seeker has ended there.
    static int32_t TargetOf(tPeer& peer)
    {
        const tEntity* seeker = peer.fManager.GetEntity(kSeeker);
        return seeker != nullptr && seeker->fIsAlive ? seeker->GetTargetID() : -2;
    }
    std::vector<uint64_t> RunFrame()
    {
        return nEntityTest::RunHarnessFrame({&fA, &fB}, fWire, fNowMs, kStep, kWorldHashState);
    }
    static std::vector<std::pair<int32_t, int32_t>> Contacts(const tPeer& peer)
    {
        std::vector<std::pair<int32_t, int32_t>> contacts;
        for (const auto& ran : peer.fRan)
            if (ran.first == tNetMsgId::kSeekerContact)
                contacts.push_back(ran);
        return contacts;
    }

    nShipTest::tRecordingMaker fMaker;
    nFxTest::tFxRecorder fFx;
    nNetMsgTest::tPeerWire fWire;
    tPeer fA{1, fWire};
    tPeer fB{2, fWire};
    double fNowMs = 0.0;
};

class SeekerContactPeers : public tSeekerContactPeers, public ::testing::TestWithParam<tTouchCase> {};

TEST_P(SeekerContactPeers, TheTargetsMachineDecidesTheTouchForBoth)
{
    const tTouchCase& c = GetParam();
    // The frame each peer's seeker lost its target (flew on) or ended.
    std::vector<int32_t> touchedAt = {-1, -1};
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        if (frame == kFireFrame)
            Fire(c.fDamage);
        const std::vector<uint64_t> hashes = RunFrame();
        EXPECT_EQ(hashes[0], hashes[1]) << "frame " << frame;
        for (std::size_t side = 0; side < 2; ++side) {
            const int32_t target = TargetOf(side == 0 ? fA : fB);
            if (frame > kFireFrame && touchedAt[side] < 0 && target != kTarget) {
                touchedAt[side] = frame;
                EXPECT_EQ(target, c.fFliesOn ? -1 : -2) << "side " << side;
            }
        }
    }
    ASSERT_GE(touchedAt[0], 0);
    EXPECT_EQ(touchedAt[0], touchedAt[1]);
    EXPECT_EQ(fA.fDropped, (std::vector<std::pair<int32_t, int32_t>>{}));
    EXPECT_EQ(fB.fDropped, (std::vector<std::pair<int32_t, int32_t>>{}));
    // One touch, from B, run on both.
    const std::vector<std::pair<int32_t, int32_t>> contact = {{tNetMsgId::kSeekerContact, 2}};
    EXPECT_EQ(Contacts(fA), contact);
    EXPECT_EQ(Contacts(fB), contact);
}

INSTANTIATE_TEST_SUITE_P(Touches, SeekerContactPeers,
                         ::testing::Values(tTouchCase{"AMissingSeekerFliesOn", 0.0f, true},
                                           tTouchCase{"AHittingSeekerEnds", 12.0f, false}),
                         [](const ::testing::TestParamInfo<tTouchCase>& info) {
                             return std::string(info.param.fName);
                         });

// Each forged contact runs in the frame that makes the seeker, after its making and
// before the seeker first moves.
class SeekerContactForgedPeers : public tSeekerContactPeers, public ::testing::Test {
protected:
    void Send(tPeer& from, int32_t target)
    {
        tNetMsg_kSeekerContact forged;
        forged.fTargetID = target;
        forged.fVictimID = kTarget;
        forged.fSeekerAt = kTargetOnB;
        from.fNet.QueueMsg(forged, tNetMsgId::kSeekerContact, kSeeker, 0.0);
    }
};

// The machine that fired the seeker does not control its target: a contact from it is
// dropped on both peers.
TEST_F(SeekerContactForgedPeers, AContactFromAMachineThatDoesNotControlTheTargetIsDroppedOnBoth)
{
    Fire(0.0f);
    Send(fA, kTarget);
    const std::vector<uint64_t> hashes = RunFrame();
    EXPECT_EQ(hashes[0], hashes[1]);
    const std::vector<std::pair<int32_t, int32_t>> dropped = {{tNetMsgId::kSeekerContact, 1}};
    EXPECT_EQ(fA.fDropped, dropped);
    EXPECT_EQ(fB.fDropped, dropped);
    EXPECT_EQ(TargetOf(fA), kTarget);
    EXPECT_EQ(TargetOf(fB), kTarget);
}

// A contact that names a target of the sender's other than the seeker's passes the
// sender check, and the seeker on both peers passes it over.
TEST_F(SeekerContactForgedPeers, AContactNamingAnotherTargetIsPassedOverOnBoth)
{
    Fire(0.0f);
    Send(fB, kTarget + 1);
    const std::vector<uint64_t> hashes = RunFrame();
    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_EQ(Contacts(fA), (std::vector<std::pair<int32_t, int32_t>>{{tNetMsgId::kSeekerContact, 2}}));
    EXPECT_EQ(TargetOf(fA), kTarget);
    EXPECT_EQ(TargetOf(fB), kTarget);
}

}  // namespace

}  // namespace nSeekerContactPeersTest
