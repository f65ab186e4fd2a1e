#pragma once
// The science officer: the deep scan (a power charge of up to 3 units while it is on),
// the ship's self-destruct countdown of half a turn, and the ship's explosion strength.
#include "shipsys/officers/OfficerSystem.h"

#include <cstdint>

struct tSystemDescriptor;

class tScienceOfficerSystem : public tOfficerSystem {
public:
    static constexpr float kDeepScanCharge = 3.0f;
    static constexpr float kDeepScanRate = 4.0f;
    static constexpr float kSelfDestructDelay = 0.5f;

    // The descriptors and the count are ignored: an officer is one box of its own kind.
    tScienceOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                          int32_t count);
    ~tScienceOfficerSystem() override = default;

    uint32_t StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode) override;
    void Update(float dt) override;
    float GetHoldingCost() override;
    float PayHolding(float amount, float dt) override;

    bool StartDeepScan();
    void StopDeepScan();
    bool IsDeepScanOn() const { return fIsDeepScanOn; }
    void ToggleSelfDestruct();
    float GetSelfDestructCountdown() const { return fSelfDestructCountdown; }
    int32_t GetExplosionStrength() const { return fExplosionStrength; }
    void SetExplosionStrength(int32_t strength) { fExplosionStrength = strength; }

private:
    bool fIsDeepScanOn = false;
    float fSelfDestructCountdown = -1.0f;
    int32_t fExplosionStrength = 0;
};
