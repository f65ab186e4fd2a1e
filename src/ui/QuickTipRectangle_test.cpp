// The quick-tip rectangle ("QTRect") as a scene makes it: the widget factory's object
// for the class name takes the asset's id and, from a generic rectangle, the bounds
// (0, 0, width, height), placed where the scene puts it; its cast name is the help key
// of its area. An asset of another kind, an empty rectangle or an id with no cast entry
// gives no area.
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Cast/GroupAssets.h"
#include "Vantor/UI/Scene/ObjectCreators.h"
#include "ui/HelpMgr.h"
#include "ui/HelpTestSupport.h"
#include "ui/QuickTips.h"
#include "ui/WidgetServices.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nQuickTipRectangleTest {

using nCastTest::Narrow;

// Cast ids (from 1): the scene, then its members.
constexpr uint32_t kScene = 1;
constexpr uint32_t kArea = 2;      // a generic rectangle 120 x 40, the race copy of "Area"
constexpr uint32_t kNotARect = 3;  // a bound asset of another kind, 50 x 50
constexpr uint32_t kEmpty = 4;     // a generic rectangle of no size
constexpr uint32_t kNoEntry = 99;

struct tPlaced {
    uint32_t fMember;
    int32_t fX, fY;
};
constexpr tPlaced kCells[] = {{kArea, 100, 100}, {kNotARect, 300, 100}, {kEmpty, 500, 100}};

std::unique_ptr<tAsset> Rect(uint16_t kind, const char* name, const char* className, uint16_t width, uint16_t height)
{
    std::unique_ptr<tBoundAsset> asset;
    if (kind == 25)
        asset = std::make_unique<tGenericRectAsset>(kind, 1);
    else
        asset = std::make_unique<tBoundAsset>(kind, 1);
    asset->fName = name;
    asset->fClassName = className;
    asset->fWidth = width;
    asset->fHeight = height;
    return asset;
}

class QuickTipRectangleTest : public nHelpTest::HelpTest {
protected:
    void SetUp() override
    {
        HelpTest::SetUp();
        WriteTips(u"|Area|Area tip\r\n|NotARect|Not shown\r\n|Empty|Not shown\r\n");
        tCastWriter writer;
        auto scene = std::make_unique<tVisGroupAsset>(3, 1);
        scene->fName = "Bridge";
        for (const tPlaced& cell : kCells)
            scene->fCells.push_back(
                tGroupCell{cell.fMember, static_cast<uint32_t>(cell.fX), static_cast<uint32_t>(cell.fY), 0});
        writer.mAdd(std::move(scene));
        writer.mAdd(Rect(25, "VV_Area", "QTRect", 120, 40));
        writer.mAdd(Rect(13, "NotARect", "QTRect", 50, 50));
        writer.mAdd(Rect(25, "Empty", "QTRect", 0, 0));
        Put("rects.x5", writer.mCastBytes());
        ASSERT_TRUE(gCastMgr.mOpen("rects.x5"));
        fScene = fStage.mCreateObject(kScene, &fStage, 0, 0, -1);
        ASSERT_NE(fScene, nullptr);
        WidgetServices().fUIDebug = [] { return 0; };
        fManager.mSetTickSource([this] { return fNow; });
        ASSERT_TRUE(fManager.mInit());
    }
    void TearDown() override
    {
        fManager.mShutdown();
        DeleteChildren(&fStage);
        gCastMgr.mClose();
        ResetWidgetServices();
        HelpTest::TearDown();
    }
    tObjBase* Member(uint32_t id) const
    {
        for (tObjBase* child = fScene->mGetFirstChild(); child != nullptr; child = child->mGetNext())
            if (child->mGetAssetId() == static_cast<int32_t>(id))
                return child;
        return nullptr;
    }
    // The tip after the pointer rests on the point for 800 ms; "(none)" when none shows.
    std::string TipAt(int32_t x, int32_t y)
    {
        fManager.mHideTip();
        tUIEvent move = tUIEvent::Mouse(nUIEvent::kMouseMove, x, y);
        fManager.mHandleEvent(move);
        fNow += tHelpMgr_VQX::kHoverMillis;
        fManager.mTick();
        return fManager.mIsTipShown() ? Narrow(fManager.mGetTipText()) : "(none)";
    }

    uint32_t fNow = 5000;
    tHelpMgr_VQX fManager;
    tObjBase* fScene = nullptr;
};

TEST_F(QuickTipRectangleTest, TheSceneMakesTheRectangleWithItsSizeWhereTheSceneSaysAndItsNameGivesTheTip)
{
    auto* area = dynamic_cast<tQuickTipRectangle*>(Member(kArea));
    ASSERT_NE(area, nullptr) << "the factory's object for \"QTRect\"";
    EXPECT_EQ(area->mGetBounds(), MakeRect16(100, 100, 220, 140));
    EXPECT_EQ(TipAt(110, 110), "Area tip") << "the key of \"VV_Area\" is \"Area\"";
    EXPECT_EQ(fManager.mGetShownObject(), area);
    EXPECT_EQ(TipAt(219, 139), "Area tip") << "the rectangle's last pixel";
    EXPECT_EQ(TipAt(220, 139), "(none)") << "past its right edge";
}

TEST_F(QuickTipRectangleTest, AnotherKindAnEmptyRectangleOrAMissingEntryGivesNoArea)
{
    struct tCase {
        const char* fLabel;
        uint32_t fMember;
        int32_t fX, fY;
    };
    const tCase cases[] = {
        {"a bound asset of another kind", kNotARect, 310, 110},
        {"an empty rectangle", kEmpty, 500, 100},
    };
    for (const tCase& c : cases) {
        auto* rect = dynamic_cast<tQuickTipRectangle*>(Member(c.fMember));
        ASSERT_NE(rect, nullptr) << c.fLabel;
        EXPECT_EQ(rect->mGetAssetId(), static_cast<int32_t>(c.fMember)) << c.fLabel;
        EXPECT_EQ(Rect16Width(rect->mGetBounds()), 0) << c.fLabel;
        EXPECT_EQ(Rect16Height(rect->mGetBounds()), 0) << c.fLabel;
        EXPECT_EQ(TipAt(c.fX, c.fY), "(none)") << c.fLabel;
    }
    // Loaded by hand from an id the cast does not hold: the id is taken, the bounds stay.
    std::unique_ptr<tObjBase> made(CallCreator("QTRect"));
    auto* loose = dynamic_cast<tQuickTipRectangle*>(made.get());
    ASSERT_NE(loose, nullptr);
    loose->mSetBounds(1, 2, 3, 4);
    loose->mLoadFromAsset(static_cast<int32_t>(kNoEntry));
    EXPECT_EQ(loose->mGetAssetId(), static_cast<int32_t>(kNoEntry));
    EXPECT_EQ(loose->mGetBounds(), MakeRect16(1, 2, 3, 4));
}

}  // namespace nQuickTipRectangleTest
