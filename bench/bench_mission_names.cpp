// The class type of a class name through the race lists (16 ship races of 199 classes,
// 20 hull class types each), against a plain case-insensitive scan of one vector of the
// same names in the same order the lists are asked, comparing characters as the lists
// do. Goal: at most 3 times the scan.
#include "Ratio.h"
#include "entity/specs/ShipSpecManager.h"
#include "missions/NameLists.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRaces = 16;
constexpr int32_t kClasses = 199;

std::string NameOf(int32_t race, int32_t i)
{
    return "Class-" + std::to_string(race) + "-" + std::to_string(i);
}

struct tFixture {
    tFixture()
    {
        for (int32_t race = 0; race < kRaces; ++race) {
            for (int32_t i = 0; i < kClasses; ++i) {
                tShipSpecs spec;
                spec.fRaceType = race;
                spec.fClassType = i % 20;
                std::strncpy(spec.fClassName, NameOf(race, i).c_str(), sizeof spec.fClassName - 1);
                fShips.AddSpecCopy(spec);
            }
        }
        fLists.BuildRaceShips(fShips);
        fLists.AssignRaceShips();
        // The scan's vector: every name of every race, as the lists hold them (from
        // race 16 down, types from 19 down, each list from its last entry).
        for (int32_t race = tNameLists::kRaces - 1; race >= 0; --race)
            for (int32_t type = 19; type >= 0; --type) {
                const auto& list = fLists.Race(race).fClassLists[type];
                for (auto it = list.rbegin(); it != list.rend(); ++it)
                    fNames.push_back({(*it)->fClassName, type});
            }
        // Questions spread over every race, in upper case.
        for (int32_t race = 0; race < kRaces; ++race)
            for (int32_t i = race % 7; i < kClasses; i += 23) {
                std::string name = NameOf(race, i);
                for (char& c : name)
                    c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
                fQuestions.push_back(name);
            }
    }

    [[gnu::noinline]] int32_t Scan(const std::string& name) const
    {
        for (const auto& [listed, type] : fNames)
            if (listed.size() == name.size() &&
                std::equal(listed.begin(), listed.end(), name.begin(), [](char x, char y) {
                    return x == y ||
                           std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
                }))
                return type;
        return -1;
    }

    tShipSpecManager fShips;
    tNameLists fLists;
    std::vector<std::pair<std::string, int32_t>> fNames;
    std::vector<std::string> fQuestions;
};

void BM_FindClassType(benchmark::State& state)
{
    static tFixture fixture;
    int64_t sum = 0;
    nBench::Ratio(
        state,
        [&] {
            for (const std::string& q : fixture.fQuestions)
                sum += fixture.fLists.FindClassType(q);
        },
        [&] {
            for (const std::string& q : fixture.fQuestions)
                sum += fixture.Scan(q);
        },
        "ours_over_scan");
    benchmark::DoNotOptimize(sum);
    state.counters["questions"] = static_cast<double>(fixture.fQuestions.size());
}
BENCHMARK(BM_FindClassType);

}  // namespace
