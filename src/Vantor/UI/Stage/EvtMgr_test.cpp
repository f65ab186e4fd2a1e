/*
 * Tests the event ring, the quit request, script event ownership and the UI string lookup. The
 * fixture gives each test its own tEvtMgr and replaces the platform's message box and the string
 * table with fakes, so a test picks the answer beforehand and afterwards inspects the recorded
 * requests.
 */
#include "Vantor/UI/Stage/EvtMgr.h"

#include "Vantor/UI/Core/ObjBase.h"
#include "Vantor/UI/Stage/UIStrings.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Stands in for the message box: it records the request and at once returns fAnswer, which is Yes
// unless a test changes it.
class tScriptedBoxes : public nPlatform::tMessageBoxShower {
public:
    int32_t Show(const nPlatform::tMessageBoxRequest& request) override
    {
        fShown.push_back(request);
        return fAnswer;
    }
    int32_t fAnswer = nPlatform::kAnswerYes;
    std::vector<nPlatform::tMessageBoxRequest> fShown;
};

// Knows just the two keys of the quit box; false for another key makes UIString fall back to its
// question marks.
bool Strings(const char* key, tString& text)
{
    const std::string k = key;
    if (k == "tConfirmExitTitle")
        text = "Leave";
    else if (k == "tConfirmExit")
        text = "Really leave?";
    else
        return false;
    return true;
}

// The number travels as the mouse x, which the tests read back from word 1 to check the order.
tUIEvent Numbered(int32_t n)
{
    tUIEvent e = tUIEvent::Mouse(nUIEvent::kMouseMove, n, 0);
    return e;
}

class EvtMgrTest : public testing::Test {
protected:
    void SetUp() override
    {
        nPlatform::SetMessageBoxShower(&fBoxes);
        SetUIStringLookup(Strings);
    }
    void TearDown() override
    {
        // The shower points at a member of this fixture, so it is taken out before the fixture is
        // destroyed.
        nPlatform::SetMessageBoxShower(nullptr);
        SetUIStringLookup(nullptr);
    }
    tScriptedBoxes fBoxes;
    tEvtMgr fEvents;
};

}  // namespace

TEST_F(EvtMgrTest, ThirtyOneEventsWaitAndTheRingWraps)
{
    static_assert(tEvtMgr::kSlots == 32);
    // These fill slots 0 to 30 and leave the write index at 31; the next post is refused although
    // slot 31 is unused.
    for (int32_t i = 0; i < 31; ++i)
        ASSERT_TRUE(fEvents.mPostEvent(Numbered(i)));
    EXPECT_FALSE(fEvents.mPostEvent(Numbered(31)));
    EXPECT_EQ(fEvents.mGetCount(), 31);
    tUIEvent out;
    ASSERT_TRUE(fEvents.mGetEvent(out));
    EXPECT_EQ(out.mWord(1), 0);
    EXPECT_TRUE(fEvents.mPostEvent(Numbered(31)));  // slot 31
    // Taking event 0 made room for one more, which went into slot 31 and wrapped the write index
    // to 0.
    EXPECT_EQ(fEvents.mGetWriteIndex(), 0);
    EXPECT_TRUE(fEvents.mPostEvent(Numbered(-1)) == false);
    // Reading runs from slot 1 through slot 31, so the read index wraps to 0 as well.
    for (int32_t i = 1; i <= 31; ++i) {
        ASSERT_TRUE(fEvents.mGetEvent(out));
        EXPECT_EQ(out.mWord(1), i);
    }
    EXPECT_EQ(fEvents.mGetReadIndex(), 0);
    EXPECT_TRUE(fEvents.mPostEvent(Numbered(32)));
    ASSERT_TRUE(fEvents.mGetEvent(out));
    EXPECT_EQ(out.mWord(1), 32);
    // An empty ring also overwrites the type left in out by the previous take.
    EXPECT_FALSE(fEvents.mGetEvent(out));
    EXPECT_EQ(out.mType(), nUIEvent::kNone);
}

TEST_F(EvtMgrTest, AfterAConfirmedQuitNoEventIsTaken)
{
    ASSERT_TRUE(fEvents.mPostEvent(Numbered(1)));
    fBoxes.fAnswer = nPlatform::kAnswerYes;
    EXPECT_TRUE(fEvents.mRequestExit(7, true));
    EXPECT_FALSE(fEvents.mIsRunning());
    EXPECT_EQ(fEvents.mGetExitCode(), 7);
    tUIEvent out;
    EXPECT_FALSE(fEvents.mGetEvent(out));
    // The quit blocks taking but discards nothing; the event goes with the mReset below.
    EXPECT_EQ(fEvents.mGetCount(), 1);
    ASSERT_EQ(fBoxes.fShown.size(), 1u);
    EXPECT_EQ(fBoxes.fShown[0].fCaption, "Leave");
    EXPECT_EQ(fBoxes.fShown[0].fText, "Really leave?");
    EXPECT_EQ(fBoxes.fShown[0].fButtons, nPlatform::tMessageButtons::kYesNo);
    EXPECT_EQ(fBoxes.fShown[0].fIcon, nPlatform::tMessageIcon::kQuestion);
    fEvents.mReset();
    EXPECT_TRUE(fEvents.mIsRunning());
    EXPECT_EQ(fEvents.mGetCount(), 0);
}

TEST_F(EvtMgrTest, AConfirmationAnsweredNoChangesNothing)
{
    EXPECT_TRUE(fEvents.mRequestExit(3, false));
    // The reset clears code 3 and sets the manager running again, so the checks below can show
    // that the refused request with code 9 stored nothing.
    fEvents.mReset();
    fBoxes.fAnswer = nPlatform::kAnswerNo;
    EXPECT_FALSE(fEvents.mRequestExit(9, true));
    EXPECT_TRUE(fEvents.mIsRunning());
    EXPECT_EQ(fEvents.mGetExitCode(), 0);
    // One box in all: the unconfirmed request above showed none.
    EXPECT_EQ(fBoxes.fShown.size(), 1u);
}

TEST_F(EvtMgrTest, ScriptEventsOwnTheirNameAndTextValue)
{
    struct tTarget : tObjBase {
        std::string fName;
        int32_t fValue = 0;
        bool mHandleEvent(tUIEvent& e) override
        {
            // The characters are copied because the name is deleted as soon as this handler
            // returns.
            fName = e.mObject<tString>(1)->mGetChars();
            fValue = e.mWord(3);
            return true;
        }
    };
    tTarget target;
    int32_t value = 42;
    EXPECT_TRUE(fEvents.mSendScriptEvent(nullptr, new tString("clicked"), &target, nUIEvent::kValueInteger, &value));
    EXPECT_EQ(target.fName, "clicked");
    EXPECT_EQ(target.fValue, 42);
    EXPECT_EQ(fEvents.mGetCount(), 0);

    // Posted, taken and released; those the full ring refuses are released at once (the
    // leak checker sees the rest).
    for (int i = 0; i < 33; ++i)
        fEvents.mSendScriptEvent(&target, new tString("queued"), nullptr, nUIEvent::kValueText, new tString("text"));
    // Of the 33 sends, 31 were queued and 2 were refused, each refused one taking its two strings
    // with it.
    EXPECT_EQ(fEvents.mGetCount(), 31);
    tUIEvent out;
    ASSERT_TRUE(fEvents.mGetEvent(out));
    EXPECT_EQ(out.mType(), nUIEvent::kScriptEvent);
    EXPECT_TRUE(*out.mObject<tString>(3) == "text");
    EXPECT_EQ(out.mObject<tObjBase>(5), &target);
    // A taken event belongs to the test, so it is released by hand; the cleared word 1 shows that
    // it was.
    fEvents.mReleaseEvent(out);
    EXPECT_EQ(out.mObject<tString>(1), nullptr);
    fEvents.mReset();  // releases what is still queued
}

TEST(UIStrings, AMissingTableOrKeyReadsThreeQuestionMarks)
{
    // Without a table no key can be found; with one, an unknown key gives the same text.
    SetUIStringLookup(nullptr);
    EXPECT_TRUE(UIString("tX5Error_X5CAST_ReadSprite") == "???");
    SetUIStringLookup(Strings);
    EXPECT_TRUE(UIString("tConfirmExit") == "Really leave?");
    EXPECT_TRUE(UIString("tNoSuchKey") == "???");
    SetUIStringLookup(nullptr);
}
