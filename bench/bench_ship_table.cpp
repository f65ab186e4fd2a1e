// Parsing and checksumming a 1,000-row ship table, against splitting its bytes on tabs
// and line feeds; the parse should stay well under 50 ms.
#include "Ratio.h"
#include "entity/specs/FighterSpecs.h"
#include "entity/specs/ShipSpecColumns.h"
#include "entity/specs/ShipSpecManager.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

constexpr int kRows = 1000;

// Every column of the table in its order, "Num" and "Arc" after each weapon; numbers
// everywhere but in the name and code columns.
std::string MakeTable()
{
    std::string header;
    std::string row;
    for (const tShipSpecColumn& column : ShipSpecColumns()) {
        if (column.fRule == tColumnRule::kNum || column.fRule == tColumnRule::kArc)
            continue;
        header += column.fTitle + "\t";
        std::string cell = "12";
        switch (column.fRule) {
        case tColumnRule::kRace:
            cell = "Draketh";
            break;
        case tColumnRule::kHullType:
            cell = "CA";
            break;
        case tColumnRule::kClassType:
            cell = "HEAVY_CRUISER";
            break;
        case tColumnRule::kSpecialRole:
            cell = "K";
            break;
        case tColumnRule::kTurnMode:
            cell = "D";
            break;
        case tColumnRule::kWeapon:
            cell = "Dis1\t2\tFA";
            header += "Num\tArc\t";
            break;
        case tColumnRule::kFighterType:
            cell = "F";
            break;
        default:
            if (column.fKind == tColumnKind::kText)
                cell = "assets/models/ship/ship.mod";
            else if (column.fKind == tColumnKind::kReal)
                cell = "1.25";
            break;
        }
        row += cell + "\t";
    }
    std::string table = header + "End\t\n";
    for (int i = 0; i < kRows; ++i)
        table += row + "\n";
    return table;
}

}  // namespace

static void BM_ShipTableParseVsSplit(benchmark::State& state)
{
    FighterSpecMgr().SetFolder("/nonexistent");
    const std::string table = MakeTable();
    tShipSpecManager manager;
    nBench::Ratio(
        state, [&] { benchmark::DoNotOptimize(manager.ParseTableText(table, "shiplist.txt", false)); },
        [&] {
            std::size_t cells = 0;
            std::size_t lines = 0;
            for (char c : table) {
                cells += c == '\t';
                lines += c == '\n';
            }
            benchmark::DoNotOptimize(cells + lines);
        },
        "parse_over_split");
    state.counters["rows"] = manager.GetSpecCount();
}
BENCHMARK(BM_ShipTableParseVsSplit)->Unit(benchmark::kMillisecond);
