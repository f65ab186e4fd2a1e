/*
 * Runs one ship's row in the supply dock and the items for the stores it carries. The constructor
 * binds the row's controls, shows its scene and makes an item for each kind the ship has; the
 * destructor takes this down again. All items edit the one mask held here, so hidden items keep
 * their changes and still count in the total. Activate must run before commands have any effect,
 * since until then no item is selected. ApplyTo finally copies the mask's stores out to the
 * caller.
 */
#include "MetaClient/MetaClientSupplyDock/SupplyDockShipInfo.h"

#include "MetaClient/ClientUI.h"
#include "common/Debug/Validate.h"
#include "missions/GameInfo.h"

#include <algorithm>
#include <limits>

namespace {

using nMetaClient::ClientUI;

// The line scenes are laid out for the dock's design size.
constexpr int32_t kDesignWidth = 800;
constexpr int32_t kDesignHeight = 600;

// In the order of tKind, because Activate uses the kind as the index.
constexpr const char* kKindButtons[tSupplyDockShipInfo::kKinds] = {"SpacedockRadio_Shuttles", "SpacedockRadio_Missiles",
                                                                   "SpacedockRadio_Fighters", "SpacedockRadio_Misc"};

}  // namespace

tSupplyDockShipInfo::tSupplyDockShipInfo(const char* parentScene, const tControlTableEntry* table, const char* radio,
                                         int32_t shipIndex, const tDamageState& damage, const tStoresState& stores,
                                         const tOfficerList& officers, const std::string& shipName,
                                         const std::string& className, int32_t repairCost,
                                         const tStoresState::tItemRates& rates, int32_t race, uint32_t shipID)
    : fMask(&damage, &stores, &officers, race),
      fScene(parentScene),
      fRadio(radio),
      fShipIndex(shipIndex),
      fShipID(shipID)
{
    // Returning here leaves nothing bound and no items, so the methods that touch the row's
    // controls check IsPlaced again.
    QV_VALIDATE_TEXT(IsPlaced(), "shipIndex < tSupplyDockShipInfo::kMaxDisplayableOwnedShips");
    if (!IsPlaced())
        return;
    // Codes and names both follow the row: index 1 binds kRowRadio + 1 to "RC_Ship_2". The repair
    // codes 0x1100A to 0x1100C end just before kTradeIn, so a fourth row would collide with it.
    ClientUI().mBindCommand(kRowRadio + fShipIndex, RowName("RC_Ship_").c_str());
    ClientUI().mBindCommand(kRepair + fShipIndex, RowName("SD_Repair_Ship_").c_str());
    ClientUI().mBindCommand(kTradeIn + fShipIndex, RowName("SD_TradeIn_Ship_").c_str());
    ClientUI().mBindText(RowName("RC_ClassName_").c_str());
    ClientUI().mBindText(RowName("SD_RepairCost_Ship_").c_str());
    ClientUI().mBindText(RowName("SD_TradeInValue_Ship_").c_str());
    // The control is bound to the address of a member, so the destructor must unbind it before the
    // member goes.
    ClientUI().mBindValue(&fShipName, RowName("SD_ShipNameText_Ship_").c_str());

    const std::string lineScene = RowName("SDship");
    ClientUI().mShowSceneInParent(lineScene.c_str(), lineScene.c_str(), fScene.c_str(), table, kDesignWidth,
                                  kDesignHeight);
    fShipName.Set(tString(shipName.c_str()));
    ClientUI().mSetText(RowName("RC_ClassName_").c_str(), className);

    // Kinds the ship lacks stay null, which is what HasItem tests. The items keep to the mask's
    // copy, not the caller's stores.
    if (fMask.GetShuttleLevel(0) != 0)
        fItems[kShuttles] = std::make_unique<tSupplyDockShuttles>(fScene, table, &fMask, rates);
    if (fMask.GetStoresState().GetMissileInfo().fTotalCapacity != 0)
        fItems[kMissiles] =
            std::make_unique<tSupplyDockMissiles>(fScene, table, &fMask, rates, GameInfo().GetDifficulty());
    // One bay with stock is enough for the fighter item.
    bool bays = false;
    for (int32_t bay = 0; bay < tSupplyDockFighters::kBays; ++bay)
        bays = bays || fMask.GetStockFighterCountC(bay) > 0;
    if (bays)
        fItems[kFighters] = std::make_unique<tSupplyDockFighters>(fScene, table, &fMask, rates);
    if (fMask.GetKindStock(tShipSystemMask::kBoardingParties, 2) != 0 ||
        fMask.GetKindStock(tShipSystemMask::kTransporterBombs, 2) != 0)
        fItems[kMisc] = std::make_unique<tSupplyDockMisc>(fScene, table, &fMask, rates);

    fSelectedItem = -1;
    SetRepairCost(repairCost);
    // Writes the initial value 0 and keeps the button off until SetTradeIn is called.
    ShowTradeIn(false);
}

tSupplyDockShipInfo::~tSupplyDockShipInfo()
{
    // An unplaced line bound nothing, so it has nothing to undo.
    if (!IsPlaced())
        return;
    SetRowActive(false);
    ClientUI().mHideScene(RowName("SDship").c_str());
    // The items are deleted here, not with the members, so they are gone before the row's bindings
    // are removed.
    for (std::unique_ptr<tSupplyDockItem>& item : fItems)
        item.reset();
    ClientUI().mUnbindValue(RowName("SD_ShipNameText_Ship_").c_str());
    ClientUI().mUnbindText(RowName("SD_TradeInValue_Ship_").c_str());
    ClientUI().mUnbindText(RowName("SD_RepairCost_Ship_").c_str());
    ClientUI().mUnbindText(RowName("RC_ClassName_").c_str());
    ClientUI().mUnbindCommand(RowName("SD_TradeIn_Ship_").c_str());
    ClientUI().mUnbindCommand(RowName("SD_Repair_Ship_").c_str());
    ClientUI().mUnbindCommand(RowName("RC_Ship_").c_str());
}

// Control names count from 1: index 0 and "SDship" give "SDship1".
std::string tSupplyDockShipInfo::RowName(const char* base) const
{
    return base + std::to_string(fShipIndex + 1);
}

int32_t tSupplyDockShipInfo::Activate(int32_t preferred)
{
    if (!IsPlaced())
        return fSelectedItem;
    int32_t first = -1;
    for (int32_t kind = 0; kind < kKinds; ++kind) {
        ClientUI().mSetControlAvailable(fScene.c_str(), kKindButtons[kind], HasItem(kind));
        if (first < 0 && HasItem(kind))
            first = kind;
    }
    // If the ship has only missiles and misc and fighters are preferred, missiles are chosen.
    // Without items, first is -1 and nothing is selected.
    SelectItem(HasItem(preferred) ? preferred : first);
    SetRowActive(true);
    return fSelectedItem;
}

int32_t tSupplyDockShipInfo::SelectItem(int32_t index)
{
    // Choosing the item already shown does not show it a second time.
    if (HasItem(index) && index != fSelectedItem) {
        if (tSupplyDockItem* shown = GetItem(fSelectedItem))
            shown->Hide();
        fSelectedItem = index;
        fItems[index]->Show();
    }
    // Written even when the index was refused, so the radio returns to the item really shown. Its
    // value is the kind plus one: missiles give 2, no item gives 0.
    ClientUI().mSetTemplateControlValue(fScene.c_str(), fRadio.c_str(), fSelectedItem + 1);
    return fSelectedItem;
}

void tSupplyDockShipInfo::SetRowActive(bool on)
{
    if (!IsPlaced())
        return;
    ClientUI().mSetControlValue(kRowRadio + fShipIndex, on ? 1 : 0);
    if (!on && fSelectedItem >= 0) {
        if (tSupplyDockItem* shown = GetItem(fSelectedItem))
            shown->Hide();
        // Forgetting the selection matters: SelectItem skips an index equal to the selected one,
        // so a later Activate would leave the item hidden.
        fSelectedItem = -1;
    }
}

void tSupplyDockShipInfo::ResetSelectedItem()
{
    // Only the shown item is reset; the edits of the others stay.
    if (tSupplyDockItem* shown = GetItem(fSelectedItem))
        shown->Reset();
}

int32_t tSupplyDockShipInfo::HandleCommand(const tGameEvent& event)
{
    tSupplyDockItem* shown = GetItem(fSelectedItem);
    return shown != nullptr ? shown->HandleCommand(event) : 0;
}

int32_t tSupplyDockShipInfo::GetTotalCost()
{
    // Summed in 64 bits, because several large item costs could overflow 32; the result is capped
    // at the largest int32_t.
    int64_t sum = 0;
    for (const std::unique_ptr<tSupplyDockItem>& item : fItems)
        if (item)
            sum += item->GetTotalCost();
    return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

int32_t tSupplyDockShipInfo::ApplyTo(tStoresState& stores)
{
    int64_t sum = 0;
    for (const std::unique_ptr<tSupplyDockItem>& item : fItems)
        if (item)
            sum += item->ApplyTo(stores);
    // The whole record is replaced last, so the caller ends up with the mask's stores whatever the
    // record held before.
    stores = fMask.GetStoresState();
    return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

void tSupplyDockShipInfo::SetRepairCost(int32_t cost)
{
    fRepairCost = cost;
    if (!IsPlaced())
        return;
    ClientUI().mSetText(RowName("SD_RepairCost_Ship_").c_str(), std::to_string(cost));
    // A cost of 0 is shown as "0" but leaves nothing to press.
    ClientUI().mSetControlAvailable(RowName("SDship").c_str(), RowName("SD_Repair_Ship_").c_str(), cost > 0);
}

void tSupplyDockShipInfo::SetTradeIn(bool enabled, int32_t value)
{
    // Kept even while disabled, so that ShowTradeIn can switch the button without being given the
    // value again.
    fTradeInValue = value;
    if (!IsPlaced())
        return;
    ClientUI().mSetControlAvailable(RowName("SDship").c_str(), RowName("SD_TradeIn_Ship_").c_str(), enabled);
    ClientUI().mSetText(RowName("SD_TradeInValue_Ship_").c_str(), std::to_string(value));
}

void tSupplyDockShipInfo::GetShipName(std::string& out) const
{
    // Reads the bound value, not the name passed in, so a changed name is returned; a null text
    // becomes an empty string.
    const char* chars = fShipName.mGetText().mGetChars();
    out = chars != nullptr ? chars : "";
}
