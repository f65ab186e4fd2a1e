#pragma once
// Benchmark support: the recording view with its three drawing slots reduced to
// counting, so that a benchmark times the shared front end alone.
#include <cstdint>

#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/view3d/testing/RecordingView3D.h"

class tCountingView3D : public tRecordingView3D {
public:
    bool mDrawClippedPolygon(int32_t count, uint32_t, uint32_t, bool) override
    {
        fDrawn += static_cast<uint64_t>(count);
        return true;
    }
    bool mDrawClippedLine(uint32_t) override { return true; }
    bool mDrawPoints(uint32_t, int32_t) override { return true; }
    uint64_t fDrawn = 0;
};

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

// The counting view without the recording view's log of state changes, whose texts
// allocate: for benchmarks that count what the drawing code itself allocates.
class tQuietCountingView3D : public tCountingView3D {
public:
    bool mSetBlending(bool on) override
    {
        const bool previous = fBlendingOn;
        fBlendingOn = on;
        return previous;
    }
    bool mGetBlending() override { return fBlendingOn; }
    bool mSetBlendFactors(uint32_t, uint32_t) override { return true; }
    bool mSetAdditive(bool on) override { return tView3DExt::mSetAdditive(on); }
    bool mSetLighting(bool on) override { return tView3DExt::mSetLighting(on); }
    void mSetTextureCombine(int32_t) override {}

private:
    bool fBlendingOn = false;
};
