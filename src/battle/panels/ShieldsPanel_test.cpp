/*
 * Drives the shields panel through area 6 with a selector held in memory and a real set of six
 * shields, then reads back which shields are wanted on line and which alerts were queued. The
 * fixture puts its shield set into the kit's ship and its selector into the panel's source, so
 * presses take the same path as in the game without needing a stage. Shield numbers and item
 * numbers run differently, and several expectations depend on the mapping between them.
 */
#include "battle/panels/ShieldsPanel.h"

#include "battle/panels/testing/Area6Kit.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/systems/ShieldSystem.h"
#include "shipsys/testing/ShieldTestSupport.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace nShieldsPanelTest {
namespace {

using nArea6Kit::DrainQueued;

class tFakeSelector : public tFacingSelector {
public:
    // The array has seven slots so that items index it directly; slot 0 stands for no item, and as
    // SetAllItems fills it too, the readers leave it out.
    bool IsItemOn(int32_t item) const override { return item >= 1 && item <= 6 && fOn[item]; }
    void SetItem(int32_t item, bool on) override
    {
        if (item >= 1 && item <= 6)
            fOn[item] = on;
    }
    void SetAllItems(bool on) override { fOn.fill(on); }
    std::vector<int32_t> On() const
    {
        std::vector<int32_t> items;
        for (int32_t item = 1; item <= 6; ++item)
            if (fOn[item])
                items.push_back(item);
        return items;
    }
    std::array<bool, 7> fOn{};
};

class ShieldsPanelTest : public nArea6Kit::tArea6Kit {
protected:
    void SetUp() override
    {
        tArea6Kit::SetUp();
        fShields.Make({0, 1, 2, 3, 4, 5}, 4 * tIndividualShipSystem::kHealthPerBox);
        tEntityShipTestAccess::Systems(*fShip) = &fShields.fSet;
        // The lambda holds this fixture, so TearDown has to clear the source before the fixture is
        // gone.
        SetFacingSelectorSourceForTesting([this](bool) { return &fSelector; });
    }
    void TearDown() override
    {
        // Area 6 is reset while the fake selector still exists, because a shields panel keeps a
        // plain pointer to it.
        ResetArea6ForTesting();
        SetFacingSelectorSourceForTesting(nullptr);
        tArea6Kit::TearDown();
    }
    tShieldSystem* Shield(int32_t number)
    {
        tShipSystems& set = fShields.fSet;
        // The order is written out here again, apart from the panel's own switch, so that a
        // mistake in one shows against the other. Numbers must be 1 to 6.
        tShieldSystem* shields[] = {set.GetForeShield(), set.GetRightForeShield(), set.GetRightAftShield(),
                                    set.GetAftShield(),  set.GetLeftAftShield(),   set.GetLeftForeShield()};
        return shields[number - 1];
    }
    void RaiseAll()
    {
        for (int32_t number = 1; number <= 6; ++number)
            Shield(number)->Raise();
    }
    std::vector<int32_t> Wanted()
    {
        std::vector<int32_t> up;
        for (int32_t number = 1; number <= 6; ++number)
            if (Shield(number)->IsWantedOnLine())
                up.push_back(number);
        return up;
    }

    nShipSysTest::tShieldSet fShields;
    tFakeSelector fSelector;
};

TEST_F(ShieldsPanelTest, EachItemActsOnItsShield)
{
    ShowArea6Panel(Shield(1));
    ASSERT_EQ(Scene(), "A6_SHIELDS");
    const int32_t shieldOfItem[] = {3, 2, 1, 6, 5, 4};
    for (int32_t item = 1; item <= 6; ++item) {
        EXPECT_EQ(tShieldsPanel::ShieldOfItem(fShields.fSet, item), Shield(shieldOfItem[item - 1])) << item;
        // Each round starts with all shields up and one item on, so exactly one number must drop
        // out: item 4 lowers shield 6 and leaves 1 to 5.
        RaiseAll();
        fSelector.SetAllItems(false);
        fSelector.SetItem(item, true);
        Press(tShieldsPanel::kShieldLower);
        std::vector<int32_t> others;
        for (int32_t number = 1; number <= 6; ++number)
            if (number != shieldOfItem[item - 1])
                others.push_back(number);
        EXPECT_EQ(Wanted(), others) << item;
    }
    EXPECT_EQ(tShieldsPanel::ShieldOfItem(fShields.fSet, 0), nullptr);
    EXPECT_EQ(tShieldsPanel::ShieldOfItem(fShields.fSet, 7), nullptr);
}

TEST_F(ShieldsPanelTest, AllSixLowerThroughTheGroupFiveOneByOne)
{
    ShowArea6Panel(Shield(1));
    // Opening the panel has already selected item 3, so the first press finds 1 of 6 on and
    // selects all; the second finds 6 and clears them.
    Press(tShieldsPanel::kAllShields);
    EXPECT_EQ(fSelector.On(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    Press(tShieldsPanel::kAllShields);
    EXPECT_TRUE(fSelector.On().empty());

    fShields.Group().RaiseShields();
    // The selection is empty at this point, so this press selects all six and the lowering goes
    // through the group.
    Press(tShieldsPanel::kAllShields);
    Press(tShieldsPanel::kShieldLower);
    EXPECT_TRUE(Wanted().empty());
    EXPECT_FALSE(fShields.Group().IsTrueOnline()) << "through the group";

    fShields.Group().RaiseShields();
    // Item 6 is shield 4, the only one left up once the other five are lowered singly.
    fSelector.SetItem(6, false);
    Press(tShieldsPanel::kShieldLower);
    EXPECT_EQ(Wanted(), std::vector<int32_t>{4});
    EXPECT_TRUE(fShields.Group().IsTrueOnline()) << "one by one";
    EXPECT_TRUE(DrainQueued().empty()) << "lowering asks no alert";
}

TEST_F(ShieldsPanelTest, RaisingAsksForYellowOnlyWithASelection)
{
    ShowArea6Panel(Shield(1));
    // The panel selected its own facing when it opened, which has to be undone to test an empty
    // selection.
    fSelector.SetAllItems(false);
    Press(tShieldsPanel::kShieldRaise);
    EXPECT_TRUE(DrainQueued().empty());
    // Item 3 stands for shield 1, hence the single 1 expected below.
    fSelector.SetItem(3, true);
    Press(tShieldsPanel::kShieldRaise);
    EXPECT_EQ(Wanted(), std::vector<int32_t>{1});
    EXPECT_EQ(DrainQueued(), std::vector<uint32_t>{nArea6::kYellowAlert});
    Press(tShieldsPanel::kReinforceAll);
    EXPECT_EQ(fSelector.On().size(), 6u);
    EXPECT_EQ(Wanted().size(), 6u);
    EXPECT_EQ(DrainQueued(), std::vector<uint32_t>{nArea6::kYellowAlert});

    fServices.fObserverMode = true;
    // All six items are still on from the reinforce press, so the raise fails because of observing
    // and not for want of a selection.
    fShields.Group().LowerShields();
    Press(tShieldsPanel::kShieldRaise);
    EXPECT_TRUE(Wanted().empty()) << "not driven here";
    EXPECT_TRUE(DrainQueued().empty());
}

TEST_F(ShieldsPanelTest, APanelAfterAnotherPanelStartsFromItsOwnFacingAfterAShieldsPanelTogglesIt)
{
    fSelector.SetAllItems(true);
    // A null system shows a panel that is not the shields panel, so the next shields panel drops
    // the full selection and starts with its own facing.
    ShowArea6Panel(nullptr);
    ShowArea6Panel(Shield(1));
    EXPECT_EQ(fSelector.On(), std::vector<int32_t>{3}) << "the fore shield alone";
    EXPECT_TRUE(LastArea6PanelWasShields());
    // From here on one shields panel follows another and each only toggles: shield 2 adds item 2
    // to item 3, then shield 1 switches item 3 off again.
    ShowArea6Panel(Shield(2));
    EXPECT_EQ(fSelector.On(), (std::vector<int32_t>{2, 3}));
    ShowArea6Panel(Shield(1));
    EXPECT_EQ(fSelector.On(), std::vector<int32_t>{2});
    ShowArea6Panel(fShields.fSet.GetShieldGroup());
    EXPECT_EQ(fSelector.On(), std::vector<int32_t>{2}) << "the generator is no facing";
}

}  // namespace
}  // namespace nShieldsPanelTest
