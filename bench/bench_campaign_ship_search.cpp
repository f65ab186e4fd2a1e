// New ships chosen from an 800-row campaign table (eight empires of 100 classes each,
// with special roles and first years mixed) by tMetaSpecLoader::CreateShip for 64
// mixed requests (class ranges, value windows, role masks, all four ways of choosing),
// against a plain one-pass filter over the same rows that chooses the same row with the
// same draws and builds the same ship. Both are checked to agree before the timing. The
// goal is at most 4 times the plain filter's time.
#include "Meta/MetaDatabase/MetaSpecLoader.h"
#include "Meta/MetaDatabase/Ship.h"
#include "Meta/MetaDatabase/testing/SpecTableLines.h"
#include "Ratio.h"
#include "common/DataStore/SettingsInstances.h"
#include "platform/testing/FolderTestSupport.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kRaces = 8;
constexpr int kRowsPerRace = 100;
constexpr int kRequests = 64;
constexpr int32_t kTurnsPerYear = 10;
constexpr int32_t kTurn = 25;  // the third year
// Each name serves both as the race token of the table rows and as a section heading in
// ShipNames.gf.
constexpr const char* kRaceNames[kRaces] = {"Vehlani", "Draketh", "Sevrani", "Pardaxi",
                                            "Vessori", "Ruvash",  "QEH",     "Tovashi"};
constexpr const char* kClassTypes[] = {"FRIGATE",       "DESTROYER",         "WAR_DESTROYER",       "LIGHT_CRUISER",
                                       "HEAVY_CRUISER", "NEW_HEAVY_CRUISER", "HEAVY_BATTLECRUISER", "CARRIER",
                                       "DREADNOUGHT",   "BATTLESHIP"};
constexpr const char* kRoles[] = {"-", "-", "R", "C", "K", "M", "S", "-", "T", "D"};

std::string MakeTable()
{
    std::vector<std::string> lines;
    for (int race = 0; race < kRaces; ++race)
        for (int i = 0; i < kRowsPerRace; ++i) {
            const int classIndex = i / 10;
            // The class step of 20 is larger than the spread of 0 to 18, so the values of one
            // class stay below those of the next. Race 1, row 23: 50 + 2 * 20 + (161 + 3) % 19 =
            // 102.
            const int value = 50 + classIndex * 20 + (i * 7 + race * 3) % 19;
            lines.push_back(nSpecTableTest::ShipLine({{1, kRaceNames[race]},
                                                      {3, std::string(kRaceNames[race]) + std::to_string(i)},
                                                      {4, kClassTypes[classIndex]},
                                                      {5, std::to_string(value)},
                                                      {6, kRoles[(i + race) % 10]},
                                                      {7, std::to_string((i + race) % 5)}}));
        }
    return nSpecTableTest::Table(lines);
}

struct tRequest {
    int32_t fRace;
    tMetaSpecLoader::tCreateShipParams fParams;
};

std::vector<tRequest> MakeRequests()
{
    std::vector<tRequest> requests;
    // Tested against RoleBits: 0 admits only rows without a role bit, 0x1 adds role 6, 0x1654 adds
    // roles 4, 9, 11, 13 and 14, and 0xFFFF admits all nine restricted roles.
    constexpr uint32_t kMasks[] = {0, 0x1, 0x1654, 0xFFFF};
    for (int i = 0; i < kRequests; ++i) {
        // The remainders mix the ranges without random input. Request 5 asks race 5 for classes 8
        // to 10 with values 115 to 140, selection 1 and mask 0x1.
        const int32_t lo = 3 + i % 8;
        const int32_t hi = lo + i % 3;
        const int32_t min = 50 + (i * 13) % 180;
        const int32_t max = min + 10 + (i % 4) * 15;
        requests.push_back({i % kRaces, tMetaSpecLoader::tCreateShipParams(min, max, lo, hi, i % 4, kMasks[i % 4])});
    }
    return requests;
}

// The draws of both sides, alike.
class tDraws {
public:
    // The unsigned state wraps modulo 2^32, and the shift is applied before the mask, so a draw
    // lies in 0 to 32767. From state 7 the first draw is 19564.
    int32_t operator()() { return static_cast<int32_t>((fState = fState * 1103515245u + 12345u) >> 16 & 0x7FFF); }
    void Reset() { fState = 7; }

private:
    uint32_t fState = 7;
};

// The role bit a request must hold for a row of the role, 0 when any request may have it.
constexpr std::array<uint32_t, 22> RoleBits()
{
    // Indexed by a row's fSpecialRole; entries not set below stay 0 and put no demand on the
    // request's mask.
    std::array<uint32_t, 22> bits{};
    bits[6] = 0x1;
    bits[15] = 0x2;
    bits[9] = 0x4;
    bits[11] = 0x10;
    bits[5] = 0x20;
    bits[4] = 0x40;
    bits[16] = 0x100;
    bits[13] = 0x200;
    bits[14] = 0x400;
    return bits;
}

// The plain filter: the race's rows in one pass (again one class lower while nothing
// passes), then the same choice, name and ship.
class tPlainSearch {
public:
    // Keeps references and a pointer, not copies: the rows, the array of name lists (indexed by
    // race) and the draws must outlive the search.
    tPlainSearch(const std::vector<tSpecEntry>& rows, const std::vector<std::string>* names, tDraws& draws)
        : fRows(rows),
          fNames(names),
          fDraws(draws)
    {
    }

    // Out of line, so that its instructions can be counted on their own.
    [[gnu::noinline]] tShip Create(int32_t race, const tMetaSpecLoader::tCreateShipParams& params)
    {
        static constexpr std::array<uint32_t, 22> kBits = RoleBits();
        // Class bounds given in reverse order are accepted.
        int32_t lo = std::min(params.fMinClassType, params.fMaxClassType);
        const int32_t hi = std::max(params.fMinClassType, params.fMaxClassType);
        std::size_t first = 0;
        // Finds the race's first row. The scan below stops at the first row of another race, so a
        // race's rows must stand together, as MakeTable writes them.
        while (first < fRows.size() && fRows[first].fRace != race)
            ++first;
        // Whole years counted from 0: 25 / 10 = 2, so a row first available in year 3 is passed
        // over.
        const int32_t year = kTurn / kTurnsPerYear;
        fInWindow.clear();
        int32_t nearest = -1;
        int64_t nearestDistance = -1;
        while (lo != tMetaSpecLoader::kNoClassType) {
            for (std::size_t i = first; i < fRows.size() && fRows[i].fRace == race; ++i) {
                const tSpecEntry& row = fRows[i];
                // A role outside 0 to 21 counts as unrestricted and is kept from indexing past the
                // table.
                const uint32_t bit =
                    row.fSpecialRole >= 0 && row.fSpecialRole < 22 ? kBits[std::size_t(row.fSpecialRole)] : 0;
                if (row.fClassType < lo || row.fClassType > hi || (bit != 0 && (params.fSpecialRoleMask & bit) == 0) ||
                    row.fYearFirstAvailable > year || year > row.fYearLastAvailable)
                    continue;
                const int64_t value = row.fBPV;
                if (params.fMinBPV <= value && value <= params.fMaxBPV) {
                    fInWindow.push_back(static_cast<int32_t>(i));
                    continue;
                }
                // Only values outside the window get here, so the distance is positive: for a
                // window of 115 to 140, value 150 is 10 away and value 100 is 15 away.
                const int64_t distance = value > params.fMaxBPV ? value - params.fMaxBPV : params.fMinBPV - value;
                // The strict comparison keeps the earlier row when two are equally near.
                if (nearestDistance < 0 || distance < nearestDistance) {
                    nearest = static_cast<int32_t>(i);
                    nearestDistance = distance;
                }
            }
            // A near miss ends the search as well: the class is lowered only when no row passed
            // the class, role and year tests, not merely because none fell inside the value
            // window.
            if (!fInWindow.empty() || nearest >= 0)
                break;
            // Only the lower bound moves, so the next pass covers the old range plus one class
            // below it.
            lo = tMetaSpecLoader::NextLowerClassType(lo);
        }
        // The nearest row becomes the sole candidate, and the selection below then returns it
        // whichever way was asked for. Selection 0 still takes its draw.
        if (fInWindow.empty())
            fInWindow.push_back(nearest);
        const auto value = [&](int32_t i) { return int64_t(fRows[std::size_t(i)].fBPV); };
        int32_t chosen = fInWindow.front();
        if (params.fSelection == 0) {
            chosen = fInWindow[static_cast<uint32_t>(fDraws()) % fInWindow.size()];
        } else if (params.fSelection == 1 || params.fSelection == 2) {
            // Starting from the first candidate and replacing it only on a strict gain leaves the
            // earliest row on a tie; the selection by middle value below does the same.
            for (const int32_t i : fInWindow)
                if (params.fSelection == 1 ? value(i) < value(chosen) : value(i) > value(chosen))
                    chosen = i;
        } else {
            // The sum is taken in 64 bits so it cannot overflow, and the half is cut to a whole
            // number: (115 + 140) / 2 = 127, which prefers 125 over 130.
            const int64_t middle = (int64_t(params.fMinBPV) + params.fMaxBPV) / 2;
            for (const int32_t i : fInWindow)
                if (std::llabs(value(i) - middle) < std::llabs(value(chosen) - middle))
                    chosen = i;
        }
        const std::vector<std::string>& names = fNames[race];
        // The name takes a draw after any draw for the row, so selection 0 uses two draws and the
        // others one. The loader must draw in the same number and order for the two sides to stay
        // in step.
        return tShip(fRows[std::size_t(chosen)], kTurn, names[static_cast<uint32_t>(fDraws()) % names.size()]);
    }

private:
    const std::vector<tSpecEntry>& fRows;
    const std::vector<std::string>* fNames;
    tDraws& fDraws;
    // A member rather than a local, so its storage is reused from one Create to the next.
    std::vector<int32_t> fInWindow;
};

}  // namespace

static void BM_CampaignShipSearch(benchmark::State& state)
{
    const nPlatform::tTestFolder folder;
    const std::filesystem::path previous = std::filesystem::current_path();
    // The files below are opened by relative names, so the working directory has to be the test
    // folder first.
    std::filesystem::current_path(folder.Path());
    std::string names = "Name = ShipNames\r\n";
    for (const char* race : kRaceNames)
        names += std::string("[") + race + "]\r\na = \"" + race + " One\"\r\nb = \"" + race + " Two\"\r\nc = \"" +
                 race + " Three\"\r\n";
    folder.Write("CommonSettings.gf", "ProfilesPath = Profiles\r\n");
    folder.Write("Profiles/ShipNames.gf", names);
    folder.Write("ShipSpecs.txt", MakeTable());
    tCommonSettings::ResetInstance();

    tMetaSpecLoader loader;
    if (!loader.LoadShipSpecs("ShipSpecs.txt") || loader.GetShipSpecs().size() != std::size_t(kRaces * kRowsPerRace))
        throw std::runtime_error("the table did not load");
    // Uses the same turn and turns per year as Create, so both sides judge a row's years at the
    // same date.
    loader.SetCurrentTime(tCurrentTime(kTurn, kTurnsPerYear, 1000, tCurrentTime::kBaseYear, 0, 7, 20));
    // Each side has its own generator with the same start, so draws on one side do not advance the
    // other.
    tDraws ourDraws;
    tDraws plainDraws;
    loader.SetDraw([&] { return ourDraws(); });
    std::vector<std::string> raceNames[kRaces];
    for (int race = 0; race < kRaces; ++race)
        raceNames[race] = loader.GetSettings().GetShipNames(race);
    // The plain search reads the loader's own rows in place, so the row indexes and their order
    // are shared.
    tPlainSearch plain(loader.GetShipSpecs(), raceNames, plainDraws);
    std::vector<tRequest> requests = MakeRequests();

    // Both choose the same row and name for every request.
    for (tRequest& request : requests) {
        // The generators run on from request to request, so one extra draw on either side would
        // also upset the later comparisons.
        tShip ours;
        if (!loader.CreateShip(ours, request.fRace, request.fParams, false))
            throw std::runtime_error("no ship for a request");
        const tShip theirs = plain.Create(request.fRace, request.fParams);
        if (ours.GetShipClassName() != theirs.GetShipClassName() || ours.GetName() != theirs.GetName())
            throw std::runtime_error("the plain filter chose " + theirs.GetShipClassName() +
                                     " where the loader chose " + ours.GetShipClassName());
    }
    // The check used up draws; both sides start the timing from the same state again.
    ourDraws.Reset();
    plainDraws.Reset();

    tShip made;
    nBench::Ratio(
        state,
        [&] {
            for (tRequest& request : requests) {
                loader.CreateShip(made, request.fRace, request.fParams, false);
                benchmark::DoNotOptimize(made);
            }
        },
        [&] {
            for (const tRequest& request : requests) {
                made = plain.Create(request.fRace, request.fParams);
                benchmark::DoNotOptimize(made);
            }
        },
        "search_over_plain");
    state.counters["requests"] = kRequests;
    // Leaves the test folder before its object is destroyed at the end of the function.
    std::filesystem::current_path(previous);
    tCommonSettings::ResetInstance();
}
BENCHMARK(BM_CampaignShipSearch)->Unit(benchmark::kMicrosecond);
