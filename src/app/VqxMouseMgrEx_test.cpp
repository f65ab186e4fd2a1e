/*
 * Checks how the cursor list is read and how sets are selected, using cursor files in a temporary
 * folder that serves as the file root. A test writes its files before it loads, since loading
 * reads them from that root, then compares set names, sizes and hot spots. Selection also shows in
 * the attached cursor's rectangle, which shifts with the hot spot. The last test reaches the
 * process-wide manager through the hook and has to undo what it leaves there.
 */
#include "app/VqxMouseMgrEx.h"

#include "Vantor/Base/File/ErrInfo.h"
#include "app/ShellHooks.h"
#include "app/testing/CursorSurfaceTestSupport.h"
#include "app/testing/CursorTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using nCursorTest::BuildCursor;
using nCursorTest::tCurSpec;

// The folder is declared before the manager, so the file root is set before the manager is built
// and outlives it.
class CursorSets : public testing::Test {
protected:
    // A cursor whose hot spot tells it apart.
    void WriteCursor(const std::string& path, uint16_t hotX)
    {
        tCurSpec spec;
        spec.fHotX = hotX;
        fFolder.Write(path, BuildCursor(spec));
    }
    void WriteList(const std::string& text) { fFolder.WriteText("assets/mouse/cursors.txt", text); }
    std::string Names() const
    {
        std::string names;
        for (const auto& set : fMgr.mGetSets())
            names += set->fName + ":" + std::to_string(set->fCursors.size()) + " ";
        return names;
    }

    nCursorTest::tCursorFolder fFolder;
    tVqxMouseMgr_Ex fMgr;
};

TEST_F(CursorSets, AnEmptySetNameAddsTheFileToThePreviousSet)
{
    WriteCursor("arrow1.cur", 1);
    WriteCursor("arrow2.cur", 2);
    WriteCursor("v.cur", 3);
    // The empty name on the second line sends arrow2.cur to starrow, the newest set at that point.
    // The last line has text before its first bar and no line end, yet still loads; vorkesh then
    // goes to the head.
    WriteList("|starrow|arrow1.cur\r\n||arrow2.cur\r\nignored text |vorkesh|v.cur");
    fMgr.mLoadCursorSets();
    EXPECT_EQ(Names(), "vorkesh:1 starrow:2 ");
    const tCursorSet* starrow = fMgr.mFindSet("STARROW");
    ASSERT_NE(starrow, nullptr);
    EXPECT_EQ(starrow->fCursors[0].fHotX, 1);
    EXPECT_EQ(starrow->fCursors[1].fHotX, 2);

    // The set shows its first cursor.
    nCursorTest::tCursorOwner owner(tGLPixFmt(kPixFmtRGB565), 64, 48);
    ASSERT_TRUE(fMgr.mAttach(nullptr, nullptr, &owner, false, false));
    fMgr.mGetCursor().mSetPositionSource([](int32_t& x, int32_t& y) { return x = 30, y = 20, true; });
    fMgr.mShow(true);
    fMgr.mSelectCursorSet("StArRoW");
    EXPECT_EQ(fMgr.mGetCurrentSet(), starrow);
    // The left edge is the pointer's x less the hot spot: 30 - 1 = 29 for arrow1.cur. Showing
    // arrow2.cur would give 28.
    EXPECT_EQ(fMgr.mGetCursor().mGetRect().fLeft, 30 - 1);
    fMgr.mSelectCursorSet("vorkesh");
    EXPECT_EQ(fMgr.mGetCursor().mGetRect().fLeft, 30 - 3);
    // An unknown name changes nothing.
    fMgr.mSelectCursorSet("Orvel");
    EXPECT_EQ(fMgr.mGetCurrentSet()->fName, "vorkesh");
    // Clearing also detaches the cursor, while the owner is still alive: it is a local and goes
    // before the fixture's manager.
    fMgr.mClear();
    EXPECT_FALSE(fMgr.mGetCursor().mIsAttached());
    EXPECT_EQ(fMgr.mGetCurrentSet(), nullptr);
    EXPECT_TRUE(fMgr.mGetSets().empty());
}

TEST_F(CursorSets, AFileBeforeAnySetAndASetWithoutCursorsLoadNothing)
{
    WriteCursor("a.cur", 1);
    // missing.cur does not exist and a failed load would throw, so full being loaded shows that a
    // file with no set to join is not opened.
    WriteList("||missing.cur\n|empty|\n|full|a.cur\n");
    fMgr.mLoadCursorSets();
    EXPECT_EQ(Names(), "full:1 empty:0 ");
    fMgr.mSelectCursorSet("full");
    fMgr.mSelectCursorSet("empty");
    EXPECT_EQ(fMgr.mGetCurrentSet()->fName, "full");
}

TEST_F(CursorSets, WithoutTheListThereAreNoSets)
{
    fMgr.mLoadCursorSets();
    EXPECT_TRUE(fMgr.mGetSets().empty());
    fMgr.mSelectRaceCursorSet(0);
    EXPECT_EQ(fMgr.mGetCurrentSet(), nullptr);
}

TEST_F(CursorSets, AFileThatFailsEndsTheLoadingAndKeepsTheCursorsBeforeIt)
{
    WriteCursor("a.cur", 1);
    tCurSpec bad;
    bad.fType = 1;
    fFolder.Write("bad.cur", BuildCursor(bad));
    WriteCursor("after.cur", 2);
    WriteList("|one|a.cur\n|two|bad.cur\n|three|after.cur\n");
    try {
        fMgr.mLoadCursorSets();
        FAIL();
    } catch (const tErrInfo& error) {
        EXPECT_STREQ(error.fMessage, "Cursor file is invalid.\n");
    }
    // Set two is added before its file is read, so it stays without cursors; three is never
    // reached.
    EXPECT_EQ(Names(), "two:0 one:1 ");
}

TEST_F(CursorSets, NamesAreKeptToTwoHundredFiftyNineCharacters)
{
    // A path of exactly 259 characters, then more on the same line.
    std::string path;
    // The loop stops at 245 characters (35 times 7), then 10 n's and ".cur" make 259. Folders
    // split the path because file systems commonly limit a single name to 255.
    while (path.size() < 259 - 20)
        path += "folder/";
    path += std::string(259 - path.size() - 4, 'n') + ".cur";
    ASSERT_EQ(path.size(), 259u);
    WriteCursor(path, 5);
    const std::string longName(300, 's');
    // The set name loses 41 characters, and the text after ".cur" must be dropped or the file
    // would not be found. The second set shows that the dropped rest does not spill into the next
    // line.
    WriteList("|" + longName + "|" + path + "EXTRA-PAST-THE-LIMIT\n|second|" + path + "\n");
    fMgr.mLoadCursorSets();
    ASSERT_EQ(fMgr.mGetSets().size(), 2u);
    EXPECT_EQ(fMgr.mGetSets()[1]->fName, std::string(259, 's'));
    ASSERT_EQ(fMgr.mGetSets()[1]->fCursors.size(), 1u);
    EXPECT_EQ(fMgr.mGetSets()[1]->fCursors[0].fHotX, 5);
    EXPECT_EQ(fMgr.mGetSets()[0]->fName, "second");
}

struct tRaceCase {
    int32_t fRace;
    const char* fSet;  // null: unchanged
};

std::ostream& operator<<(std::ostream& out, const tRaceCase& c)
{
    return out << c.fRace;
}

class RaceCursorSets : public CursorSets, public testing::WithParamInterface<tRaceCase> {};

TEST_P(RaceCursorSets, SelectTheRacesSet)
{
    std::string list;
    for (const char* name : {"starrow", "vorkesh", "svr3", "pardaxi", "vessori", "ruvash", "qeh", "tovashi", "orvel"}) {
        WriteCursor(std::string(name) + ".cur", 1);
        list += std::string("|") + name + "|" + name + ".cur\n";
    }
    WriteList(list);
    fMgr.mLoadCursorSets();
    // Starts from a set that no race selects, so an unchanged selection can be told from a wrong
    // one.
    fMgr.mSelectCursorSet("orvel");
    fMgr.mSelectRaceCursorSet(GetParam().fRace);
    EXPECT_EQ(fMgr.mGetCurrentSet()->fName, GetParam().fSet ? GetParam().fSet : "orvel");
}

const tRaceCase kRaces[] = {{0, "starrow"}, {1, "vorkesh"}, {2, "svr3"},   {3, "pardaxi"},
                            {4, "vessori"}, {5, "ruvash"},  {6, "qeh"},    {7, "tovashi"},
                            {8, "starrow"}, {9, nullptr},   {-1, nullptr}, {17, nullptr}};

INSTANTIATE_TEST_SUITE_P(Races, RaceCursorSets, testing::ValuesIn(kRaces),
                         [](const testing::TestParamInfo<tRaceCase>& info) {
                             // GoogleTest names cannot hold a minus sign, so -1 becomes
                             // RaceMinus1.
                             return "Race" + std::string(info.param.fRace < 0 ? "Minus" : "") +
                                    std::to_string(info.param.fRace < 0 ? -info.param.fRace : info.param.fRace);
                         });

TEST(MouseMgrHook, TheShellsStepsReachTheProcessWideManager)
{
    nCursorTest::tCursorFolder folder;
    tCurSpec spec;
    spec.fHotX = 3;
    folder.Write("o.cur", BuildCursor(spec));
    folder.WriteText("assets/mouse/cursors.txt", "|Orvel|o.cur\n");
    tMouseHook& hook = GetMouseMgrHook();
    EXPECT_TRUE(hook.mLoadCursorSets());
    nCursorTest::tCursorOwner owner(tGLPixFmt(kPixFmtRGB565), 64, 48);
    GetVqxMouseMgr().mGetCursor().mSetPositionSource([](int32_t& x, int32_t& y) { return x = 10, y = 10, true; });
    EXPECT_TRUE(hook.mAttach(nullptr, nullptr, &owner, false, true));
    hook.mShow(true);
    hook.mSelectCursorSet("Orvel");
    EXPECT_EQ(GetVqxMouseMgr().mGetCurrentSet()->fName, "Orvel");
    hook.mDrawToSurface(owner.mGetBackSurface());
    hook.mSurfaceFlipped(owner.mGetFrontSurface());
    // The image's top left corner lands at (10 - 3, 10 - 2) = (7, 8), so this reads column 1 of
    // its first row.
    EXPECT_EQ(owner.fBackSurface.mPixel(10 - 3 + 1, 10 - 2), 0xF800u);  // index 1, red
    // The process-wide manager outlives this test, so it must let go of the local owner here and
    // of the position source below.
    hook.mClearCursorSets();
    EXPECT_FALSE(GetVqxMouseMgr().mGetCursor().mIsAttached());
    GetVqxMouseMgr().mGetCursor().mSetPositionSource(nullptr);
}

}  // namespace
