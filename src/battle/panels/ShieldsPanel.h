#pragma once
// The shields panel of area 6: the six facings chosen on the "ShieldSelector" control and
// the shield commands acted on the chosen facings of the ship driven here (lower, raise,
// normal, reinforce, through the shield group when all six are meant). The selector's
// items 1 to 6 stand for the set's shields 3, 2, 1, 6, 5, 4; the selection belongs to
// the selector, which stays loaded when a panel hides it, and so outlives a panel. Main
// thread only.
#include "Vantor/Base/String/String.h"
#include "battle/panels/Area6Panel.h"

#include <cstdint>
#include <functional>

class tShieldSystem;

// The facing selector as the panel uses it: items 1 to 6.
class tFacingSelector {
public:
    virtual ~tFacingSelector() = default;
    virtual bool IsItemOn(int32_t item) const = 0;
    virtual void SetItem(int32_t item, bool on) = 0;
    virtual void SetAllItems(bool on) = 0;
};

class tShieldsPanel : public tArea6Panel {
public:
    static constexpr uint32_t kNormalShield = 0x100BB;
    static constexpr uint32_t kReinforceShield = 0x100BC;
    static constexpr uint32_t kReinforceAll = 0x100BD;
    static constexpr uint32_t kShieldLower = 0x100BE;
    static constexpr uint32_t kShieldRaise = 0x100BF;
    static constexpr uint32_t kAllShields = 0x100D5;
    static constexpr uint32_t kClearShields = 0x100D6;
    static constexpr int32_t kItems = 6;

    // Shows the selector inside the shields owner.
    explicit tShieldsPanel(tIndividualShipSystem& system);
    // Hides the selector (it stays loaded with its selection).
    ~tShieldsPanel() override;
    void HandleEvent(const tGameEvent& event) override;
    // Toggles the item of the panel's own shield (none for the shield generator).
    void SelectOwnFacing();
    // Deselects every item, then selects the own facing.
    void ResetSelection();

    // The shield of an item (1 to 6) of a set; null for none.
    static tShieldSystem* ShieldOfItem(tShipSystems& set, int32_t item);

private:
    bool IsOn(int32_t item) const;
    int32_t SelectedCount() const;
    tFacingSelector* fSelector = nullptr;
};

// Where the panels find the selector (null: none); by default the "ShieldSelector" group
// of the stage, shown from "A6_TEMPLATE" in the shields owner.
using tFacingSelectorSource = std::function<tFacingSelector*(bool show)>;
void SetFacingSelectorSourceForTesting(tFacingSelectorSource source);
