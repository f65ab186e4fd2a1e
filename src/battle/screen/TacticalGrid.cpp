/*
 * Draws a flat square of grid lines centred on a point and adds a dipping mesh around each
 * hypermass. Each Draw stores the layout first, then collects the wells, whose windows are
 * computed from it, then emits the border and the straight lines, cut recursively around those
 * windows. The well meshes come last and take turns in one static array.
 */
#include "battle/screen/TacticalGrid.h"

#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "entity/core/EntityMgr.h"
#include "entity/props/Astral.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tState_Namespace_Tactical {

namespace {

// e rounded to float: the base of the wells' fall-off.
constexpr float kGridE = 2.71828182845904f;
constexpr float kWellDepth = -20.0f;

}  // namespace

float FloorFloat(float value)
{
    return static_cast<float>(std::floor(static_cast<double>(value)));
}

float PowFloat(float base, float exponent)
{
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

float SquareFloat(float value)
{
    return value * value;
}

// The array is static and holds the points of the last well drawn, so refill it before reading.
tGridWellMesh& GridWellMesh()
{
    static tGridWellMesh mesh{};
    return mesh;
}

// A segment is emitted whole or dropped, not shortened at the border. It only adds vertices, so a
// batch must be open.
void DrawClippedSegment(tView3D* view, const tVector3& p, const tVector3& q, const tGridLayout& grid)
{
    if ((p.fX < grid.fX0 && q.fX < grid.fX0) || (p.fX > grid.fX1 && q.fX > grid.fX1) ||
        (p.fY < grid.fY0 && q.fY < grid.fY0) || (p.fY > grid.fY1 && q.fY > grid.fY1))
        return;
    view->mVertexV(&p);
    view->mVertexV(&q);
}

void tGridWell::Init(float x, float y, const tGridLayout& grid)
{
    fWellX = x;
    fWellY = y;
    // Snapping to whole cells puts the window's edges on grid lines. With cells of 10, x = 37
    // gives floor(3.7) - 2 = 1, so 10 to 50; x = -5 gives floor(-0.5) - 2 = -3, so -30 to 10. Cell
    // sizes must not be zero.
    fX0 = (FloorFloat(x / grid.fCellWidth) - 2.0f) * grid.fCellWidth;
    fY0 = (FloorFloat(y / grid.fCellHeight) - 2.0f) * grid.fCellHeight;
    fX1 = fX0 + 4.0f * grid.fCellWidth;
    fY1 = fY0 + 4.0f * grid.fCellHeight;
}

void tGridWell::GetCorner(int32_t corner, float& x, float& y) const
{
    x = corner == 0 ? fX0 : fX1;
    y = corner == 0 ? fY0 : fY1;
}

void tGridWell::Draw(tView3D* view, const tGridLayout& grid) const
{
    const float sx = grid.fCellWidth / 4.0f;
    const float sy = grid.fCellHeight / 4.0f;
    const float diagonal = std::sqrt(SquareFloat(fX1 - fX0) + SquareFloat(fY1 - fY0));
    tGridWellMesh& mesh = GridWellMesh();
    float y = fY0;
    for (auto& row : mesh) {
        float x = fX0;
        for (tVector3& point : row) {
            // Squared distance over the window's diagonal sets the fall-off. With cells of 10 the
            // diagonal is about 56.6: at the well z is -20, and 10 units away about -20 / e^1.77 =
            // -3.4.
            const float spread = (SquareFloat(x - fWellX) + SquareFloat(y - fWellY)) / diagonal;
            point = {x, y, kWellDepth / PowFloat(kGridE, spread)};
            x += sx;
        }
        y += sy;
    }
    if (!view->mBegin(1))
        return;
    // Steps of 4 pick the cell lines, and k walks the quarter cells between them so that they can
    // curve. Row and column 16 serve only as end points; this window leaves the straight lines on
    // its own edges uncut.
    for (std::size_t i = 0; i < 16; i += 4)
        for (std::size_t j = 0; j < 16; j += 4)
            for (std::size_t k = 0; k < 4; ++k) {
                DrawClippedSegment(view, mesh[i][j + k], mesh[i][j + k + 1], grid);
                DrawClippedSegment(view, mesh[i + k][j], mesh[i + k + 1][j], grid);
            }
    view->mEnd();
}

void tTacticalGrid::SetColor(float red, float green, float blue)
{
    // Written so that a NaN component becomes 0.
    auto clamp = [](float value) { return value > 1.0f ? 1.0f : (value >= 0.0f ? value : 0.0f); };
    fColour = {clamp(red), clamp(green), clamp(blue)};
}

void tTacticalGrid::FindWells(const tEntityMgr& entities)
{
    fWellCount = 0;
    for (int32_t slot = 0; slot < tEntityMgr::kHazardSlots && fWellCount < kMaxWells; ++slot) {
        const tEntity* const hazard = entities.GetHazard(slot);
        // An empty slot ends the search, while a hazard of another class is merely passed over.
        if (hazard == nullptr)
            break;
        if (hazard->GetClassType() == tEntity_Astral_Hypermass::kClassType)
            fWells[static_cast<std::size_t>(fWellCount++)].Init(hazard->GetPosition().fX, hazard->GetPosition().fY,
                                                                fLayout);
    }
}

void tTacticalGrid::Draw(tView3D* view, const tVector3& centre, const tEntityMgr& entities)
{
    if (view == nullptr)
        return;
    const float width = static_cast<float>(fCells) * fCellWidth;
    const float height = static_cast<float>(fCells) * fCellHeight;
    fLayout = {fCells,
               fCellWidth,
               fCellHeight,
               centre.fX - width / 2.0f,
               centre.fY - height / 2.0f,
               centre.fX + width / 2.0f,
               centre.fY + height / 2.0f};
    FindWells(entities);
    // The returned value is handed back at the end, even when mBegin fails.
    const int32_t shade = view->mSetShadeMode(3);
    const tMatrix4 identity;
    view->mSetObjectMatrix(&identity);
    view->mColor(fColour.fX * fBrightness, fColour.fY * fBrightness, fColour.fZ * fBrightness);
    view->mBindTexture(0);
    if (view->mBegin(1)) {
        const tGridLayout& g = fLayout;
        view->mVertex(g.fX0, g.fY0, 0.0f);
        view->mVertex(g.fX1, g.fY0, 0.0f);
        view->mVertex(g.fX1, g.fY0, 0.0f);
        view->mVertex(g.fX1, g.fY1, 0.0f);
        view->mVertex(g.fX0, g.fY1, 0.0f);
        view->mVertex(g.fX1, g.fY1, 0.0f);
        view->mVertex(g.fX0, g.fY0, 0.0f);
        view->mVertex(g.fX0, g.fY1, 0.0f);
        // Starts outside the border on a multiple of the cell size, so the lines stay fixed in the
        // world as the centre moves. With 30 cells of 10 and centre x = 3, the left edge is -147;
        // gx runs from -160 to 150, and the test keeps -140 to 150.
        float gx = FloorFloat(g.fX0 / fCellWidth - 1.0f) * fCellWidth;
        float gy = FloorFloat(g.fY0 / fCellHeight - 1.0f) * fCellHeight;
        // Lines exactly on the border are left to it.
        for (int32_t n = 0; n < fCells + 2; ++n) {
            if (g.fX0 < gx && gx < g.fX1)
                DrawVerticalLine(view, g.fY0, g.fY1, gx);
            if (g.fY0 < gy && gy < g.fY1)
                DrawHorizontalLine(view, g.fX0, g.fX1, gy);
            gx += fCellWidth;
            gy += fCellHeight;
        }
        view->mEnd();
    }
    // Each well opens its own batch, so this has to follow mEnd.
    for (int32_t i = 0; i < fWellCount; ++i)
        fWells[static_cast<std::size_t>(i)].Draw(view, fLayout);
    view->mSetShadeMode(shade);
}

namespace {

// A line from a to b at the fixed coordinate `at`, cut by the windows whose span across
// the line holds `at` strictly; span(well) gives a window's (low, high) along the line,
// across(well) its pair across it. Each piece is tested again against all windows.
template <class tAlong, class tAcross, class tEmit>
void CutGridLine(const tTacticalGrid& grid, float a, float b, float at, tAlong along, tAcross across, tEmit emit)
{
    // The window tests below take a as the lower end.
    if (a > b)
        std::swap(a, b);
    for (int32_t i = 0; i < grid.fWellCount; ++i) {
        const tGridWell& well = grid.fWells[static_cast<std::size_t>(i)];
        const auto [acrossLow, acrossHigh] = across(well);
        if (!(acrossLow < at && at < acrossHigh))
            continue;
        const auto [low, high] = along(well);
        if (a >= low && high >= b)
            return;
        // The strict tests keep a piece that ends on an edge from being split there again, so the
        // recursion ends. For -150 to 150 and a window of 10 to 50, the first split gives -150 to
        // 10, which is emitted, and 10 to 150. That one splits at 50 into 50 to 150, emitted, and
        // 10 to 50, dropped as covered.
        if (low > a && b > low) {
            CutGridLine(grid, a, low, at, along, across, emit);
            CutGridLine(grid, low, b, at, along, across, emit);
            return;
        }
        if (high > a && b > high) {
            CutGridLine(grid, high, b, at, along, across, emit);
            CutGridLine(grid, a, high, at, along, across, emit);
            return;
        }
    }
    emit(a, b);
}

struct tWindowX {
    std::pair<float, float> operator()(const tGridWell& well) const { return {well.fX0, well.fX1}; }
};
struct tWindowY {
    std::pair<float, float> operator()(const tGridWell& well) const { return {well.fY0, well.fY1}; }
};

}  // namespace

// Only adds vertex pairs, so the caller must have an mBegin(1) batch open and the wells already
// collected.
void tTacticalGrid::DrawHorizontalLine(tView3D* view, float a, float b, float y) const
{
    CutGridLine(*this, a, b, y, tWindowX{}, tWindowY{}, [view, y](float from, float to) {
        view->mVertex(from, y, 0.0f);
        view->mVertex(to, y, 0.0f);
    });
}

void tTacticalGrid::DrawVerticalLine(tView3D* view, float a, float b, float x) const
{
    CutGridLine(*this, a, b, x, tWindowY{}, tWindowX{}, [view, x](float from, float to) {
        view->mVertex(x, from, 0.0f);
        view->mVertex(x, to, 0.0f);
    });
}

}  // namespace tState_Namespace_Tactical
