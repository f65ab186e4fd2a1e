/*
 * Drawing hands the body's own transform and radius to a static routine, which loads the transform
 * into the view and sends each face as its own group of four corners, so a cube can also be drawn
 * without a ship.
 */
#pragma once
// The battle benchmarks' ship: a probe body drawn as a cube of six quads of its radius
// at its transform.
#include "CORE/vxr3d/view3d/View3D.h"
#include "entity/specs/EntityBits.h"
#include "entity/testing/FlightTestSupport.h"

#include <cstdint>

namespace nBench {

class tCubeShip : public nEntityTest::tProbeBody {
public:
    tCubeShip(int32_t id, const tVector3& at) : tProbeBody(id, true)
    {
        SetPosition(at);
        SetRadius(12.0f);
        AddProperty(kPropertyDrawn);
    }
    void Draw(tView3D* view) override { DrawCube(*view, GetTransform(false), GetRadius()); }

    static void DrawCube(tView3D& view, const tMatrix4& transform, float r)
    {
        // Corner signs, scaled by r below: radius 12 puts the corners at plus or minus 12 on each
        // axis, about 20.8 from the centre. Each face runs counterclockwise seen from outside;
        // keep that order when editing.
        static constexpr int8_t kFaces[6][4][3] = {
            {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},     {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}},
            {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}, {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},
            {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}, {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}};
        view.mSetObjectMatrix(&transform);
        view.mColor(0.3f, 0.6f, 0.9f);
        for (const auto& face : kFaces) {
            view.mBegin(7);
            for (const auto& v : face)
                view.mVertex(r * v[0], r * v[1], r * v[2]);
            view.mEnd();
        }
    }
};

}  // namespace nBench
