#pragma once
// What the battle screen's input asks of the ship the local player controls, answered
// from an entity manager: whether there is such a ship, its surface distance to a point,
// whether its transporters are ready and how many transporter bombs its weapons officer
// holds. Every answer is looked up again at each call. Main thread only.
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>
#include <optional>

class tEntityMgr;
class tShipSystems;

class tPlayerShipQueries {
public:
    explicit tPlayerShipQueries(const tEntityMgr& manager) : fManager(manager) {}

    bool HasPlayerShip() const;
    // From the ship's surface to the point, not below 0; -1.0 without the ship.
    float SurfaceDistanceToPoint(const tVector3& point) const;
    // The ship has a transporter system with a transporter ready.
    bool IsTransporterReady() const;
    // The transporter bombs of the ship's weapons officer; none without the ship or the
    // officer.
    std::optional<int32_t> WeaponsOfficerItemCount() const;

private:
    tShipSystems* mSystems() const;

    const tEntityMgr& fManager;
};
