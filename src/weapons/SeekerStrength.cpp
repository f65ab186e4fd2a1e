/*
 * Turns a plasma torpedo's hit points into a strength that falls in steps over its flight.
 * SeekerStrengthAtRange divides a range fraction by the kind's range factor and hands the quotient
 * to SeekerStrength, which scans the step table of that kind. The tables are constant, so no call
 * depends on another.
 */
#include "weapons/SeekerStrength.h"

namespace nWeapons {

namespace {

struct tStrengthStep {
    float fBelow;
    float fFactor;
};

struct tStrengthTable {
    const tStrengthStep* fSteps;
    int32_t fCount;
};

// Steps must rise by fBelow, since the scan takes the first one above t. The counts in
// StrengthTableOf must match these lengths.
constexpr tStrengthStep kStrength0[] = {{0.3548f, 1.0f}, {0.5161f, 0.7f}, {0.6774f, 0.5f},
                                        {0.8387f, 0.4f}, {0.9355f, 0.2f}, {0.9677f, 0.1f}};
constexpr tStrengthStep kStrength1[] = {
    {0.4231f, 1.0f}, {0.6154f, 0.73334f}, {0.8077f, 0.5f}, {0.9231f, 0.333334f}, {0.9615f, 0.16667f}};
constexpr tStrengthStep kStrength2[] = {{0.5238f, 1.0f}, {0.7619f, 0.75f}, {0.9048f, 0.5f}, {0.9524f, 0.25f}};
constexpr tStrengthStep kStrength3[] = {{0.375f, 1.0f}, {0.6875f, 0.75f}, {0.8125f, 0.5f}, {0.9375f, 0.25f}};
constexpr tStrengthStep kStrength5[] = {{0.375f, 1.0f}, {0.6875f, 0.8f}, {0.8125f, 0.5f}, {0.9375f, 0.2f}};

tStrengthTable StrengthTableOf(int32_t kind)
{
    switch (kind) {
    case 0:
        return {kStrength0, 6};
    case 1:
        return {kStrength1, 5};
    case 2:
        return {kStrength2, 4};
    case 3:
    case 4:
        return {kStrength3, 4};
    case 5:
    case 28:
        return {kStrength5, 4};
    default:
        return {nullptr, 0};
    }
}

}  // namespace

int32_t SeekerStrength(int32_t hitPoints, int32_t kind, float t)
{
    const tStrengthTable table = StrengthTableOf(kind);
    if (table.fSteps == nullptr)
        return 0;
    const int32_t base = hitPoints / 128;
    for (int32_t i = 0; i < table.fCount; ++i)
        if (t < table.fSteps[i].fBelow)
            return static_cast<int32_t>(static_cast<float>(base) * table.fSteps[i].fFactor);
    // Past the last threshold 1 remains, whatever the hit points.
    return 1;
}

float SeekerRangeFactor(int32_t kind)
{
    switch (kind) {
    case 0:
        return 0.96875f;
    case 1:
        return 0.8125f;
    case 2:
        return 0.65625f;
    case 3:
    case 4:
    case 5:
    case 28:
        return 0.5f;
    default:
        return 1.0f;
    }
}

int32_t SeekerStrengthAtRange(int32_t hitPoints, int32_t kind, float rangeFraction)
{
    const float quotient = rangeFraction / SeekerRangeFactor(kind);
    if (quotient >= 1.0f)
        return 0;
    return SeekerStrength(hitPoints * 128, kind, quotient);
}

}  // namespace nWeapons
