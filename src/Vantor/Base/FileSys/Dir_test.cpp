/*
 * Exercises folder records against real files and links under the test root: listings, names,
 * lookups, creation, removal, times and the volume's root. Handles come from parsing a path inside
 * the wanted folder, and the results are compared with what the standard file system library
 * reports or with the contents the test wrote.
 */
#include "Vantor/Base/FileSys/Dir.h"

#include "Vantor/Base/FileSys/FileSysTestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

using namespace nFileSysTest;

namespace {

class DirTest : public FileSysTest {
protected:
    // Parses a path to a file x, which need not exist, and takes its folder. An empty text gives
    // the test root itself.
    tDir Folder(tFileSession& session, const std::string& relative)
    {
        return Parse(session, relative.empty() ? "x" : relative + "/x").mGetDir();
    }

    // Collects into a set because the order of a listing is not part of what is tested. The
    // iterator finds the next entry from the current one, so the handle is passed back in.
    template <class tIt>
    std::set<std::string> Names(tIt it)
    {
        std::set<std::string> names;
        for (auto e = it.mGetFirst(); e.mIsValid(); e = it.mNext(e))
            names.insert(N(*e.mGetName()));
        return names;
    }
};

TEST_F(DirTest, ListingsSplitFoldersFromFilesAndNeverShowDots)
{
    MakeFolder("t/sub");
    MakeFolder("t/.hiddendir");
    MakeFile("t/a.txt", "a");
    MakeFile("t/.hidden", "h");
    MakeFolder("outside");
    std::filesystem::create_directory_symlink(At("outside"), At("t/link"));
    tFileSession session;
    tDir t = Folder(session, "t");
    EXPECT_EQ(Names(t.mGetDirIterator()), (std::set<std::string>{".hiddendir", "sub"}));
    // A symbolic link is listed as a file, whatever it points at.
    EXPECT_EQ(Names(t.mGetPathIterator()), (std::set<std::string>{".hidden", "a.txt", "link"}));
}

TEST_F(DirTest, NamesFromTheDiskComeBackByteForByte)
{
    MakeFolder("t");
    MakeFile("t/caf\xC3\xA9", "utf8");  // valid UTF-8
    MakeFile("t/raw\xFF\xFE", "raw");   // not UTF-8
    tFileSession session;
    tPathIterator files = Folder(session, "t").mGetPathIterator();
    std::set<std::string> read;
    for (tPath p = files.mGetFirst(); p.mIsValid(); p = files.mNext(p)) {
        if (N(*p.mGetName()) == "caf\xC3\xA9") {
            // The name has five bytes on disk but four UTF-16 units: the two bytes C3 A9 become
            // the single unit at index 3.
            EXPECT_EQ((*p.mGetName())[3], u'\u00E9');
        }
        char buffer[4] = {};
        // Reading through the listed handle shows that the converted name leads back to the same
        // file, even for bytes that are not UTF-8. Three bytes are read, so "utf8" gives "utf".
        p.mRead(buffer, 0, 3, nullptr);
        read.insert(std::string(buffer, 3));
    }
    EXPECT_EQ(read, (std::set<std::string>{"utf", "raw"}));
}

TEST_F(DirTest, NamedLookupsNeedANameButNotAnObject)
{
    MakeFolder("t");
    tFileSession session;
    tDir t = Folder(session, "t");
    const char* const kNoName = "You cannot get a named object without giving a valid name!";
    EXPECT_EQ(ThrownText([&] { t.mGetNamedDir(T("")); }), kNoName);
    EXPECT_EQ(ThrownText([&] { t.mGetNamedPath(T("")); }), kNoName);
    tDir ghost = t.mGetNamedDir(T("ghost"));
    EXPECT_TRUE(ghost.mIsValid());
    EXPECT_FALSE(ghost.mExists());
    // A full name is the plain name followed directly by the full path.
    EXPECT_EQ(N(ghost.mGetFullName()), "ghost" + At("t/ghost"));
    // The child keeps the cookie of the folder it was asked from as its parent, so the ids are
    // equal.
    EXPECT_EQ(ghost.mGetParent().mGetId(), t.mGetId());
}

TEST_F(DirTest, CreateAndRemove)
{
    MakeFolder("t");
    tFileSession session;
    tDir t = Folder(session, "t");
    EXPECT_FALSE(t.mCreate());  // exists
    tDir fresh = t.mGetNamedDir(T("fresh"));
    EXPECT_TRUE(fresh.mCreate());
    EXPECT_TRUE(std::filesystem::is_directory(At("t/fresh")));
    // "no" is not on disk, so "deeper" has no folder to be made in.
    EXPECT_FALSE(t.mGetNamedDir(T("no")).mGetNamedDir(T("deeper")).mCreate());  // no parents made

    MakeFolder("t/fresh/inner");
    MakeFile("t/fresh/inner/f", "123");
    MakeFile("t/fresh/g", "45");
    // Three bytes in inner/f and two in g; the first are reached only by recursion.
    EXPECT_EQ(fresh.mGetTotalSize(), 5u);
    EXPECT_TRUE(fresh.mRemove());
    EXPECT_FALSE(std::filesystem::exists(At("t/fresh")));
    // The handle stays usable after its folder is gone and simply reports that there was nothing
    // to remove.
    EXPECT_FALSE(fresh.mRemove());  // now missing
}

TEST_F(DirTest, RemoveNeverFollowsALinkOutOfTheTree)
{
    MakeFolder("keep/deep");
    MakeFile("keep/precious", "p");
    MakeFile("keep/deep/more", "m");
    MakeFolder("tree/sub");
    MakeFile("tree/sub/f", "f");
    // The links cover a folder link directly in the tree, one a level deeper, a link to a file,
    // and one used as the folder handle itself.
    std::filesystem::create_directory_symlink(At("keep"), At("tree/dirlink"));
    std::filesystem::create_directory_symlink(At("keep"), At("tree/sub/nested"));
    std::filesystem::create_symlink(At("keep/precious"), At("tree/filelink"));
    std::filesystem::create_directory_symlink(At("keep"), At("toplink"));

    tFileSession session;
    tDir tree = Folder(session, "tree");
    EXPECT_TRUE(tree.mRemove());
    // symlink_status looks at the name itself; a plain exists would follow a link and miss one
    // left behind with no target.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(At("tree"))));

    // A folder handle that is itself a link loses only the link.
    tDir top = Folder(session, "toplink");
    EXPECT_TRUE(top.mRemove());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(At("toplink"))));

    // The targets must keep their contents, including the nested file that a recursion through a
    // link would reach.
    EXPECT_EQ(ReadFile("keep/precious"), "p");
    EXPECT_EQ(ReadFile("keep/deep/more"), "m");
}

TEST_F(DirTest, TimeOfAFolder)
{
    MakeFolder("t");
    std::error_code error;
    const auto written = std::filesystem::last_write_time(At("t"), error);
    ASSERT_FALSE(error);
    const int64_t nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::file_clock::to_sys(written).time_since_epoch())
                                    .count();
    tFileSession session;
    tDir t = Folder(session, "t");
    // Seconds are shifted by the fixed offset and scaled to units of 100 nanoseconds, 10000000 to
    // the second. The rest is divided by 100 and rounded down, so 250 nanoseconds add 2 units.
    uint64_t expected = (static_cast<uint64_t>(nanoseconds / 1000000000) + 11644473600ull) * 10000000ull +
                        static_cast<uint64_t>(nanoseconds % 1000000000) / 100u;
    EXPECT_EQ(t.mGetTime().mGetValue(), expected);
    // A folder that does not exist has time 0 and does not throw.
    EXPECT_EQ(t.mGetNamedDir(T("missing")).mGetTime().mGetValue(), 0u);
}

TEST_F(DirTest, RootDirectoryOfTheVolume)
{
    tFileSession session;
    tDir root = Folder(session, "").mGetVolume().mGetRootDir();
    EXPECT_TRUE(root.mExists());
    // The root's name is empty, so its full name is just its path.
    EXPECT_EQ(N(root.mGetFullName()), "/");
    EXPECT_EQ(N(*root.mGetName()), "");
    // Takes the first folder of the test root's path: "/tmp/x" gives "tmp", which the listing of
    // the volume's root must contain.
    const std::string first = fRoot.substr(1, fRoot.find('/', 1) - 1);
    EXPECT_EQ(Names(root.mGetDirIterator()).count(first), 1u);
}

}  // namespace
