/*
 * Runs the file access calls against real files, folders and links in a test folder, and checks
 * the answer, the bytes left on disk and the error kept for the thread. A failing call is followed
 * at once by the check of its error number, because FileAccessError tells of the last failure only
 * and a later one would replace it. The failing whole-file reads run as a table of cases; the
 * other tests are single scenarios whose steps build on the files, locks and times left by the
 * steps before. Links are made with symlink directly, so that a name and its target can be told
 * apart.
 */
#include "platform/FileAccess.h"

#include "platform/WriteAll.h"
#include "platform/testing/FolderTestSupport.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using nPlatform::tReadStep;

// One read that must fail, with the step and the error number it must report. fName becomes the
// end of the test's name, so it has to be unique among the cases and hold only letters, digits and
// underscores.
struct tReadCase {
    const char* fName;
    const char* fRelative;  // under the test folder
    tReadStep fStep;
    int fError;
};

// GoogleTest finds this by the argument's type and prints the case by name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const tReadCase& c, std::ostream* out)
{
    *out << c.fName;
}

class FileAccessReadTest : public testing::TestWithParam<tReadCase> {};

TEST_P(FileAccessReadTest, AWholeReadThatFailsSaysWhereAndWhy)
{
    const tReadCase& c = GetParam();
    nPlatform::tTestFolder folder;
    folder.Write("sub/file.bin", "bytes");
    // Starts with three bytes so that the last check proves something: a failed read must still
    // leave the vector empty, not holding what the caller had in it.
    std::vector<uint8_t> bytes{1, 2, 3};
    const nPlatform::tReadResult result = nPlatform::ReadFileBytes(folder / c.fRelative, bytes);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.fStep, c.fStep);
    EXPECT_EQ(result.fError, c.fError);
    EXPECT_EQ(nPlatform::FileAccessError(), c.fError);
    EXPECT_FALSE(nPlatform::FileAccessErrorText().empty());
    EXPECT_TRUE(bytes.empty());
}

// ENOENT counts as missing whether the file or a folder on the way to it is absent. Another open
// failure is kOpen: in "sub/file.bin/inner" the middle name exists but is a file, so the system
// answers ENOTDIR.
INSTANTIATE_TEST_SUITE_P(Files, FileAccessReadTest,
                         testing::Values(tReadCase{"MissingFile", "sub/none.bin", tReadStep::kMissing, ENOENT},
                                         tReadCase{"MissingFolder", "none/file.bin", tReadStep::kMissing, ENOENT},
                                         tReadCase{"AFolder", "sub", tReadStep::kNotRegular, EINVAL},
                                         tReadCase{"AFileTakenAsAFolder", "sub/file.bin/inner", tReadStep::kOpen,
                                                   ENOTDIR}),
                         [](const testing::TestParamInfo<tReadCase>& info) { return std::string(info.param.fName); });

TEST(FileAccessTest, AWholeFileComesInPiecesOfTheSizeAsked)
{
    nPlatform::tTestFolder folder;
    std::string text;
    // Multiplying by 7 and keeping the low byte goes through all 256 byte values before repeating,
    // zero and line ends among them. A piece of 300 bytes is no multiple of 256, so neighbouring
    // pieces differ and a swapped or repeated one would show.
    for (int i = 0; i < 1000; ++i)
        text += static_cast<char>(i * 7);
    folder.Write("data.bin", text);
    std::vector<size_t> sizes;
    std::string seen;
    const nPlatform::tReadResult result =
        nPlatform::ReadFilePieces(folder / "data.bin", 300, [&](const uint8_t* piece, size_t size) {
            sizes.push_back(size);
            seen.append(reinterpret_cast<const char*>(piece), size);
        });
    EXPECT_TRUE(result);
    EXPECT_EQ(result.fSizeAtOpen, 1000u);
    EXPECT_EQ(result.fBytesRead, 1000u);
    // 1000 bytes in pieces of 300 make three full pieces and a last one of 100; no empty piece may
    // follow at the end of the file.
    EXPECT_EQ(sizes, (std::vector<size_t>{300, 300, 300, 100}));
    EXPECT_EQ(seen, text);

    std::vector<uint8_t> bytes;
    EXPECT_TRUE(nPlatform::ReadFileBytes(folder / "data.bin", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
    // The vector still holds the 1000 bytes of the read before, so an empty file must clear it and
    // still count as success.
    folder.Write("empty.bin", "");
    EXPECT_TRUE(nPlatform::ReadFileBytes(folder / "empty.bin", bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST(FileAccessTest, AnUnsharedFileOpensOnceAtATime)
{
    nPlatform::tTestFolder folder;
    const std::string path = folder / "trace.log";
    const std::string link = folder / "link.log";

    EXPECT_FALSE(nPlatform::OpenUnshared(path, {}));  // missing, not created
    EXPECT_EQ(nPlatform::FileAccessError(), ENOENT);

    // The three flags are create, truncate and append, in that order.
    nPlatform::tFileDescriptor first = nPlatform::OpenUnshared(path, {true, false, false});
    ASSERT_TRUE(first);
    ASSERT_TRUE(nPlatform::WriteAll(first.Get(), "first"));
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    // Held: no second open under either name, and the file is not emptied by trying.
    EXPECT_FALSE(nPlatform::OpenUnshared(path, {true, true, false}));
    // The refused open comes from the very process that holds the file, so the lock has to belong
    // to the open file; one kept per process would let this through. The refused call also asked
    // to truncate, so emptying must wait until the lock is won.
    EXPECT_EQ(nPlatform::FileAccessError(), EWOULDBLOCK);
    EXPECT_FALSE(nPlatform::OpenUnshared(link, {false, false, true}));
    // The lock is advisory: a plain read still gets the bytes while the file is held.
    EXPECT_EQ(nPlatform::ReadFileText(path), "first");

    // Closing gives up the lock. Each later open in this test depends on the close before it and
    // would otherwise be refused.
    first.Close();
    nPlatform::tFileDescriptor appended = nPlatform::OpenUnshared(link, {false, false, true});
    ASSERT_TRUE(appended);
    ASSERT_TRUE(nPlatform::WriteAll(appended.Get(), "+more"));
    EXPECT_EQ(nPlatform::ReadFileText(path), "first+more");
    appended.Close();

    nPlatform::tFileDescriptor emptied = nPlatform::OpenUnshared(path, {true, true, false});
    ASSERT_TRUE(emptied);
    EXPECT_EQ(nPlatform::ReadFileText(path), "");
}

TEST(FileAccessTest, NamesFoldersAndStreams)
{
    nPlatform::tTestFolder folder;
    folder.Write("file.txt", "x");
    const std::string dangling = folder / "dangling";
    // The target is never made, so a check that follows links would find nothing here; NameExists
    // and IsLink have to look at the name itself.
    ASSERT_EQ(::symlink((folder / "gone").c_str(), dangling.c_str()), 0);

    EXPECT_TRUE(nPlatform::NameExists(folder / "file.txt"));
    EXPECT_TRUE(nPlatform::NameExists(dangling));
    EXPECT_TRUE(nPlatform::IsLink(dangling));
    EXPECT_FALSE(nPlatform::NameExists(folder / "gone"));
    EXPECT_EQ(nPlatform::FileAccessError(), ENOENT);

    // A folder never opens as a stream or a file; a missing file is not made by kUpdate.
    EXPECT_EQ(nPlatform::OpenStream(folder.Path(), "rb"), nullptr);
    // The system lets a folder be opened for reading and fails only at the first read, so this
    // error must come from a check made while opening.
    EXPECT_EQ(nPlatform::FileAccessError(), EISDIR);
    EXPECT_EQ(nPlatform::OpenFile(folder.Path(), nPlatform::tOpen::kRead), -1);
    EXPECT_EQ(nPlatform::FileAccessError(), EISDIR);
    EXPECT_EQ(nPlatform::OpenFile(folder / "new.bin", nPlatform::tOpen::kUpdate), -1);
    EXPECT_EQ(nPlatform::FileAccessError(), ENOENT);
    EXPECT_FALSE(std::filesystem::exists(folder / "new.bin"));
    std::FILE* stream = nPlatform::OpenStream(folder / "file.txt", "rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(std::fgetc(stream), 'x');
    std::fclose(stream);

    // The current folder belongs to the whole process, so it is kept here and put back at the end;
    // otherwise later tests would run with a folder that is not theirs.
    const std::filesystem::path old = std::filesystem::current_path();
    EXPECT_TRUE(nPlatform::ChangeFolder(folder.Path()));
    // The system reports the current folder with links resolved, so the test folder's path is
    // resolved too before comparing.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(folder.Path()));
    EXPECT_FALSE(nPlatform::ChangeFolder(folder / "file.txt"));
    EXPECT_EQ(nPlatform::FileAccessError(), ENOTDIR);
    // This is the C library's untranslated text for ENOTDIR; a test run that sets another message
    // language would not match it.
    EXPECT_EQ(nPlatform::FileAccessErrorText(), "Not a directory");
    EXPECT_TRUE(nPlatform::ChangeFolder(old.string()));
}

// A new file is made only where no name is: an existing file, a folder and a dangling
// link all refuse, and the file keeps its bytes.
TEST(FileAccessTest, CreatingANewFileNeverOpensAnExistingName)
{
    nPlatform::tTestFolder folder;
    folder.Write("old.bin", "kept");
    folder.Write("sub/inner.txt", "x");
    ASSERT_EQ(::symlink((folder / "gone").c_str(), (folder / "dangling").c_str()), 0);
    for (const char* name : {"old.bin", "sub", "dangling"}) {
        EXPECT_EQ(nPlatform::OpenFile(folder / name, nPlatform::tOpen::kCreateNew), -1) << name;
        EXPECT_EQ(nPlatform::FileAccessError(), EEXIST) << name;
    }
    EXPECT_EQ(nPlatform::ReadFileText(folder / "old.bin"), "kept");
    // The dangling link is the telling case: a plain create would follow it and make "gone".
    EXPECT_FALSE(std::filesystem::exists(folder / "gone"));

    const int fd = nPlatform::OpenFile(folder / "new.bin", nPlatform::tOpen::kCreateNew);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(nPlatform::WriteAll(fd, "made"));
    nPlatform::CloseFile(fd);
    EXPECT_EQ(nPlatform::ReadFileText(folder / "new.bin"), "made");
    EXPECT_EQ(nPlatform::OpenFile(folder / "new.bin", nPlatform::tOpen::kCreateNew), -1);
}

TEST(FileAccessTest, AFolderIsWritableWhenNamesCanBeMadeInIt)
{
    nPlatform::tTestFolder folder;
    folder.Write("file.txt", "x");
    EXPECT_TRUE(nPlatform::FolderWritable(folder.Path()));
    // The file may well be writable, but no name can be made in it, so the answer is ENOTDIR and
    // not a permission error.
    EXPECT_FALSE(nPlatform::FolderWritable(folder / "file.txt"));
    EXPECT_EQ(nPlatform::FileAccessError(), ENOTDIR);
    EXPECT_FALSE(nPlatform::FolderWritable(folder / "none"));
    EXPECT_EQ(nPlatform::FileAccessError(), ENOENT);
    // The system's own folders are read-only to an ordinary user (a privileged one may
    // write anywhere).
    if (::geteuid() != 0) {
        EXPECT_FALSE(nPlatform::FolderWritable("/proc"));
    }
}

// A name's times, and a stream's after its buffered bytes are written: both the access
// and the write time take the value; a missing name fails.
TEST(FileAccessTest, FileTimesAreSetByNameAndThroughAStream)
{
    nPlatform::tTestFolder folder;
    folder.Write("named.bin", "x");
    ASSERT_TRUE(nPlatform::SetFileTimes(folder / "named.bin", 1000000000));
    struct stat st {};
    ASSERT_EQ(::stat((folder / "named.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(st.st_atim.tv_sec, 1000000000);

    std::FILE* stream = nPlatform::OpenStream(folder / "streamed.bin", "wb");
    ASSERT_NE(stream, nullptr);
    ASSERT_GE(std::fputs("buffered", stream), 0);
    // The eight bytes are still in the stream's buffer here. If they were not flushed before the
    // times are set, fclose would write them afterwards and move the write time to now.
    ASSERT_TRUE(nPlatform::SetStreamTimes(stream, 1200000000));
    std::fclose(stream);
    ASSERT_EQ(::stat((folder / "streamed.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 8);
    EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);
    EXPECT_EQ(st.st_atim.tv_sec, 1200000000);

    EXPECT_FALSE(nPlatform::SetFileTimes(folder / "missing.bin", 1000000000));
    EXPECT_EQ(nPlatform::FileAccessError(), ENOENT);
}

// A regular file's size and whole-second write time; a folder or a missing name fails.
TEST(FileAccessTest, AFilesSizeAndWriteTimeAreRead)
{
    nPlatform::tTestFolder folder;
    folder.Write("ten.txt", "0123456789");
    ASSERT_TRUE(nPlatform::SetFileTimes(folder / "ten.txt", 1577934245));
    uint64_t size = 0;
    int64_t seconds = 0;
    ASSERT_TRUE(nPlatform::FileSizeAndTime(folder / "ten.txt", size, seconds));
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(seconds, 1577934245);
    EXPECT_FALSE(nPlatform::FileSizeAndTime(folder / "missing.txt", size, seconds));
    EXPECT_EQ(nPlatform::FileAccessError(), ENOENT);
    // A folder has a size and a write time as well, but it is refused as not regular, with EINVAL.
    EXPECT_FALSE(nPlatform::FileSizeAndTime(folder.Path(), size, seconds));
    EXPECT_EQ(nPlatform::FileAccessError(), EINVAL);
}

}  // namespace

TEST(FileAccessTest, APrivateStreamIsForItsOwnerAloneAndEmptiesAnOldFile)
{
    nPlatform::tTestFolder folder;
    folder.Write("old.txt", "old contents");
    // Opens the old file to other readers first. A mode given when opening applies only to a file
    // being created, so 0600 on this one shows that the bits of an existing file are narrowed too.
    ASSERT_EQ(::chmod((folder / "old.txt").c_str(), 0644), 0);
    for (const std::string name : {"new.txt", "old.txt"}) {
        std::FILE* stream = nPlatform::OpenPrivateStream(folder / name);
        ASSERT_NE(stream, nullptr) << name;
        std::fputs("text", stream);
        std::fclose(stream);
        struct stat info {};
        ASSERT_EQ(::stat((folder / name).c_str(), &info), 0);
        // st_mode also holds the file type; the mask leaves the nine permission bits.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
        EXPECT_EQ(nPlatform::ReadFileText(folder / name), "text") << name;
    }
    // The link leads to an existing file that its owner may write, so the refusal can only be due
    // to the link.
    ASSERT_EQ(::symlink((folder / "new.txt").c_str(), (folder / "link.txt").c_str()), 0);
    EXPECT_EQ(nPlatform::OpenPrivateStream(folder / "link.txt"), nullptr);
    EXPECT_EQ(nPlatform::OpenPrivateStream(folder / "missing/x.txt"), nullptr);
}

// A listing names every entry but "." and "..", folders as folders; a link is never a
// folder, whether it names one, a file or nothing; a missing folder lists nothing.
TEST(FileAccessTest, AListingTellsFoldersFromFilesAndLinks)
{
    nPlatform::tTestFolder folder;
    folder.Write("file.txt", "x");
    folder.Write("sub/inner.txt", "y");
    ASSERT_EQ(::symlink((folder / "sub").c_str(), (folder / "to-sub").c_str()), 0);
    ASSERT_EQ(::symlink((folder / "file.txt").c_str(), (folder / "to-file").c_str()), 0);
    ASSERT_EQ(::symlink((folder / "gone").c_str(), (folder / "dangling").c_str()), 0);

    std::vector<nPlatform::tEntry> entries;
    ASSERT_TRUE(nPlatform::ListFolder(folder.Path(), entries));
    std::map<std::string, bool> listed;
    // The map puts the names in a fixed order, since a listing comes in whatever order the folder
    // gives. emplace answers false for a name already there, so an entry listed twice fails the
    // test.
    for (const nPlatform::tEntry& entry : entries)
        EXPECT_TRUE(listed.emplace(entry.fName, entry.fIsFolder).second) << entry.fName;
    EXPECT_EQ(listed,
              (std::map<std::string, bool>{
                  {"dangling", false}, {"file.txt", false}, {"sub", true}, {"to-file", false}, {"to-sub", false}}));

    // Cleared by hand, so the check below shows that a failed listing adds nothing; it does not
    // show that ListFolder empties the vector itself.
    entries.clear();
    EXPECT_FALSE(nPlatform::ListFolder(folder / "missing", entries));
    EXPECT_EQ(nPlatform::FileAccessError(), ENOENT);
    EXPECT_TRUE(entries.empty());
}
