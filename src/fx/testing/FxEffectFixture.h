#pragma once
// Test support: the visuals' fixture with the effect clock set by hand, a call view and
// the effect system emptied after each test.
#include "fx/FxSystem.h"
#include "fx/testing/FxCallView.h"
#include "fx/testing/FxTestSupport.h"

#include <string>

namespace nFxTest {

class FxEffectTest : public FxTest {
protected:
    void TearDown() override
    {
        tFxSystem::Cleanup();
        tFxSystem::SetSphereTest({});
        tFxSystem::SetGameTime({});
        tFxSystem::SetGameRate({});
        tFxSystem::fCameraMatrix = tMatrix4{1};
        FxTest::TearDown();
    }
    // A grey 8 × 8 texture of assets/textures.
    void WriteTexture(const std::string& file) { Write("assets/textures/" + file, SolidBmp("#808080")); }

    tFxClock fClock;
    tFxCallView fView;
};

}  // namespace nFxTest
