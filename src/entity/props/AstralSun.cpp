#include "common/DataStore/FieldStream.h"
#include "entity/binding/EntityPresentation.h"
#include "entity/core/WorldHash.h"
#include "entity/core/WorldHasher.h"
#include "entity/props/Astral.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kRates[5] = {8, 16, 32, 64, 128};

}  // namespace

tEntity_Astral_Sun::tEntity_Astral_Sun(tEntityMgr& manager) : tEntity_Astral(manager)
{
    AddProperty(kPropertyDrawn | kPropertyTargetable | kPropertyCollides);
    AddClassification(kEntityAsteroidOrSun);
    SetHealth(kHealth);
    SetRadius(kRadius);
}

void tEntity_Astral_Sun::SetAppearance(const char* text)
{
    SetUIName("STAR");
    SetModel(Manager().LoadModel(text));
    SetRadius(kRadius);
}

int32_t tEntity_Astral_Sun::RateAt(const tWorldProps& props, float s)
{
    // The bands from the outermost in: the innermost one the entity is inside decides.
    int32_t rate = 0;
    for (int32_t band = 0; band < 5; ++band)
        if (s < props.fSunBands[static_cast<std::size_t>(band)])
            rate = kRates[band];
    return rate;
}

void tEntity_Astral_Sun::AffectEntity(tPhysicalEntity& entity)
{
    if (!Affects(entity))
        return;
    tWorldProps& props = Manager().Props();
    if (!props.fSunBandsSet) {
        const float reach = GetRadius() + kReach;
        const float divisors[5] = {1.0f, 1.5f, 2.0f, 2.5f, 3.0f};
        for (int32_t band = 0; band < 5; ++band) {
            const float r = reach / divisors[band];
            props.fSunBands[static_cast<std::size_t>(band)] = r * r;
        }
        props.fSunBandsSet = true;
    }
    const tVector3 apart = entity.GetPosition() - fCurrPos;
    const float s = apart.fX * apart.fX + apart.fY * apart.fY + apart.fZ * apart.fZ;
    const int32_t rate = RateAt(props, s);
    fDamageAccumilator += static_cast<double>(Manager().FrameStep()) * rate;
    if (rate == 0 || fDamageAccumilator < rate / 4.0)
        return;
    Strike(entity, static_cast<int32_t>(fDamageAccumilator) + 1);
    fDamageAccumilator = 0.0;
}

void tEntity_Astral_Sun::CoronaAt(double t, int32_t& frame, int32_t& quadrant)
{
    const double cycles = t * 0.8;
    const double f = std::min(cycles - std::floor(cycles), 1.0);
    frame = std::min(static_cast<int32_t>(f * 4.0), 3);
    quadrant = static_cast<int32_t>(f * 16.0) % 4;
}

void tEntity_Astral_Sun::Draw(tView3D* view)
{
    EntityPresentation().DrawSunCorona(*this, view);
}

void tEntity_Astral_Sun::Stream(tFieldStream& stream, uint32_t mode)
{
    stream.EndBlock(mode);
    stream.BeginBlock("EntitySun:", mode);
    stream.IncreaseDepth();
    StreamFieldDouble(fLastCumTime, stream, mode, "fLastCumTime");
    StreamFieldDouble(fDamageAccumilator, stream, mode, "fDamageAccumilator");
    stream.DecreaseDepth();
}

void tEntity_Astral_Sun::HashState(tWorldHasher& hash, uint32_t parts) const
{
    hash.Add(fLastCumTime);
    // The heat gathers from where this machine holds the bodies near the star, and a copy
    // of a body another machine drives follows that machine's corrections: it is motion.
    // It decides only the strikes of the bodies driven here, which travel as damage.
    if ((parts & kWorldHashMotion) != 0)
        hash.Add(fDamageAccumilator);
}
