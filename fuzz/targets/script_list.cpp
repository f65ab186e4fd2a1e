// Arbitrary bytes as the mission catalogue's cache file "scripts.lst" beside one
// module: the build takes the module, whatever the cache says, and leaves a cache
// whose length word matches the stream after it.
#include "CatalogueModules.h"
#include "FuzzSupport.h"
#include "missions/MissionCatalogue.h"
#include "platform/FileAccess.h"
#include "platform/LittleEndian.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        const std::string path = nFuzz::InFolder("scripts");
        nPlatform::MakeFolder(path);
        return path;
    }();
    nFuzz::WriteFile("", 0, "scripts/only.scr");
    nFuzz::WriteFile(data, size, "scripts/scripts.lst");
    nFuzz::tAcceptingModules modules;
    tMissionCatalogue catalogue(modules, folder);
    catalogue.RefreshCatalogue();
    if (catalogue.Count() != 1 || catalogue.Entries()[0]->fFileName != "only.scr")
        nFuzz::Fail("the module is not the catalogue's one entry");
    std::vector<uint8_t> bytes;
    if (!nPlatform::ReadFileBytes(catalogue.CachePath(), bytes) || bytes.size() < 4 ||
        nPlatform::GetLittleEndian<uint32_t>(bytes.data()) != bytes.size() - 4)
        nFuzz::Fail("the rewritten cache's length word does not match");
    return 0;
}
