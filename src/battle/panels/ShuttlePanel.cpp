/*
 * Shows the craft aboard and the craft out as two rows of eight buttons in one radio, and turns
 * the launch and command buttons into calls on the bay. Each update refills four tables (kind and
 * number for either row) from the shown bay, sets up the buttons from them and moves the selection
 * along with its craft. Events later read the same tables to find which craft a chosen button
 * stands for, so tables and buttons must change together. Reading uses the player ship's bay,
 * while changes go only to the bay of the ship driven here.
 */
#include "battle/panels/ShuttlePanel.h"

#include "Vantor/UI/Core/ObjBase.h"
#include "battle/panels/PanelOwners.h"
#include "battle/panels/PanelShip.h"
#include "battle/screen/BattleScreenServices.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/set/ShipSystems.h"
#include "ui/BayButtons.h"
#include "ui/ButtonGroups.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace nShuttlePanel {
namespace {

constexpr const char* kOwner = "A6_SHUTTLE";
constexpr int32_t kFighterSlots = tShuttleBaySystem::kFighterSlots;
constexpr int32_t kShuttleIndexes = tShuttleBaySystem::kShuttleSlots;
// Entries of the first-position tables: the five shuttle kinds, then the fighter slots.
constexpr int32_t kFirstFighterEntry = 5;
constexpr int32_t kEntries = kFirstFighterEntry + kFighterSlots;
// Kinds 0 to 4 are shuttles; fighter kinds are stored with 4 added, so a bay's fighter kind 1
// becomes 5.
constexpr int32_t kFirstFighterKind = 5;
constexpr int32_t kChoices = 2 * tShuttlePanel::kRow;

struct tModule {
    tShuttleRadioSource fSource;
};

// Made at the first call, so it needs no start-up order among files.
tModule& Module()
{
    static tModule module;
    return module;
}

// A source set for testing replaces the lookup altogether. The result is null when the control is
// missing or is no radio, and callers have to check for it.
tVQXRadio* Radio(const char* name, bool show = false)
{
    return Module().fSource ? Module().fSource(name, show)
                            : dynamic_cast<tVQXRadio*>(FindPanelControl(name, kOwner, show));
}

// The sixteen buttons of the slots radio: "Shuttle1" to "Shuttle8" of the bay row and
// "ActShuttle1" to "ActShuttle8" of the out row (null where missing), each the first
// picture button of its name, found in one walk of the radio's children.
struct tSlotButtons {
    std::array<tFlashShuttle*, tShuttlePanel::kRow> fBay{};
    std::array<tFlashShuttle*, tShuttlePanel::kRow> fOut{};
};

// The place of a button name among the sixteen: 0 to 7 for "Shuttle1" to "Shuttle8", 8 to
// 15 for "ActShuttle1" to "ActShuttle8", -1 for any other name.
int32_t PlaceOfName(const tString& name)
{
    // An empty name has no last character to read.
    if (name.mLength() == 0)
        return -1;
    const std::u16string_view text(name.mGetData(), static_cast<size_t>(name.mLength()));
    // The digit is split from the stem, and the stem must match whole. "ActShuttle3" gives 8 + 2 =
    // 10, while "Shuttle12" leaves the stem "Shuttle1" and gives -1.
    const char16_t last = text.back();
    if (last < u'1' || last > u'8')
        return -1;
    const std::u16string_view stem = text.substr(0, text.size() - 1);
    if (stem == u"Shuttle")
        return last - u'1';
    if (stem == u"ActShuttle")
        return tShuttlePanel::kRow + (last - u'1');
    return -1;
}

tSlotButtons FindSlotButtons(const tVQXRadio& slots)
{
    tSlotButtons buttons;
    std::array<bool, kChoices> found{};
    for (tObjBase* child = slots.mGetFirstChild(); child != nullptr; child = child->mGetNext()) {
        auto* button = dynamic_cast<tVarImageBtn*>(child);
        const int32_t place = button != nullptr ? PlaceOfName(button->mGetName()) : -1;
        if (place < 0 || found[static_cast<size_t>(place)])
            continue;
        // The name is taken even if the button turns out not to be a flashing one. Its place then
        // stays null and a later button of the same name does not fill it.
        found[static_cast<size_t>(place)] = true;
        auto* shuttle = dynamic_cast<tFlashShuttle*>(button);
        if (place < tShuttlePanel::kRow)
            buttons.fBay[static_cast<size_t>(place)] = shuttle;
        else
            buttons.fOut[static_cast<size_t>(place - tShuttlePanel::kRow)] = shuttle;
    }
    return buttons;
}

// A button of a craft takes its kind's picture and can be pressed; an empty one is blank
// and hidden. Then its set-up, and a redraw where anything of it changed.
void ShowCraft(tFlashShuttle& button, int32_t kind, int32_t mode, tUIShuttleBay* bay, int32_t craft,
               tVQXRadio* commands)
{
    // Converted once and kept for the whole run, so the picture pointers handed to the buttons
    // stay valid.
    static const std::array<tString, kCraftImageNames.size()> kPictures = [] {
        std::array<tString, kCraftImageNames.size()> pictures;
        for (size_t i = 0; i < pictures.size(); ++i)
            pictures[i] = tString(kCraftImageNames[i]);
        return pictures;
    }();
    // A negative kind means an empty place and passes no picture; other kinds must lie within the
    // picture table.
    button.mShowCraft(kind >= 0 ? &kPictures[static_cast<size_t>(kind)] : nullptr, mode, bay, craft, commands);
}

// The bay's ready shuttles of the five kinds, in kind order (ordinary, suicide, weasel,
// scatter, assault); none is below 0.
std::array<int32_t, 5> ShuttleCounts(const tShuttleBaySystem* bay)
{
    if (bay == nullptr)
        return {};
    std::array<int32_t, 5> counts = {bay->GetShuttleCount(), bay->GetSuicideShuttleCount(), bay->GetWildWeaselCount(),
                                     bay->GetScatterPackCount(), bay->GetAssaultShuttleCount()};
    // A negative count would upset the sums by which Refresh shares out the row.
    for (int32_t& count : counts)
        count = std::max(count, 0);
    return counts;
}

}  // namespace
}  // namespace nShuttlePanel

// An empty source brings back the normal lookup.
void SetShuttleRadioSourceForTesting(tShuttleRadioSource source)
{
    nShuttlePanel::Module().fSource = std::move(source);
}

// The readings are taken again even when no bay was changed, so the buttons follow what the shown
// bay really holds and not what was pressed.
void tShuttlePanel::tBayView::mSelectSlot(int32_t slot)
{
    if (tShuttleBaySystem* bay = fPanel.DrivenBay())
        bay->SetLaunchKind(slot);
    Read(fPanel.ShownBay());
}

// Without a bay the readings keep their default values.
void tShuttlePanel::tBayView::Read(const tShuttleBaySystem* bay)
{
    tShuttleBayReadings readings;
    if (bay != nullptr) {
        readings.fSelectedSlot = bay->GetLaunchKind();
        readings.fMode = bay->GetCraftOrder();
        for (int32_t slot = 0; slot < tShuttleBayReadings::kSlots; ++slot)
            readings.fSlotValues[slot] = bay->GetSlotValue(slot);
    }
    mSetReadings(readings);
}

tShuttlePanel::tShuttlePanel(tIndividualShipSystem& system)
{
    using namespace nShuttlePanel;
    SetScene(nArea6::kShuttleScene);
    KeepSystem(&system);
    // Empty places are -1 because 0 is a real kind, the ordinary shuttle, and a real slot number.
    fBayKinds.fill(-1);
    fBayFighterSlots.fill(-1);
    fOutKinds.fill(-1);
    fOutNumbers.fill(-1);
    Radio(kCommandsRadio, true);
    if (Radio(kSlotsRadio, true) != nullptr) {
        tState_Namespace_Tactical::tBattleScreenServices& services = nBattlePanels::PanelServices();
        services.mShowScene(kTypesScene);
        services.mConcealScene(kTypesScene);
        Refresh();
    }
    // The first update drops the selection when any craft is out.
    fOutCount = 0;
}

tShuttlePanel::~tShuttlePanel()
{
    // The buttons hold a pointer to fView, a member of this panel, so they must let go of it
    // before the scenes are hidden and the panel is gone.
    ReleaseButtons();
    tState_Namespace_Tactical::tBattleScreenServices& services = nBattlePanels::PanelServices();
    for (const char* scene : {kCommandsRadio, kSlotsRadio, kTypesScene})
        services.mHideScene(scene);
}

// For display only; it needs both the shown system and the player's ship.
tShuttleBaySystem* tShuttlePanel::ShownBay() const
{
    tEntityShip* ship = ShownSystem() != nullptr ? nBattlePanels::PanelPlayerShip() : nullptr;
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    return set != nullptr ? set->GetShuttleBay() : nullptr;
}

// For orders; null when this machine does not drive the ship, which makes the callers' changes do
// nothing.
tShuttleBaySystem* tShuttlePanel::DrivenBay() const
{
    tEntityShip* ship = DrivenSystem() != nullptr ? nBattlePanels::PanelDrivenShip() : nullptr;
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    return set != nullptr ? set->GetShuttleBay() : nullptr;
}

// Names the craft behind a radio choice independently of its place: the shuttle kind, or 5 plus
// the fighter slot. Choice 10 is position 1 of the out row; with kind 6 and number 2 there it
// gives 7, the same entry that squadron has in the bay row. An empty place or a choice outside 1
// to 16 gives -1.
int32_t tShuttlePanel::EntryAt(int32_t choice) const
{
    using namespace nShuttlePanel;
    if (choice < 1 || choice > kChoices)
        return -1;
    const bool out = choice > kRow;
    const size_t position = static_cast<size_t>(out ? choice - 1 - kRow : choice - 1);
    const int32_t kind = out ? fOutKinds[position] : fBayKinds[position];
    if (kind < kFirstFighterKind)
        return kind;
    return kFirstFighterEntry + (out ? fOutNumbers[position] : fBayFighterSlots[position]);
}

void tShuttlePanel::Refresh()
{
    using namespace nShuttlePanel;
    tShuttleBaySystem* bay = ShownBay();
    // Counted from the tables of the previous refresh, so a change in the number of craft out
    // clears the selection one refresh after it appears in the row.
    const auto out = static_cast<int32_t>(
        std::count_if(fOutNumbers.begin(), fOutNumbers.end(), [](int32_t number) { return number >= 0; }));
    if (out != fOutCount)
        if (tVQXRadio* slots = Radio(kSlotsRadio))
            slots->ClearSelection();
    fOutCount = out;

    // The choice must be resolved before the tables are cleared; afterwards the old place would no
    // longer tell which craft was selected.
    int32_t choice = RadioValue(kSlotsRadio);
    const int32_t remembered = EntryAt(choice);

    std::array<int32_t, 5> counts = ShuttleCounts(bay);
    fBayKinds.fill(-1);
    fBayFighterSlots.fill(-1);
    fOutKinds.fill(-1);
    fOutNumbers.fill(-1);
    // The first position of each entry in each row (-1: not in that row).
    std::array<int32_t, kEntries> bayFirst{};
    std::array<int32_t, kEntries> outFirst{};
    bayFirst.fill(-1);
    outFirst.fill(-1);

    // The bay row: the fighter slots with fighters ready first.
    int32_t p = 0;
    for (int32_t slot = 0; bay != nullptr && slot < kFighterSlots; ++slot) {
        if (bay->GetCraftCount(slot) == 0)
            continue;
        bayFirst[static_cast<size_t>(kFirstFighterEntry + slot)] = p;
        fBayFighterSlots[static_cast<size_t>(p)] = slot;
        // The added 4 lifts fighter kinds above the five shuttle kinds, which is how the rest of
        // the panel tells them apart.
        fBayKinds[static_cast<size_t>(p)] = bay->GetFighterKind(slot) + 4;
        ++p;
    }
    // Too many for the row: every special kind aboard keeps one place, the ordinary
    // shuttles take what is left, then each special kind in turn.
    enum : size_t { kOrdinary = 0, kSuicide = 1, kWeasel = 2, kScatter = 3, kAssault = 4 };
    constexpr size_t kSpecials[] = {kWeasel, kScatter, kSuicide, kAssault};
    int32_t total = p;
    for (const int32_t count : counts)
        total += count;
    if (total > kRow) {
        // With 2 fighter slots filled and 4 ordinary, 1 suicide, 2 weasel and 1 scatter shuttles,
        // 10 craft want 8 places. Of the 6 left, 3 are held for the special kinds, so 3 ordinary
        // ones are shown and each special kind gets one.
        int32_t free = kRow - p;
        for (const size_t kind : kSpecials)
            free -= counts[kind] > 0 ? 1 : 0;
        counts[kOrdinary] = std::min(counts[kOrdinary], std::max(free, 0));
        free -= counts[kOrdinary];
        for (const size_t kind : kSpecials) {
            if (counts[kind] == 0)
                continue;
            // Gives back the place held for this kind; whatever it does not use passes on to the
            // next kind.
            ++free;
            counts[kind] = std::min(counts[kind], std::max(free, 0));
            free -= counts[kind];
        }
    }
    // The row's order differs from the numbering of the kinds: the suicide shuttles come after the
    // scatter packs.
    for (const size_t kind : {kOrdinary, kWeasel, kScatter, kSuicide, kAssault}) {
        if (counts[kind] > 0 && p < kRow)
            bayFirst[kind] = p;
        for (int32_t n = 0; n < counts[kind] && p < kRow; ++n)
            fBayKinds[static_cast<size_t>(p++)] = static_cast<int32_t>(kind);
    }

    // The out row: the squadrons out, then the shuttles out.
    int32_t q = 0;
    for (int32_t slot = 0; bay != nullptr && slot < kFighterSlots; ++slot) {
        if (bay->GetFightersOut(slot) <= 0)
            continue;
        // Out places are stored from 8 up, so adding 1 to a first place gives the radio choice in
        // either row.
        outFirst[static_cast<size_t>(kFirstFighterEntry + slot)] = q + kRow;
        fOutNumbers[static_cast<size_t>(q)] = slot;
        fOutKinds[static_cast<size_t>(q)] = bay->GetFighterKind(slot) + 4;
        ++q;
    }
    for (int32_t index = 0; bay != nullptr && index < kShuttleIndexes && q < kRow; ++index) {
        if (bay->GetShuttleOut(index) == 0)
            continue;
        // Shuttles out all count as kind 0 and share one entry, so only the first one's place is
        // kept.
        if (outFirst[kOrdinary] < 0)
            outFirst[kOrdinary] = q + kRow;
        // The index stays with the button, as orders to a shuttle out and the target search need
        // it.
        fOutNumbers[static_cast<size_t>(q)] = index;
        fOutKinds[static_cast<size_t>(q)] = 0;
        ++q;
    }

    tVQXRadio* slots = Radio(kSlotsRadio);
    if (slots == nullptr)
        return;
    // The view is read before the buttons are filled, since they are set up with it. The selection
    // is cleared for the refill and set again at the end.
    fView.Read(bay);
    slots->ClearSelection();
    FillButtons(*slots);
    // A selected craft whose place moved keeps the selection on the first button of its
    // kind, in its row when it is still there; one that is gone leaves none.
    if (choice >= 1 && EntryAt(choice) != remembered) {
        const bool outRow = choice > kRow;
        choice = 0;
        // If choice 3 was an ordinary shuttle and a fighter slot now stands there, with the first
        // ordinary shuttle at place 4, the choice becomes 5. A craft missing from its own row is
        // looked for in the other one.
        if (remembered >= 0) {
            const auto entry = static_cast<size_t>(remembered);
            const int32_t same = outRow ? outFirst[entry] : bayFirst[entry];
            const int32_t other = outRow ? bayFirst[entry] : outFirst[entry];
            const int32_t first = same >= 0 ? same : other;
            choice = first >= 0 ? first + 1 : 0;
        }
    }
    if (choice > 0)
        SetRadio(kSlotsRadio, choice);
}

void tShuttlePanel::FillButtons(tVQXRadio& slots)
{
    using namespace nShuttlePanel;
    tVQXRadio* commands = Radio(kCommandsRadio);
    const tSlotButtons buttons = FindSlotButtons(slots);
    for (int32_t k = 0; k < kRow; ++k) {
        const auto position = static_cast<size_t>(k);
        if (tFlashShuttle* button = buttons.fBay[position]) {
            const int32_t kind = fBayKinds[position];
            // The same numbering as the entries: fighter slot 2 is craft 7, a shuttle is its own
            // kind.
            const int32_t craft = kind >= kFirstFighterKind ? fBayFighterSlots[position] + 5 : kind;
            ShowCraft(*button, kind, 0, kind >= 0 ? &fView : nullptr, craft, commands);
        }
        if (tFlashShuttle* button = buttons.fOut[position])
            ShowCraft(*button, fOutKinds[position], 1, &fView, fOutKinds[position], commands);
    }
}

// Sets up each button again without a view but with the slot it had; a missing radio leaves
// nothing to release.
void tShuttlePanel::ReleaseButtons()
{
    using namespace nShuttlePanel;
    tVQXRadio* slots = Radio(kSlotsRadio);
    if (slots == nullptr)
        return;
    tVQXRadio* commands = Radio(kCommandsRadio);
    const nShuttlePanel::tSlotButtons buttons = nShuttlePanel::FindSlotButtons(*slots);
    for (int32_t k = 0; k < kRow; ++k) {
        if (tFlashShuttle* button = buttons.fBay[static_cast<size_t>(k)])
            button->mSetUp(0, nullptr, button->mGetSlot(), commands);
        if (tFlashShuttle* button = buttons.fOut[static_cast<size_t>(k)])
            button->mSetUp(1, nullptr, button->mGetSlot(), commands);
    }
}

void tShuttlePanel::Update()
{
    // The rows must be current before the target is looked up in them.
    Refresh();
    tEntityShip* ship = nBattlePanels::PanelPlayerShip();
    const tShuttleBaySystem* bay = ShownBay();
    if (ship == nullptr || bay == nullptr)
        return;
    const int32_t target = ship->GetTargetID();
    if (target < 0)
        return;
    int32_t number = -1;
    bool squadron = true;
    // Squadrons are searched first, and a match there skips the search among the shuttles.
    for (int32_t slot = 0; slot < nShuttlePanel::kFighterSlots && number < 0; ++slot)
        if (bay->GetSquadronID(slot) == target)
            number = slot;
    for (int32_t index = 0; index < nShuttlePanel::kFighterSlots && number < 0; ++index)
        if (bay->GetShuttleID(index) == target) {
            number = index;
            squadron = false;
        }
    if (number < 0)
        return;
    // A number alone is ambiguous, as squadron 1 and shuttle 1 can both be out, so the kind has to
    // agree too. A craft that is already selected is not made to flash.
    for (int32_t k = 0; k < kRow; ++k) {
        const auto position = static_cast<size_t>(k);
        const bool fighter = fOutKinds[position] >= nShuttlePanel::kFirstFighterKind;
        if (fOutNumbers[position] == number && fOutKinds[position] >= 0 && fighter == squadron) {
            if (RadioValue(kSlotsRadio) != k + 1 + kRow)
                Flash(k);
            return;
        }
    }
}

void tShuttlePanel::Flash(int32_t position)
{
    tVQXRadio* slots = nShuttlePanel::Radio(kSlotsRadio);
    if (slots == nullptr)
        return;
    const nShuttlePanel::tSlotButtons buttons = nShuttlePanel::FindSlotButtons(*slots);
    // The other buttons of the out row are switched off in the same pass, so a call leaves at most
    // one of them flashing.
    for (int32_t k = 0; k < kRow; ++k)
        if (tFlashShuttle* button = buttons.fOut[static_cast<size_t>(k)])
            button->mSetFlashing(k == position ? 1 : 0);
}

void tShuttlePanel::HandleEvent(const tGameEvent& event)
{
    if (event.fType != kShuttleLaunch && event.fType != kShuttleCommand)
        return;
    // Orders go to the bay of the ship driven here that the panel shows.
    tShuttleBaySystem* bay = DrivenBay();
    if (bay == nullptr)
        return;
    if (event.fType == kShuttleLaunch) {
        // The launch comes before the selection is cleared.
        bay->LaunchSelected();
        if (tVQXRadio* slots = nShuttlePanel::Radio(kSlotsRadio))
            slots->ClearSelection();
        return;
    }
    const int32_t choice = RadioValue(kSlotsRadio);
    const int32_t command = RadioValue(kCommandsRadio);
    // No readable order choice (or one past the five orders) gives no order.
    if (command < 1 || command - 1 > tShuttleBaySystem::kOrderRecall)
        return;
    // The radio counts from 1, the bay's orders from 0.
    int32_t order = command - 1;
    // A choice in the out row orders that one craft: choice 11 is position 2. An empty place gets
    // no order.
    if (choice > kRow) {
        const auto position = static_cast<size_t>(choice - 1 - kRow);
        if (choice > nShuttlePanel::kChoices || fOutKinds[position] < 0)
            return;
        // The stored number is a fighter slot for a squadron and a shuttle index otherwise, so the
        // kind decides which call may take it.
        if (fOutKinds[position] >= nShuttlePanel::kFirstFighterKind)
            bay->OrderSquadron(fOutNumbers[position], order);
        else
            bay->OrderShuttle(fOutNumbers[position], order);
        return;
    }
    // The order for the craft that leave: without a target they defend the own ship.
    tEntityShip* ship = nBattlePanels::PanelDrivenShip();
    // The radio is set as well, so it shows the order actually given.
    if (ship != nullptr && ship->GetTargetID() == -1 && order != tShuttleBaySystem::kOrderDefendPlayer) {
        order = tShuttleBaySystem::kOrderDefendPlayer;
        SetRadio(kCommandsRadio, order + 1);
    }
    // Reached for a craft in the bay row and also when nothing is selected.
    bay->SetCraftOrder(order);
}
