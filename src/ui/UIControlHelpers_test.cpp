/*
 * Runs the helpers against the app connector and a small scene: a panel holding a counter that is
 * registered under id 0x20. The counter counts its sets, so a skipped set can be told from one
 * that wrote the same value. Id 0x21 stays unregistered to show what a miss answers. The
 * connector's counts, taken before and after, show that nothing was added or left behind.
 */
#include "ui/UIControlHelpers.h"

#include "Vantor/UI/Control/ValueBtn.h"
#include "ui/UIBindings.h"
#include "ui/UIGlueTestSupport.h"
#include "ui/VQXAppConnector.h"
#include "values/StringValue.h"

#include <gtest/gtest.h>

namespace {

// A control with a value, as the value buttons have.
class tCounter : public tVisObject {
public:
    int32_t GetValue() override { return fValue; }
    void SetCommand(int32_t value) override
    {
        fValue = value;
        ++fSets;
    }
    // Differs from the -1 of a missing control, so a read of 4 must come from this one.
    int32_t fValue = 4;
    int32_t fSets = 0;
};

class ControlHelpersTest : public nGlueTest::GlueTest {
protected:
    void SetUp() override
    {
        GlueTest::SetUp();
        OpenCast({{"Panel", true}, {"Counter", false}});
        fConnector = AppConnector();
        // Starts from an empty map, so the tests find only what is registered below.
        fConnector->ClearControlMap();
        tObjBase* panel = Add<tVisGroup>(&fStage, 1);
        fCounter = Add<tCounter>(panel, 2);
        const tControlTableEntry table[] = {{0x20, "counter"}, {0, nullptr}};
        fConnector->RegisterSceneControls(panel, table);
    }
    tVQXAppConnector* fConnector = nullptr;
    tCounter* fCounter = nullptr;
};

}  // namespace

TEST_F(ControlHelpersTest, TheSimulationsControlPresentationSetsThroughTheControlMap)
{
    tControlPresentation& controls = UIControlPresentation();
    controls.SetControlValue(0x20, 7);
    EXPECT_EQ(fCounter->fValue, 7);
    EXPECT_EQ(fCounter->fSets, 1);
    // Taken after the first set, so only the missed id could change it.
    const size_t entries = fConnector->mControlCount();
    controls.SetControlValue(0x21, 3);
    EXPECT_EQ(fConnector->mControlCount(), entries) << "a missing control is left";
}

TEST_F(ControlHelpersTest, ValuesGoThroughTheControlMapAndMissingControlsDoNothing)
{
    EXPECT_EQ(GetControlValue(0x20), 4);
    IncrementControlValue(0x20);
    EXPECT_EQ(fCounter->fValue, 5);
    EXPECT_EQ(SetControlValue(0x20, 9), 9);
    EXPECT_EQ(SetControlValueIfChanged(0x20, 9), 9);
    // The two are the increment from 4 to 5 and the set to 9; the second 9 met an equal value.
    EXPECT_EQ(fCounter->fSets, 2) << "an unchanged value is not set";

    const size_t entries = fConnector->mControlCount();
    IncrementControlValue(0x21);
    EXPECT_EQ(GetControlValue(0x21), -1);
    EXPECT_EQ(SetControlValue(0x21, 1), -1);
    EXPECT_EQ(SetControlDisabled(0x21, true), nullptr);
    EXPECT_FALSE(HasControlFocus(0x21));
    EXPECT_EQ(fConnector->mControlCount(), entries) << "missed ids add no entry";
    EXPECT_EQ(fCounter->fSets, 2);
}

TEST_F(ControlHelpersTest, DeactivatingAndActivatingReachTheWholeTree)
{
    // A child below the counter shows that the change goes further down than the control the id
    // names.
    Add(fCounter, 2);
    DeactivateControl(0x20);
    EXPECT_FALSE(fCounter->mIsActive());
    EXPECT_FALSE(fCounter->mGetFirstChild()->mIsActive());
    ActivateControl(0x20);
    EXPECT_TRUE(fCounter->mGetFirstChild()->mIsActive());
}

TEST_F(ControlHelpersTest, TakingWithDeleteAnswersNullAlsoWhenItDeleted)
{
    // Not deleted in this test: taking it with deleteIt true does that.
    auto* value = new tValueI<tString>;
    UISetNamedObject(value, "Doomed");
    EXPECT_EQ(UITakeNamedObject("Doomed", true), nullptr);
    EXPECT_EQ(fConnector->FindNamedObject("Doomed"), nullptr);
    EXPECT_EQ(UITakeNamedObject("Doomed", false), nullptr);
}

TEST_F(ControlHelpersTest, ADestroyedBindingSetLeavesNothingInTheConnector)
{
    // Declared before the set so that it outlives the binding, which does not own it.
    tValueI<tString> shared;
    const size_t named = fConnector->mNamedCount();
    const size_t actions = fConnector->mActionCount();
    {
        tUIBindingSet set;
        set.mAddValue(&shared, "Shared");
        // Each key is added twice to check the order of replacing: if the old value binding were
        // destroyed after the new one was bound, its unbinding would take the name out again.
        set.mAddValue(&shared, "Shared");
        set.mAddEvent(0x10030, "Go", 0x10031);
        set.mAddEvent(0x10030, "Go", 0x10031);
        set.mAddText("Caption");
        set.mAddText("Caption");
        EXPECT_EQ(fConnector->FindNamedObject("Shared"), &shared) << "a replaced binding keeps the name";
        ASSERT_NE(fConnector->FindNamedObject("Go"), nullptr);
        // One action more, not two: the replaced event binding deleted its own.
        EXPECT_EQ(fConnector->mActionCount(), actions + 1);
        // Too large for 32 bits, so the digits come out whole only through the int64_t overload.
        set.mFindText("Caption").mSetText(int64_t{1234567890123});
        auto* caption = dynamic_cast<tValueI<tString>*>(fConnector->FindNamedObject("Caption"));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(nCastTest::Narrow(caption->mGetText()), "1234567890123");
        // No binding has this name, so the text goes to the unbound default and is dropped.
        set.mFindText("Other").mSetText("ignored");
        EXPECT_EQ(set.mFindEvent(0x55).mGetName().mLength(), 0);
        EXPECT_EQ(set.mFindEvent(0x10030).mGetArgument(), 0x10031);
    }
    // The set's destructor ran at the closing brace above and unbound all three.
    for (const char* name : {"Shared", "Go", "Caption"})
        EXPECT_EQ(fConnector->FindNamedObject(name), nullptr) << name;
    EXPECT_EQ(fConnector->mNamedCount(), named);
    EXPECT_EQ(fConnector->mActionCount(), actions);
}
