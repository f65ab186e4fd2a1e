#pragma once
// The ship server's settings for ship grants: whether the empire's economy widens the
// window of a granted ship, what a grant costs in prestige, the weight of the economic
// status, the class types a grant may be. Read by Load from the server settings; a key
// that is missing or of another type leaves the default.
//
// Lock: its own, taken by Load and each getter (called without the relay's lock).
#include "common/Thread/Optex.h"

#include <cstdint>

class tShipSettings {
public:
    tShipSettings();
    virtual ~tShipSettings();

    void Load();

    int32_t GetEmpireEconomicBonus() const;
    int32_t GetPrestigeModiferOnShipGrant() const;
    float GetEmpireStrengthBonusOrdinal() const;
    int32_t GetMinimumClassTypeSize() const;
    int32_t GetMaximumClassTypeSize() const;

    tShipSettings(const tShipSettings&) = delete;
    tShipSettings& operator=(const tShipSettings&) = delete;

private:
    mutable tOptex fLock;
    int32_t fEmpireEconomicBonus = 1;
    int32_t fPrestigeModiferOnShipGrant = -100;
    float fEmpireStrengthBonusOrdinal = 0.85f;
    int32_t fMinimumClassTypeSize = 3;
    int32_t fMaximumClassTypeSize = 11;
};
