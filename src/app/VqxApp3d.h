#pragma once
// The game's 3D application: the start-up sequence (mInit), one ordered frame per idle
// turn (mFrame) and the ordered shutdown whose steps are isolated from each other
// (mShutdown); the window's keys, characters, mouse buttons and command line go to the
// game-state manager. The steps of other subsystems go through their hooks
// (ShellHooks.h). Main thread only.
#include "app/App3dBase.h"

#include <cstdint>

class tApplication;

// The [3D] settings start-up reads for the visuals.
struct tVisualSettings {
    bool fBackdrop = true;
    int32_t fSpaceDust = 2;
    bool fShipStacking = true;
    float fAmbientLight = 0.30f;
};
tVisualSettings& GetVisualSettings();

// The client size of a [3D] lowres value.
void LowResClientSize(uint32_t lowres, int32_t& width, int32_t& height);
// An ambientlighting text as the light level: converted and clamped to 0.0 to 0.5.
float AmbientLightOf(const char* text);

class tVqxApp3d : public tApp3dBase {
public:
    static constexpr uint32_t kScreenshotIntervalMs = 5000;

    using tTickSource = uint32_t (*)();

    tVqxApp3d() = default;
    ~tVqxApp3d() override = default;

    void mPreRender(tView3D* view) override;
    void mOverlayBegin(tGLSurface* surface) override;
    void mRender3D(tView3D* view) override;
    void mDraw2D(tGLSurface* surface) override;
    void mBeforePresent() override;
    void mAfterPresent() override;
    void mAttachView(tView3D* view) override;
    void mDetachView(tView3D* view) override;
    void mShutdown() override;
    bool mFrame() override;
    bool mKeyDown(int32_t key) override;
    bool mKeyUp(int32_t character) override;
    bool mMouseButton(int32_t x, int32_t y, uint32_t w, int32_t button) override;
    virtual bool mInit(tApplication* app);
    virtual bool mCommandLine(const char* text);

    bool mDepthBuffer() const { return fDepthBuffer; }
    bool mScreenshotRequested() const { return fScreenshotRequested; }
    // The clock of the screenshot interval (the system tick count; tests put their own).
    void mSetTickSource(tTickSource source) { fTicks = source; }

    // The copy the screenshot writer gets: 24-bit, rows padded to 4 bytes.
    static bool CopySurface(tGLSurface* source, struct tScreenshotCopy& copy);

private:
    bool fViewChanged = true;
    bool fDepthBuffer = false;
    bool fScreenshotRequested = false;
    int32_t fScreenshotAllowed = -1;
    bool fScreenshotTaken = false;
    uint32_t fLastScreenshot = 0;
    tTickSource fTicks = nullptr;
};
