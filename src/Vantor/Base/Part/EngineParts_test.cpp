// The engine start-up and shutdown over the real base parts.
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

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The engine's own parts in their registration order, optionally without the debug
// part.
class tBaseParts {
public:
    // The parts are built in the body, after fSandbox has emptied the registry, so they take slots
    // 0 to 6 in the order written here, or 0 to 5 without the debug part.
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

    // Must stay the first member: it is built before any part registers and destroyed after the
    // last part has gone.
    tPart::tRegistrySandbox fSandbox;
    std::unique_ptr<tFSCookiePart> fCookies;
    std::unique_ptr<twClock> fClock;
    std::unique_ptr<twDebugPart> fDebug;
    std::unique_ptr<twMemoryPart> fMemory;
    std::unique_ptr<twFileSystemPart> fFileSystem;
    std::unique_ptr<twCoopThreadPart> fCoop;
    std::unique_ptr<tgStrManager> fStrings;
};

// Copies the start stack from bottom to top, because stopping empties it.
std::vector<tPart*> StartedParts()
{
    std::vector<tPart*> started;
    for (int32_t i = 0; i < tPart::mStartedCount(); ++i)
        started.push_back(tPart::mStartedPart(i));
    return started;
}

// At namespace scope because tObserver is a plain function pointer, so the lambda passed to it
// cannot capture a local.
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
    // The second call must change nothing; a repeated stop would show as an extra entry in
    // gStopped.
    StopEngine();
    // The observer is process-wide and would keep recording the stops of later tests.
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
    // Six parts registered, less the cooperative threads.
    EXPECT_EQ(tPart::mStartedCount(), 5);
    // StartEngine cleared the stopped flag before it failed, so this call still stops the five
    // started parts.
    StopEngine();
    EXPECT_EQ(tPart::mStartedCount(), 0);
}

}  // namespace
