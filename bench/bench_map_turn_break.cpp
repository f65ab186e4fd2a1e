// The turn's map work in-process on the controller, over a 64 x 64 grid (4096 hexes of
// 8 empires) with 512 computer characters: the tension cooling, the census, the
// destination of every character and the search for encounters, against a plain pass
// over arrays of the same hexes and characters doing the same work: it cools the same
// matrix as integers, takes the census (the bases per empire, the population, the
// surplus queued for removal and shuffled with the same draws), reads the same six
// neighbours of every character with the same scoring and draws, and sorts the
// characters by hex to tally them, one draw per hex deciding and the losers queued.
// Goal: at most 4x.
//
// A battle's effect on its hex over 10^4 battles, against the same arithmetic on
// plain integers (kind, owner, attacker, base and current points), each row under a
// lock of the standard library's as each hex is under its own (every reader and writer
// of a hex takes it), in a process of several threads as a server is. Goal: at most 2x.
#include "Meta/MetaDatabase/Ship.h"
#include "Meta/Servers/Map/AsyncMapProcedures/MapTurnWork.h"
#include "Meta/Servers/Map/MapCtlrS.h"
#include "Ratio.h"
#include "platform/CrtRand.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace nAsyncMapProcedures;

constexpr uint32_t kSide = 64;
constexpr uint32_t kCharacters = 512;
constexpr uint32_t kEmpires = 8;
constexpr uint32_t kBattles = 10000;

std::vector<tMetaMapHex> TurnGrid()
{
    std::vector<tMetaMapHex> hexes;
    for (uint32_t i = 0; i < kSide * kSide; ++i) {
        tMetaMapHex hex;
        hex.SetPosition(tHexPoint(int32_t(i % kSide), int32_t(i / kSide)));
        hex.SetPoliticalControl((i / 8) % kEmpires);
        hex.SetBaseEconomicPoints(10 + i % 7);
        hex.SetCurrentEconomicPoints(10 + i % 7);
        hex.SetBaseVictoryPoints(100);
        hex.SetCurrentVictoryPoints(40 + i % 60);
        hexes.push_back(hex);
    }
    return hexes;
}

std::vector<tServCharacter> TurnCharacters()
{
    std::vector<tServCharacter> characters;
    for (uint32_t id = 1; id <= kCharacters; ++id) {
        tServCharacter& character = characters.emplace_back(true);
        character.SetID(nDatabase::tID(id));
        character.SetRace(int32_t(id % kEmpires));
        character.SetPoliticalControl(int32_t(id % kEmpires));
        character.SetLocation(tHexPoint(int32_t(id * 7 % kSide), int32_t(id * 13 % kSide)));
        character.SetFlags(tServCharacter::kAI | tServCharacter::kLoggedOn);
        tShip ship;
        ship.SetID(nDatabase::tID(id + 10000));
        ship.SetBPV(int32_t(50 + id % 9));
        character.AddShipToCache(ship);
    }
    return characters;
}

tPoliticalTensionMatrix TurnMatrix()
{
    tPoliticalTensionMatrix matrix;
    for (int32_t race = 0; race < int32_t(tMapCtlrS::kEmpireCount); ++race) {
        auto& entries = matrix.GetRows().emplace_back(race).GetEntries();
        for (int32_t other = 0; other < int32_t(tMapCtlrS::kEmpireCount); ++other)
            entries.emplace_back(other, 50 + (race * 31 + other * 17) % 400, 0.0f);
    }
    return matrix;
}

// The plain pass: the same hexes and characters as arrays of integers.
struct tPlainHex {
    uint32_t fControl;
    uint32_t fEconomy;
    uint32_t fVictory;
    uint32_t fBase;
};

struct tPlainCharacter {
    uint64_t fId;
    uint32_t fEmpire;
    uint64_t fStrength;
};

// The draw the controller makes: the classic generator's step.
struct tPlainDraws {
    uint32_t fState = 1;
    uint32_t operator()() { return static_cast<uint32_t>(nPlatform::CrtRandStep(fState)); }
};

template <class T>
void PlainShuffle(std::vector<T>& items, tPlainDraws& draw)
{
    for (size_t i = 1; i < items.size(); ++i)
        std::swap(items[i], items[draw() % (i + 1)]);
}

[[gnu::noinline]] int64_t PlainTurn(const std::vector<tPlainHex>& hexes, std::vector<tHexPoint>& locations,
                                    const std::vector<tPlainCharacter>& characters,
                                    std::vector<std::array<int32_t, 17>>& matrix, float populationRatio,
                                    tPlainDraws& draw)
{
    for (auto& row : matrix) {
        int32_t greatest = 0;
        for (int32_t& value : row) {
            value = std::max(value - 10, 0);
            greatest = std::max(greatest, value);
        }
        float ratio = 0.0f;
        for (int32_t value : row)
            ratio += greatest > 0 ? float(value) / float(greatest) : 0.0f;
        benchmark::DoNotOptimize(ratio);
    }
    // The census: the bases per empire, the population and the economy per empire, the
    // surplus of each empire queued for removal in list order, shuffled.
    std::array<std::vector<tHexPoint>, 17> bases;
    std::array<int64_t, 17> economy{};
    for (size_t i = 0; i < hexes.size(); ++i) {
        if (hexes[i].fControl < 17) {
            economy[hexes[i].fControl] += hexes[i].fEconomy;
            if (hexes[i].fBase != 0)
                bases[hexes[i].fControl].push_back(tHexPoint(int32_t(i % kSide), int32_t(i / kSide)));
        }
    }
    std::array<int64_t, 17> population{};
    for (const tPlainCharacter& character : characters)
        ++population[character.fEmpire % 17];
    std::vector<uint64_t> removals;
    for (uint32_t empire = 0; empire < 17; ++empire) {
        int64_t surplus = population[empire] - int64_t(float(economy[empire]) * populationRatio);
        for (const tPlainCharacter& character : characters) {
            if (surplus <= 0)
                break;
            if (character.fEmpire == empire) {
                removals.push_back(character.fId);
                --surplus;
            }
        }
    }
    PlainShuffle(removals, draw);
    std::vector<std::pair<tHexPoint, size_t>> moved;
    for (size_t c = 0; c < locations.size(); ++c) {
        const int64_t x = locations[c].GetColumn();
        const int64_t y = locations[c].GetRow();
        const int64_t d = x % 2 == 0 ? -1 : 0;
        const int64_t around[6][2] = {{x - 1, y + d},     {x, y - 1}, {x + 1, y + d},
                                      {x + 1, y + d + 1}, {x, y + 1}, {x - 1, y + d + 1}};
        const tPlainHex& here = hexes[size_t(y * kSide + x)];
        int64_t best = -1;
        std::array<tHexPoint, 6> candidates;
        size_t count = 0;
        size_t chosen = 0;
        for (const auto& [column, row] : around) {
            if (column < 0 || row < 0 || column >= kSide || row >= kSide)
                continue;
            const tPlainHex& next = hexes[size_t(row * kSide + column)];
            int64_t score = 0;
            if (next.fControl == characters[c].fEmpire)
                score += 50;
            else
                score += int64_t(-1.0f * float(next.fVictory));
            if (next.fEconomy >= here.fEconomy)
                score += 50;
            if (next.fVictory <= 5)
                score += 100;
            if (score > best) {
                best = score;
                chosen = count;
            }
            candidates[count++] = tHexPoint(int32_t(column), int32_t(row));
        }
        if (count > 0)
            locations[c] = draw() % 100 <= 60 ? candidates[chosen] : candidates[draw() % count];
        moved.emplace_back(locations[c], c);
    }
    // The encounters: the characters tallied hex by hex, one draw per hex decides, the
    // losers queued for removal.
    std::stable_sort(moved.begin(), moved.end(), [](const auto& a, const auto& b) {
        return a.first.GetColumn() != b.first.GetColumn() ? a.first.GetColumn() < b.first.GetColumn()
                                                          : a.first.GetRow() < b.first.GetRow();
    });
    int64_t tally = 0;
    std::array<uint64_t, 17> strength{};
    std::array<std::vector<uint64_t>, 17> present;
    for (size_t i = 0; i < moved.size(); ++i) {
        const tPlainCharacter& character = characters[moved[i].second];
        strength[character.fEmpire % 17] += character.fStrength;
        present[character.fEmpire % 17].push_back(character.fId);
        if (i + 1 < moved.size() && moved[i + 1].first == moved[i].first)
            continue;
        uint64_t total = 0;
        uint32_t empires = 0;
        for (uint64_t s : strength)
            if (s > 0) {
                total += s;
                ++empires;
            }
        const uint64_t drawn = empires == 1 ? draw() % 100 : draw() % total;
        uint64_t sum = 0;
        bool won = false;
        for (uint32_t empire = 0; empire < 17; ++empire) {
            if (strength[empire] == 0)
                continue;
            sum += strength[empire];
            const bool winner = empires == 1 ? drawn < 75 : !won && sum > drawn;
            won = won || winner;
            if (!winner)
                removals.insert(removals.end(), present[empire].begin(), present[empire].end());
            tally += moved[i].first.GetColumn() + empire;
        }
        strength = {};
        for (auto& ids : present)
            ids.clear();
    }
    return tally + population[0] + int64_t(removals.size());
}

void BM_MapTurnBreak(benchmark::State& state)
{
    tMapCtlrS ctlr(nullptr);
    const std::vector<tMetaMapHex> hexes = TurnGrid();
    ctlr.SetMapSize(kSide, kSide);
    ctlr.SetHexes(hexes);
    ctlr.InitEmpireEconomicStatus();
    std::vector<tServCharacter> characters = TurnCharacters();
    const tPoliticalTensionMatrix matrix = TurnMatrix();
    std::vector<tPlainHex> plain;
    for (const tMetaMapHex& hex : hexes)
        plain.push_back({hex.GetPoliticalControl(), hex.GetCurrentEconomicPoints(), hex.GetCurrentVictoryPoints(),
                         hex.GetPlanetType() + hex.GetStarbaseType()});
    std::vector<tHexPoint> locations;
    std::vector<tPlainCharacter> plainCharacters;
    for (const tServCharacter& character : characters) {
        locations.push_back(character.GetLocation());
        plainCharacters.push_back(
            {uint64_t(character.GetID().Get()), uint32_t(character.GetPoliticalControl()), FleetStrength(character)});
    }
    const float populationRatio = ctlr.GetSettings()->GetTargetPopulationToEconomicRatio();
    tPlainDraws draws;
    std::vector<std::array<int32_t, 17>> plainMatrix(17);
    nBench::Ratio(
        state,
        [&] {
            tPoliticalTensionMatrix cooled = matrix;
            CoolTensions(cooled, {}, {});
            ctlr.SetPoliticalTensionMatrix(cooled);
            TakeCensus(ctlr, characters, 0, 0);
            // Both sides move their characters in place, round after round.
            for (tServCharacter& character : characters)
                character.SetLocation(
                    ctlr.ChooseAIDestination(character.GetPoliticalControl(), character.GetLocation()));
            benchmark::DoNotOptimize(FindAIBattles(characters, {}, ctlr).size());
            // The queues emptied, as the heartbeat would (no character server to tell).
            ctlr.RemoveQueuedAIs(0xFFFFFFFFu);
        },
        [&] {
            for (size_t row = 0; row < plainMatrix.size(); ++row)
                for (size_t j = 0; j < 17; ++j)
                    plainMatrix[row][j] = 50 + int32_t(row * 31 + j * 17) % 400;
            benchmark::DoNotOptimize(PlainTurn(plain, locations, plainCharacters, plainMatrix, populationRatio, draws));
        },
        "ratio_to_plain");
    state.counters["hexes"] = double(hexes.size());
    state.counters["characters"] = double(characters.size());
}
BENCHMARK(BM_MapTurnBreak);

struct tPlainBattle {
    uint32_t fKind;
    int32_t fOwner;
    int32_t fAttacker;
    int64_t fBase;
    int64_t fCurrent;
    std::mutex fLock;
};

[[gnu::noinline]] int64_t PlainBattles(std::vector<tPlainBattle>& battles, int64_t step, int64_t pass, float threshold,
                                       float reset)
{
    int64_t sum = 0;
    for (tPlainBattle& battle : battles) {
        const std::scoped_lock lock(battle.fLock);
        if (battle.fKind == 0)
            continue;
        const bool own = battle.fAttacker == battle.fOwner;
        int64_t change = 0;
        switch (battle.fKind) {
        case 1:
            change = own ? step : -step;
            break;
        case 2:
            change = own ? pass : -pass;
            break;
        case 3:
            change = own ? -pass : pass;
            break;
        case 4:
            change = own ? -step : step;
            break;
        default:
            break;
        }
        const int64_t limit = int64_t(float(battle.fBase) * threshold);
        int64_t current = battle.fCurrent;
        if (battle.fKind != 3 || current + change >= limit)
            current += change;
        current = std::max<int64_t>(std::min(current, battle.fBase), 0);
        if (current <= limit) {
            if (battle.fOwner == 15 && battle.fAttacker != 9) {
                battle.fOwner = battle.fAttacker;
                current = std::max<int64_t>(std::min(int64_t(float(battle.fBase) * reset), battle.fBase), 0);
            } else {
                battle.fOwner = 15;
            }
        }
        sum += current;
    }
    return sum;
}

void BM_ApplyBattleToHex(benchmark::State& state)
{
    // A server process runs many threads: a thread started once makes both sides' locks
    // take their atomic paths from here on, as there.
    std::thread([] {}).join();
    tMapCtlrS ctlr(nullptr);
    const tMapSettings& settings = *ctlr.GetSettings();
    std::vector<tMetaMapHex> hexes;
    std::vector<tPlainBattle> plain(kBattles);
    std::vector<std::pair<uint32_t, int32_t>> battles;
    for (uint32_t i = 0; i < kBattles; ++i) {
        tMetaMapHex hex;
        hex.SetPosition(tHexPoint(int32_t(i % 100), int32_t(i / 100)));
        hex.SetPoliticalControl(i % 3 == 0 ? 15 : i % 8);
        hex.SetBaseVictoryPoints(100);
        hex.SetCurrentVictoryPoints(30 + i % 70);
        hexes.push_back(hex);
        battles.emplace_back(i % 5, int32_t(i % 9));
        tPlainBattle& row = plain[i];
        row.fKind = i % 5;
        row.fOwner = int32_t(hex.GetPoliticalControl());
        row.fAttacker = int32_t(i % 9);
        row.fBase = 100;
        row.fCurrent = 30 + i % 70;
    }
    const tBattleValues values = BattleValues(settings, 1, true);
    nBench::Ratio(
        state,
        // Both sides apply their battles to the same hexes again each round.
        [&] {
            for (size_t i = 0; i < hexes.size(); ++i)
                benchmark::DoNotOptimize(ApplyBattleToHex(hexes[i], battles[i].first, battles[i].second, values));
        },
        [&] {
            benchmark::DoNotOptimize(PlainBattles(plain, values.fStep, values.fPass, values.fThreshold, values.fReset));
        },
        "ratio_to_plain");
    state.counters["battles"] = double(kBattles);
}
BENCHMARK(BM_ApplyBattleToHex);

}  // namespace
