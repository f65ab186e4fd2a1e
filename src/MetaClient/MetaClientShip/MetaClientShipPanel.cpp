/*
 * Shows the ships at auction and turns button presses into bids sent to the economy server. A
 * timer tick posts a list request to the main thread; the answer waits in fPendingItems until Poll
 * moves it to fAuctionItems, and RebuildRows then derives the row tables, list columns and buttons
 * from that map. A row number has meaning only through fRowItemIDs, so a change to the items must
 * be followed by a rebuild. fLock guards the displayed state and is taken again by nested calls,
 * so it must be re-entrant; fPendingLock guards just the pending holder. Show fixes fOnline, and
 * Hide relies on it to undo the same scene.
 */
#include "MetaClient/MetaClientShip/MetaClientShipPanel.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/BidRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/GetAuctionShipsRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/NotifierAgent.h"
#include "Meta/Servers/Values/CurrentTime.h"
#include "MetaClient/ClientUI.h"
#include "MetaClient/MainThreadQueue.h"
#include "MetaClient/MetaClientShip/AsyncClientShipProcedures/ClientShipProcedures.h"
#include "MetaClient/MetaClientShip/MetaClientShipPanelCreator.h"
#include "MetaClient/PanelAvailability.h"
#include "MetaClient/PanelMgr.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Debug/Validate.h"
#include "common/Timer/HeartbeatTimer.h"
#include "common/Timer/WinTimer.h"
#include "missions/GameInfo.h"
#include "network/VQXPlayer.h"

#include <algorithm>
#include <string>

namespace {

using nMetaClient::ClientUI;
using namespace nStoredProcedureArguments;

constexpr const char* kOnlineScene = "AuctionPanel";
constexpr const char* kOnlineListScene = "metalistboxtext";
constexpr const char* kSingleScene = "Auction_Single_Player";
constexpr const char* kSingleListScene = "Auction_SPlist";
constexpr const char* kEmptyCell = "-";
// Column counts reach from the mode's first list ID: online 0x11400 to 0x11404, single player
// 0x11405 to 0x11407.
constexpr int32_t kOnlineColumns = 5;
constexpr int32_t kSingleColumns = 3;
constexpr int32_t kSteps = 4;
// Bid step i: its kind and label.
constexpr uint32_t kStepKinds[kSteps] = {2, 3, 5, 6};
// These arrays run parallel to kStepKinds and must keep its order: index 2 is kind 5, "+5%",
// BidButton2 and cBidButton2.
constexpr const char* kStepLabels[kSteps] = {"+5", "+10", "+5%", "+10%"};
// The names that commands are bound to; kStepObjects holds the names used to enable or disable the
// same buttons in the scene.
constexpr const char* kStepButtons[kSteps] = {"BidButton0", "BidButton1", "BidButton2", "BidButton3"};
constexpr const char* kStepObjects[kSteps] = {"cBidButton0", "cBidButton1", "cBidButton2", "cBidButton3"};
constexpr uint32_t kBuyKind = 0;

nPanelMgrSlots::tControlRows BuildRows()
{
    // The IDs 0x11408 to 0x1140C are left out because they are the button commands, not text or
    // list controls.
    nPanelMgrSlots::tControlRows rows = {{0x11400, "BidListBox_Class"},   {0x11401, "BidListBox_BPV"},
                                         {0x11402, "BidListBox_CurBid"},  {0x11403, "BidListBox_YoreBid"},
                                         {0x11404, "BidListBox_Closing"}, {0x11405, "BidListBox2_Class"},
                                         {0x11406, "BidListBox2_BPV"},    {0x11407, "BidListBox2_CurBid"}};
    // Text rows take 0x1140D to 0x11410 and label rows 0x11411 to 0x11414, so raising kSteps would
    // make the two ranges overlap.
    for (int32_t i = 0; i < kSteps; ++i)
        rows.emplace_back(tMetaClientShipPanel::kBidText0 + i, "Bid%" + std::to_string(i));
    for (int32_t i = 0; i < kSteps; ++i)
        rows.emplace_back(tMetaClientShipPanel::kBidLabel0 + i, "BidBut%" + std::to_string(i));
    return rows;
}

// The initializer runs for its side effect: it registers the control rows during static
// initialization, before a panel exists.
const bool kRowsRegistered = [] {
    nPanelMgrSlots::RegisterControlRows(tMetaClientShipPanel::kControlRowsOrder,
                                        tMetaClientShipPanel::GetControlTable());
    return true;
}();

}  // namespace

nSwitch::tDataHandler* tMetaClientShipPanelCreator::MakeHandler()
{
    return new tMetaClientShipPanel;
}

const nPanelMgrSlots::tControlRows& tMetaClientShipPanel::GetControlTable()
{
    // A function-local static is built on first use, so the registration above can call this
    // during static initialization without depending on the order of other globals.
    static const nPanelMgrSlots::tControlRows rows = BuildRows();
    return rows;
}

tMetaClientShipPanel::tMetaClientShipPanel()
    : fEconomyRelayID(tAddressMgr::Instance()->GetEconomyRelayAddress()),
      fTimerCallback(
          std::make_unique<tMemberCallback<tMetaClientShipPanel, uint32_t>>(this, &tMetaClientShipPanel::OnTimer))
{
    // The setting decides how ticks are driven: nonzero takes tHeartbeatTimer, zero tWinTimer. The
    // rest of the panel sees only tTimer.
    int32_t singleThreaded = 0;
    tServerSettings::Instance()->GetInt("ServerSetup/Settings/SingleThreaded", &singleThreaded);
    if (singleThreaded != 0)
        fRefreshTimer = std::make_unique<tHeartbeatTimer>();
    else
        fRefreshTimer = std::make_unique<tWinTimer>();
}

tMetaClientShipPanel::~tMetaClientShipPanel()
{
    // Stopping waits for a tick that runs on the timer's thread.
    fRefreshTimer->Stop();
    // The lock comes after Stop, not before, so that a tick being waited for can never be blocked
    // by this thread.
    tOptexLock lock(&fLock);
    // The timer was given a raw pointer to the callback, so it goes first. Left to the member
    // order, the callback would be destroyed before the timer.
    fRefreshTimer.reset();
    fTimerCallback.reset();
}

nDatabase::tID tMetaClientShipPanel::CharacterID() const
{
    // The character is locked only for this expression; the ID is returned by value and outlives
    // the lock.
    return ProgramPlayer().GetLockedCharacter()->GetID();
}

bool tMetaClientShipPanel::IsOnline() const
{
    return GameInfo().GetGameType() == kOnlineGame;
}

bool tMetaClientShipPanel::IsReady()
{
    tOptexLock lock(&fLock);
    Register();
    // Register comes first, so the name handed over as the event's target is already published.
    // The event then arrives as code 5.
    tNotifierAgent().SubscribeCharacterEvent13(CharacterID(), GetUniqueName(),
                                               nAsyncClientShipProcedures::kCharacterChanged);
    return false;
}

void tMetaClientShipPanel::RegisterCreators()
{
    nAsyncClientShipProcedures::RegisterCreators(*this);
}

const char* tMetaClientShipPanel::SceneName() const
{
    return fOnline ? kOnlineScene : kSingleScene;
}

std::vector<int32_t> tMetaClientShipPanel::Columns() const
{
    // Lists that the scene lacks are skipped, so the result may have gaps. Callers must work from
    // the ID, not from the position in this vector.
    const int32_t first = fOnline ? kClassList : kSingleClassList;
    const int32_t count = fOnline ? kOnlineColumns : kSingleColumns;
    std::vector<int32_t> columns;
    for (int32_t i = 0; i < count; ++i)
        if (ClientUI().mListExists(first + i))
            columns.push_back(first + i);
    return columns;
}

void tMetaClientShipPanel::Show()
{
    tMetaClientPanel::Show();
    tOptexLock lock(&fLock);
    // The mode is read once per showing. Later calls use fOnline, so a change of game type while
    // shown cannot mix the two scenes' lists and buttons.
    fOnline = IsOnline();
    if (fOnline) {
        for (int32_t i = 0; i < kSteps; ++i)
            ClientUI().mBindCommand(static_cast<int32_t>(kBidButton0) + i, kStepButtons[i]);
    } else {
        ClientUI().mBindCommand(kBuyShip, "BuyShip");
    }
    const tControlTableEntry* table = fPanelMgr->GetControlTable();
    ClientUI().mShowSceneAt(SceneName(), true, table, GetSceneWidth(), GetSceneHeight());
    ClientUI().mShowScene(fOnline ? kOnlineListScene : kSingleListScene, table);
    const int32_t first = fOnline ? kClassList : kSingleClassList;
    const int32_t count = fOnline ? kOnlineColumns : kSingleColumns;
    for (int32_t i = 0; i < count; ++i) {
        QV_VALIDATE_TEXT(ClientUI().mListExists(first + i), "fBidListBox");
        if (ClientUI().mListExists(first + i))
            ClientUI().mListNotifySelection(first + i);
    }
    // The first tick is due after 1 ms and later ones every 10000 ms. It starts last, when the
    // scene and its lists are already up.
    fRefreshTimer->StartCallback(kFirstAsk, kAskPeriod, fTimerCallback.get(), 0);
}

void tMetaClientShipPanel::Hide()
{
    tMetaClientPanel::Hide();
    // Stopped before this function takes the lock and before the scene goes, so no further tick
    // asks for a list that has nowhere to be shown.
    fRefreshTimer->Stop();
    tOptexLock lock(&fLock);
    if (fOnline) {
        for (const char* button : kStepButtons)
            ClientUI().mUnbindCommand(button);
    } else {
        ClientUI().mUnbindCommand("BuyShip");
    }
    ClientUI().mHideScene(SceneName());
    ClientUI().mHideScene(fOnline ? kOnlineListScene : kSingleListScene);
    fPanelMgr->ClearMenuTextLists();
}

void tMetaClientShipPanel::OnTimer(uint32_t)
{
    // Not under the panel lock on the timer's thread: Close holds it while Hide stops the
    // timer, which waits for a running tick. The request is made on the main thread by
    // the panel the tab holds then.
    nMetaClient::PostToMainThread([] {
        // The lambda captures nothing and looks the panel up when it runs, so a panel destroyed in
        // the meantime is not touched; an empty tab makes the cast give null.
        if (auto* panel = dynamic_cast<tMetaClientShipPanel*>(tPanelMgr::Instance().GetTabPanel(kTab)))
            panel->RequestAuctionShips();
    });
}

void tMetaClientShipPanel::RequestAuctionShips()
{
    tOptexLock lock(&fLock);
    QV_VALIDATE_TEXT(fEconomyRelayID.IsValid(), "fEconomyRelayID");
    // The request carries this panel's address and the answer code 2, which brings the list back
    // to the procedure that RegisterCreators set up.
    GetSwitchAccess().SendIfAddressed(
        fEconomyRelayID, kEconomyAuctionList,
        tGetAuctionShipsRequest(GetAddress(), nAsyncClientShipProcedures::kGetShipsResponse, CharacterID()));
}

void tMetaClientShipPanel::SetPendingItems(const tItemMap& items)
{
    // Only the small pending lock is taken, so a switch thread does not wait for list drawing
    // under fLock. A newer list replaces one that Poll has not taken yet.
    std::lock_guard<std::mutex> pending(fPendingLock);
    fPendingItems = items;
    // The flag is needed because an empty list is a valid answer: it must clear the rows, while no
    // answer must leave them alone.
    fPendingReceived = true;
}

void tMetaClientShipPanel::Poll()
{
    tOptexLock lock(&fLock);
    bool taken = false;
    {
        std::lock_guard<std::mutex> pending(fPendingLock);
        if (fPendingReceived) {
            fAuctionItems = std::move(fPendingItems);
            // A moved-from map has an unspecified content, so it is cleared explicitly.
            fPendingItems.clear();
            fPendingReceived = false;
            taken = true;
        }
    }
    if (taken)
        RebuildRows();
}

void tMetaClientShipPanel::OnBidResult(const tAuctionItem& item, uint32_t status)
{
    tOptexLock lock(&fLock);
    if (!item.GetID().IsValid())
        return;
    // Status 3 takes the item off the list; other statuses store the answer's copy, adding the
    // item if it was not there.
    if (status == 3)
        fAuctionItems.erase(item.GetID());
    else
        fAuctionItems.insert_or_assign(item.GetID(), item);
    // The rows are the main thread's.
    nMetaClient::PostToMainThread([] {
        if (auto* panel = dynamic_cast<tMetaClientShipPanel*>(tPanelMgr::Instance().GetTabPanel(kTab)))
            panel->RebuildRows();
    });
}

void tMetaClientShipPanel::RebuildRows()
{
    tOptexLock lock(&fLock);
    // A closed panel has no lists to fill. The items stay in fAuctionItems.
    if (!IsOpen())
        return;
    tCurrentTime time;
    GetCampaignTime(time);
    const std::vector<int32_t> columns = Columns();
    fRowItemIDs.clear();
    fRowOfItem.clear();
    for (int32_t column : columns)
        ClientUI().mListClear(column);
    const int32_t first = fOnline ? kClassList : kSingleClassList;
    for (const auto& [id, item] : fAuctionItems) {
        // The two tables are inverses: fRowItemIDs turns a row into an item, fRowOfItem an item
        // into its row. With items 3 and 8, row 1 is item 8 and item 8 maps to 1.
        fRowOfItem[id] = static_cast<int32_t>(fRowItemIDs.size());
        fRowItemIDs.push_back(id);
        const bool begun = item.HasBiddingBegun();
        std::string closing = kEmptyCell;
        if (begun) {
            // The current time is copied and only its turn replaced, so the closing text uses the
            // campaign's own calendar.
            tCurrentTime at = time;
            at.SetTurn(item.GetTurnToClose());
            at.GetCyclemarkText(closing);
        }
        // Cells are in online column order. Single player uses the first three, where the third is
        // the price and is shown even though bidding has not begun.
        const std::string cells[kOnlineColumns] = {
            item.GetItemName(), std::to_string(item.GetItemInfo()),
            begun || !fOnline ? std::to_string(item.GetCurrentBid()) : kEmptyCell,
            item.GetBidOwnerID().IsValid() ? std::to_string(item.GetBidMaximum()) : kEmptyCell, closing};
        // The cell is picked by the distance from the first list, so a missing column does not
        // shift the texts of the others.
        for (int32_t column : columns)
            ClientUI().mListAddRow(column, cells[column - first]);
    }
    if (!fAuctionItems.empty()) {
        // The selection follows the item, not the row: if item 8 moves from row 1 to row 0 because
        // item 3 was removed, row 0 is selected.
        const auto held = fRowOfItem.find(fSelectedItemID);
        if (held != fRowOfItem.end())
            fSelectedRow = held->second;
        // When the selected item itself is gone the row number is kept, cut to the last row: row 1
        // of a list that shrank to one row becomes 0.
        if (fSelectedRow >= static_cast<int32_t>(fRowItemIDs.size()))
            fSelectedRow = static_cast<int32_t>(fRowItemIDs.size()) - 1;
        if (ClientUI().mListExists(first) && fSelectedRow >= 0) {
            ClientUI().mListSelect(first, fSelectedRow);
            // Called directly to carry the row to the other columns and to store its item ID for
            // the next rebuild.
            OnListSelection(first);
        }
    } else {
        fSelectedRow = -1;
    }
    UpdateBidButtons();
}

bool tMetaClientShipPanel::OnListSelection(int32_t list)
{
    const std::vector<int32_t> columns = Columns();
    // Selections of lists outside this mode's columns are refused before any state changes.
    if (std::find(columns.begin(), columns.end(), list) == columns.end())
        return false;
    fSelectedRow = ClientUI().mListSelected(list);
    // The item is remembered only for a valid row, so an empty selection leaves the last chosen
    // item to be found again by a rebuild.
    if (fSelectedRow >= 0 && fSelectedRow < static_cast<int32_t>(fRowItemIDs.size()))
        fSelectedItemID = fRowItemIDs[static_cast<size_t>(fSelectedRow)];
    for (int32_t column : columns) {
        ClientUI().mListSelect(column, fSelectedRow);
        ClientUI().mListRedraw(column);
    }
    UpdateBidButtons();
    return true;
}

void tMetaClientShipPanel::UpdateBidButtons()
{
    const bool hasSelection = fSelectedRow >= 0 && fSelectedRow < static_cast<int32_t>(fRowItemIDs.size());
    const tAuctionItem* item = nullptr;
    if (hasSelection) {
        const auto found = fAuctionItems.find(fRowItemIDs[static_cast<size_t>(fSelectedRow)]);
        item = found != fAuctionItems.end() ? &found->second : nullptr;
    }
    const nDatabase::tID bidder = CharacterID();
    const int64_t prestige = ProgramPlayer().GetLockedCharacter()->GetCurrentPrestige();
    if (fOnline) {
        // Steps are cleared and disabled first, so the early return without an item leaves no old
        // price and no usable button.
        for (int32_t i = 0; i < kSteps; ++i) {
            ClientUI().mSetControlText(kBidLabel0 + i, kStepLabels[i]);
            ClientUI().mSetControlText(kBidText0 + i, "");
            ClientUI().mSetControlAvailable(SceneName(), kStepObjects[i], false);
        }
        if (item == nullptr)
            return;
        for (int32_t i = 0; i < kSteps; ++i) {
            // The price is the bid that would result, the cost what this bidder must add. They
            // differ when the player already holds the bid: 132 against 12.
            const uint32_t price = item->GetBidForKind(static_cast<int>(kStepKinds[i]), bidder);
            const uint32_t cost = item->GetBidRaise(static_cast<int>(kStepKinds[i]), bidder);
            // The unsigned cost is widened to the signed 64-bit prestige, so a negative prestige
            // affords nothing instead of wrapping to a large number.
            const bool affordable = cost <= prestige;
            ClientUI().mSetControlText(kBidText0 + i,
                                       std::to_string(price) + (affordable ? " (" + std::to_string(cost) + ")" : ""));
            ClientUI().mSetControlAvailable(SceneName(), kStepObjects[i], affordable);
        }
        return;
    }
    ClientUI().mSetControlAvailable(SceneName(), "BuyShip", false);
    if (item != nullptr)
        ClientUI().mSetControlAvailable(SceneName(), "BuyShip",
                                        item->GetBidRaise(static_cast<int>(kBuyKind), bidder) <= prestige);
}

void tMetaClientShipPanel::PlaceBid(uint32_t kind)
{
    tOptexLock lock(&fLock);
    std::vector<nDatabase::tID> owned;
    uint32_t race = 0;
    {
        // The scope releases the character before the lists are read and before CharacterID locks
        // it again.
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        character->GetShipIDs(owned);
        race = static_cast<uint32_t>(character->GetRace());
    }
    const int32_t first = fOnline ? kClassList : kSingleClassList;
    if (!ClientUI().mListExists(first) || fRowItemIDs.empty() || owned.size() >= kMaxOwnedShips)
        return;
    // The row is read from the first list itself, not from fSelectedRow, then checked against the
    // tables, so an out-of-range row or a removed item sends nothing.
    const int32_t row = ClientUI().mListSelected(first);
    if (row < 0 || row >= static_cast<int32_t>(fRowItemIDs.size()))
        return;
    const nDatabase::tID item = fRowItemIDs[static_cast<size_t>(row)];
    if (fAuctionItems.count(item) == 0)
        return;
    QV_VALIDATE_TEXT(fEconomyRelayID.IsValid(), "fEconomyRelayID");
    // The bid is request 3 but its answer returns as code 4. Rows stay as they are until that
    // answer reaches OnBidResult.
    GetSwitchAccess().SendIfAddressed(
        fEconomyRelayID, kEconomyBid,
        tBidRequest(GetAddress(), nAsyncClientShipProcedures::kBidResponse, item, CharacterID(), race, kind));
}

void tMetaClientShipPanel::HandleUIEvent(tGameEvent event)
{
    tOptexLock lock(&fLock);
    // The range ends just below kBuyShip. Event 0x1140A gives index 2, so kind 5, the "+5%" step.
    if (event.fType >= kBidButton0 && event.fType < kBidButton0 + kSteps) {
        PlaceBid(kStepKinds[event.fType - kBidButton0]);
    } else if (event.fType == kBuyShip) {
        PlaceBid(kBuyKind);
    } else if (event.fType == kListSelection) {
        // The event names a list object, not a control ID, so it is matched against the columns
        // shown now.
        const int32_t list = nMetaClient::ListOfSelection(event.fData, Columns());
        const auto row = static_cast<int32_t>(event.fData[1]);
        const uint32_t action = event.fData[2];
        // OnListSelection stands first because it updates fSelectedRow, which the later tests and
        // the lookup use. With action 6 the item's name opens the vessel library.
        if (OnListSelection(list) && action == 6 && row >= 0 && fSelectedRow >= 0 &&
            fSelectedRow < static_cast<int32_t>(fRowItemIDs.size())) {
            const auto found = fAuctionItems.find(fRowItemIDs[static_cast<size_t>(fSelectedRow)]);
            if (found != fAuctionItems.end())
                fPanelMgr->ShowVesselLibrary(found->second.GetItemName());
        }
    }
}

void tMetaClientShipPanel::UpdateAvailability()
{
    // Takes no panel lock and touches no member, as it is called from a switch thread.
    nMetaClient::PostDockAvailability(kTab);
}
