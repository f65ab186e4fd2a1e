/*
 * Fills the transporter buttons with what the player's ship holds and what its target holds, and
 * beams the chosen item. Each Refresh blanks the buttons and hands them out again with an item
 * code and the panel's view. A press goes through that view to the transporters of the driven
 * ship, and the energize command later reads the stored code to pick the direction. Reading goes
 * by the shown ship and writing by the driven one, so an observer sees the items but cannot choose
 * or beam.
 */
#include "battle/panels/TransporterPanel.h"

#include "battle/panels/PanelOwners.h"
#include "battle/panels/PanelShip.h"
#include "battle/screen/BattleScreenServices.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/TransporterSystem.h"
#include "ui/BayButtons.h"
#include "ui/ButtonGroups.h"

#include <string>
#include <utility>

namespace nTransporterPanel {
namespace {

constexpr const char* kOwner = "A6_TRANSPORTER";

// Holds the replacement for the radio lookup. It starts empty, and Radio then searches the stage;
// a source that is set may still return null.
tTransporterRadioSource& Source()
{
    static tTransporterRadioSource source;
    return source;
}

tVQXRadio* Radio(bool show = false)
{
    return Source() ? Source()(show)
                    : dynamic_cast<tVQXRadio*>(FindPanelControl(tTransporterPanel::kObjectsRadio, kOwner, show));
}

// Takes a slot counted from 0, while the names count from 1: slot 0 of "TransOut" is "TransOut1".
// Null when the radio has no such button.
tTransporterButton* Button(tVQXRadio& objects, const char* prefix, int32_t n)
{
    const std::string name = prefix + std::to_string(n + 1);
    return dynamic_cast<tTransporterButton*>(objects.FindButton(tString(name.c_str())));
}

tTransporterSystem* TransportersOf(tEntityShip* ship)
{
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    return set != nullptr ? set->GetTransporters() : nullptr;
}

// The button offers the item: its name's picture, the view and the code.
void Offer(tTransporterButton& button, tUITransporter& view, int32_t item, int32_t code)
{
    button.mSetBlank(0);
    // The picture goes by the plain item and the press by the code: item 4 of the target shows
    // picture 4 but sends 132.
    button.mSetTemplatePicture(nBattlePanels::PanelServices().mLookupUIString(tTransporterPanel::kItemNames, item));
    button.mSetUp(&view, code);
    button.mInvalidate();
}

}  // namespace
}  // namespace nTransporterPanel

void SetTransporterRadioSourceForTesting(tTransporterRadioSource source)
{
    nTransporterPanel::Source() = std::move(source);
}

void tTransporterPanel::tItemView::mSetMode(int32_t code)
{
    if (tTransporterSystem* transporters = fPanel.DrivenTransporters())
        transporters->SetTransporterItem(code);
    // Read back from the shown ship, so a press that was not allowed to set anything leaves the
    // view at the code really stored, or at 0 without transporters.
    const tTransporterSystem* shown = fPanel.ShownTransporters();
    mSetReadMode(shown != nullptr ? shown->GetTransporterItem() : 0);
}

tTransporterPanel::tTransporterPanel(tIndividualShipSystem& system)
{
    SetScene(nArea6::kTransporterScene);
    KeepSystem(&system);
    tVQXRadio* objects = nTransporterPanel::Radio(true);
    tState_Namespace_Tactical::tBattleScreenServices& services = nBattlePanels::PanelServices();
    // Done before the null check, so the radio scene is concealed even when no radio was found.
    services.mConcealScene(kObjectsRadio);
    if (objects == nullptr)
        return;
    services.mShowScene(kObjectsScene);
    services.mConcealScene(kObjectsScene);
    Refresh();
}

tTransporterPanel::~tTransporterPanel()
{
    // The buttons hold a pointer to fView, a member of this panel, so they must drop it before the
    // panel is gone.
    if (tVQXRadio* objects = nTransporterPanel::Radio())
        ClearButtons(*objects, nullptr);
    nBattlePanels::PanelServices().mHideScene(kObjectsScene);
}

tTransporterSystem* tTransporterPanel::ShownTransporters() const
{
    // The kept system only decides whether there is something to show; the transporters themselves
    // are fetched anew from the ship.
    return ShownSystem() != nullptr ? nTransporterPanel::TransportersOf(nBattlePanels::PanelPlayerShip()) : nullptr;
}

tTransporterSystem* tTransporterPanel::DrivenTransporters() const
{
    return DrivenSystem() != nullptr ? nTransporterPanel::TransportersOf(nBattlePanels::PanelDrivenShip()) : nullptr;
}

void tTransporterPanel::ClearButtons(tVQXRadio& objects, tUITransporter* view)
{
    // One loop covers both rows: n 0 to 7 are the out buttons, and n 8 to 11 become in slots 0 to
    // 3.
    for (int32_t n = 0; n < kOutButtons + kInButtons; ++n) {
        const bool out = n < kOutButtons;
        tTransporterButton* button =
            nTransporterPanel::Button(objects, out ? "TransOut" : "TransIn", out ? n : n - kOutButtons);
        if (button == nullptr)
            continue;
        button->mSetBlank(1);
        button->mSetUp(view, 0);
        button->mInvalidate();
    }
}

void tTransporterPanel::Refresh()
{
    using namespace nTransporterPanel;
    tVQXRadio* objects = Radio();
    if (objects == nullptr)
        return;
    // Blanking comes first, because the loops below touch only the slots they fill and old offers
    // would otherwise stay.
    ClearButtons(*objects, nullptr);
    if (const tTransporterSystem* own = ShownTransporters()) {
        int32_t n = 0;
        for (int32_t item = 0; item < tTransporterSystem::kItemKinds && n < kOutButtons; ++item) {
            if (own->GetItemCount(item) <= 0)
                continue;
            if (tTransporterButton* button = Button(*objects, "TransOut", n))
                Offer(*button, fView, item, item);
            // Counts offered items, not item numbers, so the row has no gaps: items 0, 5 and 9
            // land on buttons 1, 2 and 3. Items beyond the last button are not offered.
            ++n;
        }
    }
    tEntityShip* ship = ShownTransporters() != nullptr ? nBattlePanels::PanelPlayerShip() : nullptr;
    tEntityShip* target = ship != nullptr ? nBattlePanels::PanelShipById(ship->GetTargetID()) : nullptr;
    // A ship that targets itself gets no in buttons.
    const tTransporterSystem* theirs = target != nullptr && target != ship ? TransportersOf(target) : nullptr;
    if (theirs == nullptr)
        return;
    int32_t n = 0;
    for (int32_t item = 0; item < tTransporterSystem::kItemKinds && n < kInButtons; ++item) {
        if (item == tTransporterSystem::kCaptainItem || theirs->GetItemCount(item) < 1)
            continue;
        if (tTransporterButton* button = Button(*objects, "TransIn", n))
            Offer(*button, fView, item, tTransporterSystem::kTakeMark + item);
        ++n;
    }
}

void tTransporterPanel::HandleEvent(const tGameEvent& event)
{
    if (event.fType != kEnergize)
        return;
    // The beam goes from the transporters of the ship driven here that the panel shows.
    tTransporterSystem* transporters = DrivenTransporters();
    if (transporters == nullptr)
        return;
    // Codes below kTakeMark are own items and go out; from the mark on they are the target's. The
    // mission must be set before Transport is called.
    const bool own = transporters->GetTransporterItem() < tTransporterSystem::kTakeMark;
    transporters->SetTransporterMission(own ? tTransporterSystem::kGiveItem : tTransporterSystem::kTakeItem);
    if (tVQXRadio* objects = nTransporterPanel::Radio())
        objects->ClearSelection();
    transporters->Transport();
}
