/*
 * Saves one text field asset into a cast, opens it and checks what a single-line and a multi-line
 * field take from it. The fixture gives the string value behind "player.name" its text before a
 * field loads, so that binding by the asset's text fills the field at once. Other tests cover an
 * id that yields no field asset and the table of default colours.
 */
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/CastTestSupport.h"
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Edit/TextEditMult.h"
#include "Vantor/UI/Scene/ObjectCreators.h"
#include "Vantor/UI/Values/ConnectManager.h"
#include "Vantor/UI/Values/Connector.h"
#include "values/StringValue.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class TextEditLoadTest : public nCastTest::CastTest {
protected:
    void SetUp() override
    {
        CastTest::SetUp();
        fPlayer.SetNamedValue(&fName, "name");
        RegisterConnector(&fPlayer, "player");
        fName.Set(tString("Vela"));
        tCastWriter writer;
        auto edit = std::make_unique<tTextEditAsset>(9, 0);
        edit->fPoint = tPoint16{120, 24};
        edit->fText = tString("player.name");
        edit->fTextRecord.fStyleWord = 0x0000000E;
        for (uint32_t& colour : edit->fColours.fColours)
            colour = tTextEdit::kUseDefault;
        // Only the pressed state's light edge gets a colour of its own, which shows that defaults
        // replace the entries one by one.
        edit->fColours.fColours[4] = 0x80001234u;
        edit->fWord = 12;
        fId = writer.mAdd(std::move(edit));
        Put("edit.x5", writer.mCastBytes());
        ASSERT_TRUE(gCastMgr.mOpen("edit.x5"));
    }
    void TearDown() override
    {
        gCastMgr.mClose();
        UnregisterConnector("player");
        CastTest::TearDown();
    }

    tValueI<tString> fName;
    tConnector fPlayer;
    uint32_t fId = 0;
};

TEST_F(TextEditLoadTest, KindNineMakesAFieldThatTakesItsAssetAndBindsItsValue)
{
    std::unique_ptr<tObjBase> object(CreateObjectForKind(9, fId));
    auto* field = dynamic_cast<tTextEdit*>(object.get());
    ASSERT_NE(field, nullptr);
    // tTextEditMult derives from tTextEdit, so the cast above would accept either class.
    EXPECT_EQ(dynamic_cast<tTextEditMult*>(field), nullptr);
    field->mLoadFromAsset(static_cast<int32_t>(fId));
    EXPECT_EQ(field->mGetBounds(), MakeRect16(0, 0, 120, 24));
    // The asset's style word 0x0000000E has three zero bytes, and each loads as 1.
    EXPECT_EQ(field->mGetLabel().fStyleWord, 0x0101010Eu);
    EXPECT_EQ(field->mGetMaxLength(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(field->mGetColors()[i], i == 4 ? 0x80001234u : TextEditDefaultColors()[i]) << i;
    EXPECT_EQ(nCastTest::Narrow(field->mGetTextRef()), "Vela");
    fName.Set(tString("Orin"));
    EXPECT_EQ(nCastTest::Narrow(field->mGetTextRef()), "Orin");
    // The value and its connector live in the fixture, so they still exist here.
    field->Detach();
}

// Eight breaks make nine lines, one beyond the minimum of eight, so the asset's height of 24
// becomes 44.
TEST_F(TextEditLoadTest, AMultiLineFieldTakesLineHeightTwentyAndEightLines)
{
    fName.Set(tString("\n\n\n\n\n\n\n\n"));  // nine lines within the maximum length
    tTextEditMult field;
    field.mLoadFromAsset(static_cast<int32_t>(fId));
    EXPECT_EQ(field.mGetLineHeight(), 20);
    EXPECT_EQ(field.mGetMinLines(), 8);
    EXPECT_EQ(field.mGetLineCount(), 9);
    // The bound text's ninth line grew the field by one line.
    EXPECT_EQ(Rect16Height(field.mGetBounds()), 24 + 20);
    field.Detach();
}

// A load that finds no fitting asset must leave bounds, maximum length and colours as they were.
TEST_F(TextEditLoadTest, AnAssetOfAnotherKindLeavesTheField)
{
    tTextEdit field;
    field.mSetBounds(1, 2, 3, 4);
    field.mLoadFromAsset(999);
    EXPECT_EQ(field.mGetBounds(), MakeRect16(1, 2, 3, 4));
    EXPECT_EQ(field.mGetMaxLength(), 0);
    EXPECT_EQ(field.mGetColors()[0], tTextEdit::kUseDefault);
}

TEST(TextEditColors, TheDefaultTableHoldsTheGreysOfEachState)
{
    const uint32_t expected[12] = {0x3DEF, 0x1CE7, 0x5AD6, 0x7FFF, 0x1CE7, 0x5AD6,
                                   0x1CE7, 0x0000, 0x3DEF, 0x7FFF, 0x1CE7, 0x5AD6};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(TextEditDefaultColors()[i], tTextEdit::kDirect16 | expected[i]) << i;
}

}  // namespace
