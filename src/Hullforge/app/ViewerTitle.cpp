/*
 * Formats a tViewerStatus into the viewer's texts. OverlayText and FrameRateText depend on their
 * arguments alone, while mUpdate compares the status with the values behind its last title and
 * returns none if nothing calls for a new one.
 */
#include "Hullforge/app/ViewerTitle.h"

#include <cstdio>

namespace {

const char* Prefix(bool autoLOD)
{
    return autoLOD ? "[AutoLOD]" : "[ForcedLOD]";
}

}  // namespace

std::string OverlayText(const tViewerStatus& status)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s LOD count = %d, current LOD = %d, ZBuffer=%s", Prefix(status.fAutoLOD),
                  status.fLODCount, status.fCurrentLOD + 1, status.fZBuffer ? "on" : "off");
    return text;
}

std::string FrameRateText(float framesPerSecond)
{
    // The cast cuts instead of rounding: 59.96 becomes 599 tenths, shown as 59.9.
    const int32_t tenths = static_cast<int32_t>(framesPerSecond * 10.0f);
    char text[48];
    std::snprintf(text, sizeof text, "FPS: %3d.%d", tenths / 10, tenths % 10);
    return text;
}

std::optional<std::string> tViewerTitle::mUpdate(const tViewerStatus& status, double now)
{
    if (!status.fHasModel) {
        // A level count of -1 stands for no model. A new object starts with it, so its first call
        // without a model returns none.
        if (fLODCount == -1)
            return std::nullopt;
        fAuto = 0xFF;
        fZBuffer = 0xFF;
        fLODCount = -1;
        fCurrentLOD = -1;
        return std::string("Hullforge");
    }
    const int32_t autoFlag = status.fAutoLOD ? 1 : 0;
    const int32_t zBuffer = status.fZBuffer ? 1 : 0;
    const int32_t current = status.fCurrentLOD + 1;
    // Distance and frame rate are not compared; a change in them alone waits until more than
    // 500,000 µs have passed.
    if (!(now - fLastTime > kRefreshMicroseconds) && status.fLODCount == fLODCount && autoFlag == fAuto &&
        current == fCurrentLOD && zBuffer == fZBuffer && status.fZoom == fZoom)
        return std::nullopt;
    fLastTime = now;
    fLODCount = status.fLODCount;
    fAuto = autoFlag;
    fCurrentLOD = current;
    fZBuffer = zBuffer;
    fZoom = status.fZoom;
    char text[256];
    std::snprintf(text, sizeof text, "%s LOD count = %d, current LOD = %d, ZBuffer=%s, Dist: %f, FPS: %f",
                  Prefix(status.fAutoLOD), status.fLODCount, current, status.fZBuffer ? "on" : "off",
                  static_cast<double>(status.fDistance), static_cast<double>(status.fFramesPerSecond));
    return std::string(text);
}
