/*
 * Presents a visual's parts as ship pieces: the simple queries and the draw go straight to the
 * visual, while Meshes turns its indexed polygons into plain vertex lists. The reference taken in
 * the constructor is given back in the destructor, which deletes the visual if it was the last.
 */
#include "entity/draw/BrokenModel.h"

#include "CORE/vxr3d/view3d/View3DTypes.h"
#include "entity/draw/EntityDrawing.h"
#include "fx/present/Visual3D.h"

#include <new>

tBrokenModel::tBrokenModel(t3DVisual& visual) : fVisual(visual)
{
    fVisual.mAddRef();
}

tBrokenModel::~tBrokenModel()
{
    if (fVisual.mRelease())
        delete &fVisual;
}

int32_t tBrokenModel::Count() const
{
    return fVisual.mGetPartCount();
}

float tBrokenModel::Radius() const
{
    return fVisual.mGetRadius();
}

bool tBrokenModel::Centre(int32_t piece, tVector3& out) const
{
    return fVisual.mGetPartCentre(&out, piece);
}

bool tBrokenModel::NamedPoint(const char* name, tVector3& out) const
{
    return fVisual.mGetPoint(&out, name);
}

bool tBrokenModel::Meshes(int32_t piece, std::vector<std::vector<tVector3>>& meshes) const
{
    const tViewPolygon* const* polygons = nullptr;
    int32_t count = 0;
    const tVector3* vertices = nullptr;
    // A failure returns before the clear, so the caller's meshes stay as they were.
    if (!fVisual.mGetPartPolygons(piece, &polygons, &count, &vertices, nullptr) || polygons == nullptr ||
        vertices == nullptr)
        return false;
    meshes.clear();
    for (int32_t i = 0; i < count; ++i) {
        const tViewPolygon* polygon = polygons[i];
        // A skipped polygon leaves no empty mesh, so a mesh's index can be lower than its
        // polygon's.
        if (polygon == nullptr || polygon->fVertexRefs == nullptr)
            continue;
        std::vector<tVector3>& mesh = meshes.emplace_back();
        // Corners index the part's vertex array: references 4, 7, 2 copy vertices 4, 7 and 2 in
        // that order.
        for (int32_t corner = 0; corner < polygon->fVertexCount; ++corner)
            mesh.push_back(vertices[polygon->fVertexRefs[corner].fIndex]);
    }
    return true;
}

void tBrokenModel::DrawPiece(tView3D* view, int32_t piece, int32_t style)
{
    fVisual.mDrawPart(view, piece, style);
}

tShipPieces* tEntityDrawing::MakeBrokenModel(t3DVisual& visual)
{
    return new (std::nothrow) tBrokenModel(visual);
}
