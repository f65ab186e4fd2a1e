// The full set's alert states and its orders on all weapons, on the cruiser with every
// system and the program's weapons.
#include "network/msg/NetMsgEntity.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/testing/SystemProbe.h"
#include "weapons/testing/AlertShipFixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using nShipSysTest::CaseName;
using tScrolling = nShipSysTest::tFakeShipServices::tScrolling;

// Both ends are inclusive, so the loops run to <= kLast, and index - kFirst gives the zero-based
// slot in fStaysOnLine.
constexpr int32_t kFirst = tShipSystems::kFirstWeaponIndex;
constexpr int32_t kLast = tShipSystems::kLastWeaponIndex;
// The weapon destroyed before the orders: it keeps its flags.
constexpr int32_t kDestroyed = 60;

// Puts the weapons in the state opposite to the one an alert orders, so a test that then passes
// ExpectWeapons(true) shows that the order itself changed them.
class AlertStates : public nWeaponTest::tAlertShipFixture {
protected:
    AlertStates()
    {
        // Every weapon starts deselected and off line; one is destroyed.
        for (int32_t index = kFirst; index <= kLast; ++index) {
            Weapon(index).SetSelected(false);
            System(index).SetOffLine();
            // The drone racks stay on line whatever they are told.
            fStaysOnLine[index - kFirst] = System(index).IsOnLine();
        }
        // Destroyed only after the loop has cleared its flags, so an order that wrongly reached it
        // would show as a flag turned on.
        System(kDestroyed).SetHealth(0);
    }

    // True where SetOffLine left the weapon on line. It is recorded once, before any order, and
    // excuses those weapons from the on-line check for the whole test.
    bool fStaysOnLine[tShipSystems::kWeaponTableSize] = {};

    // Whether every weapon with health is selected and on line (or neither), and the
    // destroyed one is left deselected and off line.
    void ExpectWeapons(bool onLine)
    {
        for (int32_t index = kFirst; index <= kLast; ++index) {
            // The destroyed mount is expected off even after an order that turns everything on.
            // Selection is compared strictly; only the on-line flag makes room for weapons that
            // ignore SetOffLine.
            const bool expected = index == kDestroyed ? false : onLine;
            EXPECT_EQ(Weapon(index).IsSelected(), expected) << index;
            EXPECT_EQ(System(index).IsOnLine(), expected || fStaysOnLine[index - kFirst]) << index;
        }
    }

    // Picks the shots out of the maker's recorded calls, keeping their order. An entry counts if
    // it starts with "fire ", and the number begins after those five characters, so "fire 49"
    // yields 49.
    std::vector<int32_t> FiredMounts() const
    {
        std::vector<int32_t> fired;
        for (const std::string& call : fMaker.fCalls)
            if (call.rfind("fire ", 0) == 0)
                fired.push_back(std::stoi(call.substr(5)));
        return fired;
    }

    // Clears every selection first, so mounts chosen earlier in a test cannot join the next salvo.
    void SelectOnly(std::initializer_list<int32_t> mounts)
    {
        fSet.SelectAllWeapons(false);
        for (int32_t mount : mounts)
            Weapon(mount).SetSelected(true);
    }
};

// A race and the sound numbers expected for its yellow and red alerts.
struct tVoiceCase {
    const char* fName;
    int32_t fRace;
    int32_t fYellow;
    int32_t fRed;
};

class AlertVoices : public AlertStates, public testing::WithParamInterface<tVoiceCase> {};

TEST_P(AlertVoices, RedTwiceSpeaksOnceAndActsTwiceThenYellowSpeaksAndKeepsTheWeapons)
{
    fServices.fRace = GetParam().fRace;
    fSet.SetRedAlert();
    EXPECT_TRUE(Shields().IsTrueOnline());
    ExpectWeapons(true);

    // StandDown leaves the state at red, so the next red alert is a repeat: it must raise the
    // shields and bring the weapons back, but add no second sound or voice request.
    fSet.StandDown();
    fSet.SetRedAlert();
    EXPECT_EQ(fSet.GetAlertState(), 2);
    EXPECT_TRUE(Shields().IsTrueOnline());
    ExpectWeapons(true);
    EXPECT_EQ(fServices.fSounds, std::vector<int32_t>{GetParam().fRed});
    EXPECT_EQ(fServices.fVoiceRequests, std::vector<int32_t>{0});

    // Lowered by hand first, so shields found up afterwards can only come from the yellow alert.
    Shields().LowerShields();
    fSet.SetYellowAlert();
    EXPECT_EQ(fSet.GetAlertState(), 1);
    EXPECT_TRUE(Shields().IsTrueOnline());
    ExpectWeapons(true);
    EXPECT_EQ(fServices.fSounds, (std::vector<int32_t>{GetParam().fRed, GetParam().fYellow}));
    // A voice request records 0 for the red alert and 1 for the yellow one.
    EXPECT_EQ(fServices.fVoiceRequests, (std::vector<int32_t>{0, 1}));
}

// Race 9 and a ship of no race (-1) expect the same pair as race 0: 302 for yellow and 301 for
// red.
INSTANTIATE_TEST_SUITE_P(ByRace, AlertVoices,
                         testing::Values(tVoiceCase{"Vehlani", 0, 302, 301}, tVoiceCase{"Pardaxi", 3, 310, 309},
                                         tVoiceCase{"Vessori", 4, 308, 307}, tVoiceCase{"Tovashi", 7, 317, 316},
                                         tVoiceCase{"Race9", 9, 302, 301}, tVoiceCase{"NoRace", -1, 302, 301}),
                         CaseName<tVoiceCase>);

TEST_F(AlertStates, StandDownLowersTheShieldsAndTakesTheWeaponsOffLineButStaysRed)
{
    fSet.SetRedAlert();
    fSet.StandDown();
    EXPECT_FALSE(Shields().IsTrueOnline());
    ExpectWeapons(false);
    EXPECT_EQ(fSet.GetAlertState(), 2);
    // Lowering and clearing leave the state and the shields to each other.
    fSet.SetRedAlert();
    fSet.LowerShields();
    EXPECT_EQ(fSet.GetAlertState(), 2);
    // Raises the shields that LowerShields has just dropped; without this the last check could not
    // show that clearing the state leaves them up.
    fSet.SetRedAlert();
    fSet.ClearAlertState();
    EXPECT_EQ(fSet.GetAlertState(), 0);
    EXPECT_TRUE(Shields().IsTrueOnline());
}

TEST_F(AlertStates, AnotherShipHearsNothingAndChangesTheSame)
{
    // Only this flag differs from the other tests. Weapons, shields, state and the broken-down
    // flag must still follow the orders, while both sound lists stay empty.
    fServices.fPlayerShip = false;
    fSet.SetRedAlert();
    ExpectWeapons(true);
    fSet.SetYellowAlert();
    fSet.StandDown();
    ExpectWeapons(false);
    // Standing down keeps the yellow state just as it keeps red.
    EXPECT_EQ(fSet.GetAlertState(), 1);
    EXPECT_FALSE(Shields().IsTrueOnline());
    fSet.HandleBreakDown(tNetMsg_kBreakDown{0, 1});
    EXPECT_TRUE(fSet.IsBrokenDown());
    EXPECT_TRUE(fServices.fSounds.empty());
    EXPECT_TRUE(fServices.fVoiceRequests.empty());
}

TEST_F(AlertStates, ABreakDownOfFlagOnePlaysTheRedVoiceAndAnyOtherClearsIt)
{
    fServices.fRace = 3;
    fSet.SetYellowAlert();
    // The yellow alert has already recorded its own sound, so the list is emptied to count the
    // break-down voices alone.
    fServices.fSounds.clear();
    fSet.HandleBreakDown(tNetMsg_kBreakDown{0, 1});
    EXPECT_TRUE(fSet.IsBrokenDown());
    EXPECT_EQ(fServices.fSounds, std::vector<int32_t>{309});
    // Unlike a repeated red alert, a repeated break-down speaks again each time.
    fSet.HandleBreakDown(tNetMsg_kBreakDown{0, 1});
    EXPECT_EQ(fServices.fSounds, (std::vector<int32_t>{309, 309}));
    for (const uint8_t flag : {uint8_t{0}, uint8_t{2}}) {
        // Set again on each pass, because the message before has cleared it; otherwise the pass
        // with flag 2 would prove nothing.
        fSet.SetBrokenDown(true);
        fSet.HandleBreakDown(tNetMsg_kBreakDown{0, flag});
        EXPECT_FALSE(fSet.IsBrokenDown()) << int{flag};
    }
    // Still the two red voices from before: clearing the break-down is silent, and none of the
    // messages moved the alert state from yellow.
    EXPECT_EQ(fServices.fSounds.size(), 2u);
    EXPECT_EQ(fSet.GetAlertState(), 1);
}

TEST_F(AlertStates, SelectAndTargetReachEveryWeaponTo73)
{
    fSet.SelectAllWeapons(true);
    fSet.SetWeaponsTarget(33);
    // The range includes the destroyed mount 60. These two orders reach it as well, whereas the
    // alerts pass it by.
    for (int32_t index = kFirst; index <= kLast; ++index) {
        EXPECT_TRUE(Weapon(index).IsSelected()) << index;
        EXPECT_EQ(Weapon(index).GetTargetID(), 33) << index;
    }
    fSet.SelectAllWeapons(false);
    EXPECT_FALSE(Weapon(kLast).IsSelected());
}

TEST_F(AlertStates, FiringNoneSelectedFiresNothingButTakesTheOfficersFireMode)
{
    tWeaponsOfficerSystem* officer = fSet.GetWeaponsOfficer();
    ASSERT_NE(officer, nullptr);
    EXPECT_FALSE(fSet.GetShootToDisable());
    // The officer's fire mode and the set's flag are opposites: mode false must read back as
    // shoot-to-disable true after the order, although no weapon is selected to fire.
    officer->SetFireMode(false);
    fSet.FireWeapons(false, false);
    EXPECT_TRUE(FiredMounts().empty());
    EXPECT_TRUE(fSet.GetShootToDisable());
    officer->SetFireMode(true);
    fSet.FireWeapons(false, false);
    EXPECT_FALSE(fSet.GetShootToDisable());
    EXPECT_TRUE(FiredMounts().empty());
}

TEST_F(AlertStates, TwoShotsWithAWeaselOutWarnAndSpendItTwice)
{
    fServices.fWildWeasel = 40;
    SelectOnly({49, 73});
    // An answer of 0 is a shot that went off. Each one spends the weasel and warns by itself, so
    // two mounts give two of both.
    fMaker.fFireAnswers = {{49, 0}, {73, 0}};
    fSet.FireWeapons(false, false);
    EXPECT_EQ(FiredMounts(), (std::vector<int32_t>{49, 73}));
    const tScrolling warning{"WeaselWarning", 3, 0.25f};
    EXPECT_EQ(fServices.fScrollingMessages, (std::vector<tScrolling>{warning, warning}));
    EXPECT_EQ(fServices.fWeaselsSpent, 2);

    // Without a weasel out a shot warns of nothing; another ship spends it unannounced.
    fServices.fWildWeasel = -1;
    fSet.FireWeapons(false, false);
    fServices.fWildWeasel = 40;
    fServices.fPlayerShip = false;
    fSet.FireWeapons(false, false);
    EXPECT_EQ(fServices.fScrollingMessages.size(), 2u);
    // Two from the first salvo, none while no weasel was out, and two from the other ship's salvo,
    // which leaves the messages at two.
    EXPECT_EQ(fServices.fWeaselsSpent, 4);
}

TEST_F(AlertStates, ThreeOutOfRangePlay351ThriceAndOtherRefusalsNothing)
{
    fMaker.fFireAnswers = {{49, 2}, {50, 1}, {51, 2}, {52, 4}, {53, 8}, {54, 256}};
    SelectOnly({49, 50, 51, 52, 53, 54});
    fSet.FireWeapons(true, false);
    // A refusal does not end the salvo: all six mounts are asked, in order, whatever the ones
    // before them answered.
    EXPECT_EQ(FiredMounts(), (std::vector<int32_t>{49, 50, 51, 52, 53, 54}));
    EXPECT_EQ(fServices.fPlainSounds, (std::vector<int32_t>{351, 351, 351}));
    EXPECT_EQ(fServices.fWeaselsSpent, 0);
}

TEST_F(AlertStates, AllWeaponsAsksEveryWeaponOnceInHardPointOrder)
{
    // Every mount is made to refuse with 8. None is selected either, so the calls come from the
    // all-weapons argument alone, and the destroyed mount is asked like the rest.
    for (int32_t index = kFirst; index <= kLast; ++index)
        fMaker.fFireAnswers[index] = 8;
    fSet.FireWeapons(false, true);
    std::vector<int32_t> every;
    for (int32_t index = kFirst; index <= kLast; ++index)
        every.push_back(index);
    EXPECT_EQ(FiredMounts(), every);
    EXPECT_FALSE(fSet.AnyWeaponReady(true));
}

// The Red Alert run.

class RedAlertRun : public AlertStates {
protected:
    // The engine priority reads 5 until a run is applied, so a preset of 2 makes the moment of
    // applying visible.
    RedAlertRun() { WritePresets("[CA]\r\nRedAlertOverride=1\r\nRedAlertEnginePriority=2\r\n"); }

    // Drops all other game events, so the size of the result is the number of times a run was
    // applied.
    std::vector<uint32_t> AppliedEvents() const
    {
        std::vector<uint32_t> events;
        for (uint32_t code : fServices.fGameEvents)
            if (code == tRedAlertPreset::kAppliedEvent)
                events.push_back(code);
        return events;
    }
};

TEST_F(RedAlertRun, IsAppliedOnlyOnceTheShieldsHoldTheirMinimumWhileRed)
{
    fSet.SetRedAlert();
    ASSERT_TRUE(fSet.HasPendingRedAlert());
    // A result above zero shows that the shields did not hold their minimum at once, so there was
    // a stretch in which the run had to wait.
    EXPECT_GT(StepUntilShieldsHoldMinimum(), 0);
    EXPECT_TRUE(AppliedEvents().empty()) << "not before the shields hold their minimum";
    EXPECT_EQ(fSet.GetPriority(1), 5);

    // Held, but no longer red: the run waits.
    fSet.ClearAlertState();
    fSet.UpdateManagers();
    EXPECT_TRUE(fSet.HasPendingRedAlert());
    EXPECT_TRUE(AppliedEvents().empty());

    fSet.SetRedAlert();
    fSet.UpdateManagers();
    EXPECT_EQ(AppliedEvents().size(), 1u);
    EXPECT_FALSE(fSet.HasPendingRedAlert());
    EXPECT_EQ(fSet.GetPriority(1), 2);
    // Applying used the run up, so a further update must not raise the event again.
    fSet.UpdateManagers();
    EXPECT_EQ(AppliedEvents().size(), 1u);
}

TEST_F(RedAlertRun, ASecondRedAlertReplacesThePendingRun)
{
    fSet.SetRedAlert();
    // Rewritten between the two alerts: a single event and a priority of 4 instead of 2 show that
    // one run was left, with the later values.
    WritePresets("[CA]\r\nRedAlertOverride=1\r\nRedAlertEnginePriority=4\r\n");
    fSet.SetRedAlert();
    StepUntilShieldsHoldMinimum();
    fSet.UpdateManagers();
    EXPECT_EQ(AppliedEvents().size(), 1u);
    EXPECT_EQ(fSet.GetPriority(1), 4);
    EXPECT_EQ(fServices.fControlValues.front(), (std::pair<int32_t, int32_t>{65634, 1}));
}

// Who drives the ship, and whether a red alert there should make a run. fRun gives both the
// pending flag and the count of applied events.
struct tRunCase {
    const char* fName;
    bool fDrivenHere;
    bool fDrivenByAI;
    bool fRun;
};

class RedAlertRunWhere : public RedAlertRun, public testing::WithParamInterface<tRunCase> {};

TEST_P(RedAlertRunWhere, IsMadeOnlyWhereTheShipIsDrivenAndNoAICommandsIt)
{
    // Both flags must be in place before the red alert, since the pending run is checked right
    // after it.
    fServices.fDrivenHere = GetParam().fDrivenHere;
    fServices.fDrivenByAI = GetParam().fDrivenByAI;
    fSet.SetRedAlert();
    EXPECT_EQ(fSet.HasPendingRedAlert(), GetParam().fRun);
    StepUntilShieldsHoldMinimum();
    fSet.UpdateManagers();
    EXPECT_EQ(AppliedEvents().size(), GetParam().fRun ? 1u : 0u);
    // The weapons answer the alert in all four cases; only the run depends on who drives the ship.
    ExpectWeapons(true);
}

INSTANTIATE_TEST_SUITE_P(Ships, RedAlertRunWhere,
                         testing::Values(tRunCase{"Player", true, false, true}, tRunCase{"AI", true, true, false},
                                         tRunCase{"Remote", false, false, false},
                                         tRunCase{"RemoteAI", false, true, false}),
                         CaseName<tRunCase>);

TEST_F(RedAlertRun, ARunWithTheOverrideOffOrWithoutShieldsNeverApplies)
{
    WritePresets("[CA]\r\nRedAlertOverride=0\r\nRedAlertEnginePriority=2\r\n");
    fSet.SetRedAlert();
    StepUntilShieldsHoldMinimum();
    for (int32_t step = 0; step < 3; ++step)
        fSet.UpdateManagers();
    // With the override at 0 the run is still made, but it stays pending though the shields hold
    // and three updates pass, and the engine priority keeps its 5.
    EXPECT_TRUE(fSet.HasPendingRedAlert());
    EXPECT_TRUE(AppliedEvents().empty());
    EXPECT_EQ(fSet.GetPriority(1), 5);
}

// Built on the ship fixture itself, because AlertStates offers no way to choose another ship row.
class RedAlertWithoutShields : public nWeaponTest::tAlertShipFixture {
protected:
    RedAlertWithoutShields() : tAlertShipFixture(nShipRows::FreighterWithoutShieldsOrEngines()) {}
};

TEST_F(RedAlertWithoutShields, TheOrdersSkipTheShieldsAndTheRunWaitsForever)
{
    WritePresets("[CA]\r\nRedAlertOverride=1\r\n");
    // Asserted, since with a shield group present the orders below would prove nothing.
    ASSERT_EQ(fSet.GetShieldGroup(), nullptr);
    fSet.SetRedAlert();
    fSet.SetYellowAlert();
    fSet.SetRedAlert();
    fSet.StandDown();
    fSet.LowerShields();
    for (int32_t step = 0; step < 3; ++step)
        fSet.UpdateManagers();
    // The run waits for shields to reach their minimum, and without a group that condition cannot
    // be met.
    EXPECT_TRUE(fSet.HasPendingRedAlert());
    EXPECT_TRUE(fServices.fGameEvents.empty());
}

}  // namespace
