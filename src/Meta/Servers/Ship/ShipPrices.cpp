/*
 * Turns the server's economy settings into the repair, trade-in and stores rates of a list of
 * ships. Each of the three functions empties the caller's map, scales its base prices by a factor
 * for the difficulty level and writes one entry per ship id. The settings are read anew on each
 * call, so nothing is kept between calls.
 */
#include "Meta/Servers/Ship/ShipPrices.h"

#include "common/DataStore/SettingsInstances.h"
#include "common/Log/LogStream.h"

#include <cmath>
#include <string>

namespace nShipPrices {
namespace {

// Zero passes, so a setting may make something free; negative values, infinities and NaN do not.
bool Usable(float value)
{
    return std::isfinite(value) && value >= 0.0f;
}

// The value starts as the fallback, so a lookup that writes nothing yields it without a warning. A
// setting of -2 with fallback 1 is logged and gives 1.
float Price(const std::string& key, float fallback)
{
    float value = fallback;
    tServerSettings::Instance()->GetFloat(key, &value);
    if (Usable(value))
        return value;
    nLog::GeneralStream << nLog::Warning << "Brem: " << key << " = " << value << " is not a price; " << fallback
                        << " is used" << nLog::EndMessage;
    return fallback;
}

// Each level has its own key, so level 2 reads the one ending in "/2". The fallback of 1 leaves
// prices unscaled.
float Difficulty(int32_t level)
{
    return Price("Economy/Cost/Difficulty/" + std::to_string(level), 1.0f);
}

}  // namespace

// The rate does not depend on the ship: a repair price of 0.5 at difficulty 1.5 gives 0.75 for
// each.
void GetRepairRates(int32_t difficultyLevel, const std::vector<tShip>& ships, tRates& rates)
{
    rates.clear();
    const float product = Price("Economy/Cost/Ship/SupplyDock/Repair", 1.0f) * Difficulty(difficultyLevel);
    for (const tShip& ship : ships)
        rates[ship.GetID()] = double(product);
}

void GetTradeInRates(int32_t difficultyLevel, const std::vector<tShip>& ships, tRates& rates)
{
    rates.clear();
    const float tradeIn = Price("Economy/Cost/Ship/SupplyDock/TradeIn", 1.0f);
    const float difficulty = Difficulty(difficultyLevel);
    std::vector<float> classFactors;
    tServerSettings::Instance()->GetFloatValues("Economy/Cost/Ship/ClassType", &classFactors);
    for (const tShip& ship : ships) {
        const int32_t classType = ship.GetClassType();
        float factor = 1.0f;
        // The class type indexes the configured list. With three factors, types 0 to 2 use theirs;
        // type 3 or a negative one keeps 1.
        if (classType > -1 && std::size_t(classType) < classFactors.size())
            factor = classFactors[std::size_t(classType)];
        const float product = tradeIn * difficulty * factor;
        rates[ship.GetID()] = double(product);
    }
}

void GetItemRates(int32_t difficultyLevel, const tMetaSpecLoader& loader, const std::vector<tShip>& ships,
                  tItemRates& rates)
{
    rates.clear();
    const float difficulty = Difficulty(difficultyLevel);
    // A default-constructed record supplies the fallback prices.
    const tStoresState::tItemRates defaults;
    const char* const kRateKeys[] = {"Economy/Cost/Ship/SupplyDock/Missiles", "Economy/Cost/Ship/SupplyDock/Fighters",
                                     "Economy/Cost/Ship/SupplyDock/Shuttles"};
    const char* const kKindKeys[] = {"Economy/Cost/Ship/SupplyDock/Marines", "Economy/Cost/Ship/SupplyDock/Mines",
                                     "Economy/Cost/Ship/SupplyDock/SpareParts"};
    float rate[3];
    float kind[3];
    for (int i = 0; i < 3; ++i) {
        // Item rates are numbered from 1 and kind rates from 0, hence the different offsets; the
        // order of both key tables decides which slot a price lands in.
        rate[i] = Price(kRateKeys[i], float(defaults.fRates[std::size_t(i + 1)])) * difficulty;
        kind[i] = Price(kKindKeys[i], float(defaults.fKindRates[std::size_t(i)])) * difficulty;
    }
    for (const tShip& ship : ships) {
        tStoresState::tItemRates record;
        for (int i = 0; i < 3; ++i) {
            record.SetRate(i + 1, double(rate[i]));
            record.SetKindRate(i, double(kind[i]));
        }
        // Looked up per ship, as the available fighters depend on it. Their BPV is passed on
        // without the difficulty factor.
        std::vector<tFighterSpecEntry> fighters;
        loader.GetAvailableFighters(ship, fighters);
        for (const tFighterSpecEntry& fighter : fighters)
            record.fFighterTypes.emplace_back(fighter.fName, static_cast<uint32_t>(fighter.GetBPV()));
        rates[ship.GetID()] = record;
    }
}

}  // namespace nShipPrices
