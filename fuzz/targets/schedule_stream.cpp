// Arbitrary bytes as the schedule record of a career (binary, or text when the first
// byte is odd) read into a catalogue of two missions: the read keeps what it could
// take, and what it took writes and reads back to the same schedule and last uses.
#include "CatalogueModules.h"
#include "FuzzSupport.h"
#include "common/DataStore/FieldStream.h"
#include "missions/MissionCatalogue.h"
#include "platform/FileAccess.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<std::pair<std::string, int32_t>> State(const tMissionCatalogue& catalogue)
{
    std::vector<std::pair<std::string, int32_t>> state;
    for (const auto& e : catalogue.Entries())
        state.emplace_back(e->fFileName, e->fLastUsed);
    for (const tMissionCatalogueEntry* e : catalogue.Schedule())
        state.emplace_back(e != nullptr ? e->fFileName : "(null)", -1);
    return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        const std::string path = nFuzz::InFolder("schedule");
        nPlatform::MakeFolder(path);
        nFuzz::WriteFile("", 0, "schedule/a.scr");
        nFuzz::WriteFile("", 0, "schedule/B.scr");
        return path;
    }();
    if (size == 0)
        return 0;
    static nFuzz::tAcceptingModules modules;
    static tMissionCatalogue catalogue(modules, folder);
    catalogue.RefreshCatalogue();
    const uint32_t text = (data[0] & 1) != 0 ? tFieldStream::kText : 0;
    tFieldStream input{static_cast<uint32_t>(size)};
    input.WriteBytes(data + 1, uint32_t(size - 1));
    catalogue.StreamSchedule(input, text);
    const auto read = State(catalogue);
    tFieldStream output(1 << 20);
    if (!catalogue.StreamSchedule(output, tFieldStream::kWrite | text))
        nFuzz::Fail("a write failed");
    if (!catalogue.StreamSchedule(output, text))
        nFuzz::Fail("what was written does not read back");
    if (State(catalogue) != read)
        nFuzz::Fail("the schedule changed through a write and a read");
    return 0;
}
