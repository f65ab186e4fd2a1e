#pragma once
// tEntity_MineBlast: the flash of an exploding mine, 1 s of real time.
#include "entity/fired/Blast.h"

#include <cstdint>

class tEntity_MineBlast : public tEntity_Blast {
public:
    static constexpr int32_t kClassType = 6;
    static constexpr double kDurationMicros = 1.0e6;

    static tEntity_MineBlast* Allocate(tEntityMgr& manager);
    explicit tEntity_MineBlast(tEntityMgr& manager);

    void PostUpdate() override;
    int32_t GetClassType() const override { return kClassType; }
    void GetLight(int32_t index, tEntityLight& light) const override;
};
