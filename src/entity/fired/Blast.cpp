/*
 * Gives blasts and beams a common life: an owned effect, an age fraction worked out from whichever
 * clock the caller passes, and a place in the spatial grid. The radius is the age fraction times
 * the size of the effect's kind, so taking the effect, ageing and streaming each refresh the grid
 * afterwards; without that, queries would use an outdated size. Reaching full age destroys the
 * entity, and its destructor finishes the effect.
 */
#include "entity/fired/Blast.h"

#include "common/DataStore/FieldStream.h"
#include "fx/present/FxBase.h"

tEntity_Blast::tEntity_Blast(tEntityMgr& manager, const char* heading, uint32_t classification) : fHeading(heading)
{
    fManager = &manager;
    AddClassification(classification);
}

tEntity_Blast::~tEntity_Blast()
{
    FinishEffect(fEffect);
}

void tEntity_Blast::FinishEffect(tFx_Base*& effect)
{
    if (effect != nullptr)
        effect->Finish();
    // Clearing the caller's pointer makes a second call harmless.
    effect = nullptr;
}

void tEntity_Blast::TakeEffect(tFxKind kind, tFx_Base* effect)
{
    fEffect = effect;
    fRadius = FxScaleOf(kind);
    FollowInGrid();
}

bool tEntity_Blast::Age(double now, double duration)
{
    fScale = static_cast<float>((now - fBirthTime) / duration);
    FollowInGrid();
    if (fScale < 1.0f)
        return true;
    Destroy();
    return false;
}

void tEntity_Blast::FillLight(tEntityLight& light, int32_t kind, const tVector3& position, float factor, float reach,
                              const tVector3& colour) const
{
    light.fKind = kind;
    light.fPosition = position;
    // With a factor of 2 the light is out at half age.
    const float range = fScale < 0.0f ? 0.0f : (1.0f - factor * fScale) * reach;
    light.fRange = range > 0.0f ? range : 0.0f;
    light.fRed = colour.fX;
    light.fGreen = colour.fY;
    light.fBlue = colour.fZ;
}

// The birth time goes as a plain 8-byte float.
void tEntity_Blast::Stream(tFieldStream& stream, uint32_t mode)
{
    tEntity::Stream(stream, mode);
    stream.EndBlock(mode);
    stream.BeginBlock(fHeading, mode);
    stream.IncreaseDepth();
    StreamFieldDouble(fBirthTime, stream, mode, "fBirthTime");
    StreamFieldFloat(fScale, stream, mode, "fScale");
    stream.DecreaseDepth();
    FollowInGrid();
}
