// The ship table's parser over any bytes: rows are read or dropped with a note, never
// joined; the lookups then run over what was read, and a second parse for the checksum
// alone gives the same value.
#include "FuzzSupport.h"
#include "entity/specs/FighterSpecs.h"
#include "entity/specs/ShipSpecManager.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // No fighter table but the one in the process's own folder (none).
    FighterSpecMgr().SetFolder(nFuzz::Folder());
    const std::string text(reinterpret_cast<const char*>(data), size);
    tShipSpecManager manager;
    const uint32_t checksum = manager.ParseTableText(text, "shiplist.txt", false);
    if (manager.ParseTableText(text, "shiplist.txt", true) != checksum)
        std::abort();
    if (manager.GetSpecCount() != manager.mGetCount())
        std::abort();
    nFuzz::Observe(checksum);
    for (const std::string& note : manager.GetNotes())
        nFuzz::Observe(note);
    char names[8 * 12];
    for (int32_t i = 0; const tShipSpecs* spec = manager.GetSpecByIndex(i); ++i) {
        tShipSpecs found;
        if (!manager.FindSpec(spec->fClassName, found) && spec->fClassName[0] != '\0')
            std::abort();
        nFuzz::Observe(uint64_t(manager.ListClassNames(spec->fRaceType, spec->fHullType, names, 8, 12)));
    }
    return 0;
}
