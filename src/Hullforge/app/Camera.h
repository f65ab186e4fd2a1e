#pragma once
// The viewer's zoom: a right drag changes it by 1.0 per 100 pixels (downwards farther),
// never below 0; the keys step it by 0.05. The camera sits at −4 × radius × zoom on the
// view axis, so zoom 0 puts it at the model's centre. Main thread only.
#include <cstdint>

class tViewerZoom {
public:
    // Right press / move: true when the event was a zoom step. A move without the
    // right button held ends the drag and is left to the trackball.
    bool mMouseEvent(int32_t y, uint32_t buttons, int32_t kind);
    // '-': farther, only when the zoom is not 0. '=': nearer, only while above 0.
    bool mStepFarther();
    bool mStepNearer();
    void mReset() { fZoom = 1.0f; }

    float mZoom() const { return fZoom; }
    void mSetZoom(float zoom) { fZoom = zoom; }
    bool mIsDragging() const { return fDragging; }

    static float Distance(float radius, float zoom) { return -4.0f * radius * zoom; }

private:
    bool fDragging = false;
    int32_t fDragY = 0;
    float fDragStart = 0.0f;
    float fZoom = 1.0f;
};
