// Two peers of one battle, each with its own AI manager: A drives a cruiser whose weapon
// officer for the kind of its first weapon, on A alone, rates a hand-built moment each
// frame and fires at B's cruiser ahead; or whose offensive officer rates its plans from
// the moments it samples and fires its volleys. Every shot is the weapon's own creation
// message, sent by A and run on both peers; the per-frame hashes stay equal and a second
// run repeats them.
#include "ai/manager/AIManager.h"
#include "ai/officers/AIPlan.h"
#include "ai/officers/OffensiveOfficer.h"
#include "ai/officers/WeaponOfficer.h"
#include "ai/planner/AIPowerPlanner.h"
#include "ai/solution/ShipFiringSolution.h"
#include "ai/testing/FixedPlannerShip.h"
#include "entity/core/WorldHash.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "network/msg/NetMsgEntity.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/testing/ShipRows.h"
#include "weapons/BaseWeapon.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using nEntityTest::tPeer;
constexpr int32_t kTeamA = nEntityTest::tShipPeers::kTeamA;
constexpr int32_t kTeamB = nEntityTest::tShipPeers::kTeamB;

constexpr float kStep = 1.0f / 30.0f;
constexpr int32_t kFrames = 300;
constexpr int32_t kAttacker = 1024;  // A's block
constexpr int32_t kDefender = 3584;  // B's block
// The creation messages of shots: direct fire, Lumenar and QRB, seekers and bolts, QXL.
bool IsShotCreation(int32_t id)
{
    return id == 6 || id == 7 || id == 8 || id == 10 || id == 11;
}
constexpr uint8_t kSelectTarget = 28;
constexpr float kRadius = 10.0f;
constexpr float kApart = 40.0f;

struct tRun {
    std::vector<uint64_t> fHashes;
    bool fEqual = true;
    int32_t fWeapons = 0;
    int32_t fOfficers = 0;
    bool fScored = false;
    int32_t fVolleys = 0;
    // Creation messages of shots queued by each peer.
    int32_t fShotsFromA = 0;
    int32_t fShotsFromB = 0;
};

class tOfficerBattle : private nEntityTest::tShipPeers {
public:
    tOfficerBattle() : tShipPeers(7, kStep) {}
    ~tOfficerBattle()
    {
        fOffence.reset();
        fOfficer.reset();
        fPlanner.reset();
        fA.fManager.RemoveAllEntities();
        fB.fManager.RemoveAllEntities();
        fAIOnA.reset();
        fAIOnB.reset();
    }

    // With offensive set the offensive officer fights, else the one weapon officer.
    tRun Run(bool offensive = false)
    {
        tRun run;
        // Every machine has its manager before the ships come, so they carry solutions.
        fAIOnA = std::make_unique<nAI::tAIManager>(fA.fManager, fA.fTeams);
        fAIOnB = std::make_unique<nAI::tAIManager>(fB.fManager, fB.fTeams);
        for (tPeer* peer : {&fA, &fB}) {
            AddShip(*peer, nShipRows::Cruiser(), kAttacker, {0, 0, 0}, kTeamA, kRadius);
            AddShip(*peer, nShipRows::Cruiser(), kDefender, {kApart + 2 * kRadius, 0, 0}, kTeamB, kRadius);
        }
        tShipSystemsExt& attacker = SetOf(fA, kAttacker);
        tBaseWeapon* first = attacker.GetWeapon(tShipSystems::kFirstWeaponIndex);
        EXPECT_NE(first, nullptr);
        if (first == nullptr)
            return run;
        fPlanner = std::make_unique<nAI::tAIPowerPlanner>(kAttacker, fPlannerShip);
        fOfficer = std::make_unique<nAI::tAIWeaponOfficer>(*fAIOnA, *fPlanner, kAttacker, first->GetWeaponType());
        run.fWeapons = fOfficer->GetWeaponCount();
        if (offensive) {
            fOffence = std::make_unique<nAI::tAIOffensiveOfficer>(*fAIOnA, *fPlanner, kAttacker);
            run.fOfficers = static_cast<int32_t>(fOffence->Officers().size());
        }

        tEntityShip* ship = tEntityShip::Of(fA.fManager.GetEntity(kAttacker));
        nAI::tAIPlan plan;
        plan.fShipID = kAttacker;
        plan.fTargetID = kDefender;
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            if (frame == 1) {
                tNetMsg_kSelectTarget target;
                target.fTarget = kDefender;
                fA.fNet.QueueMsg(target, kSelectTarget, kAttacker, 0.0);
            }
            if (frame == 2)
                for (int32_t w = 0; w < fOfficer->GetWeaponCount(); ++w)
                    fOfficer->Weapon(w).fWeapon->SetTargetID(kDefender);
            if (frame > 2 && offensive) {
                fOffence->SetTarget(kDefender);
                fOffence->ScoreOptions();
                for (int32_t option = 0; option < 4; ++option)
                    if (fOffence->OptionScore(option) > fOffence->OptionScore(plan.fOption))
                        plan.fOption = option;
                run.fScored = run.fScored || fOffence->OptionScore(plan.fOption) > 0.0f;
                fOffence->Act(plan, kDefender);
                fOffence->FiringStep();
                run.fVolleys += fOffence->Fired() ? 1 : 0;
            } else if (frame > 2) {
                const nAI::tShipFiringSolution* solution = nAI::tShipFiringSolution::Of(*ship);
                EXPECT_NE(solution, nullptr);
                nAI::tMomentSamples samples;
                samples.fCount = 1;
                samples.fSamples[0].fAspect = 0;
                samples.fSamples[0].fBracket = solution != nullptr ? solution->RangeBracket(0, kApart) : 255;
                samples.fSamples[0].fFacingStrength = 20.0f;
                if (fOfficer->Evaluate(plan, kDefender, samples, false) > 0.0f && fOfficer->AnyPlannedToFire(plan) &&
                    fOfficer->Fire(plan, false, 1000) > 0)
                    ++run.fVolleys;
            }
            const std::vector<uint64_t> now = RunFrame(kWorldHashState | kWorldHashMotion);
            run.fEqual = run.fEqual && now[0] == now[1];
            run.fHashes.push_back(now[0]);
        }
        for (const auto& [id, target] : fA.fNet.fQueued)
            run.fShotsFromA += IsShotCreation(id) ? 1 : 0;
        for (const auto& [id, target] : fB.fNet.fQueued)
            run.fShotsFromB += IsShotCreation(id) ? 1 : 0;
        return run;
    }

private:
    std::unique_ptr<nAI::tAIManager> fAIOnA;
    std::unique_ptr<nAI::tAIManager> fAIOnB;
    nAITest::tFixedPlannerShip fPlannerShip;
    std::unique_ptr<nAI::tAIPowerPlanner> fPlanner;
    std::unique_ptr<nAI::tAIWeaponOfficer> fOfficer;
    std::unique_ptr<nAI::tAIOffensiveOfficer> fOffence;
};

TEST(WeaponOfficerPeers, AnOfficerFiresOnTheDrivingPeerAndThePeersKeepEqualHashes)
{
    tRun first;
    {
        tOfficerBattle battle;
        first = battle.Run();
    }
    EXPECT_GT(first.fWeapons, 0);
    EXPECT_TRUE(first.fEqual);
    EXPECT_GT(first.fVolleys, 0);
    EXPECT_GT(first.fShotsFromA, 0);
    EXPECT_EQ(first.fShotsFromB, 0);

    tOfficerBattle again;
    const tRun second = again.Run();
    EXPECT_EQ(second.fHashes, first.fHashes);
    EXPECT_EQ(second.fShotsFromA, first.fShotsFromA);
}

}  // namespace

namespace {

// The peers stay equal every frame, and a second battle in the same process repeats the
// first.
TEST(WeaponOfficerPeers, AnOffensiveOfficerFiresOnTheDrivingPeerAndThePeersKeepEqualHashes)
{
    tRun first;
    {
        tOfficerBattle battle;
        first = battle.Run(true);
    }
    EXPECT_GT(first.fOfficers, 0);
    EXPECT_TRUE(first.fScored);
    EXPECT_TRUE(first.fEqual);
    EXPECT_GT(first.fVolleys, 0);
    EXPECT_GT(first.fShotsFromA, 0);
    EXPECT_EQ(first.fShotsFromB, 0);

    tOfficerBattle again;
    const tRun second = again.Run(true);
    EXPECT_EQ(second.fHashes, first.fHashes);
    EXPECT_EQ(second.fShotsFromA, first.fShotsFromA);
}

}  // namespace
