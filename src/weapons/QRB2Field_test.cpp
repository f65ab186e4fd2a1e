// The QRB field generator's field at work: what its sweeps hit on the driving machine,
// and FireAt, the time to charge, the repair block and the sphere removal.
#include "network/msg/NetMsgId.h"
#include "weapons/QRB2.h"
#include "weapons/QRBFields.h"
#include "weapons/WeaponShots.h"
#include "weapons/testing/FireTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using nShipSysTest::tFakeShipServices;

// Drives a generator through the fake ship services: a test raises a field, ages it with Update,
// then calls TakeEnergy with no energy, which is the call that runs the damage pass. Hits show up
// as queued messages or as entries in the fake's damage lists. Raising a field queues a message
// too, so with one bank raised the first hit message is at index 1.
class QRBField : public nWeaponTest::tFireFixture {
protected:
    static constexpr int32_t kThreat = 30;
    // A quarter of the forming time. The damage pass does not age the field, so tests bring it to
    // life with a separate Update(0.125f).
    static constexpr float kStep = 0.03125f;

    QRBField()
    {
        // Room for two banks at 5 points each, which TwoBanks needs.
        fSet.SetMaxQRBCapacity(10.0f);
        // Added to the field's own radius: setting 0 reaches 15 from the ship and setting 3
        // reaches 45, so the distances below are chosen around those limits.
        fServices.fRadius = 5.0f;
    }
    // A generator whose one bank holds an active field of that setting and capacitor.
    tQRB2& Field(int32_t setting, float capacitor)
    {
        // Each call mounts a further generator on the same ship, and the charge is set anew each
        // time, so a second field does not depend on what the first one drew.
        auto& qrb = Add<tQRB2>(tQRB2::kWeaponType, 1);
        qrb.SetOnLine();
        // Must come before Fire: a raised bank keeps the setting it was fired with.
        qrb.SetRadiusSetting(setting);
        fSet.SetQRBCharge(capacitor);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(qrb.Fire(false), tBaseWeapon::kFired);
        return qrb;
    }
    // An entity of team 1 at that surface distance.
    void Entity(int32_t id, int32_t weaponType, float distance, int32_t health, bool weapon = true)
    {
        fServices.fOthers[id] = tFakeShipServices::tOther{tVector3{distance, 0, 0}, 1, weaponType};
        // For seekers the strength works out as health / 64: 640 gives 10 and 1280 gives 20. The
        // tests list the same figure in the threat list.
        fServices.fThreatEntities[id] = tFakeShipServices::tThreatEntity{true, weapon, 2, health};
        // The sweep's reach is tested against this entry, so a test can move an entity by changing
        // it alone.
        fServices.fSurfaceDistances[id] = distance;
    }
    // A generator of two banks, with charge for both at the top level.
    tQRB2& TwoBanks()
    {
        auto& qrb = Add<tQRB2>(tQRB2::kWeaponType, 2);
        qrb.SetOnLine();
        fSet.SetQRBCharge(10.0f);
        return qrb;
    }
    // Team 0 is the owner's team. Entries are swept in the order they are added.
    void TeamThreat(int32_t id, int32_t strength) { fServices.fTeamThreats[0].push_back({id, strength}); }
    bool IsTeamThreat(int32_t id) const
    {
        // Uses find because operator[] would insert an empty list and cannot be called on a const
        // map; a team without a list simply has no threats.
        const auto at = fServices.fTeamThreats.find(0);
        if (at == fServices.fTeamThreats.end())
            return false;
        for (const auto& pair : at->second)
            if (pair.fID == id)
                return true;
        return false;
    }
};

TEST_F(QRBField, ASeekerInTheFieldIsHitAndLeavesTheThreats)
{
    auto& qrb = Field(0, 3.4f);
    Entity(kThreat, 25, 8.0f, 640);
    TeamThreat(kThreat, 10);
    // The field is still forming here, so the seeker at 8, well inside the reach of 15, is
    // untouched and only the raising message is queued.
    qrb.TakeEnergy(0.0f, kStep);
    EXPECT_EQ(Queued().size(), 1u) << "no damage while the field forms";
    qrb.Update(0.125f);
    qrb.TakeEnergy(0.0f, kStep);
    ASSERT_EQ(Queued().size(), 2u);
    EXPECT_EQ(Queued()[1].fId, tNetMsgId::kCreateDirect);
    EXPECT_EQ(Queued()[1].fTarget, kShipID);
    const auto body = Body<tNetMsg_kCreateDirect>(1);
    EXPECT_EQ(body.fTargetID, kThreat);
    EXPECT_EQ(body.fMaxDamage, 12) << "strength 10 absorbed whole: 2 more";
    EXPECT_EQ(body.fSpecialDamageFlags, 8);
    EXPECT_FALSE(IsTeamThreat(kThreat));
    // A charge of 3.4 at setting 0 gives a pool of 12. The seeker costs its strength of 10,
    // leaving 2, although the message carries 12.
    EXPECT_EQ(qrb.GetDamageRemaining(0), 2);
}

TEST_F(QRBField, ASeekerThatSoaksTheFieldUpLeavesNoneForTheNext)
{
    auto& qrb = Field(0, 3.4f);
    qrb.Update(0.125f);
    // Strength 20 each: the first takes the field's 12 points, the second finds it spent.
    Entity(kThreat, 25, 8.0f, 1280);
    // Nearer than the first seeker but listed after it: list order, not distance, decides who
    // meets the field first.
    Entity(kThreat + 1, 25, 6.0f, 1280);
    TeamThreat(kThreat, 20);
    TeamThreat(kThreat + 1, 20);
    qrb.TakeEnergy(0.0f, kStep);
    ASSERT_EQ(Queued().size(), 2u);
    EXPECT_EQ(Body<tNetMsg_kCreateDirect>(1).fTargetID, kThreat);
    EXPECT_EQ(Body<tNetMsg_kCreateDirect>(1).fMaxDamage, 12);
    EXPECT_EQ(qrb.GetActiveFieldStrength(), 0);
    ASSERT_EQ(fServices.fTeamThreats[0].size(), 2u);
    // 20 less the 12 points the field had. A seeker that survives stays listed with its reduced
    // strength.
    EXPECT_EQ(fServices.fTeamThreats[0][0].fStrength, 8);
    EXPECT_EQ(fServices.fTeamThreats[0][1].fStrength, 20) << "no hit once the field is spent";
}

TEST_F(QRBField, ASeekerOutsideTheFieldOrOfAPassingKindIsLeftAlone)
{
    auto& qrb = Field(0, 3.4f);
    qrb.Update(0.125f);
    // Half a unit beyond the reach of 15, while the second entity is well inside and is spared for
    // its weapon type alone.
    Entity(kThreat, 25, 15.5f, 640);
    Entity(kThreat + 1, 0, 3.0f, 640);
    TeamThreat(kThreat, 10);
    TeamThreat(kThreat + 1, 10);
    qrb.TakeEnergy(0.0f, kStep);
    EXPECT_EQ(Queued().size(), 1u);
    EXPECT_EQ(qrb.GetDamageRemaining(0), 12);
}

TEST_F(QRBField, AVortaneShotMeetsTheFieldAndTheRestHitsTheShip)
{
    constexpr int32_t kShot = 40;
    constexpr int32_t kFirer = 50;
    auto& qrb = Field(3, 4.0f);
    ASSERT_EQ(qrb.GetDamageRemaining(0), 12);
    qrb.Update(0.125f);
    Entity(kShot, 16, 20.0f, 0);
    // Clears the property flags that Entity sets for its other users.
    fServices.fThreatEntities[kShot].fPropertyFlags = 0;
    fServices.fShots[kShot] = tFakeShipServices::tShotTraits{kFirer, 20};
    fServices.fOthers[kFirer] = tFakeShipServices::tOther{tVector3{15, 0, 0}, 1, -1};
    fServices.fSurfaceDistances[kFirer] = 15.0f;
    fServices.fSurfaceDistances[kShipID] = 15.0f;
    // The shot is offered through the grid around the ship only, so this covers the third of the
    // sweep's lists.
    fServices.fNeighbours = {kShot};
    fServices.fEntityTargets[kShot] = kShipID;
    // Two draws make one seed, the first in the upper 16 bits: 1 and 2 give 65538. Both damage
    // reports must carry that same seed.
    fServices.fEntityRandomScript = {1, 2};
    qrb.TakeEnergy(0.0f, kStep);
    EXPECT_EQ(qrb.GetDamageRemaining(0), 0);
    const uint32_t seed = (1u << 16) + 2u;
    ASSERT_EQ(fServices.fEntityDamages.size(), 1u);
    // The attacker field packs the radius setting above the ship's id, here 3 * 65536. With
    // setting 0 it is the plain ship id, as the mine test shows.
    EXPECT_EQ(fServices.fEntityDamages[0],
              (tFakeShipServices::tEntityDamage{kShot, kShipID + 3 * 65536,
                                                fServices.World().GetRelativeBearing(kShot, kShipID), 8320, seed, 5}));
    ASSERT_EQ(fServices.fShipDamage.size(), 1u);
    // Strength 20 less the pool of 12 leaves 8 for the ship, reported with the shot as the
    // attacker.
    EXPECT_EQ(fServices.fShipDamage[0], (tFakeShipServices::tShipDamage{
                                            kShot, fServices.World().GetRelativeBearing(kShipID, kShot), 8, seed, 2}));
}

// fStrength is the mine's strength, fLeft the pool afterwards, and fShipHit what reaches the ship,
// where 0 means that no damage report is made at all. Against a pool of 12, strength 10 leaves 2
// in the field and strength 20 empties it and passes 8 on.
struct tMineCase {
    const char* fName;
    int32_t fStrength;
    int32_t fLeft;
    int32_t fShipHit;
};

class QRBMine : public QRBField, public testing::WithParamInterface<tMineCase> {};

TEST_P(QRBMine, AMineIsDestroyedAndWhatTheFieldLeavesHitsTheShip)
{
    constexpr int32_t kMine = 60;
    const tMineCase& c = GetParam();
    auto& qrb = Field(0, 3.4f);
    qrb.Update(0.125f);
    Entity(kMine, -1, 5.0f, 0, false);
    fServices.fClassifications[kMine] = 0x4000 | 1;
    fServices.fMineStrengths[kMine] = c.fStrength;
    // Listed as the ship's threat and not the team's, so the mine is met through the second of the
    // sweep's lists.
    fServices.fShipThreats = {kMine};
    qrb.TakeEnergy(0.0f, kStep);
    EXPECT_EQ(qrb.GetDamageRemaining(0), c.fLeft);
    ASSERT_EQ(fServices.fEntityDamages.size(), 1u);
    EXPECT_EQ(fServices.fEntityDamages[0].fAttackerID, kShipID);
    // The same amount for both strengths: the mine is destroyed whether or not the field could
    // soak it up whole.
    EXPECT_EQ(fServices.fEntityDamages[0].fAmount, 6400);
    EXPECT_EQ(fServices.fEntityDamages[0].fKind, 5);
    if (c.fShipHit == 0) {
        EXPECT_TRUE(fServices.fShipDamage.empty());
        // The checks below index the first damage report, which does not exist in this case.
        return;
    }
    ASSERT_EQ(fServices.fShipDamage.size(), 1u);
    EXPECT_EQ(fServices.fShipDamage[0].fAmount, c.fShipHit);
    EXPECT_EQ(fServices.fShipDamage[0].fAttackerID, kMine);
    EXPECT_EQ(fServices.fShipDamage[0].fKind, 8);
}

INSTANTIATE_TEST_SUITE_P(Cases, QRBMine, testing::Values(tMineCase{"Soaked", 10, 2, 0}, tMineCase{"Through", 20, 0, 8}),
                         [](const auto& info) { return std::string(info.param.fName); });

TEST_F(QRBField, AnEnemyShipTakesThePoolAndASmallCraftItsBoxes)
{
    constexpr int32_t kFrigate = 70;
    constexpr int32_t kFighter = 71;
    auto& qrb = Field(0, 3.4f);
    qrb.Update(0.125f);
    Entity(kFrigate, -1, 5.0f, 128 * 20, false);
    fServices.fShips[kFrigate] = tFakeShipServices::tOtherShip{};
    fServices.fShipThreats = {kFrigate};
    qrb.TakeEnergy(0.0f, kStep);
    ASSERT_EQ(Queued().size(), 2u);
    EXPECT_EQ(Body<tNetMsg_kCreateDirect>(1).fMaxDamage, 12);
    EXPECT_EQ(qrb.GetDamageRemaining(0), 0);
    // The frigate was only on the ship's list before; the hit itself puts it on the team's, with
    // 28 left.
    EXPECT_TRUE(IsTeamThreat(kFrigate)) << "strength 40 minus 12 stays listed";

    // Without this the frigate, now a team threat, would be swept by the second field as well and
    // take its points.
    fServices.fTeamThreats.clear();
    auto& second = Field(0, 3.4f);
    second.Update(0.125f);
    qrb.Update(0.01f);
    Entity(kFighter, -1, 5.0f, 2 * 128, false);
    fServices.fShips[kFighter] = tFakeShipServices::tOtherShip{nullptr, true, 0, false};
    fServices.fShipThreats = {kFighter};
    second.TakeEnergy(0.0f, kStep);
    ASSERT_EQ(Queued().size(), 4u);
    // Two boxes of 128 health cap the damage at 2, so 10 of the 12 points remain. Index 3 follows
    // the first raise, the frigate's hit and the second raise.
    EXPECT_EQ(Body<tNetMsg_kCreateDirect>(3).fMaxDamage, 2);
    EXPECT_EQ(second.GetDamageRemaining(0), 10);
    EXPECT_FALSE(IsTeamThreat(kFighter));
}

TEST_F(QRBField, AfterOneBanksHitTheNextBankAsksTheWorldAgain)
{
    auto& qrb = TwoBanks();
    qrb.SetRadiusSetting(0);
    ASSERT_EQ(qrb.FireAt(kEnemyID, true), tBaseWeapon::kFired);
    ASSERT_EQ(Queued().size(), 2u) << "both banks at once";
    qrb.Update(0.125f);
    Entity(kThreat, 25, 8.0f, 640);
    TeamThreat(kThreat, 10);
    qrb.TakeEnergy(0.0f, kStep);
    // The first bank's field takes the seeker off the team's threats: the second finds none.
    ASSERT_EQ(Queued().size(), 3u);
    EXPECT_EQ(Body<tNetMsg_kCreateDirect>(2).fTargetID, kThreat);
    EXPECT_FALSE(IsTeamThreat(kThreat));
    EXPECT_EQ(qrb.GetDamageRemaining(0), 10);
    // A full 5-point bank at setting 0 holds 20. The second pool staying whole shows that the
    // lists met by the first bank were not reused after its hit.
    EXPECT_EQ(qrb.GetDamageRemaining(1), 20);
}

TEST_F(QRBField, TheBanksOfAPassShareWhatTheirSweepsMetUntilAHit)
{
    auto& qrb = TwoBanks();
    // Bank 0 at the narrowest setting (15 with the ship's radius), bank 1 at the widest (45).
    qrb.SetRadiusSetting(0);
    ASSERT_EQ(qrb.FireAt(kEnemyID, false), tBaseWeapon::kFired);
    // A step of no length ends the time slice, so another bank may be raised, without ageing the
    // first field. Both fields therefore finish forming together.
    qrb.Update(0.0f);
    qrb.SetRadiusSetting(3);
    ASSERT_EQ(qrb.FireAt(kEnemyID, false), tBaseWeapon::kFired);
    qrb.Update(0.125f);
    ASSERT_EQ(Queued().size(), 2u);
    Entity(kThreat, 25, 50.0f, 640);
    Entity(kThreat + 1, 0, 3.0f, 640);
    TeamThreat(kThreat, 10);
    TeamThreat(kThreat + 1, 10);
    qrb.TakeEnergy(0.0f, kStep);
    EXPECT_EQ(Queued().size(), 2u) << "one outside both fields, one of a passing kind";
    // The seeker comes within the wide field: the next pass asks again; its first bank's
    // sweep leaves the seeker alone, the second bank's finds it where the first met it.
    fServices.fSurfaceDistances[kThreat] = 20.0f;
    qrb.TakeEnergy(0.0f, kStep);
    ASSERT_EQ(Queued().size(), 3u);
    EXPECT_EQ(Body<tNetMsg_kCreateDirect>(2).fTargetID, kThreat);
    EXPECT_EQ(qrb.GetDamageRemaining(0), 20);
    // The widest setting spreads the same 5 points thinner: the pool is 15 rather than 20, and the
    // seeker takes 10 of it.
    EXPECT_EQ(qrb.GetDamageRemaining(1), 5);
    EXPECT_FALSE(IsTeamThreat(kThreat));
}

TEST_F(QRBField, FireAtSkipsTheCloakTestThatStopsFire)
{
    auto& qrb = Add<tQRB2>(tQRB2::kWeaponType, 2);
    qrb.SetOnLine();
    fSet.SetQRBCharge(10.0f);
    fServices.fCloaked = true;
    EXPECT_EQ(qrb.Fire(true), tBaseWeapon::kNoTarget);
    qrb.Update(0.0f);
    EXPECT_EQ(qrb.FireAt(kEnemyID, true), tBaseWeapon::kFired);
    ASSERT_EQ(Queued().size(), 2u) << "both banks at once";
    EXPECT_EQ(Body<tNetMsg_kCreateQRB>(0).fTargetID, kEnemyID);
    // The result is kFired even though no bank goes up, so the queue size is what tells whether a
    // field was raised.
    EXPECT_EQ(qrb.FireAt(kEnemyID, true), tBaseWeapon::kFired) << "used this step: nothing raised";
    EXPECT_EQ(Queued().size(), 2u);
    qrb.Update(0.0f);
    EXPECT_EQ(qrb.FireAt(kEnemyID, false), tBaseWeapon::kFired);
    EXPECT_EQ(Queued().size(), 2u) << "no bank ready";
}

TEST_F(QRBField, AFreshlyDamagedGeneratorRefuses)
{
    auto& qrb = Add<tQRB2>(tQRB2::kWeaponType, 2);
    qrb.SetOnLine();
    // Enough charge for a full bank with the generator on line, which leaves the damage flicker as
    // the reason for the refusal.
    fSet.SetQRBCharge(5.0f);
    qrb.StartDamageFlicker();
    ASSERT_GT(qrb.GetDamageFlickerTime(), 0.0f);
    EXPECT_EQ(qrb.Fire(false), tBaseWeapon::kNotUsable);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(QRBField, TheTimeToChargeFollowsTheCapacitor)
{
    auto& qrb = Add<tQRB2>(tQRB2::kWeaponType, 1);
    qrb.SetBankTimers(0, 0.5f, 0.0f);
    fSet.SetQRBCharge(2.0f);
    // With 2 points in the capacitor the bank waits only for its recovery timer.
    EXPECT_FLOAT_EQ(qrb.GetTimeToCharge(0), 0.5f);
    fSet.SetQRBCharge(0.5f);
    fSet.SetDesiredQRBRate(0.0f);
    EXPECT_FLOAT_EQ(qrb.GetTimeToCharge(0), tBaseWeapon::kNeverCharges);
    fSet.SetDesiredQRBRate(0.5f);
    // The wait is the whole capacity over the charging rate, not the missing part: a capacity of
    // 10 would give 20 turns.
    EXPECT_FLOAT_EQ(qrb.GetTimeToCharge(0), fSet.GetMaxQRBCapacity() / 0.5f);
}

TEST_F(QRBField, AnEndedFieldRemovesItsSphere)
{
    auto& qrb = Field(0, 3.4f);
    const int32_t sphere = qrb.GetSphereID(0);
    fServices.fOthers[sphere] = tFakeShipServices::tOther{tVector3{0, 0, 0}, 0, tQRB2::kWeaponType};
    // The sphere must exist in the fake world, since only an entity that still stands is
    // destroyed.
    fServices.fThreatEntities[sphere] = tFakeShipServices::tThreatEntity{};
    // Ten steps make 1.25 turns, past the 0.125 of forming plus 1 of life. The step to spare also
    // shows that the sphere is destroyed just once.
    for (int32_t step = 0; step < 10; ++step)
        qrb.Update(0.125f);
    EXPECT_EQ(fServices.fDestroyed, (std::vector<int32_t>{sphere}));
    EXPECT_EQ(qrb.GetSphereID(0), -1);
}

TEST_F(QRBField, TheShipsFieldsAnswerTheirStrengthAndSoakUpDamage)
{
    // A value no field here has, so the -1 below proves that the call writes the setting even when
    // it finds no field.
    int32_t setting = 7;
    EXPECT_FALSE(nWeapons::GetQRBFieldStrength(fSet, setting));
    EXPECT_EQ(setting, -1);
    auto& first = Field(2, 3.4f);
    auto& second = Field(2, 3.4f);
    first.Update(0.125f);
    second.Update(0.125f);
    EXPECT_TRUE(nWeapons::GetQRBFieldStrength(fSet, setting));
    EXPECT_EQ(setting, 2);
    int32_t absorbed = 0;
    // Both generators' fields pay: two pools of 10 soak up 20 of the 25 points.
    EXPECT_EQ(nWeapons::AbsorbIntoQRBFields(fSet, 25, 2, &absorbed), 5);
    EXPECT_EQ(absorbed, 20);
    // Neither field was raised with setting 1, so the damage comes back whole; the absorbed count
    // may be left out.
    EXPECT_EQ(nWeapons::AbsorbIntoQRBFields(fSet, 5, 1, nullptr), 5);
}

}  // namespace
