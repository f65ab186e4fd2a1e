#pragma once
// The hull: a group of up to three hull sections, forward, centre and aft, each null
// when the ship has none. The group adds nothing to its members' rules.
#include "shipsys/set/IndividualShipSystem.h"

#include <cstdint>

class tHullSystem;
struct tSystemDescriptor;

class tHullGroupSystem : public tIndividualShipSystem {
public:
    // One section for each entry of kind 54 (forward), 55 (centre) or 56 (aft); other
    // kinds are skipped.
    tHullGroupSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* entries,
                     int32_t count);
    ~tHullGroupSystem() override = default;

    tHullSystem* GetForwardHull() const { return fForwardHull; }
    tHullSystem* GetAftHull() const { return fAftHull; }
    tHullSystem* GetCenterHull() const { return fCenterHull; }

private:
    tHullSystem* fForwardHull = nullptr;
    tHullSystem* fAftHull = nullptr;
    tHullSystem* fCenterHull = nullptr;
};
