/*
 * Runs the panels for several selected weapons against a test ship and checks what they show and
 * what they order. A test mounts weapons, then opens a panel either through ShowArea6MultiPanel,
 * which picks one from the selection, or by installing a tMultiplePanel directly. Choose sends a
 * radio value with its command, and Template reads the value shown. Where the weapons' states
 * differ, the expected value is 0. DrainQueued empties the alert queue, so a later check sees
 * newer requests only.
 */
#include "battle/panels/MultiplePanels.h"

#include "battle/panels/WeaponPanels.h"
#include "battle/panels/testing/Area6Kit.h"
#include "weapons/PlasmaLauncher.h"
#include "weapons/QRB2.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nMultiplePanelsTest {
namespace {

using nArea6Kit::DrainQueued;

class MultiplePanelsTest : public nArea6Kit::tArea6Kit {
protected:
    // An armed weapon in the mode (off line for a mode below 0).
    tBaseWeapon* Armed(int32_t type, int32_t mount, int32_t mode)
    {
        tBaseWeapon* weapon = Weapon(type, mount);
        // The guard keeps a negative mode from the cast, where -1 would become 255; such a weapon
        // stays as Weapon mounted it.
        if (mode >= 0) {
            weapon->SetMode(static_cast<uint8_t>(mode));
            weapon->SetOnLine();
        }
        return weapon;
    }
};

TEST_F(MultiplePanelsTest, TheSelectionsFamilyChoosesThePanel)
{
    struct tCase {
        std::vector<int32_t> fTypes;
        const char* fScene;
    };
    // Types of one family open its panel, as 33 and 37 do, while a mix such as 33 and 0 falls back
    // to the generic one. Types 16 and 21 and an empty selection get the generic panel too.
    const std::vector<tCase> cases = {
        {{2, 5}, "A6_DISRUPTOR"}, {{18}, "A6_QXL"},         {{18, 18}, "A6_QXL"},    {{18, 7}, "A6_MULTIPLE"},
        {{33, 0}, "A6_MULTIPLE"}, {{33, 37}, "A6_LUMENAR"}, {{11, 15}, "A6_PLASMA"}, {{16}, "A6_MULTIPLE"},
        {{17}, "A6_QRB"},         {{0}, "A6_QUELLON"},      {{9}, "A6_VORTANE"},     {{7}, "A6_FUSION"},
        {{}, "A6_MULTIPLE"},      {{21}, "A6_MULTIPLE"},
    };
    for (const tCase& c : cases) {
        // Empties the mounts so that weapons of the previous case cannot join this selection.
        for (int32_t mount = tShipSystems::kFirstWeaponIndex; mount <= tShipSystems::kLastWeaponIndex; ++mount)
            fSet.SetMount(mount, nullptr);
        int32_t mount = tShipSystems::kFirstWeaponIndex;
        for (const int32_t type : c.fTypes)
            Weapon(type, mount++);
        // A weapon not selected takes no part.
        Weapon(9, mount)->SetSelected(false);
        // Type 9 alone opens A6_VORTANE, so the empty case would show that scene if the unselected
        // weapon counted.
        ShowArea6MultiPanel();
        EXPECT_EQ(Scene(), c.fScene) << c.fTypes.size();
    }
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(-1));
    ShowArea6MultiPanel();
    EXPECT_EQ(CurrentArea6Panel(), nullptr) << "no player ship, no panel";
}

TEST_F(MultiplePanelsTest, TheGenericPanelShowsTheSelectionsCommonState)
{
    struct tWeaponCase {
        int32_t fType;
        int32_t fMount;
        int32_t fMode;  // -1 off line
    };
    struct tCase {
        const char* fLabel;
        std::vector<tWeaponCase> fWeapons;
        int32_t fChoice;
    };
    // Mount order counts: a heavy weapon in mode 1 at 49 before a beam in mode 0 at 60 gives 3,
    // but the same states with the beam first give 0. Two weapons off line give 1, while a lone
    // armed one gives 0.
    const std::vector<tCase> cases = {
        {"two heavy armed in mode 0", {{2, 49, 0}, {7, 50, 0}}, 2},
        {"armed and off line", {{2, 49, 0}, {7, 50, -1}}, 0},
        {"heavy in mode 1, then an armed beam", {{2, 49, 1}, {33, 60, 0}}, 3},
        {"an armed beam, then heavy in mode 1", {{33, 49, 0}, {2, 60, 1}}, 0},
        {"a single weapon", {{2, 49, 0}}, 0},
        {"two off line", {{2, 49, -1}, {33, 60, -1}}, 1},
    };
    for (const tCase& c : cases) {
        for (int32_t mount = tShipSystems::kFirstWeaponIndex; mount <= tShipSystems::kLastWeaponIndex; ++mount)
            fSet.SetMount(mount, nullptr);
        for (const tWeaponCase& w : c.fWeapons)
            Armed(w.fType, w.fMount, w.fMode);
        // Installed directly, so the weapons' family has no say in which panel is tested.
        SetArea6PanelForTesting(new tMultiplePanel);
        CurrentArea6Panel()->Update();
        EXPECT_EQ(Template("A6_MULTIPLE.MultiRadio"), c.fChoice) << c.fLabel;
    }
}

TEST_F(MultiplePanelsTest, TheGenericPanelArmsEverySelectedWeaponAndAsksOneAlert)
{
    std::vector<tBaseWeapon*> beams = {Weapon(33, 59), Weapon(34, 60), Weapon(35, 61)};
    SetArea6PanelForTesting(new tMultiplePanel);
    Choose("A6_MULTIPLE.MultiRadio", 3, tMultiplePanel::kMultiStatus);
    for (tBaseWeapon* beam : beams) {
        EXPECT_TRUE(beam->IsOnLine());
        EXPECT_EQ(beam->GetMode(), 1);
    }
    // One request for three beams, where the disruptor panel queues one for each weapon.
    EXPECT_EQ(DrainQueued(), std::vector<uint32_t>{nArea6::kYellowAlert});
    // Mounted after the panel was installed, yet the next choice arms it: the panel must work from
    // the current selection.
    tBaseWeapon* heavy = Weapon(2, 50);
    Choose("A6_MULTIPLE.MultiRadio", 2, tMultiplePanel::kMultiStatus);
    EXPECT_TRUE(heavy->IsOnLine());
    EXPECT_EQ(DrainQueued(), std::vector<uint32_t>{nArea6::kRedAlert});
    Choose("A6_MULTIPLE.MultiRadio", 1, tMultiplePanel::kMultiStatus);
    EXPECT_FALSE(heavy->IsOnLine());
    EXPECT_FALSE(beams[0]->IsOnLine());
    EXPECT_TRUE(DrainQueued().empty());
    // Choice 1 left the heavy weapon off line, so a bad value taken as an arming choice would put
    // it back on line.
    for (const int32_t bad : {-1, 0, 4}) {
        Choose("A6_MULTIPLE.MultiRadio", bad, tMultiplePanel::kMultiStatus);
        EXPECT_FALSE(heavy->IsOnLine()) << bad;
    }
    // Choice 2 armed this weapon above; in observer mode the same choice must leave it off line.
    fServices.fObserverMode = true;
    Choose("A6_MULTIPLE.MultiRadio", 2, tMultiplePanel::kMultiStatus);
    EXPECT_FALSE(heavy->IsOnLine()) << "not driven here";
}

TEST_F(MultiplePanelsTest, AFamilyPanelSetsItsWeaponsAndSkipsOthers)
{
    std::vector<tBaseWeapon*> tubes = {Weapon(2, 51), Weapon(3, 52), Weapon(5, 53)};
    ShowArea6MultiPanel();
    ASSERT_EQ(Scene(), "A6_DISRUPTOR");
    EXPECT_EQ(Template("A6_DISRUPTOR.DisruptRadio"), 1);
    EXPECT_TRUE(Concealed("A6_Disruptor_Gauge_2"));
    EXPECT_FALSE(Concealed("A6_Disruptor_Gauge_1"));
    // The selection changes: a fusion cannon before them is skipped.
    tBaseWeapon* fusion = Weapon(7, 49);
    // Choice 1 stands for off line, so choice 2 means mode 0. The cannon at mount 49 comes before
    // the tubes at 51 to 53 and must not keep them from being set.
    Choose("A6_DISRUPTOR.DisruptRadio", 2, 0x1009C);
    for (tBaseWeapon* tube : tubes) {
        EXPECT_TRUE(tube->IsOnLine());
        EXPECT_EQ(tube->GetMode(), 0);
    }
    EXPECT_FALSE(fusion->IsOnLine());
    EXPECT_EQ(DrainQueued(), std::vector<uint32_t>(3, nArea6::kRedAlert)) << "one request a weapon";
    CurrentArea6Panel()->Update();
    EXPECT_EQ(Template("A6_DISRUPTOR.DisruptRadio"), 2);
    // The modes are now 0, 1 and 0, so no common choice is left to show.
    tubes[1]->SetMode(1);
    CurrentArea6Panel()->Update();
    EXPECT_EQ(Template("A6_DISRUPTOR.DisruptRadio"), 0) << "they differ";
    Choose("A6_DISRUPTOR.DisruptRadio", 4, 0x1009C);
    EXPECT_EQ(tubes[0]->GetMode(), 0) << "past the family's last choice";
}

TEST_F(MultiplePanelsTest, PlasmaLaunchersShowTheirCommonSizeAndOfferTheLargestClasssSizes)
{
    auto* first = Weapon<tPlasmaLauncher>(12, 50, 0, tPlasmaLauncher::kS);
    auto* second = Weapon<tPlasmaLauncher>(12, 51, 0, tPlasmaLauncher::kS);
    ShowArea6MultiPanel();
    ASSERT_EQ(Scene(), "A6_PLASMA");
    EXPECT_EQ(Template("A6_PLASMA.PlasmaType"), 3);
    EXPECT_EQ(Template("A6_PLASMA.PlasmaRadio"), 1);
    const auto& writes = fServices.fTemplateControls;
    // Counts back from the latest write, so this check depends on exactly two more writes
    // following the enabled count.
    EXPECT_EQ(writes.end()[-3], "A6_PLASMA.PlasmaType enabled 3");
    // A type 11 launcher replaces the second type 12 one, which raises the offered sizes from 3 to
    // 4.
    fSet.SetMount(51, nullptr);
    Weapon<tPlasmaLauncher>(11, 51, 0, tPlasmaLauncher::kR);
    CurrentArea6Panel()->Update();
    EXPECT_EQ(writes.end()[-3], "A6_PLASMA.PlasmaType enabled 4");
    EXPECT_EQ(Template("A6_PLASMA.PlasmaType"), 0) << "S and R";
    // Loading F ends the difference between the two launchers, so the shown size goes from 0 to 1.
    Choose("A6_PLASMA.PlasmaType", 1, tPlasmaPanel::kPlasmaType);
    EXPECT_EQ(first->GetLoad(), tPlasmaLauncher::kF);
    EXPECT_EQ(Template("A6_PLASMA.PlasmaType"), 1);
    Choose("A6_PLASMA.PlasmaRadio", 2, tPlasmaPanel::kPlasmaStatus);
    EXPECT_TRUE(first->IsOnLine());
    // Reads the launcher after it was taken off its mount, so the object has to outlive its place
    // in the set.
    EXPECT_FALSE(second->IsOnLine()) << "no longer mounted";
    EXPECT_EQ(Template("A6_PLASMA.PlasmaRadio"), 2);
}

TEST_F(MultiplePanelsTest, TheQRBPanelReadsAndShowsChoicesAsTheSinglePanelDoes)
{
    auto* a = Weapon<tQRB2>(17, 50);
    auto* b = Weapon<tQRB2>(17, 51);
    fServices.fRace = 4;
    ShowArea6MultiPanel();
    ASSERT_EQ(Scene(), "A6_QRB");
    EXPECT_EQ(Template("A6_QRB.QRBRadius"), 1) << "both off line, rotated";
    // With race 4, choice 1 is off line and choice 3 gives radius setting 1.
    Choose("A6_QRB.QRBRadius", 3, tQRBPanel::kQRBRadius);
    EXPECT_TRUE(a->IsOnLine());
    EXPECT_TRUE(b->IsOnLine());
    EXPECT_EQ(a->GetRadiusSetting(), 1);
    EXPECT_EQ(b->GetRadiusSetting(), 1);
    EXPECT_EQ(DrainQueued(), std::vector<uint32_t>(2, nArea6::kRedAlert));
    EXPECT_EQ(Template("A6_QRB.QRBRadius"), 3);
    b->SetRadiusSetting(3);
    CurrentArea6Panel()->Update();
    EXPECT_EQ(Template("A6_QRB.QRBRadius"), 0);
    // Both weapons are on line here, so a bad value read as off line would show.
    for (const int32_t bad : {-1, 0, 7}) {
        Choose("A6_QRB.QRBRadius", bad, tQRBPanel::kQRBRadius);
        EXPECT_TRUE(a->IsOnLine()) << bad;
    }
    Choose("A6_QRB.QRBRadius", 1, tQRBPanel::kQRBRadius);
    EXPECT_FALSE(a->IsOnLine());
    EXPECT_FALSE(b->IsOnLine());
}

}  // namespace
}  // namespace nMultiplePanelsTest
