/*
 * Turns button events into shield orders for the facings switched on in a selector control shared
 * by the shields panels. Building a panel shows that control and toggles the facing of the panel's
 * own shield; events then either change the selection or walk the items, map each one to a shield
 * and give it the order. The selection is kept by the control and not by the panel, so a new panel
 * starts from what the last one left. Changing the selection needs no ship, but orders need one
 * that is driven here.
 */
#include "battle/panels/ShieldsPanel.h"

#include "Vantor/UI/Core/ObjBase.h"
#include "battle/panels/PanelOwners.h"
#include "battle/panels/PanelShip.h"
#include "battle/screen/BattleScreenServices.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/systems/ShieldSystem.h"
#include "ui/ButtonGroups.h"
#include "ui/UIStage.h"

#include <utility>

namespace nShieldsPanel {
namespace {

constexpr const char* kSelector = "ShieldSelector";
constexpr const char* kOwner = "A6_SHIELDS";

// The stage's selector group, found again at every call.
class tStageSelector : public tFacingSelector {
public:
    bool IsItemOn(int32_t item) const override
    {
        // A missing group reads as nothing selected, and the setters below then do nothing, so
        // callers need not check the stage.
        const tMultiSelGroup* group = Group();
        return group != nullptr && group->IsItemOn(item);
    }
    void SetItem(int32_t item, bool on) override
    {
        if (tMultiSelGroup* group = Group())
            group->SetItem(item, on);
    }
    void SetAllItems(bool on) override
    {
        if (tMultiSelGroup* group = Group())
            group->SetAllItems(on);
    }
    static tMultiSelGroup* Group()
    {
        tUIStage* stage = GetGameUIStage();
        // The cast gives null both when the control is absent and when it is of another type.
        return stage != nullptr ? dynamic_cast<tMultiSelGroup*>(stage->mFindControl(kSelector, "")) : nullptr;
    }
};

struct tModule {
    tFacingSelectorSource fSource;
};

tModule& Module()
{
    static tModule module;
    return module;
}

tFacingSelector* StageSelector(bool show)
{
    static tStageSelector selector;
    // This runs before the group is looked up, so that the check below sees the control as the
    // call left it. The returned object holds no state, which is why one static instance serves
    // all panels and none of them deletes it.
    FindPanelControl(kSelector, kOwner, show);
    return tStageSelector::Group() != nullptr ? &selector : nullptr;
}

tFacingSelector* Selector(bool show)
{
    // A source that has been set replaces the stage lookup entirely, even when it returns null.
    return Module().fSource ? Module().fSource(show) : StageSelector(show);
}

// The set's shields in the order of the items' mapping: items 1 to 6 are shields 3, 2,
// 1, 6, 5, 4 (fore, right fore, right aft, aft, left aft, left fore).
tShieldSystem* Shield(tShipSystems& set, int32_t number)
{
    switch (number) {
    case 1:
        return set.GetForeShield();
    case 2:
        return set.GetRightForeShield();
    case 3:
        return set.GetRightAftShield();
    case 4:
        return set.GetAftShield();
    case 5:
        return set.GetLeftAftShield();
    case 6:
        return set.GetLeftForeShield();
    default:
        return nullptr;
    }
}
// Indexed by item - 1: item 4 reads entry 3, which is 6, the left fore shield.
constexpr int32_t kShieldOfItem[] = {3, 2, 1, 6, 5, 4};

}  // namespace
}  // namespace nShieldsPanel

void SetFacingSelectorSourceForTesting(tFacingSelectorSource source)
{
    nShieldsPanel::Module().fSource = std::move(source);
}

tShieldSystem* tShieldsPanel::ShieldOfItem(tShipSystems& set, int32_t item)
{
    // The check keeps the table index within 0 to 5; items 0 and 7 would read outside it.
    if (item < 1 || item > kItems)
        return nullptr;
    return nShieldsPanel::Shield(set, nShieldsPanel::kShieldOfItem[item - 1]);
}

tShieldsPanel::tShieldsPanel(tIndividualShipSystem& system)
{
    SetScene(nArea6::kShieldsScene);
    // The system and the selector must both be set before SelectOwnFacing, which returns without
    // doing anything if either is missing.
    KeepSystem(&system);
    fSelector = nShieldsPanel::Selector(true);
    SelectOwnFacing();
}

tShieldsPanel::~tShieldsPanel()
{
    if (fSelector != nullptr)
        nBattlePanels::PanelServices().mHideScene(nShieldsPanel::kSelector);
}

bool tShieldsPanel::IsOn(int32_t item) const
{
    return fSelector != nullptr && fSelector->IsItemOn(item);
}

int32_t tShieldsPanel::SelectedCount() const
{
    int32_t count = 0;
    for (int32_t item = 1; item <= kItems; ++item)
        count += IsOn(item) ? 1 : 0;
    return count;
}

void tShieldsPanel::SelectOwnFacing()
{
    tIndividualShipSystem* own = ShownSystem();
    // The own facing is looked up on the player's ship and not on the driven one, so the selection
    // also works where orders would be refused.
    tEntityShip* ship = nBattlePanels::PanelPlayerShip();
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    if (own == nullptr || set == nullptr || fSelector == nullptr)
        return;
    for (int32_t item = 1; item <= kItems; ++item)
        if (ShieldOfItem(*set, item) == own)
            fSelector->SetItem(item, !fSelector->IsItemOn(item));
}

void tShieldsPanel::ResetSelection()
{
    // With every item off first, the toggle below can only switch the own facing on.
    if (fSelector != nullptr)
        fSelector->SetAllItems(false);
    SelectOwnFacing();
}

void tShieldsPanel::HandleEvent(const tGameEvent& event)
{
    const uint32_t code = event.fType;
    if (code == kAllShields || code == kClearShields) {
        // The all button also works as a toggle: with 5 items on it selects all six, with 6 on it
        // clears them. The clear code makes the condition false whatever the count is.
        if (fSelector != nullptr)
            fSelector->SetAllItems(code == kAllShields && SelectedCount() < kItems);
        return;
    }
    // There is no return here: the code goes on to the order below, and the selection is changed
    // even if no ship is driven.
    if (code == kReinforceAll && fSelector != nullptr)
        fSelector->SetAllItems(true);
    // The five order codes are consecutive, 0x100BB to 0x100BF, so two comparisons cover them.
    if (code < kNormalShield || code > kShieldRaise)
        return;
    // Orders go to the ship driven here whose system the panel shows.
    tEntityShip* ship = DrivenSystem() != nullptr ? nBattlePanels::PanelDrivenShip() : nullptr;
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    if (set == nullptr)
        return;
    const int32_t selected = SelectedCount();
    bool askAlert = false;
    switch (code) {
    case kNormalShield:
    case kShieldRaise:
        for (int32_t item = 1; item <= kItems; ++item) {
            tShieldSystem* shield = IsOn(item) ? ShieldOfItem(*set, item) : nullptr;
            if (shield == nullptr)
                continue;
            shield->Raise();
            // Normal is a raise that also gives up reinforcement; a plain raise leaves
            // reinforcement as it was.
            if (code == kNormalShield)
                shield->RequestUnreinforce();
        }
        askAlert = selected > 0;
        break;
    case kReinforceShield:
        // Without this exit an empty selection would reach the else branch for all six items and
        // take the reinforcement off every shield.
        if (selected == 0)
            break;
        for (int32_t item = 1; item <= kItems; ++item) {
            // All six items are visited, not just the selected ones. With items 1 and 2 on,
            // shields 3 and 2 are raised and reinforced, while the other four lose their
            // reinforcement but are not raised.
            tShieldSystem* shield = ShieldOfItem(*set, item);
            if (shield == nullptr)
                continue;
            if (IsOn(item)) {
                shield->Raise();
                shield->RequestReinforce();
            } else {
                shield->RequestUnreinforce();
            }
        }
        askAlert = true;
        break;
    case kReinforceAll:
        if (tShieldGroup* group = set->GetShieldGroup()) {
            group->RaiseShields();
            group->ReinforceAllShields();
        }
        askAlert = true;
        break;
    case kShieldLower:
        // A full selection lowers the group itself; five or fewer lower each shield and leave the
        // group alone. Neither way asks for an alert.
        if (selected == kItems) {
            if (tShieldGroup* group = set->GetShieldGroup())
                group->LowerShields();
            break;
        }
        for (int32_t item = 1; item <= kItems; ++item)
            if (tShieldSystem* shield = IsOn(item) ? ShieldOfItem(*set, item) : nullptr)
                shield->Lower();
        break;
    default:
        break;
    }
    if (askAlert)
        RequireAlert(1);
}
