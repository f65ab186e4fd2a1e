/*
 * Puts the ship tables, the yards, the release schedule, the prices and the campaign state behind
 * one lock, so that procedures on different threads see them in step. The constructor loads the
 * tables first, since the schedule and the yards are built on the loader. After that the results
 * depend on what was set last: SetCurrentTime comes before ReleaseAvailableSpecs, which comes
 * before the two Take calls, and SetDifficultyLevel comes before the price calls.
 */
#include "Meta/Servers/Ship/ShipRelayS.h"

#include "Meta/Servers/Ship/AsyncShipProcedures/ShipProcedures.h"
#include "Meta/Servers/Ship/ShipWatchdog.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"

#include <string>
#include <utility>

// A failed load does not stop construction: the schedule is then empty and CreateShip answers
// false for each race.
tShipRelayS::tShipRelayS() : fSpecLoader(std::make_unique<tMetaSpecLoader>())
{
    fSettings.Load();
    std::string shipFile;
    std::string fighterFile;
    tServerSettings::Instance()->GetString("Assets/Files/ShipSpecs", &shipFile);
    tServerSettings::Instance()->GetString("Assets/Files/FighterSpecs", &fighterFile);
    fSpecLoader->Load(shipFile, fighterFile);
    // Must follow Load, because the schedule collects pointers to the rows present at this moment;
    // that is why it is an optional filled here.
    fSchedule.emplace(*fSpecLoader);
    for (int32_t race = kFirstRace; race < kNumberOfRaces; ++race)
        fShipYards[race] = std::make_unique<tLockedPtr<tShipYard>>(new tShipYard(race, fSpecLoader.get()));
}

// The yards were handed a plain pointer to the loader, so they go first, while the loader still
// exists.
tShipRelayS::~tShipRelayS()
{
    tOptexLock lock(&fLock);
    fShipYards.clear();
}

// The number is what selects a procedure, so it must not be reused or shifted. The creators that
// capture this need the relay to outlive them.
void tShipRelayS::RegisterCreators()
{
    tOptexLock lock(&fLock);
    AddCreator(0, [this] { return nAsyncShipProcedures::MakeInitialize(this); });
    AddCreator(1, [this] { return nAsyncShipProcedures::MakeTurnBreak(this); });
    AddCreator(2, [this] { return nAsyncShipProcedures::MakeCreateShips(this); });
    AddCreator(3, [] { return nAsyncShipProcedures::MakeGetShips(); });
    AddCreator(
        4, [this] { return nAsyncShipProcedures::MakeTradeInShip(this); }, nSwitch::kClientFacing);
    AddCreator(
        5, [this] { return nAsyncShipProcedures::MakeGetSupplyDockInfo(this); }, nSwitch::kClientFacing);
    AddCreator(
        6, [this] { return nAsyncShipProcedures::MakeRepairShips(this); }, nSwitch::kClientFacing);
    AddCreator(
        7, [this] { return nAsyncShipProcedures::MakeUpdateStores(this); }, nSwitch::kClientFacing);
    AddCreator(8, [this] { return nAsyncShipProcedures::MakeAssignShip(this); });
    AddCreator(9, [this] { return nAsyncShipProcedures::MakeScrapShips(this); });
}

bool tShipRelayS::CreateShip(int32_t race, std::vector<tShip>& ships, tMetaSpecLoader::tCreateShipParams params)
{
    tOptexLock lock(&fLock);
    // For 17 or -1 this reports, and the map, which holds yards for 0 to 16 only, has no entry for
    // them.
    QV_VALIDATE_TEXT((race >= kFirstRace) && (race < kNumberOfRaces),
                     "( race >= kFirstRace ) && ( race < kNumberOfRaces )");
    auto found = fShipYards.find(race);
    if (found == fShipYards.end())
        return false;
    // Asked before the yard, so that a race without rows is not reported as a failed order each
    // time; insert says true only for the first.
    if (fSpecLoader->FirstSpecOfRace(race) < 0) {
        if (fRacesWithoutSpecs.insert(race).second)
            nLog::GeneralStream << nLog::Warning << "Brem: race " << race
                                << " has no rows in the ship table; no ship of it is made" << nLog::EndMessage;
        return false;
    }
    tLockedPtrGuard<tShipYard> yard = found->second->LockAndGetPointer();
    return yard->CreateShip(ships, params);
}

tCurrentTime tShipRelayS::GetCurrentTime()
{
    tOptexLock lock(&fLock);
    return fCurrentTime;
}

// Both copies change under one lock, so no locked operation finds the schedule's time and the
// loader's time apart.
void tShipRelayS::SetCurrentTime(const tCurrentTime& time)
{
    tOptexLock lock(&fLock);
    fCurrentTime = time;
    fSpecLoader->SetCurrentTime(time);
}

int32_t tShipRelayS::GetDifficultyLevel()
{
    tOptexLock lock(&fLock);
    return fDifficultyLevel;
}

void tShipRelayS::SetDifficultyLevel(int32_t level)
{
    tOptexLock lock(&fLock);
    fDifficultyLevel = level;
}

void tShipRelayS::GetRepairRates(const std::vector<tShip>& ships, nShipPrices::tRates& rates)
{
    tOptexLock lock(&fLock);
    nShipPrices::GetRepairRates(fDifficultyLevel, ships, rates);
}

void tShipRelayS::GetTradeInRates(const std::vector<tShip>& ships, nShipPrices::tRates& rates)
{
    tOptexLock lock(&fLock);
    nShipPrices::GetTradeInRates(fDifficultyLevel, ships, rates);
}

void tShipRelayS::GetItemRates(const std::vector<tShip>& ships, nShipPrices::tItemRates& rates)
{
    tOptexLock lock(&fLock);
    nShipPrices::GetItemRates(fDifficultyLevel, *fSpecLoader, ships, rates);
}

// Repeating this within a year adds nothing, as released rows have left the pending lists.
void tShipRelayS::ReleaseAvailableSpecs()
{
    tOptexLock lock(&fLock);
    fSchedule->Release(fCurrentTime.GetYearsElapsed());
}

void tShipRelayS::TakeNewShips(std::vector<tSpecEntry>& out)
{
    tOptexLock lock(&fLock);
    fSchedule->TakeNewShips(out);
}

void tShipRelayS::TakeNewFighters(std::vector<tFighterSpecEntry>& out)
{
    tOptexLock lock(&fLock);
    fSchedule->TakeNewFighters(out);
}

void tShipRelayS::SetDraw(tMetaSpecLoader::tDraw draw)
{
    tOptexLock lock(&fLock);
    fSpecLoader->SetDraw(std::move(draw));
}

// Registers a maker only; a watchdog is built when the maker is called.
void RegisterShipServer()
{
    nServerTable::Register(tShipWatchdog::kOrder, "ShipServer", [] { return std::make_unique<tShipWatchdog>(); });
}
