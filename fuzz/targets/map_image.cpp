// Arbitrary bytes loaded as a mission's map image: the load scans an 8-bit image of 256
// by 256 pixels for its edge corners and refuses any file it cannot read with the
// mission file error, keeping the mission's empty map.
#include "FuzzSupport.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "missions/MissionHandle.h"
#include "missions/testing/MissionMapTestSupport.h"

#include <bit>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetCRTFileRootForTesting(nFuzz::Folder());
    nFuzz::WriteFile(data, size, "input.img");
    nMissionMapTest::tMapWorld world;
    tMissionHandle handle(world, "input.img");
    try {
        const tMissionMap* map = handle.Load("FromImage");
        if (world.fQueue.fBodies.size() != 0 && world.fQueue.fBodies.size() != 2)
            nFuzz::Fail("an image gives both edge corners or none");
        nFuzz::Observe(uint64_t(map->Height()));
    } catch (const tMissionFileError&) {
        if (handle.Map() == nullptr || !world.fQueue.fBodies.empty())
            nFuzz::Fail("a refused image left more than the empty map");
    }
    for (const auto& body : world.fQueue.fBodies)
        nFuzz::Observe(std::bit_cast<uint32_t>(body.fAt.fX) ^ std::bit_cast<uint32_t>(body.fAt.fY));
    return 0;
}
