#include "platform/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/testing/FolderTestSupport.h"

namespace {

// The C library this process runs on, by its absolute path from the process's own map.
std::string LoadedCLibrary()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const size_t slash = line.find('/');
        if (slash != std::string::npos && line.find("/libc.so") != std::string::npos)
            return line.substr(slash);
    }
    return {};
}

TEST(SharedLibraryTest, AnAbsolutePathOpensAndItsSymbolsAreFound)
{
    const std::string path = LoadedCLibrary();
    ASSERT_FALSE(path.empty());
    nPlatform::tSharedLibrary library = nPlatform::OpenSharedLibrary(path);
    ASSERT_NE(library, nullptr) << nPlatform::SharedLibraryErrorText();
    using tLength = size_t (*)(const char*);
    auto length = reinterpret_cast<tLength>(nPlatform::FindSharedSymbol(library, "strlen"));
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("plug-in"), 7u);
    EXPECT_EQ(nPlatform::FindSharedSymbol(library, "no_such_symbol_here"), nullptr);
    EXPECT_NE(nPlatform::SharedLibraryErrorText().find("no_such_symbol_here"), std::string::npos);
    EXPECT_TRUE(nPlatform::CloseSharedLibrary(library));
}

struct tRefusedCase {
    const char* fName;
    const char* fPath;   // relative to a fresh folder when it does not start with '/'
    bool fWriteText;
};

void PrintTo(const tRefusedCase& c, std::ostream* out)
{
    *out << c.fName;
}

class SharedLibraryRefusalTest : public ::testing::TestWithParam<tRefusedCase> {};

TEST_P(SharedLibraryRefusalTest, IsRefusedWithAText)
{
    nPlatform::tTestFolder folder;
    const tRefusedCase& c = GetParam();
    std::string path = c.fPath;
    if (c.fWriteText) {
        folder.Write(path, "not a shared object\n");
        path = folder / path;
    }
    EXPECT_EQ(nPlatform::OpenSharedLibrary(path), nullptr);
    EXPECT_FALSE(nPlatform::SharedLibraryErrorText().empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, SharedLibraryRefusalTest,
                         ::testing::Values(tRefusedCase{"RelativeName", "libc.so.6", false},
                                           tRefusedCase{"RelativePath", "./lib/x.so", false},
                                           tRefusedCase{"Empty", "", false},
                                           tRefusedCase{"Missing", "/no/such/folder/x.so", false},
                                           tRefusedCase{"TextFile", "vxr3d_text.so", true}),
                         [](const ::testing::TestParamInfo<tRefusedCase>& info) { return info.param.fName; });

TEST(SharedLibraryTest, NullHandlesAreRefused)
{
    EXPECT_EQ(nPlatform::FindSharedSymbol(nullptr, "strlen"), nullptr);
    EXPECT_FALSE(nPlatform::CloseSharedLibrary(nullptr));
    EXPECT_FALSE(nPlatform::SharedLibraryErrorText().empty());
}

}  // namespace
