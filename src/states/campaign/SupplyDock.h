#pragma once
// The supply dock of the multiplayer lobby and the skirmish set-up, "SupplyDock": the
// scene "MPSpacedock" with one ship line for each of the player's first three ships,
// the kind of stores shown chosen by the radio "MetaSpacedockRadio", the fleet's total
// cost in "Spacedock_Total_Cost". "Done" writes each line's purchases into
// SupplyDockShipCosts and its edited stores into the player's snapshot of that ship,
// then returns to the screen that pushed it; Enter and Escape return with nothing
// applied. Registered at start-up, which enables the dock buttons of the screens that
// push it. Main thread only.
#include "MetaClient/MetaClientSupplyDock/SupplyDockShipInfo.h"
#include "app/GameState.h"

#include <array>
#include <cstdint>
#include <memory>

class tVQXPlayer;

namespace tState_Namespace_SupplyDock {

class tState_SupplyDock : public tGameState {
public:
    enum : uint32_t {
        kLeaveByEnter = 0x10000,
        kPageUp = 0x10002,
        kPageDown = 0x10003,
        kLeaveByEscape = 0x10004,
        kRadio = 0x11000,
        kReset = 0x11001,
        kDone = 0x11002,
        kRowRadio = 0x11004,
        kRepair = 0x1100A,
    };
    static constexpr const char* kRadioControl = "MetaSpacedockRadio";
    static constexpr const char* kTotalText = "Spacedock_Total_Cost";
    static constexpr int32_t kLines = tSupplyDockShipInfo::kMaxDisplayableOwnedShips;

    static tState_SupplyDock& Instance();

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override;
    // Enter and Escape leave; Page Up and Down become 0x10002 and 0x10003 only with
    // [Debug] DebugKeys.
    void FilterKeyDown(tGameEvent& event) override;

    int32_t GetLineCount() const { return fLineCount; }
    tSupplyDockShipInfo* GetLine(int32_t index) const;
    int32_t GetSelectedShip() const { return fSelectedShip; }
    int32_t GetSelectedKind() const { return fSelectedKind; }

private:
    tState_SupplyDock() = default;
    void BuildLines(tVQXPlayer& player);
    void DeleteLines();
    void ChooseShip(int32_t index);
    void Apply(tVQXPlayer& player);
    int64_t TotalCost(tVQXPlayer& player);
    // False when the state left.
    bool HandleEvent(const tGameEvent& event);

    std::array<std::unique_ptr<tSupplyDockShipInfo>, kLines> fLines;
    int32_t fSelectedKind = 0;
    int32_t fLineCount = 0;
    int32_t fSelectedShip = -1;
    bool fRebuild = false;
};

}  // namespace tState_Namespace_SupplyDock
