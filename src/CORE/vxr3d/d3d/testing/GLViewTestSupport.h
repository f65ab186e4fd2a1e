#pragma once
// Test support for the hardware view: an emulated device list (installed while it
// lives) and a fixture with the counting GL device, one primary hardware device with
// the usual modes, a window that is never shown, and the view created and released.
#include "CORE/vxr3d/d3d/D3DDevices.h"
#include "CORE/vxr3d/d3d/D3DViewMgr.h"
#include "platform/Window.h"
#include "platform/testing/CountingGLDevice.h"

#include <gtest/gtest.h>
#include <vector>

class tEmulatedDevices : public tD3DDeviceSource {
public:
    tEmulatedDevices() { SetD3DDeviceSource(this); }
    ~tEmulatedDevices() override { SetD3DDeviceSource(nullptr); }

    bool mDrivers(std::vector<tD3DDriverReport>& drivers) override
    {
        drivers = fDrivers;
        return !fDrivers.empty();
    }
    int32_t mDesktopBits() override { return fDesktopBits; }

    static tD3DDeviceDesc HardwareDesc()
    {
        tD3DDeviceDesc desc;
        desc.fGuid = kGLHardwareDevice;
        desc.fHardware = true;
        desc.fMiscCaps = tD3DDeviceDesc::kMiscMaskZ;
        desc.fSrcBlendCaps = 0x7FF;
        desc.fDestBlendCaps = 0x3FF;
        desc.fAlphaCmpCaps = tD3DDeviceDesc::kCmpGreater | tD3DDeviceDesc::kCmpGreaterEqual;
        desc.fRenderDepths = tD3DDeviceDesc::kDepth16 | tD3DDeviceDesc::kDepth24 | tD3DDeviceDesc::kDepth32;
        return desc;
    }
    static tD3DDriverReport Primary(std::vector<tD3DMode> modes, tD3DDeviceDesc desc = HardwareDesc())
    {
        tD3DDriverReport driver;
        driver.fDescription = "Primary";
        driver.fModes = std::move(modes);
        driver.fDevices.push_back({"Emulated GL", desc});
        return driver;
    }

    std::vector<tD3DDriverReport> fDrivers;
    int32_t fDesktopBits = 32;
};

inline uint32_t ProbeMet()
{
    return 0x600;
}
inline uint32_t ProbeNotMet()
{
    return 0x500;
}

class GLViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDirectXProbe(&ProbeMet);
        fDevices.fDrivers.push_back(
            tEmulatedDevices::Primary({{640, 480, 16, 60}, {640, 480, 32, 60}, {800, 600, 16, 75}}));
        fView = static_cast<tD3DViewMgr*>(CreateDirect3DView());
        ASSERT_NE(fView, nullptr);
    }
    void TearDown() override
    {
        while (tD3DViewMgr::ReferenceCount() > 0)
            tD3DViewMgr::Instance()->mRelease();
        SetDirectXProbe(nullptr);
    }
    void OpenWindowed(bool depth = true)
    {
        fView->mSetDevice(0);
        ASSERT_TRUE(fView->mOpenWindowed(&fWindow, nullptr, nullptr, depth));
        fGL.ClearLog();
    }
    // A pixel-exact projection: vertex (x, y) lands on pixel (x, y) with w = 1.
    void PixelProjection() { fView->mSetPixelOrtho(-1.0f, 1.0f); }

    nTesting::tCountingGLDevice fGL;
    tEmulatedDevices fDevices;
    nPlatform::tWindow fWindow;
    tD3DViewMgr* fView = nullptr;
};
