/*
 * Drives the supply dock's items, and the ship line that holds them, through button commands and
 * checks the resulting counts, costs and screen state. A test builds stores, wraps them in a
 * snapshot and hands that to an item, whose commands then edit the snapshot in place. What the
 * player would see is read back from a recording client UI: field texts by control id, button
 * states by scene and control name, and the commands bound to buttons. The recorder is shared
 * through a global, so it has to be installed before an item is shown and outlive it. The first
 * half covers single items, the last tests the line that creates, selects and prices them
 * together.
 */
#include "MetaClient/MetaClientSupplyDock/SupplyDockItems.h"

#include "MetaClient/MetaClientSupplyDock/SupplyDockShipInfo.h"
#include "MetaClient/MetaClientSupplyDock/testing/SupplyDockFixture.h"
#include "MetaClient/testing/RecordingClientUI.h"
#include "app/GameEvent.h"
#include "common/Log/LogTestSupport.h"
#include "missions/GameInfo.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace nSupplyDockItemsTest {

using nMetaClientTest::tRecordingClientUI;
using nSupplyDockTest::Rates;
using nSupplyDockTest::ShipStores;

// The command code travels in the event's type field, so a test can press a button by its id
// without going through the UI.
tGameEvent Command(int32_t code)
{
    tGameEvent event;
    event.fType = static_cast<uint32_t>(code);
    return event;
}

// Common ground for the tests: a fresh recorder per test, installed as the client UI, and a known
// difficulty.
class SupplyDockItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nMetaClient::SetClientUI(&fUI);
        // Difficulty is global and one test lowers it to 0, so it is set again before each test.
        // As the missile item's speed limit, 2 stands for the late era.
        GameInfo().SetDifficulty(2);
    }
    // The recorder is a member of the fixture and dies with it, so the global pointer is cleared
    // first.
    void TearDown() override { nMetaClient::SetClientUI(nullptr); }

    // The damage and officers are locals that end with this call, and some callers pass temporary
    // stores. The returned snapshot is used after that, so the tests rely on it holding its own
    // data rather than these addresses.
    tShipSystemMask MaskOf(const tStoresState& stores)
    {
        const tDamageState damage;
        const tOfficerList officers;
        return tShipSystemMask(&damage, &stores, &officers, 0);
    }

    tRecordingClientUI fUI;
};

// ---------------------------------------------------------------------------------------
// Each row: an item made from the fixture, a list of commands, and what it then shows.

struct tItemCase {
    const char* fName;
    // Edits the fixture's stores and rates before the snapshot and the item are built from them.
    std::function<void(tStoresState&, tStoresState::tItemRates&)> fSetUp;
    int32_t fKind;
    std::vector<int32_t> fCommands;
    // A negative count means the count is not checked. The misc rows use -1 because that item
    // holds three kinds and leaves GetCount at the base's 0.
    int32_t fCount;
    int32_t fCost;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// tItemCase. Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const tItemCase& c, std::ostream* os)
{
    *os << c.fName;
}

// Builds the item for a kind, with misc as the default. The control table is null throughout these
// tests, since the recorder is asked for number fields by their id.
std::unique_ptr<tSupplyDockItem> MakeItem(int32_t kind, tShipSystemMask* mask, const tStoresState::tItemRates& rates)
{
    switch (kind) {
    case tSupplyDockShipInfo::kShuttles:
        return std::make_unique<tSupplyDockShuttles>("MPSpacedock", nullptr, mask, rates);
    case tSupplyDockShipInfo::kMissiles:
        return std::make_unique<tSupplyDockMissiles>("MPSpacedock", nullptr, mask, rates, GameInfo().GetDifficulty());
    case tSupplyDockShipInfo::kFighters:
        return std::make_unique<tSupplyDockFighters>("MPSpacedock", nullptr, mask, rates);
    default:
        return std::make_unique<tSupplyDockMisc>("MPSpacedock", nullptr, mask, rates);
    }
}

// Deriving from the plain fixture gives the rows the same recorder and difficulty setup as the
// single tests.
class SupplyDockItemCases : public SupplyDockItemsTest, public ::testing::WithParamInterface<tItemCase> {};

TEST_P(SupplyDockItemCases, CommandsStepTheStoresAndPriceTheChange)
{
    const tItemCase& c = GetParam();
    tStoresState stores = ShipStores();
    tStoresState::tItemRates rates = Rates();
    // Has to come before the snapshot and the item are made: the item takes its starting count and
    // rates at construction, and a later edit would be missed or counted as a purchase.
    c.fSetUp(stores, rates);
    // Declared before the item so that it is destroyed after it; the item keeps a bare pointer to
    // the snapshot.
    tShipSystemMask mask = MaskOf(stores);
    std::unique_ptr<tSupplyDockItem> item = MakeItem(c.fKind, &mask, rates);
    item->Show();
    // Starts from the untouched total, so a row with an empty command list would still have a cost
    // to compare.
    int32_t cost = item->GetTotalCost();
    for (int32_t command : c.fCommands)
        cost = item->HandleCommand(Command(command));
    EXPECT_EQ(cost, c.fCost);
    // The value returned by the last command and a fresh query must agree, even when that last
    // command was refused.
    EXPECT_EQ(item->GetTotalCost(), c.fCost);
    if (c.fCount >= 0)
        EXPECT_EQ(item->GetCount(), c.fCount);
}

constexpr int32_t kShuttlesMinus = tSupplyDockShuttles::kMinus;
constexpr int32_t kShuttlesPlus = tSupplyDockShuttles::kPlus;
// Marines are kind 0 and mines kind 1, with six ids per kind of which minus is the fifth and plus
// the sixth. Mines' plus is therefore 0x11046 + 6 + 5 = 0x11051.
constexpr int32_t kMarinesMinus = tSupplyDockMisc::kFirst + 4;
constexpr int32_t kMarinesPlus = tSupplyDockMisc::kFirst + 5;
constexpr int32_t kMinesPlus = tSupplyDockMisc::kFirst + 6 + 5;
constexpr int32_t kMinesMinus = tSupplyDockMisc::kFirst + 6 + 4;

// With 2 shuttles at the start, a count of 4 costs (4 - 2) x 3 = 6, while a count of 1 gives -3,
// which is held at 0.
void ShuttleRate3(tStoresState&, tStoresState::tItemRates& rates)
{
    rates.SetRate(tStoresState::tItemRates::kShuttles, 3.0);
}

// In the misc rows a refused step changes neither count nor cost. Three marine pluses go from 2 to
// 4 and stop, for 2 x 2 = 4. One marine and two mines cost 1 x 2 + 2 x 4 = 10.
INSTANTIATE_TEST_SUITE_P(
    Items, SupplyDockItemCases,
    ::testing::Values(
        // Shuttles at rate 3 with 2 aboard.
        tItemCase{
            "ShuttlesRaisedToFour", ShuttleRate3, tSupplyDockShipInfo::kShuttles, {kShuttlesPlus, kShuttlesPlus}, 4, 6},
        tItemCase{"ShuttlesLoweredToOne", ShuttleRate3, tSupplyDockShipInfo::kShuttles, {kShuttlesMinus}, 1, 0},
        tItemCase{"PlusOnAFullBayIsRefused",
                  ShuttleRate3,
                  tSupplyDockShipInfo::kShuttles,
                  {kShuttlesPlus, kShuttlesPlus, kShuttlesPlus},
                  4,
                  6},
        tItemCase{"ShuttlesNeverBelowZero",
                  ShuttleRate3,
                  tSupplyDockShipInfo::kShuttles,
                  {kShuttlesMinus, kShuttlesMinus, kShuttlesMinus},
                  0,
                  0},
        tItemCase{"NaNRateCostsNothing",
                  [](tStoresState&, tStoresState::tItemRates& rates) {
                      // The step itself still succeeds, from 2 to 3; just the price of 1 x NaN
                      // falls to 0. Converting NaN to an integer directly would be undefined
                      // behaviour.
                      rates.SetRate(tStoresState::tItemRates::kShuttles, std::numeric_limits<double>::quiet_NaN());
                  },
                  tSupplyDockShipInfo::kShuttles,
                  {kShuttlesPlus},
                  3,
                  0},
        tItemCase{"HugeRateIsHeldAtTheTop",
                  [](tStoresState&, tStoresState::tItemRates& rates) {
                      // One shuttle more at this rate is far beyond the int range, so the cost has
                      // to be clamped before it is converted.
                      rates.SetRate(tStoresState::tItemRates::kShuttles, 1e300);
                  },
                  tSupplyDockShipInfo::kShuttles,
                  {kShuttlesPlus},
                  3,
                  std::numeric_limits<int32_t>::max()},
        // Marines 2 of 4 and mines 1 of 3 at the default kind rates 2 and 4.
        tItemCase{"MarinesUpToTheMaximum",
                  [](tStoresState&, tStoresState::tItemRates&) {},
                  tSupplyDockShipInfo::kMisc,
                  {kMarinesPlus, kMarinesPlus, kMarinesPlus},
                  -1,
                  4},
        tItemCase{"MinesDownStopAtZero",
                  [](tStoresState&, tStoresState::tItemRates&) {},
                  tSupplyDockShipInfo::kMisc,
                  {kMinesMinus, kMinesMinus, kMarinesMinus},
                  -1,
                  0},
        tItemCase{"MarinesAndMines",
                  [](tStoresState&, tStoresState::tItemRates&) {},
                  tSupplyDockShipInfo::kMisc,
                  {kMarinesPlus, kMinesPlus, kMinesPlus},
                  -1,
                  2 + 8}));

// Checks that the buttons and fields are redrawn after each change: plus is offered at 2 of 4,
// goes dead at 4 of 4, and Reset brings back the count the item was built with.
TEST_F(SupplyDockItemsTest, ShuttleButtonsFollowTheCount)
{
    tShipSystemMask mask = MaskOf(ShipStores());
    tSupplyDockShuttles shuttles("MPSpacedock", nullptr, &mask, Rates());
    shuttles.Show();
    EXPECT_TRUE(fUI.mIsAvailable("CC_AdminShuttles/Shuttles_Plus"));
    shuttles.HandleCommand(Command(kShuttlesPlus));
    shuttles.HandleCommand(Command(kShuttlesPlus));
    EXPECT_FALSE(fUI.mIsAvailable("CC_AdminShuttles/Shuttles_Plus"));
    EXPECT_TRUE(fUI.mIsAvailable("CC_AdminShuttles/Shuttles_Minus"));
    EXPECT_EQ(fUI.fControlTexts[tSupplyDockShuttles::kCurrent], "4");
    EXPECT_EQ(fUI.fControlTexts[tSupplyDockShuttles::kMax], "4");
    shuttles.Reset();
    EXPECT_EQ(shuttles.GetCount(), 2);
    EXPECT_EQ(fUI.fControlTexts[tSupplyDockShuttles::kCurrent], "2");
    // Its buttons post their commands while it is shown.
    EXPECT_EQ(fUI.fCommands["Shuttles_Plus"], kShuttlesPlus);
    // Hiding must release the bindings, or a button of a hidden item could still post its command.
    shuttles.Hide();
    EXPECT_EQ(fUI.fCommands.count("Shuttles_Plus"), 0u);
}

TEST_F(SupplyDockItemsTest, FighterBaysPriceTheirClassAndStepThroughTheList)
{
    tStoresState::tItemRates rates = Rates();
    // At 1.5 a Wasp costs 15, which puts its list cost at 10, and a Hornet of list cost 20 comes
    // to 30.
    rates.SetRate(tStoresState::tItemRates::kFighters, 1.5);
    tStoresState stores = ShipStores();
    // Bay 3 starts with a class name that the fighter list does not hold, for the lookup failure
    // further down.
    stores.fFighterType[3] = "Missing";
    tShipSystemMask mask = MaskOf(stores);
    tSupplyDockFighters fighters("MPSpacedock", nullptr, &mask, rates);
    fighters.Show();
    EXPECT_EQ(fighters.GetFighterUnitCost("Wasp"), 15.0);
    EXPECT_EQ(fUI.fControlTexts[tSupplyDockFighters::kUnitCost], "15");
    // A bay's cost is measured against its value at the start, so an untouched bay costs nothing
    // although its fighters have a price.
    EXPECT_EQ(fighters.GetBayCost(0), 0);
    // The next class costs 20: 6 x 30 less the 90 it started at.
    EXPECT_EQ(fighters.HandleCommand(Command(tSupplyDockFighters::kRight)), 90);
    EXPECT_EQ(fighters.GetBayClass(0), "Hornet");
    EXPECT_EQ(fUI.fControlTexts[tSupplyDockFighters::kType], "Hornet");
    // Back past the first to the last, "Drake".
    fighters.HandleCommand(Command(tSupplyDockFighters::kLeft));
    // The first step left returned from Hornet to Wasp, the head of the list; this one wraps round
    // to the end.
    fighters.HandleCommand(Command(tSupplyDockFighters::kLeft));
    EXPECT_EQ(fighters.GetBayClass(0), "Drake");
    // A class the list lacks has no price, and stepping from it names no class.
    EXPECT_EQ(fighters.GetFighterUnitCost("Missing"), 0.0);
    // A bay's command is the base id plus the bay's index, here bay 3. Scene and control names
    // count from 1 instead, so bay 1 below is CC_FighterBay2.
    fighters.HandleCommand(Command(tSupplyDockFighters::kRight + 3));
    EXPECT_EQ(fighters.GetBayClass(3), tSupplyDockFighters::kNotFound);
    EXPECT_EQ(fUI.fControlTexts[tSupplyDockFighters::kUnitCost + 3], "0");

    // Bay 1: plus stops at the capacity, minus at 0.
    fighters.HandleCommand(Command(tSupplyDockFighters::kPlus + 1));
    EXPECT_EQ(fighters.GetBayCount(1), 6);
    EXPECT_FALSE(fUI.mIsAvailable("CC_FighterBay2/Fsq2_Plus"));
    // Eight presses on a bay of six: the last two find it empty and must be refused rather than
    // take the count below 0.
    for (int i = 0; i < 8; ++i)
        fighters.HandleCommand(Command(tSupplyDockFighters::kMinus + 1));
    EXPECT_EQ(fighters.GetBayCount(1), 0);
    EXPECT_EQ(fighters.GetBayCost(1), 0);
    EXPECT_FALSE(fUI.mIsAvailable("CC_FighterBay2/Fsq2_Minus"));
    // The count B byte stays as it was.
    EXPECT_EQ(mask.GetStoresState().fCountB[1], 6);
}

// One row of the price table: speed class and ammo type in, the expected cost of one missile out.
struct tMissileCostCase {
    int fSpeed;
    int fType;
    double fUnit;
};

// Type 0 costs 0.5 per speed step at the fixture's rate and type 3 twice that, so speed 2 with
// type 3 gives 2 x 1.0 = 2.0. Speed 0 makes the product 0.
TEST_F(SupplyDockItemsTest, MissileUnitCostIsSpeedTimesSizeTimesRate)
{
    const tMissileCostCase cases[] = {{0, 0, 0.0}, {1, 0, 0.5}, {2, 0, 1.0}, {1, 3, 1.0}, {2, 3, 2.0}};
    for (const tMissileCostCase& c : cases) {
        tStoresState stores = ShipStores();
        stores.fMissiles.fSpeedClass = static_cast<uint8_t>(c.fSpeed);
        stores.fMissiles.SetAmmoType(c.fType);
        tShipSystemMask mask = MaskOf(stores);
        tSupplyDockMissiles missiles("MPSpacedock", nullptr, &mask, Rates(), 2);
        EXPECT_EQ(missiles.GetUnitCost(), c.fUnit) << c.fSpeed << " " << c.fType;
    }
}

TEST_F(SupplyDockItemsTest, MissileSettingsStayInTheirRanges)
{
    GameInfo().SetDifficulty(0);
    tShipSystemMask mask = MaskOf(ShipStores());
    tSupplyDockMissiles missiles("MPSpacedock", nullptr, &mask, Rates(), GameInfo().GetDifficulty());
    missiles.Show();
    // A reference into the snapshot the item edits, so the checks below see each command's effect
    // without fetching it again.
    tStoresState::tMissileInfo& info = mask.GetStoresState().GetMissileInfo();
    // The early era: no speed above 0.
    missiles.HandleCommand(Command(tSupplyDockMissiles::kSpeedRight));
    EXPECT_EQ(info.GetSpeedClass(), 0);
    EXPECT_FALSE(fUI.mIsAvailable("CC_Missiles_0/Missiles_Speed_R"));
    // Type 0 to 3 halves the counts, back doubles them.
    EXPECT_EQ(missiles.GetCount(), 12);
    // One step right goes from type 0 straight to 3. A type 3 missile takes twice the room, so the
    // 12 aboard become 6.
    missiles.HandleCommand(Command(tSupplyDockMissiles::kTypeRight));
    EXPECT_EQ(info.GetAmmoType(), 3);
    EXPECT_EQ(missiles.GetCount(), 6);
    EXPECT_FALSE(fUI.mIsAvailable("CC_Missiles_0/Missiles_Type_R"));
    missiles.HandleCommand(Command(tSupplyDockMissiles::kTypeLeft));
    EXPECT_EQ(info.GetAmmoType(), 0);
    EXPECT_EQ(missiles.GetCount(), 12);
    // Reloads 1 to 4, each change a rack load more within the capacity.
    for (int i = 0; i < 5; ++i)
        missiles.HandleCommand(Command(tSupplyDockMissiles::kReloadsRight));
    EXPECT_EQ(info.GetReloadMultiple(), 4);
    EXPECT_FALSE(fUI.mIsAvailable("CC_Missiles_0/Missiles_Reloads_R"));
    for (int i = 0; i < 5; ++i)
        missiles.HandleCommand(Command(tSupplyDockMissiles::kReloadsLeft));
    EXPECT_EQ(info.GetReloadMultiple(), 1);
    EXPECT_FALSE(fUI.mIsAvailable("CC_Missiles_0/Missiles_Reloads_L"));
    // Minus and plus step by one average rack load (4) within 0..maximum.
    const int32_t before = missiles.GetCount();
    missiles.HandleCommand(Command(tSupplyDockMissiles::kMinus));
    EXPECT_EQ(missiles.GetCount(), before - 4);
    // Ten presses are more than the room left, so the last steps are cut off at the maximum and
    // plus goes dead.
    for (int i = 0; i < 10; ++i)
        missiles.HandleCommand(Command(tSupplyDockMissiles::kPlus));
    EXPECT_EQ(missiles.GetCount(), missiles.GetMaximum());
    EXPECT_FALSE(fUI.mIsAvailable("CC_Missiles_0/Missiles_Plus"));
    EXPECT_EQ(fUI.fBoundValues.count(tSupplyDockMissiles::kReloadsValue), 1u);
    // Faster missiles cost more than the start; Reset takes it all back.
    GameInfo().SetDifficulty(2);
    // Restores the missile settings held since construction, which puts the count back to 12 and
    // leaves no change to pay for.
    missiles.Reset();
    EXPECT_EQ(missiles.GetCount(), 12);
    EXPECT_EQ(missiles.GetCost(), 0);
}

TEST_F(SupplyDockItemsTest, ANullSnapshotIsReportedAndDoesNothing)
{
    // The log capture has to be in place before the constructor runs, because that is where the
    // null snapshot is reported.
    tTestLogFile log;
    tSupplyDockShuttles shuttles("MPSpacedock", nullptr, nullptr, Rates());
    EXPECT_NE(log.Messages().find("mask failed the validate"), std::string::npos);
    EXPECT_FALSE(shuttles.Adjust(1));
    EXPECT_EQ(shuttles.HandleCommand(Command(kShuttlesPlus)), 0);
    tStoresState stores = ShipStores();
    // With no snapshot there is nothing to copy, so the caller's stores must keep their 2
    // shuttles.
    EXPECT_EQ(shuttles.ApplyTo(stores), 0);
    EXPECT_EQ(stores.fShuttles[0].fCount, 2);
}

// ---------------------------------------------------------------------------------------
// The ship line.

std::unique_ptr<tSupplyDockShipInfo> MakeLine(const tStoresState& stores, int32_t index = 0,
                                              const tStoresState::tItemRates& rates = Rates())
{
    const tDamageState damage;
    const tOfficerList officers;
    return std::make_unique<tSupplyDockShipInfo>("MPSpacedock", nullptr, "MetaSpacedockRadio", index, damage, stores,
                                                 officers, "Resolute", "Light Cruiser", 0, rates, 0, 7u);
}

// Follows a line through its life: built, an item activated, another selected, the row
// deactivated, the line destroyed. The index counts from 0 but the control names from 1, so index
// 1 is SDship2.
TEST_F(SupplyDockItemsTest, ALineShowsItsRowAndSelectsItsItems)
{
    std::unique_ptr<tSupplyDockShipInfo> line = MakeLine(ShipStores(), 1);
    EXPECT_TRUE(fUI.mIsShown("SDship2"));
    EXPECT_EQ(fUI.fTexts["RC_ClassName_2"], "Light Cruiser");
    EXPECT_EQ(fUI.fCommands["RC_Ship_2"], 0x11005);
    std::string name;
    line->GetShipName(name);
    EXPECT_EQ(name, "Resolute");
    for (int32_t kind = 0; kind < tSupplyDockShipInfo::kKinds; ++kind)
        EXPECT_TRUE(line->HasItem(kind)) << kind;
    EXPECT_EQ(line->Activate(tSupplyDockShipInfo::kMissiles), tSupplyDockShipInfo::kMissiles);
    EXPECT_TRUE(fUI.mIsShown("CC_Missiles_0"));
    EXPECT_EQ(fUI.fValues["MPSpacedock/MetaSpacedockRadio"], 2);
    EXPECT_EQ(fUI.fControlValues[0x11005], 1);
    // Selecting another item hides the current one first, which also drops its button bindings;
    // the missile buttons are checked for that below.
    EXPECT_EQ(line->SelectItem(tSupplyDockShipInfo::kFighters), tSupplyDockShipInfo::kFighters);
    EXPECT_FALSE(fUI.mIsShown("CC_Missiles_0"));
    EXPECT_TRUE(fUI.mIsShown("CC_FighterBay4"));
    EXPECT_EQ(fUI.fCommands["Ftr_4_R"], tSupplyDockFighters::kRight + 3);
    EXPECT_EQ(fUI.fCommands.count("Missiles_Type_L"), 0u);
    // A radio value outside 1..4 selects nothing new.
    EXPECT_EQ(line->SelectItem(-2), tSupplyDockShipInfo::kFighters);
    EXPECT_EQ(line->SelectItem(4), tSupplyDockShipInfo::kFighters);
    // An inactive row has no selected item: the index becomes -1 and the fighter scenes go away,
    // while the row itself stays until the line is destroyed.
    line->SetRowActive(false);
    EXPECT_EQ(line->GetSelectedItem(), -1);
    EXPECT_FALSE(fUI.mIsShown("CC_FighterBay4"));
    line.reset();
    EXPECT_FALSE(fUI.mIsShown("SDship2"));
    EXPECT_EQ(fUI.fCommands.count("RC_Ship_2"), 0u);
}

TEST_F(SupplyDockItemsTest, AShipWithoutMissilesHasNoMissileItem)
{
    tStoresState stores = ShipStores();
    stores.fMissiles = tStoresState::tMissileInfo();
    // The stock arrays run marines, mines, spare parts. With room for spare parts alone the misc
    // item is left out.
    stores.fStockMaximum = {0, 0, 2};
    stores.fStockBase = {0, 0, 1};
    stores.fStockCount = {0, 0, 1};
    std::unique_ptr<tSupplyDockShipInfo> line = MakeLine(stores);
    EXPECT_FALSE(line->HasItem(tSupplyDockShipInfo::kMissiles));
    // Spare parts alone make no misc item.
    EXPECT_FALSE(line->HasItem(tSupplyDockShipInfo::kMisc));
    // Asking for an item the ship lacks falls back to one it has, here shuttles, and the return
    // value tells the caller which was chosen.
    EXPECT_EQ(line->Activate(tSupplyDockShipInfo::kMissiles), tSupplyDockShipInfo::kShuttles);
    EXPECT_FALSE(fUI.mIsAvailable("MPSpacedock/SpacedockRadio_Missiles"));
    EXPECT_TRUE(fUI.mIsAvailable("MPSpacedock/SpacedockRadio_Shuttles"));
}

TEST_F(SupplyDockItemsTest, ApplyToHandsTheEditedStoresOver)
{
    tStoresState::tItemRates rates = Rates();
    rates.SetRate(tStoresState::tItemRates::kShuttles, 3.0);
    std::unique_ptr<tSupplyDockShipInfo> line = MakeLine(ShipStores(), 0, rates);
    tStoresState scratch;
    // Even with nothing bought, the snapshot's stores are written over the empty scratch, which
    // then holds the ship's 2 shuttles.
    EXPECT_EQ(line->ApplyTo(scratch), 0);
    EXPECT_EQ(scratch.fShuttles[0].fCount, 2);
    line->Activate(tSupplyDockShipInfo::kShuttles);
    EXPECT_EQ(line->HandleCommand(Command(kShuttlesPlus)), 3);
    EXPECT_EQ(line->GetTotalCost(), 3);
    EXPECT_EQ(line->ApplyTo(scratch), 3);
    EXPECT_EQ(scratch.fShuttles[0].fCount, 3);
    // Resets the selected item alone. Shuttles were the one thing changed, so the line's total
    // returns to 0.
    line->ResetSelectedItem();
    EXPECT_EQ(line->GetTotalCost(), 0);
}

// Both offers start disabled and are enabled once a repair cost or a trade-in is set.
TEST_F(SupplyDockItemsTest, RepairAndTradeInShowTheirFigures)
{
    std::unique_ptr<tSupplyDockShipInfo> line = MakeLine(ShipStores(), 2);
    EXPECT_FALSE(fUI.mIsAvailable("SDship3/SD_Repair_Ship_3"));
    EXPECT_FALSE(fUI.mIsAvailable("SDship3/SD_TradeIn_Ship_3"));
    line->SetRepairCost(40);
    EXPECT_TRUE(fUI.mIsAvailable("SDship3/SD_Repair_Ship_3"));
    EXPECT_EQ(fUI.fTexts["SD_RepairCost_Ship_3"], "40");
    line->SetTradeIn(true, 250);
    EXPECT_TRUE(fUI.mIsAvailable("SDship3/SD_TradeIn_Ship_3"));
    EXPECT_EQ(fUI.fTexts["SD_TradeInValue_Ship_3"], "250");
    // Withdrawing the offer disables its button but keeps the value, so 250 can still be read.
    line->ShowTradeIn(false);
    EXPECT_FALSE(fUI.mIsAvailable("SDship3/SD_TradeIn_Ship_3"));
    EXPECT_EQ(line->GetTradeInValue(), 250);
}

// The valid indexes are 0 to 2. A line built with 3 is reported in the log and then stays inert:
// no row is shown, Activate gives -1 and commands cost 0.
TEST_F(SupplyDockItemsTest, AShipIndexOfThreeIsReported)
{
    tTestLogFile log;
    std::unique_ptr<tSupplyDockShipInfo> line = MakeLine(ShipStores(), 3);
    EXPECT_NE(log.Messages().find("shipIndex < tSupplyDockShipInfo::kMaxDisplayableOwnedShips failed the validate"),
              std::string::npos);
    EXPECT_EQ(line->Activate(0), -1);
    EXPECT_EQ(line->HandleCommand(Command(kShuttlesPlus)), 0);
    EXPECT_FALSE(fUI.mIsShown("SDship4"));
}

}  // namespace nSupplyDockItemsTest
