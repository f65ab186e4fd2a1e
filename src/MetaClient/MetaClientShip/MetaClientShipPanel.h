#pragma once
// The campaign client's ship yard (navigator tab 4, "MetaMain_ShipYard"): the ships the
// economy server offers at auction, in item-ID order, in parallel column lists, and the
// bid buttons. Online (game type 5) four bid steps with the current bid, the bid
// maximum and the closing date; single player one "BuyShip" and the price. While shown
// a timer asks for the list at once and then every 10 s; the answer waits in a pending
// holder until the next frame shows it. A bid's answer updates or removes its row.
//
// Who sent it: every creator is server-facing (the base refuses a client link's
// packet); the answers (2, 4) come from the economy server, the character event (5)
// from the notification server or this process. Rows and bids are checked against the
// displayed list before use.
#include "Meta/MetaDatabase/AuctionItem.h"
#include "MetaClient/MetaClientPanel.h"
#include "MetaClient/PanelMgrSlots.h"
#include "common/Thread/Callback.h"
#include "common/Timer/Timer.h"
#include "switch/Address.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class tMetaClientShipPanel : public tMetaClientPanel {
public:
    using tItemMap = std::map<nDatabase::tID, tAuctionItem>;
    static constexpr int32_t kTab = 4;
    static constexpr int32_t kControlRowsOrder = 3;
    static constexpr int32_t kOnlineGame = 5;
    static constexpr uint32_t kFirstAsk = 1;
    static constexpr uint32_t kAskPeriod = 10000;
    static constexpr int32_t kMaxOwnedShips = 3;
    enum : uint32_t {
        kBidButton0 = 0x11408,
        kBuyShip = 0x1140C,
        kListSelection = 0x202,
    };
    enum : int32_t {
        kClassList = 0x11400,
        kSingleClassList = 0x11405,
        kBidText0 = 0x1140D,
        kBidLabel0 = 0x11411,
    };
    // The economy server's requests.
    static constexpr uint32_t kEconomyAuctionList = 2;
    static constexpr uint32_t kEconomyBid = 3;

    tMetaClientShipPanel();
    ~tMetaClientShipPanel() override;

    // Publishes the panel and subscribes it to character event 13 (code 5); the creator
    // does not publish it again.
    bool IsReady() override;
    void RegisterCreators() override;
    void HandleUIEvent(tGameEvent event) override;
    // Shows the pending list, when one came.
    void Poll() override;
    void Show() override;
    void Hide() override;

    // Switch threads.
    void SetPendingItems(const tItemMap& items);
    void OnBidResult(const tAuctionItem& item, uint32_t status);
    void UpdateAvailability();
    // The timer's tick (its thread).
    void OnTimer(uint32_t);

    void RequestAuctionShips();
    void PlaceBid(uint32_t kind);
    void RebuildRows();

    const tTimer* GetTimer() const { return fRefreshTimer.get(); }
    const std::vector<nDatabase::tID>& GetRowItemIDs() const { return fRowItemIDs; }
    int32_t GetSelectedRow() const { return fSelectedRow; }
    static const nPanelMgrSlots::tControlRows& GetControlTable();
    static std::size_t GetControlTableSize() { return GetControlTable().size(); }

private:
    bool IsOnline() const;
    bool OnListSelection(int32_t list);
    void UpdateBidButtons();
    std::vector<int32_t> Columns() const;
    const char* SceneName() const;
    nDatabase::tID CharacterID() const;

    tRefPtr<nSwitch::tAddress> fEconomyRelayID;
    std::unique_ptr<tTimer> fRefreshTimer;
    std::unique_ptr<tMemberCallback<tMetaClientShipPanel, uint32_t>> fTimerCallback;
    bool fOnline = false;
    tItemMap fAuctionItems;
    std::mutex fPendingLock;
    tItemMap fPendingItems;
    bool fPendingReceived = false;
    std::vector<nDatabase::tID> fRowItemIDs;
    std::map<nDatabase::tID, int32_t> fRowOfItem;
    nDatabase::tID fSelectedItemID;
    int32_t fSelectedRow = 0;
};
