/*
 * Checks that file-system handles live exactly as long as the session that made them. Most tests
 * parse a path in a temporary tree, then compare ids, reference counts and the manager's live
 * count before and after a session ends. The parameterised suite repeats one look-up through
 * several entry points to show that a session's lists stop growing. The last test covers shutdown,
 * where the shared session has to end while the cookie part is still there to take its handles
 * back.
 */
#include "Vantor/Base/FileSys/FSSession.h"

#include "Vantor/Base/FileInterface/File.h"
#include "Vantor/Base/FileInterface/FileInterfaceTestSupport.h"
#include "Vantor/Base/FileInterface/PathSyntax.h"
#include "Vantor/Base/FileSys/FileSysTestSupport.h"
#include "Vantor/Base/FileSys/WinParse.h"
#include "Vantor/Base/Part/PartStartup.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

using namespace nFileSysTest;

namespace {

// Compared with the whole thrown text, so rewording the message where it is thrown breaks these
// tests.
const char* const kInvalid = "Use of invalid cookie to resolve an item";

// The fixture starts fresh parts for each test, which is why tests can expect ids and live counts
// to begin at zero.
class FileSessionTest : public FileSysTest {};

// Ids are unique within one kind of handle only: here the session, path, volume and root directory
// all have id 0 without clashing.
TEST_F(FileSessionTest, EachTableCountsIdsFromZero)
{
    MakeFile("a.txt", "x");
    tFileSession session;
    EXPECT_EQ(session.mGetSession().mGetId(), 0u);
    tPath path = Parse(session, "a.txt");
    EXPECT_EQ(path.mGetId(), 0u);
    tDir dir = path.mGetDir();
    tVolume volume = dir.mGetVolume();
    EXPECT_EQ(volume.mGetId(), 0u);
    EXPECT_EQ(volume.mGetRootDir().mGetId(), 0u);  // the first directory registered
    EXPECT_EQ(path.mGetSession().mGetId(), 0u);

    tFileSession second;
    EXPECT_EQ(second.mGetSession().mGetId(), 1u);
}

// Each parse adds a reference to the same entry, so the count is 2 inside the block and ending the
// session has to release both. The handle declared outside keeps its id but does not keep the
// entry alive.
TEST_F(FileSessionTest, SameFileTwiceInOneSessionSharesOneEntryUntilTheSessionEnds)
{
    MakeFile("a.txt", "x");
    const uint32_t before = Manager().mGetLiveCount();
    tPath first;
    {
        tFileSession session;
        first = Parse(session, "a.txt");
        tPath again = Parse(session, "a.txt");
        EXPECT_EQ(again.mGetId(), first.mGetId());
        EXPECT_EQ(Manager().mCount(first), 2u);
        EXPECT_TRUE(first.mIsValid());
    }
    EXPECT_EQ(Manager().mCount(first), 0u);
    EXPECT_FALSE(first.mIsValid());
    EXPECT_EQ(Manager().mGetLiveCount(), before);
    EXPECT_EQ(Manager().mGetLiveCount(), 0u);
}

// Both sessions parse the same file, so the test would fail if release worked by file name and not
// by session.
TEST_F(FileSessionTest, EndedSessionInvalidatesOnlyItsOwnHandles)
{
    MakeFolder("data");
    MakeFile("data/a.txt", "hello");
    tFileSession keep;
    tPath kept = Parse(keep, "data/a.txt");

    auto gone = std::make_unique<tFileSession>();
    tPath path = Parse(*gone, "data/a.txt");
    // Together with the path, these give one handle of four different kinds, each kept in its own
    // list of the record, so a list left out of the release would show.
    tDir dir = path.mGetDir();
    tVolume volume = dir.mGetVolume();
    tPathIterator files = dir.mGetPathIterator();
    EXPECT_NE(path.mGetId(), kept.mGetId());  // two sessions never share a record
    gone.reset();

    EXPECT_FALSE(path.mIsValid());
    EXPECT_FALSE(dir.mIsValid());
    EXPECT_FALSE(volume.mIsValid());
    EXPECT_FALSE(files.mIsValid());
    EXPECT_EQ(ThrownText([&] { path.mExists(); }), kInvalid);
    EXPECT_EQ(ThrownText([&] { dir.mGetNamedPath(T("b")); }), kInvalid);
    EXPECT_EQ(ThrownText([&] { volume.mGetRootDir(); }), kInvalid);
    EXPECT_EQ(ThrownText([&] { files.mGetFirst(); }), kInvalid);

    EXPECT_TRUE(kept.mIsValid());
    EXPECT_TRUE(kept.mExists());
    EXPECT_EQ(kept.mGetSize(), 5u);
    EXPECT_TRUE(kept.mGetDir().mIsValid());
}

// Removes the record while the client object still exists. The object's destructor later tries to
// remove the same id again and swallows the failure.
TEST_F(FileSessionTest, SessionOperationsThrowOnceTheRecordIsGone)
{
    tFileSession session;
    Manager().mRemoveSession(session.mGetSession());
    // The record is resolved before the directory id is looked at, so the error is about the
    // session whatever id is passed.
    EXPECT_EQ(ThrownText([&] { session.mGetSpecialDir(6); }), kInvalid);
    EXPECT_EQ(ThrownText([&] { session.mGetVolumeIterator(); }), kInvalid);
}

// Copying a handle adds no reference; validity is looked up by id, so both copies turn invalid
// together.
TEST_F(FileSessionTest, CopiesOfAHandleShareItsValidity)
{
    MakeFile("a.txt", "x");
    tPath copy;
    {
        tFileSession session;
        tPath path = Parse(session, "a.txt");
        copy = path;
        EXPECT_TRUE(copy.mIsValid());
        EXPECT_TRUE(copy == path);
    }
    EXPECT_FALSE(copy.mIsValid());
}

TEST_F(FileSessionTest, IteratorsWalkTheirSnapshot)
{
    MakeFolder("empty");
    MakeFolder("two");
    MakeFile("two/a", "1");
    MakeFile("two/b", "2");
    tFileSession session;
    // The file "x" does not exist: parsing only needs the text, and serves here to reach the
    // folder's directory handle.
    tDir empty = Parse(session, "empty/x").mGetDir();
    tPathIterator none = empty.mGetPathIterator();
    EXPECT_FALSE(none.mGetFirst().mIsValid());

    tDir two = Parse(session, "two/x").mGetDir();
    tPathIterator files = two.mGetPathIterator();
    tPath first = files.mGetFirst();
    tPath last = files.mNext(first);
    ASSERT_TRUE(last.mIsValid());
    // Asked twice to show that stepping past the end leaves the iterator unchanged and gives an
    // invalid path again.
    EXPECT_FALSE(files.mNext(last).mIsValid());
    EXPECT_FALSE(files.mNext(last).mIsValid());

    // A valid path of the same folder, but not part of the listing, so there is no position to
    // continue from and mNext throws.
    tPath foreign = Parse(session, "two/x");
    EXPECT_EQ(ThrownText([&] { files.mNext(foreign); }), "Unable to find the requested object");

    // A second listing in the same session gives the same ids, one more reference each.
    tPathIterator again = two.mGetPathIterator();
    // Each listing is a new iterator, while the paths in it are shared by id. The count of 2 below
    // is one reference per listing; mGetFirst and mNext add none.
    EXPECT_NE(again.mGetId(), files.mGetId());
    tPath firstAgain = again.mGetFirst();
    EXPECT_EQ(firstAgain.mGetId(), first.mGetId());
    EXPECT_EQ(Manager().mCount(first), 2u);
}

TEST_F(FileSessionTest, DefaultHandlesAreInvalid)
{
    EXPECT_FALSE(tPath().mIsValid());
    EXPECT_FALSE(tDir().mIsValid());
    EXPECT_FALSE(tVolume().mIsValid());
    EXPECT_FALSE(tPathIterator().mIsValid());
    EXPECT_FALSE(tSession().mIsValid());
    EXPECT_EQ(ThrownText([] { tPath().mExists(); }), kInvalid);
}

// Works without the fixture, so no cookie part is registered. A handle with an id has to ask the
// table and a new session has to add a record, so both fail to find the part.
TEST(FileSessionWithoutParts, NeedsTheCookiePart)
{
    tPart::tRegistrySandbox sandbox;
    EXPECT_FALSE(tPath().mIsValid());  // no id: the part is not asked
    EXPECT_THROW(tPath(3).mIsValid(), tPart::tPartBindingException);
    EXPECT_THROW(tFileSession(), tPart::tPartBindingException);
}

TEST(PathCallback, CompletesOnce)
{
    tPathCallback callback;
    EXPECT_FALSE(callback.mIsDone());
    callback.mComplete(tPath(), 1, 7);
    EXPECT_TRUE(callback.mIsDone());
    EXPECT_EQ(callback.mIsIncomplete(), 1);
    EXPECT_EQ(callback.mGetCount(), 7u);
    callback.mReset();
    EXPECT_FALSE(callback.mIsDone());
    EXPECT_EQ(callback.mGetCount(), 0u);
}

// The low half comes first: 2 * 2^32 + 0xFFFFFFFF is 0x2FFFFFFFF. A low half of all ones would
// also reveal a sign extension into the high one.
TEST(FileTime, JoinsTheHalves)
{
    tFileTime time(0xFFFFFFFFu, 2u);
    EXPECT_EQ(time.mGetValue(), 0x2FFFFFFFFull);
    EXPECT_EQ(tFileTime::FromValue(0x2FFFFFFFFull), time);
}

// Resolving a name the shared session already holds, over and over, as a program does
// all its life: each entry point, the same six-folder path.
struct tRepeatedLookUp {
    const char* fName;
    // Resolves the path once through the file interface's session; root: the tree.
    void (*fResolve)(const std::string& root);
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const tRepeatedLookUp& lookUp, std::ostream* out)
{
    *out << lookUp.fName;
}

// Dereferences the file interface's session, so it may be called only while that session exists.
const tSession& Shared()
{
    return tFile::mGetSession()->mGetSession();
}
tString Deep(const std::string& root)
{
    return T(root + "/a/b/c/d/e/f/x.txt");
}

// The lambdas capture nothing because fResolve is a plain function pointer; the tree's root
// therefore comes in as an argument.
const tRepeatedLookUp kRepeatedLookUps[] = {
    {"WinParseDir",
     [](const std::string& root) {
         tString text = Deep(root);
         WinParseDir(Shared(), text);
     }},
    {"WinParsePath", [](const std::string& root) { WinParsePath(Shared(), Deep(root)); }},
    {"ParsePath",
     [](const std::string& root) {
         // A static_cast is not checked at run time, so the registered part has to be a
         // twFileSystemPart.
         static_cast<twFileSystemPart*>(tgFileSystemPart::Instance())->mParsePath(Shared(), Deep(root));
     }},
    {"PathSyntaxGetPath",
     [](const std::string&) {
         tPathSyntax().mGetPath(T("../a/b/c/d/e/f/x.txt"));  // from the current folder, "work"
     }},
    {"WinParseVolume",
     [](const std::string& root) {
         tString text = Deep(root);
         WinParseVolume(Shared(), text);
     }},
    {"OpenMissingFile",
     [](const std::string&) {
         // The open fails and its result is ignored; what counts is that searching for a missing
         // name does not make the session grow either.
         tFile file;
         file.mOpen(T("missing.dat"), false);
     }},
};

class RepeatedLookUpTest : public nFileInterfaceTest::FileTest, public testing::WithParamInterface<tRepeatedLookUp> {};

TEST_P(RepeatedLookUpTest, ASessionThatHoldsThePathGrowsNoFurther)
{
    MakeFolder("a/b/c/d/e/f");
    MakeFile("a/b/c/d/e/f/x.txt", "x");
    InitFileSearchPaths();
    const tRepeatedLookUp& lookUp = GetParam();
    lookUp.fResolve(fRoot);
    // Measured after one resolution, which registers everything the look-up needs. Just one new
    // element per call would then show up as 10000 extra entries after the loop.
    const uint32_t entries = Manager().mResolveSession(Shared()).mGetEntryCount();
    const uint32_t live = Manager().mGetLiveCount();
    for (int i = 0; i < 10000; ++i)
        lookUp.fResolve(fRoot);
    EXPECT_EQ(Manager().mResolveSession(Shared()).mGetEntryCount(), entries);
    // Every resolution still holds its reference, and ending the session releases them all.
    EXPECT_GE(Manager().mGetLiveCount(), live);
    ResetFileSearchPaths();
    EXPECT_EQ(Manager().mGetLiveCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, RepeatedLookUpTest, testing::ValuesIn(kRepeatedLookUps),
                         [](const testing::TestParamInfo<tRepeatedLookUp>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names and wants them unique, which restricts fName.
                             return std::string(info.param.fName);
                         });

// One parse before the loop and four inside it give 5 references, and the record's count must
// agree with the manager's. The entry count is taken after the first parse, so it must not move.
TEST_F(FileSessionTest, ARepeatedRegistrationIsOneEntryHoldingEveryReference)
{
    MakeFile("a.txt", "x");
    tFileSession session;
    tPath path = Parse(session, "a.txt");
    const uint32_t entries = Manager().mResolveSession(session.mGetSession()).mGetEntryCount();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Parse(session, "a.txt").mGetId(), path.mGetId());
    const tFSSession& record = Manager().mResolveSession(session.mGetSession());
    EXPECT_EQ(record.mGetEntryCount(), entries);
    EXPECT_EQ(record.mGetHeld(path), 5u);
    EXPECT_EQ(Manager().mCount(path), 5u);

    // Another session's registration of the same file is its own entry and outlives this one.
    auto other = std::make_unique<tFileSession>();
    tPath theirs = Parse(*other, "a.txt");
    EXPECT_NE(theirs.mGetId(), path.mGetId());
    // Ending the other session must take away only its own reference, so the count checked below
    // is still 5.
    other.reset();
    EXPECT_FALSE(theirs.mIsValid());
    EXPECT_TRUE(path.mIsValid());
    EXPECT_EQ(Manager().mCount(path), 5u);
}

class EngineStopTest : public nFileInterfaceTest::FileTest {};

TEST_F(EngineStopTest, TheFileInterfaceSessionEndsBeforeTheCookiePartSoNothingLeaks)
{
    MakeFile("prog/data.txt", "x");
    {
        // The inner block destroys the file before the engine stops, so only the session's own
        // references are left to release.
        tFile file;
        ASSERT_TRUE(file.mOpen(T("data.txt"), false));
    }
    // Without this check the later null test would also pass if no session had ever been made.
    ASSERT_NE(tFile::mGetSession(), nullptr);
    StopEngine();
    EXPECT_EQ(tFile::mGetSession(), nullptr);
    EXPECT_EQ(Manager().mGetLiveCount(), 0u);
    testing::internal::CaptureStderr();
    // Destroyed by hand inside the capture, because the fixture would do it only after the test
    // body, too late to see what it writes to stderr.
    fCookies.reset();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
