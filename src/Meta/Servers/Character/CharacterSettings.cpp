/*
 * Copies the character server's values from the settings store into members and hands them out
 * through getters, all under one lock. Load is the only writer here; until it has run, the getters
 * return the member defaults and empty lists. Numbers are returned by value but lists by
 * reference, and such a reference is used after the getter has let go of the lock, so Load must
 * not run again while a caller still holds one.
 */
#include "Meta/Servers/Character/CharacterSettings.h"

#include "common/DataStore/SettingsInstances.h"
#include "common/Thread/ThreadState.h"

const std::array<const char*, tCharacterSettings::kNamedRaces>& tCharacterSettings::RaceSections()
{
    // The position is the race number: Load reads section i into fAINames[i], so
    // "Character/Create/QEH" at index 6 fills race 6. A changed order would give races each
    // other's names.
    static const std::array<const char*, kNamedRaces> sections = {
        "Character/Create/Vehlani", "Character/Create/Draketh", "Character/Create/Sevrani", "Character/Create/Pardaxi",
        "Character/Create/Vessori", "Character/Create/Ruvash",  "Character/Create/QEH",     "Character/Create/Tovashi",
        "Character/Create/Marauth", "Character/Create/Monster"};
    return sections;
}

tCharacterSettings::tCharacterSettings() : fLock(tThreadState::Instance()->GetValue()) {}

tCharacterSettings::~tCharacterSettings() = default;

void tCharacterSettings::Load()
{
    // Held for the whole load, so a getter called meanwhile waits and then sees the finished
    // values.
    tOptexLock lock(&fLock);
    tServerSettings& settings = *tServerSettings::Instance();
    settings.GetInt("Character/General/TurnFrequency", &fTurnFrequency);
    for (size_t race = 0; race < kNamedRaces; ++race) {
        // Emptied first so that names from an earlier Load cannot remain.
        fAINames[race].clear();
        settings.GetStringValues(RaceSections()[race], &fAINames[race]);
    }
    settings.GetInt("Ship/StartingShip/Misc/MinBPV", &fStartingShipMinBPV);
    settings.GetInt("Ship/StartingShip/Misc/MaxBPV", &fStartingShipMaxBPV);
    settings.GetInt("Ship/StartingShip/Misc/EmpireEconomicBonus", &fStartingShipEmpireEconomicBonus);
    // The two lists are parallel, a name at the same index as its value, so they are cleared and
    // filled together.
    fEmpireDeltas.clear();
    fEmpireDeltaNames.clear();
    settings.GetIntValues("Ship/StartingShip/EmpireDeltas", &fEmpireDeltas, &fEmpireDeltaNames);
    settings.GetInt("Score/Rank/LieutenantCommander", &fLieutenantCommanderRank);
    settings.GetInt("Ship/AssignShips/PrestigeModiferOnShipGrant", &fPrestigeModiferOnShipGrant);
}

int32_t tCharacterSettings::GetTurnFrequency()
{
    tOptexLock lock(&fLock);
    return fTurnFrequency;
}

const std::vector<std::string>& tCharacterSettings::GetAINames(int32_t race)
{
    // Static because a reference to it is returned: races such as -1 and 10 share this one list,
    // which outlives the call.
    static const std::vector<std::string> none;
    tOptexLock lock(&fLock);
    if (race < 0 || static_cast<size_t>(race) >= kNamedRaces)
        return none;
    return fAINames[static_cast<size_t>(race)];
}

int32_t tCharacterSettings::GetStartingShipMinBPV()
{
    tOptexLock lock(&fLock);
    return fStartingShipMinBPV;
}

int32_t tCharacterSettings::GetStartingShipMaxBPV()
{
    tOptexLock lock(&fLock);
    return fStartingShipMaxBPV;
}

int32_t tCharacterSettings::GetStartingShipEmpireEconomicBonus()
{
    tOptexLock lock(&fLock);
    return fStartingShipEmpireEconomicBonus;
}

const std::vector<int32_t>& tCharacterSettings::GetEmpireDeltas()
{
    tOptexLock lock(&fLock);
    return fEmpireDeltas;
}

const std::vector<std::string>& tCharacterSettings::GetEmpireDeltaNames()
{
    tOptexLock lock(&fLock);
    return fEmpireDeltaNames;
}

int32_t tCharacterSettings::GetLieutenantCommanderRank()
{
    tOptexLock lock(&fLock);
    return fLieutenantCommanderRank;
}

int32_t tCharacterSettings::GetPrestigeModiferOnShipGrant()
{
    tOptexLock lock(&fLock);
    return fPrestigeModiferOnShipGrant;
}
