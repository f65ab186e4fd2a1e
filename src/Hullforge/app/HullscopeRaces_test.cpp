// The viewer program under the virtual display on each empire's heavy cruiser and
// carrier of the sample tree, named by the environment: the model is drawn over the
// dark blue background, and the pixel at the middle of the view, on the hull, is of the
// empire's colours (of the four empires' hull and trim colours, the nearest in hue is one
// of its own; a grey pixel is the Pardaxi grey). The frames are kept as PNGs in the build folder's "screens".
#include "Hullforge/app/ViewerShell.h"
#include "Hullforge/app/testing/HullscopeRunTestSupport.h"
#include "platform/FileAccess.h"
#include "platform/Window.h"
#include "platform/testing/ForeignWindowTestSupport.h"
#include "platform/testing/ScreenshotTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace nHullscopeRacesTest {
namespace {

using nTesting::tScreenshot;

constexpr int32_t kMiddleX = nHullscope::tMyApp::kClientWidth / 2;
constexpr int32_t kMiddleY = nHullscope::tMyApp::kClientHeight / 2;

struct tRace {
    char fLetter;
    uint32_t fHull;  // the models' hull and trim colours, 0xRRGGBB
    uint32_t fTrim;
};
const tRace kRaces[] = {
    {'V', 0xA8C0E0, 0x2050C0}, {'D', 0x963C32, 0x3C1E1E}, {'S', 0x5AAA6E, 0xC8AA3C}, {'P', 0x96968C, 0xDC6E1E}};

// The colour's direction in the chroma plane, in degrees, and how far from grey it lies
// (0 to 1).
struct tHue {
    double fDegrees = 0.0;
    double fChroma = 0.0;
};

tHue HueOf(uint32_t rgb)
{
    const double r = (rgb >> 16 & 0xFF) / 255.0, g = (rgb >> 8 & 0xFF) / 255.0, b = (rgb & 0xFF) / 255.0;
    const double x = r - 0.5 * (g + b);
    const double y = std::sqrt(3.0) / 2.0 * (g - b);
    const double top = std::max({r, g, b});
    return {std::atan2(y, x) * 180.0 / M_PI, top > 0.0 ? std::hypot(x, y) / top : 0.0};
}

// Below this a colour counts as grey, whose hue says nothing.
constexpr double kGrey = 0.2;

// The race whose hull or trim colour lies nearest the pixel in hue; a grey pixel goes to
// the race with a grey colour.
char NearestRace(uint32_t rgb)
{
    const tHue pixel = HueOf(rgb);
    char nearest = '?';
    double best = 1e9;
    for (const tRace& race : kRaces)
        for (uint32_t colour : {race.fHull, race.fTrim}) {
            const tHue hue = HueOf(colour);
            if ((pixel.fChroma < kGrey) != (hue.fChroma < kGrey))
                continue;
            const double turn = std::fabs(pixel.fDegrees - hue.fDegrees);
            const double distance = pixel.fChroma < kGrey ? 0.0 : std::min(turn, 360.0 - turn);
            if (distance < best) {
                best = distance;
                nearest = race.fLetter;
            }
        }
    return nearest;
}

bool IsBackground(uint32_t rgb)
{
    const uint32_t red = rgb >> 16 & 0xFF, green = rgb >> 8 & 0xFF, blue = rgb & 0xFF;
    return red < 8 && green < 8 && blue >= 136 && blue <= 152;
}

class HullscopeRaces : public testing::TestWithParam<const char*> {};

TEST_P(HullscopeRaces, ShowsTheModelWithItsRacesColourAtTheMiddle)
{
    if (!nPlatform::WindowSystemAvailable())
        GTEST_SKIP() << "no display";
    const nTesting::tDisplayLock lock;
    const std::string name = GetParam();
    const nHullscopeTest::tHullscopeTree tree("[3D]\r\nwireframe=0\r\n");
    uint64_t window = 0;
    tScreenshot last;
    const nTesting::tClosedProgramRun run = nHullscopeTest::RunHullscope(
        tree, {"QV_HULLSCOPE_MODEL=assets/models/" + name + "/" + name + ".mod"},
        [&](const std::string&) {
            window = nTesting::FindWindowByTitlePrefix("[AutoLOD]");
            return window != 0 && nTesting::TakeForeignScreenshot(window, last) &&
                   last.fHeight >= nHullscope::tMyApp::kClientHeight && IsBackground(last.At(5, last.fHeight - 8)) &&
                   !IsBackground(last.At(kMiddleX, kMiddleY));
        },
        [&](int) { return nTesting::CloseForeignWindow(window); });
    const std::string output = nPlatform::ReadFileText(tree.Output());
    ASSERT_TRUE(run.fStarted);
    const std::string png = nTesting::SaveScreenshot(last, "Hullscope_Race_" + name);
    ASSERT_TRUE(run.fConditionMet) << "no model shown (" << png << ")\n" << output;
    EXPECT_EQ(run.fExitCode, 0) << output;
    const uint32_t middle = last.At(kMiddleX, kMiddleY);
    EXPECT_EQ(NearestRace(middle), name[0]) << std::hex << middle << " " << png;
    // The model stands clear of the view's edges.
    for (const auto& [x, y] :
         {std::pair{5, 40}, {last.fWidth - 5, 40}, {5, last.fHeight - 5}, {last.fWidth - 5, last.fHeight - 5}})
        EXPECT_TRUE(IsBackground(last.At(x, y))) << x << "," << y << " " << png;
}

INSTANTIATE_TEST_SUITE_P(HeavyCruisersAndCarriers, HullscopeRaces,
                         testing::Values("VCA", "VCV", "DCA", "DCV", "SCA", "SCV", "PCA", "PCV"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace nHullscopeRacesTest
