/*
 * Tests the main stage with a cast of five small assets and an 800 by 600 surface. SetUp writes
 * and opens the cast and resets the static state that tests share; Place then hangs objects on the
 * stage under chosen asset ids, so that lookups find them. The fixture's stage is the current UI
 * stage from its construction on, which is how free functions such as ConnectByName reach it.
 * TearDown empties the tree and the deferred deletions before the cast closes.
 */
#include "Vantor/UI/Scene/MainStage.h"

#include "Vantor/UI/Cast/CastTestSupport.h"
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Control/Shape.h"
#include "Vantor/UI/Core/VisObject.h"
#include "Vantor/UI/Fader/Fader.h"
#include "Vantor/UI/Scene/ObjectCreators.h"
#include "Vantor/UI/Script/ScriptVariable.h"
#include "Vantor/UI/Surface/Surface.h"
#include "Vantor/UI/Values/Connector.h"
#include "values/Notifier.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nMainStageTest {

namespace {

using nCastTest::Narrow;

// Records what reaches the connector instead of linking anything, so a test can check the property
// text and the number of calls.
class tConnectable : public tObjBase, public tConnector {
public:
    void mConnect(tNotifiee* notifiee, const tString& valueName) override
    {
        fWho = notifiee;
        fProperty = Narrow(valueName);
        ++fCalls;
    }
    tNotifiee* fWho = nullptr;
    std::string fProperty;
    int fCalls = 0;
};

// Has no tConnector base, so tMainStage::mConnect takes its notifier branch.
class tNotifying : public tObjBase, public tNotifier {};

class tWidget : public tVisObject {
public:
    void mLoadFromAsset(int32_t assetId) override
    {
        tVisObject::mLoadFromAsset(assetId);
        // Notes whether a parent was set at loading time, which shows the order mCreateObject
        // used.
        fLoadedWithParent = mGetParent() != nullptr;
    }
    bool fLoadedWithParent = false;
};
tObjBase* MakeWidget()
{
    return new tWidget();
}

// A box of the given bounds.
tObjBase* Box(int16_t l, int16_t t, int16_t r, int16_t b)
{
    auto* box = new tObjBase();
    box->mSetBounds(l, t, r, b);
    return box;
}

// Globals, because the transition takes a plain function pointer as its callback.
int gDone = 0;
uint32_t gDoneA = 0;
uint32_t gDoneB = 0;
void Done(uint32_t a, uint32_t b)
{
    ++gDone;
    gDoneA = a;
    gDoneB = b;
}

class MainStageTest : public nCastTest::CastTest {
protected:
    void SetUp() override
    {
        CastTest::SetUp();
        gDone = 0;
        // The fader settings and the creator registry are static, so an earlier test could have
        // left them changed.
        tFader::mResetPixelsPerStep();
        tFader::mResetBucketSize();
        tFader::mSetDuration(0);
        ClearCreators();
        tCastWriter writer;
        // Ids follow the order of adding, from 1: object 1, plain 2, widget 3, missing 4, notifier
        // 5. The tests use these numbers directly.
        const char* names[] = {"object", "plain", "widget", "missing", "notifier"};
        const char* classes[] = {"", "", "tWidget", "tMissing", ""};
        for (int i = 0; i < 5; ++i) {
            // Kind 13 is no group kind, and its default class is tRectShape; the creation test
            // relies on both.
            auto asset = std::make_unique<tBoundAsset>(13, 1);
            asset->fName = names[i];
            asset->fClassName = classes[i];
            writer.mAdd(std::move(asset));
        }
        Put("scene.x5", writer.mCastBytes());
        ASSERT_TRUE(gCastMgr.mOpen("scene.x5"));
        fPixels.assign(800 * 600, 0);
        // A row is 1600 bytes, 800 pixels of two bytes each. The surface is larger than 640 x 480,
        // so a box can cross the capture limit and still lie on it.
        fStage.mInitSurface(fPixels.data(), 800, 600, 1600, false);
    }
    void TearDown() override
    {
        // Frees what is still in the tree; the next call frees what was removed but still waits in
        // the deferred list.
        DeleteChildren(&fStage);
        fStage.mDeletePending();
        ClearCreators();
        gCastMgr.mClose();
        tFader::mResetPixelsPerStep();
        CastTest::TearDown();
    }
    // The stage takes the object over: TearDown deletes it unless the test removes it earlier.
    template <class T>
    T* Place(T* object, int32_t id)
    {
        object->mSetAssetId(id);
        fStage.mAddChild(object);
        return object;
    }

    std::vector<uint16_t> fPixels;
    tMainStage fStage;
};

TEST_F(MainStageTest, ConnectByNameReachesThePropertyOfTheNamedObject)
{
    auto* target = Place(new tConnectable(), 1);
    tNotifiee notifiee;
    EXPECT_TRUE(ConnectByName(&notifiee, "object.property.part"));
    EXPECT_EQ(target->fWho, &notifiee);
    EXPECT_EQ(target->fProperty, "property.part");
    EXPECT_TRUE(ConnectByName(&notifiee, "object"));
    EXPECT_EQ(target->fProperty, "") << "no dot: an empty property";
    EXPECT_EQ(target->fCalls, 2);

    auto* notifier = Place(new tNotifying(), 5);
    EXPECT_TRUE(ConnectByName(&notifiee, "notifier"));
    EXPECT_EQ(notifiee.mGetNotifier(), static_cast<tNotifier*>(notifier));
    notifiee.Detach();

    Place(new tObjBase(), 2);
    tDebugPart::tCaptureText capture;
    // Still true, because "plain" is a member of the cast; that it cannot be connected shows only
    // in the trace.
    EXPECT_TRUE(ConnectByName(&notifiee, "plain.x"));
    // No cast member has this name, so the connection fails before the stage is asked.
    EXPECT_FALSE(ConnectByName(&notifiee, "nobody.x"));
    const std::string text = capture.mText();
    EXPECT_NE(text.find("Found object 'plain' but it wasnt connectable"), std::string::npos) << text;
    EXPECT_NE(text.find("App could not find 'nobody.x' to do connection"), std::string::npos) << text;
}

TEST_F(MainStageTest, ObjectsAreMadeByClassNameAndFoundByAssetId)
{
    EXPECT_TRUE(RegisterCreator("tWidget", MakeWidget));
    // Refused because the name is taken, not because the creator is null.
    EXPECT_FALSE(RegisterCreator("tWidget", nullptr)) << "the first registration stays";
    EXPECT_EQ(FindCreator("tWidget"), &MakeWidget);
    // The name stays in the map with a null creator, which FindCreator reports just like an
    // unknown name.
    ReplaceCreator("tWidget", nullptr);
    EXPECT_EQ(FindCreator("tWidget"), nullptr) << "a replacement takes the name's place";
    ReplaceCreator("tWidget", MakeWidget);
    EXPECT_EQ(FindCreator("tWidget"), &MakeWidget);
    EXPECT_EQ(FindCreator("tOther"), nullptr);
    EXPECT_EQ(CallCreator("tOther"), nullptr);

    tObjBase* parent = Place(new tObjBase(), 99);
    // Asset 3 names the class tWidget, so the object comes from MakeWidget and not from its kind.
    tObjBase* made = fStage.mCreateObject(3, parent, 5, 6, 4);
    auto* widget = dynamic_cast<tWidget*>(made);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->mGetAssetId(), 3);
    EXPECT_EQ(widget->mGetDepth(), 4);
    EXPECT_EQ(widget->mGetPosition().fX, 5);
    EXPECT_EQ(widget->mGetPosition().fY, 6);
    EXPECT_EQ(widget->mGetParent(), parent);
    EXPECT_FALSE(widget->fLoadedWithParent) << "not a group: added after loading";
    EXPECT_EQ(fStage.mFindObject(3), widget);
    EXPECT_EQ(fStage.mFindOrCreate(3, nullptr), widget);
    EXPECT_EQ(fStage.mFindObject(0), nullptr);

    tDebugPart::tCaptureText capture;
    // An unknown class name falls back to the kind's default class.
    std::unique_ptr<tObjBase> fallback(fStage.mCreateObject(4, nullptr, 0, 0, -1));
    // The trace line and the default object come from the same call: the missing creator is
    // reported, then kind 13 decides.
    EXPECT_NE(dynamic_cast<tRectShape*>(fallback.get()), nullptr);
    EXPECT_NE(capture.mText().find("should have created object for 'tMissing'"), std::string::npos);
    EXPECT_EQ(fStage.mCreateObject(0, nullptr, 0, 0, -1), nullptr);
    // No object with id 1 is on the stage, so the lookup gets as far as the asset and its kind.
    EXPECT_EQ(fStage.mFindGroup(1), nullptr) << "not a group kind";
    ClearCreators();
    EXPECT_EQ(FindCreator("tWidget"), nullptr);
}

// Supplies an object of its own for asset 2. As a member it must never be deleted by others, so
// the test passes a null parent and keeps it out of the tree.
class tHookStage : public tMainStage {
public:
    tObjBase* mCreateHook(uint32_t assetId) override { return assetId == 2 ? &fMade : nullptr; }
    tObjBase fMade;
};

TEST_F(MainStageTest, TheStageHookIsAskedBeforeTheRegistry)
{
    // Its constructor makes it the current stage, so CreateObjectForKind asks this hook and not
    // the fixture's stage.
    tHookStage stage;
    EXPECT_EQ(CreateObjectForKind(13, 2), &stage.fMade);
    // Id 0 is turned away before the hook is asked.
    EXPECT_EQ(CreateObjectForKind(13, 0), nullptr);
    EXPECT_EQ(stage.mCreateObject(2, nullptr, 1, 1, -1), &stage.fMade);
    // Asset 2 exists and the object is no tVisObject, so mCreateObject gave it the id directly.
    EXPECT_EQ(stage.fMade.mGetAssetId(), 2);
}

TEST_F(MainStageTest, ATransitionSwallowsMouseEventsCapturesOnlyTheScreenAndRefusesASecond)
{
    EXPECT_EQ(fStage.mTransition({}, {}, 0, 100, 7500, 0, Done, 1, 2), tMainStage::kNothingToDo);
    // Crosses the right and bottom limits: of 600 to 700 and 400 to 500 only 40 by 80 pixels
    // remain.
    tObjBase* out = Place(Box(600, 400, 700, 500), 7);
    ASSERT_EQ(fStage.mTransition({out}, {}, 0, 100, 1000, 0, Done, 11, 22), tMainStage::kStarted);
    EXPECT_EQ(fStage.mFindObject(7), nullptr) << "the outgoing object left";
    tFader* fader = fStage.mGetFader();
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->mGetAssetId(), 9979);
    EXPECT_EQ(fader->mGetParent(), &fStage);
    const tRect16& area = fader->mGetBounds();
    EXPECT_EQ(area.fLeft, 600);
    EXPECT_EQ(area.fTop, 400);
    EXPECT_EQ(area.fRight, 640) << "only the part inside 640 x 480";
    EXPECT_EQ(area.fBottom, 480);
    EXPECT_EQ(fStage.mGetCapture()->mGetWidth(), 40);
    EXPECT_EQ(fStage.mGetCapture()->mGetHeight(), 80);
    EXPECT_EQ(fStage.mGetSurface(), fStage.mGetStageSurface()) << "the stage's own surface is back";

    for (int32_t type = 1; type <= 7; ++type) {
        tUIEvent mouse = tUIEvent::Mouse(type, 10, 10);
        EXPECT_TRUE(fStage.mHandleEvent(mouse)) << type;
    }
    tUIEvent key;
    key.mSetType(nUIEvent::kKey);
    EXPECT_FALSE(fStage.mHandleEvent(key));

    tObjBase* second = Place(Box(0, 0, 10, 10), 8);
    tDebugPart::tCaptureText capture;
    // Its 7500 pixels a step must not reach the running fader. The refusal returns before the
    // static setting is changed; otherwise the 3200 pixels would be done in fewer frames than
    // counted below.
    EXPECT_EQ(fStage.mTransition({second}, {}, 0, 100, 7500, 0, Done, 3, 4), tMainStage::kRefused);
    EXPECT_NE(capture.mText().find("Fader already in operation, cannnot use twice!\n"), std::string::npos);
    EXPECT_EQ(fStage.mFindObject(8), nullptr) << "switched at once";
    EXPECT_EQ(fStage.mGetFader(), fader);

    // 3200 pixels at 1000 a frame; the first tick fills the bucket before the draw.
    int frames = 0;
    // The limit of 10 keeps the loop from running forever if the fader does not end.
    while (gDone == 0 && frames < 10) {
        fStage.mFrame();
        ++frames;
    }
    EXPECT_EQ(gDone, 1);
    // Three frames bring 3000 of the 3200 pixels, and the fourth brings the last 200.
    EXPECT_EQ(frames, 4);
    // The 11 travelled through the fader and the 22 through fDoneB; the refused call's 3 and 4
    // were dropped.
    EXPECT_EQ(gDoneA, 11u);
    EXPECT_EQ(gDoneB, 22u);
    EXPECT_FALSE(fStage.mInTransition());
    EXPECT_EQ(fStage.mGetFader(), nullptr);
    EXPECT_EQ(fStage.mGetCapture(), nullptr);
    // The fader ended in the draw, after that frame's deletions, so it waits until the next
    // mFrame.
    EXPECT_TRUE(fStage.mHasPendingDeletes());
    tUIEvent mouse = tUIEvent::Mouse(1, 10, 10);
    EXPECT_FALSE(fStage.mHandleEvent(mouse)) << "mouse events pass again";
    fStage.mFrame();
    EXPECT_FALSE(fStage.mHasPendingDeletes());
}

TEST_F(MainStageTest, UIStringsComeFromTheStagesTable)
{
    MakeFile("prog/ux5.txt", nCastTest::KeyTable({"tGreeting"}));
    fStage.mLoadFrameworkStrings();
    const uint32_t id = fStage.mGetStringId("tGreeting");
    EXPECT_NE(id, 0u);
    EXPECT_EQ(Narrow(fStage.mGetString(id)), "tGreeting");
    EXPECT_EQ(Narrow(GetUIText("tGreeting")), "tGreeting");
    // A key without an entry gives the same text as having no main stage.
    EXPECT_EQ(Narrow(GetUIText("tAbsent")), "???");
}

TEST_F(MainStageTest, ClosingTheStageDeletesTheScriptVariablesAndTheCreators)
{
    FindScriptVariable("score", 1)->fInteger = 5;
    ASSERT_EQ(ScriptVariableCount(), 1);
    ASSERT_TRUE(RegisterCreator("tClosing", MakeWidget));
    fStage.mClose();
    EXPECT_EQ(FindCreator("tClosing"), nullptr);
    EXPECT_EQ(ScriptVariableCount(), 0);
    // The lookup makes a new variable, so 0 instead of 5 shows that the old one is gone.
    EXPECT_EQ(FindScriptVariable("score", 1)->fInteger, 0);
    // Drops the variable the line above has just made, so that it does not reach other tests.
    ClearGlobalObjectMap();
}

TEST_F(MainStageTest, ClearingKeepsTheGivenObjectsTreeAndRemovedObjectsWaitForTheFrame)
{
    tObjBase* keep = Place(new tObjBase(), 1);
    tObjBase* inner = new tObjBase();
    keep->mAddChild(inner);
    Place(new tObjBase(), 2);
    Place(new tObjBase(), 3);
    // The object given is a grandchild of the stage; its parent is what stays, with the whole
    // subtree.
    fStage.mClearExcept(inner);
    EXPECT_EQ(fStage.mGetChildCount(), 1u);
    EXPECT_EQ(fStage.mGetFirstChild(), keep);
    EXPECT_TRUE(fStage.mHasPendingDeletes());
    fStage.mDeletePending();
    fStage.mClear(keep);
    EXPECT_EQ(keep->mGetChildCount(), 0u);
    // Given the stage itself, mClear goes through mClearExcept with null, so the object kept
    // before goes too.
    fStage.mClear(&fStage);
    EXPECT_EQ(fStage.mGetChildCount(), 0u);
    fStage.mDeletePending();
    EXPECT_FALSE(fStage.mHasPendingDeletes());
}

}  // namespace

}  // namespace nMainStageTest
