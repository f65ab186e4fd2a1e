/*
 * Tests the label with assets from a written cast, a named float and a loaded string table, then
 * the opening and closing of a UI stage. OpenTexts adds one asset for each text, and the labels
 * load them by number, counted from 1 in the same order.
 */
#include "ui/VQXStatic.h"

#include "Vantor/UI/Scene/MainStage.h"
#include "ui/UIControlHelpers.h"
#include "ui/WidgetFactory.h"
#include "ui/WidgetTestSupport.h"
#include "values/Value.h"

#include <gtest/gtest.h>

namespace {

class VQXStaticTest : public nWidgetTest::WidgetTest {
protected:
    void OpenTexts(const std::vector<const char*>& texts)
    {
        tCastWriter writer;
        for (const char* text : texts) {
            auto asset = std::make_unique<tStaticTextAsset>(21, 0);
            asset->fWidth = 60;
            asset->fHeight = 12;
            asset->fTextRecord.fText = tString(text);
            writer.mAdd(std::move(asset));
        }
        OpenWriter(writer);
    }
};

TEST_F(VQXStaticTest, TheAssetTextNamesAStringKeyOrAValue)
{
    LoadStrings(u"|Greeting|Hello\n");
    tValue<float> speed(2.0625f);
    UISetNamedObject(&speed, "Speed");
    OpenTexts({"Greeting", "NoSuchKey", "Quorvane.Speed", "Quorvane.Nothing"});
    tMainStage stage;
    SetCurrentUIStage(&stage);
    tVQXStatic greeting, missing, bound, unbound;
    greeting.mLoadFromAsset(1);
    missing.mLoadFromAsset(2);
    bound.mLoadFromAsset(3);
    unbound.mLoadFromAsset(4);
    EXPECT_EQ(nCastTest::Narrow(greeting.mGetShownText()), "Hello");
    EXPECT_EQ(missing.mGetLength(), 0);
    EXPECT_EQ(nCastTest::Narrow(bound.mGetShownText()), "2.06");
    // The label is not touched here: the new text can only come from the value's notification.
    speed.Set(3.5f);
    EXPECT_EQ(nCastTest::Narrow(bound.mGetShownText()), "3.50");
    speed.Set(-0.5f);
    EXPECT_EQ(nCastTest::Narrow(bound.mGetShownText()), "-0.50");
    EXPECT_EQ(unbound.mGetLength(), 0) << "a dotted name of no value stays empty";
    EXPECT_EQ(nCastTest::Narrow(unbound.mValueText()), "???");
    // The label lets go of the value before its name is taken back, and the current stage is reset
    // before the local stage ends.
    bound.Detach();
    UITakeNamedObject("Speed", false);
    SetCurrentUIStage(nullptr);
}

TEST_F(VQXStaticTest, ALongerTextGrowsTheArrayAndAShorterKeepsIt)
{
    tVQXStatic text;
    text.mSetText(tString("abc"));
    // Three characters and the terminator.
    EXPECT_EQ(text.mGetCapacity(), 4);
    text.mSetText(tString("abcdefgh"));
    EXPECT_EQ(text.mGetCapacity(), 9);
    text.mSetText(tString("ab"));
    EXPECT_EQ(text.mGetCapacity(), 9);
    EXPECT_EQ(nCastTest::Narrow(text.mGetShownText()), "ab");
    // The six characters of layout code at the front are not part of the shown text.
    text.mSetText(tString("~x:4~~Shown"));
    EXPECT_EQ(nCastTest::Narrow(text.mGetShownText()), "Shown");
}

TEST_F(VQXStaticTest, OpeningTheGameStageRegistersTheWidgetsAgainAndLoadsItsStrings)
{
    LoadStrings(u"|Title|Quorvane\n");
    // Both tables are emptied first, so what is found later must come from mOpen.
    ClearUIStageStrings();
    ClearCreators();
    EXPECT_EQ(FindCreator("DragBar"), nullptr);
    MakeFolder("work/assets/strings");
    const std::string saved = GetCRTFileRoot();
    SetCRTFileRootForTesting(At("work"));
    nGlueTest::tTestUIStage stage;
    EXPECT_TRUE(stage.mOpen());
    // The file root is shared by the whole process, so it is put back before the checks.
    SetCRTFileRootForTesting(saved);
    for (const tWidgetClass& entry : WidgetClasses())
        EXPECT_EQ(FindCreator(entry.fName), entry.fCreator) << entry.fName;
    EXPECT_EQ(UIStageVariantCount(tString("Title")), 1);
    stage.mClose();
    EXPECT_EQ(UIStageVariantCount(tString("Title")), 0);
    // Leaves the widget classes registered for a test that runs after this one.
    RegisterWidgetClasses();
}

}  // namespace
