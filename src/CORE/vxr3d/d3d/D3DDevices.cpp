/*
 * Builds the process-wide table of devices that can be rendered on. An enumeration asks the
 * current source for its drivers, filters and sorts each driver's modes once, then runs every
 * device of that driver through one step that names it, tests it and stores it. The table, its two
 * counters and the confirm callback live in one static object shared by all functions here. Since
 * enumerating appends, the table has to be freed between two enumerations, or old records stay in
 * the result.
 */
#include "CORE/vxr3d/d3d/D3DDevices.h"

#include "platform/GLDevice.h"
#include "platform/Window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

struct tTable {
    tD3DDeviceInfo fRecords[kD3DMaxDevices];
    // Stored records; the used ones are 0 to fCount - 1. fReported also counts refused devices and
    // those past the end of the array, so it is never the smaller of the two.
    int32_t fCount = 0;
    int32_t fReported = 0;
    tD3DConfirm fConfirm = nullptr;
};

tTable& Table()
{
    static tTable table;
    return table;
}

tD3DDeviceSource* gSource = nullptr;

class tSystemSource final : public tD3DDeviceSource {
public:
    bool mDrivers(std::vector<tD3DDriverReport>& drivers) override
    {
        // Emptied before the early return, so a failure leaves no drivers; the enumeration ignores
        // the result and then ends with kD3DNoDevices.
        drivers.clear();
        const std::string renderer = nPlatform::GLDevice().RendererName();
        if (renderer.empty())
            return false;
        // fHasGuid stays false, which makes this the primary driver: its device is stored under
        // the bare renderer name.
        tD3DDriverReport driver;
        driver.fDescription = "OpenGL";
        nPlatform::ListDisplayModes([&](const nPlatform::tDisplayMode& m) {
            driver.fModes.push_back({m.fWidth, m.fHeight, m.fBitsPerPixel, m.fRefreshRate, false});
        });
        tD3DDeviceReport device;
        device.fName = renderer;
        device.fDesc.fGuid = kGLHardwareDevice;
        device.fDesc.fHardware = true;
        device.fDesc.fMiscCaps = tD3DDeviceDesc::kMiscMaskZ;
        device.fDesc.fSrcBlendCaps = 0x7FF;
        device.fDesc.fDestBlendCaps = 0x3FF;
        device.fDesc.fAlphaCmpCaps = tD3DDeviceDesc::kCmpGreater | tD3DDeviceDesc::kCmpGreaterEqual;
        device.fDesc.fRenderDepths = tD3DDeviceDesc::kDepth16 | tD3DDeviceDesc::kDepth24 | tD3DDeviceDesc::kDepth32;
        driver.fDevices.push_back(device);
        drivers.push_back(std::move(driver));
        return true;
    }

    int32_t mDesktopBits() override
    {
        nPlatform::tDisplayMode mode;
        return nPlatform::DesktopDisplayMode(mode) ? mode.fBitsPerPixel : 0;
    }
};

// Copies at most 78 characters into a zeroed buffer, so the result is always terminated and longer
// names are cut.
void CopyName(char (&out)[80], const std::string& name)
{
    std::memset(out, 0, sizeof out);
    std::memcpy(out, name.data(), std::min<size_t>(name.size(), 78));
}

bool NameTaken(const char* name)
{
    tTable& t = Table();
    for (int32_t i = 0; i < t.fCount; ++i)
        if (std::strcmp(t.fRecords[i].fName, name) == 0)
            return true;
    return false;
}

bool Renders(const tD3DDeviceDesc& desc, int32_t bits)
{
    switch (bits) {
    case 32:
        return (desc.fRenderDepths & tD3DDeviceDesc::kDepth32) != 0;
    case 24:
        return (desc.fRenderDepths & tD3DDeviceDesc::kDepth24) != 0;
    case 16:
        return (desc.fRenderDepths & tD3DDeviceDesc::kDepth16) != 0;
    default:
        return false;
    }
}

// Counts one device and stores it unless a test fails. The record is built locally and moved into
// the table at the end, so a refused device leaves only its count and its name stays free.
void DeviceStep(const tD3DDriverReport& driver, const std::vector<tD3DMode>& modes, const tD3DDeviceReport& device)
{
    tTable& t = Table();
    ++t.fReported;
    if (t.fCount >= kD3DMaxDevices)
        return;  // the table is full: later devices are ignored
    tD3DDeviceInfo record;
    record.fHardware = device.fDesc.fHardware;
    record.fDeviceDesc = device.fDesc;
    record.fCanRenderWindowed = driver.fCanRenderWindowed;
    record.fDeviceGuid = device.fDesc.fGuid;
    if (!driver.fHasGuid) {
        CopyName(record.fName, device.fName);
    } else {
        record.fHasDriverGuid = true;
        record.fDriverGuid = driver.fGuid;
        const std::string base = device.fName + " (" + driver.fDescription + ")";
        std::string candidate = base;
        for (int attempt = 1; attempt <= 20; ++attempt) {
            candidate = attempt == 1 ? base : base + " #" + std::to_string(attempt);
            // Stored names are cut, so the candidate is compared in its cut form. With "X (A)" in
            // the table, attempt 1 collides and attempt 2 gives "X (A) #2".
            char cut[80];
            CopyName(cut, candidate);
            if (!NameTaken(cut))
                break;
        }
        CopyName(record.fName, candidate);
    }
    if (driver.fHasGuid && !record.fHardware)
        return;
    // The callback runs before the modes are matched, so it can be asked about a device that is
    // then refused for having none.
    if (t.fConfirm && t.fConfirm(driver, device.fDesc) < 0)
        return;
    for (const tD3DMode& mode : modes) {
        if (!Renders(device.fDesc, mode.fBitsPerPixel))
            continue;
        record.fModes.push_back(mode);
        if (mode.fStereo)
            record.fStereoCapable = true;
    }
    if (record.fModes.empty())
        return;
    for (size_t i = 0; i < record.fModes.size(); ++i) {
        const tD3DMode& mode = record.fModes[i];
        if (mode.fBitsPerPixel < 16)
            continue;
        // Modes arrive sorted, so with 640x480x16, 640x480x32 and 800x600x16 the default moves
        // from index 0 to 1 and ends at 2. A 640x480 match does not stop the loop, because a
        // larger one may follow. The index refers to the record's own filtered list, not the
        // driver's.
        const bool large = mode.fWidth == 800 && mode.fHeight == 600;
        if (large || (mode.fWidth == 640 && mode.fHeight == 480)) {
            record.fDefaultMode = mode;
            record.fDefaultModeIndex = static_cast<uint32_t>(i);
            if (large)
                break;
        }
    }
    record.fWindowed = 0;
    t.fRecords[t.fCount++] = std::move(record);
}

}  // namespace

tD3DDeviceSource& SystemD3DDeviceSource()
{
    static tSystemSource source;
    return source;
}

tD3DDeviceSource& D3DDeviceSource()
{
    return gSource ? *gSource : SystemD3DDeviceSource();
}

void SetD3DDeviceSource(tD3DDeviceSource* source)
{
    gSource = source;
}

tHResult D3DEnumerateDevices(tD3DConfirm confirm)
{
    tTable& t = Table();
    t.fConfirm = confirm;
    std::vector<tD3DDriverReport> drivers;
    D3DDeviceSource().mDrivers(drivers);
    for (const tD3DDriverReport& driver : drivers) {
        std::vector<tD3DMode> modes;
        for (const tD3DMode& mode : driver.fModes)
            if (mode.fWidth >= 640 && mode.fBitsPerPixel >= 16)
                modes.push_back(mode);
        // Stable, so modes differing only in refresh rate keep the driver's order; that order
        // decides which of two equal 800x600 modes becomes the default.
        std::stable_sort(modes.begin(), modes.end(), [](const tD3DMode& a, const tD3DMode& b) {
            if (a.fWidth != b.fWidth)
                return a.fWidth < b.fWidth;
            if (a.fHeight != b.fHeight)
                return a.fHeight < b.fHeight;
            return a.fBitsPerPixel < b.fBitsPerPixel;
        });
        for (const tD3DDeviceReport& device : driver.fDevices)
            DeviceStep(driver, modes, device);
    }
    // Tested first, because the stored count is zero in this case too.
    if (t.fReported == 0)
        return kD3DNoDevices;
    return t.fCount == 0 ? kD3DNoneAccepted : 0;
}

// Hands out the static array itself: the caller owns nothing, and the records are reset by
// D3DFreeDeviceTable. Either pointer may be null.
void D3DGetDeviceTable(const tD3DDeviceInfo** first, int32_t* count)
{
    if (first)
        *first = Table().fRecords;
    if (count)
        *count = Table().fCount;
}

int32_t D3DReportedDeviceCount()
{
    return Table().fReported;
}

void D3DFreeDeviceTable()
{
    tTable& t = Table();
    // Resets all the slots, which also releases their mode lists. The callback is left in place,
    // as the next enumeration overwrites it.
    for (tD3DDeviceInfo& record : t.fRecords)
        record = tD3DDeviceInfo{};
    t.fCount = 0;
    t.fReported = 0;
}
