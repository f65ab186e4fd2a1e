// The session battle program's sample mission "Intercept" fought for 600 frames with the
// game's sound manager started on the audio library's wave back end and fought without
// sound: the battle is heard, and its frame hashes are the same, for no sound draws from
// what the battle's machines share.
#include "app/testing/ProgramRunTestSupport.h"
#include "platform/Mixer.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ScreenshotTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace nProgramSessionSoundTest {

namespace {

std::vector<std::string> HashLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("frame "))
            lines.push_back(line);
    return lines;
}

TEST(ProgramSessionSound, TheBattleHeardAndUnheardGivesTheSameFrameHashes)
{
    const nTesting::tDisplayLock lock;
    const nPlatform::tTestFolder audio;
    const std::string wave = audio / "out.wav";
    ASSERT_TRUE(nPlatform::SelectAudioBackend("wave", wave.c_str(), audio.Path().c_str())) << nPlatform::MixerError();
    const std::string config = audio / "alsoft.conf";
    unsetenv("ALSOFT_CONF");
    unsetenv("ALSOFT_DRIVERS");
    std::vector<std::vector<std::string>> runs;
    std::string heardOutput;
    for (const bool heard : {true, false}) {
        SCOPED_TRACE(heard ? "heard" : "unheard");
        const nProgramTest::tProgramTree tree(nProgramTest::kSessionBattleProgram);
        std::vector<std::string> environment = {"QV_SESSION_MISSION=Intercept", "QV_SESSION_FRAMES=600"};
        if (heard)
            environment.insert(environment.end(),
                               {"QV_SESSION_SOUND=1", "ALSOFT_CONF=" + config, "ALSOFT_DRIVERS=wave"});
        const nProgramTest::tRunResult result = nProgramTest::RunProgramToItsEnd(tree, environment);
        EXPECT_TRUE(result.fExited) << result.fOutput;
        EXPECT_EQ(result.fExitCode, 0) << result.fOutput;
        if (heard)
            heardOutput = result.fOutput.substr(result.fOutput.size() - std::min<size_t>(result.fOutput.size(), 2000));
        runs.push_back(HashLines(result.fOutput));
        ASSERT_EQ(runs.back().size(), 600u) << result.fOutput;
    }
    EXPECT_EQ(runs[0], runs[1]);
    int peak = 0;
    for (const int16_t sample : nPlatform::ReadWaveSamples(wave))
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    EXPECT_GT(peak, 1600) << heardOutput;
}

}  // namespace

}  // namespace nProgramSessionSoundTest
