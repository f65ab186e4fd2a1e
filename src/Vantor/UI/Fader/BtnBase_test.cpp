/*
 * Feeds mouse events straight to a button under a plain root object and checks its state, the
 * root's capture, the event queue and the sprite locks. Each test starts with an empty queue and
 * an open cast of three sprites, used as normal 1, pressed 2 and hover 3. In all of them (11, 11)
 * is on the button and (50, 50) is off it.
 */
#include "Vantor/UI/Fader/BtnBase.h"

#include "Vantor/UI/Cast/CastTestSupport.h"
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Stage/EvtMgr.h"

#include <gtest/gtest.h>

namespace {

class BtnBaseTest : public nCastTest::CastTest {
protected:
    void SetUp() override
    {
        CastTest::SetUp();
        tCastWriter writer;
        for (int i = 0; i < 3; ++i)
            writer.mAddItem(std::make_unique<tBmpAsset>(1, 1), nCastTest::Sprite2x2());
        Put("btn.x5", writer.mCastBytes());
        ASSERT_TRUE(gCastMgr.mOpen("btn.x5"));
        GetEvtMgr().mReset();
        fButton = new tBtnBase();
        fRoot.mAddChild(fButton);
        fButton->mSetAssetId(42);
        fButton->mSetSprites(1, 2, 3, false);
        fButton->mMoveTo(10, 10);
        // The second call with the same ids takes a second lock on each sprite, which the lock
        // test counts on.
        fButton->mSetSprites(1, 2, 3, false);
    }
    void TearDown() override
    {
        fRoot.mRemoveChild(fButton, false);
        // The destructor unlocks sprites through gCastMgr, so the button has to go before the cast
        // is closed.
        delete fButton;
        GetEvtMgr().mReset();
        gCastMgr.mClose();
        CastTest::TearDown();
    }
    void Send(int32_t type, int32_t x, int32_t y)
    {
        tUIEvent event = tUIEvent::Mouse(type, x, y, 5);
        fButton->mHandleEvent(event);
    }
    // Takes every queued event; the command events among them.
    std::vector<tUIEvent> Commands()
    {
        std::vector<tUIEvent> commands;
        tUIEvent event;
        // Hover events are dropped here, so a test that needs them must read the queue itself.
        while (GetEvtMgr().mGetEvent(event))
            if (event.mType() == nUIEvent::kCommand)
                commands.push_back(event);
        return commands;
    }

    tObjBase fRoot;
    tBtnBase* fButton = nullptr;
};

TEST_F(BtnBaseTest, DownAndUpOnTheButtonPostOneCommandAndLeaveItHovered)
{
    Send(nUIEvent::kLeftDown, 11, 11);
    EXPECT_EQ(fButton->mGetState(), tBtnBase::kPressed);
    EXPECT_EQ(fRoot.mGetCaptureChild(), fButton);
    Send(nUIEvent::kLeftUp, 11, 11);
    const std::vector<tUIEvent> commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].mWord(1), 11);
    // The asset id given in SetUp(); word 5 below is the key word that Send() puts into each
    // event.
    EXPECT_EQ(commands[0].mWord(3), 42);
    EXPECT_EQ(commands[0].mObject<tBtnBase>(4), fButton);
    EXPECT_EQ(commands[0].mWord(5), 5);
    EXPECT_EQ(fButton->mGetState(), tBtnBase::kHover);
    EXPECT_EQ(fButton->mGetSprite(), gCastMgr.mFindItemData(3));
}

TEST_F(BtnBaseTest, DownThenOffThenUpPostsNoCommand)
{
    Send(nUIEvent::kLeftDown, 11, 11);
    Send(nUIEvent::kMouseMove, 50, 50);
    // The pressed flag is still set here, yet the release off the button must post no command.
    EXPECT_EQ(fButton->mGetState(), tBtnBase::kNormal);
    Send(nUIEvent::kLeftUp, 50, 50);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(fButton->mGetState(), tBtnBase::kNormal);
    EXPECT_EQ(fRoot.mGetCaptureChild(), nullptr);
}

TEST_F(BtnBaseTest, HoverPostsItsStartAndEndAndSpritesStayLockedWhileShown)
{
    Send(nUIEvent::kMouseMove, 11, 11);
    Send(nUIEvent::kMouseMove, 50, 50);
    std::vector<int32_t> types;
    tUIEvent event;
    while (GetEvtMgr().mGetEvent(event)) {
        types.push_back(event.mType());
        // Both hover events carry the normal sprite's id, whichever sprite is showing.
        EXPECT_EQ(event.mWord(3), 1);
    }
    EXPECT_EQ(types, (std::vector<int32_t>{tBtnBase::kHoverStart, tBtnBase::kHoverEnd}));
    EXPECT_EQ(gCastMgr.mGetCastItem(1)->fLockCount, 2) << "set twice, locked each time";
    fButton->mSetSprites(1, 0, 0, false);
    // Replacing 2 by 0 unlocks it once, so its count falls from 2 to 1.
    EXPECT_EQ(gCastMgr.mGetCastItem(2)->fLockCount, 1);
    fButton->mReleaseSprites();
    EXPECT_FALSE(fButton->mIsShown());
    EXPECT_EQ(fButton->mGetSpriteId(0), 0u);
}

}  // namespace
