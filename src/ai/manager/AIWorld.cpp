/*
 * Converts between world points and map cells for the AI and supplies the answers that hold
 * without a mission. Both conversions read the size through the virtual MapWidth and MapHeight, so
 * a derived world that overrides only those also changes the cell size and the centre. The axes
 * are swapped and flipped: cell x falls as world y grows, and cell y falls as world x grows.
 */
#include "ai/manager/AIWorld.h"

#include <cmath>

namespace nAI {

namespace {

// World units per cell: 16 on the 256 x 256 map, 100 on any other.
float CellSize(int32_t width, int32_t height)
{
    return width == tAIWorld::kDefaultMapSize && height == tAIWorld::kDefaultMapSize ? 16.0f : 100.0f;
}

}  // namespace

int32_t tAIWorld::MissionRelation(int32_t from, int32_t to) const
{
    (void)from, (void)to;
    return 0;
}

tMapPoint tAIWorld::WorldToMapPoint(const tVector3& point) const
{
    const int32_t width = MapWidth();
    const int32_t height = MapHeight();
    const float k = 1.0f / CellSize(width, height);
    // Halves round to even.
    const auto round = [](float value) { return static_cast<int32_t>(std::nearbyint(value)); };
    // The result is not clamped to the map: on the default map world x -2048 gives y = 128 + 128 =
    // 256, one past the last row.
    return {width / 2 - round(point.fY * k), height / 2 - round(point.fX * k)};
}

tVector3 tAIWorld::MapToWorldPoint(const tMapPoint& cell) const
{
    const int32_t width = MapWidth();
    const int32_t height = MapHeight();
    const int32_t size = static_cast<int32_t>(CellSize(width, height));
    // Yields the one point that lies a whole number of cells from the centre: cell (148, 118)
    // gives ((128 - 118) * 16, (128 - 148) * 16) = (160, -320).
    return {static_cast<float>((height / 2 - cell.fY) * size), static_cast<float>((width / 2 - cell.fX) * size), 0.0f};
}

int32_t tAIWorld::PlayerFleetShip(int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < fPlayerFleet.size()
               ? fPlayerFleet[static_cast<std::size_t>(index)]
               : -1;
}

}  // namespace nAI
