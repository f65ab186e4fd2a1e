/*
 * A seeker that stops its effect ahead of the base destruction and gives its light a fixed range.
 */
#include "entity/VortaneSeeker.h"

#include <new>

#include "fx/FxBase.h"

tEntity_VortaneSeeker* AllocateVortaneSeeker() { return new (std::nothrow) tEntity_VortaneSeeker(); }

void tEntity_VortaneSeeker::Destroy()
{
    if (!fIsAlive)
        return;
    if (fEffect != nullptr)
        fEffect->Stop();
    tEntity_Seeker::Destroy();
}

void tEntity_VortaneSeeker::GetLight(int32_t index, tEntityLight& light) const
{
    tEntity_Seeker::GetLight(index, light);
    // Set after the base call, so 5 is what stands.
    light.fRange = 5.0f;
}
