// The game program: it registers all fourteen engine parts in their fixed order, starts
// them in one pass while its window is created and stops them in reverse when the
// window is closed; and the libraries it links whole bring
// their registrations with them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/DataStore/FieldStreamKinds.h"
#include "app/testing/ProgramRunTestSupport.h"
#include "platform/Window.h"

namespace {

const std::vector<std::string> kRegistrationOrder = {
    "tFSCookiePart",          "twClock",
    "twDebugPart",            "twMemoryPart",
    "twFileSystemPart",       "twCoopThreadPart",
    "twSoundPart",            "tAudioFileInfoPart",
    "tChannelGroupManagerPart", "tAudioPriorityManagerPart",
    "tBasicSoundFileManager", "twView3DMgrDLL",
    "tgStrManager",           "tVantorX5BltPart",
};

struct tProgramRun {
    int fExitCode = -1;
    std::vector<std::string> fRegistered;
    std::vector<std::string> fStarted;
    std::vector<std::string> fStopped;
    int fPasses = 0;
    std::string fOutput;
};

// Runs the game program with its part trace on until its parts have started, closes
// its window and sorts the trace lines.
tProgramRun RunProgram()
{
    tProgramRun run;
    const nProgramTest::tProgramTree tree;
    const nProgramTest::tRunResult program =
        nProgramTest::RunProgram(tree, "QV_PART_TRACE=1", [](const std::string& output) {
            return output.find("part start tVantorX5BltPart") != std::string::npos;
        });
    run.fOutput = program.fOutput;
    run.fExitCode = program.fExited ? program.fExitCode : -1;

    std::istringstream lines(run.fOutput);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string part, event, name;
        words >> part >> event;
        if (part != "part")
            continue;
        if (event == "registered") {
            int number = 0;
            words >> number >> name;
            run.fRegistered.push_back(name);
        } else if (event == "pass") {
            ++run.fPasses;
        } else if (event == "start" && words >> name) {
            run.fStarted.push_back(name);
        } else if (event == "stop" && words >> name) {
            run.fStopped.push_back(name);
        }
    }
    return run;
}

}  // namespace

TEST(EngineParts, TheProgramRegistersAllFourteenStartsThemInOnePassAndStopsInReverse)
{
    if (!nPlatform::WindowSystemAvailable())
        GTEST_SKIP() << "the program opens a window: no display";
    const tProgramRun run = RunProgram();
    ASSERT_EQ(run.fExitCode, 0) << run.fOutput;
    EXPECT_EQ(run.fRegistered, kRegistrationOrder) << run.fOutput;
    EXPECT_EQ(run.fPasses, 1) << run.fOutput;
    EXPECT_EQ(run.fStarted, kRegistrationOrder) << run.fOutput;
    const std::vector<std::string> reverse(kRegistrationOrder.rbegin(), kRegistrationOrder.rend());
    EXPECT_EQ(run.fStopped, reverse) << run.fOutput;
}

// Nothing here names a min-max value: the handlers come only from linking the UI
// libraries whole, as the program does.
TEST(ProgramLibraries, EveryFieldKindOfTheUIIsRegistered)
{
    for (const tFieldKind kind : {tFieldKind::kMinMaxInt, tFieldKind::kMinMaxFloat})
        EXPECT_NE(FindFieldHandler(kind), nullptr) << static_cast<int>(kind);
}
