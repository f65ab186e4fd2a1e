#pragma once
// A textured UV sphere as one polygon list with one material: (R + 1)·S ring vertices
// and the two poles, 2·(R + 1)·S triangles (top cap, bands, bottom cap), face normals
// from the corners and corner normals averaged over the faces that share a vertex.
// mBuild refuses a radius or scale at or below 0, fewer than 1 ring and fewer than 3
// segments, and more vertices than 16-bit corner indices reach, and then keeps the old
// mesh. tPrimitiveSphere sets its vertices before its
// material when drawn.
#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/math/Vector3.h"
#include "CORE/vxr3d/view3d/View3DTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class tView3D;

class tSphere {
public:
    tSphere() = default;
    tSphere(const tSphere&) = delete;
    tSphere& operator=(const tSphere&) = delete;
    virtual ~tSphere() = default;

    virtual bool mBuild(float radius, int32_t rings, int32_t segments, float scaleX, float scaleY, float scaleZ,
                        float textureRepeat);
    virtual void mFree();
    virtual void mDraw(tView3D* view);
    virtual void mSetTexture(uint32_t handle);
    virtual uint32_t mGetTexture() { return fMaterial.fTexture; }
    virtual void mSetShadeMode(int32_t mode);
    virtual void mSetColour(const uint8_t colour[4]);
    virtual void mSetCoefficient(float a);
    virtual void mTransform(const tMatrix4& transform);
    virtual void mReset();

    int32_t mGetVertexCount() const { return static_cast<int32_t>(fVertices.size()); }
    int32_t mGetPolygonCount() const { return static_cast<int32_t>(fPolygons.size()); }
    const std::vector<tVector3>& mGetVertices() const { return fVertices; }
    const tViewPolygon* mGetPolygon(int32_t i) const { return fPolygons[static_cast<size_t>(i)]; }
    const tViewMaterial& mGetMaterial() const { return fMaterial; }

protected:
    std::vector<tVector3> fVertices;
    std::vector<tViewPolygon> fRecords;
    std::vector<tViewVertexRef> fCorners;
    std::vector<const tViewPolygon*> fPolygons;
    tViewMaterial fMaterial{};
};

class tPrimitiveSphere : public tSphere {
public:
    void mDraw(tView3D* view) override;
};
