/*
 * Keeps a jittering line of points between two ends for a set time. The setup message allocates
 * the points and their weights, each Update moves the points afresh, and Draw passes the trait on
 * while it has points and a placement. A failed setup leaves no points, which makes the next
 * Update remove the trait just as an expired lifetime does.
 */
#include "entity/props/ElectricSparkTrait.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "entity/binding/EntityPresentation.h"
#include "entity/core/EntityMgr.h"
#include "entity/props/TraitPlacement.h"

#include <new>

namespace {

const tETrait_CreatorOf<tETrait_ElectricSpark> kElectricSparkCreator("tETrait_ElectricSpark");

}  // namespace

double tETrait_ElectricSpark::Now() const
{
    return TraitWorld(*this).AppSeconds();
}

int32_t tETrait_ElectricSpark::PointsOf(const tVector3& start, const tVector3& end)
{
    const auto points = static_cast<int32_t>((end - start).mLength() * 4.0f);
    // A length of 0.5 gives two points and 0.4 gives none. At least two are needed because setup
    // divides by points - 1.
    return points < 2 ? 0 : points;
}

uint32_t tETrait_ElectricSpark::HandleMessage(uint32_t code, void* a, void* b)
{
    if (code == kTraitMatrixSource) {
        fMatrixSource = a != nullptr ? *static_cast<const tTraitMatrixSource*>(a) : nullptr;
        fMatrixContext = b;
        return 1;
    }
    if (code != kTraitSetup)
        return 1;
    // Clears the old arc before any check, so a setup that fails cannot leave earlier points
    // showing.
    fPoints.reset();
    fWeights.reset();
    fNumPoints = 0;
    if (a == nullptr || b == nullptr)
        return 0;
    const auto* ends = static_cast<const tVector3*>(a);
    fStartTime = Now();
    fStart = ends[0];
    fEnd = ends[1];
    fStep = fEnd - fStart;
    fLifetime = *static_cast<const float*>(b);
    const int32_t points = PointsOf(fStart, fEnd);
    if (points == 0)
        return 0;
    fPoints.reset(new (std::nothrow) tVector3[static_cast<std::size_t>(points)]);
    fWeights.reset(new (std::nothrow) float[static_cast<std::size_t>(points)]);
    if (fPoints == nullptr || fWeights == nullptr) {
        fPoints.reset();
        fWeights.reset();
        return 0;
    }
    fNumPoints = points;
    // The points bound points - 1 steps: a length of 2.5 gives 10 points and 9 steps of about
    // 0.28.
    fStep = fStep * (1.0f / static_cast<float>(points - 1));
    fJitter = fStep.mLength();
    for (int32_t i = 0; i < points; ++i) {
        // Half a turn, 4096 units, is spread over the arc: five points get about 0, 0.71, 1, 0.71
        // and 0, which holds the ends still.
        fWeights[static_cast<std::size_t>(i)] = SinTable(static_cast<int16_t>((i * 4096) / (points - 1)));
        fPoints[static_cast<std::size_t>(i)] = fStart + fStep * static_cast<float>(i);
    }
    return 1;
}

void tETrait_ElectricSpark::Update()
{
    if (fPoints != nullptr && Now() - fStartTime <= static_cast<double>(fLifetime)) {
        tEntityMgr& manager = TraitWorld(*this);
        for (int32_t i = 0; i < fNumPoints; ++i) {
            const float reach = fJitter * fWeights[static_cast<std::size_t>(i)];
            const float x = manager.LocalUnitFloat() - 0.5f;
            const float y = manager.LocalUnitFloat() - 0.5f;
            const float z = manager.LocalUnitFloat() - 0.5f;
            // Starts from the straight line each time, so the random offsets never add up.
            fPoints[static_cast<std::size_t>(i)] =
                fStart + fStep * static_cast<float>(i) + tVector3{x * reach, y * reach, z * reach};
        }
        return;
    }
    LeaveOwnerAndDelete(this);
}

const tMatrix4* tETrait_ElectricSpark::Placement() const
{
    return TraitPlacement(*this, fMatrixSource, fMatrixContext);
}

void tETrait_ElectricSpark::Draw(tView3D* view)
{
    if (fPoints != nullptr && Placement() != nullptr)
        EntityPresentation().DrawElectricSpark(*this, view);
}
