// The game started where there is no sound device: the player reads one line of ours,
// and none of the audio libraries' own reports of what they tried.
#include "app/testing/ProgramRunTestSupport.h"
#include "platform/Window.h"
#include "platform/testing/ForeignWindowTestSupport.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kNoSoundLine = "no sound device: sound is off";

// A report of the audio libraries themselves: ALSA's ("ALSA lib confmisc.c:767:(...)
// ...") and OpenAL Soft's ("AL lib: (EE) ...", "[ALSOFT] (EE) ..." from 1.20 on).
bool IsAudioLibraryReport(const std::string& line)
{
    return line.starts_with("ALSA lib ") || line.starts_with("AL lib: ") || line.starts_with("[ALSOFT]");
}

std::vector<std::string> LinesOf(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(ProgramSound, WithoutASoundDeviceTheOnlyOutputIsOurOneLine)
{
    if (!nPlatform::WindowSystemAvailable())
        GTEST_SKIP() << "no display";
    const nTesting::tDisplayLock lock;
    const nProgramTest::tProgramTree tree;
    // The audio library's ALSA back end alone, on a device name ALSA does not know: the
    // machine has no sound device whatever cards it holds, and both libraries have their
    // reports to give.
    const std::string config = tree.Path() + "/alsoft.conf";
    std::ofstream(config) << "[general]\ndrivers = alsa\n[alsa]\ndevice = qv-no-such-device\n";
    const std::vector<std::string> environment = {"ALSOFT_CONF=" + config, "ALSOFT_DRIVERS", "ALSOFT_LOGLEVEL",
                                                  "ALSOFT_LOGFILE"};
    const nProgramTest::tRunResult run = nProgramTest::RunProgram(
        tree, environment, [](const std::string& output) { return output.find(kNoSoundLine) != std::string::npos; },
        nTesting::SendCloseSignal);
    ASSERT_TRUE(run.fStarted);
    EXPECT_TRUE(run.fConditionMet) << run.fOutput;
    EXPECT_TRUE(run.fExited) << run.fOutput;
    EXPECT_EQ(run.fExitCode, 0) << run.fOutput;
    // Our line once, and none of the audio libraries' (the display's libraries or a
    // sanitizer build may add lines of their own, which are not this test's).
    const std::vector<std::string> lines = LinesOf(run.fOutput);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kNoSoundLine), 1) << run.fOutput;
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), IsAudioLibraryReport)) << run.fOutput;
}

}  // namespace
