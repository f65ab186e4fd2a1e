#pragma once
// Benchmark support: the recording view with its three drawing slots reduced to
// counting, so that a benchmark times the shared front end alone.
#include <cstdint>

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
