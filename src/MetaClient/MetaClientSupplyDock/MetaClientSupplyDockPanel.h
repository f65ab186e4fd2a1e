#pragma once
// The campaign client's supply dock (navigator tab 3, "MetaMain_Supply"): the scene
// "Spacedock" with one slot for each of the player's first three ships by ID (name,
// class, repair cost, trade-in value, and the four store tabs of the selected ship) and
// the selected ship's total in "Spacedock_Total_Cost" (" !" past the prestige). It
// does not fetch its data: the player relay stores the ship server's supply dock
// information in the player record and publishes character event 14, on which the
// panel copies it and rebuilds at the next frame. Repair, trade-in and "Done" (one
// stores transaction for the shown ships) go to the ship server; after a repair or
// stores answer the panel asks the player relay (code 4) to fetch again.
//
// Who sent it: every creator is server-facing (the base refuses a client link's
// packet); the answers (2, 3) come from the ship server, the character events (4, 5)
// from the notification server. Indexes from the UI are checked against the slots.
#include "Meta/MetaDatabase/Ship.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/ShipMaps.h"
#include "MetaClient/MetaClientPanel.h"
#include "MetaClient/MetaClientSupplyDock/SupplyDockShipInfo.h"
#include "MetaClient/PanelMgrSlots.h"
#include "switch/Address.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>

class tSupplyDockInfo;

class tMetaClientSupplyDockPanel : public tMetaClientPanel {
public:
    static constexpr int32_t kTab = 3;
    static constexpr const char* kScene = "Spacedock";
    static constexpr const char* kRadio = "MetaSpacedockRadio";
    static constexpr const char* kTotalText = "Spacedock_Total_Cost";
    static constexpr const char* kOverBudget = " !";
    static constexpr int32_t kSlots = tSupplyDockShipInfo::kMaxDisplayableOwnedShips;
    enum : uint32_t {
        kRadioChosen = 0x11000,
        kReset = 0x11001,
        kDone = 0x11002,
        kSlotSelect = 0x11004,
        kSlotName = 0x11007,
        kSlotRepair = 0x1100A,
        kSlotTradeIn = 0x1100D,
        kIgnored = 0x100,
    };
    // The player relay's supply dock fetch.
    static constexpr uint32_t kFetchSupplyDock = 4;

    tMetaClientSupplyDockPanel();
    ~tMetaClientSupplyDockPanel() override;

    // Subscribes the panel to character events 13 (code 4) and 14 (code 5); ready.
    bool IsReady() override;
    void RegisterCreators() override;
    void HandleUIEvent(tGameEvent event) override;
    // Rebuilds when the copied information changed or no ship is held.
    void Poll() override;
    void Show() override;
    void Hide() override;

    // Switch threads.
    void RequestSupplyDockInfo();
    void OnShipsChanged();
    void UpdateAvailability();

    // The copy of the player record's information, then a rebuild of the shown slots
    // (test and fuzz support: the rebuild the next frame makes).
    void Rebuild();
    int32_t GetSlotCount() const { return fSlotCount; }
    tSupplyDockShipInfo* GetSlot(int32_t index) const;
    int32_t GetSelectedRow() const { return fSelectedRow; }
    int32_t GetTab() const { return fTab; }
    static const nPanelMgrSlots::tControlRows& GetControlTable();
    static std::size_t GetControlTableSize();

private:
    void ClearSlots();
    bool HasSelection();
    void SelectShip(int32_t n);
    void RepairSelected();
    void TradeInSelected();
    void CommitStores();
    void ShowTotal();
    nDatabase::tID CharacterID() const;

    tRefPtr<nSwitch::tAddress> fShipRelay;
    std::array<std::unique_ptr<tSupplyDockShipInfo>, kSlots> fShipSlots;
    int32_t fSelectedRow = -1;
    int32_t fSlotCount = 0;
    int32_t fTab = 0;

    // Filled on a switch thread, read on the main thread.
    std::mutex fIncomingLock;
    std::map<nDatabase::tID, tShip> fShips;
    nStoredProcedureArguments::tRateMap fRepairRates;
    nStoredProcedureArguments::tRateMap fTradeInRates;
    nStoredProcedureArguments::tItemRateMap fItemRates;
    bool fDirty = false;
};
