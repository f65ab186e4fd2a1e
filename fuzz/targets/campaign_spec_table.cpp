// The campaign's ship and fighter tables over any bytes, the same bytes read as each:
// lines are read or refused, never cut or joined, and every row read streams and
// reads back to the same bytes.
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/MetaSpecLoader.h"
#include "Meta/MetaDatabase/Ship.h"
#include "StreamableRoundTrip.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The row read back from its framed bytes writes the same bytes.
template <class tRow>
void ExpectReadBack(const tRow& row)
{
    const nDataStore::tBuffer written = nFuzz::WrittenStreamable(row, 0);
    nDataStore::tBuffer copy;
    copy.Append(written.Data(), written.Size());
    tRow back;
    nDataStore::tInput input(&copy);
    input.SetFlags(0, true);
    nDataStore::ReadStreamable(input, back);
    const nDataStore::tBuffer again = nFuzz::WrittenStreamable(back, 0);
    if (again.Size() != written.Size() || !std::equal(written.Data(), written.Data() + written.Size(), again.Data()))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = nFuzz::WriteFile(data, size, "specs.txt");
    tMetaSpecLoader loader;
    loader.SetDraw([] { return 12345; });
    if (!loader.LoadShipSpecs(path) || !loader.LoadFighterSpecs(path))
        std::abort();
    for (const tSpecEntry& row : loader.GetShipSpecs()) {
        ExpectReadBack(row);
        nFuzz::Observe(uint64_t(uint32_t(row.fAdjustedBPV)));
    }
    for (const tFighterSpecEntry& row : loader.GetFighterSpecs()) {
        ExpectReadBack(row);
        nFuzz::Observe(row.fName);
    }
    // A search over what was read, for the first row's race.
    if (!loader.GetShipSpecs().empty()) {
        tShip ship;
        tMetaSpecLoader::tCreateShipParams params(0, 1000, 0, 19, size % 4, uint32_t(size));
        const bool made = loader.CreateShip(ship, loader.GetShipSpec(0).fRace, params, size % 2 == 0);
        nFuzz::Observe(uint64_t(made));
        std::vector<tFighterSpecEntry> fighters;
        loader.GetAvailableFighters(ship, fighters);
        nFuzz::Observe(uint64_t(fighters.size()));
    }
    return 0;
}
