// The mission map display in a real window under the virtual display: the sample tree's
// "InterceptMap" (the description its skirmish plug-in gives) in a 300 x 300 area of the
// stage, with the sample data's "MapIcons" sprites. Shown collapsed it is the red cross
// at its centre; opened, it grows over frames to the full square: the grey grid, each
// icon's sprite colour at its cell centre, the white outline. The X server's pointer on
// the sun shows its label beside the pointer; collapsing it again leaves the cross. Each
// point is checked on the window read back (and kept as a PNG), and a second run in the
// process sees the same.
#include "QvTestPaths.h"
#include "Vantor/UI/Surface/Surface.h"
#include "app/GameStateMgr.h"
#include "missions/testing/SampleScriptTestSupport.h"
#include "platform/testing/ForeignWindowTestSupport.h"
#include "states/MapDisplay.h"
#include "ui/HoverText.h"
#include "ui/testing/WidgetWindowTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace nMapDisplayWindowTest {

using nTesting::tScreenshot;
using nWidgetWindowTest::Near;

constexpr uint32_t kRed = 0xFF0000, kGrey = 0x323232, kWhite = 0xFFFFFF;
// The display's area on the 320 x 320 stage, and its centre.
constexpr int32_t kLeft = 10, kTop = 10, kSide = 300;

// A 15-bit colour as the window gives it back.
uint32_t Rgb(uint16_t colour)
{
    const auto channel = [colour](int shift) { return static_cast<uint32_t>((colour >> shift) & 0x1F) << 3; };
    return channel(10) << 16 | channel(5) << 8 | channel(0);
}

// The one colour of the sprite of the icon type, drawn alone into a small surface.
std::optional<uint32_t> SpriteColour(int32_t iconType)
{
    const uint32_t id = gCastMgr.mFindByName(tString(tMapDisplay::IconName(iconType)));
    if (id == 0)
        return std::nullopt;
    const void* sprite = gCastMgr.mLockSprite(id);
    std::vector<uint16_t> pixels(20 * 20, 0);
    tSurface surface(pixels.data(), 0, 0, 20, 20, 40, 0, 0);
    const bool drawn = sprite != nullptr && surface.mDrawSprite(sprite, 10, 10, nullptr, 0, 1);
    gCastMgr.mUnlockSprite(id);
    for (const uint16_t pixel : pixels)
        if (drawn && pixel != 0)
            return Rgb(pixel);
    return std::nullopt;
}

// Some pixel of the 9 x 9 box around the point in the colour.
bool ColourAround(const tScreenshot& shot, const tMapDisplay::tCellPoint& at, uint32_t colour)
{
    for (int32_t y = at.fY - 4; y <= at.fY + 4; ++y)
        for (int32_t x = at.fX - 4; x <= at.fX + 4; ++x)
            if (Near(shot.At(x, y), colour))
                return true;
    return false;
}

int WhitePixels(const tScreenshot& shot, const tRect16& box)
{
    int count = 0;
    for (int32_t y = box.fTop; y < box.fBottom; ++y)
        for (int32_t x = box.fLeft; x < box.fRight; ++x)
            count += Near(shot.At(x, y), kWhite) ? 1 : 0;
    return count;
}

struct tSeen {
    bool fMarker = false;
    int32_t fOpeningFrames = 0;
    bool fGrid = false;
    bool fOutline = false;
    std::vector<bool> fIcons;
    bool fLabel = false;
    std::string fLabelText;
    bool fCollapsed = false;

    bool operator==(const tSeen&) const = default;
};

class MapDisplayWindow : public nWidgetWindowTest::WidgetWindowTest {
protected:
    MapDisplayWindow()
    {
        fStage.fWidth = 320;
        fStage.fHeight = 320;
    }
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        if (IsSkipped())
            return;
        CompileCast({std::string(QV_SOURCE_DIR) + "/data/src/scenes/MapIcons.scene"});
        nSampleScriptTest::tSampleScriptRun intercept("Intercept.scr");
        ASSERT_TRUE(intercept.Loaded());
        const tMissionDescription description = intercept.Description();
        ASSERT_EQ(description.fMaps.size(), 1u);
        fMap = description.fMaps[0];
        ASSERT_EQ(fMap.fName, "InterceptMap");
    }
    void TearDown() override
    {
        fDisplay.Clear();
        tGameStateMgr::SetWindowForTesting(nullptr);
        SetCurrentUIStage(nullptr);
        UISetHoverText("");
        UIResetHoverLabel();
        WidgetWindowTest::TearDown();
    }

    // One frame as the owning screen's overlay gives it: the pointer read, the display's
    // tick, the frame shown.
    void DisplayFrame()
    {
        tGameStateMgr::UpdateMousePosition();
        fDisplay.Tick();
        Frame();
    }
    bool MarkerShown(const tScreenshot& shot) const
    {
        return Near(shot.At(kLeft + kSide / 2, kTop + kSide / 2), kRed) && !GridShown(shot);
    }
    // The grid's rows and columns (every second cell's, 2.3 pixels apart) between icons.
    bool GridShown(const tScreenshot& shot) const
    {
        const tMapDisplay::tCellPoint at = fDisplay.CellCentre(30, 20);
        int grey = 0;
        for (int32_t y = at.fY; y < at.fY + 10; ++y)
            for (int32_t x = at.fX; x < at.fX + 10; ++x)
                grey += Near(shot.At(x, y), kGrey) ? 1 : 0;
        return grey > 30;
    }
    // The square's white outline on its right and bottom edges, between the ends of the
    // grid's lines (which cover the left and top edges, drawn after the outline).
    bool OutlineShown(const tScreenshot& shot) const
    {
        const tRect16 square = fDisplay.mGetSquare();
        int right = 0, bottom = 0;
        for (int32_t i = 0; i < kSide - 10; ++i) {
            right += Near(shot.At(square.fRight - 1, square.fTop + i), kWhite) ? 1 : 0;
            bottom += Near(shot.At(square.fLeft + i, square.fBottom - 1), kWhite) ? 1 : 0;
        }
        return right > kSide / 4 && bottom > kSide / 4;
    }
    std::vector<bool> IconsShown(const tScreenshot& shot)
    {
        std::vector<bool> shown;
        for (const tMapObject& object : fMap.fObjects) {
            // Objects not shown on the map (keep-out areas, ships) have no icon.
            if (!object.fFlag)
                continue;
            const std::optional<uint32_t> colour = SpriteColour(object.fCell.fThirdWord);
            shown.push_back(colour && ColourAround(shot, fDisplay.CellCentre(object.fX, object.fY), *colour));
        }
        return shown;
    }

    tSeen RunOnce(const std::string& prefix)
    {
        tSeen seen;
        uint64_t window = 0;
        tMapDisplay::tCellPoint sun;
        tScreenshot open;
        RunSteps({
            [&] {
                OpenView();
                SetCurrentUIStage(&fStage);
                tGameStateMgr::SetWindowForTesting(tApplication::GetMainWindow());
                window = nTesting::X11WindowOf(tApplication::GetMainWindow()->Id());
                ASSERT_NE(window, 0u);
                // The pointer off the map.
                ASSERT_TRUE(fInput.mMoveTo(window, 315, 315));
                fDisplay.SetMap(&fMap, MakeRect16(kLeft, kTop, kLeft + kSide, kTop + kSide),
                                tPoint16{kLeft + kSide / 2, kTop + kSide / 2});
                fDisplay.Show(2);
                DisplayFrame();
            },
            Until([&] {
                DisplayFrame();
                return MarkerShown(Shot(prefix + "map-marker"));
            }),
            [&] {
                seen.fMarker = true;
                fDisplay.Show(1);
                DisplayFrame();
            },
            Until([&] {
                ++seen.fOpeningFrames;
                DisplayFrame();
                if (fDisplay.mGetAnimation() != tMapDisplay::kNoAnimation)
                    return false;
                open = Shot(prefix + "map-open");
                return GridShown(open) && OutlineShown(open);
            }),
            [&] {
                seen.fGrid = GridShown(open);
                seen.fOutline = OutlineShown(open);
                seen.fIcons = IconsShown(open);
                for (const tMapObject& object : fMap.fObjects)
                    if (tMapDisplay::IconName(object.fCell.fKind) == std::string("MD_Sun"))
                        sun = fDisplay.CellCentre(object.fX, object.fY);
                ASSERT_TRUE(fInput.mMoveTo(window, sun.fX, sun.fY));
            },
            Until([&] {
                DisplayFrame();
                const tRect16 box = UIGetHoverLabelBox();
                if (box.fRight <= box.fLeft)
                    return false;
                const tScreenshot shot = Shot(prefix + "map-hover");
                // The label lies beside the pointer and shows white text there that the
                // open map had not.
                return box.fLeft >= sun.fX && box.fLeft < sun.fX + 40 && box.fTop < sun.fY + 40 &&
                       WhitePixels(shot, box) > WhitePixels(open, box) + 5;
            }),
            [&] {
                seen.fLabel = true;
                seen.fLabelText = UIGetHoverText();
                fDisplay.Show(2);
                DisplayFrame();
            },
            Until([&] {
                DisplayFrame();
                return fDisplay.mGetAnimation() == tMapDisplay::kNoAnimation &&
                       MarkerShown(Shot(prefix + "map-collapsed"));
            }),
            [&] {
                seen.fCollapsed = true;
                fDisplay.Clear();
                fStage.mClearStage();
                SetCurrentUIStage(nullptr);
                tGameStateMgr::SetWindowForTesting(nullptr);
                CloseView();
            },
        });
        return seen;
    }

    tMissionMapDescription fMap;
    tMapDisplay fDisplay;
};

void ExpectTheMapWasShown(const tSeen& seen)
{
    EXPECT_TRUE(seen.fMarker) << "the red cross at the centre";
    EXPECT_GT(seen.fOpeningFrames, 3) << "the opening runs over frames";
    EXPECT_TRUE(seen.fGrid);
    EXPECT_TRUE(seen.fOutline);
    EXPECT_EQ(seen.fIcons, std::vector<bool>(seen.fIcons.size(), true)) << "each icon in its sprite's colour";
    EXPECT_FALSE(seen.fIcons.empty());
    EXPECT_TRUE(seen.fLabel);
    EXPECT_EQ(seen.fLabelText, "MD_Sun");
    EXPECT_TRUE(seen.fCollapsed);
}

std::optional<tSeen>& FirstRun()
{
    static std::optional<tSeen> seen;
    return seen;
}

TEST_F(MapDisplayWindow, TheMapOpensFromItsMarkerWithItsIconsAndLabelsTheSunUnderThePointer)
{
    const tSeen seen = RunOnce("mapdisplay_first_");
    for (const auto& box : fBoxes.fBoxes)
        ADD_FAILURE() << "message box: " << box.fText;
    ExpectTheMapWasShown(seen);
    FirstRun() = seen;
}

TEST_F(MapDisplayWindow, ASecondRunInTheProcessSeesTheSame)
{
    const tSeen seen = RunOnce("mapdisplay_second_");
    ExpectTheMapWasShown(seen);
    if (FirstRun()) {
        EXPECT_EQ(seen, *FirstRun());
    }
}

}  // namespace nMapDisplayWindowTest
