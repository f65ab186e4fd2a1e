/*
 * Shows the player's ships for repair, trade-in and restocking, and sends the choices made to the
 * ship server. Data comes in through OnShipsChanged, which copies the player record into the maps
 * behind fIncomingLock and sets fDirty; Poll sees the flag and has Rebuild make the slots. UI
 * events go through HandleUIEvent to the selected slot or to a method that sends a request. Those
 * methods empty the slots before sending, so no second request can go out until the next rebuild.
 * Where both locks are held, fLock is taken before fIncomingLock.
 */
#include "MetaClient/MetaClientSupplyDock/MetaClientSupplyDockPanel.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RepairShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SellShipRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SupplyDockInfo.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/TransactionUpdateStoresRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/NotifierAgent.h"
#include "MetaClient/ClientUI.h"
#include "MetaClient/MetaClientPlayer/PlayerRelayC.h"
#include "MetaClient/MetaClientSupplyDock/AsyncClientSupplyDockProcedures/ClientSupplyDockProcedures.h"
#include "MetaClient/MetaClientSupplyDock/MetaClientSupplyDockPanelCreator.h"
#include "MetaClient/MetaClientSupplyDock/SupplyDockControlRows.h"
#include "MetaClient/PanelAvailability.h"
#include "MetaClient/PanelMgr.h"
#include "common/Debug/Validate.h"
#include "network/VQXPlayer.h"

#include <string>
#include <vector>

namespace {

using nMetaClient::ClientUI;
using namespace nStoredProcedureArguments;

constexpr const char* kTabButtons[] = {"SpacedockRadio_Shuttles", "SpacedockRadio_Missiles", "SpacedockRadio_Fighters",
                                       "SpacedockRadio_Misc"};
// Show binds from this table and Hide unbinds from it, so a button added here is handled at both
// ends.
constexpr std::pair<uint32_t, const char*> kButtons[] = {{tMetaClientSupplyDockPanel::kRadioChosen, "SpacedockRadio"},
                                                         {tMetaClientSupplyDockPanel::kReset, "Reset"},
                                                         {tMetaClientSupplyDockPanel::kDone, "Done"}};

}  // namespace

nSwitch::tDataHandler* tMetaClientSupplyDockPanelCreator::MakeHandler()
{
    return new tMetaClientSupplyDockPanel;
}

tMetaClientSupplyDockPanel::tMetaClientSupplyDockPanel() : fShipRelay(tAddressMgr::Instance()->GetShipRelayAddress()) {}

tMetaClientSupplyDockPanel::~tMetaClientSupplyDockPanel()
{
    tOptexLock lock(&fLock);
    for (std::unique_ptr<tSupplyDockShipInfo>& slot : fShipSlots)
        slot.reset();
}

const nPanelMgrSlots::tControlRows& tMetaClientSupplyDockPanel::GetControlTable()
{
    return nSupplyDockRows::Rows();
}

std::size_t tMetaClientSupplyDockPanel::GetControlTableSize()
{
    return GetControlTable().size();
}

// The player record must hold a character, since the locked pointer is used without a test.
nDatabase::tID tMetaClientSupplyDockPanel::CharacterID() const
{
    return ProgramPlayer().GetLockedCharacter()->GetID();
}

bool tMetaClientSupplyDockPanel::IsReady()
{
    tOptexLock lock(&fLock);
    tNotifierAgent agent;
    // The codes subscribed here choose the procedure that handles the event, so they must be among
    // those that RegisterCreators adds.
    agent.SubscribeCharacterEvent13(CharacterID(), GetUniqueName(),
                                    nAsyncClientSupplyDockProcedures::kCharacterChanged);
    agent.SubscribeCharacterEvent14(CharacterID(), GetUniqueName(),
                                    nAsyncClientSupplyDockProcedures::kCharacterShipsChanged);
    return true;
}

void tMetaClientSupplyDockPanel::RegisterCreators()
{
    nAsyncClientSupplyDockProcedures::RegisterCreators(*this);
}

// Gives null for an index out of range, so a selection of -1 can be passed as it is. An index in
// range whose slot is not built gives null too.
tSupplyDockShipInfo* tMetaClientSupplyDockPanel::GetSlot(int32_t index) const
{
    return index >= 0 && index < kSlots ? fShipSlots[static_cast<size_t>(index)].get() : nullptr;
}

// Sends the request and does not wait. The fetched information comes back as character event 14,
// which runs OnShipsChanged.
void tMetaClientSupplyDockPanel::RequestSupplyDockInfo()
{
    tOptexLock lock(&fLock);
    // Without a player relay nothing fetches: reported, nothing sent.
    tPlayerRelayC* relay = fPanelMgr->GetPlayerRelay();
    const tRefPtr<nSwitch::tAddress> address = relay != nullptr ? relay->GetAddress() : tRefPtr<nSwitch::tAddress>();
    QV_VALIDATE_TEXT(address.IsValid(), "playerRelay");
    if (address.IsValid())
        GetSwitchAccess().SendBuffer(*address, kFetchSupplyDock, nullptr);
}

void tMetaClientSupplyDockPanel::OnShipsChanged()
{
    tOptexLock lock(&fLock);
    tSupplyDockInfo copy;
    {
        // The record is copied inside this block so that its guard is gone before fIncomingLock is
        // taken and the maps are filled. With no information in the record, the copy stays as
        // constructed.
        tLockedPtrGuard<tSupplyDockInfo> info = ProgramPlayer().GetLockedSupplyDock();
        if (info.Get() != nullptr)
            copy = *info;
    }
    std::lock_guard<std::mutex> incoming(fIncomingLock);
    // Set under the same lock as the maps, so a reader that holds the lock finds the flag and the
    // data in step.
    fDirty = true;
    fShips.clear();
    for (const tShip& ship : copy.GetShips())
        fShips.insert_or_assign(ship.GetID(), ship);
    fRepairRates = copy.GetRepairRates();
    fTradeInRates = copy.GetTradeInRates();
    fItemRates = copy.GetItemRates();
}

void tMetaClientSupplyDockPanel::UpdateAvailability()
{
    // The navigator is the main thread's; the panel is found again there.
    nMetaClient::PostDockAvailability(kTab);
}

// Takes and clears the flag under the lock, then lets go before Rebuild, which locks the same
// non-recursive mutex itself. A change that arrives between the two sets the flag again and costs
// one more rebuild at the next call. While no ship is held, each call rebuilds.
void tMetaClientSupplyDockPanel::Poll()
{
    bool rebuild = false;
    {
        std::lock_guard<std::mutex> incoming(fIncomingLock);
        rebuild = fDirty || fShips.empty();
        fDirty = false;
    }
    if (rebuild)
        Rebuild();
}

// Leaves fSelectedRow and fTab alone, so that the next Rebuild can bring back the same row and
// tab.
void tMetaClientSupplyDockPanel::ClearSlots()
{
    for (std::unique_ptr<tSupplyDockShipInfo>& slot : fShipSlots)
        slot.reset();
    fSlotCount = 0;
    for (const char* button : kTabButtons)
        ClientUI().mSetControlAvailable(kScene, button, false);
}

void tMetaClientSupplyDockPanel::Rebuild()
{
    tOptexLock lock(&fLock);
    // A closed panel builds nothing even though Poll has already cleared the flag; Show calls
    // OnShipsChanged, which sets it again.
    if (!IsOpen())
        return;
    ClearSlots();
    std::lock_guard<std::mutex> incoming(fIncomingLock);
    const std::size_t ships = fShips.size();
    // The ships and their three rate maps must match in number before anything is shown. With
    // three ships and two repair rates, for example, the slots stay empty until a complete set is
    // copied in.
    if (fRepairRates.size() != ships || fTradeInRates.size() != ships || fItemRates.size() != ships)
        return;
    const tControlTableEntry* table = fPanelMgr->GetControlTable();
    int32_t warships = 0;
    int32_t lastWarship = -1;
    // The map is ordered by ID, so the same ships land in the same slots at each rebuild.
    for (const auto& [id, original] : fShips) {
        if (fSlotCount >= kSlots)
            break;
        tShip ship = original;
        const auto repairRate = fRepairRates.find(id);
        const auto tradeInRate = fTradeInRates.find(id);
        const auto itemRates = fItemRates.find(id);
        // Equal sizes do not prove equal IDs. A ship that lacks a rate is passed over without
        // using up a slot number, which keeps the built slots contiguous from 0.
        if (repairRate == fRepairRates.end() || tradeInRate == fTradeInRates.end() || itemRates == fItemRates.end())
            continue;
        const int32_t repair = ship.GetRepairCost(repairRate->second);
        const int32_t slot = fSlotCount;
        auto& built = fShipSlots[static_cast<size_t>(slot)];
        built = std::make_unique<tSupplyDockShipInfo>(
            kScene, table, kRadio, slot, ship.GetDamageState(), ship.GetStoresState(), ship.GetOfficers(),
            ship.GetName(), ship.GetShipClassName(), repair, itemRates->second, ship.GetRace(), id.Get());
        built->SetTradeIn(true, ship.GetTradeInValue(tradeInRate->second, repairRate->second, itemRates->second));
        // Bases are left out of the count. A base in slot 0 and one other ship in slot 1 give
        // warships 1 and lastWarship 1, so the trade-in control of slot 1 is turned off below.
        if (!ship.IsBase()) {
            ++warships;
            lastWarship = slot;
        }
        ++fSlotCount;
    }
    // The last warship is not traded in; its value stays shown.
    if (warships == 1)
        fShipSlots[static_cast<size_t>(lastWarship)]->ShowTradeIn(false);
    if (HasSelection())
        SelectShip(fSelectedRow);
}

// Tells whether a ship is selected and repairs the selection on the way: with row 2 selected and
// one slot left, row 0 becomes the selection. With no slots it answers false and keeps the row for
// later. After true, GetSlot(fSelectedRow) is not null, and the callers rely on this.
bool tMetaClientSupplyDockPanel::HasSelection()
{
    if (fSlotCount == 0)
        return false;
    if (fSelectedRow < 0 || fSelectedRow >= fSlotCount)
        fSelectedRow = 0;
    if (GetSlot(fSelectedRow) != nullptr)
        return true;
    fSelectedRow = -1;
    return false;
}

// Makes row n the selected one and carries the open tab over from the row that loses the
// selection. A row without a slot changes nothing.
void tMetaClientSupplyDockPanel::SelectShip(int32_t n)
{
    tSupplyDockShipInfo* slot = n < fSlotCount ? GetSlot(n) : nullptr;
    if (slot == nullptr)
        return;
    int32_t tab = fTab;
    // Rebuild comes this way: the row is already the selected one but its slot is new, so it has
    // to be marked active again and takes its tab from fTab.
    if (n == fSelectedRow) {
        slot->SetRowActive(true);
    } else if (tSupplyDockShipInfo* previous = GetSlot(fSelectedRow)) {
        tab = previous->GetSelectedItem();
        previous->SetRowActive(false);
    }
    fSelectedRow = n;
    // The slot answers with the tab it settled on, which may differ from the one asked for, so the
    // answer is what is kept.
    fTab = slot->Activate(tab);
}

// Works out the meaning of an event from its code. The per-row codes lie in blocks of kSlots, so
// the distance from the start of a block is the row.
void tMetaClientSupplyDockPanel::HandleUIEvent(tGameEvent event)
{
    tOptexLock lock(&fLock);
    const uint32_t code = event.fType;
    auto slotOf = [code](uint32_t first) { return static_cast<int32_t>(code - first); };
    if (code == kRadioChosen) {
        // The radio control counts from 1 and the items from 0, so a value of 2 chooses item 1.
        // Show makes the opposite step when it sets the control.
        if (HasSelection())
            fTab = GetSlot(fSelectedRow)->SelectItem(ClientUI().mGetTemplateControlValue(kScene, kRadio) - 1);
    } else if (code == kReset) {
        if (HasSelection())
            GetSlot(fSelectedRow)->ResetSelectedItem();
    } else if (code == kDone) {
        CommitStores();
    } else if (code >= kSlotSelect && code < kSlotName + kSlots) {
        // The selector and name blocks adjoin and both just select: 0x11005 and 0x11008 each lead
        // to row 1.
        SelectShip(slotOf(code < kSlotName ? kSlotSelect : kSlotName));
    } else if (code >= kSlotRepair && code < kSlotRepair + kSlots) {
        SelectShip(slotOf(kSlotRepair));
        RepairSelected();
    } else if (code >= kSlotTradeIn && code < kSlotTradeIn + kSlots) {
        SelectShip(slotOf(kSlotTradeIn));
        TradeInSelected();
    } else if (code != kIgnored && HasSelection()) {
        GetSlot(fSelectedRow)->HandleCommand(event);
    }
    // Any of the branches above may have changed the stores or the selection, so the total is
    // written again after each event. Once a request has emptied the slots, this does nothing.
    ShowTotal();
}

void tMetaClientSupplyDockPanel::ShowTotal()
{
    if (!HasSelection())
        return;
    const int32_t total = GetSlot(fSelectedRow)->GetTotalCost();
    const int32_t prestige = ProgramPlayer().GetLockedCharacter()->GetCurrentPrestige();
    // The mark appears only when the total exceeds the prestige: 500 against 400 reads "500 !",
    // while 400 against 400 reads "400".
    ClientUI().mSetText(kTotalText, std::to_string(total) + (total > prestige ? kOverBudget : ""));
}

void tMetaClientSupplyDockPanel::RepairSelected()
{
    tSupplyDockShipInfo* slot = HasSelection() ? GetSlot(fSelectedRow) : nullptr;
    // A ship with nothing to repair sends no request and keeps its slots on the screen.
    if (slot == nullptr || slot->GetRepairCost() <= 0)
        return;
    // Read before ClearSlots, which destroys the slot that holds the ID.
    const nDatabase::tID ship(slot->GetShipID());
    ClearSlots();
    QV_VALIDATE_TEXT(fShipRelay.IsValid(), "fShipRelay");
    GetSwitchAccess().SendIfAddressed(fShipRelay, nAsyncClientSupplyDockProcedures::kShipServerRepair,
                                      tRepairShipsRequest(GetAddress(),
                                                          nAsyncClientSupplyDockProcedures::kRepairShipsResponse,
                                                          CharacterID(), {ship}));
}

// Asks the ship server to sell the selected ship. The response code is 0, which is none of the
// codes this panel registers, so the new state is learned from character event 14 and not from an
// answer.
void tMetaClientSupplyDockPanel::TradeInSelected()
{
    if (!HasSelection())
        return;
    const nDatabase::tID ship(GetSlot(fSelectedRow)->GetShipID());
    ClearSlots();
    {
        std::lock_guard<std::mutex> incoming(fIncomingLock);
        // With the ships gone but the rate maps still filled, Rebuild stops at its size check, so
        // the sold ship cannot come back from the old copy before new information arrives.
        fShips.clear();
    }
    QV_VALIDATE_TEXT(fShipRelay.IsValid(), "fShipRelay");
    GetSwitchAccess().SendIfAddressed(fShipRelay, nAsyncClientSupplyDockProcedures::kShipServerSell,
                                      tSellShipRequest(GetAddress(), 0, ship, CharacterID()));
}

// Sends the stores and names of the shown ships in one request, whichever of them is selected. The
// selection is only asked for to learn whether there is a slot at all.
void tMetaClientSupplyDockPanel::CommitStores()
{
    if (!HasSelection())
        return;
    std::vector<nDatabase::tID> ids;
    tShipNameMap names;
    tStoresStateMap stores;
    for (int32_t i = 0; i < fSlotCount; ++i) {
        tSupplyDockShipInfo* slot = GetSlot(i);
        if (slot == nullptr)
            continue;
        const nDatabase::tID id(slot->GetShipID());
        tStoresState state;
        slot->ApplyTo(state);
        std::string name;
        slot->GetShipName(name);
        // The list and both maps are filled in the same pass, so each listed ID has its name and
        // its stores.
        ids.push_back(id);
        names[id] = name;
        stores[id] = state;
    }
    ClearSlots();
    QV_VALIDATE_TEXT(fShipRelay.IsValid(), "fShipRelay");
    GetSwitchAccess().SendIfAddressed(
        fShipRelay, nAsyncClientSupplyDockProcedures::kShipServerUpdateStores,
        tTransactionUpdateStoresRequest(GetAddress(), nAsyncClientSupplyDockProcedures::kUpdateStoresResponse,
                                        CharacterID(), ids, names, stores));
}

void tMetaClientSupplyDockPanel::Show()
{
    tMetaClientPanel::Show();
    tOptexLock lock(&fLock);
    for (const auto& [code, name] : kButtons)
        ClientUI().mBindCommand(static_cast<int32_t>(code), name);
    ClientUI().mBindText(kTotalText);
    ClientUI().mShowSceneAt(kScene, true, fPanelMgr->GetControlTable(), GetSceneWidth(), GetSceneHeight());
    ClientUI().mSetTemplateControlValue(kScene, kRadio, fTab + 1);
    // Fills the maps from what the player record holds now, and the next Poll builds the slots.
    // The call takes fLock again on this thread, so that lock has to allow re-entry.
    OnShipsChanged();
}

void tMetaClientSupplyDockPanel::Hide()
{
    tMetaClientPanel::Hide();
    tOptexLock lock(&fLock);
    // The slots go while the scene is still loaded, since clearing them also turns off the tab
    // buttons in it.
    ClearSlots();
    ClientUI().mUnbindText(kTotalText);
    for (const auto& [code, name] : kButtons)
        ClientUI().mUnbindCommand(name);
    ClientUI().mUnloadScene(kScene);
    fPanelMgr->ClearMenuTextLists();
}
