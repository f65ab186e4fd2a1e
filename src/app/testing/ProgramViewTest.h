#pragma once
// Test support: a fixture of the program tests that drive the game program on the sample
// tree under the virtual display, once for each view: it skips without a display or
// without XTEST, holds the display for the test, and starts from the sample settings
// with the view of the case chosen and the cursor drawn into the frame (with async the
// window system shows it, outside what a screenshot reads).
#include "app/testing/ProgramRunTestSupport.h"
#include "platform/Window.h"
#include "platform/testing/FakeInput.h"
#include "platform/testing/ForeignWindowTestSupport.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace nProgramTest {

struct tViewCase {
    const char* fName;
    const char* fWireframe;  // "1" chooses the software view
};

class tProgramViewTest : public testing::TestWithParam<tViewCase> {
protected:
    void SetUp() override
    {
        if (!nPlatform::WindowSystemAvailable())
            GTEST_SKIP() << "no display";
        if (!fInput.mAvailable())
            GTEST_SKIP() << "no XTEST on the display";
        fLock.emplace();
        fSettings = SampleSettings();
        ChangeSetting("wireframe=0", std::string("wireframe=") + GetParam().fWireframe);
        ChangeSetting("async=1", "async=0");
    }

    // A line of the sample settings, there once, changed for the run (removed when the
    // replacement is empty).
    void ChangeSetting(const std::string& from, const std::string& to)
    {
        ASSERT_TRUE(ReplaceSettingLine(fSettings, from, to)) << from;
    }

    nTesting::tFakeInput fInput;
    std::optional<nTesting::tDisplayLock> fLock;
    std::string fSettings;
};

// A screen counts as shown on two looks in a row: its first frame may be drawn before its
// state has taken over the input, which would drop the next key or click.
class tSteadyLook {
public:
    bool mShownTwice(bool shown)
    {
        if (!shown || !fShownBefore) {
            fShownBefore = shown;
            return false;
        }
        fShownBefore = false;
        return true;
    }

private:
    bool fShownBefore = false;
};

// The two views: the GL view and the software one; a test's name ends in its view's.
inline auto ProgramViews()
{
    return testing::Values(tViewCase{"GLView", "0"}, tViewCase{"SoftwareView", "1"});
}
// Each view alone: a long suite instantiated once per view runs as two CTest tests.
inline auto GLViewOnly()
{
    return testing::Values(tViewCase{"GLView", "0"});
}
inline auto SoftwareViewOnly()
{
    return testing::Values(tViewCase{"SoftwareView", "1"});
}
inline std::string ViewName(const testing::TestParamInfo<tViewCase>& info)
{
    return info.param.fName;
}

}  // namespace nProgramTest
