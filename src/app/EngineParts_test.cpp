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
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ScreenshotTestSupport.h"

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

// Sorts the trace lines of a run of the game program with its part trace on.
tProgramRun TraceOf(const nProgramTest::tRunResult& program)
{
    tProgramRun run;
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

// Runs the game program until its parts have started, then closes its window.
tProgramRun RunProgram()
{
    const nProgramTest::tProgramTree tree;
    return TraceOf(nProgramTest::RunProgram(tree, "QV_PART_TRACE=1", [](const std::string& output) {
        return output.find("part start tVantorX5BltPart") != std::string::npos;
    }));
}

}  // namespace

TEST(EngineParts, TheProgramRegistersAllFourteenStartsThemInOnePassAndStopsInReverse)
{
    if (!nPlatform::WindowSystemAvailable())
        GTEST_SKIP() << "the program opens a window: no display";
    const nTesting::tDisplayLock lock;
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

// A close that comes before the program has a window is kept until its run loop looks:
// the program starts, then shuts down in order and ends with 0.
TEST(EngineParts, AProgramClosedBeforeItsWindowExistsStillShutsDownInOrder)
{
    if (!nPlatform::WindowSystemAvailable())
        GTEST_SKIP() << "the program opens a window: no display";
    const nTesting::tDisplayLock lock;
    const nProgramTest::tProgramTree tree;
    const nProgramTest::tRunResult program = nProgramTest::RunProgramClosedAtStart(tree, "QV_PART_TRACE=1");
    ASSERT_TRUE(program.fStarted);
    EXPECT_TRUE(program.fConditionMet) << program.fOutput;
    const tProgramRun run = TraceOf(program);
    ASSERT_EQ(run.fExitCode, 0) << run.fOutput;
    EXPECT_EQ(run.fStarted, kRegistrationOrder) << run.fOutput;
    const std::vector<std::string> reverse(kRegistrationOrder.rbegin(), kRegistrationOrder.rend());
    EXPECT_EQ(run.fStopped, reverse) << run.fOutput;
    EXPECT_EQ(tree.ReadSettings(), nProgramTest::kTestSettings);
}

// The program itself: the objects that register themselves from libraries that nothing
// in the program names (the campaign records' allocators, the front-end screens, the
// field kinds of the UI values) are in it, as each such library is linked whole.
TEST(ProgramLibraries, TheProgramHoldsTheSelfRegisteringObjectsOfItsLibraries)
{
    const std::string program = nPlatform::ReadFileText(QV_BINARY_DIR "/src/app/Quorvane2");
    ASSERT_FALSE(program.empty());
    for (const char* name : {"gMetaMapDescAllocator", "gNotifyAllocator", "gTurnAllocator", "StreamMinMaxInt",
                             "StreamMinMaxFloat", "tState_Namespace_Startup", "tState_Namespace_Setup",
                             "tState_Namespace_Credits", "tState_Namespace_LoadSave"})
        EXPECT_NE(program.find(name), std::string::npos) << name;
}
