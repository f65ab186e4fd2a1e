#pragma once
// The records callers hand to the 3D view and the view's own vertex-cache record.
// Lights are copied whole in and out; polygons, vertex references and materials belong
// to the caller and are only read. Words marked unread are kept for the callers' use.
#include "CORE/vxr3d/glsurface/GLColor.h"
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>

class tGLSurface;

// Light kinds: 0 directional, 1 point, 5 vertical point; 2, 3, 4 and 6 are stored but
// give no light.
struct tViewLight {
    uint32_t fType;
    tVector3 fDirection;
    tVector3 fPosition;
    tVector3 fColor;
    float fRange;        // kind 0: intensity; kinds 1, 5, 6: range in world units
    uint32_t fSpare[5];  // unread
};

using tViewFrameHook = void (*)(tGLSurface* surface, void* user);

// One vertex-cache record. The flags say which fields are valid.
struct tViewVertex {
    static constexpr uint32_t kTransformed = 1u << 0;
    static constexpr uint32_t kScreen = 1u << 1;
    static constexpr uint32_t kPacked = 1u << 3;
    static constexpr uint32_t kRHW = 1u << 4;
    static constexpr uint32_t kOutcodes = 1u << 8;
    static constexpr uint32_t kLeft = 1u << 9;
    static constexpr uint32_t kRight = 1u << 10;
    static constexpr uint32_t kTop = 1u << 11;
    static constexpr uint32_t kBottom = 1u << 12;
    static constexpr uint32_t kNear = 1u << 13;
    static constexpr uint32_t kFar = 1u << 14;
    static constexpr uint32_t kAllPlanes = kLeft | kRight | kTop | kBottom | kNear | kFar;

    uint32_t fFlags;
    float fX, fY, fZ, fW;
    float fSX, fSY, fSZ;
    float fRHW;
    uint32_t fPacked;
    uint32_t fSpecular;
    float fU, fV;
    float fRed, fGreen, fBlue;
};
static_assert(sizeof(tViewVertex) == 64, "sixteen words");

struct tViewVertexRef {
    uint16_t fIndex;
    uint16_t fSpare;
    tVector3 fNormal;
    float fU, fV;
    uint32_t fSpare2;
};

struct tViewPolygon {
    int32_t fVertexCount;
    uint32_t fMaterial;
    tVector3 fNormal;
    uint32_t fSpare;
    const tViewVertexRef* fVertexRefs;
};

// Flags: bit 0 textured, 1 smooth, 2 flat lit, 4 additive, 5 second texture.
struct tViewMaterial {
    static constexpr uint32_t kTextured = 1u << 0;
    static constexpr uint32_t kSmooth = 1u << 1;
    static constexpr uint32_t kFlat = 1u << 2;
    static constexpr uint32_t kAdditive = 1u << 4;
    static constexpr uint32_t kSecondTexture = 1u << 5;

    uint32_t fFlags;
    tGLColor fColor;
    float fEmissive;
    uint32_t fSpare[2];
    uint32_t fTexture;
    uint32_t fSpare2;
    uint32_t fTexture2;
    uint32_t fSpare3;
};
