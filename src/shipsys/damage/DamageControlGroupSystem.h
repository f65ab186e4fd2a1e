#pragma once
// The damage control group: damage control and internal repair. Its update is damage
// control's only.
#include "shipsys/set/IndividualShipSystem.h"

#include <cstdint>

class tDamageControlSystem;
class tInternalRepairSystem;
class tShipSystems;
struct tSystemDescriptor;

class tDamageControlGroupSystem final : public tIndividualShipSystem {
public:
    // A member per descriptor of kind 81 or 82 (the getters answer the last of each);
    // others skipped.
    tDamageControlGroupSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                              int32_t count);
    ~tDamageControlGroupSystem() override = default;

    void Update(float step) override;
    // The electronic-warfare power class.
    int32_t GetPowerCategory() const override;

    tDamageControlSystem* GetDamageControl() const { return fDamageControl; }
    tInternalRepairSystem* GetInternalRepair() const { return fInternalRepair; }

private:
    tDamageControlSystem* fDamageControl = nullptr;
    tInternalRepairSystem* fInternalRepair = nullptr;
};
