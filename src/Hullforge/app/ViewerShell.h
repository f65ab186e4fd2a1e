#pragma once
// The viewer's application object: it starts the engine parts and the file system while
// the window is made, makes the window resizable, starts the 3D application, hands it
// every key, command and mouse event and each idle turn, and shuts down in order. The
// viewer never refuses a second copy. Main thread only.
#include "Hullforge/app/ViewerApp3d.h"
#include "Vantor/UI/App/Application.h"

#include <cstdint>

namespace nHullscope {

class tMyApp : public tApplication {
public:
    static constexpr int32_t kClientWidth = 1366;
    static constexpr int32_t kClientHeight = 768;

    ~tMyApp() override;
    bool mInit() override;
    bool mShutdown() override;
    int32_t mGetWindowWidth() override { return kClientWidth; }
    int32_t mGetWindowHeight() override { return kClientHeight; }
    bool mOnCommand(uint16_t id) override;
    // Keys reach mOnKeyDown as the key translation names them (letters upper-case).
    bool mUsesRawKeys() override { return true; }
    bool mOnKeyDown(int32_t key) override;
    bool mOnChar(int32_t character) override;
    bool mOnMouse(int32_t x, int32_t y, uint32_t flags, int32_t kind) override;
    bool mRunsWhenInactive() override { return false; }
    bool mIdle() override;

    tTestApp3d& mTest3D() { return fTest3D; }
    bool mIsQuitting() const { return fQuitting; }

    // Makes the application reachable through GetApplication; null removes it.
    static void Install(tMyApp* app);

private:
    tTestApp3d fTest3D;
    bool fQuitting = false;
    bool fPartsStopped = false;
};

// The second-instance query of the run loop: the viewer always answers no other copy.
bool NeverRefuseSecondInstance();

}  // namespace nHullscope
