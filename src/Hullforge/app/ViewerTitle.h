#pragma once
// The texts the viewer shows about its model: the overlay line, the frame-rate text and
// the window title. The title is rebuilt only when what it shows changes or more than
// 500,000 µs of clock time have passed since the last one; without a model it goes back
// to "Hullforge" once. Main thread only.
#include <cstdint>
#include <optional>
#include <string>

struct tViewerStatus {
    bool fHasModel = false;
    int32_t fLODCount = 0;
    int32_t fCurrentLOD = 0;  // the model's index, from 0
    bool fAutoLOD = true;
    bool fZBuffer = true;
    float fZoom = 1.0f;
    float fDistance = 0.0f;  // −mGetDistance()
    float fFramesPerSecond = 0.0f;
};

// "[AutoLOD] LOD count = 3, current LOD = 1, ZBuffer=on" (or "[ForcedLOD] …").
std::string OverlayText(const tViewerStatus& status);
// "FPS: %3d.%d" of the rate truncated to tenths.
std::string FrameRateText(float framesPerSecond);

class tViewerTitle {
public:
    static constexpr double kRefreshMicroseconds = 500000.0;

    // The new title when it must change at clock time now (microseconds), else none.
    std::optional<std::string> mUpdate(const tViewerStatus& status, double now);

private:
    double fLastTime = 0.0;
    int32_t fAuto = 0xFF;
    int32_t fLODCount = -1;
    int32_t fCurrentLOD = -1;
    int32_t fZBuffer = 0xFF;
    float fZoom = 0.0f;
};
