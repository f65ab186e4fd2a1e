/*
 * Checks the device table and the view openings that depend on it, using emulated drivers instead
 * of the machine's. Table tests push driver reports into fDevices, enumerate, and compare the
 * stored records and counters with the modes they supplied. The table outlives a single test, so
 * the fixture frees it after each one. The last tests go through a view and look at its choice of
 * mode and at which openings it refuses.
 */
#include "CORE/vxr3d/d3d/D3DDevices.h"

#include "CORE/vxr3d/d3d/testing/GLViewTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// A driver with a GUID, which the table treats as secondary. Description and device name are the
// same for each id, so names collide on purpose and only the first GUID byte tells the records
// apart.
tD3DDriverReport Secondary(uint8_t id, std::vector<tD3DMode> modes)
{
    tD3DDriverReport driver;
    driver.fHasGuid = true;
    driver.fGuid.fBytes[0] = id;
    driver.fDescription = "Adapter";
    driver.fModes = std::move(modes);
    driver.fDevices.push_back({"Emulated GL", tEmulatedDevices::HardwareDesc()});
    return driver;
}

class DeviceTableTest : public ::testing::Test {
protected:
    // Without this the records would carry over into the next test, because enumeration appends to
    // a static table.
    void TearDown() override { D3DFreeDeviceTable(); }

    const tD3DDeviceInfo* Table(int32_t& count)
    {
        const tD3DDeviceInfo* first = nullptr;
        D3DGetDeviceTable(&first, &count);
        return first;
    }

    tEmulatedDevices fDevices;
};

// Only drivers with a GUID have their software devices refused, so this one is stored and the
// enumeration returns 0. The view must still refuse to choose it or to open on it.
TEST_F(DeviceTableTest, SoftwareDevicesOfThePrimaryDriverGiveATableButNoChoice)
{
    tD3DDeviceDesc software = tEmulatedDevices::HardwareDesc();
    software.fHardware = false;
    fDevices.fDrivers.push_back(tEmulatedDevices::Primary({{640, 480, 16, 60}}, software));
    EXPECT_EQ(D3DEnumerateDevices(nullptr), 0);
    int32_t count = 0;
    Table(count);
    EXPECT_EQ(count, 1);
    // Empties the table before the view is used, so the record counted above cannot be added to or
    // picked up.
    D3DFreeDeviceTable();

    nTesting::tCountingGLDevice gl;
    SetDirectXProbe(&ProbeMet);
    auto* view = static_cast<tD3DViewMgr*>(CreateDirect3DView());
    ASSERT_NE(view, nullptr);
    view->mSetDevice(0);
    nPlatform::tWindow window;
    EXPECT_FALSE(view->mChooseFullScreenDevice(640, 480, 16));
    EXPECT_FALSE(view->mChooseWindowedDevice());
    EXPECT_FALSE(view->mOpenWindowed(&window, nullptr, nullptr, false));
    EXPECT_FALSE(view->mOpenFullScreen(&window, nullptr, 640, 480, nullptr, false));
    view->mRelease();
    // The probe is set outside the fixture, so the test puts it back to null itself.
    SetDirectXProbe(nullptr);
}

TEST_F(DeviceTableTest, IdenticalSecondaryAdaptersAreNumbered)
{
    for (uint8_t id = 1; id <= 3; ++id)
        fDevices.fDrivers.push_back(Secondary(id, {{640, 480, 16, 60}}));
    ASSERT_EQ(D3DEnumerateDevices(nullptr), 0);
    int32_t count = 0;
    const tD3DDeviceInfo* table = Table(count);
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(table[0].fName, "Emulated GL (Adapter)");
    EXPECT_STREQ(table[1].fName, "Emulated GL (Adapter) #2");
    EXPECT_STREQ(table[2].fName, "Emulated GL (Adapter) #3");
    EXPECT_TRUE(table[2].fHasDriverGuid);
    // The third record carries the third driver's GUID, so numbering the names has not mixed up
    // the adapters.
    EXPECT_EQ(table[2].fDriverGuid.fBytes[0], 3);
}

struct tDefaultModeCase {
    const char* fName;
    std::vector<tD3DMode> fModes;
    tD3DMode fDefault;
};

// GoogleTest finds this overload by argument type and prints the case name in messages instead of
// the raw bytes of the struct.
void PrintTo(const tDefaultModeCase& c, std::ostream* out)
{
    *out << c.fName;
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the one from the fixture.
class DefaultModeTest : public DeviceTableTest, public ::testing::WithParamInterface<tDefaultModeCase> {};

TEST_P(DefaultModeTest, TakesTheFirst800x600ElseTheLast640x480)
{
    fDevices.fDrivers.push_back(tEmulatedDevices::Primary(GetParam().fModes));
    ASSERT_EQ(D3DEnumerateDevices(nullptr), 0);
    int32_t count = 0;
    const tD3DDeviceInfo* table = Table(count);
    ASSERT_EQ(count, 1);
    // The comparison covers refresh rate and stereo as well as size and depth.
    EXPECT_EQ(table[0].fDefaultMode, GetParam().fDefault);
}

// The inputs are out of order on purpose. In the second case sorting puts 640x480x16 before
// 640x480x32, so the last match is the 32-bit mode although it was listed first. In the third
// nothing matches and the default stays all zero. The case names become part of the test names, so
// they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Modes, DefaultModeTest,
    ::testing::Values(tDefaultModeCase{"With800x600",
                                       {{800, 600, 16, 75}, {640, 480, 32, 60}, {640, 480, 16, 60}},
                                       {800, 600, 16, 75}},
                      tDefaultModeCase{"Without800x600",
                                       {{640, 480, 32, 60}, {640, 480, 16, 60}, {1024, 768, 16, 60}},
                                       {640, 480, 32, 60}},
                      tDefaultModeCase{"Neither", {{1024, 768, 16, 60}}, {}}),
    [](const ::testing::TestParamInfo<tDefaultModeCase>& info) { return std::string(info.param.fName); });

// Of the five modes, 320x200 and 512x384 fail on width and 640x480x8 on depth alone, leaving two.
TEST_F(DeviceTableTest, NarrowAndEightBitModesNeverAppear)
{
    fDevices.fDrivers.push_back(tEmulatedDevices::Primary(
        {{320, 200, 8, 70}, {512, 384, 16, 60}, {640, 480, 8, 60}, {800, 600, 32, 60}, {640, 480, 16, 60}}));
    ASSERT_EQ(D3DEnumerateDevices(nullptr), 0);
    int32_t count = 0;
    const tD3DDeviceInfo* table = Table(count);
    ASSERT_EQ(count, 1);
    ASSERT_EQ(table[0].fModes.size(), 2u);
    EXPECT_EQ(table[0].fModes[0], (tD3DMode{640, 480, 16, 60}));  // sorted by width first
    EXPECT_EQ(table[0].fModes[1], (tD3DMode{800, 600, 32, 60}));
}

TEST_F(DeviceTableTest, ModesTheDeviceCannotRenderAreDroppedAndADeviceWithoutModesRejected)
{
    tD3DDeviceDesc only16 = tEmulatedDevices::HardwareDesc();
    only16.fRenderDepths = tD3DDeviceDesc::kDepth16;
    fDevices.fDrivers.push_back(tEmulatedDevices::Primary({{640, 480, 16, 60}, {640, 480, 32, 60}}, only16));
    tD3DDeviceDesc none = only16;
    none.fRenderDepths = 0;
    // This device renders at no depth, so its mode list ends up empty. It is refused but still
    // counted, which gives one record and two reported devices.
    fDevices.fDrivers.push_back(tEmulatedDevices::Primary({{640, 480, 16, 60}}, none));
    ASSERT_EQ(D3DEnumerateDevices(nullptr), 0);
    int32_t count = 0;
    const tD3DDeviceInfo* table = Table(count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(table[0].fModes.size(), 1u);
    EXPECT_EQ(D3DReportedDeviceCount(), 2);
}

// The twentieth device takes the last slot, index 19, under the suffix #20. The next one only
// raises the reported count, so the last record still has GUID byte 20.
TEST_F(DeviceTableTest, ATwentyFirstDeviceIsIgnored)
{
    for (int i = 0; i < 21; ++i)
        fDevices.fDrivers.push_back(Secondary(static_cast<uint8_t>(i + 1), {{640, 480, 16, 60}}));
    ASSERT_EQ(D3DEnumerateDevices(nullptr), 0);
    int32_t count = 0;
    const tD3DDeviceInfo* table = Table(count);
    EXPECT_EQ(count, kD3DMaxDevices);
    EXPECT_EQ(D3DReportedDeviceCount(), 21);
    EXPECT_EQ(table[19].fDriverGuid.fBytes[0], 20);
}

TEST_F(DeviceTableTest, ResultsSayWhetherDevicesWereReportedAndTaken)
{
    EXPECT_EQ(D3DEnumerateDevices(nullptr), kD3DNoDevices);
    D3DFreeDeviceTable();
    // The driver's only mode is too narrow, so its device is reported but not taken, unlike the
    // empty driver list above.
    fDevices.fDrivers.push_back(tEmulatedDevices::Primary({{320, 200, 16, 60}}));
    EXPECT_EQ(D3DEnumerateDevices(nullptr), kD3DNoneAccepted);
}

TEST_F(GLViewTest, TheFullScreenModeHasTheRequestedSizeWithTheDefaultModesFormat)
{
    fView->mSetDevice(0);
    ASSERT_TRUE(fView->mChooseFullScreenDevice(1024, 768, 16));
    // The request gives no refresh rate, so the expected 75 has to come from the device's modes.
    EXPECT_EQ(fView->mFullScreenMode(), (tD3DMode{1024, 768, 16, 75}));
    EXPECT_EQ(fView->mDeviceGuid(), kGLHardwareDevice);
    EXPECT_FALSE(fView->mHasDriverGuid());
}

TEST_F(GLViewTest, ANegativeDeviceIndexFailsBothOpenings)
{
    fView->mSetDevice(-1);
    EXPECT_FALSE(fView->mOpenWindowed(&fWindow, nullptr, nullptr, true));
    EXPECT_FALSE(fView->mOpenFullScreen(&fWindow, nullptr, 800, 600, nullptr, true));
    // Both attempts must fail before the GL device is asked to open. The same view then opens with
    // index 0, so a refused opening leaves it usable.
    EXPECT_EQ(fGL.Count("open"), 0);
    fView->mSetDevice(0);
    EXPECT_TRUE(fView->mOpenWindowed(&fWindow, nullptr, nullptr, true));
}

TEST_F(GLViewTest, AWindowedOpeningNeedsADesktopOfSixteenBits)
{
    fView->mSetDevice(0);
    // Lowered after the device is selected, so the opening itself has to take the current desktop
    // depth into account.
    fDevices.fDesktopBits = 8;
    EXPECT_FALSE(fView->mOpenWindowed(&fWindow, nullptr, nullptr, false));
}

}  // namespace
