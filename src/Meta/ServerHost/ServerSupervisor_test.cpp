/*
 * Runs a supervisor over real child processes of a small shell script and checks the lines it
 * says, their order and its exit code. Make writes the settings, reads a plan from them and builds
 * the supervisor, so a test calls it before anything else. StepUntil then steps until an awaited
 * line turns up, and the next search starts after that line. The supervisor's time is fNowMs,
 * which stands still until a test moves it, so restart delays and the stop time-out pass without
 * real waiting.
 */
#include "Meta/ServerHost/ServerSupervisor.h"

#include "common/DataStore/Settings.h"
#include "platform/FileAccess.h"
#include "platform/testing/FolderTestSupport.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nServerSupervisorTest {
namespace {

// Stands in for the host's program: the central switch tells its address and listing,
// a server its ready line; "Broken" writes a last log line and ends before it is ready,
// "Stubborn" ignores SIGTERM. The third argument is the log folder.
const char* const kProgram = R"(#!/bin/sh
if [ "$1" = "--run-central" ]; then
    echo "listening 127.0.0.1:27100"
    echo "listed Test"
elif [ "$2" = "Broken" ]; then
    echo "10:00:00 Error!: the broken one's last words" >> "$3/Broken.log"
    exit 4
else
    echo "ready $2"
fi
if [ "$2" = "Stubborn" ]; then trap '' TERM; fi
exec sleep 100000
)";

// Against a hang only.
constexpr auto kHang = std::chrono::seconds(60);

class ServerSupervisorTest : public testing::Test {
protected:
    void SetUp() override
    {
        fFolder.Write("host.sh", kProgram);
        // The supervisor starts the script as a program, so the file needs its execute bit.
        ASSERT_TRUE(nPlatform::SetMode(fFolder / "host.sh", 0700));
    }

    void Make(const std::vector<std::string>& servers, uint32_t stopTimeoutMs = 10000)
    {
        tServerHostPlan plan;
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
        std::string launch;
        for (const std::string& name : servers)
            launch += name + " = 1\r\n";
        fFolder.Write("Profiles/Test/ServerSetup.gf", "Name = ServerSetup\r\n[Launch]\r\n" + launch);
        ASSERT_TRUE(MakePlan(servers, plan));
        tServerSupervisor::tSetup setup;
        setup.fProgram = fFolder / "host.sh";
        // A server is run as "--run-server", its name and this folder, which puts the folder in
        // the script's $3. For the central switch it lands in $2, where it matches neither special
        // name.
        setup.fArguments = {fFolder.Path()};
        setup.fCampaign = "Test";
        setup.fLogFolder = fFolder.Path();
        setup.fStopTimeoutMs = stopTimeoutMs;
        fSupervisor = std::make_unique<tServerSupervisor>(plan, setup,
                                                          [this](const std::string& line) { fLines.push_back(line); });
    }

    bool MakePlan(const std::vector<std::string>& servers, tServerHostPlan& plan)
    {
        const std::filesystem::path old = std::filesystem::current_path();
        // The settings file and its ProfilesPath are relative names, so the plan is read from
        // inside the folder and the old working folder is restored afterwards.
        std::filesystem::current_path(fFolder.Path());
        tSettings settings("ServerSettings.gf", false);
        settings.SelectProfile("Test");
        std::string error;
        const bool made = tServerHostPlan::FromSettings(settings, servers, plan, error);
        std::filesystem::current_path(old);
        return made;
    }

    // Steps at the test's clock until a line holds the text; that line ("" at a hang or
    // the supervisor's end).
    std::string StepUntil(const std::string& text)
    {
        std::string found;
        StepWhile([&] {
            // One step may say several lines. Starting at fSeen rather than at the end keeps those
            // after the last match findable, and lets a test await the same text twice, as with
            // two "stopped" lines.
            for (size_t i = fSeen; i < fLines.size(); ++i)
                if (fLines[i].find(text) != std::string::npos) {
                    fSeen = i + 1;
                    found = fLines[i];
                    return false;
                }
            return true;
        });
        return found;
    }
    void StepWhile(const std::function<bool()>& going)
    {
        const auto giveUp = std::chrono::steady_clock::now() + kHang;
        // The condition comes first, so a line said by the very step that finished the supervisor
        // ("down") is still found, and a line already there costs no step. The guard runs on the
        // real clock, as fNowMs does not move here.
        while (going() && !fSupervisor->IsFinished() && std::chrono::steady_clock::now() < giveUp) {
            fSupervisor->Step(fNowMs);
            nPlatform::tSupervisedChild::WaitForOutput(fSupervisor->RunningChildren(), 20);
        }
    }
    size_t Counted(const std::string& text, size_t from = 0) const
    {
        return static_cast<size_t>(
            std::count_if(fLines.begin() + static_cast<std::ptrdiff_t>(from), fLines.end(),
                          [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }
    std::vector<std::string> Starts(size_t from) const
    {
        std::vector<std::string> starts;
        for (size_t i = from; i < fLines.size(); ++i)
            if (fLines[i].find(" starting") != std::string::npos)
                starts.push_back(fLines[i]);
        return starts;
    }

    int PidOf(const std::string& name) const
    {
        for (const auto& process : fSupervisor->Processes())
            if (process->Name() == name)
                return process->Child().Pid();
        return 0;
    }

    nPlatform::tTestFolder fFolder;
    std::unique_ptr<tServerSupervisor> fSupervisor;
    std::vector<std::string> fLines;
    size_t fSeen = 0;
    uint64_t fNowMs = 1000000;
};

std::string All(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST_F(ServerSupervisorTest, AKilledServerIsRestartedAfterItsDelayAndTheSixthRestartStopsTheHost)
{
    Make({"Database", "ShipServer"});
    ASSERT_EQ(StepUntil("up: "), "campaign Test up: 2 servers, central 127.0.0.1:27100") << All(fLines);
    EXPECT_EQ(std::vector<std::string>(fLines.begin(), fLines.begin() + 6),
              (std::vector<std::string>{"[1/3] CentralSwitch starting", fLines[1], "[2/3] Database starting", fLines[3],
                                        "[3/3] ShipServer starting", fLines[5]}));
    EXPECT_EQ(fLines[5].rfind("[3/3] ShipServer ready (pid ", 0), 0U) << fLines[5];

    // The delay doubles with each restart. Together they move the test's clock by 31 s, far inside
    // the ten minutes, so all five restarts still count when the server ends once more.
    const std::vector<std::string> delays = {"1", "2", "4", "8", "16"};
    for (const std::string& delay : delays) {
        ASSERT_EQ(::kill(PidOf("ShipServer"), SIGKILL), 0);
        ASSERT_EQ(StepUntil("ShipServer ended"), "ShipServer ended (signal 9), restarting in " + delay + " s")
            << All(fLines);
        // Not before its time.
        fSupervisor->Step(fNowMs);
        // The step above ran at the unchanged time, so a restart begun too early would have added
        // a line after this one.
        EXPECT_EQ(fLines.back(), "ShipServer ended (signal 9), restarting in " + delay + " s");
        // Moves the clock to exactly the moment the restart is due: a delay of "4" adds 4000 ms.
        fNowMs += std::stoul(delay) * 1000;
        ASSERT_EQ(StepUntil("ShipServer ready").rfind("[3/3] ShipServer ready (pid ", 0), 0U) << All(fLines);
    }
    ASSERT_EQ(::kill(PidOf("ShipServer"), SIGKILL), 0);
    // The sixth end finds five restarts already counted, so the awaited line is the error that
    // stops the host, not another delay.
    EXPECT_NE(StepUntil("Error: ").find("ShipServer ended (signal 9)"), std::string::npos) << All(fLines);
    EXPECT_EQ(StepUntil("down"), "down");
    EXPECT_TRUE(fSupervisor->IsFinished());
    EXPECT_EQ(fSupervisor->ExitCode(), 1);
    EXPECT_TRUE(fSupervisor->RunningChildren().empty());
}

TEST_F(ServerSupervisorTest, TheCentralSwitchComesBackFirstThenTheServersInPlanOrder)
{
    Make({"Database", "ShipServer"});
    ASSERT_NE(StepUntil("up: "), "");
    // The central switch ends, and its servers after it.
    for (const char* name : {"CentralSwitch", "ShipServer", "Database"})
        ASSERT_EQ(::kill(PidOf(name), SIGKILL), 0);
    // Lines are said from within a step, so the kills have added none yet and this index parts the
    // first start from the restarts.
    const size_t restarts = fLines.size();
    // With the clock held, no restart can fall due while the three ends are being noticed, in
    // whichever order they come.
    StepWhile([&] { return Counted(" ended (signal 9), restarting in 1 s", restarts) < 3; });
    // All three restarts fall due at once, so the order checked below comes from the plan and not
    // from the delays.
    fNowMs += 1000;
    fSeen = restarts;
    ASSERT_NE(StepUntil("ShipServer ready"), "") << All(fLines);
    EXPECT_EQ(Starts(restarts), (std::vector<std::string>{"[1/3] CentralSwitch starting", "[2/3] Database starting",
                                                          "[3/3] ShipServer starting"}))
        << All(fLines);
    fSupervisor->BeginStop(fNowMs);
    EXPECT_EQ(StepUntil("down"), "down");
    EXPECT_EQ(fSupervisor->ExitCode(), 0);
}

TEST_F(ServerSupervisorTest, AServerThatEndsBeforeItIsReadyStopsTheStartWithItsLastLogLine)
{
    Make({"Database", "Broken", "ShipServer"});
    EXPECT_EQ(StepUntil("failed"), "[3/4] Broken failed: 10:00:00 Error!: the broken one's last words") << All(fLines);
    EXPECT_EQ(StepUntil("stopping"), "stopping");
    // The next "stopped" line must already be the Database's: the broken process has ended by
    // itself, and a line for it here would fail the test.
    EXPECT_EQ(StepUntil("stopped"), "[2/4] Database stopped");
    EXPECT_EQ(StepUntil("stopped"), "[1/4] CentralSwitch stopped");
    EXPECT_EQ(StepUntil("down"), "down");
    EXPECT_EQ(fSupervisor->ExitCode(), 1);
    // The start was given up at process 3 of 4, so the fourth must not appear in any line, not
    // even as starting.
    EXPECT_EQ(All(fLines).find("ShipServer"), std::string::npos) << All(fLines);
    EXPECT_TRUE(fSupervisor->RunningChildren().empty());
}

TEST_F(ServerSupervisorTest, AProcessThatIgnoresSigtermIsKilledAfterTheStopTimeOut)
{
    // An ignored signal stays ignored across exec, so the sleep that replaces the script's shell
    // ignores SIGTERM too. Placed before the Database in the plan, this server is the second to be
    // stopped.
    Make({"Stubborn", "Database"});
    ASSERT_NE(StepUntil("up: "), "");
    fSupervisor->BeginStop(fNowMs);
    EXPECT_EQ(StepUntil("Database stopped"), "[3/3] Database stopped");
    // Passes Make's default stop time-out of 10000 ms, which the error line tells as 10.0 s.
    fNowMs += 10000;
    EXPECT_EQ(StepUntil("Error: "), "Error: [2/3] Stubborn did not stop within 10.0 s: killed");
    EXPECT_EQ(StepUntil("Stubborn killed"), "[2/3] Stubborn killed");
    EXPECT_EQ(StepUntil("down"), "down");
    // A process killed during an asked stop does not turn the host's exit code into 1.
    EXPECT_EQ(fSupervisor->ExitCode(), 0);
}

}  // namespace
}  // namespace nServerSupervisorTest
