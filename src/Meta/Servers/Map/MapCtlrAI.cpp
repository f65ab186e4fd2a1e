// The map controller's choice of a computer fleet's next hex, and the races computer
// characters may be asked of.
#include "CORE/vxr3d/math/SaturatedTruncation.h"
#include "Meta/MetaDatabase/MetaSpecLoader.h"
#include "Meta/Servers/Map/MapCtlrS.h"
#include "common/DataStore/SettingsInstances.h"

#include <cmath>

std::optional<std::set<int32_t>> tMapCtlrS::ReadRacesWithShips()
{
    std::string shipFile;
    if (!tServerSettings::Instance()->GetString("Assets/Files/ShipSpecs", &shipFile) || shipFile.empty())
        return std::nullopt;
    // An unreadable table is logged by the loader and leaves every race without ships,
    // as the ship server finds it.
    tMetaSpecLoader table;
    table.LoadShipSpecs(shipFile);
    std::set<int32_t> races;
    for (const tSpecEntry& row : table.GetShipSpecs())
        races.insert(row.fRace);
    return races;
}

bool tMapCtlrS::HasShipsOfRace(int32_t race)
{
    tOptexLock lock(&fLock);
    return !fRacesWithShips || fRacesWithShips->count(race) != 0;
}

tHexPoint tMapCtlrS::ChooseAIDestination(int32_t empire, const tHexPoint& current)
{
    tOptexLock lock(&fLock);
    // The records are read in place under the lock (GetHexAtPoint's hex outside the
    // grid is the first one).
    const int64_t at = IndexOf(current.GetColumn(), current.GetRow());
    if (fHexes.empty())
        return current;
    const tMetaMapHex& here = fHexes[at >= 0 ? size_t(at) : 0];
    const std::vector<tHexPoint> candidates = here.GetNeighbours(fWidth, fHeight);
    if (candidates.empty())
        return current;
    const int64_t own = empire;
    // The settings read once for every candidate, under one taking of their lock.
    const tMapSettings::tValues settings = fSettings.GetValues();
    const float neutralRatio = settings.Float(tMapSettings::kNeutralRatio);
    const bool ownAttracts = settings.Int(tMapSettings::kAttractionToOwnEmpire) != 0;
    const int64_t friendly = settings.Int(tMapSettings::kFriendlyEmpireScore);
    const bool fearsStrength = settings.Int(tMapSettings::kFearEnemyHexesByStrength) != 0;
    const float defense = settings.Float(tMapSettings::kEnemyDefenseScore);
    const bool economyAttracts = settings.Int(tMapSettings::kAttractionToEconomy) != 0;
    const int64_t goodEconomy = settings.Int(tMapSettings::kGoodEconomyScore);
    const bool weakAttracts = settings.Int(tMapSettings::kAttractionToWeakHexes) != 0;
    const int64_t weak = settings.Int(tMapSettings::kWeakHexScore);
    const bool tensionAttracts = settings.Int(tMapSettings::kAttractionToEnemyHexesByTension) != 0;
    const float highTension = static_cast<float>(settings.Int(tMapSettings::kHighRelativeTensionScore));
    const bool suppliesAttract = settings.Int(tMapSettings::kAttractionToSupplyLines) != 0;
    const int64_t supplyBonus = settings.Int(tMapSettings::kSupplyLineBonus);
    uint32_t hereEconomy = 0;
    bool hereNeutral = false;
    {
        const auto fields = here.Lock();
        hereEconomy = fields.CurrentEconomicPoints();
        hereNeutral = fields.PoliticalControl() == static_cast<uint32_t>(kNeutral);
    }
    size_t best = 0;
    int64_t bestScore = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const tMetaMapHex& next = fHexes[size_t(IndexOf(candidates[i].GetColumn(), candidates[i].GetRow()))];
        int64_t control = 0;
        uint32_t victory = 0;
        uint32_t economy = 0;
        {
            // One hex's lock at a time: released before the neighbours are counted.
            const auto fields = next.Lock();
            control = fields.PoliticalControl();
            victory = fields.CurrentVictoryPoints();
            economy = fields.CurrentEconomicPoints();
        }
        int64_t score = 0;
        if (ownAttracts && control == own)
            score += friendly;
        if (fearsStrength && control != own)
            score += SaturatedTruncation(-defense * static_cast<float>(victory));
        if (economyAttracts && economy >= hereEconomy)
            score += goodEconomy;
        if (weakAttracts && victory <= 5)
            score += weak;
        if (!hereNeutral && tensionAttracts) {
            // The entry is made only where the tension counts.
            tPoliticalTensionMatrix::tPoliticalTension entry;
            // A quotient that is not a finite positive number (a neutral ratio of 0)
            // adds nothing.
            const float quotient = fTensionMatrix.GetTension(empire, static_cast<int32_t>(control), &entry)
                                       ? (entry.GetRatio() - neutralRatio) / neutralRatio
                                       : 0.0f;
            if (std::isfinite(quotient) && quotient > 0.0f) {
                const int32_t term = SaturatedTruncation(highTension * quotient);
                if (term > 0)
                    score += term;
            }
        }
        if (suppliesAttract && empire >= 0)
            score += supplyBonus * CountEmpireNeighbours(static_cast<uint32_t>(empire), next);
        if (i == 0 || score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    if (bestScore <= 0)
        best = 0;
    if (static_cast<uint32_t>(Random()) % 100u <= 60u)
        return candidates[best];
    return candidates[static_cast<uint32_t>(Random()) % candidates.size()];
}
