// The turn's map work in-process on the controller, over a 64 x 64 grid (4096 hexes of
// 8 empires) with 512 computer characters: the tension cooling, the census, the
// destination of every character and the search for encounters, against a plain pass
// over an array of the same hexes that cools the same matrix as integers, counts the
// characters per empire, reads the same six neighbours of every character with the
// same scoring, and sorts the characters by hex to tally them. Goal: at most 4x.
//
// A battle's effect on its hex over 10^4 battles, against the same arithmetic on
// plain integers (kind, owner, attacker, base and current points). Goal: at most 2x.
#include "Meta/MetaDatabase/Ship.h"
#include "Meta/Servers/Map/AsyncMapProcedures/MapTurnWork.h"
#include "Meta/Servers/Map/MapCtlrS.h"

#include "Ratio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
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

// The plain pass: the same hexes as an array of integers.
struct tPlainHex {
    uint32_t fControl;
    uint32_t fEconomy;
    uint32_t fVictory;
};

[[gnu::noinline]] int64_t PlainTurn(const std::vector<tPlainHex>& hexes, std::vector<tHexPoint>& locations,
                                    const std::vector<uint32_t>& empires, std::vector<std::array<int32_t, 17>>& matrix)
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
    std::array<int64_t, 17> population{};
    for (uint32_t empire : empires)
        ++population[empire % 17];
    std::vector<std::pair<tHexPoint, uint32_t>> moved;
    for (size_t c = 0; c < locations.size(); ++c) {
        const int64_t x = locations[c].GetColumn();
        const int64_t y = locations[c].GetRow();
        const int64_t d = x % 2 == 0 ? -1 : 0;
        const int64_t around[6][2] = {{x - 1, y + d}, {x, y - 1}, {x + 1, y + d}, {x + 1, y + d + 1}, {x, y + 1},
                                      {x - 1, y + d + 1}};
        const tPlainHex& here = hexes[size_t(y * kSide + x)];
        int64_t best = -1;
        tHexPoint chosen = locations[c];
        for (const auto& [column, row] : around) {
            if (column < 0 || row < 0 || column >= kSide || row >= kSide)
                continue;
            const tPlainHex& next = hexes[size_t(row * kSide + column)];
            int64_t score = 0;
            if (next.fControl == empires[c])
                score += 50;
            else
                score += int64_t(-1.0f * float(next.fVictory));
            if (next.fEconomy >= here.fEconomy)
                score += 50;
            if (next.fVictory <= 5)
                score += 100;
            if (score > best) {
                best = score;
                chosen = tHexPoint(int32_t(column), int32_t(row));
            }
        }
        locations[c] = chosen;
        moved.emplace_back(chosen, empires[c]);
    }
    std::stable_sort(moved.begin(), moved.end(), [](const auto& a, const auto& b) {
        return a.first.GetColumn() != b.first.GetColumn() ? a.first.GetColumn() < b.first.GetColumn()
                                                          : a.first.GetRow() < b.first.GetRow();
    });
    int64_t tally = 0;
    for (const auto& [hex, empire] : moved)
        tally += hex.GetColumn() + empire;
    return tally + population[0];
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
        plain.push_back({hex.GetPoliticalControl(), hex.GetCurrentEconomicPoints(), hex.GetCurrentVictoryPoints()});
    std::vector<tHexPoint> locations;
    std::vector<uint32_t> empires;
    for (const tServCharacter& character : characters) {
        locations.push_back(character.GetLocation());
        empires.push_back(uint32_t(character.GetPoliticalControl()));
    }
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
                character.SetLocation(ctlr.ChooseAIDestination(character.GetPoliticalControl(), character.GetLocation()));
            benchmark::DoNotOptimize(FindAIBattles(characters, {}, ctlr).size());
            // The queues emptied, as the heartbeat would (no character server to tell).
            ctlr.RemoveQueuedAIs(0xFFFFFFFFu);
        },
        [&] {
            for (size_t row = 0; row < plainMatrix.size(); ++row)
                for (size_t j = 0; j < 17; ++j)
                    plainMatrix[row][j] = 50 + int32_t(row * 31 + j * 17) % 400;
            benchmark::DoNotOptimize(PlainTurn(plain, locations, empires, plainMatrix));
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
};

[[gnu::noinline]] int64_t PlainBattles(std::vector<tPlainBattle>& battles, int64_t step, int64_t pass,
                                       float threshold, float reset)
{
    int64_t sum = 0;
    for (tPlainBattle& battle : battles) {
        if (battle.fKind == 0)
            continue;
        const bool own = battle.fAttacker == battle.fOwner;
        int64_t change = 0;
        switch (battle.fKind) {
            case 1: change = own ? step : -step; break;
            case 2: change = own ? pass : -pass; break;
            case 3: change = own ? -pass : pass; break;
            case 4: change = own ? -step : step; break;
            default: break;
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
    tMapCtlrS ctlr(nullptr);
    const tMapSettings& settings = *ctlr.GetSettings();
    std::vector<tMetaMapHex> hexes;
    std::vector<tPlainBattle> plain;
    std::vector<std::pair<uint32_t, int32_t>> battles;
    for (uint32_t i = 0; i < kBattles; ++i) {
        tMetaMapHex hex;
        hex.SetPosition(tHexPoint(int32_t(i % 100), int32_t(i / 100)));
        hex.SetPoliticalControl(i % 3 == 0 ? 15 : i % 8);
        hex.SetBaseVictoryPoints(100);
        hex.SetCurrentVictoryPoints(30 + i % 70);
        hexes.push_back(hex);
        battles.emplace_back(i % 5, int32_t(i % 9));
        plain.push_back({i % 5, int32_t(hex.GetPoliticalControl()), int32_t(i % 9), 100, 30 + i % 70});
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
