/*
 * Draws an arc by scattering points about a straight line and handing them to the glow ribbon. Set
 * must come first: it fixes the ends, point count and step, and makes room in the shared buffer.
 * Draw then writes this arc's points over whatever the last arc left there, so the contents matter
 * only within one draw.
 */
#include "entity/draw/ElectricSpark.h"

#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "entity/props/ElectricSparkTrait.h"
#include "fx/FxGlowRibbon.h"

#include <cmath>
#include <memory>
#include <new>

namespace {

struct tSharedPoints {
    std::unique_ptr<tVector3[]> fPoints;
    int32_t fCapacity = 0;
    int32_t fArcs = 0;
};

tSharedPoints& Shared()
{
    // Made on first use inside an arc's constructor, so it is ready for arcs with static storage
    // and is destroyed after them.
    static tSharedPoints shared;
    return shared;
}

}  // namespace

tElectricSpark::tElectricSpark()
{
    ++Shared().fArcs;
}

tElectricSpark::~tElectricSpark()
{
    tSharedPoints& shared = Shared();
    if (shared.fArcs > 0 && --shared.fArcs == 0) {
        shared.fPoints.reset();
        shared.fCapacity = 0;
    }
}

const tVector3* tElectricSpark::SharedBuffer()
{
    return Shared().fPoints.get();
}

int32_t tElectricSpark::SharedCapacity()
{
    return Shared().fCapacity;
}

void tElectricSpark::Set(tVector3 start, tVector3 end)
{
    fStart = start;
    fEnd = end;
    fStep = end - start;
    fNumPoints = tETrait_ElectricSpark::PointsOf(start, end);
    if (fNumPoints == 0)
        return;
    tSharedPoints& shared = Shared();
    if (shared.fPoints == nullptr || shared.fCapacity < fNumPoints) {
        // Old points are not copied, since each draw writes its own. If the allocation fails the
        // old buffer is gone too, and the zero capacity stops every arc from drawing until a later
        // Set succeeds.
        shared.fPoints.reset(new (std::nothrow) tVector3[static_cast<std::size_t>(fNumPoints)]);
        shared.fCapacity = shared.fPoints != nullptr ? fNumPoints : 0;
        if (shared.fPoints == nullptr)
            return;
    }
    // n points leave n - 1 gaps: 9 points over 2.25 units make 8 steps of 0.28125.
    fStep = fStep * (1.0f / static_cast<float>(fNumPoints - 1));
    fJitter = fStep.mLength();
}

void tElectricSpark::Draw(tView3D* view, const tMatrix4* camera, const tMatrix4* placement)
{
    (void)camera;
    tVector3* points = Shared().fPoints.get();
    // At least two points are needed, as the sine below divides by fNumPoints - 1.
    if (view == nullptr || points == nullptr || fNumPoints < 2 || Shared().fCapacity < fNumPoints)
        return;
    constexpr double kPi = 3.14159265359;
    for (int32_t i = 0; i < fNumPoints; ++i) {
        // The weight is about 0 at both ends and 1 in the middle (point 4 of 9), so the arc stays
        // fixed to its start and end.
        const auto weight = static_cast<float>(std::sin(i * kPi / (fNumPoints - 1)));
        const float reach = fJitter * weight;
        const float x = RandomUnitFloat() - 0.5f, y = RandomUnitFloat() - 0.5f, z = RandomUnitFloat() - 0.5f;
        points[i] = fStart + fStep * static_cast<float>(i) + tVector3{x * reach, y * reach, z * reach};
    }
    view->mSetDepthWrite(false);
    const float width = fJitter * 0.25f;
    const tVector3 colour{0.7f, 0.7f, 1.0f};
    DrawGlowRibbon(view, placement, points, fNumPoints, width, width, 0.85f, 0.85f, &colour, &colour);
    view->mSetDepthWrite(true);
}
