// The program builds its mission catalogue from the sample tree at start-up: the tree's
// scripts folder then holds the cache "scripts.lst", a length word and the stream of
// the interface version 22.0 and the count of the tree's modules.
#include "app/testing/ProgramRunTestSupport.h"
#include "platform/LittleEndian.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ScreenshotTestSupport.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(ProgramScripts, TheStartWritesTheCatalogueCacheOfTheSampleScripts)
{
    const nTesting::tDisplayLock lock;
    const nProgramTest::tProgramTree tree;
    const std::string cache = tree.Path() + "/assets/scripts/scripts.lst";
    int32_t modules = 0;
    for (const auto& entry : std::filesystem::directory_iterator(tree.Path() + "/assets/scripts"))
        modules += entry.path().extension() == ".scr" ? 1 : 0;
    ASSERT_GT(modules, 0);
    ASSERT_FALSE(std::filesystem::exists(cache));
    const nProgramTest::tRunResult result =
        nProgramTest::RunProgram(tree, "", [&cache](const std::string&) { return std::filesystem::exists(cache); });
    EXPECT_TRUE(result.fExited) << result.fOutput;
    const std::vector<uint8_t> bytes = nPlatform::ReadFileAsBytes(cache);
    ASSERT_GE(bytes.size(), 9u);
    EXPECT_EQ(nPlatform::GetLittleEndian<uint32_t>(bytes.data()), bytes.size() - 4);
    float version = 0;
    std::memcpy(&version, bytes.data() + 4, sizeof version);
    EXPECT_EQ(version, 22.0f);
    EXPECT_EQ(bytes[8], modules);
}

}  // namespace
