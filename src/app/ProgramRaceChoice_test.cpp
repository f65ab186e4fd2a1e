// The single-player campaign's race choice "New_VRace" in the game program under the
// virtual display (the program copy that starts in the state it is given): the Vehlani
// portrait and logo first, then each click of "RaceScrollRight" shows the next empire's
// logo, Draketh, Sevrani and Pardaxi, each kept as a PNG; the window closed as a window
// manager closes it ends the program with status 0.
#include "app/testing/ProgramRunTestSupport.h"
#include "app/testing/ProgramScreenPoints.h"
#include "app/testing/ProgramViewTest.h"
#include "platform/testing/FakeInput.h"
#include "platform/testing/ForeignWindowTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nProgramRaceChoiceTest {

namespace {

using nProgramTest::Near;
using nProgramTest::X;
using nProgramTest::Y;
using nTesting::tScreenshot;

struct tRaceShown {
    const char* fName;
    uint32_t fLogo;
    uint32_t fPortrait;
};

// The sample cast's logos and portraits, in race order.
const std::vector<tRaceShown> kRacesShown = {
    {"Vehlani", 0x3060E0, 0x3060E0},
    {"Draketh", 0xD03020, 0xD03020},
    {"Sevrani", 0x30B040, 0x30B040},
    {"Pardaxi", 0xD0A020, 0xD0A020},
};

bool RaceShown(const tScreenshot& shot, const tRaceShown& race)
{
    // The logo's field and the portrait's at their corner (clear of the head).
    return Near(shot.At(X(272), Y(152)), race.fLogo) && Near(shot.At(X(66), Y(86)), race.fPortrait);
}

class ProgramRaceChoice : public nProgramTest::tProgramViewTest {};

TEST_P(ProgramRaceChoice, TheArrowStepsThroughTheEmpiresToPardaxi)
{
    const nProgramTest::tProgramTree tree(nProgramTest::kStartStateProgram);
    tree.WriteSettings(fSettings);
    const std::string prefix = std::string("Quorvane2StartState_") + GetParam().fName + "_New_VRace_";
    size_t seen = 0;
    nProgramTest::tSteadyLook look;
    tScreenshot last;
    const auto condition = [&](const std::string& output) {
        const uint64_t window = nTesting::FindWindowByTitle("Quorvane Command");
        if (window == 0 || output.find("state New_VRace") == std::string::npos)
            return false;
        if (seen == kRacesShown.size())
            return true;
        if (!look.mShownTwice(nTesting::TakeForeignScreenshot(window, last) && RaceShown(last, kRacesShown[seen])))
            return false;
        nTesting::SaveScreenshot(last, prefix + kRacesShown[seen].fName);
        if (++seen < kRacesShown.size())
            fInput.mClick(window, X(440), Y(314));
        return seen == kRacesShown.size();
    };
    const auto closeWindow = [](int) {
        return nTesting::CloseForeignWindow(nTesting::FindWindowByTitle("Quorvane Command"));
    };
    const nProgramTest::tRunResult run = nProgramTest::RunProgram(
        tree, {"LSAN_OPTIONS=detect_leaks=0", "QV_START_STATE=New_VRace"}, condition, closeWindow);
    ASSERT_TRUE(run.fStarted);
    const std::string stuck = seen < kRacesShown.size()
                                  ? nTesting::SaveScreenshot(last, prefix + "waitingFor_" + kRacesShown[seen].fName)
                                  : std::string();
    ASSERT_EQ(seen, kRacesShown.size()) << "not shown: " << kRacesShown[seen].fName << " (" << stuck << ")\n"
                                        << run.fOutput;
    EXPECT_TRUE(run.fExited) << run.fOutput;
    EXPECT_EQ(run.fExitCode, 0) << run.fOutput;
}

INSTANTIATE_TEST_SUITE_P(GLView, ProgramRaceChoice, nProgramTest::GLViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nProgramRaceChoiceTest
