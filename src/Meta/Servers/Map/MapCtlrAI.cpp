// The map controller's choice of a computer fleet's next hex.
#include "CORE/vxr3d/math/SaturatedTruncation.h"
#include "Meta/Servers/Map/MapCtlrS.h"

#include <cmath>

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
    const float neutralRatio = fSettings.GetNeutralRatio();
    size_t best = 0;
    int64_t bestScore = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const tMetaMapHex& next = fHexes[size_t(IndexOf(candidates[i].GetColumn(), candidates[i].GetRow()))];
        const int64_t control = next.GetPoliticalControl();
        int64_t score = 0;
        if (fSettings.GetAttractionToOwnEmpire() != 0 && control == own)
            score += fSettings.GetFriendlyEmpireScore();
        if (fSettings.GetFearEnemyHexesByStrength() != 0 && control != own)
            score += SaturatedTruncation(-fSettings.GetEnemyDefenseScore() *
                                         static_cast<float>(next.GetCurrentVictoryPoints()));
        if (fSettings.GetAttractionToEconomy() != 0 &&
            next.GetCurrentEconomicPoints() >= here.GetCurrentEconomicPoints())
            score += fSettings.GetGoodEconomyScore();
        if (fSettings.GetAttractionToWeakHexes() != 0 && next.GetCurrentVictoryPoints() <= 5)
            score += fSettings.GetWeakHexScore();
        tPoliticalTensionMatrix::tPoliticalTension entry;
        if (here.GetPoliticalControl() != static_cast<uint32_t>(kNeutral) &&
            fSettings.GetAttractionToEnemyHexesByTension() != 0 &&
            fTensionMatrix.GetTension(empire, static_cast<int32_t>(next.GetPoliticalControl()), &entry)) {
            // A quotient that is not a finite positive number (a neutral ratio of 0)
            // adds nothing.
            const float quotient = (entry.GetRatio() - neutralRatio) / neutralRatio;
            if (std::isfinite(quotient) && quotient > 0.0f) {
                const int32_t term =
                    SaturatedTruncation(static_cast<float>(fSettings.GetHighRelativeTensionScore()) * quotient);
                if (term > 0)
                    score += term;
            }
        }
        if (fSettings.GetAttractionToSupplyLines() != 0 && empire >= 0)
            score += int64_t(fSettings.GetSupplyLineBonus()) *
                     CountEmpireNeighbours(static_cast<uint32_t>(empire), next);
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
