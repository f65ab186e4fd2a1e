// Two peers of one battle: A drives a cruiser with a plasma R launcher 2 units off B's
// cruiser, so the torpedo's launch catches A's own ship in the blast and its damage
// control starts repairing the engines hit. Repairs run where the ship is driven, and the
// other machines learn the repaired health from the set's health broadcasts only: the
// world hash leaves a ship's health (its set's total) out, and the peers keep equal
// per-frame hashes from the launch until the torpedo has struck and beyond.
#include "entity/core/WorldHash.h"
#include "entity/fired/WeaponEntity.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/PeerFrames.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "network/msg/NetMsgEntity.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/set/SystemKind.h"
#include "shipsys/testing/ShipRows.h"
#include "weapons/BaseWeapon.h"
#include "weapons/PlasmaLauncher.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace nPlasmaPeersTest {

namespace {

using nEntityTest::tPeer;
constexpr int32_t kTeamA = nEntityTest::tShipPeers::kTeamA;
constexpr int32_t kTeamB = nEntityTest::tShipPeers::kTeamB;

constexpr float kStep = 1.0f / 30.0f;
constexpr int32_t kAttacker = 1024;  // A's block
constexpr int32_t kDefender = 3584;  // B's block
constexpr uint8_t kYellowAlert = 1;
constexpr uint8_t kCreateSeeker = 10;
constexpr uint8_t kDamage = 14;
constexpr uint8_t kSelectTarget = 28;
constexpr int32_t kFullArc = 3;
constexpr float kRadius = 10.0f;
// Within the launcher's self-hit range of 10.
constexpr float kGap = 2.0f;
constexpr int32_t kFireFrom = 30;
// The launcher charges in a few hundred frames; the peers are compared this long after
// the launch.
constexpr int32_t kLastFireFrame = 900;
constexpr int32_t kFramesAfterLaunch = 300;
constexpr int32_t kLauncher = tShipSystems::kFirstWeaponIndex;

tShipSpecs Unarmed()
{
    tShipSpecs spec = nShipRows::Cruiser();
    for (int32_t mount = 1; mount <= kWeaponMounts; ++mount)
        spec.SetWeaponMount(mount, tShipSpecs::tWeaponMount{});
    return spec;
}

tShipSpecs WithPlasmaR()
{
    tShipSpecs spec = Unarmed();
    tShipSpecs::tWeaponMount record;
    record.fWeaponType = kKindPlaR;
    record.fNumber = 1;
    record.fArc = kFullArc;
    spec.SetWeaponMount(1, record);
    return spec;
}

struct tRun {
    int32_t fLaunchFrame = -1;
    // Frames after the launch whose hashes differ.
    std::vector<int32_t> fFramesApart;
    // The attacker's set total on A: before the launch, just after the self-hit, at the end.
    int32_t fHealthBefore = 0;
    int32_t fHealthAfterHit = 0;
    int32_t fHealthAtEnd = 0;
    bool fTorpedoOnBoth = false;
    std::vector<std::pair<int32_t, int32_t>> fRanOnA, fRanOnB;
};

class tPlasmaBattle : private nEntityTest::tShipPeers {
public:
    explicit tPlasmaBattle(uint32_t seed) : tShipPeers(seed, kStep) {}

    tRun Run()
    {
        tRun run;
        for (tPeer* peer : {&fA, &fB}) {
            AddShip(*peer, WithPlasmaR(), kAttacker, {0, 0, 0}, kTeamA, kRadius);
            AddShip(*peer, Unarmed(), kDefender, {kGap + 2 * kRadius, 0, 0}, kTeamB, kRadius);
            for (int32_t id : {kAttacker, kDefender})
                SetOf(*peer, id).fAlert = kYellowAlert;
        }
        auto* launcher = dynamic_cast<tPlasmaLauncher*>(SetOf(fA, kAttacker).GetWeapon(kLauncher));
        EXPECT_NE(launcher, nullptr);
        if (launcher == nullptr)
            return run;
        run.fHealthBefore = Health(fA);
        for (int32_t frame = 0; frame < kLastFireFrame + kFramesAfterLaunch; ++frame) {
            if (frame == 1) {
                tNetMsg_kSelectTarget target;
                target.fTarget = kDefender;
                fA.fNet.QueueMsg(target, kSelectTarget, kAttacker, 0.0);
            }
            if (frame == kFireFrom)
                launcher->SetTargetID(kDefender);
            if (run.fLaunchFrame < 0 && frame >= kFireFrom && frame <= kLastFireFrame && launcher->IsReady() &&
                launcher->Fire(true) == tBaseWeapon::kFired)
                run.fLaunchFrame = frame;
            const std::vector<uint64_t> hashes = RunFrame(kWorldHashState | kWorldHashMotion);
            if (run.fLaunchFrame < 0)
                continue;
            if (hashes[0] != hashes[1])
                run.fFramesApart.push_back(frame);
            if (frame == run.fLaunchFrame + 1)
                run.fHealthAfterHit = Health(fA);
            if (Torpedo(fA) && Torpedo(fB))
                run.fTorpedoOnBoth = true;
            if (frame == run.fLaunchFrame + kFramesAfterLaunch)
                break;
        }
        run.fHealthAtEnd = Health(fA);
        run.fRanOnA = fA.fRan;
        run.fRanOnB = fB.fRan;
        return run;
    }

private:
    static int32_t Health(tPeer& peer) { return SetOf(peer, kAttacker).GetTotalInternalHealth(); }
    // A live plasma torpedo at B's cruiser.
    static bool Torpedo(tPeer& peer)
    {
        for (tEntity* entity = peer.fManager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
            if (const tEntity_Weapon* weapon = tEntity_Weapon::Of(entity);
                weapon != nullptr && weapon->fIsAlive && weapon->GetTargetID() == kDefender)
                return true;
        return false;
    }
};

TEST(PlasmaPeers, ATorpedoLaunchedAtPointBlankKeepsThePeersInStep)
{
    tPlasmaBattle battle(7);
    const tRun run = battle.Run();
    ASSERT_GE(run.fLaunchFrame, 0) << "the launcher never fired";
    // The torpedo was made on both peers and the blast hurt A's own ship, which A's
    // damage control then repaired.
    EXPECT_TRUE(run.fTorpedoOnBoth);
    EXPECT_EQ(nEntityTest::CountFrames(run.fRanOnA, kCreateSeeker, 1), 1);
    EXPECT_EQ(nEntityTest::CountFrames(run.fRanOnB, kCreateSeeker, 1), 1);
    EXPECT_GT(nEntityTest::CountFrames(run.fRanOnB, kDamage, 1), 0);
    EXPECT_LT(run.fHealthAfterHit, run.fHealthBefore);
    EXPECT_GT(run.fHealthAtEnd, run.fHealthAfterHit);
    EXPECT_EQ(run.fFramesApart, std::vector<int32_t>{});
}

}  // namespace

}  // namespace nPlasmaPeersTest
