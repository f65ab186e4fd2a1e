#pragma once
// The probe launcher: a stock of probes, five to the maximum box, and the charge a probe
// needs before it can go. Mode 0 is the ordinary launch, any other the weapon mode.
#include <cstdint>

#include "Vantor/UI/Value.h"
#include "shipsys/RepairableShipSystem.h"
#include "ui/MinMaxFloat.h"

class tShipSystems;
struct tSystemDescriptor;

class tProbeSystem : public tRepairableShipSystem {
public:
    static constexpr int32_t kProbesPerBox = 5;

    // Reads the first descriptor only (none: no health, no probes); the count is ignored.
    tProbeSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                 int32_t count);
    ~tProbeSystem() override = default;
    // The electronic-warfare power class.
    int32_t GetPowerCategory() const override;

    int32_t GetProbeMode() const { return fProbeMode; }
    tValue<int32_t>& ProbesLeftValue() { return fProbesLeft; }
    tMinMaxFloat& ChargeValue() { return fProbeCharge; }

private:
    int32_t fProbeMode = 0;
    tValue<int32_t> fProbesLeft;
    tMinMaxFloat fProbeCharge;
};
