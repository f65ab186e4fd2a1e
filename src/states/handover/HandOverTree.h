#pragma once
// What the hand-over tests share: the stepped clock their frames advance, the program's
// session hook, a run in a fresh copy of the test process, and a run in a reset shell with a copy of the sample tree as
// the current folder and the program's engine parts and session started, as the program's start-up starts them. The
// screens draw through the recording stage of the screens' tests; the player record, the game, the session and the
// front end's services are the program's.
#include "QvTestPaths.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/Part/Part.h"
#include "app/EngineParts.h"
#include "app/PauseClock.h"
#include "app/ShellHooks.h"
#include "entity/specs/ShipSpecManager.h"
#include "network/session/SessionProgram.h"
#include "platform/FileAccess.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"
#include "states/FrontEndServices.h"
#include "states/SkirmishServices.h"
#include "states/testing/ScreenTestSupport.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace nHandOverTest {

// One frame of the stepped clock: 25 ms.
inline constexpr int64_t kFrameMicros = 25000;
inline int64_t gSteppedMicros = 1;

inline int64_t SteppedMicros()
{
    return gSteppedMicros;
}

// The program's session hook, taken before the shell's reset puts the default one back.
inline tSessionHook& ProgramSessionHook()
{
    static tSessionHook& hook = Hook<tSessionHook>();
    return hook;
}

// The body run in a reset shell with a copy of the sample tree as the current folder
// (the path given) and the program's engine parts and session started.
inline void InTheSampleTree(const std::function<void(const std::filesystem::path&)>& body)
{
    nShellTest::ResetShell();
    SetHook<tSessionHook>(&ProgramSessionHook());
    ResetFrontEndScreensForTesting();
    gSteppedMicros = 1;
    ResetRealTimer(SteppedMicros);
    // The program's parts behind the screen; the stage stays the recording one.
    SetFrontEndPlayer(nullptr);
    SetFrontEndSession(nullptr);
    SetFrontEndGame(nullptr);
    SetSkirmishServices(nullptr);

    nPlatform::tTestFolder tree;
    std::filesystem::copy(std::filesystem::path(QV_SAMPLE_DATA_DIR) / "assets",
                          std::filesystem::path(tree.Path()) / "assets", std::filesystem::copy_options::recursive);
    const std::string savedRoot = GetCRTFileRoot();
    const std::filesystem::path savedFolder = std::filesystem::current_path();
    SetCRTFileRootForTesting(tree.Path());
    EXPECT_TRUE(nPlatform::ChangeFolder(tree.Path()));
    ShipSpecManager().SetProgramFolder(tree.Path());

    // The program's engine parts, as its start-up starts them.
    tPart::tRegistrySandbox sandbox;
    tEngineParts parts;
    tPart::mSelectAll();
    tPart::mStartAll();
    tSessionHook& session = Hook<tSessionHook>();
    EXPECT_TRUE(session.mInitialize());
    body(std::filesystem::path(tree.Path()));
    session.mShutdown();
    session.mShutdownNetwork();
    tPart::mStopAll();

    ShipSpecManager().SetProgramFolder("");
    EXPECT_TRUE(nPlatform::ChangeFolder(savedFolder.string()));
    SetCRTFileRootForTesting(savedRoot);
}

// The body run in a fresh copy of this process (which has run no battle): the text it
// gives comes back over the link; a failure in the copy, or its early end, fails the
// test here.
inline std::string InAProcessOfItsOwn(const std::function<std::string()>& body)
{
    nPlatform::tChildProcess child([&body](nPlatform::tChildLink& parent) {
        for (const char c : body())
            if (!parent.mSend(c))
                return 2;
        return testing::Test::HasFailure() ? 1 : 0;
    });
    std::string text;
    for (char c; child.mLink().mReceive(c);)
        text += c;
    EXPECT_TRUE(child.mWait().mExitedWith(0)) << "the run failed or ended early: its report is above";
    return text;
}

}  // namespace nHandOverTest
