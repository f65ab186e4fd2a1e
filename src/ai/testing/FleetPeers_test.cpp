// Fleets on two peers of one battle. Each peer is the player's machine of its own team
// and drives three AI ships of it, which form the team's fleet group (kind 2, the first
// ship leading) 400 from the other fleet; a hand-worked designation is applied on each
// peer before frame 0. The admirals order their captains, a designated pair lands in its captain's contacts, minds
// exist only where their ships are driven, and the frame hashes stay equal and repeat. A fleet over its seeker capacity
// loses its oldest seeker, damaged only from the peer that drives it.
//
// Slots are kept where the wings can outrun their leader. An armed CA-V's holding
// costs take 49.5 of its 53 of power, so its speed allocation leaves it 1.5: armed wings
// make no more than their armed leader and never close a gap. In the fleets' meeting
// above the wings also chase slots that swing with the leader's ordered heading. So the
// slot test has each fleet head for a point straight ahead with the other fleet out of
// reach, the leader armed and the wings' weapons off line, the wings set in their slots.
#include "QvTestPaths.h"
#include "ai/admiral/AIAdmiral.h"
#include "ai/calc/CalculationMgr.h"
#include "ai/captain/AICaptain.h"
#include "ai/fleet/FleetGroup.h"
#include "ai/helm/AIHelmOfficer.h"
#include "ai/manager/AIManager.h"
#include "ai/orders/Commands.h"
#include "entity/core/WorldHash.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/FighterSpecs.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/ShipPeersTestSupport.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/SensorGroupSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nAITest {
namespace {

using nEntityTest::tPeer;
using nEntityTest::tShipPeers;

constexpr float kStep = 1.0f / 30.0f;
constexpr int32_t kFrames = 600;
constexpr int32_t kShipsA[3] = {1024, 1025, 1026};  // peer 1's block
constexpr int32_t kShipsB[3] = {3584, 3585, 3586};  // peer 2's block
constexpr float kRadius = 10.0f;

class tRecordingFleetPresentation : public nAI::tFleetPresentation {
public:
    void PlaySound(const char* name, float volume) override
    {
        fLines.push_back(std::string(name) + " " + std::to_string(volume));
    }
    void SubmitVoice(int32_t event) override { fLines.push_back("voice " + std::to_string(event)); }
    std::vector<std::string> fLines;
};

struct tRun {
    std::vector<uint64_t> fHashes;
    bool fEqual = true;
    bool fAllOrdered = true;
    bool fDesignated = true;
    std::array<int32_t, 2> fCaptains{};
    std::array<int32_t, 2> fAdmirals{};
};

class tFleetBattle {
public:
    tFleetBattle()
    {
        fRecordA.fTeam = tShipPeers::kTeamA;
        fRecordB.fTeam = tShipPeers::kTeamB;
        fA.fManager.Services().fPlayer = &fRecordA;
        fB.fManager.Services().fPlayer = &fRecordB;
        tShipPeers::SetUp(fA, fB, fFolder.Path(), 7, kStep, tShipPeers::kAtWar);
        for (tPeer* peer : {&fA, &fB})
            peer->fSlots.fNetworkGame = [] { return true; };
        FighterSpecMgr().Reset();
        FighterSpecMgr().SetFolder(QV_SAMPLE_DATA_DIR);
        fTable.SetProgramFolder(QV_SAMPLE_DATA_DIR);
        fReady = fTable.Load("assets/specs", "shiplist.txt") && fTable.FindSpec("CA-V", fSpec);
    }
    ~tFleetBattle()
    {
        for (tSide& side : fSides) {
            side.fAI.reset();
            if (side.fPeer != nullptr) {
                side.fPeer->fSlots.fCaptainCommandKind = nullptr;
                side.fPeer->fSlots.fCaptainDestination = nullptr;
            }
        }
        fA.fManager.RemoveAllEntities();
        fB.fManager.RemoveAllEntities();
        FighterSpecMgr().Reset();
    }

    // The six ships on both peers and a manager on each.
    void Stand()
    {
        EXPECT_TRUE(fReady);
        for (tPeer* peer : {&fA, &fB}) {
            for (int32_t i = 0; i < 3; ++i) {
                const float y = 60.0f * static_cast<float>(i);
                tShipPeers::AddShip(*peer, fSpec, kShipsA[i], {0, y, 0}, tShipPeers::kTeamA, kRadius);
                tShipPeers::AddShip(*peer, fSpec, kShipsB[i], fOtherAt + tVector3{0, y, 0}, tShipPeers::kTeamB,
                                    kRadius);
            }
            for (const int32_t id : {kShipsA[0], kShipsA[1], kShipsA[2], kShipsB[0], kShipsB[1], kShipsB[2]}) {
                tEntityShip::Of(peer->fManager.GetEntity(id))->LoadModel("");
                peer->fManager.GetEntity(id)->SetRadius(kRadius);
            }
            for (const int32_t id : kShipsB)
                tEntityShip::Of(peer->fManager.GetEntity(id))->SetHeading(fHeadingB);
        }
        for (std::size_t i = 0; i < fSides.size(); ++i) {
            tSide& side = fSides[i];
            side.fPeer = i == 0 ? &fA : &fB;
            side.fWorld.fLocalTeam = i == 0 ? tShipPeers::kTeamA : tShipPeers::kTeamB;
            side.fAI =
                std::make_unique<nAI::tAIManager>(side.fPeer->fManager, side.fPeer->fTeams, &side.fWorld, &fCrew);
            side.fAI->Init();
            nAI::tAIManager* ai = side.fAI.get();
            side.fPeer->fSlots.fCaptainCommandKind = [ai](const tEntity& e) { return ai->CaptainCommandKind(e); };
            side.fPeer->fSlots.fCaptainDestination = [ai](const tEntity& e, tVector3& out) {
                return ai->CaptainDestination(e, out);
            };
        }
    }
    // Every ship to the AI of the peer that drives it.
    void HandOver()
    {
        for (tSide& side : fSides) {
            for (const int32_t id : {kShipsA[0], kShipsA[1], kShipsA[2], kShipsB[0], kShipsB[1], kShipsB[2]}) {
                tEntity* ship = side.fPeer->fManager.GetEntity(id);
                EXPECT_EQ(side.fAI->CreateCaptain(ship), side.fPeer->fManager.IsControlledLocally(id)) << id;
            }
        }
    }
    nAI::tFleetGroup* Fleet(std::size_t side)
    {
        const int32_t team = side == 0 ? tShipPeers::kTeamA : tShipPeers::kTeamB;
        return dynamic_cast<nAI::tFleetGroup*>(fSides[side].fPeer->fTeams.Fleet(team));
    }
    std::vector<uint64_t> Frame(double& now)
    {
        const std::vector<uint64_t> hashes =
            nEntityTest::RunHarnessFrame({&fA, &fB}, fWire, now, kStep, kWorldHashState | kWorldHashMotion);
        for (tSide& side : fSides)
            side.fAI->Update();
        nAI::CalculationMgr().DispatchResults();
        return hashes;
    }

    tRun Run()
    {
        tRun run;
        Stand();
        HandOver();
        if (fBeforeFrames)
            fBeforeFrames();
        // The designation: each ship of a side on the enemy across from it.
        for (std::size_t s = 0; s < (fDesignate ? fSides.size() : 0); ++s) {
            std::vector<nAI::tAIAssignmentSet> sets(3);
            const int32_t* own = s == 0 ? kShipsA : kShipsB;
            const int32_t* other = s == 0 ? kShipsB : kShipsA;
            for (int32_t k = 0; k < 3; ++k) {
                sets[static_cast<std::size_t>(k)].fDifference = 100.0f - 40.0f * static_cast<float>(k);
                sets[static_cast<std::size_t>(k)].fCount = 3;
                for (int32_t i = 0; i < 3; ++i)
                    sets[static_cast<std::size_t>(k)].fPairs[static_cast<std::size_t>(i)] = {own[i],
                                                                                             other[(i + k) % 3]};
            }
            nAI::tAIAdmiral* admiral =
                fSides[s].fAI->GetAdmiralOfTeam(s == 0 ? tShipPeers::kTeamA : tShipPeers::kTeamB);
            admiral->SetDesignation(sets);
            const nAI::tAIAssignmentSet* chosen = admiral->ChosenSet();
            if (chosen == nullptr) {
                run.fDesignated = false;
                continue;
            }
            for (int32_t i = 0; i < chosen->fCount; ++i) {
                const nAI::tAIAssignment& pair = chosen->fPairs[static_cast<std::size_t>(i)];
                const nAI::tAICaptain* captain = fSides[s].fAI->FindCaptain(pair.fAttacker);
                const auto* contacts = captain != nullptr ? captain->GetContacts() : nullptr;
                run.fDesignated = run.fDesignated && contacts != nullptr &&
                                  std::any_of(contacts->begin(), contacts->end(), [&](const nAI::tAIContact& c) {
                                      return c.fTargetID == pair.fTarget && c.fPriority == 3 && c.fAssigned == 1;
                                  });
            }
        }
        double now = 0.0;
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            const std::vector<uint64_t> hashes = Frame(now);
            run.fEqual = run.fEqual && hashes[0] == hashes[1];
            run.fHashes.push_back(hashes[0]);
            if (fAfterFrame)
                fAfterFrame(frame);
        }
        for (std::size_t s = 0; s < fSides.size(); ++s) {
            run.fCaptains[s] = fSides[s].fAI->CaptainCount();
            run.fAdmirals[s] = static_cast<int32_t>(fSides[s].fAI->Admirals().size());
            for (const int32_t id : s == 0 ? kShipsA : kShipsB) {
                const nAI::tAICaptain* captain = fSides[s].fAI->FindCaptain(id);
                // The admiral's tactics: overrun, snipe or attack till dead.
                const int32_t code = captain != nullptr ? captain->CurrentCode() : -1;
                run.fAllOrdered = run.fAllOrdered && (code == 30 || code == 31 || code == 35);
            }
        }
        return run;
    }

    nPlatform::tTestFolder fFolder;
    nNetMsgTest::tPeerWire fWire;
    nEntityTest::tFakePlayerRecord fRecordA, fRecordB;
    tPeer fA{1, fWire};
    tPeer fB{2, fWire};
    tShipSpecManager fTable;
    tShipSpecs fSpec;
    bool fReady = false;
    nAI::tAIHelmCrew fCrew;
    struct tSide {
        tPeer* fPeer = nullptr;
        nAI::tAIWorld fWorld;
        std::unique_ptr<nAI::tAIManager> fAI;
    };
    std::array<tSide, 2> fSides;
    // Where the other fleet's first ship stands, whether the designation is applied, and
    // the test's own steps before frame 0 and after each frame.
    tVector3 fOtherAt{400, 0, 0};
    uint16_t fHeadingB = 4096;
    bool fDesignate = true;
    std::function<void()> fBeforeFrames;
    std::function<void(int32_t)> fAfterFrame;
};

// Each fleet heads for a point straight ahead, the other fleet 1900 from it; the leaders keep their
// weapons and the wings' go off line, on both peers; the wings start in their slots. The
// leaders cannot turn: a leader's four options toward the point score alike (the point has
// one predicted path for all of them), and it keeps whichever the first coin flips gave
// it, which now flies it straight ahead whatever it is.
void SetUpFleetsOnTheMove(tFleetBattle& battle)
{
    battle.fOtherAt = {-1500, -1200, 0};
    battle.fHeadingB = 0;
    battle.fDesignate = false;
    battle.fBeforeFrames = [&battle] {
        EXPECT_TRUE(battle.fSides[0].fAI->GiveOrderToShip(kShipsA[0], nAI::tCommandDestination({1500, 0, 0}, 0, 10)));
        EXPECT_TRUE(battle.fSides[1].fAI->GiveOrderToShip(kShipsB[0], nAI::tCommandDestination({0, -1200, 0}, 0, 10)));
        for (std::size_t s = 0; s < 2; ++s) {
            const int32_t* ids = s == 0 ? kShipsA : kShipsB;
            const tVector3 leader = battle.fA.fManager.GetEntity(ids[0])->GetPosition();
            for (tPeer* peer : {&battle.fA, &battle.fB})
                tEntityShip::Of(peer->fManager.GetEntity(ids[0]))->SetMaxSpeedYaw(0.0f);
            for (int32_t k = 1; k < 3; ++k) {
                const tVector3 slot = battle.Fleet(s)->GetFormationPosition(ids[k], leader);
                for (tPeer* peer : {&battle.fA, &battle.fB}) {
                    tEntity* wing = peer->fManager.GetEntity(ids[k]);
                    wing->SetPosition(slot);
                    tIndividualShipSystem** weapons = tEntityShip::Of(wing)->GetSystems()->GetWeaponTable();
                    for (int32_t w = 0; w < tShipSystems::kWeaponTableSize; ++w)
                        if (weapons[w] != nullptr)
                            weapons[w]->SetOffLine();
                }
            }
        }
    };
}

TEST(FleetPeers, AdmiralsOrderTheirFleetsWhichKeepFormationWithEqualHashes)
{
    tRun first;
    {
        tFleetBattle battle;
        first = battle.Run();
        // Each peer's team has its fleet, led by its first ship; the other team none here.
        for (std::size_t s = 0; s < 2; ++s) {
            nAI::tFleetGroup* fleet = battle.Fleet(s);
            ASSERT_NE(fleet, nullptr) << s;
            EXPECT_EQ(fleet->GetLeader(), s == 0 ? kShipsA[0] : kShipsB[0]);
            EXPECT_EQ(fleet->GetShipCount(), 3);
        }
        EXPECT_EQ(battle.fA.fTeams.Fleet(tShipPeers::kTeamB), nullptr);
    }
    EXPECT_TRUE(first.fEqual);
    EXPECT_TRUE(first.fDesignated);
    EXPECT_TRUE(first.fAllOrdered);
    // Minds only where the ships are driven: three captains a peer, an admiral a team.
    EXPECT_EQ(first.fCaptains, (std::array<int32_t, 2>{3, 3}));
    EXPECT_EQ(first.fAdmirals, (std::array<int32_t, 2>{2, 2}));

    tFleetBattle again;
    const tRun second = again.Run();
    EXPECT_EQ(second.fHashes, first.fHashes);
}

TEST(FleetPeers, WingsWithSpeedToSpareKeepTheirSlotsOnTheMoveWithEqualHashes)
{
    // From 10 s on, while the fleet keeps the formation it started in (the admiral's 500th
    // update may redraw it, and the wings then make for new slots).
    constexpr int32_t kAfterTenSeconds = 300;
    tRun first;
    float worst = 0.0f;
    std::array<float, 2> travelled{};
    int32_t measured = 0;
    {
        tFleetBattle battle;
        SetUpFleetsOnTheMove(battle);
        battle.fAfterFrame = [&](int32_t frame) {
            for (std::size_t s = 0; s < 2; ++s) {
                // Each fleet on the peer of its team; the other peer holds the same positions.
                const int32_t* ids = s == 0 ? kShipsA : kShipsB;
                tEntityMgr& manager = (s == 0 ? battle.fA : battle.fB).fManager;
                const tVector3 leader = manager.GetEntity(ids[0])->GetPosition();
                travelled[s] = leader.fX - (s == 0 ? 0.0f : battle.fOtherAt.fX);
                const nAI::tFleetGroup* fleet = battle.Fleet(s);
                const bool started = fleet->GetFormation() == 2 && fleet->GetFormationVariant() == 0;
                for (int32_t k = 1; k < 3 && frame >= kAfterTenSeconds && started; ++k, ++measured) {
                    const tVector3 slot = fleet->GetFormationPosition(ids[k], leader);
                    const tVector3 at = manager.GetEntity(ids[k])->GetPosition();
                    worst = std::max(worst, std::hypot(at.fX - slot.fX, at.fY - slot.fY));
                }
            }
        };
        first = battle.Run();
    }
    EXPECT_TRUE(first.fEqual);
    // The leaders went straight ahead, each more than 200.
    EXPECT_GT(std::min(travelled[0], travelled[1]), 200.0f);
    EXPECT_LE(worst, 15.0f);
    // Both fleets' wings, measured from frame 300 up to the redraw at the earliest.
    EXPECT_GE(measured, 4 * 190);

    tFleetBattle again;
    SetUpFleetsOnTheMove(again);
    EXPECT_EQ(again.Run().fHashes, first.fHashes);
}

TEST(FleetPeers, AFleetOverItsSeekerCapacityLosesTheOldestOnlyWhereItIsDriven)
{
    tFleetBattle battle;
    battle.Stand();
    battle.HandOver();
    tRecordingFleetPresentation shown;
    nAI::tFleetGroup* fleet = battle.Fleet(0);
    ASSERT_NE(fleet, nullptr);
    fleet->SetPresentation(&shown);
    // Two seekers of peer 1's block and one of peer 2's, on both peers.
    const int32_t seekers[] = {1100, 1101, 3700, 1102};
    for (tPeer* peer : {&battle.fA, &battle.fB}) {
        for (const int32_t id : kShipsA)
            tEntityShip::Of(peer->fManager.GetEntity(id))
                ->GetSystems()
                ->GetSensorGroup()
                ->SetDroneControl(id == kShipsA[0] ? 2 : 0);
        for (const int32_t id : seekers) {
            auto* seeker = new nEntityTest::tProbeBody(id);
            seeker->SetPosition({100, 300, 0});
            seeker->SetHealth(1000 * 128);
            ASSERT_TRUE(peer->fManager.AddEntity(seeker));
        }
    }
    double now = 0.0;
    battle.Frame(now);
    ASSERT_EQ(fleet->GetSeekerCapacity(), 2);
    EXPECT_TRUE(fleet->AddSeeker(1100));
    EXPECT_TRUE(fleet->AddSeeker(1101));
    EXPECT_FALSE(fleet->AddSeeker(-1));
    EXPECT_FALSE(fleet->AddSeeker(999));
    EXPECT_TRUE(shown.fLines.empty());
    EXPECT_EQ(fleet->GetFreeSeekerCapacity(), 0);
    // The third: the oldest is lost at once, with the sound and the voice.
    EXPECT_TRUE(fleet->AddSeeker(3700));
    EXPECT_EQ(fleet->Seekers(), (std::vector<int32_t>{1101, 3700}));
    EXPECT_EQ(shown.fLines, (std::vector<std::string>{"MissileLost 0.250000", "voice 24"}));
    // Peer 2 drives 3700: losing it here sends nothing.
    EXPECT_TRUE(fleet->AddSeeker(1102));
    EXPECT_EQ(fleet->Seekers(), (std::vector<int32_t>{3700, 1102}));
    EXPECT_TRUE(fleet->AddSeeker(1101));
    EXPECT_EQ(fleet->Seekers(), (std::vector<int32_t>{1102, 1101}));
    bool equal = true;
    for (int32_t frame = 0; frame < 10; ++frame) {
        const std::vector<uint64_t> hashes = battle.Frame(now);
        equal = equal && hashes[0] == hashes[1];
    }
    EXPECT_TRUE(equal);
    const auto health = [](tPeer& peer, int32_t id) {
        const tPhysicalEntity* body = tPhysicalEntity::Of(peer.fManager.GetEntity(id));
        return body != nullptr ? body->GetHealth() : -1;
    };
    for (const int32_t id : seekers)
        EXPECT_EQ(health(battle.fA, id), health(battle.fB, id)) << id;
    EXPECT_EQ(health(battle.fA, 1100), 900 * 128);
    EXPECT_EQ(health(battle.fA, 3700), 1000 * 128);
}

}  // namespace
}  // namespace nAITest
