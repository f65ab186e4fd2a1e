#pragma once
// Test support of the reticles: a texture manager answering by name and logging its
// loads, fixed process and effect clocks, a screen matrix of a 100-pixel focal length
// about (400, 300), and a fixture that binds them, resets the units it knows and places
// a target of radius 40 100 units in front of the eye (R = S = 40 at (400, 300)).
#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/view3d/testing/CallRecordingView3D.h"
#include "battle/screen/DrakethRedicle.h"
#include "battle/screen/HudInterference.h"
#include "battle/screen/PardaxiRedicle.h"
#include "battle/screen/QEHRedicle.h"
#include "battle/screen/RuvashRedicle.h"
#include "battle/screen/SevraniRedicle.h"
#include "battle/screen/TacticalRenderPass.h"
#include "battle/screen/TargetRedicle.h"
#include "battle/screen/TovashiRedicle.h"
#include "battle/screen/VehlaniRedicle.h"
#include "battle/screen/VessoriRedicle.h"
#include "entity/testing/EntityFakes.h"
#include "fx/VQXTexMgr.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace nRedicleTest {

using namespace tState_Namespace_Tactical;

inline constexpr uint32_t kClean = 11, kNoise1 = 12, kNoise2 = 13, kQEHSheet = 21, kPardaxiClean = 31,
                          kPardaxiNoise1 = 32, kPardaxiNoise2 = 33, kTovashiSheet = 41, kNoices1 = 51, kNoices2 = 52,
                          kVessoriCircle = 61;

// Textures by name; the loads as "name uploadNow flag parameter".
class tRedicleTextures : public tVQXTexMgr {
public:
    int32_t mRelease(uint32_t) override { return 0; }
    uint32_t mLoad(const char* name, uint8_t uploadNow, uint8_t texFlag, uint32_t texParam) override
    {
        fLoads.push_back(std::string(name) + " " + std::to_string(uploadNow) + " " + std::to_string(texFlag) + " " +
                         std::to_string(texParam));
        const auto found = fHandles.find(name);
        return found != fHandles.end() ? found->second : 0;
    }
    void mUpload(uint32_t) override {}
    bool mIsPending(uint32_t) override { return false; }

    std::map<std::string, uint32_t> fHandles;
    std::vector<std::string> fLoads;
};

class tRedicleClocks : public tRedicleServices {
public:
    double mProcessSeconds() override { return fSeconds; }
    float mEffectTime() override { return fEffect; }
    double fSeconds = 100.0;
    float fEffect = 2.0f;
};

// A 100-pixel focal length about the centre (400, 300) of an 800 x 600 window, w the
// distance in front of the eye (which looks down -z): a point 100 ahead maps its x and y
// offsets to pixels one to one, y growing downward.
inline constexpr float kScreenElements[16] = {100, 0, -400, 0, 0, -100, -300, 0, 0, 0, 0, 1, 0, 0, -1, 0};

inline std::vector<float> Elements(const tMatrix4& m)
{
    std::vector<float> elements;
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column)
            elements.push_back(m.mGetElement(row, column));
    return elements;
}

// Every unit's sheets unloaded, last target forgotten and state at its start values.
inline void ResetRedicleUnits()
{
    for (bool outlined : {false, true}) {
        for (tRedicleSheets* sheets :
             {&VehlaniSheets(outlined), &QEHSheets(outlined), &PardaxiSheets(), &TovashiSheets(outlined),
              &DrakethSheets(outlined), &SevraniSheets(outlined), &RuvashSheets(), &VessoriSheets(outlined)}) {
            sheets->fLoaded = false;
            sheets->fHandles.fill(tRedicleSheets::kNotLoaded);
        }
    }
    VehlaniRedicle().fLastTargetID = -1;
    QEHRedicle().fLastTargetID = -1;
    PardaxiRedicle().fLastTargetID = -1;
    TovashiRedicle().fLastTargetID = -1;
    DrakethRedicle().fLastTargetID = -1;
    SevraniRedicle().fLastTargetID = -1;
    RuvashRedicle().fLastTargetID = -1;
    VessoriRedicle().fLastTargetID = -1;
    VehlaniUnitState() = tRedicleUnitState{};
    QEHUnitState() = tRedicleUnitState{};
    PardaxiUnitState() = tRedicleUnitState{};
    TovashiUnitState() = tRedicleUnitState{};
    DrakethUnitState() = tRedicleUnitState{};
    SevraniUnitState() = tRedicleUnitState{};
    RuvashUnitState() = tRedicleUnitState{};
    RuvashLockProgress() = 1.0f;
    VessoriUnitState() = tRedicleUnitState{};
}

class Redicles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetHudInterference();
        SetRedicleServices(&fClocks);
        fKeptTextures = gVQXTexMgr;
        gVQXTexMgr = &fTextures;
        fTextures.fHandles = {{"assets/textures/TargetingRedicles.bmp", kClean},
                              {"assets/textures/TargetingRedicles-noise1.bmp", kNoise1},
                              {"assets/textures/TargetingRedicles-noise2.bmp", kNoise2},
                              {"assets/textures/QEHRedicle.bmp", kQEHSheet},
                              {"assets/textures/P-crosshair-bar.bmp", kPardaxiClean},
                              {"assets/textures/P-crosshair-bar-noise1.bmp", kPardaxiNoise1},
                              {"assets/textures/P-crosshair-bar-noise2.bmp", kPardaxiNoise2},
                              {"assets/textures/TovashiReticles.bmp", kTovashiSheet},
                              {"assets/textures/TargetingRedicles-noices1.bmp", kNoices1},
                              {"assets/textures/TargetingRedicles-noices2.bmp", kNoices2},
                              {"assets/textures/VessoriRedicleCircle.bmp", kVessoriCircle}};
        ResetRedicleUnits();
        Publish(false, -1.0f);
        fView.mOpen(800, 600);
        fBody.SetPosition({0.0f, 0.0f, -100.0f});
        fBody.SetRadius(40.0f);
        fView.mForgetCalls();
    }
    void TearDown() override
    {
        gVQXTexMgr = fKeptTextures;
        SetRedicleServices(nullptr);
        ResetPublishedFrame();
        ResetHudInterference();
    }
    static void Publish(bool flip, float previousDrawTime)
    {
        tPublishedFrame frame;
        frame.fCamera.mSetIdentity();
        frame.fCamera.mTranslateLocal(0.0f, 0.0f, 0.0f);
        frame.fScreen = tMatrix4(kScreenElements);
        frame.fNoiseFlip = flip;
        frame.fPreviousDrawTime = previousDrawTime;
        SetPublishedFrameForTesting(frame);
    }
    std::vector<std::string> Named(const char* name) const
    {
        std::vector<std::string> texts;
        for (const tViewCall& call : fView.mCallsNamed(name))
            texts.push_back(call.mText());
        return texts;
    }
    std::vector<tViewCall> Vertices() const { return fView.mCallsNamed("vertex"); }
    // A draw of the reticle at that time since the lock (taken at 100 s by a first
    // draw); the view keeps the calls of the second one.
    void DrawAt(tTargetRedicle& redicle, double sinceLock, int32_t level)
    {
        fClocks.fSeconds = 100.0;
        redicle.Draw(&fBody, &fView, level);
        fClocks.fSeconds = 100.0 + sinceLock;
        fView.mForgetCalls();
        redicle.Draw(&fBody, &fView, level);
    }

    tRedicleClocks fClocks;
    tRedicleTextures fTextures;
    tVQXTexMgr* fKeptTextures = nullptr;
    tCallRecordingView3D fView;
    nEntityTest::tProbeBody fBody{7};
};

}  // namespace nRedicleTest
