#pragma once
// Test support: a recording view opened at 640 x 480 with a pixel-exact projection, so
// that a vertex (x, y, z) lands on surface pixel (x, y) with w = 1, and helpers that
// build polygon lists.
#include "CORE/vxr3d/view3d/testing/RecordingView3D.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

class ViewTest : public ::testing::Test {
protected:
    static constexpr int32_t kWidth = 640;
    static constexpr int32_t kHeight = 480;

    void SetUp() override
    {
        fView.mOpen(kWidth, kHeight);
        fView.mSetPixelOrtho(-1.0f, 1.0f);
        const tMatrix4 identity(1);
        fView.mSetObjectMatrix(&identity);
        fView.mForget();
    }

    // One immediate primitive of the given kind through the given points (z = 0).
    void Draw(int32_t kind, const std::vector<tVector3>& points)
    {
        ASSERT_TRUE(fView.mBegin(kind));
        for (const tVector3& p : points)
            fView.mVertexV(&p);
        fView.mEnd();
    }

    // Points on a circle, clockwise on the surface (y grows downward).
    static std::vector<tVector3> Circle(int32_t count, float cx, float cy, float radius, float step)
    {
        std::vector<tVector3> points;
        for (int32_t i = 0; i < count; ++i) {
            const double a = step * i;
            points.emplace_back(static_cast<float>(cx + radius * std::cos(a)),
                                static_cast<float>(cy + radius * std::sin(a)), 0.0f);
        }
        return points;
    }

    static bool InsideClipVolume(const tViewVertex& v)
    {
        const float e = 1e-3f * std::fabs(v.fW) + 1e-3f;
        return v.fX >= -e && v.fX <= kWidth * v.fW + e && v.fY >= -e && v.fY <= kHeight * v.fW + e &&
               v.fZ >= -v.fW - e && v.fZ <= v.fW + e;
    }

    tRecordingView3D fView;
};

// A polygon list over caller-owned records: positions, materials, references.
struct tModel {
    std::vector<tVector3> fPositions;
    std::vector<tViewMaterial> fMaterials;
    std::vector<std::vector<tViewVertexRef>> fRefs;
    std::vector<tViewPolygon> fPolygons;
    std::vector<const tViewPolygon*> fList;

    // A polygon over the given vertex indices with one normal for it and its vertices.
    void mAdd(const std::vector<uint16_t>& indices, uint32_t material, tVector3 normal = {0, 0, -1})
    {
        std::vector<tViewVertexRef> refs;
        for (const uint16_t index : indices)
            refs.push_back(tViewVertexRef{index, 0, normal, 0.25f, 0.75f, 0});
        fRefs.push_back(std::move(refs));
        fPolygons.push_back(tViewPolygon{static_cast<int32_t>(indices.size()), material, normal, 0, nullptr});
    }
    // Fixes the pointers once every polygon is added.
    const tViewPolygon* const* mList()
    {
        fList.clear();
        for (size_t i = 0; i < fPolygons.size(); ++i) {
            fPolygons[i].fVertexRefs = fRefs[i].data();
            fList.push_back(&fPolygons[i]);
        }
        return fList.data();
    }
    int32_t mCount() const { return static_cast<int32_t>(fPolygons.size()); }
    void mSetInto(tView3D& view)
    {
        view.mSetVertexArray(static_cast<int32_t>(fPositions.size()), fPositions.data());
        view.mSetMaterials(fMaterials.data());
    }
};

inline tViewMaterial Material(uint32_t flags, uint8_t grey = 255, uint32_t texture = 0, uint32_t texture2 = 0)
{
    tViewMaterial m{};
    m.fFlags = flags;
    m.fColor = tGLColor::FromRGB(grey, grey, grey);
    m.fTexture = texture;
    m.fTexture2 = texture2;
    return m;
}
