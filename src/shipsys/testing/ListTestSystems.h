#pragma once
// Plain systems for the tests of the system list: each takes a fixed amount of every
// offer, counts its offers, updates and reads, and keeps no heap memory of its own.
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/IndividualShipSystemList.h"

#include <cstdint>

namespace nShipSysTest {

class tListTestSystem : public tIndividualShipSystem {
public:
    // One box of health, on line, drawing `rate` per turn.
    explicit tListTestSystem(int32_t priority = 20, int32_t kind = kKindBattery, float rate = 0.0f)
    {
        SetKind(kind);
        SetPowerPriority(priority);
        SetHealthAndMaximum(kHealthPerBox);
        SetPowerConsumptionRate(rate);
    }

    float TakeEnergy(float amount, float) override
    {
        ++fOffers;
        fLastOffer = amount;
        return amount - (fTakes < amount ? fTakes : amount);
    }
    void Update(float) override { ++fUpdates; }
    void ReadStream(tFieldStream& stream, uint32_t flags) override
    {
        ++fReads;
        tIndividualShipSystem::ReadStream(stream, flags);
    }

    // What TakeEnergy keeps of every offer (at most the offer).
    float fTakes = 0.0f;
    int32_t fOffers = 0;
    float fLastOffer = -1.0f;
    int32_t fUpdates = 0;
    int32_t fReads = 0;
};

// Clears the changed marks of every member by a complete write into scratch memory.
inline void ClearChanges(tIndividualShipSystemList& list)
{
    uint8_t scratch[4096];
    tFieldStream stream(scratch, sizeof scratch);
    list.StreamSystems(stream, tIndividualShipSystem::kStreamComplete, tFieldStream::kWrite);
}

}  // namespace nShipSysTest
