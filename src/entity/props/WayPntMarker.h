#pragma once
// tEntityWayPntMarker: the model of a navigation waypoint, seen only by the player whose
// machine drives its ship. Each machine makes its markers itself, with ids of its drawn
// range, so a marker is presentation: the world-state hash leaves it out.
#include "entity/core/PhysicalEntity.h"

#include <cstdint>

class tEntityMgr;

class tEntityWayPntMarker : public tPhysicalEntity {
public:
    static constexpr int32_t kClassType = 4;
    static constexpr const char* kModel = "assets/models/xwp/xwp.mod";

    explicit tEntityWayPntMarker(tEntityMgr& manager);

    int32_t GetClassType() const override { return kClassType; }
    void Draw(tView3D* view) override;
    bool OnlyDraws() const override { return true; }
};
