/*
 * Answers the entity core from the process's own globals: its clock, random sequences, sound
 * manager and installed presentation. The tEntityLocalPresentation defaults defined here also
 * serve other bindings that do not override them. The accessors hand out the shared objects a new
 * tEntityServices points to.
 */
#include "entity/binding/EntityProcessServices.h"

#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "Vantor/Base/Debug/Say.h"
#include "entity/binding/EntityPresentation.h"
#include "entity/binding/EntityServices.h"
#include "entity/core/EntityRandom.h"
#include "lockstep/RandomSequence.h"
#include "platform/Clock.h"
#include "sound/SndMgr.h"

tSndMgr_Base& tEntityLocalPresentation::Sound()
{
    return *SndMgr();
}

t3DVisual* tEntityLocalPresentation::LoadModel(const char* name)
{
    // Looked up at each call, so a presentation installed later takes effect at once.
    return EntityPresentation().LoadModel(name);
}

void tEntityLocalPresentation::Trace(const char* line)
{
    // The channel throws while no debug part is started; a trace line is never worth
    // failing the caller for.
    try {
        // The "%s" keeps percent signs in the line from being read as formats.
        gGlobalSay.mPrintf("%s", line);
    } catch (...) {
    }
}

double tEntityProcessServices::RealMicros() const
{
    return static_cast<double>(nPlatform::MonotonicMicros());
}

tSequencePart& tEntityProcessServices::SharedSequence()
{
    // gRandom must be set before the first draw.
    return *gRandom;
}

tCRandomSequence& tEntityProcessServices::EntitySequence()
{
    return EntityRandom();
}

tCRandomSequence& tEntityProcessServices::SetupSequence()
{
    return SetupRandom();
}

float tEntityProcessServices::LocalUnitFloat()
{
    return RandomUnitFloat();
}

tEntityProcessServices& EntityProcessServices()
{
    // Never deleted, so it stays usable while other statics are destroyed at exit.
    static tEntityProcessServices* services = new tEntityProcessServices;
    return *services;
}

namespace {

class tNoCaptains final : public tEntityCaptains {
public:
    bool PredictedPath(int32_t, int32_t, int32_t, float& time, float& distance) const override
    {
        time = distance = 0.0f;
        return false;
    }
    int32_t CaptainCommandKind(const tEntity&) const override { return -1; }
    bool CaptainDestination(const tEntity&, tVector3&) const override { return false; }
};

}  // namespace

tEntityCaptains& EntityProcessCaptains()
{
    static tNoCaptains* captains = new tNoCaptains;
    return *captains;
}
