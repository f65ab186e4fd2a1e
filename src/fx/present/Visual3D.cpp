/*
 * Counts a visual's references down for mRelease.
 */
#include "fx/present/Visual3D.h"

int32_t t3DVisual::mDropRef()
{
    // An extra drop changes nothing, so mRelease answers false.
    if (fRefCount < 1)
        return 0;
    return --fRefCount == 0 ? -1 : fRefCount;
}
