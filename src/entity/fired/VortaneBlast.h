#pragma once
// tEntity_VortaneBlast: the glow a Vortane charge leaves on its target, at the ship's
// weakest shield facing (the lowest of equals), for 2.5 s of real time. A target that is
// no ship glows at (1, 0, 0) of it and the light stays at the blast. Its effect is placed
// from the blast to the target's centre, or to the blast itself once the target is gone.
#include "entity/fired/Blast.h"
#include "fx/present/FxBase.h"

#include <cstdint>

class tEntity_VortaneBlast : public tEntity_Blast {
public:
    static constexpr int32_t kClassType = 7;
    static constexpr double kDurationMicros = 2.5e6;

    static tEntity_VortaneBlast* Allocate(tEntityMgr& manager, int32_t targetID, int32_t damage);
    tEntity_VortaneBlast(tEntityMgr& manager, int32_t targetID, int32_t damage);

    void PostUpdate() override;
    // Stops the effect, then ends.
    void Destroy() override;
    int32_t GetClassType() const override { return kClassType; }
    void GetLight(int32_t index, tEntityLight& light) const override;

    int32_t GetBlastDamage() const { return fBlastDamage; }
    const tVector3& GetAttachment() const { return fAttachment; }
    // What the blast's effect asks of the struck ship: the living ship of the id on the
    // manager, read without touching it.
    static tFxShipLookup ShipLookup(const tEntityMgr& manager);

private:
    int32_t fBlastDamage = 0;
    tVector3 fAttachment{1, 0, 0};
};
