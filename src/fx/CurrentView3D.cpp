/*
 * Keeps one process-wide pointer, null at first, stored and returned unchanged.
 */
#include "fx/CurrentView3D.h"

namespace {

tView3D* gCurrentView = nullptr;

}  // namespace

tView3D* GetCurrentView3D()
{
    return gCurrentView;
}

void SetCurrentView3D(tView3D* view)
{
    gCurrentView = view;
}
