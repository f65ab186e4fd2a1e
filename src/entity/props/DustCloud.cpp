/*
 * Scatters a cloud's grains once, at construction, and answers how they look by distance and how
 * their squares are turned. Grain positions are offsets that do not change afterwards; the turning
 * lies in one corner table shared by all clouds and keyed by the clock time. Drawing itself is
 * handed to the presentation binding.
 */
#include "entity/props/DustCloud.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "entity/binding/EntityPresentation.h"
#include "entity/core/EntityMgr.h"

#include <cmath>
#include <new>

namespace {

struct tCornerTable {
    double fSeconds = -1.0;
    bool fBuilt = false;
    std::array<std::array<float, 2>, 4> fCorners{};
};

tCornerTable& Corners()
{
    static tCornerTable table;
    return table;
}

}  // namespace

tEntity_DustCloud::tEntity_DustCloud(tEntityMgr& manager)
{
    fManager = &manager;
    AddProperty(kPropertyDrawn);
    fRadius = CloudRadius();
    for (tVector3& grain : fGrains) {
        // A draw from 0 to 1 becomes an offset from -50 to 50; the depth below runs from -20 to
        // 20.
        grain.fX = manager.LocalUnitFloat() * 2.0f * kHalfSize - kHalfSize;
        grain.fY = manager.LocalUnitFloat() * 2.0f * kHalfSize - kHalfSize;
        grain.fZ = manager.LocalUnitFloat() * kDepth - kDepth / 2.0f;
    }
}

void tEntity_DustCloud::CreateDustCloud(tEntityMgr& manager, const tVector3& at, int32_t id)
{
    auto* cloud = new (std::nothrow) tEntity_DustCloud(manager);
    if (cloud == nullptr)
        return;
    cloud->fID = id;
    cloud->SetPosition(at);
    if (!manager.AddEntity(cloud))
        delete cloud;
}

float tEntity_DustCloud::CloudRadius()
{
    // The flat half diagonal: sqrt(5000) is about 70.7, cut to 70. The depth is left out.
    return static_cast<float>(static_cast<int32_t>(std::sqrt(kHalfSize * kHalfSize + kHalfSize * kHalfSize)));
}

tEntity_DustCloud::tLook tEntity_DustCloud::LookAt(float squaredDistance)
{
    if (squaredDistance > kPointsReach)
        return tLook::kNothing;
    return squaredDistance > kSquaresReach ? tLook::kPoints : tLook::kSquares;
}

const std::array<std::array<float, 2>, 4>& tEntity_DustCloud::GetCorners(double t)
{
    tCornerTable& table = Corners();
    // Clouds asking with the same time reuse the table. The flag keeps the initial -1 from passing
    // for a computed time.
    if (table.fBuilt && table.fSeconds == t)
        return table.fCorners;
    table.fBuilt = true;
    table.fSeconds = t;
    // A full turn is 8192 units, so 682 a second takes about 12 seconds. Cutting to 16 bits drops
    // whole turns only, as 65536 is eight of them: at 100 seconds, 68200 becomes 2664, the same
    // direction.
    const auto angle = static_cast<int16_t>(static_cast<uint16_t>(std::lround(t * 682.0)));
    const float c = CosTable(angle);
    const float s = SinTable(angle);
    constexpr float kUnit[4][2] = {
        {-kHalfGrain, kHalfGrain}, {kHalfGrain, kHalfGrain}, {kHalfGrain, -kHalfGrain}, {-kHalfGrain, -kHalfGrain}};
    for (int32_t i = 0; i < 4; ++i) {
        const float x = kUnit[i][0], y = kUnit[i][1];
        table.fCorners[static_cast<std::size_t>(i)] = {x * c - y * s, x * s + y * c};
    }
    return table.fCorners;
}

void tEntity_DustCloud::Draw(tView3D* view)
{
    EntityPresentation().DrawDustCloud(*this, view);
}
