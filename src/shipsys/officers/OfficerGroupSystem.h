#pragma once
// The group of a ship's seven officers: it paces their slower work on the engine clock
// (Update, on the machine that drives the ship) and forwards every step's Tick.
#include "shipsys/set/IndividualShipSystem.h"

#include <cstdint>

class tShipSystems;
struct tSystemDescriptor;
class tOfficerSystem;
class tEngineeringOfficerSystem;
class tScienceOfficerSystem;
class tSecurityOfficerSystem;
class tWeaponsOfficerSystem;
class tHelmOfficerSystem;
class tCommunicationsOfficerSystem;
class tCaptainOfficerSystem;

class tOfficerGroupSystem : public tIndividualShipSystem {
public:
    // One officer per descriptor of an officer kind (86 to 92), others skipped.
    tOfficerGroupSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                        int32_t count);
    ~tOfficerGroupSystem() override = default;

    // Paced: the officers' Update with the steps gathered since the last run.
    void Update(float step) override;
    // Every step, to every officer.
    void Tick(float step) override;
    // The electronic-warfare power class.
    int32_t GetPowerCategory() const override;

    tEngineeringOfficerSystem* GetEngineeringOfficer() const { return fEngineering; }
    tScienceOfficerSystem* GetScienceOfficer() const { return fScience; }
    tSecurityOfficerSystem* GetSecurityOfficer() const { return fSecurity; }
    tWeaponsOfficerSystem* GetWeaponsOfficer() const { return fWeapons; }
    tHelmOfficerSystem* GetHelmOfficer() const { return fHelm; }
    tCommunicationsOfficerSystem* GetCommunicationsOfficer() const { return fCommunications; }
    tCaptainOfficerSystem* GetCaptain() const { return fCaptain; }

protected:
    // The present officers in the order of their updates: engineering, security,
    // weapons, helm, communications, captain, science.
    template <class tVisit>
    void ForEachOfficer(tVisit visit);

    tEngineeringOfficerSystem* fEngineering = nullptr;
    tScienceOfficerSystem* fScience = nullptr;
    tSecurityOfficerSystem* fSecurity = nullptr;
    tWeaponsOfficerSystem* fWeapons = nullptr;
    tHelmOfficerSystem* fHelm = nullptr;
    tCommunicationsOfficerSystem* fCommunications = nullptr;
    tCaptainOfficerSystem* fCaptain = nullptr;
};
