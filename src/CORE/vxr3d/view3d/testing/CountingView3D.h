#pragma once
// Test support: the recording view with its three drawing slots reduced to counting, so
// that a benchmark times the shared front end alone, and a quiet form of it that keeps
// no texts either. Header only.
#include "CORE/vxr3d/view3d/testing/RecordingView3D.h"

#include <cstdint>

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

// The counting view without the recording view's log of state changes, whose texts
// allocate: for benchmarks and tests that count what the drawing code itself allocates.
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
