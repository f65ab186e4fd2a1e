/*
 * Tests how the stage resolves scene names, picks its template, centres scenes, handles events and
 * clears itself, and how the radio and enable helpers reach a control through its scene. Each test
 * opens its own small cast, and the numbers passed to mFindObject and Add are positions in that
 * list, counted from 1. Tests that replace the sound manager, the message box or the string lookup
 * put them back before they end, since these are shared by the whole process.
 */
#include "ui/UIStage.h"

#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/UI/App/Application.h"
#include "Vantor/UI/Control/ValueBtn.h"
#include "Vantor/UI/Group/RadioGroup.h"
#include "Vantor/UI/Stage/EvtMgr.h"
#include "Vantor/UI/Stage/UIStrings.h"
#include "platform/MessageBox.h"
#include "ui/UIGlueTestSupport.h"
#include "ui/UIRadio.h"
#include "ui/UISceneHelpers.h"
#include "ui/VQXAppConnector.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nGlueTest::tMember;

class UIStageTest : public nGlueTest::GlueTest {
protected:
    // The name of the cast member the scene request shows.
    std::string Shown(const char* request)
    {
        // The name is read from the object that was made, so it tells which variant the request
        // resolved to.
        tObjBase* scene = fStage.mShowScene(request);
        return scene == nullptr ? "(none)"
                                : nCastTest::Narrow(GetAssetName(static_cast<uint32_t>(scene->mGetAssetId())));
    }
};

// One row of the race test: the cast to open, the race to play and the member that a request for
// "Bridge" should show.
struct tRaceCase {
    const char* fLabel;
    int32_t fRace;
    std::vector<tMember> fCast;
    const char* fShown;
};

class RacePrefixTest : public UIStageTest, public testing::WithParamInterface<tRaceCase> {};

}  // namespace

TEST_P(RacePrefixTest, ShowsTheRacesVariantFirst)
{
    // The race decides the prefixes at the moment a name is resolved, so it has to be set before
    // the scene is shown.
    fRaces.fRace = GetParam().fRace;
    OpenCast(GetParam().fCast);
    EXPECT_EQ(Shown("Bridge"), GetParam().fShown);
}

// Race 1 has the prefixes "VV_" and "V#", and "K#Bridge" in the third row belongs to another race,
// so the plain name is used. Race 0 does have variants, while 9 and 14 have none, even with likely
// looking members in the cast. In the last row "VV_Bridge" is found but is no group, so nothing is
// shown.
INSTANTIATE_TEST_SUITE_P(
    Races, RacePrefixTest,
    testing::Values(tRaceCase{"Doubled", 1, {{"Bridge", true}, {"V#Bridge", true}, {"VV_Bridge", true}}, "VV_Bridge"},
                    tRaceCase{"Mark", 1, {{"Bridge", true}, {"V#Bridge", true}}, "V#Bridge"},
                    tRaceCase{"Plain", 1, {{"Bridge", true}, {"K#Bridge", true}}, "Bridge"},
                    tRaceCase{"RaceZero", 0, {{"Bridge", true}, {"SS_Bridge", true}}, "SS_Bridge"},
                    tRaceCase{"RaceNine", 9, {{"Bridge", true}, {"XX_Bridge", true}, {"X#Bridge", true}}, "Bridge"},
                    tRaceCase{"RaceFourteen", 14, {{"Bridge", true}, {"YY_Bridge", true}}, "Bridge"},
                    tRaceCase{"NoControlOfThatName", 1, {{"VV_Bridge", false}}, "(none)"}),
    [](const testing::TestParamInfo<tRaceCase>& info) { return std::string(info.param.fLabel); });

TEST_F(UIStageTest, TheTemplateFollowsTheClientSizeAndFallsBackTo800x600)
{
    fStage.fWidth = 1024;
    fStage.fHeight = 768;
    OpenCast({{"r800x600", true}, {"r1024x768", true}});
    // The fallback is listed first, so index 2 shows that the size's own template was preferred.
    EXPECT_EQ(fStage.mGetTemplateScene(), 2u);
}

TEST_F(UIStageTest, OnlyTheSmallTemplateIsUsedWhenTheSizesOneIsMissing)
{
    fStage.fWidth = 1024;
    fStage.fHeight = 768;
    OpenCast({{"Bridge", true}, {"r800x600", true}});
    // Index 2 is "r800x600" here; "r1024x768" is not in the cast.
    EXPECT_EQ(fStage.mGetTemplateScene(), 2u);
}

TEST_F(UIStageTest, WithoutATemplateItTracesAndQuits)
{
    OpenCast({{"Bridge", true}});
    tDebugPart::tCaptureText capture;
    try {
        fStage.mGetTemplateScene();
        // Reached only when nothing was thrown; without it the test would pass in that case.
        ADD_FAILURE() << "no quit";
    } catch (const tApplication_QuitException& quit) {
        EXPECT_EQ(quit.mCode(), -1);
    }
    EXPECT_NE(capture.mText().find("Can not find template scene\n"), std::string::npos);
}

TEST_F(UIStageTest, ShowSceneAtCentresAn800x600DesignOnALargerScreen)
{
    OpenCast({{"Bridge", true}, {"Lobby", true}});
    fStage.fWidth = 1024;
    fStage.fHeight = 768;
    ASSERT_TRUE(UIShowSceneAt("Bridge", false, nullptr, 800, 600));
    const tObjBase* bridge = fStage.mFindObject(1);
    // Half the spare screen: (1024 - 800) / 2 = 112 and (768 - 600) / 2 = 84.
    EXPECT_EQ(bridge->mGetPosition().fX, 112);
    EXPECT_EQ(bridge->mGetPosition().fY, 84);
    fStage.fWidth = 800;
    fStage.fHeight = 600;
    // A second scene is used because the first has already been moved. At the design size the
    // shift is (0, 0).
    ASSERT_TRUE(UIShowSceneAt("Lobby", false, nullptr, 800, 600));
    EXPECT_EQ(fStage.mFindObject(2)->mGetPosition().fX, 0);
    EXPECT_EQ(fStage.mFindObject(2)->mGetPosition().fY, 0);
    EXPECT_FALSE(UIShowSceneAt("Nowhere", false, nullptr, 800, 600));
}

TEST_F(UIStageTest, HidingAnUnknownSceneFailsAndUnloadingSucceeds)
{
    OpenCast({{"Bridge", true}, {"Ok", false}});
    // Binds command 7 to the control; the entry with the null name ends the table. The table says
    // "ok" and the member is called "Ok", so the match must not depend on case.
    const tControlTableEntry table[] = {{7, "ok"}, {0, nullptr}};
    ASSERT_TRUE(UIShowScene("Bridge", table));
    Add(fStage.mFindObject(1), 2);
    // The control was added after the first show, so the scene is shown again for the table to
    // find it. The stage reuses object 1 for this.
    UIShowScene("Bridge", table);
    ASSERT_NE(AppConnector()->FindControl(7), nullptr);
    EXPECT_FALSE(UIHideScene("Nowhere"));
    EXPECT_TRUE(UIUnloadScene("Nowhere"));
    EXPECT_TRUE(UIHideScene("Bridge"));
    // Hiding has to drop the binding of command 7 along with the scene, or the connector would
    // keep a control that is gone.
    EXPECT_EQ(AppConnector()->FindControl(7), nullptr);
    EXPECT_EQ(fStage.mFindObject(1), nullptr);
}

namespace {

// Claims whatever event it is given, which sends the stage down its handled path.
class tHandlingObject : public tObjBase {
public:
    tHandlingObject() { mSetState(kShown | kMouse | kMouseAnywhere); }
    bool mHandleEvent(tUIEvent&) override { return true; }
};

// Stands in for the platform's message box: it records each request and answers No, so the exit
// question is asked without the test quitting.
class tScriptedBoxes : public nPlatform::tMessageBoxShower {
public:
    int32_t Show(const nPlatform::tMessageBoxRequest& request) override
    {
        fShown.push_back(request);
        return nPlatform::kAnswerNo;
    }
    std::vector<nPlatform::tMessageBoxRequest> fShown;
};

bool ExitStrings(const char* key, tString& text)
{
    const std::string k = key;
    // Only the two texts of the exit question are known. Each key is returned as its own text, so
    // the test can compare the caption and the message with the keys.
    if (k != "tConfirmExitTitle" && k != "tConfirmExit")
        return false;
    text = key;
    return true;
}

tUIEvent EventOf(int32_t type, int32_t first)
{
    tUIEvent event;
    event.mSetType(type);
    // Word 1 has two uses in the stage's mHandleEvent: the pointer's x for mouse events and the
    // parameter for exit events.
    event.mSetWord(1, first);
    return event;
}

}  // namespace

TEST_F(UIStageTest, AHandledMouseUpClicksOnTheInterfaceChannel)
{
    nGlueTest::tRecordingSndMgr sound;
    SetSndMgr(&sound);
    tUIEvent unhandled = EventOf(4, 0);
    // No object is there to take the event yet, so it stays unhandled and silent.
    EXPECT_FALSE(fStage.mHandleEvent(unhandled));
    EXPECT_TRUE(sound.fPlayed.empty());
    Add<tHandlingObject>(&fStage, 0);
    tUIEvent up = EventOf(4, 0);
    EXPECT_TRUE(fStage.mHandleEvent(up));
    // Handled as well, but not of the click kind, so it must not add a second sound.
    tUIEvent down = EventOf(1, 0);
    EXPECT_TRUE(fStage.mHandleEvent(down));
    // The recorder is a local, so it is replaced before it goes out of scope.
    SetSndMgr(&SilentSndMgr());
    EXPECT_EQ(sound.fPlayed, (std::vector<std::pair<int32_t, int32_t>>{{370, -1}}));
}

TEST_F(UIStageTest, AnUnhandledKind14AsksToExitOnlyWithParameter101)
{
    tScriptedBoxes boxes;
    nPlatform::SetMessageBoxShower(&boxes);
    SetUIStringLookup(ExitStrings);
    tUIEvent other = EventOf(14, 5);
    EXPECT_TRUE(fStage.mHandleEvent(other)) << "handled, nothing done";
    EXPECT_TRUE(boxes.fShown.empty());
    tUIEvent exit = EventOf(14, 101);
    EXPECT_TRUE(fStage.mHandleEvent(exit));
    // Both are reset before the ASSERT_EQ, which would leave the test early on failure and keep a
    // pointer to the local boxes in place.
    nPlatform::SetMessageBoxShower(nullptr);
    SetUIStringLookup(nullptr);
    ASSERT_EQ(boxes.fShown.size(), 1u);
    EXPECT_EQ(boxes.fShown[0].fCaption, "tConfirmExitTitle");
    EXPECT_EQ(boxes.fShown[0].fText, "tConfirmExit");
}

namespace {

// The game's radio as the helpers see it: a radio group that clears its selection and
// keeps an enabled count.
class tGameRadio : public tRadioGroup, public tUIRadio {
public:
    void ClearSelection() override
    {
        // The selected button is switched off first; once the group has forgotten it, mGetSelected
        // no longer leads to it.
        if (tObjBase* selected = mGetSelected())
            selected->SetCommand(0);
        mForgetSelection();
    }
    void SetEnabledCount(int32_t count) override { fEnabled = count; }
    int32_t fEnabled = 0;
};

}  // namespace

// Builds the radio that the helper tests share, either a plain tRadioGroup or the game's own kind,
// and keeps its buttons in the order they were added.
class RadioHelpersTest : public UIStageTest {
protected:
    // A radio of three value buttons in the scene Bridge, by its race-marked name.
    template <class T>
    T* ShowRadio()
    {
        OpenCast({{"Bridge", true}, {"V#Choice", false}});
        // With race 1 the request for "Choice" fails under the plain name and as "VV_Choice", then
        // succeeds as "V#Choice".
        fRaces.fRace = 1;
        EXPECT_TRUE(UIShowScene("Bridge", nullptr));
        T* radio = Add<T>(fStage.mFindObject(1), 2);
        for (int i = 0; i < 3; ++i) {
            // The buttons have no cast member, so a search by name passes over them and finds just
            // the radio.
            auto* button = Add<tValueBtn>(radio, 0);
            button->mSetMaxValue(1);
            fButtons.push_back(button);
        }
        EXPECT_EQ(FindTemplateControl("Bridge", "Choice"), radio) << "found by its race-marked name";
        return radio;
    }
    std::vector<tValueBtn*> fButtons;
};

TEST_F(RadioHelpersTest, ARadioGroupSelectsAndReportsItsItem)
{
    ShowRadio<tRadioGroup>();
    // 0 means that no item is selected; a control that is no radio answers -1 instead.
    EXPECT_EQ(GetRadioValue("Bridge", "Choice"), 0);
    EXPECT_EQ(SetTemplateControlValue("Bridge", "Choice", 2), 2);
    EXPECT_EQ(GetTemplateRadioValue("Bridge", "Choice"), 2);
    // Counted that way, item 1 is fButtons[2], item 2 is fButtons[1] and item 3 is fButtons[0].
    EXPECT_EQ(fButtons[1]->GetValue(), 1) << "item 2 counts from the last child";
    // The setter returns the selection that holds afterwards, so a refused request shows as the
    // old value 2.
    EXPECT_EQ(SetRadioValue("Bridge", "Choice", 0), 2) << "only the game's radio clears";
    EXPECT_EQ(SetRadioValue("Bridge", "Choice", 7), 2) << "beyond the items";
    // A plain group does not implement tUIRadio and so takes no enabled count; 0 reports the
    // failure.
    EXPECT_EQ(SetRadioEnabledCount("Bridge", "Choice", 2), 0);
}

TEST_F(RadioHelpersTest, ZeroClearsTheGameRadiosSelection)
{
    tGameRadio* radio = ShowRadio<tGameRadio>();
    ASSERT_EQ(SetRadioValue("Bridge", "Choice", 3), 3);
    // Kept before clearing, because afterwards the group no longer names the button whose value is
    // checked.
    auto* selected = dynamic_cast<tValueBtn*>(radio->mGetSelected());
    ASSERT_NE(selected, nullptr);
    ASSERT_EQ(selected->GetValue(), 1);
    EXPECT_EQ(SetRadioValue("Bridge", "Choice", 0), 0);
    EXPECT_EQ(GetRadioValue("Bridge", "Choice"), 0);
    EXPECT_EQ(radio->mGetSelected(), nullptr);
    EXPECT_EQ(selected->GetValue(), 0);
    // 1 reports success here, not the count; the count itself arrives in fEnabled.
    EXPECT_EQ(SetTemplateRadioEnabledCount("Bridge", "Choice", 2), 1);
    EXPECT_EQ(radio->fEnabled, 2);
}

TEST_F(RadioHelpersTest, ControlsThatAreNoRadiosAnswerMinusOne)
{
    OpenCast({{"Bridge", true}, {"Plain", false}});
    ASSERT_TRUE(UIShowScene("Bridge", nullptr));
    // Adds a plain object, so "Plain" is found but is no radio, whereas "Missing" is not found at
    // all. Both give -1.
    Add(fStage.mFindObject(1), 2);
    EXPECT_EQ(GetRadioValue("Bridge", "Plain"), -1);
    EXPECT_EQ(SetRadioValue("Bridge", "Plain", 0), -1);
    EXPECT_EQ(SetRadioValue("Bridge", "Missing", 1), -1);
    EXPECT_EQ(SetRadioEnabledCount("Bridge", "Missing", 1), 0);
}

TEST_F(UIStageTest, EnablingAStateControlResetsItsLookFirst)
{
    OpenCast({{"Bridge", true}, {"Ok", false}, {"Plain", false}});
    ASSERT_TRUE(UIShowScene("Bridge", nullptr));
    auto* button = Add<tValueBtn>(fStage.mFindObject(1), 2);
    Add(fStage.mFindObject(1), 3);
    // Both looks are set so that disabling has something to clear; the exact comparison of the
    // state bits then proves that neither is left.
    button->mSetHighlighted(1);
    button->mSetPressed(tPoint16{});
    ASSERT_TRUE(SetTemplateControlEnabled("Bridge", "Ok", false));
    EXPECT_TRUE(button->mIsDisabled());
    EXPECT_EQ(button->mGetStateBits(), tVisStateObject::kDisabled) << "neither highlighted nor pressed";
    // Highlighted again while disabled, so that enabling must clear this bit as well as the
    // disabled one to reach 0.
    button->mSetHighlighted(1);
    ASSERT_TRUE(SetTemplateControlEnabled("Bridge", "Ok", true));
    EXPECT_EQ(button->mGetStateBits(), 0u);
    EXPECT_FALSE(SetTemplateControlEnabled("Bridge", "Plain", true)) << "not a state object";
    EXPECT_FALSE(SetTemplateControlEnabled("Bridge", "Missing", true));
}

namespace {

// Counts its destructions in the caller's integer, which tells objects that were deleted from
// those merely taken off the stage.
class tCountedObject : public tVisObject {
public:
    explicit tCountedObject(int& deleted) : fDeleted(deleted) {}
    ~tCountedObject() override { ++fDeleted; }
    int& fDeleted;
};

}  // namespace

TEST_F(UIStageTest, ClearingAStageDeletesAllButTheBackdrop)
{
    int deleted = 0;
    auto* backdrop = new tCountedObject(deleted);
    fStage.mAddChild(backdrop);
    // mClearStage spares the object registered as the background; being a child of the stage is
    // not enough.
    fStage.mSetBackground(backdrop);
    auto* scene = new tCountedObject(deleted);
    fStage.mAddChild(scene);
    scene->mAddChild(new tCountedObject(deleted));
    fStage.mAddChild(new tCountedObject(deleted));
    fStage.mClearStage();
    // The three are the scene, the child inside it and the other direct child of the stage.
    EXPECT_EQ(deleted, 3) << "nested objects too";
    EXPECT_EQ(fStage.mGetFirstChild(), backdrop);
    EXPECT_EQ(backdrop->mGetNext(), nullptr);
    UIClearSecondStage();
    EXPECT_EQ(fStage.mGetFirstChild(), backdrop) << "the other stage is cleared, not the current one";
    fStage.mSetBackground(nullptr);
}
