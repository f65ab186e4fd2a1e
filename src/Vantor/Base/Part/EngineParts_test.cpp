// The program's engine parts: the game program registers all fourteen in their fixed
// order, starts them in one pass and stops them in reverse; the engine start-up and
// shutdown over the real base parts.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Vantor/Base/Clock/Clock.h"
#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/File/BasicFile.h"
#include "Vantor/Base/FileSys/FSCookiePart.h"
#include "Vantor/Base/FileSys/FileSystemPart.h"
#include "Vantor/Base/Memory/MemoryPart.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/Part/PartStartup.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "Vantor/Base/Thread/wCoopThreadPart.h"
#include "platform/testing/ProcessTestSupport.h"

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

// Runs the game program with its part trace on and sorts the trace lines.
tProgramRun RunProgram()
{
    tProgramRun run;
    const std::string command =
        std::string("QV_PART_TRACE=1 '") + QV_BINARY_DIR "/src/app/Quorvane2' 2>&1 </dev/null";
    const nPlatform::tCommandRun program = nPlatform::RunCommand(command);
    run.fOutput = program.fOutput;
    run.fExitCode = program.fEnd.fExited ? program.fEnd.fExitCode : -1;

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

TEST(EngineParts, TheProgramRegistersAllFourteenStartsThemInOnePassAndStopsInReverse)
{
    const tProgramRun run = RunProgram();
    ASSERT_EQ(run.fExitCode, 0) << run.fOutput;
    EXPECT_EQ(run.fRegistered, kRegistrationOrder) << run.fOutput;
    EXPECT_EQ(run.fPasses, 1) << run.fOutput;
    EXPECT_EQ(run.fStarted, kRegistrationOrder) << run.fOutput;
    const std::vector<std::string> reverse(kRegistrationOrder.rbegin(), kRegistrationOrder.rend());
    EXPECT_EQ(run.fStopped, reverse) << run.fOutput;
}

// The engine's own parts in their registration order, optionally without the debug
// part.
class tBaseParts {
public:
    explicit tBaseParts(bool withDebug)
    {
        fCookies = std::make_unique<tFSCookiePart>();
        fClock = std::make_unique<twClock>();
        if (withDebug)
            fDebug = std::make_unique<twDebugPart>();
        fMemory = std::make_unique<twMemoryPart>();
        fFileSystem = std::make_unique<twFileSystemPart>();
        fCoop = std::make_unique<twCoopThreadPart>();
        fStrings = std::make_unique<tgStrManager>();
    }

    tPart::tRegistrySandbox fSandbox;
    std::unique_ptr<tFSCookiePart> fCookies;
    std::unique_ptr<twClock> fClock;
    std::unique_ptr<twDebugPart> fDebug;
    std::unique_ptr<twMemoryPart> fMemory;
    std::unique_ptr<twFileSystemPart> fFileSystem;
    std::unique_ptr<twCoopThreadPart> fCoop;
    std::unique_ptr<tgStrManager> fStrings;
};

std::vector<tPart*> StartedParts()
{
    std::vector<tPart*> started;
    for (int32_t i = 0; i < tPart::mStartedCount(); ++i)
        started.push_back(tPart::mStartedPart(i));
    return started;
}

std::vector<tPart*> gStopped;

TEST(EngineStartUp, StartsThePartsAndTheFileSystemAndStopsOnce)
{
    tBaseParts parts(true);
    std::string failure;
    ASSERT_TRUE(StartEngine(failure)) << failure;
    EXPECT_EQ(failure, "");
    EXPECT_EQ(tPart::mStartedCount(), 7);
    EXPECT_TRUE(IsCRTFileRootKnown());
    EXPECT_GE(tClockPart::Instance()->mGetTime(), 0.0);

    const std::vector<tPart*> started = StartedParts();
    gStopped.clear();
    tPart::mSetObserver([](tPart::tEvent event, tPart* part) {
        if (event == tPart::tEvent::kStop)
            gStopped.push_back(part);
    });
    StopEngine();
    StopEngine();
    tPart::mSetObserver(nullptr);
    EXPECT_FALSE(IsCRTFileRootKnown());
    EXPECT_EQ(tPart::mStartedCount(), 0);
    EXPECT_EQ(gStopped, std::vector<tPart*>(started.rbegin(), started.rend()));
}

TEST(EngineStartUp, WithoutTheDebugPartTheStartEndsWithTheStartupFailureTexts)
{
    tBaseParts parts(false);
    std::string failure;
    EXPECT_FALSE(StartEngine(failure));
    EXPECT_EQ(failure, "Vantor part startup exception was thrown\n");
    // The cooperative threads need the debug part: everything else started.
    EXPECT_EQ(parts.fCoop->mGetState(), tPart::kSelected);
    EXPECT_EQ(tPart::mStartedCount(), 5);
    StopEngine();
    EXPECT_EQ(tPart::mStartedCount(), 0);
}

}  // namespace
