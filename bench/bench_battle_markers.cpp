// The battle overlay's entity markers: DrawMarkers over 200 ships off the screen (each
// pinned to the border, with its box and side icon from the sample tree's icon sheet, a
// health bar, the class text in "Sans8" and the range text) on an 800 x 600 5-6-5
// surface, against a plain loop doing the same blits and texts at the same places with
// the font and the text context made once a frame, in the same run; nothing else holds
// the font. Goal: at most 1.5 times.
#include "CORE/vxr3d/glsurface/GLPixFmt.h"
#include "CORE/vxr3d/glsurface/SysMemSurf.h"
#include "QvTestPaths.h"
#include "Ratio.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/UI/Text/BitmapFont.h"
#include "Vantor/UI/Text/GLDC.h"
#include "battle/screen/BattleMarkers.h"
#include "battle/screen/BattleOverlay.h"
#include "battle/screen/MarkerNames.h"
#include "battle/screen/OffscreenIconSheet.h"
#include "battle/screen/OverlayPixels.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/FlightTestSupport.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace tState_Namespace_Tactical;

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr int32_t kShips = 200;
constexpr int32_t kOwn = nShipTest::tFlightWorld::kLocalID;

// One plain marker: the box, the label's top left and the texts, where DrawMarkers put
// them.
struct tPlainMarker {
    tGLRect fBox;
    int32_t fTextX = 0;
    int32_t fTextY = 0;
    tEntity* fEntity = nullptr;
    std::u16string fClass;
};

void BM_DrawMarkers(benchmark::State& state)
{
    SetCRTFileRootForTesting(QV_SAMPLE_DATA_DIR);
    std::vector<uint16_t> bits(kWidth * kHeight);
    tSysMemSurf surface;
    if (!surface.mCreate(tGLPixFmt(kPixFmtRGB565), kWidth, kHeight, 2 * kWidth,
                         reinterpret_cast<uint8_t*>(bits.data())) ||
        !surface.mLock()) {
        state.SkipWithError("no surface");
        return;
    }
    tOffscreenIconSheet& sheet = OffscreenIconSheet();
    sheet.Load(surface);
    if (!sheet.IsLoaded() || tBitmapFont::Find("Sans8") != nullptr) {
        state.SkipWithError("no icon sheet in the sample tree, or a font held already");
        return;
    }
    // The player's ship at the origin, the others around it, their projections outside
    // the view on all four sides.
    nShipTest::tFlightWorld world;
    world.AddShip(kOwn)->SetClassName("CA-V");
    world.fManager.SetPlayersShip(kOwn);
    tOffscreenList offscreen(kShips + 1);
    for (int32_t i = 0; i < kShips; ++i) {
        tEntityShip* ship = world.AddShip(kOwn + 1 + i, tVector3(static_cast<float>(100 + i), 50.0f, 0.0f));
        ship->SetClassName(i % 2 == 0 ? "CL-D" : "FF-V");
        // By fours round the view: left, right, above, below.
        const float along = static_cast<float>(i / 4) * 16.0f;
        const float x[4] = {-300.0f, 1100.0f, along, along};
        const float y[4] = {along * 0.75f, along * 0.75f, -300.0f, 900.0f};
        offscreen.Append(tOffscreenEntry{ship, x[i % 4], y[i % 4], 0.0f, 1.0f});
    }
    tMarkerFrame frame;
    frame.fViewport = {0, 0, kWidth, kHeight};
    frame.fHudMode = 1;
    frame.fHudColourA = tGLColor{0, 255, 0, 255};
    frame.fHudColourB = tGLColor{255, 0, 0, 255};
    frame.fHasLook = true;
    frame.fLook = tVector3(400.0f, 300.0f, 0.0f);
    tBattleMarkers markers(world.fManager);
    tScreenRectList rects(kShips + 1);

    // The plain side's places: those DrawMarkers gives (box from the marker's point, the
    // label right of it or, near the right edge, left of it).
    markers.DrawMarkers(surface, frame, offscreen, rects);
    std::vector<tPlainMarker> plain;
    tOverlayServices& services = OverlayServices();
    for (const tScreenRectEntry& entry : rects) {
        tPlainMarker marker;
        marker.fBox = tGLRect{entry.fCentreX - tBattleMarkers::kBoxLeft, entry.fCentreY - tBattleMarkers::kBoxTop,
                              entry.fCentreX + tBattleMarkers::kBoxRight, entry.fCentreY + tBattleMarkers::kBoxBottom};
        KeepRectInViewport(frame.fViewport, marker.fBox);
        const bool left = entry.fLeft < marker.fBox.fLeft;
        marker.fTextX = left ? entry.fLeft : marker.fBox.fRight + 11;
        marker.fTextY = marker.fBox.fTop + 10;
        tEntity* entity = world.fManager.GetEntity(entry.fEntityId);
        marker.fEntity = entity;
        const char* name = entity->AsShipObject()->GetClassName();
        for (const char* c = name; *c != '\0'; ++c)
            marker.fClass.push_back(static_cast<unsigned char>(*c));
        plain.push_back(std::move(marker));
    }
    const uint16_t black = static_cast<uint16_t>(PackColor(*surface.mGetPixFmt(), tGLColor{0, 0, 0, 255}));
    const tGLRect view = frame.fViewport;
    const tVector3 own = world.fManager.GetPlayerShip()->GetPosition();
    nBench::Ratio(
        state,
        [&] {
            rects.Clear();
            markers.DrawMarkers(surface, frame, offscreen, rects);
            benchmark::DoNotOptimize(bits.data());
        },
        [&] {
            // Font and text context made once for the frame.
            tBitmapFont* font = tBitmapFont::Load("Sans8");
            if (font == nullptr)
                return;
            tGLDC dc;
            dc.mSetSurface(&surface);
            dc.mSetTextFlags(10);
            tGLColor previous;
            dc.mSetForeColor(&previous, &frame.fHudColourA);
            for (const tPlainMarker& m : plain) {
                const tGLRect& box = m.fBox;
                const int32_t top = box.fBottom - tOffscreenIconSheet::kRowHeight;
                sheet.mDrawPart(&surface, &view, box.fLeft, top, 0, 0, tOffscreenIconSheet::kBoxWidth,
                                tOffscreenIconSheet::kRowHeight);
                sheet.mDrawPart(&surface, &view, box.fLeft + 41, top, tOffscreenIconSheet::kBoxWidth, 0,
                                tOffscreenIconSheet::kIconWidth, tOffscreenIconSheet::kRowHeight);
                DrawHealthBar(surface, tGLRect{box.fLeft + 3, box.fTop + 7, box.fLeft + 40, box.fTop + 11},
                              frame.fHudColourA, MarkerHealthFraction(*m.fEntity));
                const tGLRect classRect{box.fLeft, box.fTop + 11, box.fLeft + 37, box.fTop + 29};
                tBitmapFont::DrawText(&surface, font, 37, classRect.fLeft, classRect.fTop, black, 1, 4,
                                      m.fClass.c_str(), -1, &classRect, nullptr, true);
                // The range in tenths from the player's ship, as the label shows it.
                char range[32];
                std::snprintf(range, sizeof range, "%.1f",
                              static_cast<double>((m.fEntity->GetPosition() - own).mLength()) / 10.0);
                const tGLRect measured = services.mMeasureText(range);
                benchmark::DoNotOptimize(measured);
                dc.mDrawText(m.fTextX, m.fTextY, range, -1, true);
            }
            if (font->mRelease())
                delete font;
            benchmark::DoNotOptimize(bits.data());
        },
        "markers/plain");
    sheet.Release();
    surface.mUnlock();
}
BENCHMARK(BM_DrawMarkers);

}  // namespace
