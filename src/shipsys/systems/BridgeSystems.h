/*
 * Declares a common base that holds the terms, the lost mark and the streaming, with four thin
 * classes that differ only in what they pass to its constructor. The base constructor is
 * protected, so a system is made through one of the four.
 */
#pragma once
// The four places a ship can be commanded from: bridge, flag bridge, emergency bridge
// and auxiliary control. Each knows whether boarders hold it; once lost it stays lost.
#include "shipsys/set/RepairableShipSystem.h"

#include <cstdint>

class tShipSystems;
struct tSystemDescriptor;

class tBridgeTypeSystem : public tRepairableShipSystem {
public:
    // What tells one kind from another; everything else is the same for all of them.
    struct tTerms {
        int32_t fKind;
        const char* fBPVKey;
        int32_t fRepairImportance;
    };

    ~tBridgeTypeSystem() override = default;

    uint32_t StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode) override;
    int32_t GetPowerCategory() const override;

    bool IsLostToAttacker() const { return fIsLosttoAttacker; }
    void SetLostToAttacker() { fIsLosttoAttacker = true; }
    void ClearLostToAttacker() { fIsLosttoAttacker = false; }

protected:
    tBridgeTypeSystem(const tTerms& terms, tShipSystems* owner, tIndividualShipSystem* parent,
                      const tSystemDescriptor* descriptor);

private:
    // Changed only by the set and clear calls above and by reading a stream. It does not alter
    // health or power by itself, so callers have to ask for it.
    bool fIsLosttoAttacker = false;
};

class tBridgeSystem : public tBridgeTypeSystem {
public:
    tBridgeSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptor, int32_t);
};

class tFlagBridgeSystem : public tBridgeTypeSystem {
public:
    tFlagBridgeSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptor, int32_t);
};

class tEmergencyBridgeSystem : public tBridgeTypeSystem {
public:
    tEmergencyBridgeSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptor,
                           int32_t);
};

class tAuxilliaryControlSystem : public tBridgeTypeSystem {
public:
    tAuxilliaryControlSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptor,
                             int32_t);
};
