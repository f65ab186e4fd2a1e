/*
 * Checks the on-screen markers and readouts of ships against exact pixels, rectangles and recorded
 * texts. Each test starts with three ships in one entity manager, gives the overlay a list of
 * off-screen points or entity rectangles, and calls one draw method of the marker object. Shapes
 * land on a locked 16-bit surface, while texts go to the fake services' log. The services pointer,
 * the cached settings and the icon sheet are shared by the whole process, so the fixture sets them
 * before each test and resets them after. A reference ship has to be set in the manager before
 * anything is drawn.
 */
#include "battle/screen/BattleMarkers.h"

#include "CORE/vxr3d/glsurface/testing/GuardedSurface.h"
#include "app/INIMgr.h"
#include "battle/screen/OffscreenIconSheet.h"
#include "battle/screen/interface_tests/FakeOverlayServices.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityFakes.h"
#include "platform/testing/FolderTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nBattleMarkersTest {

using namespace tState_Namespace_Tactical;
using nOverlayTest::tFakeOverlayServices;
using nSurfaceTest::tGuardedSurface;

constexpr int32_t kPlayer = 1100;
constexpr int32_t kEnemy = 1101;
constexpr int32_t kOther = 1102;

// The player's ship at the origin and two others 1000 and 500 units away along x, each
// of radius 10; an identity screen matrix with the look point at the window's centre.
class BattleMarkersTest : public testing::Test {
protected:
    // The cached settings are dropped before the services go in, so nothing read by an earlier
    // test survives. The surface has to be locked because drawing on an unlocked one leaves no
    // pixels. If the lock fails, the test framework skips the test body but still runs TearDown.
    void SetUp() override
    {
        ResetOverlaySettingsForTesting();
        SetOverlayServices(&fServices);
        ASSERT_TRUE(fSurface->mLock());
        OffscreenIconSheet().Load(*fSurface.mGet());
        fPlayer = Ship(kPlayer, 0.0f, "Cruiser");
        fEnemy = Ship(kEnemy, 1000.0f, "Destroyer");
        fOther = Ship(kOther, 500.0f, "Frigate");
        fFrame.fViewport = {0, 0, 800, 600};
        fFrame.fHudMode = 1;
        fFrame.fHudColourA = tGLColor{0, 255, 0, 255};
        fFrame.fHudColourB = tGLColor{255, 0, 0, 255};
        fFrame.fHasLook = true;
        fFrame.fLook = tVector3(400.0f, 300.0f, 0.0f);
    }
    // The services object is a member of the fixture and dies with it, so the process-wide pointer
    // to it is cleared here. Without that, a later test could reach a destroyed object.
    void TearDown() override
    {
        fWorld.fManager.RemoveAllEntities();
        fSurface->mUnlock();
        OffscreenIconSheet().Release();
        SetOverlayServices(nullptr);
        ResetOverlaySettingsForTesting();
    }
    // Creates a ship and hands it to the manager; the fixture keeps a plain pointer and never
    // deletes it. A function that returns a value cannot use the ASSERT macros, so a failed
    // insertion is reported with EXPECT and the pointer is returned all the same.
    tEntityShip* Ship(int32_t id, float x, const char* className)
    {
        auto* ship = new tEntityShip(fWorld.fManager);
        ship->fID = id;
        ship->SetRadius(10.0f);
        // The qualified call runs tEntity's own version directly, whatever the ship class may
        // override.
        ship->tEntity::SetPosition(tVector3(x, 0.0f, 0.0f));
        ship->SetClassName(className);
        // At this level a ship is labelled with its class name, which is why the expected texts
        // read "Destroyer" and "Frigate".
        ship->SetIntelligenceLevel(2);
        ship->AddProperty(2);
        EXPECT_TRUE(fWorld.fManager.AddEntity(ship));
        return ship;
    }
    // Takes the wanted screen position and stores it multiplied by w, so that dividing by w gives
    // x and y back. With the default w of 1 the stored values are the pixels themselves; a
    // negative z places the point behind the eye.
    void Offscreen(tEntity* entity, float x, float y, float z = 0.0f, float w = 1.0f)
    {
        fOffscreen.Append(tOffscreenEntry{entity, x * w, y * w, z, w});
    }
    nEntityTest::tWorld fWorld;
    tFakeOverlayServices fServices;
    // Rows of 1600 bytes hold 800 pixels of two bytes each, with no padding between rows.
    tGuardedSurface fSurface{800, 600, 1600};
    tMarkerFrame fFrame;
    tOffscreenList fOffscreen{16};
    tScreenRectList fMarkerRects{16};
    tScreenRectList fEntityRects{16};
    tEntityShip* fPlayer = nullptr;
    tEntityShip* fEnemy = nullptr;
    tEntityShip* fOther = nullptr;
    // Declared after fWorld because it is built from that world's manager: members are constructed
    // in order of declaration and destroyed in reverse.
    tBattleMarkers fMarkers{fWorld.fManager};
};

// With no player's ship there is nothing to measure from, so the draw call must leave the
// rectangle list empty even though an off-screen entry is waiting.
TEST_F(BattleMarkersTest, NoReferenceShipNoMarkers)
{
    Offscreen(fEnemy, 100.0f, 100.0f);
    fMarkers.DrawMarkers(*fSurface.mGet(), fFrame, fOffscreen, fMarkerRects);
    EXPECT_EQ(fMarkerRects.begin(), fMarkerRects.end());
    // A ship once found stays the reference while the player has none.
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(kPlayer));
    EXPECT_EQ(fMarkers.GetReferenceShip(), fPlayer);
    // Accepts either a successful call or a manager that is left without a player's ship; both
    // bring about the state the next line needs.
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(-1) || fWorld.fManager.GetPlayerShip() == nullptr);
    EXPECT_EQ(fMarkers.GetReferenceShip(), fPlayer);
}

TEST_F(BattleMarkersTest, TheBoxTheLabelAndTheMarkerRectangle)
{
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(kPlayer));
    Offscreen(fEnemy, 100.0f, 100.0f);
    fMarkers.DrawMarkers(*fSurface.mGet(), fFrame, fOffscreen, fMarkerRects);
    ASSERT_EQ(fMarkerRects.end() - fMarkerRects.begin(), 1);
    const tScreenRectEntry& marker = *fMarkerRects.begin();
    // Box 79..122 x 88..113; the label block right of it past the side icon: "98.0" over
    // "Destroyer" (54 wide, 20 high) from 133.
    EXPECT_EQ(marker, (tScreenRectEntry{79, 88, 133 + 54, 113, 100, 100, kEnemy}));
    // The range runs from hull to hull and is shown in tenths: 1000 units less two radii of 10 is
    // 980, which reads "98.0".
    EXPECT_EQ(fServices.Texts(), (std::vector<std::string>{"text '98.0' 133,98 00FF00"}));
    EXPECT_NE(std::find(fServices.fLog.begin(), fServices.fLog.end(), "class 'Destroyer' 79,99,116,117"),
              fServices.fLog.end());
    // The health bar's frame in half the colour at (82, 95)-(119, 99).
    EXPECT_EQ(fSurface.mPixel(82, 95), 0x03E0);
    EXPECT_EQ(fSurface.mPixel(118, 98), 0x03E0);
}

TEST_F(BattleMarkersTest, OutsideTheViewTheMarkerIsPinnedToTheBorder)
{
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(kPlayer));
    // Far right on the look point's row, and straight behind the eye.
    Offscreen(fEnemy, 2000.0f, 300.0f);
    Offscreen(fOther, 400.0f, 300.0f, -5.0f, 1.0f);
    fMarkers.DrawMarkers(*fSurface.mGet(), fFrame, fOffscreen, fMarkerRects);
    ASSERT_EQ(fMarkerRects.end() - fMarkerRects.begin(), 2);
    // Rectangles follow the order of the off-screen list, so the first one belongs to the ship on
    // the far right.
    const tScreenRectEntry& right = fMarkerRects.begin()[0];
    EXPECT_EQ(right.fCentreX, 800);
    EXPECT_EQ(right.fCentreY, 300);
    EXPECT_EQ(right.fRight, 800) << "the box is kept in the viewport";
    // The label goes left of the box, right-aligned to the block.
    EXPECT_LT(right.fLeft, 757 - 9);
    const std::vector<std::string> texts = fServices.Texts();
    ASSERT_EQ(texts.size(), 2u);
    // The box is 43 wide and ends at 800, so it starts at 757. The text's right edge is 757 - 9 -
    // 2 = 746, and four letters of 6 pixels put its start at 722.
    EXPECT_EQ(texts[0], "text '98.0' " + std::to_string(757 - 9 - 2 - 0 - 24) + ",298 00FF00");
    EXPECT_TRUE(fSurface.mCheck());
}

TEST_F(BattleMarkersTest, TheHoveredMarkerIsDrawnLastAndHidesTheOthersRangeNextFrame)
{
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(kPlayer));
    Offscreen(fEnemy, 100.0f, 100.0f);
    Offscreen(fOther, 300.0f, 300.0f);
    // Only the id has to match an entry for the marker to count as hovered here; the tiny
    // rectangle is nowhere near the marker's real place at (100, 100).
    const tScreenRectEntry hovered{0, 0, 1, 1, 0, 0, kEnemy};
    fFrame.fHoveredMarker = &hovered;
    fMarkers.DrawMarkers(*fSurface.mGet(), fFrame, fOffscreen, fMarkerRects);
    EXPECT_TRUE(fMarkers.IsHighlighted());
    // Two rectangles come from the normal pass and a third from drawing the hovered marker again,
    // so its id appears twice in the list.
    ASSERT_EQ(fMarkerRects.end() - fMarkerRects.begin(), 3);
    EXPECT_EQ(fMarkerRects.begin()[2].fEntityId, kEnemy);
    std::vector<std::string> texts = fServices.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].substr(0, 11), "text '98.0'") << "HUD mode 1 shows the range alone";
    EXPECT_EQ(texts[2], texts[0]) << "the hovered one again, on top";
    // The log only grows, so it is emptied before the second frame; otherwise the indices below
    // would still point at the first frame's texts. The highlight left by the first call is what
    // the second one starts from.
    fServices.fLog.clear();
    fMarkerRects.Clear();
    fMarkers.DrawMarkers(*fSurface.mGet(), fFrame, fOffscreen, fMarkerRects);
    texts = fServices.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1].substr(0, 8), "text '' ") << "the others show no range while one is hovered";
}

TEST_F(BattleMarkersTest, TheTargetReadoutByHudMode)
{
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(kPlayer));
    fPlayer->SetTargetID(kEnemy);
    // At a distance of 20 the two radii of 10 use up the whole gap, so the range is exactly zero.
    fEnemy->tEntity::SetPosition(tVector3(20.0f, 0.0f, 0.0f));
    fEntityRects.Append(tScreenRectEntry{100, 100, 140, 140, 120, 120, kEnemy});
    fEntityRects.Append(tScreenRectEntry{300, 300, 400, 350, 350, 325, kOther});
    fEntityRects.Append(tScreenRectEntry{500, 500, 540, 540, 520, 520, kPlayer});
    // The fake's local team is 0, and the value 2 for this pair is what makes the target read as
    // allied. The other ship is moved to team 3, which has no entry and so gets relation 0.
    fServices.fRelations[{0, -1}] = 2;
    fOther->fTeam = 3;
    fMarkers.DrawTargetReadout(*fSurface.mGet(), fFrame, fEntityRects);
    std::vector<std::string> texts = fServices.Texts();
    // A 40-pixel entity gets a 43-pixel bar from 99; range 0 at speed 0 reads " 0.0".
    ASSERT_EQ(texts.size(), 2u);
    // Thirteen letters are 78 pixels wide; centred on 120 they start at 81, one row below the
    // entity's bottom edge at 140.
    EXPECT_EQ(texts[0], "text 'Destroyer 0.0' 81,141 00FF00");
    EXPECT_EQ(texts[1], "text 'Allied' " + std::to_string(99 + 43 - 36) + ",83 00FF00");
    EXPECT_EQ(fSurface.mPixel(99, 95), 0x03E0) << "the bar's frame";
    EXPECT_EQ(fSurface.mPixel(141, 95), 0x03E0);
    // The player's sensors hold no lock: the corner brackets in colour B, shaking (the
    // turn's impulse is half way, so the rows stay and the columns walk outward).
    EXPECT_EQ(fSurface.mPixel(104, 104), 0x001F);
    EXPECT_EQ(fSurface.mPixel(111, 104), 0x001F);
    EXPECT_EQ(fSurface.mPixel(112, 104), 0);
    EXPECT_EQ(fSurface.mPixel(105, 105), 0x001F);
    fServices.fLog.clear();
    // Mode 1 gave texts for the target alone; mode 2 gives two texts for each entity except the
    // reference ship, hence four.
    fFrame.fHudMode = 2;
    fServices.fGerman = true;
    fFrame.fHardware = true;
    // Wipes the brackets of the first call; otherwise the check for no brackets would find the old
    // pixels.
    fSurface->mFillRect(0, nullptr);
    fMarkers.DrawTargetReadout(*fSurface.mGet(), fFrame, fEntityRects);
    texts = fServices.Texts();
    ASSERT_EQ(texts.size(), 4u) << "every entry but the reference ship";
    // The expected text holds the umlaut as the single byte FC, so the nine-letter word takes nine
    // bytes of the 16 compared. The escape ends at the "n" because that is not a hexadecimal
    // digit.
    EXPECT_EQ(texts[1].substr(0, 16), "text 'Verb\xFCndet'");
    EXPECT_EQ(fSurface.mPixel(104, 104), 0) << "no brackets on a hardware view";
    EXPECT_EQ(texts[3].substr(0, 26), "text 'keine Zielerfassung'") << "the other ship is not allied";
}

TEST_F(BattleMarkersTest, TheHoverReadout)
{
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(kPlayer));
    fOther->tEntity::SetPosition(tVector3(20.0f, 0.0f, 0.0f));
    const tScreenRectEntry hovered{300, 300, 340, 320, 320, 310, kOther};
    fFrame.fHoveredEntity = &hovered;
    fMarkers.DrawHoverReadout(*fSurface.mGet(), fFrame);
    // The fake puts quotes around the whole text, so the quote after "Frigate" belongs to the text
    // itself. Its eleven letters are 66 wide and start at 320 - 33 = 287.
    EXPECT_EQ(fServices.Texts(), (std::vector<std::string>{"text 'Frigate'0.0' 287,321 00FF00"}));
    EXPECT_EQ(fSurface.mPixel(300, 300), 0xF800) << "the red frame";
    // The target gets no hover readout; a hardware view no frame.
    fServices.fLog.clear();
    fPlayer->SetTargetID(kOther);
    fMarkers.DrawHoverReadout(*fSurface.mGet(), fFrame);
    EXPECT_TRUE(fServices.Texts().empty());
}

TEST_F(BattleMarkersTest, TheModelScaleUnderTheTargetWhenSwitchedOn)
{
    nPlatform::tTestFolder folder;
    folder.Write("VQX.INI", "[Models]\nDisplayScale=3\n");
    tINIMgr settings;
    ASSERT_NE(settings.mOpen((folder / "VQX.INI").c_str()), nullptr);
    // The settings must be in place before the draw call, since a value is read once and then kept
    // until the fixture resets it.
    fServices.fSettings = &settings;
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(kPlayer));
    fPlayer->SetTargetID(kEnemy);
    fEnemy->LoadModel("enemy.mod");
    ASSERT_NE(fEnemy->GetModel(), nullptr);
    fEntityRects.Append(tScreenRectEntry{100, 100, 140, 140, 120, 120, kEnemy});
    fMarkers.DrawTargetReadout(*fSurface.mGet(), fFrame, fEntityRects);
    const std::vector<std::string> texts = fServices.Texts();
    ASSERT_FALSE(texts.empty());
    // The scale line comes last, ten rows below the name line at 141. Three letters are 18 wide,
    // so centring on 120 gives 120 - 9 = 111.
    EXPECT_EQ(texts.back(), "text '1.0' 111,151 FFFFFF");
}

}  // namespace nBattleMarkersTest
