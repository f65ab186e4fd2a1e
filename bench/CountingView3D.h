#pragma once
// Benchmark support: the counting views (CORE/vxr3d/view3d/testing/CountingView3D.h) and
// the effects benchmarks' view set-up.
#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/view3d/testing/CountingView3D.h"

// The effects benchmarks' view: 640 x 480, a 45-degree perspective, every capability and
// the camera moved by (1, 2, -3).
inline void OpenEffectsView(tCountingView3D& view)
{
    view.mOpen(640, 480);
    view.mSetPerspective(45.0f, 1.0f, 1000.0f);
    view.fCaps = 63;
    tMatrix4 camera{1};
    camera.mTranslateGlobal(1.0f, 2.0f, -3.0f);
    view.mSetCameraMatrix(&camera);
}
