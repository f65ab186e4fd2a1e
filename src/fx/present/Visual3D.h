#pragma once
// The 3D visual of a world object, as the object holds it: its presentation handle.
// Reference counted (1 after construction), with do-nothing answers for everything a
// kind of visual may leave out. The owner keeps the pointer, calls mRelease when done
// and deletes the visual when mRelease answers true.
//
// View-free: the battle simulation holds visuals and asks them what it needs of the
// model (its name, radius, scale, named points, parts and height), never how to draw.
// The draw operations are declared here against the 3D view's types but only the
// drawing side (the model visual of fx over vxr3d, and the entity drawing of
// entity/draw) calls or defines them, so a program that does not draw links no view.
#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>

class tView3D;
struct tViewMaterial;
struct tViewPolygon;

class t3DVisual {
public:
    t3DVisual() = default;
    t3DVisual(const t3DVisual&) = delete;
    t3DVisual& operator=(const t3DVisual&) = delete;
    virtual ~t3DVisual() = default;

    virtual void mDetach() {}
    // Drops a reference; true when none remains.
    virtual bool mRelease() { return mDropRef() == -1; }
    virtual int32_t mAddRef() { return ++fRefCount; }
    // 0 when already below 1, -1 when this was the last, else the new count.
    virtual int32_t mDropRef();
    virtual const char* mGetName() { return ""; }
    virtual void mRefresh() {}
    virtual void mDraw(tView3D* view, float damage, int32_t family) = 0;
    virtual void mDrawTinted(tView3D*, float, float, int32_t) {}
    virtual void mDrawPart(tView3D*, int32_t, int32_t) {}
    virtual float mGetRadius() = 0;
    virtual bool mGetPoint(tVector3*, const char*) { return false; }
    virtual int32_t mGetPointCount() { return 0; }
    virtual bool mGetGroupPoint(tVector3*, const char*, int32_t) { return false; }
    virtual int32_t mGetGroupPointCount(const char*) { return 0; }
    virtual void mSetScale(float) {}
    virtual float mGetScale() { return 1.0f; }
    virtual int32_t mForceLOD(int32_t) { return 0; }
    virtual void mAutoLOD() {}
    virtual int32_t mGetLODCount() { return 1; }
    virtual int32_t mGetLOD() { return 0; }
    virtual int32_t mGetPartCount() { return 0; }
    virtual bool mGetPartCentre(tVector3*, int32_t) { return false; }
    virtual void mSetShadeMode(int32_t) {}
    virtual void mClearShadeMode() {}
    virtual bool mGetPartPolygons(int32_t, const tViewPolygon* const**, int32_t*, const tVector3**,
                                  const tViewMaterial**)
    {
        return false;
    }
    virtual float mGetMaxY() { return 0.0f; }
    virtual float mGetMinY() { return 0.0f; }

    int32_t mGetRefCount() const { return fRefCount; }

private:
    int32_t fRefCount = 1;
};
