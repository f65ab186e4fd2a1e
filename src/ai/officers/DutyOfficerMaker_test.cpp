// The duty officers a captain gets: each made, those that cannot act dropped, and the
// energy bids of the others registered with the captain's planner.
#include "ai/officers/DutyOfficerMaker.h"

#include "ai/captain/AICaptain.h"
#include "ai/manager/AILocalRandom.h"
#include "ai/officers/DutyOfficerTestSupport.h"
#include "ai/officers/PlanetKillerOfficer.h"
#include "ai/officers/TractorOfficer.h"
#include "entity/specs/ShipEnums.h"
#include "shipsys/systems/TransporterSystem.h"

#include <gtest/gtest.h>

namespace {

using namespace nAI;

// Adds the duty officer maker to the two-ship fixture. The own ship starts without systems, so
// each test adds what its officers need before making the captain.
class DutyOfficerMaker : public nAITest::tDutyOfficerFixture {
protected:
    // The maker is registered first because the captain gets its officers through the manager. The
    // 0.75 is the weight that the officers are later expected to carry.
    std::unique_ptr<tAICaptain> MakeCaptain()
    {
        fAI->SetOfficerMaker(&fMaker);
        return std::make_unique<tAICaptain>(*fAI, 0.75f, kShip);
    }
    tAIDutyOfficerMaker fMaker;
};

// Runs a bare ship, then the same ship fully equipped. The order matters, since the equipment
// added for the second case is not taken off again.
TEST_F(DutyOfficerMaker, ACaptainKeepsTheOfficersThatCanActAndRegistersTheirBids)
{
    struct tCase {
        bool fFull;
        std::vector<std::size_t> fSlots;
    };
    for (const tCase& c :
         {tCase{false, {kSlotHET}},
          tCase{true,
                {kSlotECM, kSlotECCM, kSlotTractor, kSlotRepair, kSlotSeekerDefense, kSlotHitAndRun, kSlotTBomb,
                 kSlotHET, kSlotCloak, kSlotFighter, kSlotPlanetKiller, kSlotShieldReinforcement, kSlotShuttle}}}) {
        if (c.fFull) {
            // Three whole boxes for each of the tractor, transporter and damage control systems.
            constexpr int32_t kBoxes = 3 * tIndividualShipSystem::kHealthPerBox;
            const tSystemDescriptor tractors = WholeSystem(kKindTractors, kBoxes);
            const tSystemDescriptor transporters = WholeSystem(kKindTransporters, kBoxes);
            const tSystemDescriptor damageControl = WholeSystem(kKindDamageControl, kBoxes);
            fOwn.fSet.fTractor = fOwn.fSet.Add(new tTractorSystem(&fOwn.fSet, nullptr, &tractors, 1));
            fOwn.fSet.fTransporters = fOwn.fSet.Add(new tTransporterSystem(&fOwn.fSet, nullptr, &transporters, 1));
            fOwn.fSet.fDamageControl = fOwn.fSet.Add(new tDamageControlSystem(&fOwn.fSet, nullptr, &damageControl));
            fOwn.AddSensors();
            fOwn.AddCloak();
            fOwn.AddBay().SetFightersReady(0, 2);
            fOwn.AddShields(128);
            // The other additions go to the system set; the hull type is set on the ship itself.
            fShip->SetHullType(kHullMDM);
        }
        const std::unique_ptr<tAICaptain> captain = MakeCaptain();
        std::vector<std::size_t> slots;
        // Slots are collected in ascending order, so the expected lists must be written in that
        // order too.
        for (std::size_t slot = 0; slot < kOfficerSlots; ++slot)
            if (tAIOfficer* officer = captain->Officer(slot)) {
                slots.push_back(slot);
                EXPECT_FLOAT_EQ(officer->Weight(), 0.75f) << slot;
            }
        EXPECT_EQ(slots, c.fSlots);
        // The tractor's bid is held apart from the others.
        EXPECT_EQ(captain->PowerPlanner().ExtraRequestCount(), c.fFull ? 5 : 0);
        EXPECT_EQ(captain->PowerPlanner().TractorRequest() != nullptr, c.fFull);
    }
}

// Compares the captain's personality with one drawn from a twin generator. It holds only while the
// captain takes its personality from the manager's generator before drawing anything else there.
TEST_F(DutyOfficerMaker, TheCaptainDrawsItsPersonalityFromItsManagersGenerator)
{
    for (int32_t i = 0; i < 8; ++i) {
        nAI::tAILocalRandom twin;
        // Both generators skip the same number of draws, 0, 5, 10 and so on up to 35, so the match
        // is checked from eight starting points.
        for (int32_t skip = 0; skip < i * 5; ++skip)
            twin.NextBelow(100);
        // The previous captain has advanced the shared generator; without the reset it would no
        // longer be in step with the new twin.
        fAI->Random().Reset();
        for (int32_t skip = 0; skip < i * 5; ++skip)
            fAI->Random().NextBelow(100);
        const std::unique_ptr<tAICaptain> captain = MakeCaptain();
        const tCaptainPersonality drawn = nTemper::DrawPersonality([&](int32_t n) { return twin.NextBelow(n); });
        const tCaptainPersonality& p = captain->Personality();
        EXPECT_EQ(p.fAggression, drawn.fAggression) << i;
        EXPECT_EQ(p.fOffenceBias, drawn.fOffenceBias) << i;
        EXPECT_EQ(p.fDefenceBonus, drawn.fDefenceBonus) << i;
        EXPECT_EQ(p.fHelmBias, drawn.fHelmBias) << i;
        EXPECT_EQ(p.fDefenceMalus, drawn.fDefenceMalus) << i;
    }
}

// The scripts' calls: an officer of the table enabled or not, an index outside it or an
// empty slot ignored; the cloak ordered through the cloak officer, nothing without one.
TEST_F(DutyOfficerMaker, ScriptsEnableOfficersByIndexAndOrderTheCloak)
{
    const std::unique_ptr<tAICaptain> bare = MakeCaptain();
    // -1 and 1000 lie outside the table. None of these calls may touch the high-energy turn
    // officer, which is checked to be still enabled below.
    for (const int32_t index : {-1, 0, 8, 13, 1000})
        bare->SetOfficerEnabled(index, false);
    bare->SetCloak(true);
    ASSERT_NE(bare->Officer(kSlotHET), nullptr);
    EXPECT_EQ(bare->Officer(kSlotHET)->Enabled(), 1);
    bare->SetOfficerEnabled(kSlotHET, false);
    EXPECT_EQ(bare->Officer(kSlotHET)->Enabled(), 0);
    bare->SetOfficerEnabled(kSlotHET, true);
    EXPECT_EQ(bare->Officer(kSlotHET)->Enabled(), 1);

    // The first captain was made without a cloak officer, so a second one is made once the cloak
    // is aboard.
    tCloakSystem& cloak = fOwn.AddCloak();
    cloak.SetCloakCost(10);
    // Energy of 100 against a cloak cost of 10, so the order does not fail for want of power.
    fOwn.fSet.fEnergy = 100.0f;
    const std::unique_ptr<tAICaptain> cloaked = MakeCaptain();
    ASSERT_NE(cloaked->Officer(kSlotCloak), nullptr);
    EXPECT_EQ(cloak.GetState(), kCloakVisible);
    cloaked->SetCloak(true);
    // Asks only that the cloak has left the visible state, not that it has finished cloaking.
    EXPECT_NE(cloak.GetState(), kCloakVisible);
}

TEST_F(DutyOfficerMaker, AFleetTargetForcesTheTractorOnAndNoneClearsIt)
{
    const tSystemDescriptor tractors = WholeSystem(kKindTractors, 3 * tIndividualShipSystem::kHealthPerBox);
    fOwn.fSet.fTractor = fOwn.fSet.Add(new tTractorSystem(&fOwn.fSet, nullptr, &tractors, 1));
    const std::unique_ptr<tAICaptain> captain = MakeCaptain();
    // The table hands out the base officer type, while the forced flag belongs to the tractor
    // officer.
    auto* tractor = dynamic_cast<tAITractorOfficer*>(captain->Officer(kSlotTractor));
    ASSERT_NE(tractor, nullptr);
    captain->SetFleetTarget(kTarget);
    EXPECT_EQ(captain->GetFleetTarget(), kTarget);
    EXPECT_TRUE(tractor->IsForced());
    // -1 stands for no fleet target and must release the tractor officer again.
    captain->SetFleetTarget(-1);
    EXPECT_FALSE(tractor->IsForced());
}

}  // namespace
