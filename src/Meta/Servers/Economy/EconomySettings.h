#pragma once
// The economy server's settings, read when its relay is made: the turn frequency, the
// auction's build rules and the build cost factor of each ship class (a key that is
// missing or of another type leaves the default). A build cost that is not finite or
// not above 0 would never use up a budget: it is replaced by kDefaultBuildCost with a
// Warning.
//
// Lock: its own, taken by Load and each getter.
#include "common/Thread/Optex.h"

#include <array>
#include <cstdint>

class tEconomySettings {
public:
    static constexpr float kDefaultBuildCost = 0.1f;
    static constexpr size_t kBuildCostCount = 14;
    // The build cost keys, in the order of the cost fields.
    static const std::array<const char*, kBuildCostCount>& BuildCostKeys();

    tEconomySettings();
    virtual ~tEconomySettings();

    void Load();

    int32_t GetTurnFrequency();
    int32_t GetPlayerModifierStep();
    int32_t GetBaseThreshold();
    int32_t GetBaseFrequency();
    int32_t GetBigShipThreshold();
    int32_t GetBigShipFrequency();
    int32_t GetNormalTries();
    // The factor of a campaign class type (2 to 12, 14 to 16); 0.1 for any other, with
    // the error written and the failed check reported.
    float GetBuildCost(int32_t classType);

    tEconomySettings(const tEconomySettings&) = delete;
    tEconomySettings& operator=(const tEconomySettings&) = delete;

private:
    tOptex fLock;
    int32_t fTurnFrequency = 1;
    int32_t fPlayerModifierStep = 20;
    int32_t fBaseThreshold = 0;
    int32_t fBaseFrequency = 4;
    int32_t fBigShipThreshold = 1;
    int32_t fBigShipFrequency = 3;
    int32_t fNormalTries = 10;
    std::array<float, kBuildCostCount> fBuildCosts{};
};
