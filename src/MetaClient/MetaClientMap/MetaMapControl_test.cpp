// The map control over a real cast (written by the cast writer), a memory surface, the
// map panel of the panel manager's tab 0, a stepped frame clock and stepped arrow
// clocks.
#include "MetaClient/MetaClientMap/MetaMapControl.h"

#include "MetaClient/ColorWords.h"
#include "MetaClient/MetaClientMap/CompassRose.h"
#include "MetaClient/MetaClientMap/MovementArrow.h"
#include "MetaClient/MetaClientMap/MovementArrowClock.h"
#include "MetaClient/MetaClientMap/testing/MapCast.h"
#include "MetaClient/MetaClientMap/testing/MapPanelFixture.h"
#include "MetaClient/MetaClientMap/testing/SteppedClock.h"
#include "MetaClient/testing/PanelMgrTestAccess.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/CastTestSupport.h"
#include "Vantor/UI/Scene/ObjectCreators.h"
#include "Vantor/UI/Sprite/SpriteBlit.h"
#include "Vantor/UI/Surface/Surface.h"
#include "app/PauseClock.h"
#include "common/Log/LogTestSupport.h"
#include "ui/Gauge.h"
#include "ui/WidgetFactory.h"

#include <gtest/gtest.h>
#include <memory>

namespace nMetaMapControlTest {

using namespace nMetaClientTest;

// The reading that FrameTimer gives to the real timer. It stands still until TickAt moves it, so a
// test decides exactly how much frame time passes.
int64_t gFrameMicros = 1;
int64_t FrameTimer()
{
    return gFrameMicros;
}

// The colour word's tint as the control gives it, shaded at 0.6 for shade 2.
uint32_t Tint(uint32_t word, uint32_t shade)
{
    // Takes the byte at the shift, red in the low byte. Shade 2 scales it by 0.6 and cuts off the
    // fraction: 102 becomes 61 and 245 becomes 147.
    auto channel = [&](int shift) {
        const auto value = static_cast<uint8_t>((word >> shift) & 0xFF);
        return shade == 2 ? static_cast<uint8_t>(static_cast<float>(value) * 0.6F) : value;
    };
    return MakeColor15(channel(0), channel(8), channel(16));
}

// Sets up one control over a 6 by 6 map panel. Two clocks run apart: the frame clock paces the
// control's ticks, while fArrowNow drives the arrow's own time. A test that moves one leaves the
// other where it was.
class MapControlTest : public MapPanelFixtureOn<nCastTest::CastTest> {
protected:
    void SetUp() override
    {
        MapPanelFixtureOn<nCastTest::CastTest>::SetUp();
        OpenCast({});
        gFrameMicros = 1;
        // The timer is reset to the stepped source and ticked once, so the frame clock has a first
        // reading before the control exists.
        ResetRealTimer(FrameTimer);
        GetRealTimer().Tick();
        // The maker reads fArrowNow of this fixture, so a step of that member moves the clock of
        // an arrow already made. As it holds this, TearDown has to take it away before the fixture
        // dies.
        nMetaClient::SetArrowClockMaker([this] { return std::make_unique<tSteppedClock>(fArrowNow); });
        PlaceCharacter(tHexPoint(2, 2));
        fPanel = &MakePanel(6, 6);
        tPanelMgrTestAccess::SetTabPanel(tPanelMgr::Instance(), 0, fPanel);
        fControl = std::make_unique<tMetaMapControl>();
        fControl->mSetBounds(kBounds.fLeft, kBounds.fTop, kBounds.fRight, kBounds.fBottom);
        fControl->mSetSurface(&fSurface);
        fUI.fGauge = &fGauge;
    }
    void TearDown() override
    {
        // The control goes first, while the panel, the clock maker and the cast it was set up with
        // are still in place.
        fControl.reset();
        tPanelMgrTestAccess::SetTabPanel(tPanelMgr::Instance(), 0, nullptr);
        nMetaClient::SetArrowClockMaker(nullptr);
        ResetRealTimer();
        gCastMgr.mClose();
        MapPanelFixtureOn<nCastTest::CastTest>::TearDown();
    }

    void OpenCast(const std::set<std::string>& leftOut)
    {
        // Closes the cast that SetUp opened, so a test can call this again with items left out and
        // get a cast without them.
        gCastMgr.mClose();
        Put("map.x5", tMapCastBuilder(leftOut).Bytes());
        ASSERT_TRUE(gCastMgr.mOpen("map.x5"));
    }
    // A frame of the application clock at that many microseconds, then the control's tick.
    void TickAt(int64_t micros)
    {
        // The time is counted from SetUp, not from the last call: TickAt(150000) after
        // TickAt(100000) is a step of 50 ms. The 1 matches the start value of gFrameMicros.
        gFrameMicros = 1 + micros;
        GetRealTimer().Tick();
        fControl->mTick();
    }
    uint16_t Pixel(int32_t x, int32_t y) const { return fSurface.mRow(y)[x]; }
    void Clear() { std::fill_n(fSurface.mGetPixels(), 800 * 600, uint16_t{0}); }
    void Draw()
    {
        // Starts from a surface of zeros, so a pixel that still reads 0 afterwards was not drawn,
        // and nothing of an earlier picture can satisfy a check.
        Clear();
        fControl->mDraw(&kBounds);
    }
    tMovementArrowRequest Move(const tHexPoint& from, const tHexPoint& to, uint32_t duration)
    {
        return tMovementArrowRequest(0, from, to, duration);
    }

    static constexpr tRect16 kBounds{113, 126, 113 + tMetaClientMapPanel::kViewWidth,
                                     126 + tMetaClientMapPanel::kViewHeight};
    tSurface fSurface{0, 0, 800, 600, 1600, 0, 0};
    tMetaClientMapPanel* fPanel = nullptr;
    std::unique_ptr<tMetaMapControl> fControl;
    // Milliseconds, unlike the microseconds of gFrameMicros. An arrow made at 1000 with a duration
    // of 2000 ends at 3000.
    uint32_t fArrowNow = 1000;
    tGauge fGauge;
};

TEST_F(MapControlTest, ZoomStepsFollowTheTableAndTheGaugeHearsOfTheTinyHexes)
{
    fControl->ShowMap(0);
    // Three steps from zoom 0 reach 1, then 2, then stay at 2, so the last one tests the limit.
    for (int i = 0; i < 3; ++i) {
        fControl->ZoomOut();
        EXPECT_EQ(fPanel->GetZoom(), fControl->GetZoom()) << "set at each step, changed or not";
    }
    EXPECT_EQ(fControl->GetZoom(), 2);
    tGameEvent pageDown;
    pageDown.fType = tGameEvent::kKeyDown;
    pageDown.fKey = 262;
    fControl->HandleUIEvent(pageDown);
    EXPECT_EQ(fControl->GetZoom(), 1);
    // Two steps from zoom 1: the first reaches 0 and the second has to stay there.
    fControl->ZoomIn();
    fControl->ZoomIn();
    EXPECT_EQ(fControl->GetZoom(), 0);
    EXPECT_EQ(fPanel->GetZoom(), 0);

    // With an arrow: 2 -> 1 marks the gauge, 1 -> 2 repaints it.
    fControl->ChangeZoom(-1);
    // ChangeZoom(-1) is one step out, so the zoom is 1 here. The request only waits in the panel
    // until the tick below makes an arrow of it.
    fPanel->QueueArrow(Move(tHexPoint(2, 2), tHexPoint(2, 1), 7000));
    TickAt(100000);
    ASSERT_NE(fControl->GetArrow(), nullptr);
    // Making the arrow has already invalidated the scene, so the checks count from here.
    // RepaintGauge and InvalidateGauge each invalidate it, so the count rises on either path.
    const size_t before = fUI.mCount("invalidate MetaMovementGauge");
    fControl->ChangeZoom(-1);
    EXPECT_EQ(fUI.mCount("invalidate MetaMovementGauge"), before + 1) << "1 -> 2 repaints";
    fControl->ChangeZoom(1);
    EXPECT_EQ(fUI.mCount("invalidate MetaMovementGauge"), before + 2) << "2 -> 1 invalidates";
    fControl->ChangeZoom(1);
    EXPECT_EQ(fUI.mCount("invalidate MetaMovementGauge"), before + 2) << "1 -> 0 leaves the gauge";
}

TEST_F(MapControlTest, KeysScrollAStepEachWayAndTheCompassAndMiddleButtonCentreOnThePlayer)
{
    PlaceCharacter(tHexPoint(3, 3));
    // The 6 by 6 panel of SetUp gives way to a larger one, which leaves room to scroll a step each
    // way from (6, 6).
    fPanel = &MakePanel(20, 20);
    tPanelMgrTestAccess::SetTabPanel(tPanelMgr::Instance(), 0, fPanel);
    fControl->ShowMap(1);
    fPanel->CentreOn(tHexPoint(6, 6));
    const tHexPoint start = fPanel->GetViewCentre();
    const struct {
        int32_t fKey;
        int32_t fDx, fDy;
    } kCases[] = {{267, 1, 0}, {265, -1, 0}, {268, 0, 1}, {266, 0, -1}};
    // Each key is measured against the centre just before it, not against the start. The cases
    // come in opposite pairs, so the four steps cancel out and the view must end where it began.
    for (const auto& c : kCases) {
        const tHexPoint before = fPanel->GetViewCentre();
        tGameEvent key;
        key.fType = tGameEvent::kKeyDown;
        key.fKey = c.fKey;
        fControl->HandleUIEvent(key);
        const tHexPoint after = fPanel->GetViewCentre();
        EXPECT_EQ(after.GetColumn() - before.GetColumn(), c.fDx) << c.fKey;
        EXPECT_EQ(after.GetRow() - before.GetRow(), c.fDy) << c.fKey;
    }
    EXPECT_EQ(fPanel->GetViewCentre(), start);

    // The view is moved away before each way of centring, so an event that did nothing would leave
    // a different centre and fail.
    fPanel->CentreOn(tHexPoint(0, 0));
    tGameEvent centre;
    centre.fType = tCompassRose::kMapCentre;
    fPanel->HandleUIEvent(centre);  // the panel hands its events to the control it found
    fControl->HandleUIEvent(centre);
    const tHexPoint centred = fPanel->GetViewCentre();
    fPanel->CentreOn(tHexPoint(0, 0));
    tUIEvent middle = tUIEvent::Mouse(nUIEvent::kMiddleDown, 200, 200);
    fControl->mHandleEvent(middle);
    EXPECT_EQ(fPanel->GetViewCentre(), centred) << "the middle button centres as the compass does";
    // The expected centre is got by asking the panel for the player's hex (3, 3), so the check
    // holds even if the panel adjusts the centre it is given.
    fPanel->CentreOn(tHexPoint(3, 3));
    EXPECT_EQ(fPanel->GetViewCentre(), centred) << "both centre on the player's hex";
}

TEST_F(MapControlTest, ADisabledOrInactiveControlOrNoMapPanelTakesNoMouseEvent)
{
    fControl->ShowMap(1);
    // Taken after ShowMap, so that only redraws asked by the events below count.
    const uint32_t asked = fControl->GetRedrawsAsked();
    tUIEvent middle = tUIEvent::Mouse(nUIEvent::kMiddleDown, 200, 200);
    // Each obstacle is set alone and lifted before the next, so every refusal has a single cause.
    // The same event is sent once more at the end with none left, which shows that the event
    // itself is one the control handles.
    fControl->mSetDisabled(1);
    EXPECT_FALSE(fControl->mHandleEvent(middle));
    fControl->mSetDisabled(0);
    fControl->mSetActive(0);
    EXPECT_FALSE(fControl->mHandleEvent(middle));
    fControl->mSetActive(1);
    tPanelMgrTestAccess::SetTabPanel(tPanelMgr::Instance(), 0, nullptr);
    EXPECT_FALSE(fControl->mHandleEvent(middle));
    EXPECT_EQ(fControl->GetRedrawsAsked(), asked);
    tPanelMgrTestAccess::SetTabPanel(tPanelMgr::Instance(), 0, fPanel);
    fControl->mHandleEvent(middle);
    EXPECT_EQ(fControl->GetRedrawsAsked(), asked + 2) << "centring and the handled event each ask";
}

TEST_F(MapControlTest, TicksComeAtMostEvery66666MicrosecondsAndTakeOneArrowRequestEach)
{
    fControl->ShowMap(1);
    // Empties the panel's dirty state left from setting up and showing the map, so the later
    // counts come from the marks made here.
    fPanel->TakeDirty();
    TickAt(100000);
    const uint32_t first = fControl->GetRedrawsAsked();
    // The mark is made before a tick that comes too early, 50000 after the last one against the
    // needed 66666. It must survive that call, since the redraw is expected at 200000.
    fPanel->MarkDirty();
    TickAt(150000);
    EXPECT_EQ(fControl->GetRedrawsAsked(), first) << "50 ms after the first tick nothing happens";
    TickAt(200000);
    EXPECT_EQ(fControl->GetRedrawsAsked(), first + 1) << "a dirty panel asks a redraw";
    TickAt(300000);
    EXPECT_EQ(fControl->GetRedrawsAsked(), first + 1) << "a clean panel without arrow asks none";

    // Both requests are queued before one tick. That tick may take only the first, so the arrow to
    // (2, 1) is seen before the one to (2, 3).
    fPanel->QueueArrow(Move(tHexPoint(2, 2), tHexPoint(2, 1), 7000));
    fPanel->QueueArrow(Move(tHexPoint(2, 2), tHexPoint(2, 3), 7000));
    TickAt(400000);
    ASSERT_NE(fControl->GetArrow(), nullptr);
    EXPECT_EQ(fControl->GetArrow()->GetTo(), tHexPoint(2, 1));
    // Counted after the first arrow's tick. The ticks at 500000 and 600000 then ask once each and
    // the replacement once more, which gives the 3 expected below.
    const uint32_t withArrow = fControl->GetRedrawsAsked();
    TickAt(500000);
    ASSERT_NE(fControl->GetArrow(), nullptr);
    EXPECT_EQ(fControl->GetArrow()->GetTo(), tHexPoint(2, 3)) << "the second replaces the first a tick later";
    // The arrow sets its gauge in Draw, while the stage draws, where the gauge's own
    // invalidation is lost: each tick with an arrow makes the gauge's scene dirty before
    // the stage draws, so the value set last reaches the screen.
    const size_t gaugeInvalidations = fUI.mCount("invalidate MetaMovementGauge");
    TickAt(600000);
    EXPECT_EQ(fControl->GetRedrawsAsked(), withArrow + 3) << "an arrow asks every tick (and its replacement once)";
    EXPECT_EQ(fUI.mCount("invalidate MetaMovementGauge"), gaugeInvalidations + 1) << "the gauge, every tick";
    // Only 30000 after the tick at 600000, so it falls under the limit.
    TickAt(630000);
    EXPECT_EQ(fUI.mCount("invalidate MetaMovementGauge"), gaugeInvalidations + 1) << "no tick, no invalidation";
    // ClearArrow does not touch the control's arrow; the next tick takes the invalid request and
    // deletes it. The arrow's destructor then hides the gauge scene.
    fPanel->ClearArrow();
    TickAt(700000);
    EXPECT_EQ(fControl->GetArrow(), nullptr) << "an invalid request deletes the arrow";
    EXPECT_FALSE(fUI.mIsShown(tMovementArrow::kGaugeScene));
}

TEST_F(MapControlTest, ColoursFollowTheRaceTableBrightenedWhenHighlighted)
{
    // Pure red keeps its full channel and the empty ones rise to 85, a third of 255. The nearly
    // black (4, 3, 2) instead becomes an even grey of 170, its small differences gone.
    EXPECT_EQ(tMetaMapControl::Brighten(255, 0, 0), MakeColor24(255, 85, 85));
    EXPECT_EQ(tMetaMapControl::Brighten(4, 3, 2), MakeColor24(170, 170, 170));
    tMetaMapSprite sprite(nDatabase::tID(1), 1, tHexPoint(0, 0), tPoint16{10, 10}, 10);
    sprite.fHighlight = 1;
    EXPECT_EQ(tMetaMapControl::SpriteColour(sprite), MakeColor24(255, 85, 85));
    sprite.fHighlight = 0;
    EXPECT_EQ(tMetaMapControl::SpriteColour(sprite), MakeColor24(255, 0, 0));
    sprite.fColourIndex = 20;
    EXPECT_EQ(tMetaMapControl::SpriteColour(sprite), tMetaMapControl::kWhite) << "an owner byte off the table";

    fControl->ShowMap(1);
    const auto image = fControl->GetIconImages()[1];
    ASSERT_NE(image, nullptr);
    // With fColour -1 the race colour of fIndex counts: index 0 is (0, 102, 245), which shade 2
    // turns into (0, 61, 147). With fColour 0 the race is ignored and the icon is white, or 153
    // per channel when shaded. Index 25 lies off the table and gives white too.
    const struct {
        uint32_t fIndex, fShade, fHighlight;
        int64_t fColour;
        uint32_t fExpected;
    } kCases[] = {
        {10, 0, 1, -1, MakeColor15(255, 85, 85)},   {0, 2, 0, -1, MakeColor15(0, 61, 147)},
        {0, 2, 0, 0, MakeColor15(153, 153, 153)},   {0, 0, 0, 0, MakeColor15(255, 255, 255)},
        {25, 0, 0, -1, MakeColor15(255, 255, 255)},
    };
    for (const auto& c : kCases) {
        tMetaMapSprite drawn(nDatabase::tID(1), 1, tHexPoint(0, 0), tPoint16{200, 200}, c.fIndex);
        drawn.fShade = c.fShade;
        drawn.fHighlight = c.fHighlight;
        Clear();
        fControl->DrawSprite(drawn, kBounds, image, -1, -1, c.fColour);
        EXPECT_EQ(Pixel(200, 200), TintEntry(c.fExpected, tMapCastPixels::kIcon)) << c.fIndex << " " << c.fColour;
    }
}

TEST_F(MapControlTest, HexesDrawTheirOwnerTintedOutlineUnderTheirTerrainFrameAndTinyHexesAlone)
{
    // Puts a fleet on the map, the kind of icon that must be missing from the list at zoom 2
    // below.
    fPanel->AddOrUpdateIcon(Icon(tMetaMapNormalIcon::kOwnFleet, 1, tHexPoint(2, 2), 9));
    fControl->ShowMap(1);
    Draw();
    tMetaClientMapPanel::tHexList hexes;
    fPanel->CollectHexSprites(kBounds, hexes);
    ASSERT_FALSE(hexes.empty());
    for (const tMetaMapNormalHex& hex : hexes) {
        const tPoint16 at = fPanel->HexToScreen(hex.fHex);
        const uint32_t owner = tMetaMapControl::RaceColour(hex.fOwner);
        // Skips hexes so near the edge that the sampled pixels could be cut off by the bounds.
        if (at.fX - 2 < kBounds.fLeft || at.fY - 2 < kBounds.fTop || at.fX + 2 > kBounds.fRight ||
            at.fY + 2 > kBounds.fBottom)
            continue;
        // The outline's corner, outside the terrain frame and any icon.
        EXPECT_EQ(Pixel(at.fX - 2, at.fY + 1), TintEntry(Tint(owner, hex.fShade), tMapCastPixels::kOutline))
            << hex.fHex.GetColumn() << "," << hex.fHex.GetRow();
        // The terrain frame is tinted white, so only the shade changes it; the owner's colour
        // shows in the outline alone.
        if (hex.fHex == tHexPoint(0, 1))
            EXPECT_EQ(Pixel(at.fX, at.fY), TintEntry(Tint(0xFFFFFF, hex.fShade), tMapCastPixels::kTerrain));
    }
    const tPoint16 zero = fPanel->HexToScreen(tHexPoint(0, 0));
    // The colour is written out here instead of asked from RaceColour, so a wrong entry in the
    // race table would be noticed.
    EXPECT_EQ(Pixel(zero.fX - 2, zero.fY + 1), TintEntry(Tint(MakeColor24(0, 102, 245), 2), tMapCastPixels::kOutline))
        << "race 0";

    fControl->ChangeZoom(-1);
    Draw();
    // The list is collected again because the screen positions belong to the zoom, which is now 2.
    fPanel->CollectHexSprites(kBounds, hexes);
    tMetaClientMapPanel::tIconList icons;
    fPanel->CollectIconSprites(kBounds, icons);
    for (const tMetaMapNormalIcon& icon : icons)
        EXPECT_FALSE(icon.IsFleetShip() && icon.fKind < 3) << "a fleet has no tiny image";
    for (const tMetaMapNormalHex& hex : hexes) {
        const uint32_t owner = tMetaMapControl::RaceColour(hex.fOwner);
        if (hex.fHex == tHexPoint(1, 1))
            EXPECT_EQ(Pixel(hex.fScreenPos.fX - 1, hex.fScreenPos.fY - 1),
                      TintEntry(Tint(owner, hex.fShade), tMapCastPixels::kTiny));
    }
}

TEST_F(MapControlTest, ARedrawOfPartOfTheWindowDrawsTheSameHexesThereAsAWholeOne)
{
    fControl->ShowMap(1);
    Draw();
    // Keeps a copy of the whole picture, rows of 800 pixels, before the surface is cleared for the
    // partial draw. Hexes that cross the edge of the part must be cut there, neither left out nor
    // shifted.
    std::vector<uint16_t> whole(fSurface.mGetPixels(), fSurface.mGetPixels() + 800 * 600);
    Clear();
    const tRect16 part{200, 200, 300, 260};
    fControl->mDraw(&part);
    for (int32_t y = part.fTop; y < part.fBottom; ++y)
        for (int32_t x = part.fLeft; x < part.fRight; ++x)
            ASSERT_EQ(Pixel(x, y), whole[static_cast<size_t>(y * 800 + x)]) << x << "," << y;
    EXPECT_EQ(Pixel(part.fLeft - 1, part.fTop), 0) << "nothing outside the part";
}

TEST_F(MapControlTest, OverlaysAreDrawnASecondTimeInTheirOverlayColour)
{
    tMetaMapNormalIcon overlay(tMetaMapNormalIcon::kVictory, nDatabase::tID(4), 15, tHexPoint(2, 2), tPoint16{-1, -1},
                               3);
    // Green differs from the race colour of index 3, so the pixel tells which of the two draws
    // came last.
    overlay.fOverlayColour = MakeColor24(0, 255, 0);
    fPanel->SetOverlay(overlay);
    fControl->ShowMap(1);
    Draw();
    tMetaClientMapPanel::tIconList icons;
    fPanel->CollectIconSprites(kBounds, icons);
    // Without this flag the test would pass when no overlay was collected at all.
    bool seen = false;
    for (const tMetaMapNormalIcon& icon : icons)
        if ((icon.fFlags & tMetaMapNormalIcon::kVictory) != 0) {
            seen = true;
            EXPECT_EQ(Pixel(icon.fScreenPos.fX, icon.fScreenPos.fY),
                      TintEntry(Tint(MakeColor24(0, 255, 0), icon.fShade), tMapCastPixels::kIcon));
        }
    EXPECT_TRUE(seen);
}

TEST_F(MapControlTest, AMissingCastItemIsReportedDrawnAsNothingAndShowMapReturns)
{
    OpenCast({"GreyScaleHex", "MetaMediumPlanet"});
    // Made before ShowMap, which is where the images are looked up and the missing ones reported.
    const tTestLogFile log;
    fControl->ShowMap(1);
    // Terrain frames fill 0 to 23, so 24 is the grey outline left out of the cast. The check of
    // frame 0 shows that one missing item does not stop the others from loading.
    EXPECT_EQ(fControl->GetNormalHexImages()[24], nullptr);
    EXPECT_EQ(fControl->GetIconImages()[1], nullptr);
    EXPECT_NE(fControl->GetNormalHexImages()[0], nullptr);
    EXPECT_NE(log.Contents().find("GreyScaleHex"), std::string::npos);
    Draw();
    const tPoint16 at = fPanel->HexToScreen(tHexPoint(1, 1));
    EXPECT_EQ(Pixel(at.fX - 2, at.fY + 1), 0) << "no outline";
    // Kind 99 is outside the icon kinds 0 to 17 and comes with no image; drawing it must leave the
    // surface untouched.
    tMetaMapSprite odd(nDatabase::tID(1), 99, tHexPoint(0, 0), tPoint16{300, 300}, 0);
    Clear();
    fControl->DrawSprite(odd, kBounds, nullptr);
    EXPECT_EQ(Pixel(300, 300), 0);
}

TEST_F(MapControlTest, TheArrowDrawsAtZoomsZeroAndOneAndAdvancesUnseenAtTwo)
{
    fControl->ShowMap(1);
    fPanel->QueueArrow(Move(tHexPoint(2, 2), tHexPoint(2, 1), 2000));
    // Only the frame clock moves here. The arrow's clock stays at 1000, so the arrow is made with
    // its full 2000 still ahead.
    TickAt(100000);
    ASSERT_NE(fControl->GetArrow(), nullptr);
    Draw();
    const tPoint16 at = fControl->GetArrow()->GetScreenPosition();
    EXPECT_EQ(Pixel(at.fX + 1, at.fY + 1), 0x7FFF) << "the arrow's frame, untinted (its palette)";
    // Hiding the map drops the arrow's sprites but keeps the arrow, so its time and destination
    // outlast the hiding. ShowMap builds the sprites again.
    fControl->HideMap();
    EXPECT_EQ(fControl->GetArrow()->GetSpriteCount(), 0u) << "hidden: no sprites";
    EXPECT_FALSE(fUI.mIsShown(tCompassRose::kScene));
    fControl->ShowMap(1);
    EXPECT_EQ(fControl->GetArrow()->GetSpriteCount(), 6u) << "shown: rebuilt";
    EXPECT_EQ(fUI.mCount("overlay MapCompass 800x800"), 2u);
    fControl->ChangeZoom(-1);
    Draw();
    const tPoint16 tiny = fControl->GetArrow()->GetScreenPosition();
    // The pixel where the arrow would show, taken at zoom 2 as the reference for the next draw.
    const uint16_t under = Pixel(tiny.fX + 1, tiny.fY + 1);
    // 1000 of 2000 gives 50 percent. No tick follows, so it is the draw itself that moves the
    // arrow on.
    fArrowNow += 1000;
    Draw();
    EXPECT_EQ(fControl->GetArrow()->GetPercent(), 50u) << "it still advances";
    EXPECT_EQ(Pixel(tiny.fX + 1, tiny.fY + 1), under) << "but is not drawn";
    // The clock now reads 3000, exactly the end time. The time left is 0, which no longer counts
    // as running, so this draw deletes the arrow.
    fArrowNow += 1000;
    Draw();
    EXPECT_EQ(fControl->GetArrow(), nullptr) << "deleted when it ends";
}

TEST_F(MapControlTest, TheProgramsRegistryMakesTheMapControlForItsWidgetClass)
{
    // Set while the program's statics are initialised, by kMapControlRegistered in
    // MetaMapControlPlace.cpp, so no call is needed first.
    EXPECT_TRUE(nMetaClient::IsMapControlRegistered());
    RegisterWidgetClasses();
    std::unique_ptr<tObjBase> made(CallCreator(tMetaMapControl::kWidgetClass));
    EXPECT_NE(dynamic_cast<tMetaMapControl*>(made.get()), nullptr);
    // A late class may not take the name of a widget class that is already there; the call reports
    // false.
    EXPECT_FALSE(RegisterLateWidgetClass("Gauge", [] { return static_cast<tObjBase*>(new tMetaMapControl); }));
}

}  // namespace nMetaMapControlTest
