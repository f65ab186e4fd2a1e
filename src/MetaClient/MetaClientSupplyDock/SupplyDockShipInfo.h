#pragma once
// One ship of a supply dock: its row (selector, repair and trade-in buttons, name, class,
// repair cost and trade-in value) shown as a line scene inside the dock's scene, and its
// items, one per kind of stores the ship carries, of which one at a time is shown. The
// line works on its own copy of the ship's snapshot; ApplyTo hands the edited stores
// over. The front end's supply dock screen and the campaign's supply dock panel both
// build their ships from it. Main thread.
#include "MetaClient/MetaClientSupplyDock/SupplyDockItems.h"
#include "values/StringValue.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class tSupplyDockShipInfo {
public:
    static constexpr int32_t kMaxDisplayableOwnedShips = 3;
    // The item kinds in their order (the radio's value less one).
    enum tKind : int32_t { kShuttles, kMissiles, kFighters, kMisc, kKinds };
    static constexpr int32_t kRowRadio = 0x11004;
    static constexpr int32_t kRepair = 0x1100A;
    static constexpr int32_t kTradeIn = 0x1100D;

    // An index of 3 or more is reported and leaves the line without items or controls.
    tSupplyDockShipInfo(const char* parentScene, const tControlTableEntry* table, const char* radio, int32_t shipIndex,
                        const tDamageState& damage, const tStoresState& stores, const tOfficerList& officers,
                        const std::string& shipName, const std::string& className, int32_t repairCost,
                        const tStoresState::tItemRates& rates, int32_t race, uint32_t shipID);
    ~tSupplyDockShipInfo();
    tSupplyDockShipInfo(const tSupplyDockShipInfo&) = delete;
    tSupplyDockShipInfo& operator=(const tSupplyDockShipInfo&) = delete;

    // Enables the kind buttons of the items there are, selects the preferred item (else
    // the first there is) and marks the row selected; the selected item.
    int32_t Activate(int32_t preferred);
    // An index naming no item changes nothing; the selected item.
    int32_t SelectItem(int32_t index);
    void SetRowActive(bool on);
    int32_t GetSelectedItem() const { return fSelectedItem; }
    void ResetSelectedItem();
    // To the selected item; its total cost, 0 with none.
    int32_t HandleCommand(const tGameEvent& event);
    int32_t GetTotalCost();
    // The edited stores into stores; what they cost.
    int32_t ApplyTo(tStoresState& stores);

    void SetRepairCost(int32_t cost);
    int32_t GetRepairCost() const { return fRepairCost; }
    void ShowTradeIn(bool enabled) { SetTradeIn(enabled, fTradeInValue); }
    void SetTradeIn(bool enabled, int32_t value);
    int32_t GetTradeInValue() const { return fTradeInValue; }
    void GetShipName(std::string& out) const;
    uint32_t GetShipID() const { return fShipID; }
    int32_t GetShipIndex() const { return fShipIndex; }
    bool HasItem(int32_t kind) const { return kind >= 0 && kind < kKinds && fItems[kind] != nullptr; }
    tSupplyDockItem* GetItem(int32_t kind) const { return HasItem(kind) ? fItems[kind].get() : nullptr; }
    const tShipSystemMask& GetMask() const { return fMask; }

private:
    bool IsPlaced() const { return fShipIndex >= 0 && fShipIndex < kMaxDisplayableOwnedShips; }
    std::string RowName(const char* base) const;

    tShipSystemMask fMask;
    std::array<std::unique_ptr<tSupplyDockItem>, kKinds> fItems;
    std::string fScene;
    std::string fRadio;
    int32_t fShipIndex;
    tValueI<tString> fShipName;
    uint32_t fShipID;
    int32_t fRepairCost = 0;
    int32_t fTradeInValue = 0;
    int32_t fSelectedItem = -1;
};
