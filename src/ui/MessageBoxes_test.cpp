/*
 * Checks the message boxes together with the pools behind them: which class a registered name
 * creates, how rows follow pool lines, how texts wrap to a box, and which box a function reaches.
 * The fixture supplies a stage, a small 16-bit surface, a block font and a cast of four named
 * members. Tests make their boxes from those members and set the current stage themselves, since
 * the functions under test find a box by name on that stage and behave differently without one.
 */
#include "ui/MessageBoxes.h"

#include "Vantor/UI/Cast/Asset.h"
#include "Vantor/UI/Scene/ObjectCreators.h"
#include "Vantor/UI/Surface/Surface.h"
#include "ui/MessagePoolTestSupport.h"
#include "ui/WidgetFactory.h"
#include "ui/WidgetTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nMessageBoxesTest {

constexpr int32_t kWidth = 120;
constexpr int32_t kHeight = 90;

class MessageBoxesTest : public nWidgetTest::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // The pools are shared by the whole process, so they are emptied before and after each
        // test.
        ResetMessagePools();
        fPixels.assign(static_cast<size_t>(kWidth * kHeight), 0);
        // A pixel takes two bytes, hence a row pitch of twice the width.
        fSurface.mReset(fPixels.data(), 0, 0, kWidth, kHeight, kWidth * 2, 0, 0);
        fStage.mSetStage(&fStage);
        tCastWriter writer;
        // The order matters: the tests ask for these members by id, 1 for the chat box, 2 for the
        // news box, 3 and 4 for the two meta chat boxes.
        for (const char* name : {"chatscrollbox", "MetaNewsText", "metachatscrollbox", "metachatscrollbox2"}) {
            auto asset = std::make_unique<tStaticTextAsset>(21, 0);
            asset->fName = name;
            writer.mAdd(std::move(asset));
        }
        OpenWriter(writer);
    }
    void TearDown() override
    {
        // The current stage is the fixture's own, so it is unset before that stage is destroyed.
        SetCurrentUIStage(nullptr);
        ResetMessagePools();
        WidgetTest::TearDown();
    }
    // A box of the member's id on the stage, 6 rows of 7 pixels high and 60 wide.
    template <class T>
    T* Box(uint32_t id)
    {
        // The box takes its name from the cast member, which is how the box functions find it.
        // Bounds and font are both needed for wrapping: the pool leaves a text whole without a
        // font or a width.
        T* box = Add<T>(&fStage, id);
        box->mSetBounds(0, 0, 60, 42);
        box->mSetSurface(&fSurface);
        box->mSetFont(fFont.get());
        return box;
    }
    uint16_t At(int32_t x, int32_t y) const { return fPixels[static_cast<size_t>(y * kWidth + x)]; }

    std::unique_ptr<tBitmapFontEx> fFont = nMessagePoolTest::BlockFont(4, 7);
    std::vector<uint16_t> fPixels;
    tSurface fSurface;
};

TEST_F(MessageBoxesTest, TheNamesAreRegisteredInOrderAndChatmsgboxMakesTheBigChatBox)
{
    ClearCreators();
    RegisterWidgetClasses();
    struct tCase {
        const char* fName;
        bool (*fIsClass)(tObjBase*);
    };
    // The session classes do not derive from their plain namesakes, so a cast to tListBox_News,
    // for instance, fails for a tListBox_News_Session and a mixed-up registration shows.
    const std::vector<tCase> cases = {
        {"selectListbox", [](tObjBase* o) { return dynamic_cast<tListBox_Select*>(o) != nullptr; }},
        {"Newsmsgbox", [](tObjBase* o) { return dynamic_cast<tListBox_News*>(o) != nullptr; }},
        {"sessionNewsmsgbox", [](tObjBase* o) { return dynamic_cast<tListBox_News_Session*>(o) != nullptr; }},
        {"chatmsgbox", [](tObjBase* o) { return dynamic_cast<tListBox_BigChat*>(o) != nullptr; }},
        {"sessionChatmsgbox2", [](tObjBase* o) { return dynamic_cast<tListBox_BigChat_Session*>(o) != nullptr; }},
        {"sessionChatmsgbox", [](tObjBase* o) { return dynamic_cast<tListBox_Chat_Session*>(o) != nullptr; }},
    };
    for (const tCase& c : cases) {
        const tCreatorFunc creator = FindCreator(tString(c.fName));
        ASSERT_NE(creator, nullptr) << c.fName;
        tObjBase* made = creator();
        EXPECT_TRUE(c.fIsClass(made)) << c.fName;
        auto* list = dynamic_cast<tListBox_Base*>(made);
        ASSERT_NE(list, nullptr) << c.fName;
        // The select box is a list box but not a message box, so the automatic scrolling is not
        // expected of it.
        if (dynamic_cast<tMessageListBox*>(made) != nullptr)
            EXPECT_TRUE(list->mGetAutoScroll()) << c.fName;
        delete made;
    }
}

TEST_F(MessageBoxesTest, ASessionBoxTakesARowPerPoolLineAndDrawsThePoolsLines)
{
    SetCurrentUIStage(&fStage);
    auto* box = Box<tListBox_Chat_Session>(1);
    // These rows count towards the pool's lines: the refresh adds only 7 to reach 12. Their own
    // text is never what a session box draws.
    for (int32_t i = 0; i < 5; ++i) {
        const tString text("held");
        box->mInsertItem(&text, tListBox_Base::kDefaultStyle, 0, -1);
    }
    // The longest text, "line10" with its newline, is far narrower than the 60 pixels of the box,
    // so none wraps and 12 calls make 12 lines.
    for (int32_t i = 0; i < 12; ++i)
        AddChatLine(tString(("line" + std::to_string(i) + "\n").c_str()), ListColour(31, 0, 0));
    RefreshChatBox();
    EXPECT_EQ(box->mGetCount(), 12);
    // Six of the 12 rows fit in the box, so the top row is 12 - 6 = 6.
    EXPECT_EQ(box->mGetTop(), 6) << "the newest row stays visible";
    box->mDraw(nullptr);
    // The row at the top is pool line 6, "line6": five characters of 5 pixels, no sixth.
    EXPECT_EQ(At(1, 2), 0x7C00);
    EXPECT_EQ(At(21, 2), 0x7C00);
    // A sixth character would start at x 25, right after the five of 5 pixels each.
    for (int32_t x = 25; x < 60; ++x)
        EXPECT_EQ(At(x, 2), 0) << "the final newline draws nothing, at " << x;
    ClearChatBox();
    EXPECT_EQ(box->mGetCount(), 0);
    EXPECT_EQ(ChatPool().GetCount(), 12) << "the box is emptied, not the pool";
}

TEST_F(MessageBoxesTest, ChatTextsWrapToTheChatBoxOnTheStageAndAreWholeWithoutIt)
{
    // No stage is current yet, so there is no box to measure and the text stays in one piece.
    AddChatLine(tString("aaaa bbbb cccc"), 1);
    EXPECT_EQ(nMessagePoolTest::PoolTexts(ChatPool()), std::vector<std::string>{"aaaa bbbb cccc"});
    ResetMessagePools();
    SetCurrentUIStage(&fStage);
    Box<tListBox_Chat_Session>(1);
    // 60 pixels hold eleven characters and a newline.
    AddChatLine(tString("aaaa bbbb cccc"), 1);
    // The 14 characters take 70 pixels, too many for the box. The fit ends inside "cccc", so the
    // break goes back to the space at index 9, and that space begins the second line.
    EXPECT_EQ(nMessagePoolTest::PoolTexts(ChatPool()), (std::vector<std::string>{"aaaa bbbb", " cccc"}));
    AddNewsLine(tString("aaaa bbbb cccc"), 1);
    EXPECT_EQ(NewsPool().GetCount(), 1) << "no news box on the stage";
}

TEST_F(MessageBoxesTest, TheBoxFunctionsReachOnlyTheirBoxesOnTheStage)
{
    // The lines go in before a stage is set, so the pools hold three each whatever boxes appear
    // later.
    for (int32_t i = 0; i < 3; ++i) {
        AddChatLine(tString("c"), 0);
        AddNewsLine(tString("n"), 0);
    }
    SetCurrentUIStage(&fStage);
    // No box on the stage yet: nothing happens.
    RefreshNewsBox();
    RefreshChatBox();
    RefreshMetaChatBox();
    RefreshMetaChatBox2();
    ClearChatBox();
    auto* news = Box<tListBox_News_Session>(2);
    auto* meta = Box<tListBox_Chat_Session>(3);
    auto* meta2 = Box<tListBox_BigChat_Session>(4);
    // The chat box itself is absent. The meta boxes show the same chat pool, but they have other
    // names, so this refresh must leave them empty until their own functions are called.
    RefreshChatBox();
    ClearChatBox();
    RefreshNewsBox();
    EXPECT_EQ(news->mGetCount(), 3);
    EXPECT_EQ(meta->mGetCount(), 0);
    RefreshMetaChatBox();
    EXPECT_EQ(meta->mGetCount(), 3);
    RefreshMetaChatBox2();
    EXPECT_EQ(meta2->mGetCount(), 3);
}

}  // namespace nMessageBoxesTest
