#include "platform/SharedLibrary.h"

#include "platform/testing/FolderTestSupport.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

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
    const char* fPath;  // relative to a fresh folder when it does not start with '/'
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

// A cut copy of a library (as a damaged download or a full disk leaves it) is refused
// with a text, and the process goes on: the loader would map its segments past the
// file's end.
class SharedLibraryCutCopyTest : public ::testing::TestWithParam<double> {};

TEST_P(SharedLibraryCutCopyTest, IsRefusedWithAText)
{
    const std::string source = LoadedCLibrary();
    ASSERT_FALSE(source.empty());
    std::ifstream in(source, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 4096u);
    nPlatform::tTestFolder folder;
    folder.Write("cut.so", whole.substr(0, static_cast<size_t>(static_cast<double>(whole.size()) * GetParam())));
    EXPECT_EQ(nPlatform::OpenSharedLibrary(folder / "cut.so"), nullptr);
    EXPECT_NE(nPlatform::SharedLibraryErrorText().find("damaged"), std::string::npos)
        << nPlatform::SharedLibraryErrorText();
    // The whole copy opens.
    folder.Write("whole.so", whole);
    nPlatform::tSharedLibrary library = nPlatform::OpenSharedLibrary(folder / "whole.so");
    ASSERT_NE(library, nullptr) << nPlatform::SharedLibraryErrorText();
    EXPECT_TRUE(nPlatform::CloseSharedLibrary(library));
}

// Cut within its program headers, at a third and at three quarters.
INSTANTIATE_TEST_SUITE_P(Lengths, SharedLibraryCutCopyTest, ::testing::Values(0.0001, 0.34, 0.75));

TEST(SharedLibraryTest, NullHandlesAreRefused)
{
    EXPECT_EQ(nPlatform::FindSharedSymbol(nullptr, "strlen"), nullptr);
    EXPECT_FALSE(nPlatform::CloseSharedLibrary(nullptr));
    EXPECT_FALSE(nPlatform::SharedLibraryErrorText().empty());
}

}  // namespace
