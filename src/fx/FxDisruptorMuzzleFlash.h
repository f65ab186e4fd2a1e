#pragma once
// tFx_DisruptorMuzzleFlash: the flash where a disruptor bolt was launched, a camera-facing
// flipbook of 8 frames played once over its duration of the effect clock from its
// construction. Placed by point setup. It is active until stopped or played out; its
// owner stops it then, and Stop lets the next pass delete it.
#include "fx/present/FxBase.h"

class tFx_DisruptorMuzzleFlash : public tFx_PointSetup {
public:
    static constexpr float kHalfSize = 1.5f;

    // Null when allocation fails; not started. duration in seconds.
    static tFx_DisruptorMuzzleFlash* Create(float duration);

    void Draw(tView3D& view) override;
    bool IsActive() override;
    void Stop() override;

    // The frame (0..7) shown now, or -1 once played out.
    int32_t Frame() const;

private:
    explicit tFx_DisruptorMuzzleFlash(float duration);

    float fDuration;
    float fStartTime;
    bool fAlive = true;
};
