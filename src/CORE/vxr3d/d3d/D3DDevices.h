#pragma once
// The device table of the hardware view: the drivers and devices the machine offers,
// each device with the full-screen modes it can render at and a default mode. It is
// filled before each opening from a device source (the system's: one primary driver
// with one hardware device named by GL_RENDERER and the display's modes; tests give an
// emulated list), read by the view's device choosers, and freed again.
//
// Filling: modes under 640 pixels wide or under 16 bits per pixel are dropped, the rest
// sorted by width, height and depth; a device keeps the modes of its driver at depths
// it renders at; a device of a secondary driver that is not hardware, or one without a
// mode, is rejected. Devices of secondary drivers are named "device (driver)", made
// unique with " #2", " #3" ...; the default mode is the first 800 × 600, else the last
// 640 × 480. The table holds 20 devices: the ones reported after it is full are
// counted and ignored. Main thread only.
#include "CORE/vxr3d/d3d/DXErrors.h"

#include <cstdint>
#include <string>
#include <vector>

struct tD3DGuid {
    uint8_t fBytes[16] = {};
    friend bool operator==(const tD3DGuid&, const tD3DGuid&) = default;
};

// The hardware device of the GL view.
inline constexpr tD3DGuid kGLHardwareDevice = {
    {0x51, 0x56, 0x47, 0x4C, 0x48, 0x41, 0x4C, 0x01, 0x9A, 0x3E, 0x40, 0x21, 0xB7, 0x0C, 0x22, 0x15}};

// What the view reads of a device's capabilities.
struct tD3DDeviceDesc {
    static constexpr uint32_t kRasterZBufferlessHSR = 0x8000;  // removes hidden surfaces itself
    static constexpr uint32_t kMiscMaskZ = 2;                  // can mask depth writes
    static constexpr uint32_t kCmpGreater = 0x10, kCmpGreaterEqual = 0x40;
    static constexpr uint32_t kTexAlphaPalette = 0x80;
    static constexpr uint32_t kDepth16 = 0x400, kDepth24 = 0x200, kDepth32 = 0x100;

    tD3DGuid fGuid;
    bool fHardware = false;
    uint32_t fRasterCaps = 0;
    uint32_t fMiscCaps = 0;
    uint32_t fSrcBlendCaps = 0;  // view factor bits 1 to 1024
    uint32_t fDestBlendCaps = 0;
    uint32_t fAlphaCmpCaps = 0;
    uint32_t fTextureCaps = 0;
    uint32_t fRenderDepths = 0;
    uint32_t fTextureFilterCaps = 0;
};

struct tD3DMode {
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    int32_t fBitsPerPixel = 0;
    int32_t fRefreshRate = 0;
    bool fStereo = false;  // offers a left-eye surface
    friend bool operator==(const tD3DMode&, const tD3DMode&) = default;
};

struct tD3DDeviceReport {
    std::string fName;
    tD3DDeviceDesc fDesc;
};

struct tD3DDriverReport {
    bool fHasGuid = false;  // false: the primary display driver
    tD3DGuid fGuid;
    std::string fDescription;
    bool fCanRenderWindowed = true;
    std::vector<tD3DMode> fModes;
    std::vector<tD3DDeviceReport> fDevices;
};

class tD3DDeviceSource {
public:
    virtual ~tD3DDeviceSource() = default;
    // The drivers in enumeration order; false when none can be listed.
    virtual bool mDrivers(std::vector<tD3DDriverReport>& drivers) = 0;
    // Bits per pixel of the desktop; 0 when unknown.
    virtual int32_t mDesktopBits() = 0;
};

tD3DDeviceSource& SystemD3DDeviceSource();
// The source in use: a test's, or the system's (null).
tD3DDeviceSource& D3DDeviceSource();
void SetD3DDeviceSource(tD3DDeviceSource* source);

struct tD3DDeviceInfo {
    char fName[80] = {};
    tD3DDeviceDesc fDeviceDesc;
    bool fHardware = false;
    bool fHasDriverGuid = false;
    tD3DGuid fDriverGuid;
    tD3DGuid fDeviceGuid;
    tD3DMode fDefaultMode;  // all zero without one
    int32_t fWindowed = 0;
    std::vector<tD3DMode> fModes;
    uint32_t fDefaultModeIndex = 0;
    bool fCanRenderWindowed = false;
    bool fStereoCapable = false;
};

inline constexpr int32_t kD3DMaxDevices = 20;
inline constexpr tHResult kD3DNoDevices = static_cast<tHResult>(0x81000002u);
inline constexpr tHResult kD3DNoneAccepted = static_cast<tHResult>(0x81000003u);

// May veto a device with a negative result.
using tD3DConfirm = tHResult (*)(const tD3DDriverReport& driver, const tD3DDeviceDesc& device);

// Fills the table (it is not emptied first): 0, kD3DNoDevices when no device was
// reported, kD3DNoneAccepted when none was taken.
tHResult D3DEnumerateDevices(tD3DConfirm confirm);
void D3DGetDeviceTable(const tD3DDeviceInfo** first, int32_t* count);
// Devices reported during the enumeration, taken or not.
int32_t D3DReportedDeviceCount();
void D3DFreeDeviceTable();
