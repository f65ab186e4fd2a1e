/*
 * Copies the economy's numbers from the server settings into fields and hands them out one at a
 * time, under one lock. Load takes the integers as they are but checks each build cost before
 * storing it. The getters return the stored copies, so a changed setting shows only after another
 * Load. For build costs a class type picks an index from kCostIndex, and that index selects both
 * the key and the field, so the two tables must stay in step.
 */
#include "Meta/Servers/Economy/EconomySettings.h"

#include "common/DataStore/SettingsInstances.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "common/Thread/ThreadState.h"

#include <cmath>

namespace {

// The cost field of each class type 2 to 16 (-1: none).
constexpr std::array<int, 17> kCostIndex = {-1, -1, 0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10, -1, 11, 12, 13};

}  // namespace

// Position is meaning here: entry i is the key read into fBuildCosts[i]. Moving an entry without
// changing kCostIndex would give classes each other's costs.
const std::array<const char*, tEconomySettings::kBuildCostCount>& tEconomySettings::BuildCostKeys()
{
    static const std::array<const char*, kBuildCostCount> keys = {
        "Economy/Cost/Ship/Build/Freighter",       "Economy/Cost/Ship/Build/Frigate",
        "Economy/Cost/Ship/Build/Destroyer",       "Economy/Cost/Ship/Build/LightCruiser",
        "Economy/Cost/Ship/Build/WarDestroyer",    "Economy/Cost/Ship/Build/HeavyCruiser",
        "Economy/Cost/Ship/Build/NewHeavyCruiser", "Economy/Cost/Ship/Build/HeavyBattlecruiser",
        "Economy/Cost/Ship/Build/Carrier",         "Economy/Cost/Ship/Build/Dreadnought",
        "Economy/Cost/Ship/Build/Battleship",      "Economy/Cost/Ship/Build/BaseStation",
        "Economy/Cost/Ship/Build/BattleStation",   "Economy/Cost/Ship/Build/StarBase"};
    return keys;
}

tEconomySettings::tEconomySettings() : fLock(tThreadState::Instance()->GetValue())
{
    // Without this the costs would be 0 until Load runs, and ships priced from them would cost
    // nothing.
    fBuildCosts.fill(kDefaultBuildCost);
}

tEconomySettings::~tEconomySettings() = default;

void tEconomySettings::Load()
{
    // Held for the whole load, so no getter reads a half-filled set. Two getter calls can still
    // fall on either side of a Load.
    tOptexLock lock(&fLock);
    tServerSettings& settings = *tServerSettings::Instance();
    settings.GetInt("Economy/General/TurnFrequency", &fTurnFrequency);
    settings.GetInt("Economy/Auction/Ship/PlayerModifierStep", &fPlayerModifierStep);
    settings.GetInt("Economy/Auction/Ship/BuildBaseEconomicThreshold", &fBaseThreshold);
    settings.GetInt("Economy/Auction/Ship/BuildBaseFrequency", &fBaseFrequency);
    settings.GetInt("Economy/Auction/Ship/BuildBigShipEconomicThreshold", &fBigShipThreshold);
    settings.GetInt("Economy/Auction/Ship/BuildBigShipFrequency", &fBigShipFrequency);
    settings.GetInt("Economy/Auction/Ship/NormalBuildTriesBeforeGiveUp", &fNormalTries);
    for (size_t i = 0; i < kBuildCostCount; ++i) {
        // Starts from the default on each pass, so a key missing at a later Load resets its cost,
        // whereas a missing integer key keeps the value it had.
        float cost = kDefaultBuildCost;
        settings.GetFloat(BuildCostKeys()[i], &cost);
        // The finite check is needed besides the comparison, because NaN <= 0 is false and would
        // get through.
        if (!std::isfinite(cost) || cost <= 0.0f) {
            nLog::GeneralStream << nLog::Warning << BuildCostKeys()[i] << " = " << cost << " is not a cost above 0; "
                                << kDefaultBuildCost << " is used" << nLog::EndMessage;
            cost = kDefaultBuildCost;
        }
        fBuildCosts[i] = cost;
    }
}

// Defines a getter that copies one field while holding the lock.
#define QV_ECONOMY_GETTER(name, field)                                                                                 \
    int32_t tEconomySettings::name()                                                                                   \
    {                                                                                                                  \
        tOptexLock lock(&fLock);                                                                                       \
        return field;                                                                                                  \
    }
QV_ECONOMY_GETTER(GetTurnFrequency, fTurnFrequency)
QV_ECONOMY_GETTER(GetPlayerModifierStep, fPlayerModifierStep)
QV_ECONOMY_GETTER(GetBaseThreshold, fBaseThreshold)
QV_ECONOMY_GETTER(GetBaseFrequency, fBaseFrequency)
QV_ECONOMY_GETTER(GetBigShipThreshold, fBigShipThreshold)
QV_ECONOMY_GETTER(GetBigShipFrequency, fBigShipFrequency)
QV_ECONOMY_GETTER(GetNormalTries, fNormalTries)
#undef QV_ECONOMY_GETTER

float tEconomySettings::GetBuildCost(int32_t classType)
{
    tOptexLock lock(&fLock);
    // The range is checked before the cast, so a negative type cannot become a huge index. Classes
    // 5 and 6 cross over: 5 gives index 4, WarDestroyer, and 6 gives index 3, LightCruiser.
    const int index = classType >= 0 && classType < static_cast<int32_t>(kCostIndex.size())
                          ? kCostIndex[static_cast<size_t>(classType)]
                          : -1;
    if (index < 0) {
        nLog::ErrorStream << "Unhandled eClassType for economic bid ships!" << nLog::EndMessage;
        QV_VALIDATE_TEXT(false, "0");
        return kDefaultBuildCost;
    }
    return fBuildCosts[static_cast<size_t>(index)];
}
