// Seekers on a world of fakes: contact by kind, burn-out, damage taken and the end.
#include "common/ProcessSwitches.h"
#include "entity/fired/Seeker.h"
#include "entity/fired/VortaneSeeker.h"
#include "entity/testing/SeekerTestSupport.h"
#include "platform/FileAccess.h"
#include "platform/Folders.h"
#include "platform/testing/FolderTestSupport.h"
#include "weapons/StandInWeapon.h"
#include "weapons/WeaponDamageLog.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nSeekerTest::tSeekerWorld;
using nSeekerTest::tSetShip;

// A drone rack of the first rack kind at mount 3, answering the two drone bytes.
class tTestRack : public tStandInWeapon {
public:
    // The type goes into the first field of the spec record. The drop test passes 27 and expects
    // that number back as the kind of the drones it drops.
    tTestRack(tShipSystems* owner, int32_t type) : tStandInWeapon(owner, tSpecRecord{type, 0, 0}) {}
    bool GetDroneBytes(uint8_t& first, uint8_t& second) const override
    {
        first = 3;
        // The drop test looks for this second byte, 2, as the special damage flags of each dropped
        // drone. Without a rack those flags are 0.
        second = 2;
        return true;
    }
};

// Each test in a folder of its own, where the weapon damage log goes, with the log on.
struct SeekerContactFixture : ::testing::Test {
    // Order matters here: fSaved takes the current folder while the members are initialised,
    // before the constructor body changes it. The destructor body changes back before fFolder
    // itself is destroyed.
    nPlatform::tTestFolder fFolder;
    std::string fSaved = nPlatform::CurrentFolder();
    tSeekerWorld fWorld;
    tSetShip* fShooter = nullptr;
    tSetShip* fTarget = nullptr;

    SeekerContactFixture()
    {
        // EXPECT and not ASSERT, since gtest's fatal assertions cannot be used in a constructor.
        EXPECT_TRUE(nPlatform::ChangeFolder(fFolder.Path()));
        // The switch belongs to the whole process, so the destructor turns it off again. Otherwise
        // later tests in the same run would log too.
        nCommon::ProcessSwitches().fWeaponDamageLog = true;
        fShooter = fWorld.Ship(tSeekerWorld::kShooter, {-100, 0, 0});
        fTarget = fWorld.Ship(tSeekerWorld::kTarget, {0, 0, 0});
    }
    ~SeekerContactFixture() override
    {
        nCommon::ProcessSwitches().fWeaponDamageLog = false;
        nPlatform::ChangeFolder(fSaved);
    }
    std::string Log() const { return nPlatform::ReadFileText(fFolder / nWeapons::kWeaponDamageLogName); }
    // Puts the seeker on its target, runs its post-update and the contact it sends.
    void Touch(tEntity_Seeker& seeker)
    {
        // On the target's own centre the distance is zero, so the touch does not depend on the
        // seeker's speed, heading or radius, and no Update is needed to fly it there.
        seeker.SetPosition(fTarget->GetPosition());
        seeker.PostUpdate();
        // PostUpdate delivers the hit but only sends the contact. The seeker ends or flies on when
        // that contact runs, so checks of fIsAlive or its target need this step.
        fWorld.RunContacts();
    }
};

// One launch and touch, and what must come of it. The factors are what the fake ships answer, so
// each expected hit follows from the row by arithmetic, with no dice.
struct tContactCase {
    const char* fName;
    int32_t fKind;
    float fDamage;
    uint8_t fMode;
    float fEcm;
    bool fCloaked;
    float fCloak;
    bool fCovered;
    int32_t fHit;  // 0: none sent
    bool fEnds;
    // Empty where the row has no log line to look for.
    const char* fLogName;
};

// WithParamInterface and not TestWithParam, because the fixture already derives from
// ::testing::Test and must not get a second such base.
class SeekerContact : public SeekerContactFixture, public ::testing::WithParamInterface<tContactCase> {};

TEST_P(SeekerContact, DeliversTheKindsHitWhereTheTargetIsControlled)
{
    const tContactCase& c = GetParam();
    fWorld.SetOf(*fShooter).fECMFactor = c.fEcm;
    fWorld.SetOf(*fTarget).fCloakFactor = c.fCloak;
    fTarget->fCloaked = c.fCloaked;
    fTarget->fCovered = c.fCovered;
    tEntity_Seeker* seeker = fWorld.Launch(c.fKind, c.fDamage, c.fMode);
    fWorld.fWorld.fGameSeconds = 0.0;
    Touch(*seeker);
    const std::vector<tNetMsg_kDamage> damage = fWorld.Damage();
    if (c.fHit == 0) {
        // A hit below 1 is not sent at all, so a hit of 0 shows as no message, not as a message
        // with amount 0.
        EXPECT_TRUE(damage.empty());
    } else {
        ASSERT_EQ(damage.size(), 1u);
        EXPECT_EQ(damage[0].fAmount, c.fHit);
        EXPECT_EQ(damage[0].fSourceID, tSeekerWorld::kShooter);
        // The key has no fixed value to compare with, so only its range is checked: the top bit is
        // clear, which keeps it at or below 0x7FFFFFFF.
        EXPECT_EQ(damage[0].fKey & 0x80000000u, 0u);
    }
    EXPECT_EQ(seeker->fIsAlive, !c.fEnds);
    if (!c.fEnds) {
        // Two ways to survive a touch: a Vortane charge passes a covered ship and keeps chasing
        // it, while a seeker without damage loses its target (-1) and gets a quarter second more.
        EXPECT_EQ(seeker->GetTargetID(), c.fCovered ? tSeekerWorld::kTarget : -1);
        if (!c.fCovered) {
            EXPECT_DOUBLE_EQ(seeker->GetMaxAge(), 0.25);
        }
    } else {
        // An ended seeker sends exactly one kill, whether it hit or, like the drone at a covered
        // ship, died without hitting.
        EXPECT_EQ(fWorld.Frames(20).size(), 1u);
    }
    if (c.fLogName[0] != '\0') {
        EXPECT_NE(Log().find(std::string(c.fLogName) + " fired from # 1100 at # 1200"), std::string::npos);
    }
}

// Plasma takes the shooter's ECM factor: 30 * 0.5 = 15. At a cloaked target only the cloak factor
// counts: 30 * 0.25 = 7.5, cut to 7; with both it would be 3. The drone ignores ECM (still 12) and
// loses half at a cloaked target (6) whatever the cloak factor is, as 0.25 would give 3. At zero
// damage plasma still ends, whereas Quellon and disruptor fly on.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SeekerContact,
    ::testing::Values(
        tContactCase{"PlasmaFullStrength", 0, 30.0f, 0, 1.0f, false, 1.0f, false, 30, true, "PlasmaTorp"},
        tContactCase{"PlasmaUnderEcmShift", 0, 30.0f, 0, 0.5f, false, 1.0f, false, 15, true, "PlasmaTorp"},
        tContactCase{"PlasmaAtACloakedTarget", 0, 30.0f, 0, 0.5f, true, 0.25f, false, 7, true, "PlasmaTorp"},
        tContactCase{"PlasmaOfTheTableHitsForNothing", 0, 0.0f, 0, 1.0f, false, 1.0f, false, 0, true, "PlasmaTorp"},
        tContactCase{"Quellon", 11, 12.0f, 0, 1.0f, false, 1.0f, false, 12, true, "Quellon Torp"},
        tContactCase{"QuellonWithoutDamageFliesOn", 11, 0.0f, 0, 1.0f, false, 1.0f, false, 0, false, "Quellon Torp"},
        tContactCase{"Disruptor", 19, 6.0f, 0, 1.0f, false, 1.0f, false, 6, true, "Disruptor Bolt"},
        tContactCase{"DisruptorWithoutDamageFliesOn", 19, 0.0f, 0, 1.0f, false, 1.0f, false, 0, false,
                     "Disruptor Bolt"},
        tContactCase{"Vortane", 16, 9.0f, 0, 1.0f, false, 1.0f, false, 9, true, "Vortane"},
        tContactCase{"VortaneUnderQRBCoverageFliesOn", 16, 9.0f, 0, 1.0f, false, 1.0f, true, 0, false, ""},
        tContactCase{"DroneOfTypeThree", 25, 12.0f, 3, 0.5f, false, 1.0f, false, 12, true, "Drone"},
        tContactCase{"DroneAtACloakedTarget", 25, 12.0f, 3, 1.0f, true, 0.25f, false, 6, true, "Drone"},
        tContactCase{"DroneUnderQRBCoverageDiesUnhit", 25, 12.0f, 3, 1.0f, false, 1.0f, true, 0, true, ""},
        tContactCase{"SuicideShuttle", 36, 40.0f, 0, 1.0f, false, 1.0f, false, 40, true, "Suicide Shuttle"},
        tContactCase{"AnyOtherKind", 40, 5.0f, 0, 1.0f, false, 1.0f, false, 5, true, "Default!"}),
    [](const ::testing::TestParamInfo<tContactCase>& info) { return std::string(info.param.fName); });

TEST_F(SeekerContactFixture, ThePlasmaLogTellsTheEcmShift)
{
    fWorld.SetOf(*fShooter).fECMFactor = 0.5f;
    Touch(*fWorld.Launch(0, 30.0f));
    EXPECT_NE(Log().find("Seeking weapon 1300,Damage reduced by 0.500000 due to ECM SHIFT\n"), std::string::npos);
    fWorld.SetOf(*fShooter).fECMFactor = 1.0f;
    // The first torpedo ended at its touch, so the second gets its own id, 1301, which also tells
    // its log line from the first one's.
    Touch(*fWorld.Launch(0, 30.0f, 0, 0, tSeekerWorld::kTarget, 1301));
    EXPECT_NE(Log().find("Seeking weapon 1301,Hit with full strength\n"), std::string::npos);
    // The fake systems note the kind with each question for the ECM factor: two plasma touches
    // leave two entries, both 3.
    EXPECT_EQ(fWorld.SetOf(*fShooter).fECMKinds, (std::vector<int32_t>{3, 3}));
}

TEST_F(SeekerContactFixture, AnAssaultShuttleQueuesItsMenThenHits)
{
    // Mode 1 makes the same kind 36 an assault shuttle. In mode 0 it is the suicide shuttle of the
    // table above, which sends no such expectation of men.
    Touch(*fWorld.Launch(36, 7.0f, 1));
    const std::vector<tNetFrame> men = fWorld.Frames(35);
    ASSERT_EQ(men.size(), 1u);
    // The message goes to the shooter, whose men they are; the ship to be boarded is named only in
    // the body.
    EXPECT_EQ(men[0].fHeader.fTarget, tSeekerWorld::kShooter);
    tNetMsg_kTransportMen body;
    ASSERT_NE(tNetMsg::mStreamIn(body, men[0].fBody.data(), men[0].fBody.size()), kNetStreamRefused);
    EXPECT_EQ(body.fMode, 0);
    EXPECT_EQ(body.fTargetShipID, tSeekerWorld::kTarget);
    EXPECT_EQ(body.fSecondShipID, tSeekerWorld::kShooter);
    EXPECT_EQ(body.fIndex, 4);
    EXPECT_EQ(body.fFlag, 1);
    ASSERT_EQ(fWorld.Damage().size(), 1u);
    EXPECT_EQ(fWorld.Damage()[0].fAmount, 7);
}

// The touch of another machine's ship is that machine's to see: the seeker flies on here
// until its contact comes.
TEST_F(SeekerContactFixture, OnlyTheTargetsControllerDeliversAndLogsButEveryMachineEndsTheSeeker)
{
    // Id 4000 lies in another machine's block, so this machine does not control the ship, while
    // the seeker's default id is one of its own.
    tSetShip* remote = fWorld.Ship(4000, {0, 50, 0});
    tEntity_Seeker* seeker = fWorld.Launch(11, 12.0f, 0, 0, 4000);
    seeker->SetPosition(remote->GetPosition());
    seeker->PostUpdate();
    EXPECT_TRUE(seeker->fIsAlive);
    EXPECT_TRUE(fWorld.Frames(tNetMsgId::kSeekerContact).empty());
    // Plays the part of the target's machine. This contact, not the touch above, is what ends the
    // seeker here.
    fWorld.DeliverContact(*seeker, 4000);
    EXPECT_FALSE(seeker->fIsAlive);
    EXPECT_TRUE(fWorld.Damage().empty());
    // The seeker is this machine's: its kill goes out from here.
    const std::vector<tNetFrame> kills = fWorld.Frames(20);
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(kills[0].fHeader.fTarget, tSeekerWorld::kSeeker);
    EXPECT_EQ(Log(), "");
}

TEST_F(SeekerContactFixture, TheTargetsControllerHitsAnotherMachinesSeekerButLeavesItsKillToThatMachine)
{
    // The reverse of the test before: the target is this machine's, but id 4001 makes the seeker
    // another's. So the damage goes out from here and the kill does not.
    tEntity_Seeker* seeker = fWorld.Launch(11, 12.0f, 0, 0, tSeekerWorld::kTarget, 4001);
    Touch(*seeker);
    EXPECT_FALSE(seeker->fIsAlive);
    ASSERT_EQ(fWorld.Damage().size(), 1u);
    EXPECT_TRUE(fWorld.Frames(20).empty());
}

// Between the touch and its contact's run the seeker still flies here, but the target's
// officers no longer count it as coming; it is hit once and its contact sent once.
TEST_F(SeekerContactFixture, ASeekerWhoseTouchIsSentIsNoLongerIncomingAndTouchesOnce)
{
    tEntity_Seeker* seeker = fWorld.Launch(11, 12.0f);
    EXPECT_EQ(fTarget->GetIncomingSeekers(), std::vector<int32_t>{tSeekerWorld::kSeeker});
    // The second round touches again with the contact still waiting. The mark left by the first
    // touch must stop a second hit and a second contact.
    for (int32_t i = 0; i < 2; ++i) {
        seeker->SetPosition(fTarget->GetPosition());
        seeker->PostUpdate();
    }
    EXPECT_TRUE(seeker->fIsAlive);
    EXPECT_TRUE(seeker->IsContactSent());
    EXPECT_TRUE(fTarget->GetIncomingSeekers().empty());
    EXPECT_EQ(fWorld.Damage().size(), 1u);
    EXPECT_EQ(fWorld.Frames(tNetMsgId::kSeekerContact).size(), 1u);
    fWorld.RunContacts();
    EXPECT_FALSE(seeker->fIsAlive);
    // Running the contact clears the mark, so IsContactSent tells only of a contact still waiting
    // to run.
    EXPECT_FALSE(seeker->IsContactSent());
}

TEST_F(SeekerContactFixture, ADropShuttleDropsSixDronesOnItsControllerWhenItBurnsOut)
{
    fWorld.SetOf(*fShooter).AddWeapon(new tTestRack(&fWorld.SetOf(*fShooter), 27), tShipSystems::kFirstWeaponIndex + 3);
    tEntity_Seeker* shuttle = fWorld.Launch(35, 0.0f);
    // A place where neither ship stands, so the drop point in the messages can only have come from
    // the shuttle.
    shuttle->SetPosition({5, 6, 7});
    fWorld.fWorld.fGameSeconds = 0.25;
    shuttle->PostUpdate();
    EXPECT_FALSE(shuttle->fIsAlive);
    const std::vector<tNetFrame> drops = fWorld.Frames(11);
    ASSERT_EQ(drops.size(), 6u);
    std::vector<int32_t> ids;
    for (std::size_t i = 0; i < drops.size(); ++i) {
        EXPECT_EQ(drops[i].fHeader.fTarget, tSeekerWorld::kShooter);
        // The drops are spaced by their time stamps, 150 apart: 0, 150, 300 and so on up to 750
        // for the sixth.
        EXPECT_DOUBLE_EQ(drops[i].fHeader.fTimeStamp, 150.0 * static_cast<double>(i));
        tNetMsg_kCreateSeekerAtPoint drop;
        ASSERT_NE(tNetMsg::mStreamIn(drop, drops[i].fBody.data(), drops[i].fBody.size()), kNetStreamRefused);
        EXPECT_EQ(drop.fTargetID, tSeekerWorld::kTarget);
        EXPECT_EQ(drop.fWeaponKind, 27);
        EXPECT_EQ(drop.fMode, 0);
        EXPECT_EQ(drop.fMaxDamage, 12);
        EXPECT_EQ(drop.fSpecialDamageFlags, 2);
        EXPECT_EQ(drop.fPoint, tVector3(5, 6, 7));
        ids.push_back(drop.fNewEntityID);
    }
    // std::unique finds only neighbouring duplicates, hence the sort. If it returns the end, all
    // six new ids differ.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
}

TEST_F(SeekerContactFixture, ADropShuttleWithoutARackDropsKind25)
{
    tEntity_Seeker* shuttle = fWorld.Launch(35, 0.0f);
    fWorld.fWorld.fGameSeconds = 0.25;
    shuttle->PostUpdate();
    const std::vector<tNetFrame> drops = fWorld.Frames(11);
    ASSERT_EQ(drops.size(), 6u);
    tNetMsg_kCreateSeekerAtPoint drop;
    ASSERT_NE(tNetMsg::mStreamIn(drop, drops[5].fBody.data(), drops[5].fBody.size()), kNetStreamRefused);
    EXPECT_EQ(drop.fWeaponKind, 25);
    EXPECT_EQ(drop.fSpecialDamageFlags, 0);
}

TEST_F(SeekerContactFixture, AWildWeaselLivesOneSecondMoreInactiveOthersRunOutOfFuel)
{
    tEntity_Seeker* weasel = fWorld.Launch(37, 0.0f, 0, 0, -1);
    fWorld.fWorld.fGameSeconds = 0.5;
    weasel->PostUpdate();
    EXPECT_EQ(fShooter->GetWildWeasel(), tSeekerWorld::kSeeker);
    // The first burn-out does not kill the weasel: it goes inactive, its shooter forgets it, and
    // it gets one second more, which is over at 4.0.
    fWorld.fWorld.fGameSeconds = 3.0;
    weasel->PostUpdate();
    EXPECT_TRUE(weasel->fIsAlive);
    EXPECT_FALSE(weasel->IsActive());
    EXPECT_DOUBLE_EQ(weasel->GetMaxAge(), 1.0);
    EXPECT_EQ(fShooter->GetWildWeasel(), -1);
    fWorld.fWorld.fGameSeconds = 4.0;
    weasel->PostUpdate();
    EXPECT_FALSE(weasel->fIsAlive);

    // Launched with the clock at 4.0, so the step at 4.25 finds it a quarter second old, which is
    // past its life.
    tEntity_Seeker* quellon = fWorld.Launch(11, 5.0f, 0, 0, tSeekerWorld::kTarget, 1301);
    fWorld.fWorld.fGameSeconds = 4.25;
    quellon->PostUpdate();
    EXPECT_FALSE(quellon->fIsAlive);
    EXPECT_NE(Log().find("Seeking weapon 1301,ran out of fuel!\n"), std::string::npos);
}

struct tDamageCase {
    const char* fName;
    int32_t fKind;
    uint16_t fAmount;
    uint8_t fDamageKind;
    int32_t fHealthLeft;
    int32_t fAccrued;
    bool fAlive;
};

class SeekerDamage : public SeekerContactFixture, public ::testing::WithParamInterface<tDamageCase> {};

TEST_P(SeekerDamage, TakesDamageByKind)
{
    const tDamageCase& c = GetParam();
    // Plasma health is kept in 1/128 points, so a launch with 12 points starts at 12 * 128 = 1536.
    tEntity_Seeker* seeker = fWorld.Launch(c.fKind, 12.0f, 0, 0, tSeekerWorld::kTarget);
    seeker->ApplyDamage(0, c.fAmount, 0, c.fDamageKind, -1);
    EXPECT_EQ(seeker->GetHealth(), c.fHealthLeft);
    EXPECT_EQ(seeker->GetDamageAccrued(), c.fAccrued);
    EXPECT_EQ(seeker->fIsAlive, c.fAlive);
}

// Plasma keeps its health and adds the damage up instead, except for kind 8, which it ignores. A
// drone does lose health, 64 a point: 2 points leave 128, so it began with 256, and 4 points bring
// it to 0 and end it.
INSTANTIATE_TEST_SUITE_P(Kinds, SeekerDamage,
                         ::testing::Values(tDamageCase{"MineBlastLeavesPlasmaAlone", 0, 5, 8, 1536, 0, true},
                                           tDamageCase{"PlasmaAccrues", 0, 5, 0, 1536, 5, true},
                                           tDamageCase{"DroneLoses64PerPoint", 25, 2, 8, 128, 0, true},
                                           tDamageCase{"DroneShotDown", 25, 4, 0, 0, 0, false}),
                         [](const ::testing::TestParamInfo<tDamageCase>& info) {
                             return std::string(info.param.fName);
                         });

TEST_F(SeekerContactFixture, AVortaneChargeTakesItsPackedSourceAndDiesIntoABlast)
{
    tEntity_VortaneSeeker* charge = fWorld.Launch<tEntity_VortaneSeeker>(16, 9.0f);
    charge->SetPosition({4, 5, 6});
    // The source packs two numbers: the high half, 3, becomes the accrued damage and the low half,
    // 0x0BB8 = 3000, the new target.
    charge->ApplyDamage(0, 1, 0, 0, 0x00030BB8);
    EXPECT_FALSE(charge->fIsAlive);
    EXPECT_EQ(charge->GetDamageAccrued(), 3);
    EXPECT_EQ(charge->GetTargetID(), 3000);
    EXPECT_EQ(charge->GetHealth(), 0);
    ASSERT_NE(fWorld.fFx.Last("VortaneBlast"), nullptr);
    EXPECT_EQ(fWorld.fFx.fVortaneTarget, 3000);
    // The charge is gone from the front of the manager's entities; what is found there is the
    // blast, at the charge's place and with its new target.
    tEntity* blast = fWorld.fWorld.fManager.FirstEntity();
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->GetClassType(), 7);
    EXPECT_EQ(blast->GetPosition(), tVector3(4, 5, 6));
    EXPECT_EQ(blast->GetTargetID(), 3000);
}

TEST_F(SeekerContactFixture, AnActiveWildWeaselExplodesInPlaceUpTo10000)
{
    tEntity_Seeker* weasel = fWorld.Launch(37, 0.0f, 0, 0, -1);
    // 10000 is the largest amount that still makes the weasel explode in place, alive for a
    // quarter second; one point more, below, ends it at once.
    weasel->ApplyDamage(0, 10000, 0, 0, -1);
    EXPECT_TRUE(weasel->fIsAlive);
    EXPECT_TRUE(weasel->IsExploding());
    EXPECT_EQ(weasel->GetSpeed(), 0.0f);
    EXPECT_FALSE(weasel->HasPropertyFlag(kPropertyTargetable));
    EXPECT_DOUBLE_EQ(weasel->GetMaxAge(), 0.25);
    tEntity_Seeker* other = fWorld.Launch(37, 0.0f, 0, 0, -1, 1301);
    other->ApplyDamage(0, 10001, 0, 0, -1);
    EXPECT_FALSE(other->fIsAlive);
}

TEST_F(SeekerContactFixture, InANebulaTheTargetsControllerChipsItEveryTenthOfASecond)
{
    fWorld.fWorld.fSlots.fNebulaActive = [] { return true; };
    tEntity_Seeker* plasma = fWorld.Launch(0, 30.0f);
    tEntity_Seeker* remote = fWorld.Launch(0, 30.0f, 0, 0, 4000, 1301);
    fWorld.Ship(4000, {0, 500, 0});
    // Forty steps of 0.01 cover 0.01 to 0.40 seconds. With a tick of 0.1 that allows at most four
    // chips.
    for (int32_t step = 0; step < 40; ++step) {
        fWorld.fWorld.fGameSeconds = 0.01 * (step + 1);
        plasma->PostUpdate();
        remote->PostUpdate();
    }
    const std::vector<tNetMsg_kDamage> damage = fWorld.Damage();
    // The chips are diced, so the test checks bounds and not exact values: some damage, in
    // multiples of 3, up to 9 each.
    EXPECT_FALSE(damage.empty());
    EXPECT_LE(damage.size(), 4u);
    for (const tNetMsg_kDamage& chip : damage) {
        EXPECT_EQ(chip.fSourceID, -1);
        EXPECT_EQ(chip.fKind, 0);
        EXPECT_EQ(chip.fAmount % 3, 0);
        EXPECT_LE(chip.fAmount, 9);
    }
    // Both torpedoes flew in the nebula, but only the one whose target is controlled here may be
    // chipped from here; the one chasing ship 4000 gets nothing.
    for (const tNetFrame& frame : fWorld.Frames(14))
        EXPECT_EQ(frame.fHeader.fTarget, tSeekerWorld::kSeeker);
}

}  // namespace
