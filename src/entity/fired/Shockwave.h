#pragma once
// tEntity_Shockwave: the expanding ring of an exploding ship, one of three looks picked
// by the machine's own generator; it lasts 1.0 s of game time and lights white.
#include "entity/fired/Blast.h"

#include <cstdint>

class tEntity_Shockwave : public tEntity_Blast {
public:
    static constexpr int32_t kClassType = 5;
    static constexpr double kDuration = 1.0;

    // A new shockwave on the manager, or null when memory is short.
    static tEntity_Shockwave* Allocate(tEntityMgr& manager);
    explicit tEntity_Shockwave(tEntityMgr& manager);

    void PostUpdate() override;
    int32_t GetClassType() const override { return kClassType; }
    void GetLight(int32_t index, tEntityLight& light) const override;
};
