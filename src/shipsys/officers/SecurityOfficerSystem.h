#pragma once
// The security officer: hit-and-run raids. Up to eight systems of the current target
// are queued by their hard points in the target ship's table; the target ship is kept
// by id, and both are looked up again at each update, so a vanished ship or system only
// empties its entries. While marines are aboard, each update sends the ship's
// transporters against the queued systems in order, as long as they can transport.
#include "shipsys/officers/OfficerSystem.h"

#include <array>
#include <cstdint>

struct tSystemDescriptor;

class tSecurityOfficerSystem : public tOfficerSystem {
public:
    static constexpr int32_t kMaxRaidTargets = 8;

    // The descriptors and the count are ignored: an officer is one box of its own kind.
    tSecurityOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                           int32_t count);
    ~tSecurityOfficerSystem() override = default;

    void Update(float dt) override;

    // A hard point of the remembered target ship; false when eight are queued or the
    // index is outside the system table.
    bool AddRaidTarget(int32_t hardPoint);
    // Removes it; the entries behind it move up.
    bool RemoveRaidTarget(int32_t hardPoint);
    void ClearRaidTargets() { fRaidTargetCount = 0; }
    int32_t GetRaidTargetCount() const { return fRaidTargetCount; }
    int32_t GetRaidTarget(int32_t index) const;
    int32_t GetTargetShipID() const { return fTargetShipID; }
    void SetRaidsSuspended(bool suspended) { fRaidsSuspended = suspended; }
    bool AreRaidsSuspended() const { return fRaidsSuspended; }

private:
    void FollowPlayerTarget();
    void DropDestroyedTargets();
    void RunRaids();

    std::array<int32_t, kMaxRaidTargets> fRaidTargets{};
    int32_t fRaidTargetCount = 0;
    int32_t fTargetShipID = -1;
    bool fRaidsSuspended = false;
};
