// Arbitrary sizes and object lists placed on a mission map, arbitrary points and world
// positions converted and searched. Every cell read stays on the grid, every search ends,
// and a point a search answers is on the map and free.
#include "FuzzSupport.h"
#include "missions/MissionMap.h"
#include "missions/testing/MissionMapTestSupport.h"

#include <bit>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader reader(data, size);
    nMissionMapTest::tMapWorld world;
    world.fHost = (reader.U8() & 1) != 0;
    tMissionMap map(world);
    map.SetSize(int16_t(reader.U16()), int16_t(reader.U16()));
    const uint8_t objects = reader.U8();
    for (uint8_t i = 0; i < objects && !reader.Empty(); ++i) {
        const int32_t kind = int32_t(reader.U8() % 24);
        const int32_t value = int32_t(reader.U32());
        const auto x = int16_t(reader.U16());
        const auto y = int16_t(reader.U16());
        map.PlaceObject(tMapCell(kind, value, 0, kind == kMapShip ? "CA" : ""), x, y);
    }
    while (!reader.Empty()) {
        const auto x = int16_t(reader.U16());
        const auto y = int16_t(reader.U16());
        nFuzz::Observe(map.GetCell(x, y).fKind);
        const tMapPoint found = map.FindFreePointNear(x, y);
        if (!found.IsNone() && (found.fX < 0 || found.fX >= map.Width() || found.fY < 0 || found.fY >= map.Height() ||
                                !map.IsPointFree(found.fX, found.fY)))
            nFuzz::Fail("FindFreePointNear answered a point that is not free");
        const tVector3 at(reader.F32(), reader.F32(), reader.F32());
        const tMapPoint point = map.FrameToPoint(at);
        nFuzz::Observe(map.CellAtPosition(at).fKind);
        nFuzz::Observe(point.Packed());
        nFuzz::Observe(std::bit_cast<uint32_t>(map.PointToFrame({x, y}).fX));
        bool placed = false;
        nFuzz::Observe(std::bit_cast<uint32_t>(map.GetTeamStart(int32_t(reader.U32()), placed).fY) + placed);
        nFuzz::Observe(std::bit_cast<uint32_t>(map.GetLocation(int32_t(reader.U32()), placed).fY) + placed);
    }
    nFuzz::Observe(uint64_t(world.fQueue.fBodies.size() + world.fQueue.fShips.size()));
    return 0;
}
