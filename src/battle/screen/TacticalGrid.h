#pragma once
// The square line grid on the battle plane (z = 0) around the camera's look point. Around
// each hypermass of the hazard table the straight lines are cut out of a window of 4 by 4
// cells and a mesh that dips below the plane shows the gravity well. Everything is rebuilt
// on every draw; nothing carries from one frame to the next.
#include "CORE/vxr3d/math/Vector3.h"

#include <array>
#include <cstdint>

class tEntityMgr;
class tView3D;

namespace tState_Namespace_Tactical {

// The run-time library's floor and pow, taken in double precision.
float FloorFloat(float value);
float PowFloat(float base, float exponent);
float SquareFloat(float value);

// What one draw of the grid shares with its wells: the cell count and sizes and the grid
// rectangle.
struct tGridLayout {
    int32_t fCells = 0;
    float fCellWidth = 0.0f;
    float fCellHeight = 0.0f;
    float fX0 = 0.0f;
    float fY0 = 0.0f;
    float fX1 = 0.0f;
    float fY1 = 0.0f;
};

// The well mesh: 17 by 17 points (row i, column j), one array shared by every well and
// refilled for each well drawn.
constexpr int32_t kGridWellMeshSize = 17;
using tGridWellMesh = std::array<std::array<tVector3, kGridWellMeshSize>, kGridWellMeshSize>;
tGridWellMesh& GridWellMesh();

// Emits the segment p-q unless both ends lie strictly beyond the same side of the grid
// rectangle.
void DrawClippedSegment(tView3D* view, const tVector3& p, const tVector3& q, const tGridLayout& grid);

struct tGridWell {
    // The window starts two cells before the cell holding the well and spans four: the
    // well lies in its third cell.
    void Init(float x, float y, const tGridLayout& grid);
    // Corner 0 is (x0, y0), any other (x1, y1).
    void GetCorner(int32_t corner, float& x, float& y) const;
    // The mesh, rows and columns 0, 4, 8 and 12 across the window: at most 128 segments.
    void Draw(tView3D* view, const tGridLayout& grid) const;

    float fWellX = 0.0f;
    float fWellY = 0.0f;
    float fX0 = 0.0f;
    float fY0 = 0.0f;
    float fX1 = 0.0f;
    float fY1 = 0.0f;
};

class tTacticalGrid {
public:
    static constexpr int32_t kMaxWells = 16;

    // Each component clamped to 0..1.
    void SetColor(float red, float green, float blue);
    // The grid around the centre's x and y, cut around the hypermasses of the entities'
    // hazard table (searched up to its first empty slot). Nothing with a null view.
    void Draw(tView3D* view, const tVector3& centre, const tEntityMgr& entities);
    // One straight line from a to b, cut around the well windows it crosses.
    void DrawHorizontalLine(tView3D* view, float a, float b, float y) const;
    void DrawVerticalLine(tView3D* view, float a, float b, float x) const;

    const tGridLayout& Layout() const { return fLayout; }

    int32_t fCells = 30;
    float fCellWidth = 10.0f;
    float fCellHeight = 10.0f;
    tVector3 fColour{0.2f, 0.2f, 0.2f};
    float fBrightness = 1.0f;
    std::array<tGridWell, kMaxWells> fWells{};
    int32_t fWellCount = 0;

private:
    void FindWells(const tEntityMgr& entities);

    tGridLayout fLayout;
};

}  // namespace tState_Namespace_Tactical
