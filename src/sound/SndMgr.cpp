/*
 * Holds the manager pointer that SndMgr() hands out, never null.
 */
#include "sound/SndMgr.h"

#include <new>

namespace {

tSndMgr_None gSilent;
tSndMgr_Base* gCurrent = &gSilent;

}  // namespace

tSndMgr_Base* SndMgr()
{
    return gCurrent;
}

void SetSndMgr(tSndMgr_Base* manager)
{
    if (manager)
        gCurrent = manager;
}

tSndMgr_None& SilentSndMgr()
{
    return gSilent;
}

void ResetSndMgr()
{
    // Rebuilt in place, so its address stays valid while its volumes return to 100.
    gSilent.~tSndMgr_None();
    new (&gSilent) tSndMgr_None();
    gCurrent = &gSilent;
}
