// The online campaign's log-on screen in the game program under the virtual display
// (the program copy that starts in the state it is given), over the project's stand-ins
// of the online services (fakesvc) on loopback: the screen brings the services up (its
// log fills with the welcome, patch and firewall lines, the stand-in's messages of the
// day and the up-to-date text), and a typed password shows as '*'. Each step is kept as
// a PNG; closing the window ends the program with status 0, and neither the tree nor
// the program's output holds the password.
#include "QvTestPaths.h"
#include "app/testing/ProgramRunTestSupport.h"
#include "app/testing/ProgramScreenPoints.h"
#include "app/testing/ProgramViewTest.h"
#include "platform/testing/FakeInput.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ForeignWindowTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace nProgramMetaLogOnTest {

namespace {

using nProgramTest::X;
using nProgramTest::Y;
using nTesting::tScreenshot;

constexpr const char* kPassword = "hunterpass";

// The stand-ins' ports, once their "ready" line came.
bool ReadPorts(nPlatform::tSpawnedProgram& program, std::map<std::string, uint16_t>& ports)
{
    std::string line;
    while (program.mReadLine(line) && line != "ready") {
        const std::size_t at = line.find(" port ");
        if (at == std::string::npos)
            return false;
        ports[line.substr(0, at)] = static_cast<uint16_t>(std::stoul(line.substr(at + 6)));
    }
    return line == "ready";
}

// Pixels of the rectangle (scene coordinates) that are white or nearly so: text.
int WhitePixels(const tScreenshot& shot, int32_t x, int32_t y, int32_t w, int32_t h)
{
    int count = 0;
    for (int32_t row = Y(y); row < Y(y + h); ++row)
        for (int32_t column = X(x); column < X(x + w); ++column)
            count += (shot.At(column, row) & 0xE0E0E0) == 0xE0E0E0 ? 1 : 0;
    return count;
}

struct tStep {
    const char* fName;
    // Done once the screen shows it (and the output holds fOutputHolds when given).
    std::function<bool(const tScreenshot&)> fShown;
    const char* fOutputHolds;
    // What the step does once shown, to bring the next.
    std::function<void(uint64_t window)> fThen;
};

class ProgramMetaLogOn : public nProgramTest::tProgramViewTest {
protected:
    void SetUp() override
    {
        nProgramTest::tProgramViewTest::SetUp();
        if (IsSkipped())
            return;
        // The newest version the version service knows: this one, or a later one.
        const bool outOfDate =
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()).find("OutOfDate") !=
            std::string::npos;
        fServices.Write("seed.txt", std::string("dir /Campaigns\nversion QuorvaneCommand2KX ") +
                                        (outOfDate ? "2.6.10.0" : "2.6.6.0") + "\n");
        fServices.Write("motd/sys/motd.txt", "1The stand-in's system message");
        fServices.Write("motd/quorvanecommand2kx/motd.txt", "0The game message");
        fServices.Write("fakesvc.conf", "gamekey qv2kx7\ndirectory " + (fServices / "seed.txt") + "\nmotd " +
                                            (fServices / "motd") + "\n");
        fStandins = std::make_unique<nPlatform::tSpawnedProgram>(
            QV_FAKESVC, std::vector<std::string>{"--config", fServices / "fakesvc.conf"});
        ASSERT_TRUE(ReadPorts(*fStandins, fPorts));
    }
    void TearDown() override
    {
        if (fStandins) {
            fStandins->mCloseInput();
            EXPECT_TRUE(fStandins->mWait().mExitedWith(0));
        }
    }
    void WriteServiceSettings(const nProgramTest::tProgramTree& tree)
    {
        const std::string n = "\r\n";
        const auto at = [&](const char* service) { return "\"127.0.0.1:" + std::to_string(fPorts[service]) + "\""; };
        // The directory servers are the Multiplayer profile's set-up.
        const std::string setup = tree.Path() + "/Profiles/Multiplayer/ServerSetup.gf";
        tree.Write("Profiles/Multiplayer/ServerSetup.gf",
                   nPlatform::ReadFileText(setup) + n + "[WONDirectoryServer]" + n + "ServerPath = \"/Campaigns\"" + n +
                       "[WONDirectoryServer/Addresses]" + n + "First = " + at("directory") + n);
        // The message of the day and the accounts: the Multiplayer profile's files of the
        // online services' sections.
        tree.Write("Profiles/Multiplayer/MessageOfTheDay.gf",
                   "Name = OnlineServices/MessageOfTheDay" + n + "Address = " + at("motd") + n);
        tree.Write("Profiles/Multiplayer/Presence.gf", "Name = OnlineServices/Presence" + n + "Address = " +
                                                           at("presence") + n + "SearchAddress = " + at("search") + n);
    }

    // The program in the tree, starting on the log-on screen, closed as a window manager
    // closes it once the condition holds.
    static nProgramTest::tRunResult RunLogOnScreen(const nProgramTest::tProgramTree& tree,
                                                   const std::function<bool(const std::string&)>& condition)
    {
        const auto closeWindow = [](int) {
            return nTesting::CloseForeignWindow(nTesting::FindWindowByTitle("Quorvane Command"));
        };
        return nProgramTest::RunProgram(tree, {"LSAN_OPTIONS=detect_leaks=0", "QV_START_STATE=MetaLogOn"}, condition,
                                        closeWindow, std::chrono::seconds(120));
    }

    nPlatform::tTestFolder fServices;
    std::unique_ptr<nPlatform::tSpawnedProgram> fStandins;
    std::map<std::string, uint16_t> fPorts;
};

TEST_P(ProgramMetaLogOn, TheServicesComeUpAndThePasswordIsMasked)
{
    const nProgramTest::tProgramTree tree(nProgramTest::kStartStateProgram);
    tree.WriteSettings(fSettings + "[Meta]\r\nName=pilot@example.org\r\nNickname=rook\r\n");
    WriteServiceSettings(tree);
    const std::string prefix = std::string("Quorvane2StartState_") + GetParam().fName + "_MetaLogOn_";
    const auto type = [this](const std::string& text) {
        for (char c : text)
            fInput.mPressKey(std::string(1, c));
    };
    // The log reaches the bottom of its box once the messages of the day are in.
    const auto logFull = [](const tScreenshot& shot) { return WhitePixels(shot, 20, 250, 600, 24) > 50; };
    const std::vector<tStep> steps = {
        {"ServicesUp", logFull, "state MetaLogOn",
         [&](uint64_t window) {
             // The password field: its "Password" replaced by the typed one.
             fInput.mClick(window, X(470), Y(324));
             for (int i = 0; i < 8; ++i)
                 fInput.mPressKey("BackSpace");
             type(kPassword);
         }},
        {"Typed", [&](const tScreenshot& shot) { return WhitePixels(shot, 180, 314, 300, 20) > 30; }, nullptr, nullptr},
    };
    size_t seen = 0;
    nProgramTest::tSteadyLook look;
    tScreenshot last;
    const auto condition = [&](const std::string& output) {
        const uint64_t window = nTesting::FindWindowByTitle("Quorvane Command");
        if (window == 0)
            return false;
        if (seen == steps.size())
            return true;
        const tStep& step = steps[seen];
        if (step.fOutputHolds != nullptr && output.find(step.fOutputHolds) == std::string::npos)
            return false;
        if (!look.mShownTwice(nTesting::TakeForeignScreenshot(window, last) && step.fShown(last)))
            return false;
        nTesting::SaveScreenshot(last, prefix + step.fName);
        if (step.fThen)
            step.fThen(window);
        return ++seen == steps.size();
    };
    const nProgramTest::tRunResult run = RunLogOnScreen(tree, condition);
    ASSERT_TRUE(run.fStarted);
    const std::string stuck = seen < steps.size()
                                  ? nTesting::SaveScreenshot(last, prefix + "waitingFor_" + steps[seen].fName)
                                  : std::string();
    ASSERT_EQ(seen, steps.size()) << "not shown: " << steps[seen].fName << " (" << stuck << ")\n" << run.fOutput;
    EXPECT_TRUE(run.fExited) << run.fOutput;
    EXPECT_EQ(run.fExitCode, 0) << run.fOutput;
    EXPECT_EQ(run.fOutput.find(kPassword), std::string::npos);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.Path()))
        if (entry.is_regular_file() && entry.path().filename() != "Quorvane2")
            EXPECT_EQ(nPlatform::ReadFileText(entry.path().string()).find(kPassword), std::string::npos)
                << entry.path();
}

// Out of date: "Need_Patching" over the screen; its "AcceptYesNo" starts the update
// utility beside the program (the test's, which leaves a marker) and the game ends with
// status 0 by itself.
TEST_P(ProgramMetaLogOn, AnOutOfDateGameStartsTheUpdateUtilityAndEnds)
{
    const nProgramTest::tProgramTree tree(nProgramTest::kStartStateProgram);
    tree.WriteSettings(fSettings);
    WriteServiceSettings(tree);
    const std::string utility = tree.Path() + "/VQX2 Refit Utility";
    tree.Write("VQX2 Refit Utility", "#!/bin/sh\necho ran > \"$(dirname \"$0\")/refit.marker\"\n");
    std::filesystem::permissions(utility, std::filesystem::perms::owner_all);
    const std::string prefix = std::string("Quorvane2StartState_") + GetParam().fName + "_MetaLogOn_";
    // The update offer's panel over the screen, with its two buttons.
    const auto offerShown = [](const tScreenshot& shot) {
        return nProgramTest::ButtonAt(shot, 180, 260) && nProgramTest::ButtonAt(shot, 330, 260) &&
               WhitePixels(shot, 190, 190, 260, 60) > 50;
    };
    nProgramTest::tSteadyLook look;
    bool accepted = false;
    tScreenshot last;
    const auto condition = [&](const std::string& output) {
        const uint64_t window = nTesting::FindWindowByTitle("Quorvane Command");
        if (accepted || window == 0 || output.find("state MetaLogOn") == std::string::npos)
            return false;
        if (!look.mShownTwice(nTesting::TakeForeignScreenshot(window, last) && offerShown(last)))
            return false;
        nTesting::SaveScreenshot(last, prefix + "Need_Patching");
        fInput.mClick(window, X(200), Y(270));
        accepted = true;
        return false;
    };
    const nProgramTest::tRunResult run = RunLogOnScreen(tree, condition);
    ASSERT_TRUE(run.fStarted);
    ASSERT_TRUE(accepted) << nTesting::SaveScreenshot(last, prefix + "waitingFor_Need_Patching") << "\n" << run.fOutput;
    // It ended by itself, not by the close sent at the bound.
    EXPECT_FALSE(run.fCloseSent) << run.fOutput;
    EXPECT_TRUE(run.fExited) << run.fOutput;
    EXPECT_EQ(run.fExitCode, 0) << run.fOutput;
    // The spawner has started it; it ends soon after the game.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(tree.Path() + "/refit.marker") && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    EXPECT_TRUE(std::filesystem::exists(tree.Path() + "/refit.marker")) << run.fOutput;
}

INSTANTIATE_TEST_SUITE_P(GLView, ProgramMetaLogOn, nProgramTest::GLViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nProgramMetaLogOnTest
