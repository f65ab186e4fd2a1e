/*
 * Checks that a 16-byte file-size limit stops a long write, lets a short one through, and ends
 * both at mRestore and at destruction. The steps run in a child whose exit code, 1 to 6, names the
 * check that failed.
 */
#include "platform/testing/ResourceLimitTestSupport.h"

#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

// True when the whole text reached the file.
bool WriteWhole(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the stream's buffer, so a write error that appears only then still shows in
    // fail().
    out.close();
    return !out.fail() && std::filesystem::file_size(path) == text.size();
}

TEST(ResourceLimitTestSupport, AFileSizeLimitFailsLongWritesUntilItEnds)
{
    nPlatform::tTestFolder folder;
    const std::string path = folder / "big.bin";
    const std::string text(4096, 'x');
    // In a child: a limit that could not be lifted must not outlive the test.
    const nPlatform::tChildEnd end = nPlatform::RunInChild([&] {
        {
            nPlatform::tScopedResourceLimit limit(nPlatform::tLimitedResource::kFileSize, 16);
            if (!limit.mApplied())
                return 1;
            // Of the 4096 bytes at most 16 may reach the file.
            if (WriteWhole(path, text) || std::filesystem::file_size(path) > 16)
                return 2;
            // Five bytes fit under the limit, which shows that it does not block every write.
            if (!WriteWhole(path, "short"))
                return 3;
            limit.mRestore();
            if (!WriteWhole(path, text))
                return 4;
            limit.mRestore();  // once only
        }
        {
            nPlatform::tScopedResourceLimit limit(nPlatform::tLimitedResource::kFileSize, 16);
            if (WriteWhole(path, text))
                return 5;
        }
        return WriteWhole(path, text) ? 0 : 6;
    });
    EXPECT_TRUE(end.mExitedWith(0)) << end.fExitCode << " " << end.fSignal;
    EXPECT_EQ(nPlatform::ReadFileText(path), text);
}

}  // namespace
