#pragma once
// The helm officer: the ship's manoeuvres. The flight model reads the ship's
// acceleration, whether the helm lets the ship steer and the erratic-manoeuvres switch,
// and calls the turn step every simulation step.
#include <cstdint>

#include "shipsys/OfficerSystem.h"

struct tSystemDescriptor;

class tHelmOfficerSystem : public tOfficerSystem {
public:
    // The descriptors and the count are ignored: an officer is one box of its own kind.
    tHelmOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                       int32_t count);
    ~tHelmOfficerSystem() override = default;

    // The step of the high-energy turn, every simulation step with its length.
    virtual void TurnStep(float dt) { (void)dt; }
    int32_t GetAcceleration() const { return fAcceleration; }
    void SetAcceleration(int32_t value) { fAcceleration = value; }
    bool IsErraticManeuvers() const { return fErraticManeuvers; }
    void SetErraticManeuvers(bool on) { fErraticManeuvers = on; }
    // Non-zero while the helm forbids steering.
    uint8_t GetSteeringForbidden() const { return fSteeringForbidden; }
    void SetSteeringForbidden(uint8_t value) { fSteeringForbidden = value; }

private:
    bool fErraticManeuvers = false;
    int32_t fAcceleration = 0;
    uint8_t fSteeringForbidden = 0;
};
