// The seeking-weapon defence: the seekers the tractor's beams are asked to catch, the
// damage expected through them and the wild weasel it sends out.
#include "ai/officers/SeekerDefenseOfficer.h"

#include "ai/officers/DutyOfficerTestSupport.h"
#include "entity/fired/Seeker.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/TractorSystem.h"
#include "weapons/testing/WeaponTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace nSeekerDefenseOfficerTest {

using nAI::tAISeekingWeaponDefenseOfficer;

// The duty set with a tractor of the test's beams.
class tTractorSet : public nAITest::tDutySet {
public:
    using nAITest::tDutySet::tDutySet;
    tTractorSystem* GetTractor() override { return fTractor; }
    tTractorSystem* fTractor = nullptr;
};

class SeekerDefenseOfficer : public nAITest::tDutyOfficerFixture {
protected:
    static constexpr int32_t kFirstSeeker = 1040;
    static constexpr float kDroneDamage = 12.0f;

    // Puts fSet in as the ship's systems, so the officer finds the tractor, bay and cloak that the
    // tests hang on this set.
    SeekerDefenseOfficer() { tEntityShipTestAccess::Systems(*fShip) = &fSet; }

    // A second call builds the new tractor before the old one dies and then repoints the set, so a
    // reference from an earlier call dangles.
    tTractorSystem& AddTractor(int32_t beams)
    {
        const tSystemDescriptor descriptor = WholeSystem(kKindTractors, beams * 128);
        fTractor = std::make_unique<tTractorSystem>(&fSet, nullptr, &descriptor, 1);
        fSet.fTractor = fTractor.get();
        return *fTractor;
    }
    // A seeker of the kind from the target, 5 from the ship's surface and heading at it.
    void Incoming(int32_t kind, float damage)
    {
        auto* seeker = new tEntity_Seeker();
        seeker->fManager = &fWorld.fManager;
        seeker->Setup(kFirstSeeker + fSeekers++, kTarget, kShip, kind, 0, nullptr, 0, damage);
        // A failed add returns from this helper alone, not from the test, and the seeker then
        // stays out of fLaunched.
        ASSERT_TRUE(fWorld.fManager.AddEntity(seeker));
        fLaunched.push_back(seeker);
        // The gap of 5 is well inside kReachBase of 25, so the officer's random addition to its
        // reach decides nothing here.
        seeker->SetPosition({fShip->GetRadius() + tEntity_Seeker::kRadius + 5.0f, 0.0f, 0.0f});
        seeker->SetDirection({-1.0f, 0.0f, 0.0f});
    }
    // The seekers so far end; the list no longer holds them.
    void EndSeekers()
    {
        for (tEntity_Seeker* seeker : fLaunched)
            seeker->Destroy();
        // Emptied so that a later call does not destroy the same seekers twice.
        fLaunched.clear();
    }
    void Act(tAISeekingWeaponDefenseOfficer& officer) { officer.Act(fPlan, kTarget); }

    // Declared before fTractor, which is built with its address: members die in reverse order, so
    // the tractor goes first.
    tTractorSet fSet{fOwn.fServices};
    std::vector<tEntity_Seeker*> fLaunched;
    std::unique_ptr<tTractorSystem> fTractor;
    int32_t fSeekers = 0;
};

// Three seekers of 40 and a readied weasel leave the missing tractor as the one reason for not
// launching. Act is called although CanAct is false, so it has to stop by itself, with the threat
// still at its initial 0.
TEST_F(SeekerDefenseOfficer, WithoutATractorNothingHappensNotEvenTheWeasel)
{
    PlaceTarget(200.0f);
    fOwn.AddBay().SetWildWeaselCount(1);
    fSet.fBay = fOwn.fBaySystem.get();
    fSet.fBay->GetBayReadiness(0)->mSetValue(1.0f);
    for (int32_t i = 0; i < 3; ++i)
        Incoming(0, 40.0f);
    tAISeekingWeaponDefenseOfficer officer(*fAI, kShip);
    EXPECT_FALSE(officer.CanAct());
    Act(officer);
    EXPECT_EQ(officer.Threat(), 0.0f);
    EXPECT_EQ(fSet.fBay->GetLaunchKind(), tShuttleBaySystem::kLaunchNone);
}

// Three drones of 12 meet two beams, then three. With two, one drone is left over and its 12 is
// the threat; with three nothing comes through. The target stands at 200, beyond
// kTargetDroneRange, so its own racks add nothing.
TEST_F(SeekerDefenseOfficer, DronesBeyondTheBeamsBringTheirWarheadsThrough)
{
    PlaceTarget(200.0f);
    struct tCase {
        int32_t fBeams;
        float fThreat;
        float fWanted;
    };
    for (const tCase c : {tCase{2, kDroneDamage, 2.0f}, tCase{3, 0.0f, 3.0f}}) {
        // Without this the second round would count six drones.
        EndSeekers();
        tTractorSystem& tractor = AddTractor(c.fBeams);
        for (int32_t i = 0; i < 3; ++i)
            Incoming(25, kDroneDamage);
        tAISeekingWeaponDefenseOfficer officer(*fAI, kShip);
        ASSERT_TRUE(officer.CanAct());
        Act(officer);
        EXPECT_EQ(officer.Caught(), 3) << c.fBeams;
        EXPECT_EQ(officer.Cap(), c.fBeams);
        EXPECT_EQ(officer.Threat(), c.fThreat) << c.fBeams;
        EXPECT_EQ(tractor.SeekerBeamsWanted().mGetMax(), static_cast<float>(c.fBeams));
        EXPECT_EQ(tractor.SeekerBeamsWanted().GetFloatValue(), c.fWanted) << c.fBeams;
    }
}

// All six kinds for which IsPlasmaKind holds come in. Their damage is given as 0, so a threat
// above 0 cannot be the plain sum of the numbers handed to Incoming.
TEST_F(SeekerDefenseOfficer, PlasmaTorpedoesNeverTakeABeamAndRaiseTheThreat)
{
    PlaceTarget(200.0f);
    tTractorSystem& tractor = AddTractor(2);
    for (const int32_t kind : {0, 1, 2, 3, 4, 5})
        Incoming(kind, 0.0f);
    tAISeekingWeaponDefenseOfficer officer(*fAI, kShip);
    Act(officer);
    EXPECT_EQ(officer.Caught(), 0);
    EXPECT_EQ(tractor.SeekerBeamsWanted().GetFloatValue(), 0.0f);
    EXPECT_GT(officer.Threat(), 0.0f);
}

// With no beams both drones of 12 come through, and 24 equals kWeaselThreat, so the limit itself
// already launches. One bay serves all three rounds; the launching case comes last so that its
// launch kind cannot show up in the others.
TEST_F(SeekerDefenseOfficer, AThreatOf24SendsTheWeaselUnlessTheShipIsHeld)
{
    PlaceTarget(200.0f);
    AddTractor(0);
    fOwn.AddBay().SetWildWeaselCount(1);
    fSet.fBay = fOwn.fBaySystem.get();
    for (int32_t i = 0; i < 2; ++i)
        Incoming(25, 12.0f);
    struct tCase {
        bool fHeld;
        float fReadiness;
        int32_t fKind;
    };
    for (const tCase c :
         {tCase{true, 1.0f, tShuttleBaySystem::kLaunchNone}, tCase{false, 0.5f, tShuttleBaySystem::kLaunchNone},
          tCase{false, 1.0f, tShuttleBaySystem::kLaunchWildWeasel}}) {
        if (c.fHeld)
            fShip->AddTractored(kTarget);
        else
            fShip->RemoveTractored(kTarget);
        fSet.fBay->GetBayReadiness(0)->mSetValue(c.fReadiness);
        tAISeekingWeaponDefenseOfficer officer(*fAI, kShip);
        Act(officer);
        EXPECT_EQ(officer.Threat(), 24.0f);
        EXPECT_EQ(fSet.fBay->GetLaunchKind(), c.fKind) << c.fHeld << c.fReadiness;
    }
}

// The beams of kinds 6, 7, 8 and 10 go into their defence mode when the officer is
// made, unless the ship is cloaked or cloaking; nothing else changes mode.
TEST_F(SeekerDefenseOfficer, BeamsOfFourKindsDefendUnlessTheShipIsCloaked)
{
    // 9, 24 and 25 are the controls; 9 sits between 8 and 10, so a plain range test from 6 to 10
    // would fail here.
    const std::vector<int32_t> kinds = {6, 7, 8, 9, 10, 24, 25};
    std::vector<nWeaponTest::tHandSetWeapon*> weapons;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        weapons.push_back(fSet.AddWeapon(new nWeaponTest::tHandSetWeapon(&fSet, kinds[i]),
                                         tShipSystems::kFirstWeaponIndex + 2 * static_cast<int32_t>(i)));
    tCloakSystem& cloak = fOwn.AddCloak();
    fSet.fCloak = &cloak;
    // The cloaked round has to come first: nothing here sets the modes back once the visible
    // officer has changed them.
    cloak.SetCloakState(kCloakHidden);
    {
        tAISeekingWeaponDefenseOfficer cloaked(*fAI, kShip);
    }
    for (const nWeaponTest::tHandSetWeapon* weapon : weapons)
        EXPECT_EQ(weapon->GetFiringMode(), 0) << weapon->GetWeaponType();
    cloak.SetCloakState(kCloakVisible);
    {
        tAISeekingWeaponDefenseOfficer visible(*fAI, kShip);
    }
    for (const nWeaponTest::tHandSetWeapon* weapon : weapons) {
        const int32_t kind = weapon->GetWeaponType();
        const bool defends = kind == 6 || kind == 7 || kind == 8 || kind == 10;
        EXPECT_EQ(weapon->GetFiringMode(), defends ? tAISeekingWeaponDefenseOfficer::kDefenceMode : 0) << kind;
    }
}

// The drones the target's racks hold ready count as caught while the target is nearer
// than 35 and the beams are not all taken yet.
TEST_F(SeekerDefenseOfficer, TheTargetsReadyDronesCountWhenItIsNear)
{
    // Kinds 25 and 34 are the two ends of IsDroneRack, so 2 + 1 = 3 drones count, while the 3 of
    // kind 6 do not.
    int32_t mount = tShipSystems::kFirstWeaponIndex;
    for (const auto& [kind, ready] : {std::pair{25, 2}, std::pair{34, 1}, std::pair{6, 3}})
        fTheirs.fSet.AddWeapon(new nWeaponTest::tHandSetWeapon(&fTheirs.fSet, kind), mount++)->SetReadyCount(ready);
    struct tCase {
        float fRange;
        int32_t fBeams;
        int32_t fCaught;
    };
    // The range limit is strict: 34.9 counts and 35.0 does not. With no beams the count stays 0;
    // with one beam it still runs to 3, and only the request is cut to 1.
    for (const tCase c : {tCase{34.9f, 5, 3}, tCase{35.0f, 5, 0}, tCase{20.0f, 0, 0}, tCase{20.0f, 1, 3}}) {
        PlaceTarget(c.fRange);
        tTractorSystem& tractor = AddTractor(c.fBeams);
        tAISeekingWeaponDefenseOfficer officer(*fAI, kShip);
        Act(officer);
        EXPECT_EQ(officer.Caught(), c.fCaught) << c.fRange << " " << c.fBeams;
        EXPECT_EQ(tractor.SeekerBeamsWanted().GetFloatValue(), static_cast<float>(std::min(c.fCaught, c.fBeams)));
    }
}

}  // namespace nSeekerDefenseOfficerTest
