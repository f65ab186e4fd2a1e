/*
 * Checks the weapon panels of control area 6 against the kit's recorded services instead of a
 * drawn stage. A test mounts a weapon, shows its panel and reads back the scene, the radio values,
 * the concealed scenes and the queued alert commands. Orders run the other way: a control gets a
 * value, its command is sent, and the weapon itself is then examined. The records and the queue
 * outlast a panel, so tests that show several weapons clear or drain them in between.
 */
#include "battle/panels/Area6Panel.h"

#include "app/GameStateMgr.h"
#include "battle/panels/BattlePanelRegistration.h"
#include "battle/panels/WeaponPanels.h"
#include "battle/panels/testing/Area6Kit.h"
#include "battle/screen/BattlePanelRegistry.h"
#include "weapons/DroneRack.h"
#include "weapons/PlasmaLauncher.h"
#include "weapons/QRB2.h"
#include "weapons/StandInWeapon.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nArea6PanelTest {
namespace {

using nArea6Kit::DrainQueued;

class Area6PanelTest : public nArea6Kit::tArea6Kit {};

// The table takes the ends of each run of types that share a panel, and neighbours that fall to
// the empty panel: 2 and 5 open the disruptor scene, 1 and 6 do not.
TEST_F(Area6PanelTest, TheSystemTypeChoosesThePanel)
{
    struct tCase {
        int32_t fType;
        const char* fScene;
    };
    const tCase cases[] = {{0, "A6_QUELLON"}, {1, "A6_EMPTY"},   {2, "A6_DISRUPTOR"}, {5, "A6_DISRUPTOR"},
                           {6, "A6_EMPTY"},   {7, "A6_FUSION"},  {8, "A6_EMPTY"},     {9, "A6_VORTANE"},
                           {10, "A6_EMPTY"},  {11, "A6_PLASMA"}, {15, "A6_PLASMA"},   {16, "A6_AMD"},
                           {17, "A6_QRB"},    {18, "A6_QXL"},    {20, "A6_EMPTY"},    {21, "A6_DRONES"},
                           {30, "A6_DRONES"}, {31, "A6_EMPTY"},  {33, "A6_LUMENAR"},  {37, "A6_LUMENAR"},
                           {38, "A6_AMD"},    {40, "A6_AMD"}};
    // A panel finds its weapon again by the mount, so each case gets a mount of its own. The 22
    // cases fit in the 25 weapon mounts, 49 to 73; more than three further cases would run past
    // them.
    int32_t mount = tShipSystems::kFirstWeaponIndex;
    for (const tCase& c : cases) {
        ShowArea6Panel(Weapon(c.fType, mount++));
        EXPECT_EQ(Scene(), c.fScene) << c.fType;
        EXPECT_FALSE(LastArea6PanelWasShields());
    }
    ShowArea6Panel(nullptr);
    EXPECT_EQ(Scene(), "A6_EMPTY");
    ShowArea6PanelOfKind(49);
    EXPECT_EQ(Scene(), "A6_EMPTY") << "no probes panel";
    // Each panel's scene was concealed when the next replaced it.
    EXPECT_TRUE(Concealed("A6_QUELLON"));
    EXPECT_TRUE(Concealed("A6_AMD"));
}

// Choice 1 is off line whatever the mode. On line, the choice is 2 unless the mode is one the
// panel gives its own position: for the disruptor, mode 1 gives 3, while the unlisted mode 9 falls
// back to 2.
TEST_F(Area6PanelTest, TheStateRadioShowsTheWeaponsStateAndMode)
{
    struct tCase {
        int32_t fType;
        bool fOnLine;
        uint8_t fMode;
        const char* fRadio;
        int32_t fChoice;
    };
    const tCase cases[] = {
        {2, false, 1, "A6_DISRUPTOR.DisruptRadio", 1}, {2, true, 1, "A6_DISRUPTOR.DisruptRadio", 3},
        {2, true, 0, "A6_DISRUPTOR.DisruptRadio", 2},  {2, true, 9, "A6_DISRUPTOR.DisruptRadio", 2},
        {18, true, 1, "A6_QXL.QXLRadio", 3},           {18, true, 2, "A6_QXL.QXLRadio", 4},
        {7, true, 1, "A6_FUSION.FusionRadio", 3},      {7, true, 7, "A6_FUSION.FusionRadio", 4},
        {0, true, 1, "A6_QUELLON.QuellonRadio", 3},    {0, true, 3, "A6_QUELLON.QuellonRadio", 4},
        {9, true, 1, "A6_VORTANE.VortaneRadio", 3},    {11, true, 8, "A6_PLASMA.PlasmaRadio", 3},
        {11, true, 10, "A6_PLASMA.PlasmaRadio", 4},    {11, true, 0, "A6_PLASMA.PlasmaRadio", 2},
        {15, false, 0, "A6_PLASMA.PlasmaIRadio", 1},   {33, true, 5, "A6_LUMENAR.LumenarRadio", 2},
        {16, true, 0, "A6_AMD.AMDRadio", 2},           {38, false, 0, "A6_AMD.AMDRadio", 1},
    };
    int32_t mount = tShipSystems::kFirstWeaponIndex;
    for (const tCase& c : cases) {
        tBaseWeapon* weapon = Weapon(c.fType, mount++);
        weapon->SetMode(c.fMode);
        if (c.fOnLine)
            weapon->SetOnLine();
        else
            weapon->SetOffLine();
        // A value left by the case before could pass for this one's: the disruptor's modes 0 and 9
        // follow each other and both expect 2.
        fServices.fTemplateValues.clear();
        ShowArea6Panel(weapon);
        EXPECT_EQ(Template(c.fRadio), c.fChoice) << c.fType << " mode " << int{c.fMode};
    }
}

TEST_F(Area6PanelTest, ChoicesDisarmOrArmInTheirModeAndAskForTheAlertLevel)
{
    tBaseWeapon* disruptor = Weapon(2, 50);
    disruptor->SetOnLine();
    ShowArea6Panel(disruptor);
    Choose("A6_DISRUPTOR.DisruptRadio", 1, 0x1009C);
    EXPECT_FALSE(disruptor->IsOnLine());
    EXPECT_TRUE(DrainQueued().empty()) << "taking it off line asks for no alert";

    // Choice 3 arms in mode 1. The weapon changes at once and the raise to red is queued beside
    // it, so the missing alert level does not hold the order back.
    Choose("A6_DISRUPTOR.DisruptRadio", 3, 0x1009C);
    EXPECT_TRUE(disruptor->IsOnLine()) << "armed at once, at green";
    EXPECT_EQ(disruptor->GetMode(), 1);
    EXPECT_EQ(DrainQueued(), std::vector<uint32_t>{nArea6::kRedAlert});

    // At red the required level is met and nothing is queued. The check above has drained the
    // queue, so anything found below would come from this choice.
    fServices.fControls[nArea6::kAlertStatus] = 2;
    Choose("A6_DISRUPTOR.DisruptRadio", 2, 0x1009C);
    EXPECT_EQ(disruptor->GetMode(), 0);
    EXPECT_TRUE(DrainQueued().empty()) << "at red";

    // Mode 1 is set before each bad value, so one wrongly taken as choice 2 would show as mode 0.
    // The value -1 is what a radio that cannot be read gives, and 4 is one past the last choice.
    for (const int32_t bad : {-1, 0, 4, 1000}) {
        disruptor->SetMode(1);
        Choose("A6_DISRUPTOR.DisruptRadio", bad, 0x1009C);
        EXPECT_TRUE(disruptor->IsOnLine()) << bad;
        EXPECT_EQ(disruptor->GetMode(), 1) << bad;
    }
    // Choice 1 would take the weapon off line under the panel's own command 0x1009C, so staying on
    // line shows that the command is checked first.
    Choose("A6_DISRUPTOR.DisruptRadio", 1, 0x100A8);
    EXPECT_TRUE(disruptor->IsOnLine()) << "another panel's command";

    fServices.fControls[nArea6::kAlertStatus] = 0;
    struct tCase {
        int32_t fType;
        const char* fRadio;
        uint32_t fCommand;
    };
    const tCase yellow[] = {{16, "A6_AMD.AMDRadio", 0x1009D}, {33, "A6_LUMENAR.LumenarRadio", 0x100A6}};
    for (const tCase& c : yellow) {
        tBaseWeapon* weapon = Weapon(c.fType, 60);
        // Mode 5 is neither panel's result for choice 2, which makes a write visible: the AMD
        // panel ends at 0, the beam panel leaves 5.
        weapon->SetMode(5);
        ShowArea6Panel(weapon);
        Choose(c.fRadio, 2, c.fCommand);
        EXPECT_TRUE(weapon->IsOnLine()) << c.fType;
        EXPECT_EQ(DrainQueued(), std::vector<uint32_t>{nArea6::kYellowAlert}) << c.fType;
        EXPECT_EQ(weapon->GetMode(), c.fType == 33 ? 5 : 0) << "the beam panel keeps the mode";
    }
}

// A new weapon starts off line and choice 3 would arm it, so staying off line means the order was
// dropped. As observer, the alert request is dropped with it.
TEST_F(Area6PanelTest, OrdersGoOnlyToTheShipDrivenHere)
{
    tBaseWeapon* disruptor = Weapon(2, 50);
    ShowArea6Panel(disruptor);
    fServices.fObserverMode = true;
    Choose("A6_DISRUPTOR.DisruptRadio", 3, 0x1009C);
    EXPECT_FALSE(disruptor->IsOnLine());
    EXPECT_TRUE(DrainQueued().empty());
    fServices.fObserverMode = false;
    // The weapon leaves its mount: the panel finds nothing to order.
    fSet.SetMount(50, nullptr);
    Choose("A6_DISRUPTOR.DisruptRadio", 3, 0x1009C);
    EXPECT_FALSE(disruptor->IsOnLine());
}

// A mount index n leaves the gauges up to n + 1 shown: index 1 shows gauge 2 and conceals 3 and 4.
// An index past the last gauge, such as 5, conceals none.
TEST_F(Area6PanelTest, TheGaugesFollowTheMountIndex)
{
    struct tCase {
        int32_t fType;
        int32_t fElements;
        std::vector<std::string> fConcealed;
        std::vector<std::string> fShown;
    };
    const std::vector<tCase> cases = {
        {2, 0, {"A6_Disruptor_Gauge_2", "A6_Disruptor_Gauge_3", "A6_Disruptor_Gauge_4"}, {}},
        {2, 1, {"A6_Disruptor_Gauge_3", "A6_Disruptor_Gauge_4"}, {"A6_Disruptor_Gauge_2"}},
        {2, 5, {}, {"A6_Disruptor_Gauge_2", "A6_Disruptor_Gauge_3", "A6_Disruptor_Gauge_4"}},
        {7, 2, {"fusiongauge4"}, {"fusiongauge3"}},
        {17, 0, {"qrbgauge2"}, {}},
        {17, 1, {}, {"qrbgauge2"}},
    };
    for (const tCase& c : cases) {
        // With the record emptied, a gauge counts as concealed only when this case's panel
        // concealed it.
        fServices.fScenes.clear();
        ShowArea6Panel(Weapon(c.fType, 50, c.fElements));
        for (const std::string& name : c.fConcealed)
            EXPECT_TRUE(Concealed(name)) << c.fType << " " << c.fElements << " " << name;
        for (const std::string& name : c.fShown)
            EXPECT_FALSE(Concealed(name)) << c.fType << " " << c.fElements << " " << name;
    }
    // The drone panel goes by the number of racks, which counts from 1, and not by the mount
    // index: two racks show gauge 2 and conceal 3 and 4.
    for (const int32_t racks : {1, 2, 3, 4}) {
        fServices.fScenes.clear();
        auto* rack = Weapon<tDroneRack>(21, 51);
        rack->SetNumberOfRacks(racks);
        ShowArea6Panel(rack);
        EXPECT_EQ(Concealed("A6_Missilegauge2"), racks < 2) << racks;
        EXPECT_EQ(Concealed("A6_Missilegauge3"), racks < 3) << racks;
        EXPECT_EQ(Concealed("A6_Missilegauge4"), racks < 4) << racks;
    }
}

// The radio has five values, with 5 for off line. For race 0 they are the choices as they stand;
// for race 4 each moves up by one and 5 wraps to 1, so 2 becomes 3 and off line comes first.
TEST_F(Area6PanelTest, TheQRBRadioChoosesTheRadiusOrOffLineRotatedForVessori)
{
    EXPECT_EQ(tQRBPanel::QRBChoiceFromRadius(5, 4), 1);
    EXPECT_EQ(tQRBPanel::QRBChoiceFromRadius(2, 4), 3);
    EXPECT_EQ(tQRBPanel::QRBRadiusFromChoice(1, 4), 5);
    EXPECT_EQ(tQRBPanel::QRBRadiusFromChoice(3, 4), 2);
    EXPECT_EQ(tQRBPanel::QRBChoiceFromRadius(5, 0), 5);
    EXPECT_EQ(tQRBPanel::QRBRadiusFromChoice(1, 0), 1);

    auto* qrb = Weapon<tQRB2>(17, 50);
    for (const int32_t race : {4, 0}) {
        fServices.fRace = race;
        ShowArea6Panel(qrb);
        EXPECT_EQ(Template("A6_QRB.QRBRadius"), race == 4 ? 1 : 5) << race;
    }
    fServices.fRace = 0;
    // For race 0 choice 3 is value 3, which the weapon keeps as radius setting 2, counted from 0.
    Choose("A6_QRB.QRBRadius", 3, tQRBPanel::kQRBRadius);
    EXPECT_TRUE(qrb->IsOnLine());
    EXPECT_EQ(qrb->GetRadiusSetting(), 2);
    EXPECT_EQ(DrainQueued(), std::vector<uint32_t>{nArea6::kRedAlert});
    for (const int32_t bad : {-1, 0, 6, 1 << 30}) {
        Choose("A6_QRB.QRBRadius", bad, tQRBPanel::kQRBRadius);
        EXPECT_TRUE(qrb->IsOnLine()) << bad;
        EXPECT_EQ(qrb->GetRadiusSetting(), 2) << bad;
    }
    // The alert is still below red, so a bad choice that was accepted would have queued the
    // command again.
    EXPECT_TRUE(DrainQueued().empty());
    ShowArea6Panel(qrb);
    EXPECT_EQ(Template("A6_QRB.QRBRadius"), 3);
    // Setting 2 is value 3, which race 4 sees one place further on, at choice 4.
    fServices.fRace = 4;
    ShowArea6Panel(qrb);
    EXPECT_EQ(Template("A6_QRB.QRBRadius"), 4);
    // Rotated back, 6 would land on 5, off line. The range therefore has to be checked on the
    // choice and not on the rotated result.
    Choose("A6_QRB.QRBRadius", 6, tQRBPanel::kQRBRadius);
    EXPECT_TRUE(qrb->IsOnLine()) << "past the radio's five choices";
    Choose("A6_QRB.QRBRadius", 1, tQRBPanel::kQRBRadius);
    EXPECT_FALSE(qrb->IsOnLine()) << "a Vessori's first choice is off line";
}

TEST_F(Area6PanelTest, APlasmaSLauncherOffersThreeSizesAndRefusesTheLargest)
{
    auto* launcher = Weapon<tPlasmaLauncher>(12, 52, 0, tPlasmaLauncher::kS);
    ShowArea6Panel(launcher);
    const auto& writes = fServices.fTemplateControls;
    EXPECT_NE(std::find(writes.begin(), writes.end(), "A6_PLASMA.PlasmaType enabled 3"), writes.end());
    EXPECT_EQ(Template("A6_PLASMA.PlasmaType"), 3) << "size S";
    // The choice leaves 4 in the radio, so the 3 read below can only come from the panel writing
    // the kept size back.
    Choose("A6_PLASMA.PlasmaType", 4, tPlasmaPanel::kPlasmaType);
    EXPECT_EQ(launcher->GetLoad(), tPlasmaLauncher::kS) << "R refused";
    EXPECT_EQ(Template("A6_PLASMA.PlasmaType"), 3) << "the refresh shows the size kept";
    Choose("A6_PLASMA.PlasmaType", 1, tPlasmaPanel::kPlasmaType);
    EXPECT_EQ(launcher->GetLoad(), tPlasmaLauncher::kF);
    EXPECT_EQ(Template("A6_PLASMA.PlasmaType"), 1);
    Choose("A6_PLASMA.PlasmaType", 3, tPlasmaPanel::kPlasmaType);
    EXPECT_EQ(launcher->GetLoad(), tPlasmaLauncher::kS);
    Choose("A6_PLASMA.PlasmaRadio", 3, tPlasmaPanel::kPlasmaStatus);
    EXPECT_TRUE(launcher->IsOnLine());
    EXPECT_EQ(launcher->GetMode(), 8);
    EXPECT_EQ(Template("A6_PLASMA.PlasmaRadio"), 3);

    // Both kinds of launcher use one panel class and one status command but different radios, so
    // the panel must read the radio it shows.
    auto* interceptor = Weapon<tPlasmaLauncher>(15, 53, 0, tPlasmaLauncher::kI);
    fServices.fScenes.clear();
    ShowArea6Panel(interceptor);
    auto* panel = dynamic_cast<tPlasmaPanel*>(CurrentArea6Panel());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsInterceptor());
    EXPECT_TRUE(Concealed("PlasmaRadio"));
    EXPECT_FALSE(Concealed("PlasmaIRadio"));
    Choose("A6_PLASMA.PlasmaIRadio", 2, tPlasmaPanel::kPlasmaStatus);
    EXPECT_TRUE(interceptor->IsOnLine());
}

TEST_F(Area6PanelTest, TheMissilePanelShowsTheOptionInvertedAndSetsIt)
{
    auto* rack = Weapon<tDroneRack>(23, 51);
    rack->SetFireAllAtOnce(false);
    ShowArea6Panel(rack);
    EXPECT_EQ(fServices.fControls[tMissilePanel::kFireNumber], 1);
    EXPECT_EQ(fServices.fNamedStrings["RackType"], "RackType#2");
    uint8_t first = 0;
    uint8_t second = 0;
    rack->GetDroneBytes(first, second);
    // The string's number is the second byte times 5 plus the first: bytes 3 and 1 would give 8.
    EXPECT_EQ(fServices.fNamedStrings["MissileType"], "MissileType#" + std::to_string(second * 5 + first));
    // The control's 0 means all at once and 1 means one at a time, the reverse of the weapon's
    // flag. The panel takes the value the control holds and does not flip the flag.
    fServices.fControls[tMissilePanel::kFireNumber] = 0;
    Press(tMissilePanel::kFireNumber);
    EXPECT_TRUE(rack->GetFireAllAtOnce());
    // Read as merely not zero, -1 would pass for 1 and clear the flag.
    fServices.fControls[tMissilePanel::kFireNumber] = -1;
    Press(tMissilePanel::kFireNumber);
    EXPECT_TRUE(rack->GetFireAllAtOnce()) << "a missing control changes nothing";
    fServices.fControls[tMissilePanel::kFireNumber] = 1;
    Press(tMissilePanel::kFireNumber);
    EXPECT_FALSE(rack->GetFireAllAtOnce());
}

// Counts its updates in the caller's variable, because the module owns and deletes the panel while
// the count is still read afterwards. The variable must outlive the panel.
class TestPanel : public tArea6Panel {
public:
    explicit TestPanel(int32_t* updates) : fUpdates(updates) {}
    void Update() override { ++*fUpdates; }
    int32_t* fUpdates;
};

TEST_F(Area6PanelTest, TheTickUpdatesOnItsThrottleAndDropsThePanelWithoutAShip)
{
    int32_t updates = 0;
    SetArea6PanelForTesting(new TestPanel(&updates));
    fWorld.fTurnFraction = 0.5;
    // The stamp was cleared with the panel's setting, so exactly one interval has passed, and that
    // is enough. Half a turn then puts the new stamp 0.5 * 104991 = 52495.5 µs ahead of now.
    fServices.fNowMicros = 203234.0;
    Area6Tick();
    EXPECT_EQ(updates, 1);
    EXPECT_DOUBLE_EQ(Area6TickStamp(), 203234.0 + 52495.5);
    fServices.fNowMicros += 100000.0;
    Area6Tick();
    EXPECT_EQ(updates, 1) << "0.1 s later";
    // The stamp is 255729.5, so the next update is due at 458963.5. The tick at 303234 was only
    // 47504.5 µs past the stamp.
    fServices.fNowMicros = 203234.0 + 52495.5 + 203234.0;
    Area6Tick();
    EXPECT_EQ(updates, 2);

    Press(0x1009C);
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(-1));
    // A full second more rules out the throttle as the reason that no update follows; without a
    // ship the tick deletes the panel instead.
    fServices.fNowMicros += 1e6;
    Area6Tick();
    EXPECT_EQ(CurrentArea6Panel(), nullptr);
    EXPECT_EQ(updates, 2);
}

TEST_F(Area6PanelTest, TheRegistryAndTheShadowsSeamReachThePanels)
{
    using tState_Namespace_Tactical::BattlePanels;
    // The registry is shared by the whole program, so it is emptied before the test and again at
    // its end, to keep these bindings from other tests.
    tState_Namespace_Tactical::ResetBattlePanelsForTesting();
    RegisterBattlePanels();
    ASSERT_TRUE(BattlePanels().fArea6.fShowArea6Panel);
    // The default seam shows nothing, so the QXL scene proves that the registration bound the seam
    // as well as the registry.
    Area6PanelSeam().ShowArea6Panel(Weapon(18, 55));
    EXPECT_EQ(Scene(), "A6_QXL");
    BattlePanels().fArea6.fShowArea6Panel(-5);
    EXPECT_EQ(Scene(), "A6_EMPTY");
    BattlePanels().fArea6.fDeleteArea6Panel();
    EXPECT_EQ(CurrentArea6Panel(), nullptr);
    tState_Namespace_Tactical::ResetBattlePanelsForTesting();
}

}  // namespace
}  // namespace nArea6PanelTest
