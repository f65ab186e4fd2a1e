// The fighter table's line reader over any line, then the squadron built from what was
// read for the count the last byte picks (0 to 9: six and more would need mounts beyond
// the record's 25).
#include "FuzzSupport.h"
#include "entity/specs/FighterSpecs.h"
#include "platform/Crc32.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view line(reinterpret_cast<const char*>(data), size - 1);
    tFighterSpec spec;
    nFuzz::Observe(uint64_t(ReadFighterLine(line, spec)));
    nPlatform::tCrc32 crc;
    spec.AddToCRC(crc);
    nFuzz::Observe(crc.Value());
    tShipSpecs squadron;
    tFighterSpecMgr::MakeSquadronSpec(spec, spec.fName, data[size - 1] % 10, squadron);
    nFuzz::Observe(uint64_t(uint32_t(squadron.fBPV)) + uint64_t(uint32_t(squadron.fADD_6)));
    nFuzz::Observe(squadron.fClassName);
    return 0;
}
