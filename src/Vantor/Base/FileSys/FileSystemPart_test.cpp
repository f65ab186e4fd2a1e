/*
 * Checks the starting points the file-system part hands out: the program's path, the current
 * folder, volumes, paths rebound to another session and dialog answers. The tests go through a
 * session and compare the resulting handles with real folders made under the test root. They share
 * process-wide state, namely the current folder, the saved command line and the installed dialog
 * host, so each test sets what it depends on first. A scripted host takes the user's place: it
 * records the request and gives a preset answer.
 */
#include "Vantor/Base/FileSys/FileSystemPart.h"

#include "Vantor/Base/FileSys/FileDialogs.h"
#include "Vantor/Base/FileSys/FileSysTestSupport.h"

#include <gtest/gtest.h>

using namespace nFileSysTest;

namespace {

class FileSystemPartTest : public FileSysTest {
protected:
    void TearDown() override
    {
        // The host is a local of its test, so the pointer to it is dropped here even when a failed
        // assertion left the test before its own uninstall.
        tFileDialogs::Install(nullptr);
        FileSysTest::TearDown();
    }

    std::string FullPath(const tPath& path) { return N(fFileSystem->mGetPathText(path)); }
};

TEST_F(FileSystemPartTest, ProgramPathFromTheCommandLine)
{
    MakeFolder("My Game");
    MakeFolder("plain");
    ASSERT_TRUE(nPlatform::ChangeFolder(At("plain")));
    // A quoted token runs to its closing quote and so keeps the space in "My Game"; an unquoted
    // one ends at the first space or tab. The sub folder is never made, so the path need not exist
    // to be resolved.
    struct tCase {
        std::string commandLine;
        std::string expected;
    } cases[] = {
        {"\"" + At("My Game/fleet") + "\" -x", At("My Game/fleet")},
        {At("plain/fleet") + " -x", At("plain/fleet")},
        {At("plain/fleet") + "\t-x", At("plain/fleet")},
        {"fleet", At("plain/fleet")},  // relative: the current folder goes first
        {"sub/fleet -y", At("plain/sub/fleet")},
    };
    tFileSession session;
    for (const tCase& c : cases) {
        nCommandLine::Save(c.commandLine);
        EXPECT_EQ(FullPath(session.mGetPath()), c.expected) << c.commandLine;
    }
}

TEST_F(FileSystemPartTest, OnlyTheCurrentFolderIsASpecialFolder)
{
    MakeFolder("cwd");
    ASSERT_TRUE(nPlatform::ChangeFolder(At("cwd")));
    tFileSession session;
    tDir current = session.mGetSpecialDir(6);
    // The expected text is the folder's own name followed directly by its absolute path, so a
    // folder /t/cwd would give "cwd/t/cwd".
    EXPECT_EQ(N(current.mGetFullName()), "cwd" + At("cwd"));
    for (uint32_t id : {0u, 3u, 4u, 5u, 7u})
        EXPECT_EQ(ThrownText([&] { session.mGetSpecialDir(id); }), "Someone asked for an invalid special directory!")
            << id;

    ASSERT_TRUE(nPlatform::ChangeFolder("/"));
    tDir root = session.mGetSpecialDir(6);
    EXPECT_EQ(N(*root.mGetName()), "");
    // Climbing ends with an invalid handle rather than a throw, so a caller walking upwards tests
    // mIsValid at each step.
    EXPECT_FALSE(root.mGetParent().mIsValid());
}

TEST_F(FileSystemPartTest, VolumesByNameOrRoot)
{
    tFileSession session;
    tVolIterator volumes = session.mGetVolumeIterator();
    tVolume root = volumes.mGetFirst();
    ASSERT_TRUE(root.mIsValid());
    EXPECT_EQ(N(*root.mGetName()), "/");
    // Name and root are joined: "/" plus "/" gives "//". The parsed volume further down has no
    // name and gives just "/".
    EXPECT_EQ(N(root.mGetFullName()), "//");
    EXPECT_FALSE(volumes.mNext(root).mIsValid());
    EXPECT_EQ(root.mGetType(), root.mGetType());
    EXPECT_GT(root.mGetClusterSize(), 0u);
    EXPECT_GE(root.mGetTotalClusters(), root.mGetFreeClusters());
    EXPECT_FALSE(root.mQueryFlag());

    // Any drive letter, in either case and with or without a slash, leads to the record the
    // listing returned.
    for (const char* name : {"/", "C:\\", "c:\\", "D:", "z:/"})
        EXPECT_EQ(session.mGetNamedVolume(T(name)).mGetId(), root.mGetId()) << name;
    EXPECT_FALSE(session.mGetNamedVolume(T("DATA")).mIsValid());

    // The parsed volume has no label: another record.
    tVolume parsed = Parse(session, "x").mGetDir().mGetVolume();
    EXPECT_NE(parsed.mGetId(), root.mGetId());
    EXPECT_EQ(N(parsed.mGetFullName()), "/");
}

TEST_F(FileSystemPartTest, RebindMovesAPathIntoAnotherSession)
{
    MakeFile("f", "1");
    tFileSession keep;
    tPath rebound;
    {
        tFileSession first;
        tPath path = Parse(first, "f");
        rebound = keep.mRebindPath(path);
        EXPECT_NE(rebound.mGetId(), path.mGetId());
        EXPECT_EQ(rebound.mGetSession().mGetId(), keep.mGetSession().mGetId());
    }
    // The session that parsed the path has ended by now; the rebound handle lives on because its
    // record belongs to keep.
    EXPECT_TRUE(rebound.mIsValid());
    EXPECT_EQ(FullPath(rebound), At("f"));
}

class tScriptedDialogs : public tFileDialogs {
public:
    bool mAskOpen(const tRequest& request, std::string& chosen) override { return mAnswer(false, request, chosen); }
    bool mAskSave(const tRequest& request, std::string& chosen) override { return mAnswer(true, request, chosen); }

    bool fConfirm = true;
    bool fFail = false;
    std::string fChoice;
    std::string fMoveTo;
    bool fLastSave = false;
    tRequest fLast;

private:
    // The request is noted before anything can fail, so a test can inspect it after a cancel or a
    // throw. The choice is filled in even when fConfirm is false, which means the caller must go
    // by the result and not by the text.
    bool mAnswer(bool save, const tRequest& request, std::string& chosen)
    {
        fLastSave = save;
        fLast = request;
        if (!fMoveTo.empty() && !nPlatform::ChangeFolder(fMoveTo))
            return false;
        if (fFail)
            throw "Error in OS File Open";
        chosen = fChoice;
        return fConfirm;
    }
};

TEST_F(FileSystemPartTest, DialogsAnswerThroughTheInstalledHost)
{
    MakeFolder("prog");
    MakeFolder("docs");
    MakeFolder("elsewhere");
    // The part takes the program's folder from this line: prog/game gives prog, the folder
    // expected after every dialog.
    nCommandLine::Save("\"" + At("prog/game") + "\" -w");
    tScriptedDialogs dialogs;
    tFileDialogs::Install(&dialogs);
    tFileSession session;

    dialogs.fChoice = At("docs/save1.sav");
    dialogs.fMoveTo = At("elsewhere");
    tDir start = Parse(session, "docs/x").mGetDir();
    tPath chosen = session.mAskSavePath(T("save1"), T("sav"), start);
    EXPECT_EQ(FullPath(chosen), At("docs/save1.sav"));
    EXPECT_TRUE(dialogs.fLastSave);
    EXPECT_EQ(dialogs.fLast.fFileText, "save1.sav");
    EXPECT_EQ(dialogs.fLast.fFilter, "*.sav");
    EXPECT_EQ(dialogs.fLast.fDefaultExt, "sav");
    EXPECT_EQ(dialogs.fLast.fStartFolder, At("docs"));
    EXPECT_TRUE(dialogs.fLast.fConfirmOverwrite);
    EXPECT_FALSE(dialogs.fLast.fMustExist);
    // The host moved to elsewhere and the dialog started in docs, yet the program's folder is
    // current again.
    EXPECT_EQ(nPlatform::CurrentFolder(), At("prog"));

    // Cancelled: an invalid path, and the current folder still goes back.
    dialogs.fConfirm = false;
    ASSERT_TRUE(nPlatform::ChangeFolder(At("docs")));
    // With no name, extension or start folder the request fields stay empty, without a stray "."
    // or "*.".
    tPath none = session.mAskOpenPath(T(""), T(""));
    EXPECT_FALSE(none.mIsValid());
    EXPECT_FALSE(dialogs.fLastSave);
    EXPECT_TRUE(dialogs.fLast.fMustExist);
    EXPECT_EQ(dialogs.fLast.fFileText, "");
    EXPECT_EQ(dialogs.fLast.fFilter, "");
    EXPECT_EQ(dialogs.fLast.fStartFolder, "");
    EXPECT_EQ(nPlatform::CurrentFolder(), At("prog"));

    dialogs.fFail = true;
    EXPECT_EQ(ThrownText([&] { session.mAskOpenPath(T("a"), T("b")); }), "Error in OS File Open");

    tFileDialogs::Install(nullptr);
    // Having no host looks the same to the caller as a cancelled dialog.
    EXPECT_FALSE(session.mAskOpenPath(T("a"), T("b")).mIsValid());
}

}  // namespace
