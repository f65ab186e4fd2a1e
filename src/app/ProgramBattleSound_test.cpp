// The game program (its probe copy) heard through the audio library's wave back end,
// which writes what the mixer renders to a file at the pace of real time: the menu's
// music at the set-up menu, the music director's battle music once the battle runs, and,
// with the music turned off, the fire key's sound and the raise sound of the shields the
// red alert key brings up.
#include "app/testing/ProgramBattleSteps.h"
#include "app/testing/ProgramScreenPoints.h"
#include "app/testing/ProgramViewTest.h"
#include "platform/Mixer.h"
#include "platform/testing/FolderTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace nProgramBattleSoundTest {

namespace {

using nProgramTest::tBattleStep;
using nTesting::tScreenshot;

// The wave back end's output: 22050 frames a second of two 16-bit samples.
constexpr uintmax_t kBytesPerSecond = nPlatform::tMixer::kRate * 4;
// A sample above it is heard (a twentieth of full scale).
constexpr int kHeard = 1600;

bool Holds(const std::string& output, const char* text)
{
    return output.find(text) != std::string::npos;
}

class ProgramBattleSound : public nProgramTest::tProgramBattleSteps {
protected:
    ProgramBattleSound() : tProgramBattleSteps("Quorvane2Sound") {}

    void SetUp() override
    {
        tProgramBattleSteps::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        fWave = fAudio / "out.wav";
        ASSERT_TRUE(nPlatform::SelectAudioBackend("wave", fWave.c_str(), fAudio.Path().c_str()))
            << nPlatform::MixerError();
    }

    void TearDown() override
    {
        // The choice was this process's; the other tests' programs find their own.
        unsetenv("ALSOFT_CONF");
        unsetenv("ALSOFT_DRIVERS");
    }

    uintmax_t WaveBytes() const
    {
        std::error_code error;
        const uintmax_t size = std::filesystem::file_size(fWave, error);
        return error ? 0 : size;
    }

    // A step that sends (the file's size then is the segment's start; without a send, its
    // size when the step's output line is first seen), then waits for the line and the
    // given length of rendered sound after the start; the segment ends at the file's size
    // then.
    tBattleStep Heard(std::function<void(uint64_t)> send, const char* line, uintmax_t bytes, uintmax_t (&segment)[2])
    {
        segment[0] = 0;
        std::function<void(uint64_t)> marked;
        if (send)
            marked = [this, send = std::move(send), &segment](uint64_t window) {
                segment[0] = std::max<uintmax_t>(WaveBytes(), 1);
                send(window);
            };
        return {nullptr, std::move(marked),
                [this, line, bytes, &segment](const std::string& output, const tScreenshot&) {
                    if (!Holds(output, line))
                        return false;
                    if (segment[0] == 0)
                        segment[0] = std::max<uintmax_t>(WaveBytes(), 1);
                    segment[1] = WaveBytes();
                    return segment[1] >= segment[0] + bytes;
                }};
    }

    // The largest sample of the wave file between the two sizes it had.
    int Peak(const std::vector<int16_t>& samples, uintmax_t dataOffset, const uintmax_t (&segment)[2]) const
    {
        int peak = 0;
        const auto begin = static_cast<size_t>((segment[0] - std::min(segment[0], dataOffset)) / 2);
        const auto end =
            std::min(samples.size(), static_cast<size_t>((segment[1] - std::min(segment[1], dataOffset)) / 2));
        for (size_t i = begin; i < end; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        return peak;
    }

    // Where the wave file's samples begin.
    uintmax_t DataOffset() const
    {
        const std::string text = nPlatform::ReadFileText(fWave);
        const size_t at = text.find("data");
        return at == std::string::npos ? 0 : at + 8;
    }

    nPlatform::tTestFolder fAudio;
    std::string fWave;
};

// With the sample settings the menu's music is heard at the set-up menu and the battle's
// once the battle runs; with the music turned off, the fire key's sound.
TEST_P(ProgramBattleSound, TheMenuAndBattleMusicAndTheFireKeysSoundAreHeard)
{
    for (const bool music : {true, false}) {
        SCOPED_TRACE(music ? "music" : "no music");
        if (!music)
            ChangeSetting("MusicVolume=50", "MusicVolume=0");
        uintmax_t menu[2] = {}, battle[2] = {}, fire[2] = {};
        std::vector<tBattleStep> steps = ToTheSetupMenu();
        steps.push_back(Heard(nullptr, "", kBytesPerSecond, menu));
        steps.push_back(ContinueToTheCover());
        steps.push_back(Heard(nullptr, "battle running\n", 2 * kBytesPerSecond, battle));
        if (!music)
            steps.push_back(
                Heard([this](uint64_t) { fInput.mPressKey("z"); }, "cmd 0x10013 ", kBytesPerSecond / 2, fire));
        RunSteps(nProgramTest::kBattleProbeProgram, {"QV_PROBE_MISSION=Intercept"}, music ? "music" : "noMusic", steps);
        if (HasFatalFailure())
            return;
        EXPECT_FALSE(Holds(fRun.fOutput, "no sound device")) << fRun.fOutput;
        const std::vector<int16_t> samples = nPlatform::ReadWaveSamples(fWave);
        const uintmax_t offset = DataOffset();
        ASSERT_GE(samples.size() * 2 + offset, battle[1]);
        if (music) {
            EXPECT_GT(Peak(samples, offset, menu), kHeard);
            EXPECT_GT(Peak(samples, offset, battle), kHeard);
        } else {
            EXPECT_GT(Peak(samples, offset, fire), kHeard);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(GLView, ProgramBattleSound, nProgramTest::GLViewOnly(), nProgramTest::ViewName);

// With the music turned off, the red alert key raises the player's shields, which come up
// once the generator has charged (some seconds at the normal game speed): from the moment
// the probe sees a shield standing, their raise sound is heard.
class ProgramShieldSound : public ProgramBattleSound {};

TEST_P(ProgramShieldSound, RaisingTheShieldsIsHeard)
{
    ChangeSetting("MusicVolume=50", "MusicVolume=0");
    uintmax_t shields[2] = {};
    std::vector<tBattleStep> steps = ToTheRunningBattle();
    steps.push_back({"red-alert", [this](uint64_t) { fInput.mPressKey("r"); },
                     [](const std::string& output, const tScreenshot&) { return Holds(output, "alert 2\n"); }});
    // The first line that counts a standing shield marks the segment's start.
    steps.push_back({"shields", nullptr, [this, &shields](const std::string& output, const tScreenshot&) {
                         if (shields[0] == 0) {
                             static const std::regex kStanding("(^|\n)shields [1-6]\n");
                             if (!std::regex_search(output, kStanding))
                                 return false;
                             shields[0] = std::max<uintmax_t>(WaveBytes(), 1);
                         }
                         shields[1] = WaveBytes();
                         return shields[1] >= shields[0] + kBytesPerSecond;
                     }});
    RunSteps(nProgramTest::kBattleProbeProgram, {"QV_PROBE_MISSION=Intercept"}, "shields", steps);
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(Holds(fRun.fOutput, "no sound device")) << fRun.fOutput;
    // The shields were down until the alert.
    const size_t first = fRun.fOutput.find("\nshields ");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(fRun.fOutput.compare(first, 11, "\nshields 0\n"), 0);
    const std::vector<int16_t> samples = nPlatform::ReadWaveSamples(fWave);
    const uintmax_t offset = DataOffset();
    ASSERT_GE(samples.size() * 2 + offset, shields[1]);
    EXPECT_GT(Peak(samples, offset, shields), kHeard);
}

INSTANTIATE_TEST_SUITE_P(GLView, ProgramShieldSound, nProgramTest::GLViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(SoftwareView, ProgramShieldSound, nProgramTest::SoftwareViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nProgramBattleSoundTest
