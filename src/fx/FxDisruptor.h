#pragma once
// tFx_Disruptor: a disruptor bolt in flight, two crossed strips 15 units long along its
// direction of travel, turning 256 times about it over the owner's progress, with a glow
// at the front end. Setup takes the bolt's position, its velocity (only the direction
// counts) and the progress. Stop hides it for good and lets the next pass delete it.
#include "fx/present/FxBase.h"

class tFx_Disruptor : public tFx_Attached<tFx_SegmentSetup> {
public:
    static constexpr float kHalfLength = 7.5f;
    static constexpr float kHalfWidth = 0.225f;
    static constexpr float kGlowHalfSize = 0.225f;
    static constexpr float kGlowAhead = 3.75f;

    // Null when allocation fails; not started.
    static tFx_Disruptor* Create();

    void Draw(tView3D& view) override;
    void Stop() override;

private:
    tFx_Disruptor();
};
