/*
 * Tests key and mouse posting on a glue that was never started, the current-glue pointer, and a
 * full start inside the test application with a real frame buffer and target surfaces. The posting
 * tests read events back from the shared event manager, so they reset it first. The fixture
 * supplies a stage and a string file; its tests start the glue within RunSteps, and the drawing
 * ones then compare target pixels and the rectangle list.
 */
#include "Vantor/UI/Glue/X5Glue.h"

#include "CORE/vxr3d/glsurface/GLSurfMgrSurf.h"
#include "Vantor/Base/FileInterface/File.h"
#include "Vantor/UI/Glue/FrameBufferSurface.h"
#include "Vantor/UI/Glue/GlueInput.h"
#include "Vantor/UI/Glue/GlueTestSupport.h"
#include "Vantor/UI/Stage/FillObj.h"
#include "Vantor/UI/Stage/Stage.h"
#include "Vantor/UI/Stage/UIStrings.h"
#include "Vantor/UI/Surface/Surface.h"
#include "platform/Folders.h"
#include "platform/GlobalMemory.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using nGlueTest::GlueAppTest;
using nGlueTest::ProgramBltPart;

// UIKeyCodeFor and mPostKey, without the glue being started.
struct tKeyCase {
    const char* fName;
    int32_t fKey;
    bool fCtrl;
    bool fShift;
    int32_t fPosted;  // -1: nothing
};

// The query is a plain function pointer without state, so each case puts its Ctrl and Shift here
// before posting.
tVantorX5Glue::tModifiers gModifiers;
tVantorX5Glue::tModifiers Modifiers()
{
    return gModifiers;
}

class GlueKeys : public testing::TestWithParam<tKeyCase> {
protected:
    // The query is global to the glue code, so null puts the application's key state back for
    // later tests.
    void TearDown() override { tVantorX5Glue::SetModifierQueryForTesting(nullptr); }
};

TEST_P(GlueKeys, PostTheUIKeyCode)
{
    const tKeyCase& c = GetParam();
    // mPostKey refuses keys unless the event manager runs. This glue is never started, so the test
    // resets the manager itself.
    GetEvtMgr().mReset();
    gModifiers = {c.fCtrl, c.fShift};
    tVantorX5Glue::SetModifierQueryForTesting(&Modifiers);
    tVantorX5Glue glue;
    EXPECT_EQ(glue.mPostKey(c.fKey), c.fPosted >= 0);
    tUIEvent event;
    if (c.fPosted < 0) {
        // A refused key must leave the queue empty as well as return false.
        EXPECT_FALSE(GetEvtMgr().mGetEvent(event));
        return;
    }
    ASSERT_TRUE(GetEvtMgr().mGetEvent(event));
    EXPECT_EQ(event.mType(), nUIEvent::kKey);
    EXPECT_EQ(event.mWord(1), c.fPosted);
}

// PageUp, 256, is remapped to 11, while Shift, 278, passes unchanged. Modifiers are added as high
// bits, 0x100000 for Ctrl and 0x20000 for Shift, so Left with Shift gives 28 + 0x20000 and both
// together add 0x120000. The function keys listed post nothing, with or without Ctrl.
INSTANTIATE_TEST_SUITE_P(
    Keys, GlueKeys,
    testing::Values(tKeyCase{"F1", 266, false, false, -1}, tKeyCase{"F12", 277, false, false, -1},
                    tKeyCase{"F5WithCtrl", 270, true, false, -1}, tKeyCase{"Enter", 13, false, false, 13},
                    tKeyCase{"Esc", 27, false, false, 27}, tKeyCase{"Backspace", 8, false, false, 8},
                    tKeyCase{"PageUp", 256, false, false, 11}, tKeyCase{"PageDown", 257, false, false, 12},
                    tKeyCase{"Home", 259, false, false, 1}, tKeyCase{"Left", 260, false, false, 28},
                    tKeyCase{"Down", 263, false, false, 31}, tKeyCase{"Delete", 265, false, false, 127},
                    tKeyCase{"Shift", 278, false, false, 278}, tKeyCase{"CtrlA", 'a', true, false, 'a' + 0x100000},
                    tKeyCase{"ShiftLeft", 260, false, true, 28 + 0x20000},
                    tKeyCase{"CtrlShiftSpace", ' ', true, true, ' ' + 0x120000}),
    [](const testing::TestParamInfo<tKeyCase>& info) { return std::string(info.param.fName); });

struct tMouseCase {
    const char* fName;
    int32_t fButton;
    uint32_t fFlags;
    int32_t fType;  // 0: nothing
    // Expected word 3: the held buttons, the event's own button and the modifier bits combined.
    int32_t fUIFlags;
};

class GlueMouse : public testing::TestWithParam<tMouseCase> {};

TEST_P(GlueMouse, PostsTheEventTypeWithTheUIFlags)
{
    const tMouseCase& c = GetParam();
    GetEvtMgr().mReset();
    tVantorX5Glue glue;
    EXPECT_EQ(glue.mPostMouse(12, 34, c.fFlags, c.fButton), c.fType != 0);
    tUIEvent event;
    if (c.fType == 0) {
        EXPECT_FALSE(GetEvtMgr().mGetEvent(event));
        return;
    }
    ASSERT_TRUE(GetEvtMgr().mGetEvent(event));
    EXPECT_EQ(event.mType(), c.fType);
    EXPECT_EQ(event.mWord(1), 12);
    EXPECT_EQ(event.mWord(2), 34);
    EXPECT_EQ(event.mWord(3), c.fUIFlags);
}

// The event's button bits are 1 for left, 2 for middle and 4 for right. Code 8 with flags 1 is a
// right press while left is held, so word 3 is 4 + 1 = 5; the release, code 9 with flags 0, still
// carries its own 4. Flag 8 becomes 0x100000 and flag 16 becomes 0x20000.
INSTANTIATE_TEST_SUITE_P(
    Buttons, GlueMouse,
    testing::Values(tMouseCase{"Move", 1, 0, 7, 0}, tMouseCase{"MoveHoldingLeftAndRight", 1, 5, 7, 5},
                    tMouseCase{"LeftDown", 2, 0, 1, 1}, tMouseCase{"LeftUp", 3, 0, 4, 1},
                    tMouseCase{"MiddleDown", 5, 0, 2, 2}, tMouseCase{"MiddleUp", 6, 0, 5, 2},
                    tMouseCase{"RightDownHoldingLeft", 8, 1, 3, 5}, tMouseCase{"RightUp", 9, 0, 6, 4},
                    tMouseCase{"MoveWithCtrl", 1, 8, 7, 0x100000}, tMouseCase{"MoveWithShift", 1, 16, 7, 0x20000},
                    tMouseCase{"LeftDoubleClick", 4, 0, 0, 0}, tMouseCase{"MiddleDoubleClick", 7, 0, 0, 0},
                    tMouseCase{"RightDoubleClick", 10, 0, 0, 0}, tMouseCase{"Unknown", 11, 0, 0, 0}),
    [](const testing::TestParamInfo<tMouseCase>& info) { return std::string(info.param.fName); });

TEST(GlueInputTest, ADoubleClickPostsNothingWhileTheDownAndUpAroundItArrive)
{
    GetEvtMgr().mReset();
    tVantorX5Glue glue;
    EXPECT_TRUE(glue.mPostMouse(1, 1, 0, 2));
    EXPECT_TRUE(glue.mPostMouse(1, 1, 0, 3));
    EXPECT_FALSE(glue.mPostMouse(1, 1, 0, 4));
    EXPECT_TRUE(glue.mPostMouse(1, 1, 0, 3));
    std::vector<int32_t> types;
    tUIEvent event;
    while (GetEvtMgr().mGetEvent(event))
        types.push_back(event.mType());
    // The double click, code 4, is dropped, so press, release, double click, release leaves one
    // press and two releases.
    EXPECT_EQ(types, (std::vector<int32_t>{1, 4, 4}));
}

TEST(GlueInputTest, TheCurrentGlueIsTheLiveOne)
{
    EXPECT_EQ(tVantorX5Glue::Current(), nullptr);
    {
        tVantorX5Glue glue;
        EXPECT_EQ(tVantorX5Glue::Current(), &glue);
    }
    EXPECT_EQ(tVantorX5Glue::Current(), nullptr);
}

// An object that counts its ticks.
class tTickCounter : public tFillObj {
public:
    explicit tTickCounter(uint32_t colour) : tFillObj(colour) { mSetActive(1); }
    void mTick() override { ++fTicks; }
    // mBlit's frame ticks the object and a plain copy does not, so the count tells the two apart.
    int fTicks = 0;
};

std::string UIText(const char* key)
{
    const tString text = UIString(key);
    std::string out;
    // The low byte of each character is enough for the ASCII texts compared here.
    for (int32_t i = 0; i < text.mLength(); ++i)
        out += static_cast<char>(text[i] & 0xFF);
    return out;
}

class X5GlueTest : public GlueAppTest {
protected:
    void SetUp() override
    {
        GlueAppTest::SetUp();
        // With no stage source set, GetUIStage falls back to the current stage, so mInit picks
        // this one up.
        SetCurrentUIStage(&fStage);
        // The second entry is the text that the missing-cast test expects at the start of its
        // message box.
        MakeFile("prog/ux5.txt", BigEndian("|tGlueTestKey|glue text\r\n|tX5Error_X5CAST_OpeningFile|Cannot open\r\n"));
    }
    void TearDown() override
    {
        // The glue lets go of the stage while it is still current. After a test that already shut
        // down, this call finds no stage and skips that part.
        fGlue.mShutdown();
        SetCurrentUIStage(nullptr);
        GlueAppTest::TearDown();
    }
    // Writes two bytes for each character, high byte first: 'A' becomes 0x00 0x41. The zero high
    // byte is right only for ASCII.
    static std::string BigEndian(const std::string& text)
    {
        std::string bytes;
        for (char c : text) {
            bytes += '\0';
            bytes += c;
        }
        return bytes;
    }
    static uint16_t Pixel(tGLSurface& surface, int x, int y)
    {
        surface.mLock();
        // The pitch counts bytes, so the row offset is added before the cast to 16-bit pixels.
        // With a pitch of 1600, pixel (10, 2) lies at byte 2 * 1600 + 20 = 3220.
        const uint16_t p = reinterpret_cast<uint16_t*>(surface.mGetBits() + y * surface.mGetPitch())[x];
        surface.mUnlock();
        return p;
    }
    static void Fill(tGLSurface& surface, uint16_t value) { surface.mFillRect(value, nullptr); }

    tStageBase fStage;
    tVantorX5Glue fGlue;
};

TEST_F(X5GlueTest, InitBuildsTheSearchPathsMovesToTheProgramFolderAndShutdownReleases)
{
    RunSteps({[&] {
        ASSERT_TRUE(fGlue.mInit(&fApp, tApplication::GetMainWindow(), 5, 1));
        EXPECT_NE(tFile::mGetSession(), nullptr);
        EXPECT_FALSE(GetFileSearchPaths().empty());
        EXPECT_EQ(nPlatform::CurrentFolder(), nPlatform::ProgramFolder());
        EXPECT_EQ(fGlue.mGetMode(), 1);
        EXPECT_EQ(fGlue.mGetStage(), &fStage);
        EXPECT_EQ(UIText("tGlueTestKey"), "glue text") << "ux5.txt from the search paths";
        EXPECT_TRUE(ProgramBltPart().mIsReady());
        EXPECT_EQ(ProgramBltPart().mGetWidth(), fApp.fWidth);
        EXPECT_EQ(ProgramBltPart().mGetHeight(), fApp.fHeight);
        EXPECT_EQ(fStage.mGetStageSurface()->mGetPixels(), ProgramBltPart().mGetPixels());
        EXPECT_EQ(GetFrameBufferSurface()->mGetBounds()->fRight, fApp.fWidth);
        EXPECT_TRUE(GetEvtMgr().mIsRunning());
        EXPECT_TRUE(fBoxes.fBoxes.empty());

        fGlue.mShutdown();
        EXPECT_EQ(tFile::mGetSession(), nullptr);
        EXPECT_FALSE(ProgramBltPart().mIsReady());
        EXPECT_FALSE(GetFrameBufferSurface()->mLock()) << "no pixels";
        EXPECT_EQ(fGlue.mGetMode(), 0);
        EXPECT_EQ(fGlue.mGetStage(), nullptr);
        EXPECT_EQ(UIText("tGlueTestKey"), "???");
    }});
}

tStageBase* gFailingStage = nullptr;
tStageBase* StageThenFailTheNextAllocation()
{
    // mStart asks for the stage before it creates the frame buffer, so a failure armed here, and
    // not before mInit, hits the frame buffer.
    nPlatform::FailNextGlobalAllocations(1);
    return gFailingStage;
}

TEST_F(X5GlueTest, AFrameBufferThatCannotBeHadShowsTheBlitterBoxAndInitFails)
{
    gFailingStage = &fStage;
    SetUIStageSource(&StageThenFailTheNextAllocation);
    RunSteps({[&] {
        EXPECT_FALSE(fGlue.mInit(&fApp, tApplication::GetMainWindow(), 0, 1));
        // Disarms a failure that may still be pending, so it cannot reach a later allocation.
        nPlatform::FailNextGlobalAllocations(0);
        ASSERT_EQ(fBoxes.fBoxes.size(), 1u);
        EXPECT_EQ(fBoxes.fBoxes[0].fCaption, "Error");
        EXPECT_EQ(fBoxes.fBoxes[0].fText, "Could not initialize blitter object.\n");
        EXPECT_EQ(fGlue.mGetMode(), 0);
        EXPECT_EQ(tFile::mGetSession(), nullptr) << "shut down";
    }});
}

void MissingCast(char* buffer)
{
    std::snprintf(buffer, kDefaultCastPathSize, "absent.x5");
}

TEST_F(X5GlueTest, AFrameworkErrorInAGuardedStepShowsItsMessageAndInitFails)
{
    SetDefaultCastPathSource(&MissingCast);
    RunSteps({[&] {
        EXPECT_FALSE(fGlue.mInit(&fApp, tApplication::GetMainWindow(), 0, 1));
        ASSERT_EQ(fBoxes.fBoxes.size(), 1u);
        EXPECT_EQ(fBoxes.fBoxes[0].fCaption, "Error");
        // rfind from position 0 tests for a prefix, so the message may add details after the
        // installed text.
        EXPECT_EQ(fBoxes.fBoxes[0].fText.rfind("Cannot open", 0), 0u) << fBoxes.fBoxes[0].fText;
        // The cast is opened after the frame buffer is made, so this shows that mShutdown undid a
        // half-finished start.
        EXPECT_FALSE(ProgramBltPart().mIsReady());
        EXPECT_EQ(fGlue.mGetStage(), nullptr);
    }});
}

TEST_F(X5GlueTest, ModeOneCopiesTheVisibleAreasButNotTheBackground)
{
    tTickCounter child(0x03E0);
    RunSteps({[&] {
        ASSERT_TRUE(fGlue.mInit(&fApp, tApplication::GetMainWindow(), 0, 1));
        fStage.mSetBackgroundColour(0x7C00);
        child.mSetBounds(10, 20, 30, 40);
        fStage.mAddChild(&child);
        tGLSurfMgrSurf target(tGLPixFmt(kPixFmtRGB565), fApp.fWidth, fApp.fHeight);
        Fill(target, 0x1234);
        fGlue.mBlit(&target);
        EXPECT_EQ(child.fTicks, 1);
        // The frame's pixels are 5-5-5 and this target is 5-6-5, so the copy converts them: full
        // green, 0x03E0, moves up one bit to 0x07C0 and the added low green bit stays 0.
        EXPECT_EQ(Pixel(target, 10, 20), 0x07C0) << "green in 5-6-5";
        // The right and bottom edges are exclusive: the child covers x 10 to 29 and y 20 to 39, so
        // (29, 39) is its last pixel and (30, 39) is outside.
        EXPECT_EQ(Pixel(target, 29, 39), 0x07C0);
        EXPECT_EQ(Pixel(target, 9, 20), 0x1234) << "the background is not copied";
        EXPECT_EQ(Pixel(target, 30, 39), 0x1234);
        const tGLRect* all = fGlue.mGetRectList().mFirst();
        ASSERT_NE(all, nullptr);
        EXPECT_EQ(*all, (tGLRect{0, 0, fApp.fWidth, fApp.fHeight}));

        // Wiping the target shows that mRedraw copies again from the frame buffer, which still
        // holds the last frame.
        Fill(target, 0x1234);
        fGlue.mRedraw(&target);
        EXPECT_EQ(child.fTicks, 1) << "no frame";
        EXPECT_EQ(Pixel(target, 15, 25), 0x07C0);
        // The fixture's stage outlives this local child, so the child is unlinked before it is
        // destroyed.
        fStage.mRemoveChild(&child, false);
    }});
}

TEST_F(X5GlueTest, ModeTwoCopiesOnlyTheRectanglesTheFrameRedrew)
{
    tFillObj child(0x03E0);
    RunSteps({[&] {
        ASSERT_TRUE(fGlue.mInit(&fApp, tApplication::GetMainWindow(), 0, 2));
        fStage.mSetBackgroundColour(0x7C00);
        tGLSurfMgrSurf target(tGLPixFmt(kPixFmtRGB555), fApp.fWidth, fApp.fHeight);
        fGlue.mBlit(&target);  // the first frame redraws everything
        // Unlike mode 1, mode 2 copies the background when the frame has redrawn it.
        EXPECT_EQ(Pixel(target, 100, 100), 0x7C00);

        child.mSetBounds(10, 20, 30, 40);
        fStage.mAddChild(&child);
        Fill(target, 0x1234);
        fGlue.mBlit(&target);
        std::vector<tGLRect> redrawn;
        for (const tGLRect* r = fGlue.mGetRectList().mFirst(); r != nullptr; r = fGlue.mGetRectList().mNext())
            redrawn.push_back(*r);
        // Adding the child makes only its own rectangle dirty, so nothing else on the target
        // changes.
        EXPECT_EQ(redrawn, (std::vector<tGLRect>{{10, 20, 30, 40}}));
        EXPECT_EQ(Pixel(target, 10, 20), 0x03E0);
        EXPECT_EQ(Pixel(target, 100, 100), 0x1234) << "not redrawn, not copied";

        // With no change since the last frame the list is empty, and even the child's place on the
        // target stays as filled.
        Fill(target, 0x1234);
        fGlue.mBlit(&target);
        EXPECT_EQ(fGlue.mGetRectList().mFirst(), nullptr) << "nothing dirty";
        EXPECT_EQ(Pixel(target, 10, 20), 0x1234);
        fStage.mRemoveChild(&child, false);
    }});
}

TEST_F(X5GlueTest, AfterAConfirmedQuitBlitDoesNothingAndInputIsRefused)
{
    tTickCounter child(0x03E0);
    RunSteps({[&] {
        ASSERT_TRUE(fGlue.mInit(&fApp, tApplication::GetMainWindow(), 0, 1));
        child.mSetBounds(0, 0, 10, 10);
        fStage.mAddChild(&child);
        // The yes must be in place before the exit request, which then stops the event manager.
        fBoxes.fAnswer = nPlatform::kAnswerYes;
        EXPECT_TRUE(GetEvtMgr().mRequestExit(0, true));
        EXPECT_FALSE(GetEvtMgr().mIsRunning());
        tGLSurfMgrSurf target(tGLPixFmt(kPixFmtRGB555), fApp.fWidth, fApp.fHeight);
        fGlue.mBlit(&target);
        fGlue.mRedraw(&target);
        EXPECT_EQ(child.fTicks, 0);
        // The new target reads 0, so neither call has copied anything onto it.
        EXPECT_EQ(Pixel(target, 5, 5), 0);
        EXPECT_FALSE(fGlue.mPostKey(13));
        EXPECT_FALSE(fGlue.mPostMouse(1, 1, 0, 2));
        fStage.mRemoveChild(&child, false);
    }});
}

}  // namespace
