/*
 * Checks the object tree's child order, ticks, activation, tinting, mouse routing, hit tests,
 * focus and bounds. Probe objects write what reaches them into a log, and the tests compare that
 * log or the list of child names with the expected order. The fixture provides a stage with a
 * small pixel buffer, points the log at its own list, and puts the asset source back afterwards.
 * Tests that need drawing, capture or focus hang their objects under that stage.
 */
#include "Vantor/UI/Core/ObjBase.h"

#include "Vantor/UI/Core/AssetSource.h"
#include "Vantor/UI/Core/VisObject.h"
#include "Vantor/UI/Sprite/SpriteWriter.h"
#include "Vantor/UI/Sprite/UISprite.h"
#include "Vantor/UI/Stage/Stage.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// Null outside a running test, in which case Log drops the line.
std::vector<std::string>* gLog = nullptr;

void Log(const std::string& line)
{
    if (gLog != nullptr)
        gLog->push_back(line);
}

// Draws and ticks are logged and passed on to the base. Events are not: a probe answers with
// fConsume and its children do not see them, so tests of event routing use a plain tObjBase as
// root.
class tProbe : public tVisObject {
public:
    explicit tProbe(std::string name, int32_t depth = -1) : fName(std::move(name)) { mSetDepth(depth); }
    void mDraw(const tRect16* clip) override
    {
        Log("draw " + fName);
        tVisObject::mDraw(clip);
    }
    void mTick() override
    {
        Log("tick " + fName);
        // Happens before the base tick, so the parent's cursor is moved while this probe is still
        // running.
        if (fRemoveSelf)
            mGetParent()->mRemoveChild(this, false);
        tVisObject::mTick();
    }
    bool mHandleEvent(tUIEvent&) override
    {
        Log("event " + fName);
        return fConsume;
    }
    // Counts requests coming up from children; a probe's own mInvalidate goes to its parent
    // instead.
    void mInvalidateRect(const tRect16& rect) override
    {
        ++fInvalidations;
        tVisObject::mInvalidateRect(rect);
    }
    std::string fName;
    bool fRemoveSelf = false;
    bool fConsume = true;
    int fInvalidations = 0;
};

std::vector<std::string> Names(const tObjBase& parent)
{
    std::vector<std::string> names;
    for (tObjBase* c = parent.mGetFirstChild(); c != nullptr; c = c->mGetNext())
        names.push_back(static_cast<tProbe*>(c)->fName);
    // The cast requires that the parent's children are all probes.
    return names;
}

class tNames : public tUIAssetSource {
public:
    bool mAssetName(int32_t id, tString& name) override
    {
        // Failed lookups count as well, so a test can show that no name was asked for again.
        ++fLookups;
        const auto at = fNames.find(id);
        if (at == fNames.end())
            return false;
        name = at->second.c_str();
        return true;
    }
    bool mAssetVersion(int32_t, int32_t&) override { return false; }
    int32_t mAbsoluteAssetId(int32_t, int32_t relative) override { return relative; }
    void mReleaseSprite(void*) override {}
    std::map<int32_t, std::string> fNames;
    int fLookups = 0;
};

class ObjBaseTest : public testing::Test {
protected:
    void SetUp() override
    {
        fPixels.assign(64 * 64, 0);
        // A row of 64 pixels at two bytes each gives the 128.
        fStage.mInitSurface(fPixels.data(), 64, 64, 128, false);
        gLog = &fLog;
    }
    void TearDown() override
    {
        gLog = nullptr;
        SetUIAssetSource(fPreviousAssets);
    }
    // The global cast manager's, put back for the tests that follow in this process.
    tUIAssetSource* fPreviousAssets = GetUIAssetSource();
    std::vector<uint16_t> fPixels;
    tStageBase fStage;
    std::vector<std::string> fLog;
};

}  // namespace

TEST_F(ObjBaseTest, ChildrenAreOrderedByDepthAndDrawnFromTheBack)
{
    tProbe root("root");
    tProbe first5("first5", 5), three("three", 3), second5("second5", 5), none("none");
    // Without a stage, mDraw returns before it reaches the children.
    fStage.mAddChild(&root);
    // The list grows as 5; then 3, 5; then 3, second 5, first 5; and the probe without depth goes
    // to the front.
    root.mAddChild(&first5);
    root.mAddChild(&three);
    root.mAddChild(&second5);
    root.mAddChild(&none);
    EXPECT_EQ(Names(root), (std::vector<std::string>{"none", "three", "second5", "first5"}));
    EXPECT_EQ(root.mGetChildCount(), 4u);
    fLog.clear();
    root.mDraw(nullptr);
    EXPECT_EQ(fLog, (std::vector<std::string>{"draw root", "draw first5", "draw second5", "draw three", "draw none"}));
}

TEST_F(ObjBaseTest, AChildRemovingItselfInItsTickNeitherStopsNorRepeatsTheWalk)
{
    tObjBase root;
    tProbe a("a"), b("b"), c("c");
    // Objects without depth are put at the front, so adding c, b, a gives the list a, b, c.
    for (tProbe* p : {&c, &b, &a}) {
        root.mAddChild(p);
        // Activating a child already in the tree activates root too.
        p->mSetActive(1);
    }
    // b's removal moves the cursor to c; one step too many would lose c, and one too few would
    // repeat a tick.
    b.fRemoveSelf = true;
    root.mTick();
    EXPECT_EQ(fLog, (std::vector<std::string>{"tick a", "tick b", "tick c"}));
    EXPECT_EQ(Names(root), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(b.mGetParent(), nullptr);
    // The shown bit is cleared even though the removal did not ask for hiding.
    EXPECT_FALSE(b.mIsShown());
}

TEST_F(ObjBaseTest, ActivatingADeepObjectActivatesItsAncestorsOnly)
{
    tProbe top("top"), middle("middle"), deep("deep"), sibling("sibling");
    top.mAddChild(&middle);
    top.mAddChild(&sibling);
    middle.mAddChild(&deep);
    // 3 has the low bit set and activates; the 2 further down lacks it and deactivates.
    deep.mSetActive(3);  // only the low bit counts
    EXPECT_TRUE(top.mIsActive());
    EXPECT_TRUE(middle.mIsActive());
    EXPECT_FALSE(sibling.mIsActive());
    deep.mSetActive(2);
    EXPECT_FALSE(deep.mIsActive());
    EXPECT_TRUE(middle.mIsActive());
    EXPECT_TRUE(top.mIsActive());
}

TEST_F(ObjBaseTest, TheTintMarkerIsDecidedOnceFromTheAssetName)
{
    tNames names;
    names.fNames = {{1, "PANEL_VERTICALS_left"}, {2, "HORIZONTALS_bar"}, {3, "PLAIN"}};
    SetUIAssetSource(&names);
    // Id 9 has no name, so its failed lookup must give marker 0. The prefix may stand anywhere in
    // the name, as id 1 shows.
    for (const auto& [id, marker] : std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {2, 1}, {3, 0}, {9, 0}}) {
        tProbe object("o");
        object.mSetAssetId(id);
        fStage.mAddChild(&object);
        EXPECT_EQ(object.mGetTintMarker(), -1);
        object.mDraw(nullptr);
        EXPECT_EQ(object.mGetTintMarker(), marker) << id;
        const int lookups = names.fLookups;
        // The name is swapped for one with the opposite result, so a second lookup would show in
        // the marker as well as in the count.
        names.fNames[id] = marker == 1 ? "PLAIN" : "VERTICALS_";
        object.mDraw(nullptr);
        EXPECT_EQ(object.mGetTintMarker(), marker);
        EXPECT_EQ(names.fLookups, lookups);
        fStage.mRemoveChild(&object, false);
    }
}

TEST_F(ObjBaseTest, TheLastChildOfAMarkedObjectGetsTheGroupTint)
{
    tNames names;
    names.fNames = {{1, "VERTICALS_"}};
    SetUIAssetSource(&names);
    SetGroupTint(0x1234);
    // With depths 1 and 2, back is the last child and the one to be tinted.
    tProbe group("group"), front("front", 1), back("back", 2);
    group.mSetAssetId(1);
    fStage.mAddChild(&group);
    group.mAddChild(&front);
    group.mAddChild(&back);
    // Drawing the group must replace this 99 with 0, because front is not the last child.
    front.mSetDrawTint(99);
    group.mDraw(nullptr);
    EXPECT_EQ(back.mGetDrawTint(), 0x1234u);
    EXPECT_EQ(front.mGetDrawTint(), 0u);
    // The tint is shared by the whole process, so it is reset for later tests.
    SetGroupTint(0);
}

TEST_F(ObjBaseTest, ACaptureChildTakesEveryMouseEvent)
{
    tObjBase root;
    tProbe under("under"), holder("holder");
    fStage.mAddChild(&root);
    root.mAddChild(&holder);
    root.mAddChild(&under);  // in front of the holder
    for (tProbe* p : {&under, &holder}) {
        p->mSetBounds(0, 0, 10, 10);
        p->mSetState(p->mGetState() | tObjBase::kMouse);
    }
    EXPECT_TRUE(root.mCaptureMouse(&holder));
    // The stage's link names root rather than holder, as each level knows only its own next step.
    EXPECT_EQ(fStage.mGetCaptureChild(), &root);
    tUIEvent down = tUIEvent::Mouse(nUIEvent::kLeftDown, 5, 5);
    // Both probes contain (5, 5), and under comes first in the list, so only the capture explains
    // why holder gets the event.
    EXPECT_TRUE(root.mHandleEvent(down));
    EXPECT_EQ(fLog, (std::vector<std::string>{"event holder"}));
    EXPECT_TRUE(root.mReleaseMouse(&holder));
    EXPECT_EQ(fStage.mGetCaptureChild(), nullptr);
    // After the release the same event goes by list order and hit test again.
    fLog.clear();
    EXPECT_TRUE(root.mHandleEvent(down));
    EXPECT_EQ(fLog, (std::vector<std::string>{"event under"}));
}

TEST_F(ObjBaseTest, MouseAnywhereObjectsGetEventsUnlessAnEarlierSiblingConsumed)
{
    tObjBase root;
    tProbe hit("hit"), anywhere("anywhere");
    root.mAddChild(&anywhere);
    root.mAddChild(&hit);  // first
    hit.mSetBounds(0, 0, 10, 10);
    hit.mSetState(hit.mGetState() | tObjBase::kMouse);
    anywhere.mSetBounds(0, 0, 1, 1);
    anywhere.mSetState(anywhere.mGetState() | tObjBase::kMouse | tObjBase::kMouseAnywhere);
    // (50, 50) lies outside both rectangles, so only the probe exempt from the hit test is
    // considered.
    tUIEvent far = tUIEvent::Mouse(nUIEvent::kMouseMove, 50, 50);
    EXPECT_TRUE(root.mHandleEvent(far));
    EXPECT_EQ(fLog, (std::vector<std::string>{"event anywhere"}));
    fLog.clear();
    tUIEvent near = tUIEvent::Mouse(nUIEvent::kMouseMove, 5, 5);
    EXPECT_TRUE(root.mHandleEvent(near));
    EXPECT_EQ(fLog, (std::vector<std::string>{"event hit"}));
    // Hidden or deaf children are passed over; other events reach every child.
    fLog.clear();
    hit.mHide();
    // kMouseAnywhere remains set, but without kMouse it has no effect.
    anywhere.mSetState(anywhere.mGetState() & ~tObjBase::kMouse);
    EXPECT_FALSE(root.mHandleEvent(near));
    EXPECT_TRUE(fLog.empty());
    tUIEvent key;
    key.mSetType(nUIEvent::kKey);
    // hit is hidden, yet it gets the key event, since the shown bit is tested for mouse events
    // only. It refuses the event here, so the walk goes on to the next sibling.
    hit.fConsume = false;
    EXPECT_TRUE(root.mHandleEvent(key));
    EXPECT_EQ(fLog, (std::vector<std::string>{"event hit", "event anywhere"}));
}

TEST_F(ObjBaseTest, SpriteHitsAreOnOpaquePixelsUnlessBoundsOnly)
{
    using R = tUISpriteRun;
    tUISpriteImage image;
    image.fWidth = 4;
    image.fHeight = 1;
    image.fHotX = 1;
    image.fBitsPerPixel = 16;
    image.fEncoding = nUISprite::kRunLength;
    // Two transparent pixels, then two opaque ones. With the left edge at 10 - 1 = 9, columns 9
    // and 10 miss, 11 and 12 hit, and 13 is already outside.
    image.fRows = {{R::Transparent(2), R::Repeat(2, 0x7FFF)}};
    const std::vector<uint8_t> sprite = WriteUISprite(image);
    tProbe object("o");
    object.mMoveTo(10, 20);
    object.mSetSprite(sprite.data(), false);
    EXPECT_EQ(object.mGetBounds(), (tRect16{9, 20, 13, 21}));
    EXPECT_FALSE(object.mHitTest(9, 20));
    EXPECT_FALSE(object.mHitTest(10, 20));
    EXPECT_TRUE(object.mHitTest(11, 20));
    EXPECT_FALSE(object.mHitTest(13, 20));
    // With bounds only, the transparent column 9 counts as a hit, but row 21 stays outside because
    // the bottom edge is excluded.
    object.mSetSprite(sprite.data(), true);
    EXPECT_TRUE(object.mHitTest(9, 20));
    EXPECT_FALSE(object.mHitTest(9, 21));
}

TEST_F(ObjBaseTest, OffsetByNothingDoesNothing)
{
    tProbe parent("parent"), child("child");
    fStage.mAddChild(&parent);
    parent.mAddChild(&child);
    child.mSetBounds(0, 0, 5, 5);
    const int before = parent.fInvalidations;
    fStage.mGetDirtyList().mClear();
    child.mOffset(0, 0);
    EXPECT_EQ(parent.fInvalidations, before);
    EXPECT_TRUE(fStage.mGetDirtyList().mIsEmpty());
    child.mOffset(3, -2);
    // One request is for the old rectangle and one for the new.
    EXPECT_EQ(parent.fInvalidations, before + 2);
    EXPECT_EQ(child.mGetBounds(), (tRect16{3, -2, 8, 3}));
    EXPECT_EQ(child.mGetPosition(), (tPoint16{3, -2}));
}

TEST_F(ObjBaseTest, FocusFollowsThePathAndMovesBetweenObjects)
{
    tProbe a("a"), b("b"), inner("inner");
    fStage.mAddChild(&a);
    fStage.mAddChild(&b);
    a.mAddChild(&inner);
    // An object that takes the focus names itself as target; its request climbs through a to the
    // stage.
    EXPECT_TRUE(inner.mSetFocus(&inner));
    EXPECT_TRUE(inner.mHasFocus());
    EXPECT_EQ(fStage.mGetFocusChild(), &a);
    // The stage must give up its path through a before taking b, which also clears a's link to
    // inner.
    EXPECT_TRUE(b.mSetFocus(&b));
    EXPECT_FALSE(inner.mHasFocus());
    EXPECT_TRUE(b.mHasFocus());
    EXPECT_EQ(a.mGetFocusChild(), nullptr);
}

TEST_F(ObjBaseTest, MovingChildrenAndFittingBounds)
{
    tProbe root("root"), a("a"), b("b"), c("c");
    for (tProbe* p : {&c, &b, &a})
        root.mAddChild(p);
    // A null neighbour means the end of the list here, but the front for mMoveChildBefore below.
    root.mMoveChildAfter(&a, nullptr);
    EXPECT_EQ(Names(root), (std::vector<std::string>{"b", "c", "a"}));
    root.mMoveChildBefore(&a, &c);
    EXPECT_EQ(Names(root), (std::vector<std::string>{"b", "a", "c"}));
    root.mMoveChildBefore(&c, nullptr);
    EXPECT_EQ(Names(root), (std::vector<std::string>{"c", "b", "a"}));
    tProbe stranger("stranger");
    // stranger has no parent, so the call must change nothing.
    root.mMoveChildBefore(&stranger, &a);
    EXPECT_EQ(root.mGetChildCount(), 3u);
    a.mSetBounds(0, 0, 4, 4);
    b.mSetBounds(2, -3, 6, 1);
    c.mSetBounds(1, 1, 2, 9);
    root.mFitBoundsToChildren(false);
    // Left 0 comes from a, top -3 and right 6 from b, and bottom 9 from c.
    EXPECT_EQ(root.mGetBounds(), (tRect16{0, -3, 6, 9}));
    tProbe empty("empty");
    empty.mFitBoundsToChildren(false);
    // With no children to join, the inverted start rectangle is the result.
    EXPECT_EQ(empty.mGetBounds(), (tRect16{32767, 32767, -32768, -32768}));
}

TEST_F(ObjBaseTest, ADestroyedChildLeavesItsParent)
{
    tProbe root("root");
    {
        tProbe shortLived("short");
        root.mAddChild(&shortLived);
        // The probe is destroyed at the end of this block, and its destructor must take it out of
        // root's list.
        EXPECT_EQ(root.mGetChildCount(), 1u);
    }
    EXPECT_EQ(root.mGetChildCount(), 0u);
    EXPECT_EQ(root.mGetFirstChild(), nullptr);
}

TEST_F(ObjBaseTest, AddingAChildOfAnotherParentMovesIt)
{
    tProbe first("first"), second("second"), child("child");
    first.mAddChild(&child);
    second.mAddChild(&child);
    EXPECT_EQ(first.mGetChildCount(), 0u);
    EXPECT_EQ(first.mGetFirstChild(), nullptr);
    EXPECT_EQ(second.mGetFirstChild(), &child);
    EXPECT_EQ(child.mGetParent(), &second);
    // Leaving the first parent clears the shown bit, so joining the second must set it again.
    EXPECT_TRUE(child.mIsShown());
}
