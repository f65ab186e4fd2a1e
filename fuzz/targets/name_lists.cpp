// Arbitrary ship-table rows (race, class type, class name) built into the race lists,
// once or twice, then rank and class-type questions with arbitrary races, ranks and
// names: no read outside a table, no crash.
#include "FuzzSupport.h"
#include "entity/specs/ShipSpecManager.h"
#include "missions/NameLists.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

// Runs three stages off one reader: rows copied into a ship manager, one or two build passes over
// a single tNameLists, then questions until the bytes run out. Each pass hands the manager's rows
// to BuildRaceShips before AssignRaceShips runs. Answers are summed and passed to Observe, not
// compared with expected values.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    nFuzz::tReader in(data, size);
    tShipSpecManager ships;
    const uint32_t rows = in.U16() % 600;
    for (uint32_t i = 0; i < rows && !in.Empty(); ++i) {
        tShipSpecs spec;
        // The cast makes bytes from 128 up negative, so 200 becomes race -56 and negative races
        // reach the manager as well.
        spec.fRaceType = static_cast<int8_t>(in.U8());
        spec.fClassType = static_cast<int8_t>(in.U8());
        const std::string name = in.Text(40);
        std::strncpy(spec.fClassName, name.c_str(), sizeof spec.fClassName - 1);
        ships.AddSpecCopy(spec);
    }
    auto lists = std::make_unique<tNameLists>();
    // An odd byte gives two passes, the second over lists the first has already been through.
    const uint8_t builds = 1 + in.U8() % 2;
    for (uint8_t b = 0; b < builds; ++b) {
        lists->BuildRaceShips(ships);
        lists->AssignRaceShips();
    }
    // A negative answer converts to a huge size_t and the sum may wrap, which is defined for
    // unsigned types.
    std::size_t seen = 0;
    while (!in.Empty()) {
        const int32_t race = static_cast<int32_t>(in.U32());
        const int32_t value = static_cast<int32_t>(in.U32());
        switch (in.U8() % 6) {
        case 0:
            seen += static_cast<std::size_t>(lists->GetRankName(race, value).mLength());
            break;
        case 1:
            seen += static_cast<std::size_t>(lists->GetRankThreshold(race, value));
            break;
        case 2:
            seen += static_cast<std::size_t>(lists->GetEliteRankName(race, value).mLength());
            break;
        case 3:
            seen += static_cast<std::size_t>(lists->GetEliteRankThreshold(race, value));
            break;
        case 4:
            seen += static_cast<std::size_t>(lists->GetRankOfPrestige(race, value));
            break;
        default:
            seen += static_cast<std::size_t>(lists->FindClassType(in.Text(40)));
            break;
        }
    }
    nFuzz::Observe(static_cast<uint64_t>(seen));
    return 0;
}
