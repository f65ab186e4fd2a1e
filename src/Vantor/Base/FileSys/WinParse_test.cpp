/*
 * Tests the path parser against real folders and files made by the fixture. Each test opens its
 * own session, parses texts and checks the resulting handles: names, parents, ids and sizes. They
 * fix how missing folders, refused texts, drive letters and differing case are treated.
 */
#include "Vantor/Base/FileSys/WinParse.h"

#include "Vantor/Base/FileSys/FileSysTestSupport.h"

#include <gtest/gtest.h>

using namespace nFileSysTest;

namespace {

const char* const kNoName = "You cannot get a named object without giving a valid name!";

class WinParseTest : public FileSysTest {
protected:
    // Takes a plain string, so that the tests can build texts from At() and literals without
    // converting each one.
    tPath ParseText(tFileSession& session, const std::string& text)
    {
        return WinParsePath(session.mGetSession(), T(text));
    }
};

// The walk stops at "have" because "nowhere" does not exist. The rest, slashes included, becomes
// the file name, and joining both again must give the original text.
TEST_F(WinParseTest, MissingFolderBecomesPartOfTheNameInTheDeepestExistingFolder)
{
    MakeFolder("have");
    tFileSession session;
    tPath path = ParseText(session, At("have/nowhere/deeper/x.txt"));
    EXPECT_EQ(N(*path.mGetName()), "nowhere/deeper/x.txt");
    EXPECT_EQ(N(*path.mGetDir().mGetName()), "have");
    EXPECT_EQ(N(fFileSystem->mGetPathText(path)), At("have/nowhere/deeper/x.txt"));
    EXPECT_FALSE(path.mExists());
}

TEST_F(WinParseTest, ExistingFoldersAreWalked)
{
    MakeFolder("a/b");
    MakeFile("a/b/c.txt", "abc");
    tFileSession session;
    tPath path = ParseText(session, At("a/b/c.txt"));
    EXPECT_EQ(N(*path.mGetName()), "c.txt");
    tDir b = path.mGetDir();
    EXPECT_EQ(N(*b.mGetName()), "b");
    EXPECT_EQ(N(*b.mGetParent().mGetName()), "a");
    EXPECT_TRUE(path.mExists());
    // The full name is the file's name directly followed by its full path text, with no separator
    // between them.
    EXPECT_EQ(N(path.mGetFullName()), "c.txt" + At("a/b/c.txt"));
}

TEST_F(WinParseTest, RefusedTexts)
{
    MakeFolder("a");
    // Each row pairs a text with the exact message it must throw. The rows cover an empty last
    // name, an empty name on the way, relative texts, a drive letter without a slash and a share
    // root.
    struct tCase {
        std::string text;
        std::string thrown;
    } cases[] = {
        {At("a/"), kNoName},  // empty last component
        {At("a") + "\\", kNoName},
        {"/", kNoName},
        {"C:\\", kNoName},
        {At("a//b.txt"), kNoName},  // empty folder name on the way
        {"data\\x.txt", "Whoa!  Unknown volume descriptor just got thrown at me!"},
        {"x.txt", "Whoa!  Unknown volume descriptor just got thrown at me!"},
        {"", "Whoa!  Unknown volume descriptor just got thrown at me!"},
        {"C:x.txt", "Access past bounds of tString"},
        {"\\\\server\\share\\x.txt", "Windows hates us.  We cannot win."},
    };
    tFileSession session;
    // Counted after the session is open, so whatever the session itself registers is not held
    // against the refused texts.
    const uint32_t live = Manager().mGetLiveCount();
    for (const tCase& c : cases) {
        EXPECT_EQ(ThrownText([&] { ParseText(session, c.text); }), c.thrown) << c.text;
        EXPECT_EQ(Manager().mGetLiveCount(), live) << "a refused text leaves no record: " << c.text;
    }
}

TEST_F(WinParseTest, DriveLetterTextsNameTheRootVolume)
{
    MakeFolder("d");
    MakeFile("d/f.bin", "1234");
    std::string windows = "C:" + At("d/f.bin");
    // Gives the text the Windows form throughout, so the drive letter and the backslashes are
    // tested together.
    for (char& c : windows)
        if (c == '/')
            c = '\\';
    tFileSession session;
    tPath native = ParseText(session, At("d/f.bin"));
    tPath drive = ParseText(session, windows);
    // Another letter, in lower case and with forward slashes, must still reach the same file.
    tPath lower = ParseText(session, "e:" + At("d/f.bin"));
    // Equal ids show that the three texts share one record, and not merely that they describe the
    // same file.
    EXPECT_EQ(drive.mGetId(), native.mGetId());
    EXPECT_EQ(lower.mGetId(), native.mGetId());
    EXPECT_EQ(drive.mGetSize(), 4u);
}

TEST_F(WinParseTest, ComponentsMatchIgnoringCase)
{
    MakeFolder("Assets/Sounds");
    MakeFile("Assets/Sounds/Beep.wav", "RIFF");
    tFileSession session;
    tPath upper = ParseText(session, At("Assets/Sounds/Beep.wav"));
    tPath lower = ParseText(session, At("assets/SOUNDS/beep.WAV"));
    // Parsing the differently cased text second shows that it finds the records made by the first
    // one.
    EXPECT_EQ(lower.mGetDir().mGetId(), upper.mGetDir().mGetId());
    EXPECT_EQ(lower.mGetId(), upper.mGetId());
    // The folder keeps its spelling on disk, "Assets", although the text said "assets".
    EXPECT_EQ(N(*lower.mGetDir().mGetParent().mGetName()), "Assets");
    EXPECT_EQ(lower.mGetSize(), 4u);
}

TEST_F(WinParseTest, ParsedFolderAndVolume)
{
    MakeFolder("x/y");
    tFileSession session;
    tString rest = T(At("x/y/missing/z"));
    // The text is changed in place: the existing "x/y" is taken off and the missing part stays.
    tDir dir = WinParseDir(session.mGetSession(), rest);
    EXPECT_EQ(N(*dir.mGetName()), "y");
    EXPECT_EQ(N(rest), "missing/z");

    // "games" need not exist, as WinParseVolume checks the volume but does not walk the folders.
    tString text = T("C:\\games\\x");
    tVolume volume = WinParseVolume(session.mGetSession(), text);
    EXPECT_EQ(N(text), "games/x");
    EXPECT_EQ(N(*volume.mGetName()), "");  // no label
    EXPECT_EQ(N(volume.mGetFullName()), "/");
    tDir root = volume.mGetRootDir();
    EXPECT_TRUE(root.mExists());
    // The root is the end of the parent chain: its parent is an invalid handle, not the root
    // again.
    EXPECT_FALSE(root.mGetParent().mIsValid());
}

}  // namespace
