// The shuttle conversion panel on the kit's ship: orders placed once a period and once a
// kind, entries following the bay's orders in their fixed slot order, cancels refunded
// once and gone from the bay, the shuttles left and the buttons, the rearm entries, and
// commands other than the panel's own ignored.
#include "battle/panels/ShuttleConversionPanel.h"

#include "app/GameStateMgr.h"
#include "battle/panels/testing/PanelKit.h"
#include "battle/screen/InterfaceServices.h"
#include "entity/ship/ShuttleConversionOrders.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/systems/BridgeGroupSystem.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>

namespace nShuttleConversionPanelTest {
namespace {

using tPanel = tShuttleConversionPanel;
using tBase = tShuttleConversionBase;
// Written out as numbers, so a shift of the panel's own codes makes these tests fail. Each cancel
// code lies 4 above its convert code.
constexpr uint32_t kConvertSuicide = 0x1008B;
constexpr uint32_t kConvertDecoy = 0x1008C;
constexpr uint32_t kConvertAssault = 0x1008E;
constexpr uint32_t kCancelSuicide = 0x1008F;
constexpr uint32_t kCancelDecoy = 0x10090;

// Reports connection type 8 unless a test changes it, the one type for which the panel allows
// assault conversions.
class tConnection : public tState_Namespace_Tactical::tInterfaceServices {
public:
    int32_t mGetConnectionType() override { return fType; }
    int32_t fType = 8;
};

// A set with the weapons officer and bridges the orders take from.
class ShuttleConversionPanelTest : public nPanelKit::tPanelKit {
protected:
    // The kit's set-up runs first, as the conversion systems are added to its set.
    void SetUp() override
    {
        tPanelKit::SetUp();
        fBay = nPanelKit::AddConversionSystems(fSet, fOfficer);
        tState_Namespace_Tactical::SetInterfaceServices(&fConnection);
    }
    void TearDown() override
    {
        // The services and the officer belong to this fixture and are destroyed before the kit's
        // set, so both pointers to them are cleared first.
        tState_Namespace_Tactical::SetInterfaceServices(nullptr);
        fSet.SetWeaponsOfficer(nullptr);
        tPanelKit::TearDown();
    }
    static void Press(tPanel& panel, uint32_t code)
    {
        tGameEvent event;
        event.fType = code;
        panel.HandleEvent(event);
    }
    // One update period later.
    void Refresh(tPanel& panel)
    {
        // Without the step in time the panel's throttle could turn the update away and nothing
        // would be refreshed.
        AdvanceMillis(400.0);
        panel.Update();
    }
    // The bay's orders advance by the step.
    void Advance(float step)
    {
        // Updates the orders directly and not through the bay, so none is removed from its list
        // here.
        for (int16_t n = 0; n < static_cast<int16_t>(fBay->GetConversionCount()); ++n)
            fBay->GetConversion(n)->Update(step);
    }

    tShuttleBaySystem* fBay = nullptr;
    std::unique_ptr<tWeaponsOfficerSystem> fOfficer;
    tConnection fConnection;
};

}  // namespace

// The first decoy press is dropped because the suicide order has used up the period. Later the
// repeated suicide press is turned away by its entry before it claims the period, so the decoy
// press right after it still goes through. Each order takes one of the 4 plain shuttles, which
// leaves 3 and then 2.
TEST_F(ShuttleConversionPanelTest, OneOrderAPeriodAndOneOfAKindAtATime)
{
    tPanel panel;
    EXPECT_EQ(panel.GetPanelNumber(), 11);
    EXPECT_EQ(panel.GetSceneName(), "A3_ShuttleConversion");
    Press(panel, kConvertSuicide);
    Press(panel, kConvertDecoy);
    ASSERT_EQ(fBay->GetConversionCount(), 1u);
    EXPECT_EQ(fBay->GetConversion(0)->GetKind(), tBase::kToSuicide);
    Refresh(panel);
    ASSERT_NE(panel.GetEntry(tBase::kToSuicide), nullptr);
    EXPECT_EQ(panel.GetShownShuttles(), 3);

    Press(panel, kConvertSuicide);
    EXPECT_EQ(fBay->GetConversionCount(), 1u) << "one of a kind runs";
    Press(panel, kConvertDecoy);
    EXPECT_EQ(fBay->GetConversionCount(), 2u);
    Refresh(panel);
    EXPECT_EQ(panel.GetShownShuttles(), 2);
    EXPECT_EQ(panel.GetPlacedKinds(), (std::array<int32_t, 4>{1, 3, 0, 0}));
}

// The assault is ordered first and stands alone in the top slot until the suicide conversion,
// earlier in kKinds, pushes it down to the second.
TEST_F(ShuttleConversionPanelTest, RunningConversionsStackInTheirFixedOrder)
{
    tPanel panel;
    Press(panel, kConvertAssault);
    Refresh(panel);
    Press(panel, kConvertSuicide);
    Refresh(panel);
    EXPECT_EQ(panel.GetPlacedKinds(), (std::array<int32_t, 4>{1, 4, 0, 0}));
    const auto& slots = panel.GetShuttleSlots();
    EXPECT_EQ(panel.GetEntry(tBase::kToSuicide)->GetTop(), slots[0].fTop);
    EXPECT_EQ(panel.GetEntry(tBase::kToAssault)->GetTop(), slots[1].fTop);
}

TEST(ShuttleConversionSlots, SortByTopKeepingEqualTopsInOrder)
{
    using tSlots = std::array<tPanel::tSlot, 4>;
    struct tCase {
        tSlots fIn;
        tSlots fOut;
    };
    // The second number of each slot serves as a label. In the second case the three tops of 10
    // must keep the labels 1, 2, 4 in that order behind the 5; the third case is sorted already
    // and must come back unchanged.
    for (const tCase& c : {tCase{{{{300, 1}, {100, 2}, {200, 3}, {50, 4}}}, {{{50, 4}, {100, 2}, {200, 3}, {300, 1}}}},
                           tCase{{{{10, 1}, {10, 2}, {5, 3}, {10, 4}}}, {{{5, 3}, {10, 1}, {10, 2}, {10, 4}}}},
                           tCase{{{{1, 1}, {2, 2}, {3, 3}, {4, 4}}}, {{{1, 1}, {2, 2}, {3, 3}, {4, 4}}}}}) {
        tSlots slots = c.fIn;
        tPanel::SortSlots(slots);
        EXPECT_EQ(slots, c.fOut);
    }
}

TEST_F(ShuttleConversionPanelTest, ACancelRefundsOnceAndTheEntryAndTheOrderGo)
{
    tPanel panel;
    Press(panel, kConvertSuicide);
    Refresh(panel);
    EXPECT_EQ(fOfficer->GetTransporterBombs(), 0);
    // No refresh runs between the two presses, so the entry still exists at the second one and
    // must itself keep the bomb from being given back twice.
    Press(panel, kCancelSuicide);
    Press(panel, kCancelSuicide);
    EXPECT_EQ(fOfficer->GetTransporterBombs(), 1);
    EXPECT_EQ(fBay->GetShuttleCount(), 4);
    EXPECT_EQ(fBay->GetConversionCount(), 0u) << "the bay no longer lists it";
    ASSERT_NE(panel.GetEntry(tBase::kToSuicide), nullptr);
    Refresh(panel);
    EXPECT_EQ(panel.GetEntry(tBase::kToSuicide), nullptr);
    EXPECT_EQ(fOfficer->GetTransporterBombs(), 1);
}

// One step of 1.0 brings the decoy to 50 percent. Once its key is gone from the bay the refresh
// drops the entry, so the cancel press finds nothing to act on and the shuttle count stays at 3 of
// 4.
TEST_F(ShuttleConversionPanelTest, AnOrderTheBayCompletedTakesItsEntryAway)
{
    tPanel panel;
    Press(panel, kConvertDecoy);
    Refresh(panel);
    Advance(1.0f);
    Refresh(panel);
    EXPECT_EQ(panel.GetEntry(tBase::kToSensorDecoy)->GetShownProgress(), 50);
    // The bay's own update completes and deletes the order between refreshes.
    fBay->RemoveConversion(fBay->GetConversionKey(0));
    Refresh(panel);
    EXPECT_EQ(panel.GetEntry(tBase::kToSensorDecoy), nullptr);
    Press(panel, kCancelDecoy);
    EXPECT_EQ(fBay->GetShuttleCount(), 3) << "nothing refunded for a gone order";
}

TEST_F(ShuttleConversionPanelTest, TheButtonsFollowTheChecksAndTheAssaultTheConnection)
{
    // Without bombs the suicide check fails while the decoy's, which does not need them, passes.
    fOfficer->SetTransporterBombs(0);
    {
        tPanel panel;
        Refresh(panel);
        EXPECT_FALSE(panel.IsButtonEnabled(tBase::kToSuicide));
        EXPECT_TRUE(panel.IsButtonEnabled(tBase::kToSensorDecoy));
        EXPECT_FALSE(panel.IsButtonEnabled(tBase::kToScatterPack)) << "no drones";
        EXPECT_TRUE(panel.IsButtonEnabled(tBase::kToAssault));
        // Still 4: the trial orders behind the button checks take no shuttle.
        EXPECT_EQ(panel.GetShownShuttles(), 4);
    }
    // The first panel is gone by now; the second one reads the new type when it is built and again
    // at its refresh.
    fConnection.fType = 1;
    tPanel panel;
    Refresh(panel);
    EXPECT_FALSE(panel.IsButtonEnabled(tBase::kToAssault)) << "an assault could start";
}

TEST_F(ShuttleConversionPanelTest, OrdersGoOnlyToTheShipDrivenHere)
{
    tPanel panel;
    fServices.fObserverMode = true;
    Press(panel, kConvertDecoy);
    EXPECT_EQ(fBay->GetConversionCount(), 0u);
    fServices.fObserverMode = false;
    // Needed before the next press: the press refused in observer mode has used up the period all
    // the same.
    Refresh(panel);
    Press(panel, kConvertDecoy);
    Refresh(panel);
    fServices.fObserverMode = true;
    Press(panel, kCancelDecoy);
    // The entry is there, but in observer mode the cancel reaches no bay, so the order runs on and
    // its shuttle stays taken.
    EXPECT_EQ(fBay->GetConversionCount(), 1u);
    EXPECT_EQ(fBay->GetShuttleCount(), 3);
}

TEST_F(ShuttleConversionPanelTest, TheFighterPageShowsTheRearmRecords)
{
    tPanel panel;
    Press(panel, tPanel::kFighterButton);
    EXPECT_TRUE(panel.IsFighterPage());
    EXPECT_EQ(panel.GetSceneName(), "A3_FIGHTERS");
    struct tCase {
        tRearmRecord fRecord;
        float fMaximum;
        float fValue;
    };
    // The three cases are a below c, a above c and a equal to c. In the last, 6 against 6 still
    // shows the second pair, so the gauge gets maximum 6 and value 1, not 5.
    for (const tCase& c : {tCase{{4, 1, 6, 2}, 6, 2}, tCase{{8, 3, 6, 2}, 8, 3}, tCase{{6, 5, 6, 1}, 6, 1}}) {
        EXPECT_EQ(tFighterRearmEntry::MaximumOf(c.fRecord), c.fMaximum);
        EXPECT_EQ(tFighterRearmEntry::ValueOf(c.fRecord), c.fValue);
    }
}

TEST_F(ShuttleConversionPanelTest, HelmAndTurnCommandsDoNothing)
{
    auto* helm = fSet.Add(new tHelmOfficerSystem(&fSet, nullptr, nullptr, 0));
    fSet.SetHelmOfficer(helm);
    tPanel panel;
    Press(panel, tPanel::kFighterButton);
    tGameEvent drained;
    // Empties the queue of earlier events, so the check after the presses can only find an event
    // they caused.
    while (tGameStateMgr::GetNextEvent(drained)) {}
    const int32_t direction = helm->GetTurnDirection();
    // These codes belong to the base class; the panel's HandleEvent does not pass them on to it.
    for (const uint32_t code : {tArea3Panel::kGoSteady, tArea3Panel::kMakeUTurn, tArea3Panel::kTurnSharpLeft})
        Press(panel, code);
    EXPECT_TRUE(fWorld.fSent.fSent.empty());
    EXPECT_FALSE(tGameStateMgr::GetNextEvent(drained)) << "no turn queued";
    EXPECT_EQ(helm->GetTurnDirection(), direction);
}

}  // namespace nShuttleConversionPanelTest
