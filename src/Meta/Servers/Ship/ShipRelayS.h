#pragma once
// The ship server's relay: the campaign's ship and fighter tables (read at construction
// from "Assets/Files/ShipSpecs" and "Assets/Files/FighterSpecs"), one ship yard per race
// 0 to 16, the campaign time and difficulty its procedures hand it, the schedule of the
// classes and fighters not yet available, the news texts and the grant settings.
//
// Procedures (AsyncShipProcedures/): 0 the start, which publishes the relay when it
// ends; 1 the turn break, from the clock; 2 ships made to order, 3 ship records, 8 ship
// grants and 9 scrapping (servers only); the supply dock's 4 trade-in, 5 information,
// 6 repair and 7 stores, which clients may send for their own character.
//
// Locks: every operation below takes the relay's lock for its whole length; CreateShip
// then takes the race's yard lock (relay lock, then yard lock, then nothing). The texts
// and settings are handed out by reference and used without the relay's lock (the
// settings guard themselves).
//
// Random draws (the selection's draw and the ship names) come from the loader's one
// seam, the C runtime's generator unless a test puts another.
#include "Meta/MetaDatabase/MetaSpecLoader.h"
#include "Meta/MetaDatabase/Ship.h"
#include "Meta/Servers/Relay.h"
#include "Meta/Servers/Ship/ShipPrices.h"
#include "Meta/Servers/Ship/ShipSchedule.h"
#include "Meta/Servers/Ship/ShipServerTexts.h"
#include "Meta/Servers/Ship/ShipSettings.h"
#include "Meta/Servers/Ship/ShipYard.h"
#include "Meta/Servers/Values/CurrentTime.h"
#include "common/Thread/LockedPtr.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class tShipRelayS : public tRelay {
    QV_CLASS_KEY(tShipRelayS, ".?AVtShipRelayS@@")

public:
    static constexpr int32_t kFirstRace = 0;
    static constexpr int32_t kNumberOfRaces = 17;

    tShipRelayS();
    ~tShipRelayS() override;

    bool IsReady() override { return StartAndWait(); }
    void RegisterCreators() override;

    // Appends one new ship of the race that fits params; false when the race is outside
    // 0 to 16 (reported), has no row in the table (a Warning at its first order only) or
    // no row fits (reported by the yard).
    bool CreateShip(int32_t race, std::vector<tShip>& ships, tMetaSpecLoader::tCreateShipParams params);

    tCurrentTime GetCurrentTime();
    // Also the loader's time.
    void SetCurrentTime(const tCurrentTime& time);
    int32_t GetDifficultyLevel();
    void SetDifficultyLevel(int32_t level);

    void GetRepairRates(const std::vector<tShip>& ships, nShipPrices::tRates& rates);
    void GetTradeInRates(const std::vector<tShip>& ships, nShipPrices::tRates& rates);
    void GetItemRates(const std::vector<tShip>& ships, nShipPrices::tItemRates& rates);

    // The rows whose first year has come (by the campaign time) become new.
    void ReleaseAvailableSpecs();
    // Append copies of the new rows in order and forget them.
    void TakeNewShips(std::vector<tSpecEntry>& out);
    void TakeNewFighters(std::vector<tFighterSpecEntry>& out);

    const tShipServerTexts& GetTexts() const { return fTexts; }
    tShipSettings& GetSettings() { return fSettings; }

    // The loader's draws (0 to 32767).
    void SetDraw(tMetaSpecLoader::tDraw draw);
    const tMetaSpecLoader& GetSpecLoader() const { return *fSpecLoader; }

private:
    std::unique_ptr<tMetaSpecLoader> fSpecLoader;
    std::map<int32_t, std::unique_ptr<tLockedPtr<tShipYard>>> fShipYards;
    // The races without ship rows whose first order was reported (once each).
    std::set<int32_t> fRacesWithoutSpecs;
    tCurrentTime fCurrentTime;
    int32_t fDifficultyLevel = 1;
    std::optional<tShipSchedule> fSchedule;
    tShipServerTexts fTexts;
    tShipSettings fSettings;
};
