// The shuttle officer over a fake conversion maker: the decoy a threatening target
// calls for, the scatter pack the ship's own drones allow, the orders destroyed when
// their checks fail and the pending order started when no plain shuttle is aboard.
#include "ai/officers/ShuttleOfficer.h"

#include "ai/officers/ConversionMaker.h"
#include "ai/officers/DutyOfficerTestSupport.h"
#include "weapons/DroneRack.h"
#include "weapons/testing/WeaponTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace nShuttleOfficerTest {

using nAI::tAIShuttleOfficer;

constexpr int32_t kDroneKind = 25;
// Local copies of the order kinds keep the expected queues below short.
constexpr int32_t kDecoy = tShuttleConversionBase::kToSensorDecoy;
constexpr int32_t kScatterPack = tShuttleConversionBase::kToScatterPack;

// An order that counts its destruction.
class tFakeOrder : public tShuttleConversionBase {
public:
    tFakeOrder(int32_t kind, int32_t* destroyed) : fKind(kind), fDestroyed(destroyed) {}
    // The count rises whoever destroys the order, so a test can tell a dropped order from one the
    // bay still holds.
    ~tFakeOrder() override { ++*fDestroyed; }
    int32_t Update(float) override { return 0; }
    int32_t GetKind() const override { return fKind; }
    bool IsPaused() const override { return false; }
    float GetEnergyNeed() const override { return 0.0f; }

private:
    int32_t fKind;
    int32_t* fDestroyed;
};

// Records what the officer asks for and builds an order for any kind. The two check results are
// plain switches, so a test can fail either one alone. The records are mutable because the maker's
// interface is const.
class tFakeMaker : public nAI::tAIConversionMaker {
public:
    std::unique_ptr<tShuttleConversionBase> Make(tEntityShip&, int32_t kind) const override
    {
        fMade.push_back(kind);
        return std::make_unique<tFakeOrder>(kind, &fDestroyed);
    }
    bool CheckAvailable(const tShuttleConversionBase&) const override { return fAvailable; }
    bool CheckAllowed(const tShuttleConversionBase&) const override { return fAllowed; }
    // Only the address is kept, for comparison with the order in the bay; nothing is really
    // started.
    void Start(tShuttleConversionBase& order) const override { fStarted.push_back(&order); }

    bool fAvailable = true;
    bool fAllowed = true;
    mutable std::vector<int32_t> fMade;
    mutable std::vector<tShuttleConversionBase*> fStarted;
    mutable int32_t fDestroyed = 0;
};

class ShuttleOfficer : public nAITest::tDutyOfficerFixture {
protected:
    ShuttleOfficer()
    {
        fBay = &fOwn.AddBay();
        // Two plain shuttles and no special one: Act gets past its check for a shuttle to convert,
        // and no finished decoy suppresses the order.
        fBay->SetShuttleCount(2);
        fBay->SetWildWeaselCount(0);
        fOfficer = std::make_unique<tAIShuttleOfficer>(*fAI, kShip, &fMaker);
    }
    // A drone rack at the mount of the set holding that many drones.
    static void Rack(nAITest::tDutySet& set, int32_t mount, int32_t drones)
    {
        auto* rack = set.AddWeapon(new tDroneRack(&set, tBaseWeapon::tSpecRecord{kDroneKind, 0, 0}),
                                   tShipSystems::kFirstWeaponIndex + mount);
        rack->SetCapacity(drones);
        rack->SetNumberOfRacks(1);
        // One loaded drone plus the reloads gives the total asked for: 4 drones are 1 loaded and 3
        // in reload.
        rack->SetNumberLoaded(1);
        rack->SetReloads(drones - 1);
    }
    // The kinds in queue order, so comparisons check the sequence as well as the content.
    std::vector<int32_t> Queued() const
    {
        std::vector<int32_t> kinds;
        for (int16_t n = 0; static_cast<std::size_t>(n) < fBay->GetConversionCount(); ++n)
            kinds.push_back(fBay->GetConversion(n)->GetKind());
        return kinds;
    }

    tShuttleBaySystem* fBay = nullptr;
    tFakeMaker fMaker;
    std::unique_ptr<tAIShuttleOfficer> fOfficer;
};

TEST_F(ShuttleOfficer, OneDroneAndNoPlasmaCallForNoDecoy)
{
    // One drone is below the threshold of two, so the maker is not even asked to make an order.
    Rack(fTheirs.fSet, 0, 1);
    ASSERT_TRUE(tAIShuttleOfficer::HasDrones(*fTarget, 1));
    fOfficer->Act(fPlan, kTarget);
    EXPECT_TRUE(fMaker.fMade.empty());
    // The second rack brings the sum over the mounts to two, although neither rack reaches the
    // threshold alone.
    Rack(fTheirs.fSet, 1, 1);
    fOfficer->Act(fPlan, kTarget);
    EXPECT_EQ(Queued(), std::vector<int32_t>{kDecoy});
    // One is pending: no second.
    fOfficer->Act(fPlan, kTarget);
    EXPECT_EQ(Queued(), std::vector<int32_t>{kDecoy});
}

TEST_F(ShuttleOfficer, AtWeightThreeTenthsSixDronesOrderNoScatterPackButADecoyComes)
{
    // 4 and 2 make exactly the six drones that arm a scatter pack, so only the weight can hold it
    // back.
    Rack(fOwn.fSet, 0, 4);
    Rack(fOwn.fSet, 1, 2);
    // Kind 3 lies within the plasma range of 0 to 5, so the target is a threat without carrying a
    // single drone.
    fTheirs.fSet.AddWeapon(new nWeaponTest::tHandSetWeapon(&fTheirs.fSet, 3), tShipSystems::kFirstWeaponIndex);
    ASSERT_TRUE(tAIShuttleOfficer::HasPlasma(*fTarget));
    // The officer acts by chance: the cycles until it does.
    fOfficer->SetWeight(0.3f);
    for (int32_t cycle = 0; cycle < 100 && Queued().empty(); ++cycle)
        fOfficer->Act(fPlan, kTarget);
    // With the decoy pending, further scorings have nothing left to order: the weight equals the
    // minimum and the scatter pack needs more.
    for (int32_t cycle = 0; cycle < 20; ++cycle)
        fOfficer->Act(fPlan, kTarget);
    EXPECT_EQ(Queued(), std::vector<int32_t>{kDecoy});
    // Just above the minimum, the scatter pack becomes possible. The decoy stays first because new
    // orders join the end of the queue.
    fOfficer->SetWeight(0.31f);
    for (int32_t cycle = 0; cycle < 100 && Queued().size() < 2; ++cycle)
        fOfficer->Act(fPlan, kTarget);
    EXPECT_EQ(Queued(), (std::vector<int32_t>{kDecoy, kScatterPack}));
    // No surplus order was made and thrown away: the search for a pending one comes before the
    // maker is called.
    EXPECT_EQ(fMaker.fDestroyed, 0);
}

TEST_F(ShuttleOfficer, AnOrderFailingItsChecksIsDestroyedAndNothingQueued)
{
    Rack(fOwn.fSet, 0, 6);
    Rack(fTheirs.fSet, 0, 2);
    // Each pass fails one check only, which shows that both are needed to queue an order.
    for (const auto checks : {std::pair{false, true}, std::pair{true, false}}) {
        fMaker.fAvailable = checks.first;
        fMaker.fAllowed = checks.second;
        const int32_t before = fMaker.fDestroyed;
        fOfficer->Act(fPlan, kTarget);
        // Two orders die per call: the decoy for the target's two drones and the scatter pack for
        // the ship's six. With the queue still empty, the second pass asks for both again.
        EXPECT_EQ(fMaker.fDestroyed - before, 2);
        EXPECT_TRUE(Queued().empty());
    }
}

TEST_F(ShuttleOfficer, WithoutPlainShuttlesThePendingOrderStartsFirst)
{
    Rack(fTheirs.fSet, 0, 2);
    // With no plain shuttle and an empty queue there is nothing to convert and nothing to start,
    // so Act leaves before making an order.
    fBay->SetShuttleCount(0);
    fOfficer->Act(fPlan, kTarget);
    EXPECT_TRUE(fMaker.fMade.empty());
    // A pending order of another kind gives Act something to start and does not count as a decoy
    // on its way.
    fBay->AddConversion(std::make_unique<tFakeOrder>(tShuttleConversionBase::kToAssault, &fMaker.fDestroyed));
    fOfficer->Act(fPlan, kTarget);
    ASSERT_EQ(fMaker.fStarted.size(), 1u);
    EXPECT_EQ(fMaker.fStarted[0], fBay->GetConversion(0));
    // Starting the first order leaves it in its place, and the decoy is queued behind it.
    EXPECT_EQ(Queued(), (std::vector<int32_t>{tShuttleConversionBase::kToAssault, kDecoy}));
}

TEST_F(ShuttleOfficer, WithoutAMakerOrWithoutABayNothingIsOrdered)
{
    Rack(fTheirs.fSet, 0, 2);
    tAIShuttleOfficer alone(*fAI, kShip, nullptr);
    alone.Act(fPlan, kTarget);
    EXPECT_TRUE(Queued().empty());
    EXPECT_TRUE(fOfficer->CanAct());
    // The officer looks the bay up through the set on each call, so removing it takes effect at
    // once.
    fOwn.fSet.fBay = nullptr;
    EXPECT_FALSE(fOfficer->CanAct());
    fOfficer->Act(fPlan, kTarget);
    // The maker is present here, so the missing bay alone stops the order.
    EXPECT_TRUE(fMaker.fMade.empty());
}

}  // namespace nShuttleOfficerTest
