// A ship driven here and its copy on another machine. Only the driver allocates
// energy, repairs, charges and fires; both take the same hits, since every machine
// runs the damage allocation; the driver's change streams keep the copy in step.
#include "common/DataStore/FieldStream.h"
#include "platform/Crc32.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/RepairableShipSystem.h"
#include "shipsys/set/SystemKind.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/TestShipSystems.h"
#include "weapons/BaseWeapon.h"
#include "weapons/WeaponFactory.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kMessageBytes = 480;
constexpr uint32_t kDumpBytes = 8192;
constexpr int32_t kFrames = 300;
constexpr int32_t kPowerGroups = 5;
constexpr int32_t kConsumers = 8;
constexpr int32_t kEnemyID = 20;
constexpr int32_t kMount = 49;
constexpr int32_t kArcFA = 8;
constexpr uint32_t kChanges = tIndividualShipSystem::kStreamChanges;

// A system that draws its rate from every offer it can, stores what it got as charge
// and spends a part of it every update, marking each change of its charge.
class tConsumer : public tRepairableShipSystem {
public:
    tConsumer(int32_t kind, float rate, float capacity)
    {
        SetKind(kind);
        SetPowerPriority(20);
        SetHealthAndMaximum(2 * kHealthPerBox);
        SetPowerConsumptionRate(rate);
        SetMaxCharge(capacity);
        SetHoldingRate(0.25f);
    }

    float TakeEnergy(float amount, float step) override
    {
        if (!IsOnLine())
            return amount;
        const float taken = std::min(amount, fPowerConsumptionRate);
        SetStoredCharge(std::min(fCharge + taken * step, fMaxCharge));
        return amount - taken;
    }
    void Update(float step) override
    {
        tRepairableShipSystem::Update(step);
        SetStoredCharge(std::max(fCharge - 0.5f * step, 0.0f));
    }

private:
    void SetStoredCharge(float charge)
    {
        if (charge == fCharge)
            return;
        fCharge = charge;
        MarkChanged();
    }
};

tRepairableShipSystem* NewGroup(int32_t kind, int32_t priority)
{
    auto* group = new tRepairableShipSystem;
    group->SetKind(kind);
    group->SetPowerPriority(priority);
    group->MakeGroup();
    return group;
}

// A member of boxes boxes, made whole once it is in its group, so that the group's sums
// take it in.
tRepairableShipSystem* AddMember(tRepairableShipSystem& group, int32_t kind, int32_t boxes, int32_t importance,
                                 float rate = 0.0f)
{
    auto* member = new tRepairableShipSystem;
    member->SetKind(kind);
    member->SetRepairImportance(importance);
    member->SetPowerConsumptionRate(rate);
    group.AddSubSystem(member);
    member->SetHealthAndMaximum(boxes * tIndividualShipSystem::kHealthPerBox);
    return member;
}

// One machine's ship: a hull group of three sections, a sensor group of two, eight
// consumers and a disruptor from the factory (a stand-in until its family lands), in
// the same creation order everywhere, so that both machines number them alike.
class tModelShip {
public:
    tModelShip(bool drivenHere, uint32_t seed)
    {
        fServices.fDrivenHere = drivenHere;
        fServices.fFullStepCharging = true;
        fServices.fTargetID = kEnemyID;
        fServices.fOthers[kEnemyID] = nShipSysTest::tFakeShipServices::tOther{tVector3{10, 0, 0}, 1, -1};
        fServices.fSequence.mSetSeed(seed);

        SetSystemIDCounter(2);
        fHull = fSet.Add(NewGroup(kKindHullGroup, 20));
        for (tRepairableShipSystem* section :
             {AddMember(*fHull, kKindForwardHull, 4, 3), AddMember(*fHull, kKindCenterHull, 6, 2),
              AddMember(*fHull, kKindAftHull, 4, 1)})
            fHits.push_back(section);
        fHull->SetRepairCost(64, -1);
        fHull->SetPowerGroup(3);

        fSensors = fSet.Add(NewGroup(kKindSensorGroup, 30));
        fHits.push_back(AddMember(*fSensors, kKindSensors, 2, 4, 1.0f));
        fHits.push_back(AddMember(*fSensors, kKindScanners, 1, 2, 0.5f));
        fSensors->SetRepairCost(32, -1);
        fSensors->SetPowerGroup(4);

        for (int32_t i = 0; i < kConsumers; ++i) {
            tConsumer* consumer =
                fSet.Add(new tConsumer(kKindTransporters, 0.5f + 0.25f * static_cast<float>(i), 1.5f));
            consumer->SetRepairCost(48, -1);
            consumer->SetRepairImportance(5);
            consumer->SetPowerGroup(static_cast<uint8_t>(2 + i % 4));
            fConsumers.push_back(consumer);
            fHits.push_back(consumer);
        }

        fWeapon = tWeaponMgr::CreateWeapon(&fSet, "Dis1", 1, kArcFA, kMount, -1);
        if (fWeapon != nullptr) {
            fSet.AddWeapon(fWeapon, kMount);
            fWeapon->SetTargetID(kEnemyID);
            fWeapon->SetPowerGroup(1);
            fHits.push_back(fWeapon);
        }
    }

    // The driver's own work of a frame: the holding and five allocation passes, the
    // repairs its damage control pays for, and a shot when the weapon is ready.
    void Drive(int32_t frame)
    {
        const float step = fServices.fFrameStep;
        // Short of energy every eleventh frame, so that charges also decay.
        const bool lean = frame % 11 == 5;
        float available = lean ? 0.0f : 12.0f;
        float reserve = lean ? 0.5f : 2.0f;
        tIndividualShipSystemList& list = fSet.List();
        available = list.PayHoldingCosts(available, &reserve, step);
        for (int32_t group = 1; group <= kPowerGroups; ++group)
            available = list.AllocateEnergy(available, &reserve, step, group);
        Repair(*fHull);
        Repair(*fSensors);
        for (tConsumer* consumer : fConsumers)
            Repair(*consumer);
        Repair(*fWeapon);
        if (fWeapon->Fire(false) == tBaseWeapon::kFired)
            ++fShots;
    }

    // The hit of a frame, the same on every machine: some frames hit one system for a
    // number of half boxes.
    void TakeHit(int32_t frame)
    {
        if (frame % 7 != 3)
            return;
        tRepairableShipSystem* target = fHits[static_cast<size_t>(frame / 7) % fHits.size()];
        target->DamageHalfBoxes(1 + frame % 3);
    }

    void Advance()
    {
        fServices.fEngineTime += 33333.0;
        fServices.fGameTime += fServices.fFrameStep;
    }

    // The driver's changes, in as many streams as they take, read by the copy.
    int32_t SendChangesTo(tModelShip& copy)
    {
        int32_t streams = 0;
        tIndividualShipSystem* resume = nullptr;
        do {
            uint8_t bytes[kMessageBytes];
            tFieldStream out(bytes, sizeof bytes);
            resume = fSet.List().WriteSystemChanges(out, kChanges, resume);
            tFieldStream in(bytes, sizeof bytes);
            in.SetWriteLength(out.GetWriteLength());
            copy.fSet.List().ReadSystemChanges(in, kChanges);
            EXPECT_EQ(in.GetReadPosition(), in.GetWritePosition());
            ++streams;
        } while (resume != nullptr && streams < 100);
        return streams;
    }

    std::vector<uint8_t> Dump(uint32_t flags)
    {
        std::vector<uint8_t> bytes(kDumpBytes);
        tFieldStream out(bytes.data(), kDumpBytes);
        fSet.List().StreamSystems(out, flags, tFieldStream::kWrite);
        EXPECT_LT(out.GetWriteLength(), kDumpBytes);
        bytes.resize(out.GetWriteLength());
        return bytes;
    }

    nShipSysTest::tFakeShipServices fServices;
    tTestShipSystems fSet{fServices};
    tRepairableShipSystem* fHull = nullptr;
    tRepairableShipSystem* fSensors = nullptr;
    std::vector<tConsumer*> fConsumers;
    tBaseWeapon* fWeapon = nullptr;
    int32_t fShots = 0;
    std::vector<tRepairableShipSystem*> fHits;

private:
    void Repair(tRepairableShipSystem& system)
    {
        if (system.GetHealth() == system.GetMaxHealth())
            return;
        // Renewed every frame, as damage control does: the member a group moves on to
        // gets its target health from the renewal.
        system.SetRepairOrder(tRepairableShipSystem::kRepairFullyAndMoveOn, 0);
        system.ApplyRepairPoints(1.5f, 1);
    }
};

struct tRun {
    std::vector<uint32_t> fCompleteCrcs;
    int32_t fShots = 0;
    int32_t fMostStreams = 0;
    uint32_t fDriverDraws = 0;
};

// Runs both machines for every frame; checks after each that the copy writes the
// driver's change bytes and that it never drew its sequence.
tRun RunModel(uint32_t seed)
{
    tModelShip driver(true, seed);
    tModelShip copy(false, seed);
    tRun run;
    if (driver.fWeapon == nullptr || copy.fWeapon == nullptr) {
        ADD_FAILURE() << "the factory built no disruptor";
        return run;
    }
    EXPECT_EQ(driver.Dump(kChanges), copy.Dump(kChanges));
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        driver.Drive(frame);
        driver.TakeHit(frame);
        copy.TakeHit(frame);
        run.fMostStreams = std::max(run.fMostStreams, driver.SendChangesTo(copy));
        EXPECT_EQ(driver.Dump(kChanges), copy.Dump(kChanges)) << "frame " << frame;
        const std::vector<uint8_t> complete = driver.Dump(tIndividualShipSystem::kStreamComplete);
        run.fCompleteCrcs.push_back(nPlatform::Crc32Of(complete.data(), complete.size()));
        driver.Advance();
        copy.Advance();
    }
    EXPECT_EQ(copy.fServices.fSequence.fScaledDraws, 0u);
    EXPECT_EQ(copy.fServices.fSequence.fDrawCount, 0u);
    EXPECT_EQ(copy.fShots, 0);
    run.fShots = driver.fShots;
    run.fDriverDraws = driver.fServices.fSequence.fScaledDraws;
    return run;
}

TEST(ShipSystemsNetworkModel, TheCopyFollowsTheDriverFrameByFrameAndOneSeedRepeatsTheRun)
{
    const tRun first = RunModel(12345);
    const tRun second = RunModel(12345);
    ASSERT_EQ(first.fCompleteCrcs.size(), static_cast<size_t>(kFrames));
    EXPECT_EQ(first.fCompleteCrcs, second.fCompleteCrcs);
    // The run did what it is meant to: shots, repairs and flicker drawing the dice.
    EXPECT_GT(first.fShots, 3);
    EXPECT_GT(first.fDriverDraws, 0u);
    EXPECT_EQ(first.fShots, second.fShots);
    // Some frames' changes took more than one stream.
    EXPECT_GE(first.fMostStreams, 2);
    // The dice shape the run: another seed gives another one.
    EXPECT_NE(RunModel(54321).fCompleteCrcs, first.fCompleteCrcs);
}

}  // namespace
