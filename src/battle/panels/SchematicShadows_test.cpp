/*
 * Tests the state that ship shadows derive from a ship: weapon readiness, arcs and groups, the
 * power-up, the shields, and the target with how much is known of it. The weapon summary, observer
 * levels and picture names are tested beside them. The shadow tests arrange weapons, officers or
 * ships in the kit's world, point a shadow at the kit's ship with Watch or Update, and read the
 * results after an update. Where a test binds weapons itself, Watch comes before BindWeapons, and
 * both come before a mount is used. Mounts and facings are counted from 0 throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "Vantor/Base/StrMgr/StrMgrTestSupport.h"
#include "battle/panels/MultiplePanels.h"
#include "battle/panels/SchematicShadows.h"
#include "battle/panels/testing/Area6Kit.h"
#include "battle/screen/StateTactical.h"
#include "entity/core/EntityMgr.h"
#include "fx/hud/HUDText.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/officers/ScienceOfficerSystem.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/systems/ShieldSystem.h"
#include "shipsys/testing/ShieldTestSupport.h"

namespace nSchematicShadowsTest {
namespace {

using namespace nSchematicShadow;

// A weapon whose charge stages the test sets.
class tStagedWeapon : public tStandInWeapon {
public:
    using tStandInWeapon::tStandInWeapon;
    // ElementCharge counts stages from 1 while the array counts from 0, so charges[0] goes to
    // stage 1. All four values are written even when the weapon uses fewer stages.
    void SetStages(float maximum, const std::array<float, 4>& charges)
    {
        SetMaxCharge(maximum);
        for (int32_t stage = 0; stage < 4; ++stage)
            ElementCharge(stage + 1) = charges[static_cast<size_t>(stage)];
    }
};

// A science officer whose charge the test sets.
class tScanningScience : public tScienceOfficerSystem {
public:
    explicit tScanningScience(tShipSystems* owner) : tScienceOfficerSystem(owner, nullptr, nullptr, 0) {}
    // Writes the charge field directly, so a test can change the scan between samples without
    // running the officer. The threshold test passes 3 for a full scan and 0 for none.
    void Charge(float charge) { fCharge = charge; }
};

// The lines a text list was given, with their colours.
class tRecordingList : public tHUDText_Base {
public:
    // The summary test writes twice into one list and expects 2 and then 4 lines, so the writer
    // has to clear the list through this call.
    void mClear() override { fLines.clear(); }
    // Text and colour are copied, so the record stays valid after the writer's buffers change or
    // go out of scope.
    void mAddLine(const char* text, const uint32_t* colour) override { fLines.push_back({text, *colour}); }
    // UTF-16 lines are dropped, so the line counts in the tests cover narrow text only.
    void mAddLine(const char16_t*, const uint32_t*) override {}
    bool mDraw(tGLSurface*) override { return true; }
    void mSetRect(int32_t, int32_t, int32_t, int32_t) override {}
    struct tLine {
        std::string fText;
        uint32_t fColour;
    };
    std::vector<tLine> fLines;
};

class SchematicShadowTest : public nArea6Kit::tArea6Kit {
protected:
    static constexpr int32_t kEnemy = kShip + 7;

    void SetUp() override
    {
        tArea6Kit::SetUp();
        // Team 0 is the player's side. Enemy() uses team 1, and a second ship put on team 0 counts
        // as another own observer.
        fShip->SetTeam(0, 0);
    }
    void TearDown() override
    {
        // The observer flag is static and makes a ship fully known at any distance, so it would
        // change the levels in later tests if it stayed set.
        tState_Namespace_Tactical::tState_Tactical::SetObserver(false);
        tArea6Kit::TearDown();
    }
    // A weapon of three boxes on line at the mount (0 to 24) with elements + 1 stages.
    tStagedWeapon* Staged(int32_t type, int32_t mount, int32_t elements = 0)
    {
        // Mounts count from 0, so mount 24 is the twenty-fifth weapon slot. The elements argument
        // is the index of the last stage: 0 makes one stage, 2 makes three.
        auto* weapon = Weapon<tStagedWeapon>(type, tShipSystems::kFirstWeaponIndex + mount, elements);
        weapon->SetHealthAndMaximum(3 * tIndividualShipSystem::kHealthPerBox);
        weapon->SetLastElementIndex(elements);
        weapon->SetOnLine();
        return weapon;
    }
    tEntityShip* Enemy(const tVector3& at)
    {
        tEntityShip* enemy = fWorld.AddShip(kEnemy, at);
        enemy->SetTeam(1, 0);
        return enemy;
    }
};

// fElements is the last stage's index. fHealth is the display mode expected: 0 when all the
// weapon's stages are full, 3 when one is short.
struct tStageCase {
    int32_t fElements;
    std::array<float, 4> fCharges;
    int32_t fHealth;
};

// Only the stages a weapon has count towards readiness. With three stages, charges of 4, 4 and 3
// out of 4 give mode 3, while 4, 4 and 4 give mode 0 although the unused fourth value is 0.
TEST_F(SchematicShadowTest, AReadyWeaponShowsNotReadyUntilEveryStageIsFull)
{
    const tStageCase cases[] = {
        {2, {4.0f, 4.0f, 3.0f, 0.0f}, 3},
        {2, {4.0f, 4.0f, 4.0f, 0.0f}, 0},
        {0, {4.0f, 0.0f, 0.0f, 0.0f}, 0},
        {1, {4.0f, 0.0f, 0.0f, 0.0f}, 3},
    };
    for (const tStageCase& c : cases) {
        tStagedWeapon* weapon = Staged(2, 4, c.fElements);
        weapon->SetStages(4.0f, c.fCharges);
        tShadowPlayer shadow;
        shadow.Watch(fShip);
        shadow.BindWeapons(nullptr);
        shadow.UpdateWeapon(4, false);
        EXPECT_EQ(shadow.Weapon(4).fDisplayMode, c.fHealth) << c.fElements << " " << c.fCharges[2];
        EXPECT_EQ(shadow.Weapon(4).fBarrelCount, c.fElements + 1);
        // The first stage holds 4 of 4 in each case, so the fraction is 1 even where a later stage
        // is empty. It is therefore no sign that the weapon is ready.
        EXPECT_FLOAT_EQ(shadow.Weapon(4).fChargeFraction, 1.0f);
    }
}

// Both weapons get the same arc code, so the zero shown for type 22 comes from its type and not
// from a missing arc. An empty mount reports type -1.
TEST_F(SchematicShadowTest, TheArcsLeaveTheMissileTypesAtZeroAndTheLastMountIsWeapon25)
{
    tStagedWeapon* disruptor = Staged(2, 0);
    tStagedWeapon* missile = Staged(22, 24);
    ASSERT_TRUE(disruptor->SetArcCode(5));
    ASSERT_TRUE(missile->SetArcCode(5));
    tShadowPlayer shadow;
    shadow.Watch(fShip);
    shadow.BindWeapons(nullptr);
    EXPECT_EQ(shadow.Weapon(24).fWeaponType, 22);
    EXPECT_EQ(shadow.Weapon(1).fWeaponType, -1);
    shadow.ShowArcs(true);
    EXPECT_EQ(shadow.Weapon(0).fFiringArc, disruptor->GetArcCode());
    // Without this check the comparison above would also pass if both sides were 0.
    EXPECT_NE(shadow.Weapon(0).fFiringArc, 0);
    EXPECT_EQ(shadow.Weapon(24).fFiringArc, 0);
    shadow.ShowArcs(false);
    EXPECT_EQ(shadow.Weapon(0).fFiringArc, 0);
}

TEST_F(SchematicShadowTest, AGroupOfOneShowsItsWeaponsPanelAndOfTwoTheMultiplePanel)
{
    tStagedWeapon* first = Staged(2, 0);
    tStagedWeapon* second = Staged(2, 3);
    tShadowPlayer shadow;
    shadow.Watch(fShip);
    shadow.BindWeapons(nullptr);
    shadow.AddToWeaponGroup(6, 3);
    EXPECT_EQ(shadow.Weapon(3).fGroups[6], 1);
    // The first weapon is selected beforehand to show that choosing a group replaces the selection
    // and does not add to it.
    first->SetSelected(true);
    shadow.SelectWeaponGroup(6);
    EXPECT_FALSE(first->IsSelected());
    EXPECT_TRUE(second->IsSelected());
    EXPECT_EQ(Scene(), "A6_DISRUPTOR");

    first->SetSelected(true);
    // Storing takes the current selection: mount 3 is still selected from group 6 and mount 0 was
    // just added, so group 7 holds both.
    shadow.StoreWeaponGroup(7);
    EXPECT_EQ(shadow.Weapon(0).fGroups[7], 1);
    EXPECT_EQ(shadow.Weapon(3).fGroups[7], 1);
    // Both weapons are deselected so that the selection checked below can only come from the
    // stored group.
    second->SetSelected(false);
    first->SetSelected(false);
    shadow.SelectWeaponGroup(7);
    EXPECT_TRUE(first->IsSelected() && second->IsSelected());
    EXPECT_NE(dynamic_cast<tMultiplePanel*>(CurrentArea6Panel()), nullptr) << Scene();

    shadow.RemoveFromWeaponGroup(6, 3);
    EXPECT_EQ(shadow.Weapon(3).fGroups[6], 0);
    // Removal empties the mount's slot but keeps the group itself, which is dereferenced here.
    EXPECT_EQ((*fShip->GetWeaponGroup(6))[3], nullptr);
}

// For a ship driven here, updates during the power-up take weapons off line. In observer mode
// neither that nor the group calls may reach the ship, so the weapon stays on line and group 6
// does not come into being. The shadow's own power-up still reaches its end.
TEST_F(SchematicShadowTest, WatchingAShipDrivenElsewhereChangesNothingOfIt)
{
    tStagedWeapon* weapon = Staged(2, 0);
    weapon->SetSelected(false);
    fServices.fObserverMode = true;
    tShadowPlayer shadow;
    shadow.Update();
    shadow.Update();
    shadow.FinishPowerUp();
    shadow.StoreWeaponGroup(2);
    shadow.AddToWeaponGroup(6, 0);
    EXPECT_TRUE(weapon->IsOnLine());
    EXPECT_FALSE(weapon->IsSelected());
    EXPECT_EQ(fShip->GetWeaponGroup(6), nullptr);
    EXPECT_EQ(shadow.PowerUpStep(), kPowerUpEnd);
}

TEST_F(SchematicShadowTest, ThePowerUpStepsEveryTenCallsAndEndsWithAllWeaponsSelected)
{
    tStagedWeapon* first = Staged(2, 0);
    tStagedWeapon* second = Staged(2, 3);
    tShadowPlayer shadow;
    shadow.Watch(fShip);
    shadow.BindWeapons(nullptr);
    std::vector<int32_t> steps;
    int32_t calls = 0;
    // The cap of 200 is well above the 73 calls expected, so a power-up that stalls fails the
    // checks below instead of hanging the test.
    while (shadow.IsPoweringUp() && calls < 200) {
        shadow.StepPowerUp();
        ++calls;
        // A step is recorded only when it differs from the last one, so a step held for ten calls
        // appears once, and one that is skipped or returned to shows in the list.
        if (steps.empty() || steps.back() != shadow.PowerUpStep())
            steps.push_back(shadow.PowerUpStep());
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Six steps of ten calls, one call for each mount (neither has a control here) and
    // one when none is left, ten more for the last step.
    EXPECT_EQ(calls, 60 + 3 + 10);
    EXPECT_TRUE(first->IsSelected() && second->IsSelected());
    EXPECT_NE(dynamic_cast<tMultiplePanel*>(CurrentArea6Panel()), nullptr) << Scene();
}

TEST_F(SchematicShadowTest, WeaponsStayOffLineWhileThePowerUpRunsAndAKeyEndsIt)
{
    tStagedWeapon* weapon = Staged(2, 0);
    tShadowPlayer shadow;
    shadow.Update();
    // The weapon is put on line after the first update, so the second has to take it off again:
    // the power-up enforces this on later updates too, not just when it starts.
    weapon->SetOnLine();
    shadow.Update();
    EXPECT_FALSE(weapon->IsOnLine());
    EXPECT_TRUE(shadow.IsPoweringUp());
    shadow.FinishPowerUp();
    EXPECT_FALSE(shadow.IsPoweringUp());
    EXPECT_EQ(shadow.PowerUpStep(), kPowerUpEnd);
    // The same two calls as during the power-up now leave the weapon on line, which shows that the
    // hold ended with it.
    weapon->SetOnLine();
    shadow.Update();
    EXPECT_TRUE(weapon->IsOnLine());
    EXPECT_EQ(shadow.AlertLevel(), 2);
}

TEST_F(SchematicShadowTest, TheSummaryNamesRangeShiftsAndEachSelectedType)
{
    tStagedWeapon* weapon = Staged(2, 0);
    weapon->SetSelected(true);
    Staged(2, 5)->SetSelected(true);
    // An unselected weapon of another type must not add a line; the list sizes below would show
    // it.
    Staged(7, 1)->SetSelected(false);
    // The count is the boxes of the type's selected weapons.
    const std::string count = std::to_string(2 * weapon->GetIntactBoxes()) + "X ";
    tRecordingList list;
    WriteWeaponSummary(*fShip, list);
    // With no target the list holds an empty first line and one line for type 2. The two weapons
    // of that type share the line, so three intact boxes on each give "6X ".
    ASSERT_EQ(list.fLines.size(), 2u);
    EXPECT_EQ(list.fLines[0].fText, "");
    EXPECT_EQ(list.fLines[0].fColour, 0xFFFFFF00u);
    EXPECT_EQ(list.fLines[1].fText.substr(0, count.size()), count);

    Enemy({0, 0, 200});
    fShip->SetTargetID(kEnemy);
    WriteWeaponSummary(*fShip, list);
    // A target adds the two shift lines, which moves the type line from index 1 to index 3.
    ASSERT_EQ(list.fLines.size(), 4u);
    EXPECT_EQ(list.fLines[0].fColour, 0xFFFF0000u);
    EXPECT_NE(list.fLines[0].fText.find(", "), std::string::npos);
    EXPECT_EQ(list.fLines[1].fText, "Defense Shift: 0");
    EXPECT_EQ(list.fLines[1].fColour, 0xFF00FF00u);
    EXPECT_EQ(list.fLines[2].fText, "Attack Shift: 0");
    EXPECT_EQ(list.fLines[2].fColour, 0xFFFF0000u);
    const std::string& line = list.fLines[3].fText;
    EXPECT_EQ(line.substr(0, count.size()), count);
    EXPECT_EQ(line.back(), ' ');
    EXPECT_NE(line.find(" ("), std::string::npos);
}

// With a string table: the range line is the table's two texts around the range and the
// speed printed as "%.1f" prints them, each type line "%dX " + the table's name + " %d-%d (%d) ".
TEST_F(SchematicShadowTest, TheSummaryPrintsTheTablesTextsAndTheNumbersAsPrintfDoes)
{
    nPlatform::tTestFolder temp;
    SetCRTFileRootForTesting(temp.Path());
    // The texts the test looks for are HUDText 6 and 7 and Powerup 7; the numbered entries before
    // them are left empty. %Weapon% is replaced by the type number, giving "Type 2" and "Type 7".
    nTestFiles::WriteUtf16(temp / "strings.txt", u"|HUDText|0\n||1\n||2\n||3\n||4\n||5\n||Range \n|| at \n"
                                                 u"|Powerup|0\n||1\n||2\n||3\n||4\n||5\n||6\n||7\n||Type %Weapon%\n");
    // Declared before the string manager, so it is destroyed after it. The parts are selected and
    // started before the table is loaded through the instance.
    tPart::tRegistrySandbox sandbox;
    tgStrManager part;
    tPart::mSelectAll();
    tPart::mStartAll();
    ASSERT_TRUE(tStrManagerPart::Instance()->mLoadFile("strings.txt", false));
    // Written in type order, not mount order.
    Staged(7, 0)->SetSelected(true);
    tStagedWeapon* weapon = Staged(2, 1);
    weapon->SetSelected(true);
    tEntityShip* enemy = Enemy({0, 0, 200});
    fShip->SetTargetID(kEnemy);
    tRecordingList list;
    // Ranges whose tenths fall on a tie (rounded to the even digit), and one too far for
    // whole tenths.
    const float radii = fShip->GetRadius() + enemy->GetRadius();
    // A centre distance of radii + 2.5 leaves a range of 2.5, a tenth of which is 0.25 and prints
    // as "0.2". In the same way radii + 7.5 gives 0.75 and "0.8", and radii + 192.5 gives 19.25
    // and "19.2".
    for (const float z :
         {200.0f, 1234.56f, 98765.43f, 3.0e7f, radii + 2.5f, radii + 7.5f, radii + 192.5f, radii + 1.0f, 3.0e37f}) {
        enemy->SetPositionXYZ(0, 0, z);
        WriteWeaponSummary(*fShip, list);
        ASSERT_EQ(list.fLines.size(), 5u);
        EXPECT_NE(list.fLines[4].fText.find("X Type 7 "), std::string::npos) << list.fLines[4].fText;
        // The expected text is built from the distance the entity manager measures, not from z, so
        // rounding in the positions cannot cause a false mismatch.
        const float distance = fShip->Manager().SurfaceDistanceByID(fShip->fID, kEnemy);
        std::array<char, 128> expected{};
        // Two spaces follow the comma: one belongs to the writer's separator, the other starts the
        // table's " at ".
        std::snprintf(expected.data(), expected.size(), "Range %.1f,  at %.1f", static_cast<double>(distance / 10.0f),
                      static_cast<double>(enemy->GetSpeed() / 10.0f));
        EXPECT_EQ(list.fLines[0].fText, expected.data()) << z;
        const std::string& line = list.fLines[3].fText;
        int32_t count = 0, low = 0, high = 0, mean = 0;
        // sscanf accepts differing amounts of white space and does not report a missing end after
        // the fourth number. Printing the four numbers again and comparing whole strings catches
        // both.
        ASSERT_EQ(std::sscanf(line.c_str(), "%dX Type 2 %d-%d (%d) ", &count, &low, &high, &mean), 4) << line;
        std::snprintf(expected.data(), expected.size(), "%dX Type 2 %d-%d (%d) ", count, low, high, mean);
        EXPECT_EQ(line, expected.data());
        // Only one weapon of type 2 is selected here, so the count is that weapon's own boxes.
        EXPECT_EQ(count, weapon->GetIntactBoxes());
    }
    tPart::mStopAll();
    SetCRTFileRootForTesting("");
}

// fScan runs from 0 to 1, fRank 0 means no officer, and fLevel goes from 0, fully known, to 13,
// nothing known.
struct tObserverCase {
    float fDistance;
    float fScan;
    int32_t fRank;
    int32_t fLevel;
};

TEST_F(SchematicShadowTest, AnObserversLevelFollowsItsDistanceAndScienceOfficer)
{
    // The level is the place of the first limit the distance does not exceed: 350 falls within
    // 400, which is level 10. Rank 1 makes that one worse, rank 4 one better and rank 5 two
    // better, with 0 as the floor. A scan shortens the distance first: 600 at rank 5 counts as 600
    // x 0.7 = 420, level 11, and less 2 gives 9. A distance that is not a number counts as nothing
    // known.
    const tObserverCase cases[] = {
        {350.0f, 0.0f, 0, 10}, {1001.0f, 0.0f, 0, 13}, {1000.0f, 0.0f, 0, 12}, {50.0f, 0.0f, 0, 2},
        {0.0f, 0.0f, 0, 0},    {900.0f, 0.0f, 5, 10},  {600.0f, 1.0f, 5, 9},   {350.0f, 0.0f, 1, 11},
        {350.0f, 0.0f, 4, 9},  {-5.0f, 0.0f, 5, 0},    {NAN, 0.0f, 0, 13},     {1.0e12f, 1.0f, 2, 13},
    };
    for (const tObserverCase& c : cases)
        EXPECT_EQ(ObserverLevel(c.fDistance, c.fScan, c.fRank), c.fLevel) << c.fDistance << " " << c.fRank;
    // A near observer without an officer, then a far one with a rank-5 officer: each
    // starts from 12, so the near one's level stands.
    EXPECT_EQ(std::min(ObserverLevel(50.0f, 0.0f, 0), ObserverLevel(900.0f, 0.0f, 5)), 2);
}

TEST_F(SchematicShadowTest, TheInformationLevelIsTheBestOfTheOwnSidesObservers)
{
    EXPECT_EQ(GetShipInformationLevel(nullptr), kNothingKnown);
    tEntityShip* enemy = Enemy({0, 0, 360});
    const float distance = fWorld.fManager.SurfaceDistance(fShip, enemy);
    // Level 10 covers distances above 300 and up to 400. These asserts confirm that 360 between
    // centres, less both radii, falls in that band.
    ASSERT_GT(distance, 300.0f);
    ASSERT_LE(distance, 400.0f);
    EXPECT_EQ(GetShipInformationLevel(enemy), 10);
    enemy->SetPosition({0, 0, 5000});
    EXPECT_EQ(GetShipInformationLevel(enemy), kNothingKnown);
    tState_Namespace_Tactical::tState_Tactical::SetObserver(true);
    EXPECT_EQ(GetShipInformationLevel(enemy), 0);
    tState_Namespace_Tactical::tState_Tactical::SetObserver(false);
    // The observer flag was cleared first, so level 0 here comes from the film state, at a
    // distance that otherwise gives nothing known.
    fServices.fFilmState = 1;
    EXPECT_EQ(GetShipInformationLevel(enemy), 0);
}

TEST_F(SchematicShadowTest, TheInformationLevelIsTheBestObserversLevelOnEitherSideOfEveryThreshold)
{
    // The own ship with an officer of each rank (0: none), at a full scan and at none,
    // looks at the enemy from just inside and just outside each threshold, scaled by the
    // officer's factor; a second own ship, met first, knows 1, 7, 11 or nothing already.
    auto* science = fSet.Add(new tScanningScience(&fSet));
    tEntityShip* enemy = Enemy({0, 0, 500});
    tEntityShip* other = fWorld.AddShip(kEnemy + 1, {5000, 0, 500});
    other->SetTeam(0, 0);
    // Each limit's index is its level, and the limit itself still belongs to it: a distance of
    // 1000 gives 12, anything beyond gives 13.
    const std::array<float, 13> thresholds = {0, 40, 60, 80, 100, 120, 140, 160, 200, 300, 400, 500, 1000};
    const std::array<float, 5> offsets = {-1.0f, -0.002f, 0.0f, 0.002f, 1.0f};
    const std::array<float, 4> others = {35.0f, 150.0f, 450.0f, 5000.0f};
    // What a full scan takes off the distance by rank: where the samples go.
    const std::array<float, 6> rankFactors = {0.0f, 0.22f, 0.26f, 0.26f, 0.28f, 0.3f};
    int32_t checked = 0;
    for (int32_t rank = 0; rank <= 5; ++rank) {
        // Rank 0 stands for a ship without an officer, so the set's pointer is cleared instead of
        // leaving an officer of rank 0 in place.
        fSet.fScience = rank > 0 ? science : nullptr;
        science->SetOfficerRank(rank);
        for (const float scan : {0.0f, 1.0f}) {
            // Without an officer there is no scan to test. Skipping this pair leaves 6 x 2 - 1 =
            // 11 pairs of rank and scan, the 11 in the final count.
            if (rank == 0 && scan > 0.0f)
                continue;
            science->Charge(3.0f * scan);
            const float factor = 1.0f - scan * rankFactors[static_cast<size_t>(rank)];
            for (const float threshold : thresholds) {
                for (const float offset : offsets) {
                    // Dividing by the factor puts the sample where the scan brings it back to the
                    // threshold: at rank 5 with a full scan, 400 / 0.7 is about 571.4. For
                    // threshold 0 the negative offsets are clamped to 0.
                    const float distance = std::max(0.0f, threshold / factor + offset);
                    // The surface distance leaves out both radii, so they are added to get the
                    // distance between centres.
                    enemy->SetPosition({0, 0, distance + fShip->GetRadius() + enemy->GetRadius()});
                    // Measured again because float rounding can carry a sample across a threshold
                    // that is only 0.002 away or met exactly.
                    const float own = fWorld.fManager.SurfaceDistance(fShip, enemy);
                    for (const float apart : others) {
                        const tVector3 at = enemy->GetPosition();
                        // The second ship is placed beside the enemy along x and moves with it, so
                        // its distance to the enemy does not depend on the sample's z.
                        other->SetPosition({at.fX + apart + other->GetRadius() + enemy->GetRadius(), at.fY, at.fZ});
                        const int32_t best =
                            std::min(ObserverLevel(fWorld.fManager.SurfaceDistance(other, enemy), 0.0f, 0),
                                     ObserverLevel(own, scan, rank));
                        EXPECT_EQ(GetShipInformationLevel(enemy), best)
                            << "rank " << rank << " scan " << scan << " at " << own << " other " << apart;
                        ++checked;
                    }
                }
            }
        }
    }
    // 2860 checks in all. The count fails if a change to the loops or tables silently drops
    // samples.
    EXPECT_EQ(checked, 11 * 13 * 5 * 4);
}

TEST_F(SchematicShadowTest, TheTargetShadowFollowsThePlayersTargetAndItsLevelsTrend)
{
    tShadowTarget shadow;
    shadow.Update();
    EXPECT_EQ(shadow.GetHullType(), -1);
    EXPECT_EQ(shadow.GetSubject(), nullptr);
    tEntityShip* enemy = Enemy({0, 0, 150});
    fShip->SetTargetID(kEnemy);
    shadow.Update();
    EXPECT_EQ(shadow.GetSubject(), enemy);
    // The race is shifted up by one so that 0 can mean no target, as the last check shows.
    EXPECT_EQ(shadow.ShipRace(), enemy->GetRace() + 1);
    EXPECT_LT(shadow.Level(), kNothingKnown);
    // A lower level means more is known, so gaining a target brings the level down and the trend
    // to -1. The next update finds the same level and gives 0.
    EXPECT_EQ(shadow.Trend(), -1);
    shadow.Update();
    EXPECT_EQ(shadow.Trend(), 0);
    fShip->SetTargetID(-1);
    shadow.Update();
    EXPECT_EQ(shadow.GetSubject(), nullptr);
    EXPECT_EQ(shadow.ShipRace(), 0);
}

TEST_F(SchematicShadowTest, CreateShipShadowMakesTheKindAskedFor)
{
    // The call returns the address of a slot holding the new shadow, not the shadow itself. The
    // unique_ptr takes over the object while the slot still points to it, so the slots are set to
    // null before the scope ends and the shadows are deleted.
    tShadowBase** player = CreateShipShadow(0);
    std::unique_ptr<tShadowBase> own(*player);
    EXPECT_NE(dynamic_cast<tShadowPlayer*>(own.get()), nullptr);
    tShadowBase** target = CreateShipShadow(1);
    std::unique_ptr<tShadowBase> other(*target);
    EXPECT_NE(dynamic_cast<tShadowTarget*>(other.get()), nullptr);
    // For an unknown kind the slot's address is still valid to read, and the slot holds null.
    EXPECT_EQ(*CreateShipShadow(5), nullptr);
    *player = nullptr;
    *target = nullptr;
}

// The flag picks the table: false gives the A5 pictures, true the A7 ones. Names without a suffix,
// such as "CLOAK", belong to no area, and several types can share a picture, as 19 and 51 do.
TEST_F(SchematicShadowTest, TheImageTablesDifferOnlyInTheAreaSuffix)
{
    EXPECT_STREQ(ImageName(0, false), "QUELLON");
    EXPECT_STREQ(ImageName(5, false), "DISRUPTOR");
    EXPECT_STREQ(ImageName(19, false), "SHUTTLE_BAY_A5");
    EXPECT_STREQ(ImageName(19, true), "SHUTTLE_BAY_A7");
    EXPECT_STREQ(ImageName(20, true), "FIGHTERS_A7");
    EXPECT_STREQ(ImageName(39, false), "AMD_B");
    EXPECT_STREQ(ImageName(48, true), "CLOAK");
    EXPECT_STREQ(ImageName(51, false), "SHUTTLE_BAY_A5");
    EXPECT_STREQ(ImageName(67, false), "BRIDGE");
    EXPECT_STREQ(ImageName(72, true), "TRANSPORTER_A7");
    EXPECT_STREQ(ImageName(74, false), "TRACTOR_A5");
    EXPECT_STREQ(ImageName(92, true), "SENSORS_A7");
    EXPECT_STREQ(ImageName(60, false), "ICON_1");
    // Type 92 still has a picture, so 93 and -1 test just past either end of the table; both give
    // null instead of reading outside it.
    EXPECT_EQ(ImageName(93, false), nullptr);
    EXPECT_EQ(ImageName(-1, true), nullptr);
}

// The shields: a set with the six shields, the kit's ship flying it.
class SchematicShieldsTest : public nArea6Kit::tArea6Kit {
protected:
    void SetUp() override
    {
        tArea6Kit::SetUp();
        fShields.Make({0, 1, 2, 3, 4, 5}, 4 * tIndividualShipSystem::kHealthPerBox);
        // The shadow reads shields through the ship it watches, so the ship has to fly this set
        // before a test calls UpdateShields.
        tEntityShipTestAccess::Systems(*fShip) = &fShields.fSet;
    }
    tShieldSystem* Shield(int32_t facing) { return fShields.Group().GetShield(facing); }

    nShipSysTest::tShieldSet fShields;
};

TEST_F(SchematicShieldsTest, AHalfShieldRaisedShowsStateOneAndLoweredFour)
{
    ASSERT_GT(fShields.RaiseWith(1000.0f), 0);
    tShieldSystem* fore = fShields.fSet.GetForeShield();
    fore->RequestUnreinforce();
    // Ten updates of 0.125 give the reinforcement time to run down; the assert on level 0 below
    // confirms that it did.
    for (int32_t update = 0; update < 10; ++update)
        fShields.Group().UpdateShields(1000.0f, 0.125f);
    // Two boxes of the four given in SetUp are half strength, which shows as state 1.
    fore->SetHealth(2 * tIndividualShipSystem::kHealthPerBox);
    tShadowPlayer shadow;
    shadow.Watch(fShip);
    shadow.UpdateShields();
    ASSERT_TRUE(fore->IsUp());
    ASSERT_EQ(fore->GetReinforcementLevel(), 0);
    // A reinforced facing shows its level's mark.
    const int32_t level = fShields.fSet.GetRightForeShield()->GetReinforcementLevel();
    ASSERT_GT(level, 0);
    // Marks count down as the level rises: level 1 shows mark 2 and level 2 shows mark 1. An
    // unreinforced facing shows 4, not the 3 this formula would give.
    EXPECT_EQ(shadow.Reinforcement(1), 3 - level);
    EXPECT_EQ(shadow.ShieldPower(1), 2);
    EXPECT_EQ(shadow.Shield(1), 0);
    EXPECT_EQ(shadow.Shield(0), 1);
    EXPECT_EQ(shadow.Reinforcement(0), 4);
    EXPECT_EQ(shadow.ShieldPower(0), 1);
    fore->Lower();
    fShields.Group().UpdateShields(1000.0f, 0.125f);
    ASSERT_FALSE(fore->IsUp());
    // The shadow has to read the shields again before its values change. The lowered facing then
    // shows state 4 whatever its health, and power 0.
    shadow.UpdateShields();
    EXPECT_EQ(shadow.Shield(0), 4);
    EXPECT_EQ(shadow.ShieldPower(0), 0);
}

TEST_F(SchematicShieldsTest, TheFacingTowardTheTargetIsHighlighted)
{
    tShadowPlayer shadow;
    shadow.Watch(fShip);
    shadow.UpdateShields();
    EXPECT_EQ(shadow.HighlightedFacing(), -1);
    constexpr int32_t kEnemy = kShip + 7;
    tEntityShip* enemy = fWorld.AddShip(kEnemy, {0, 0, 0});
    fShip->SetTargetID(kEnemy);
    // The enemy is placed relative to the ship's real heading, so the test does not depend on
    // which way the kit's ship faces.
    const tVector3 ahead = fShip->GetHeadingVector();
    enemy->SetPosition(ahead * 100.0f);
    shadow.UpdateShields();
    EXPECT_EQ(shadow.HighlightedFacing(), 0);
    // 31 degrees to either side of the heading, in the battle plane (x, y).
    const float angle = 31.0f * 3.14159265f / 180.0f;
    std::vector<int32_t> facings;
    // 31 degrees is just past 30, half of one sixth of a circle, so the target leaves the fore
    // facing for a neighbour on either side.
    for (const float side : {1.0f, -1.0f}) {
        const float c = std::cos(angle), s = std::sin(side * angle);
        // Turns the heading by the angle in the x, y plane and moves 100 out along it. Only the
        // sine carries the side's sign, as the cosine is the same for both.
        enemy->SetPosition(tVector3{ahead.fX * c - ahead.fY * s, ahead.fX * s + ahead.fY * c, 0.0f} * 100.0f);
        shadow.UpdateShields();
        facings.push_back(shadow.HighlightedFacing());
    }
    // Sorted because the test does not fix which turn leads to facing 1 and which to 5, only that
    // each is reached once.
    std::sort(facings.begin(), facings.end());
    EXPECT_EQ(facings, (std::vector<int32_t>{1, 5}));
}

}  // namespace
}  // namespace nSchematicShadowsTest
