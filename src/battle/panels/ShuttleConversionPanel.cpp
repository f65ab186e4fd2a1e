/*
 * Turns the panel's button codes into conversion orders and cancels, and draws the state of the
 * ship's bay back onto whichever of the two pages is shown. Presses act at once on the bay of the
 * ship driven here, while the throttled update reads the bay of the bound ship. Entries are not
 * made by a press: the refresh creates, moves and drops them by comparing their keys with the
 * bay's orders. Page switches go through showing the scene and then measuring its slots, in that
 * order.
 */
#include "battle/panels/ShuttleConversionPanel.h"

#include "Vantor/UI/Control/Shape.h"
#include "battle/panels/PanelShip.h"
#include "battle/screen/InterfaceServices.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShuttleConversionOrders.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/set/ShipSystems.h"
#include "ui/Gauge.h"
#include "ui/UIControlHelpers.h"
#include "ui/UISceneHelpers.h"

#include <string>

namespace nShuttleConversionPanel {
namespace {

constexpr const char* kShuttlePage = "A3_ShuttleConversion";
constexpr const char* kFighterPage = "A3_FIGHTERS";
constexpr int32_t kConversionPanelNumber = 11;
// Shuttle entries sit this far left of their placeholders.
constexpr int32_t kShuttleLeftShift = 2;
// In the order of kKinds, since UpdateButtons pairs the two by index; reordering one without the
// other would disable the wrong button.
constexpr std::array<const char*, tShuttleConversionPanel::kSlots> kButtons = {"A3_SUICIDE", "A3_SENSORDECOY",
                                                                               "A3_SCATTERPACK", "A3_ASSAULT"};

// Null when the ship, its systems or the bay is missing, so callers test only the result.
tShuttleBaySystem* BayOf(tEntityShip* ship)
{
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    return set != nullptr ? set->GetShuttleBay() : nullptr;
}

// The placeholder rectangles among the scene's children, in child order. The
// conversion entries are placed from the page's corner, so their slots are taken from
// it too (the rectangles' bounds are on the screen); the rearm entries' are the
// screen positions themselves.
using tSlots = std::array<tShuttleConversionPanel::tSlot, tShuttleConversionPanel::kSlots>;

// The slots come in with their present values and only those with a rectangle found are
// overwritten, so a missing page leaves the earlier positions standing. With the page at left 100,
// a rectangle at 150 and a shift of 2, the slot's left is 48.
tSlots Placeholders(const char* scene, int32_t leftShift, bool fromPage, tSlots slots)
{
    tObjBase* page = FindTemplateControl(tString(scene), tString(""));
    const int32_t pageLeft = page != nullptr && fromPage ? page->mGetBounds().fLeft : 0;
    const int32_t pageTop = page != nullptr && fromPage ? page->mGetBounds().fTop : 0;
    size_t n = 0;
    for (tObjBase* child = page != nullptr ? page->mGetFirstChild() : nullptr; child != nullptr && n < slots.size();
         child = child->mGetNext()) {
        // Gauges are passed over even where they also count as rectangles; otherwise one would
        // take up a slot.
        if (dynamic_cast<tGenericRect*>(child) == nullptr || dynamic_cast<tGauge*>(child) != nullptr)
            continue;
        slots[n].fTop = child->mGetBounds().fTop - pageTop;
        slots[n].fLeft = child->mGetBounds().fLeft - pageLeft - leftShift;
        ++n;
    }
    return slots;
}

}  // namespace
}  // namespace nShuttleConversionPanel

using namespace nShuttleConversionPanel;

// Swaps neighbours until a pass makes no swap. Tops 300, 100, 200, 50 become 100, 200, 50, 300
// after the first pass and are in order after the third; a fourth pass ends the loop. The strict
// comparison is what leaves equal tops alone.
void tShuttleConversionPanel::SortSlots(std::array<tSlot, kSlots>& slots)
{
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = 0; i + 1 < slots.size(); ++i) {
            if (slots[i + 1].fTop < slots[i].fTop) {
                std::swap(slots[i], slots[i + 1]);
                swapped = true;
            }
        }
    }
}

// The place of a kind in kKinds, which also indexes the entries and button states: kind 3 gives 1,
// kind 2 gives 2, an unknown kind -1.
int32_t tShuttleConversionPanel::IndexOfKind(int32_t kind)
{
    for (int32_t i = 0; i < kSlots; ++i)
        if (kKinds[static_cast<size_t>(i)] == kind)
            return i;
    return -1;
}

const char* tShuttleConversionPanel::PageScene(bool fighterPage)
{
    return fighterPage ? kFighterPage : kShuttlePage;
}

// The page is shown before its rectangles are measured, as on a page switch. The virtual call runs
// this class's own Show.
tShuttleConversionPanel::tShuttleConversionPanel()
{
    fPanelNumber = kConversionPanelNumber;
    Show();
    ComputeSlots();
}

tShuttleConversionPanel::~tShuttleConversionPanel()
{
    for (auto& entry : fEntries)
        entry.reset();
    for (auto& entry : fRearm)
        entry.reset();
}

const tShuttleConversionEntry* tShuttleConversionPanel::GetEntry(int32_t kind) const
{
    const int32_t index = IndexOfKind(kind);
    return index >= 0 ? fEntries[static_cast<size_t>(index)].get() : nullptr;
}

const tFighterRearmEntry* tShuttleConversionPanel::GetRearmEntry(int32_t slot) const
{
    return slot >= 0 && slot < kSlots ? fRearm[static_cast<size_t>(slot)].get() : nullptr;
}

bool tShuttleConversionPanel::IsButtonEnabled(int32_t kind) const
{
    const int32_t index = IndexOfKind(kind);
    return index >= 0 && fEnabled[static_cast<size_t>(index)];
}

// The bay to display. It may belong to a ship that is not driven here, so orders and cancels must
// not use it.
tShuttleBaySystem* tShuttleConversionPanel::BoundBay() const
{
    return BayOf(BoundShip());
}

// The scene name has to be set before the base class shows it. All buttons are then set, whatever
// state was remembered for them.
void tShuttleConversionPanel::Show()
{
    fSceneName = PageScene(fFighterPage);
    tArea3Panel::Show();
    UpdateButtons(true);
}

// Measures only the page now shown; the other page keeps the slots it had.
void tShuttleConversionPanel::ComputeSlots()
{
    if (fFighterPage) {
        fFighterSlots = Placeholders(kFighterPage, 0, false, fFighterSlots);
        SortSlots(fFighterSlots);
    } else {
        fShuttleSlots = Placeholders(kShuttlePage, kShuttleLeftShift, true, fShuttleSlots);
        SortSlots(fShuttleSlots);
    }
}

void tShuttleConversionPanel::HandleEvent(const tGameEvent& event)
{
    const uint32_t code = event.fType;
    if (code == kFighterButton || code == kShuttleButton) {
        // Conceals the old page while fSceneName still names it; Show replaces the name.
        if (!fSceneName.empty())
            UIConcealScene(tString(fSceneName));
        fFighterPage = code == kFighterButton;
        Show();
        ComputeSlots();
        return;
    }
    // The offset from the first code picks the kind: 0x1008C is offset 1, so kKinds[1], the sensor
    // decoy.
    if (code >= kFirstConvert && code < kFirstConvert + kSlots) {
        Order(kKinds[code - kFirstConvert]);
        return;
    }
    if (code >= kFirstCancel && code < kFirstCancel + kSlots)
        CancelKind(kKinds[code - kFirstCancel]);
}

// Expects a kind from kKinds, as the index is not checked. An existing entry means an order of
// that kind is already running.
void tShuttleConversionPanel::Order(int32_t kind)
{
    const size_t index = static_cast<size_t>(IndexOfKind(kind));
    if (fEntries[index] != nullptr || fOrdered)
        return;
    // Set before the checks below, so a press that starts nothing also uses up the period.
    // RefreshConversions clears it.
    fOrdered = true;
    tEntityShip* ship = nBattlePanels::PanelDrivenShip();
    tShuttleBaySystem* bay = BayOf(ship);
    if (bay == nullptr)
        return;
    // An order that cannot start is deleted here with its pointer; a started one passes to the
    // bay, which owns it from then on.
    std::unique_ptr<tShuttleConversion> order = CreateShuttleConversion(*ship, tShuttleConversionBase::kToAdmin, kind);
    if (order != nullptr && order->CanStart() && order->Start())
        bay->AddConversion(std::move(order));
}

// The entry itself stays until the next refresh, which no longer finds its key in the bay.
void tShuttleConversionPanel::CancelKind(int32_t kind)
{
    tShuttleConversionEntry* entry = fEntries[static_cast<size_t>(IndexOfKind(kind))].get();
    if (entry == nullptr)
        return;
    // Only the machine that drives the ship holds its orders.
    tShuttleBaySystem* bay = BayOf(nBattlePanels::PanelDrivenShip());
    if (bay != nullptr)
        entry->Cancel(bay);
}

void tShuttleConversionPanel::Update()
{
    if (!fThrottle.mDue(NowMicros(), TurnFraction()))
        return;
    // Rebinding comes first because both refreshes and the buttons read the bound ship.
    RebindPlayerShip();
    if (fFighterPage) {
        RefreshRearm();
        return;
    }
    RefreshConversions();
    UpdateButtons(false);
}

void tShuttleConversionPanel::UpdateButtons(bool always)
{
    tEntityShip* ship = BoundShip();
    if (ship == nullptr)
        return;
    const bool assaultAllowed =
        tState_Namespace_Tactical::InterfaceServices().mGetConnectionType() == kConnectionForAssault;
    // Each kind's check is asked of a trial order that is never started or added to the bay and
    // goes at the end of the pass.
    for (size_t i = 0; i < kKinds.size(); ++i) {
        const std::unique_ptr<tShuttleConversion> trial =
            CreateShuttleConversion(*ship, tShuttleConversionBase::kToAdmin, kKinds[i]);
        bool enabled = trial != nullptr && trial->CanStart();
        if (kKinds[i] == tShuttleConversionBase::kToAssault && !assaultAllowed)
            enabled = false;
        // A refresh sets only the buttons whose state changed (each is found by name).
        if (always || enabled != fEnabled[i])
            SetTemplateControlDisabled(tString(kShuttlePage), tString(kButtons[i]), !enabled);
        fEnabled[i] = enabled;
    }
}

void tShuttleConversionPanel::RefreshConversions()
{
    tShuttleBaySystem* bay = BoundBay();
    if (bay == nullptr)
        return;
    for (size_t i = 0; i < kKinds.size(); ++i) {
        // Looks for the first order of the kind that is not paused; -1 means there is none, which
        // also removes an entry whose order was paused.
        int32_t key = -1;
        for (int16_t n = 0; static_cast<size_t>(n) < bay->GetConversionCount(); ++n) {
            const tShuttleConversionBase* order = bay->GetConversion(n);
            if (order != nullptr && order->GetKind() == kKinds[i] && !order->IsPaused()) {
                key = bay->GetConversionKey(n);
                break;
            }
        }
        // A different key means another order, even of the same kind, so the old entry goes and a
        // new one is made off screen until it is placed below.
        std::unique_ptr<tShuttleConversionEntry>& entry = fEntries[i];
        if (entry != nullptr && entry->GetKey() != key)
            entry.reset();
        if (key >= 0 && entry == nullptr)
            entry = std::make_unique<tShuttleConversionEntry>(key, kKinds[i], kShuttlePage,
                                                              nShuttleConversionEntries::kOffScreen,
                                                              nShuttleConversionEntries::kOffScreen);
    }
    // Entries fill the slots without gaps in the order of kKinds. With only suicide and assault
    // running, indexes 0 and 3 take slots 0 and 1 and fPlaced becomes 1, 4, 0, 0. A finished entry
    // takes no slot.
    size_t slot = 0;
    fPlaced.fill(0);
    for (std::unique_ptr<tShuttleConversionEntry>& entry : fEntries) {
        if (entry == nullptr)
            continue;
        if (entry->Refresh(bay)) {
            entry.reset();
            continue;
        }
        entry->MoveTo(fShuttleSlots[slot].fLeft, fShuttleSlots[slot].fTop);
        fPlaced[slot] = entry->GetKind();
        ++slot;
    }
    // The text is set when the count changes: setting it redraws it.
    const int32_t shuttles = bay->CountShuttlesOfKind(tShuttleConversionBase::kToAdmin);
    // The count starts at -1, so the first refresh sets the text even for 0 shuttles.
    if (shuttles != fShownShuttles) {
        fShownShuttles = shuttles;
        SetControlText(kAvailableShuttles, tString(std::to_string(fShownShuttles).c_str()));
    }
    fOrdered = false;
}

void tShuttleConversionPanel::RefreshRearm()
{
    tShuttleBaySystem* bay = BoundBay();
    if (bay == nullptr)
        return;
    int32_t present = 0;
    for (int16_t i = 0; i < kSlots; ++i) {
        if (bay->GetRearmRecord(i) == nullptr)
            fRearm[static_cast<size_t>(i)].reset();
        else
            ++present;
    }
    for (int16_t i = 0; i < present; ++i) {
        const tRearmRecord* record = bay->GetRearmRecord(i);
        std::unique_ptr<tFighterRearmEntry>& entry = fRearm[static_cast<size_t>(i)];
        if (record == nullptr)
            continue;
        // The gauge's maximum is fixed here from the first record; later refreshes change only the
        // value. Scene names count slots from 1, hence i + 1.
        if (entry == nullptr)
            entry = std::make_unique<tFighterRearmEntry>(*record, kFighterPage, i + 1,
                                                         fFighterSlots[static_cast<size_t>(i)].fLeft,
                                                         fFighterSlots[static_cast<size_t>(i)].fTop);
        else
            entry->Update(*record);
    }
}
