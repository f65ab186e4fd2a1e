/*
 * Tests the file record through path handles on real files in the fixture's folder: transfers at
 * an offset, the texts thrown on failure, creation, deletion, size limits, hidden names and
 * starting a program. Each test makes its files, opens a session and parses names into handles.
 * Where the open level matters, Record fetches the registered record behind the handle. Files
 * changed or read from outside are mostly closed through the handle first.
 */
#include "Vantor/Base/FileSys/Path.h"

#include "Vantor/Base/FileSys/FileSysTestSupport.h"
#include "platform/testing/FileModeTestSupport.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using namespace nFileSysTest;

namespace {

class PathTest : public FileSysTest {
protected:
    // A reference to the registered record, not a copy: a copy would report kNone whatever is
    // open.
    twPath& Record(const tPath& path) { return Manager().mResolvePath(path); }
};

// Letters cycling from A to Z, so that a wrong offset shows: index 90 is 90 % 26 = 12, an M.
std::string Hundred()
{
    std::string s;
    for (int i = 0; i < 100; ++i)
        s += static_cast<char>('A' + i % 26);
    return s;
}

TEST_F(PathTest, ReadsAtAnOffsetAndRefusesShortReads)
{
    MakeFile("f.bin", Hundred());
    tFileSession session;
    tPath path = Parse(session, "f.bin");
    char buffer[10] = {};
    EXPECT_EQ(path.mRead(buffer, 90, 10, nullptr), 10u);
    EXPECT_EQ(std::string(buffer, 10), Hundred().substr(90, 10));
    // Only 5 bytes remain from offset 95.
    EXPECT_EQ(ThrownText([&] { path.mRead(buffer, 95, 10, nullptr); }), "Incorrect number of bytes read from file.");
    EXPECT_EQ(ThrownText([&] { path.mRead(buffer, -1, 10, nullptr); }), "Bad seek.");
    // A missing file gives no handle, which the same check as the negative offset reports.
    EXPECT_EQ(ThrownText([&] { Parse(session, "missing.bin").mRead(buffer, 0, 1, nullptr); }), "Bad seek.");
}

TEST_F(PathTest, WritingALockedFileFails)
{
    MakeFile("ro.txt", "keep");
    nPlatform::tReadOnly locked(At("ro.txt"));
    // Without the mode in place the write below would succeed and the test would prove nothing.
    ASSERT_TRUE(locked.mApplied());
    tFileSession session;
    tPath path = Parse(session, "ro.txt");
    EXPECT_TRUE(path.mIsReadOnly());
    EXPECT_EQ(ThrownText([&] { path.mWrite("xx", 0, 2, nullptr); }), "File is locked and cannot be opened for writing");
    EXPECT_EQ(ReadFile("ro.txt"), "keep");

    // The refused write left no write handle, so the next mWrite checks the mode again and can
    // open the file.
    EXPECT_TRUE(path.mSetReadOnly(false));
    EXPECT_FALSE(path.mIsReadOnly());
    EXPECT_EQ(path.mWrite("xx", 0, 2, nullptr), 2u);
    EXPECT_TRUE(path.mSetReadOnly(true));
    EXPECT_TRUE(path.mIsReadOnly());
}

TEST_F(PathTest, WriteInAMissingFolderCannotOpen)
{
    tFileSession session;
    tPath path = Parse(session, "nofolder/x.txt");
    // No mode can be read for a name in a missing folder, so the open itself fails and the text is
    // the general one, not the one for locked files.
    EXPECT_EQ(ThrownText([&] { path.mWrite("x", 0, 1, nullptr); }), "Unable to open file for write.");
}

TEST_F(PathTest, CreateNeverTruncates)
{
    MakeFile("have.txt", "content");
    tFileSession session;
    tPath have = Parse(session, "have.txt");
    EXPECT_FALSE(have.mCreate());
    EXPECT_EQ(ReadFile("have.txt"), "content");

    tPath fresh = Parse(session, "fresh.txt");
    EXPECT_TRUE(fresh.mCreate());
    // mCreate works by opening for writing, and the handle stays open afterwards.
    EXPECT_EQ(Record(fresh).mGetLevel(), twPath::kWriteLevel);
    EXPECT_EQ(fresh.mGetSize(), 0u);
    EXPECT_FALSE(fresh.mCreate());
}

TEST_F(PathTest, WriteCreatesAMissingFileAndReadsThroughTheSameHandle)
{
    tFileSession session;
    tPath path = Parse(session, "new.bin");
    EXPECT_EQ(path.mWrite("hello world", 0, 11, nullptr), 11u);
    // Replaces the single byte at index 6, the w; the rest must survive, so the second write may
    // not truncate.
    EXPECT_EQ(path.mWrite("W", 6, 1, nullptr), 1u);
    char buffer[11] = {};
    EXPECT_EQ(path.mRead(buffer, 0, 11, nullptr), 11u);
    EXPECT_EQ(std::string(buffer, 11), "hello World");
    // The read kept the write handle instead of reopening at the lower level.
    EXPECT_EQ(Record(path).mGetLevel(), twPath::kWriteLevel);
    path.mClose();
    EXPECT_EQ(Record(path).mGetLevel(), twPath::kNone);
    path.mClose();  // nothing open: nothing happens
    EXPECT_EQ(ReadFile("new.bin"), "hello World");
}

TEST_F(PathTest, QueriesOfExistence)
{
    MakeFile("there", "12345");
    MakeFolder("folder");
    tFileSession session;
    tPath missing = Parse(session, "missing");
    EXPECT_FALSE(missing.mExists());
    // A failed open falls back to kNone, so the file is looked for again on the next call.
    EXPECT_EQ(Record(missing).mGetLevel(), twPath::kNone);
    EXPECT_EQ(missing.mGetSize(), 0u);
    EXPECT_EQ(missing.mGetTime().mGetValue(), 0u);
    EXPECT_FALSE(missing.mDelete());
    EXPECT_FALSE(missing.mIsReadOnly());

    tPath there = Parse(session, "there");
    EXPECT_TRUE(there.mExists());
    EXPECT_EQ(Record(there).mGetLevel(), twPath::kQuery);
    EXPECT_EQ(there.mGetSize(), 5u);
    EXPECT_NE(there.mGetTime().mGetValue(), 0u);
    EXPECT_FALSE(Parse(session, "folder").mExists());  // a folder is no file
}

TEST_F(PathTest, SizeFromFourGibibytesOn)
{
    tFileSession session;
    tPath path = Parse(session, "big.bin");
    ASSERT_TRUE(path.mCreate());
    // Closed so that the size is asked through a fresh handle after the file has grown from
    // outside.
    path.mClose();
    std::error_code error;
    std::filesystem::resize_file(At("big.bin"), 0x100000000ull, error);
    // Some file systems refuse a file this large; that skips the test rather than failing it.
    if (error)
        GTEST_SKIP() << "no sparse file here: " << error.message();
    EXPECT_EQ(path.mGetSize(), 0xFFFFFFFFu);
    path.mClose();
    // The largest size that can be told apart from the clamped value.
    std::filesystem::resize_file(At("big.bin"), 0xFFFFFFFEull);
    EXPECT_EQ(path.mGetSize(), 0xFFFFFFFEu);
}

TEST_F(PathTest, DeleteRemovesALinkNotItsTarget)
{
    MakeFile("target", "t");
    std::filesystem::create_symlink(At("target"), At("link"));
    std::filesystem::create_symlink(At("nothing"), At("dangling"));
    tFileSession session;
    EXPECT_TRUE(Parse(session, "link").mDelete());
    EXPECT_TRUE(Parse(session, "dangling").mDelete());
    // symlink_status looks at the link itself. A plain exists follows it and would call the
    // dangling link gone even if it were still there.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(At("link"))));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(At("dangling"))));
    EXPECT_EQ(ReadFile("target"), "t");
}

TEST_F(PathTest, HiddenMeansALeadingDot)
{
    MakeFile(".dot", "");
    MakeFile("plain", "");
    tFileSession session;
    tPath dot = Parse(session, ".dot");
    tPath plain = Parse(session, "plain");
    EXPECT_TRUE(dot.mIsHidden());
    EXPECT_FALSE(plain.mIsHidden());
    // Already hidden, so there is nothing to change and the call succeeds.
    EXPECT_TRUE(dot.mSetHidden(true));
    EXPECT_FALSE(plain.mSetHidden(true));  // would need a rename
}

TEST_F(PathTest, ExecuteRunsTheProgramWithoutAShell)
{
    // The script writes its first two arguments to the file named by the third.
    MakeFile("run.sh", "#!/bin/sh\necho \"$1|$2\" > \"$3\"\n");
    nPlatform::tScopedFileMode executable(At("run.sh"), 0755);
    ASSERT_TRUE(executable.mApplied());
    tFileSession session;
    tPath program = Parse(session, "run.sh");
    std::string marker = At("marker");
    // A shell would end the command at the semicolon; here ;rm must arrive as an ordinary word.
    // The marker path is unquoted, so it may not contain blanks.
    EXPECT_TRUE(program.mExecute(T("\"two words\" ;rm " + marker)));
    // Waits up to 600 * 50 ms = 30 s for the program. The closing newline is awaited because the
    // file can be seen while still empty.
    for (int i = 0; i < 600 && (ReadFile("marker").empty() || ReadFile("marker").back() != '\n'); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ReadFile("marker"), "two words|;rm\n");
    EXPECT_FALSE(Parse(session, "missing-program").mExecute(T("")));
}

}  // namespace
