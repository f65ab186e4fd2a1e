#pragma once
// tEntity_VortaneSeeker: the Vortane charge. It flies as a seeker and, when it ends,
// leaves a Vortane blast on its target that carries the damage the charge took on.
#include "entity/fired/Seeker.h"

#include <cstdint>

class tEntity_VortaneSeeker : public tEntity_Seeker {
public:
    // Stops the effect and leaves the blast, then ends as a seeker.
    void Destroy() override;
    void GetLight(int32_t index, tEntityLight& light) const override;
    // The bolt at the launch point along the flight direction.
    void PlaceEffectsAtLaunch() override;
    int32_t GetClassType() const override { return kClassType; }
};

// A new Vortane charge, or null when memory is short.
tEntity_VortaneSeeker* AllocateVortaneSeeker();
