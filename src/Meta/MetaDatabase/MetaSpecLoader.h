#pragma once
// The campaign's own ship and fighter tables as the ship server (and the game's
// mission and front-end code) reads them: the rows in file order, the ship names of
// each empire, and from them a new ship for a race chosen by what the caller asks (a
// point-value window, a range of class types, the special roles allowed, how to
// choose), its name, and the fighter types a ship may buy. The rows never change
// after loading; the loader has no lock (its callers' locks guard the clock value).
// Draws (the random choice and the names) go through one seam, the calling thread's
// C runtime generator unless a caller sets another.
#include "Meta/MetaDatabase/FighterSpecEntry.h"
#include "Meta/MetaDatabase/SpecEntry.h"
#include "Meta/Servers/Values/CurrentTime.h"
#include "common/DataStore/Streamable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class tShip;

class tMetaSpecLoader {
public:
    static constexpr int32_t kNoClassType = -1;
    static constexpr int32_t kMaxClasses = 20;
    // The campaign's class types in the ship table's own order.
    enum tClassType : int32_t {
        kShuttle,
        kPF,
        kFreighter,
        kFrigate,
        kDestroyer,
        kWarDestroyer,
        kLightCruiser,
        kHeavyCruiser,
        kNewHeavyCruiser,
        kHeavyBattlecruiser,
        kCarrier,
        kDreadnought,
        kBattleship,
        kListeningPost,
        kBaseStation,
        kBattleStation,
        kStarbase,
        kMonster,
        kPlanet,
        kSpecial
    };
    static constexpr int32_t kMonsterRace = 9;
    static constexpr std::size_t kShipRowsReserved = 800;
    static constexpr std::size_t kFighterRowsReserved = 100;

    // Body: the six fields as 32-bit integers in member order.
    class tCreateShipParams : public nDataStore::tStreamable {
        QV_CLASS_KEY(tCreateShipParams, ".?AVtCreateShipParams@tMetaSpecLoader@@")

        static constexpr uint8_t kVersion = 0;
        static constexpr uint32_t kBodySize = 24;
        static constexpr uint32_t kLeastBodySize = kBodySize;

        tCreateShipParams() : tStreamable(kVersion) {}
        // The selection before the mask, as the callers give them.
        tCreateShipParams(int32_t minBPV, int32_t maxBPV, int32_t minClassType, int32_t maxClassType, int32_t selection,
                          uint32_t specialRoleMask);
        tCreateShipParams(const tCreateShipParams& other) = default;
        tCreateShipParams& operator=(const tCreateShipParams& other) = default;
        ~tCreateShipParams() override;

        bool operator==(const tCreateShipParams& other) const;

        // Every field but the mask.
        void Set(int32_t minBPV, int32_t maxBPV, int32_t minClassType, int32_t maxClassType, int32_t selection);

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        int32_t fMinBPV = 0;
        int32_t fMaxBPV = 0;
        int32_t fMinClassType = 3;
        int32_t fMaxClassType = 3;
        uint32_t fSpecialRoleMask = 0;
        int32_t fSelection = 0;
    };

    // The ship names of the empires 0 to 8, from the common settings' sections
    // "ShipNames/Vehlani" to "ShipNames/Marauth" (text entries in file order).
    class tMetaSpecSettings {
    public:
        static constexpr int32_t kRaceCount = 9;

        tMetaSpecSettings() = default;
        tMetaSpecSettings(const tMetaSpecSettings&) = default;
        tMetaSpecSettings& operator=(const tMetaSpecSettings&) = default;
        virtual ~tMetaSpecSettings();

        void Load();
        // Empty for a race outside 0 to 8.
        const std::vector<std::string>& GetShipNames(int32_t race) const;
        const std::vector<std::string>& GetEntryNames(int32_t race) const;

    private:
        // Per race: the entry names, then the values.
        std::array<std::pair<std::vector<std::string>, std::vector<std::string>>, kRaceCount> fNames;
    };

    // A draw from 0 to 32767.
    using tDraw = std::function<int32_t()>;

    // Reads the ship names.
    tMetaSpecLoader();

    // The ship table, then (when named) the fighter table; a table that does not load
    // is reported.
    void Load(const std::string& shipFile, const std::string& fighterFile);
    // Data paths ('\' or '/', resolved case-insensitively from the current folder).
    // False, with an error-log line, when the file does not open; a refused line is
    // logged with the file, the line number and its class, and read past.
    bool LoadShipSpecs(const std::string& path);
    bool LoadFighterSpecs(const std::string& path);

    const std::vector<tSpecEntry>& GetShipSpecs() const { return fShipSpecs; }
    const std::vector<tFighterSpecEntry>& GetFighterSpecs() const { return fFighterSpecs; }
    // Throws std::out_of_range past the rows.
    const tSpecEntry& GetShipSpec(std::size_t index) const { return fShipSpecs.at(index); }
    void SetCurrentTime(tCurrentTime time) { fCurrentTime = std::move(time); }
    tCurrentTime GetCurrentTime() const { return fCurrentTime; }
    const tMetaSpecSettings& GetSettings() const { return fSettings; }
    // Every draw of the loader from now on.
    void SetDraw(tDraw draw) { fDraw = std::move(draw); }

    // A new ship of the race from a row that fits params (race 9 asks for a monster,
    // which params then say); false, ship untouched, when none does.
    bool CreateShip(tShip& ship, int32_t race, tCreateShipParams& params, bool byEra);
    std::string GetShipName(int32_t race);
    // Appends the PF rows, then the fighter rows, of the ship's race that are available.
    void GetAvailableFighters(const tShip& ship, std::vector<tFighterSpecEntry>& out) const;

    // The search's steps over the ship rows (candidates are row indices, kept in order).
    int32_t FirstSpecOfRace(int32_t race) const;
    void AddSpecsOfClassType(int32_t classType, int32_t first, std::vector<int32_t>& candidates) const;
    void FilterBySpecialRole(std::vector<int32_t>& candidates, const tCreateShipParams& params) const;
    void FilterByYear(std::vector<int32_t>& candidates) const;
    void FilterByEra(std::vector<int32_t>& candidates) const;
    void FilterByValue(std::vector<int32_t>& candidates, const tCreateShipParams& params) const;
    // The class type a search falls back to, or kNoClassType where it gives up.
    static int32_t NextLowerClassType(int32_t classType);
    // "NO CLASS TYPE" outside the table.
    static const char* ClassTypeName(int32_t classType);

private:
    int32_t ValueOf(const tSpecEntry& row, const tCreateShipParams& params) const;
    int32_t Draw() const { return fDraw(); }

    std::vector<tSpecEntry> fShipSpecs;
    std::vector<tFighterSpecEntry> fFighterSpecs;
    tCurrentTime fCurrentTime;
    tMetaSpecSettings fSettings;
    tDraw fDraw;
};
