#pragma once
// The plain battle entities of the message targets' small worlds: a physical body and a
// ship that only flies, each of health 1000 under the id given.
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/ship/EntityShip.h"

#include <cstdint>

namespace nFuzz {

class tBody : public tPhysicalEntity {
public:
    explicit tBody(int32_t id)
    {
        fID = id;
        SetHealth(1000);
    }
    int32_t GetClassType() const override { return 16; }
};

// A ship (the ship mark alone would make a body a ship to the sender rules but not to
// the code that reaches the ship behind it); it only flies.
class tShipBody : public tEntityShip {
public:
    tShipBody(tEntityMgr& manager, int32_t id) : tEntityShip(manager, tFlightOnly{})
    {
        fID = id;
        SetHealth(1000);
    }
};

// A ship for an even id, a body for an odd one.
inline tEntity* NewBodyOrShip(tEntityMgr& manager, int32_t id)
{
    return id % 2 == 0 ? static_cast<tEntity*>(new tShipBody(manager, id)) : new tBody(id);
}

}  // namespace nFuzz
