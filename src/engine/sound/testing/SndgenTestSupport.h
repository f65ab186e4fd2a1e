#pragma once
// Test support: writes one WAV with the project's sound generator and says where its
// samples sit.
#include "QvTestPaths.h"
#include "platform/testing/ProcessTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace nEngineSoundTest {

struct tWave {
    uint32_t fOffset = 0;
    uint32_t fBytes = 0;
};

inline tWave MakeWave(const std::string& path, const std::string& recipe, const std::string& options)
{
    const nPlatform::tCommandRun run =
        nPlatform::RunCommand(std::string("'") + QV_SNDGEN + "' --wave '" + path + "' " + recipe + " " + options);
    EXPECT_TRUE(run.fEnd.mExitedWith(0)) << run.fOutput;
    std::istringstream words(run.fOutput);
    std::string data;
    tWave wave;
    words >> data >> wave.fOffset >> wave.fBytes;
    EXPECT_EQ(data, "data") << run.fOutput;
    return wave;
}

}  // namespace nEngineSoundTest
