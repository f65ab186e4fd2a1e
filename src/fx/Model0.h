#pragma once
// One level of detail of a model: vertices and polygons in the 3D view's records, drawn
// with the model's material table, with the shared damage textures laid over it.
//
// tModel0::Create reads a "MOD0" payload (ModelFormat.h). Every count and index is
// checked before it is used: the vertex and polygon counts must fit the payload, a
// polygon's corners its chunk, and a polygon needs at least three corners whose vertex
// indices lie below the vertex count; a "VTXS" too short for the vertices, or fewer
// "POLY" chunks than polygons, fails too. Material indices are checked by the model,
// which knows the final material table (mCheckMaterials).
//
// Flags: 0x01 both faces drawn, 0x02 additive, 0x04 no depth writes while drawn.
// Damage polygons (copies of the polygons with material 0 and projected texture
// coordinates) and the part table are built once, on first need.
#include "CORE/vxr3d/math/Vector3.h"
#include "CORE/vxr3d/view3d/View3DTypes.h"
#include "fx/ModelFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tView3D;

class t3DModel {
public:
    virtual ~t3DModel() = default;
    // Reads the level from the stream up to end; on failure *error is set.
    virtual bool mLoad(uint32_t end, tModelInput& input, const char** error) = 0;
    virtual void mDraw(tView3D* view, const tViewMaterial* materials, float damage, int32_t family) = 0;
    virtual void mDrawTinted(tView3D* view, const tViewMaterial* materials, float intensity, float damage,
                             int32_t family) = 0;
    virtual void mDrawPart(tView3D* view, const tViewMaterial* materials, int32_t part, int32_t family) = 0;
    virtual void mScale(float factor) = 0;
    virtual int32_t mGetPartCount() = 0;
    virtual bool mGetPartCentre(tVector3* out, int32_t part) = 0;
    virtual void mSetShadeMode(int32_t mode) = 0;
    virtual void mClearShadeMode() = 0;
    virtual bool mGetPartPolygons(int32_t part, const tViewPolygon* const** polygons, int32_t* count,
                                  const tVector3** vertices) = 0;
    virtual bool mSetFlags(uint32_t flags) = 0;
    virtual uint32_t mGetFlags() = 0;
    virtual float mGetMaxY() = 0;
    virtual float mGetMinY() = 0;
};

class tModel0 : public t3DModel {
public:
    static constexpr uint32_t kBothFaces = 0x01;
    static constexpr uint32_t kAdditive = 0x02;
    static constexpr uint32_t kNoDepthWrite = 0x04;
    static constexpr uint32_t kShadeModeSet = 0x80000000u;
    static constexpr int32_t kDefaultShadeMode = 5;

    tModel0();
    ~tModel0() override = default;

    // A level read from the stream up to end, or null with *error set.
    static std::unique_ptr<tModel0> Create(uint32_t end, tModelInput& input, const char** error);

    bool mLoad(uint32_t end, tModelInput& input, const char** error) override;
    void mDraw(tView3D* view, const tViewMaterial* materials, float damage, int32_t family) override;
    void mDrawTinted(tView3D* view, const tViewMaterial* materials, float intensity, float damage,
                     int32_t family) override;
    void mDrawPart(tView3D* view, const tViewMaterial* materials, int32_t part, int32_t family) override;
    void mScale(float factor) override;
    int32_t mGetPartCount() override;
    bool mGetPartCentre(tVector3* out, int32_t part) override;
    void mSetShadeMode(int32_t mode) override
    {
        fShadeMode = kShadeModeSet | (static_cast<uint32_t>(mode) & 0x7FFFFFFFu);
    }
    void mClearShadeMode() override { fShadeMode = 0; }
    bool mGetPartPolygons(int32_t part, const tViewPolygon* const** polygons, int32_t* count,
                          const tVector3** vertices) override;
    bool mSetFlags(uint32_t flags) override
    {
        fFlags = flags;
        return true;
    }
    uint32_t mGetFlags() override { return fFlags; }
    float mGetMaxY() override { return fMaxY; }
    float mGetMinY() override { return fMinY; }
    virtual void mBuildDamagePolygons();
    // Lines over the drawn level: from each polygon's centre along its face normal, and
    // from each corner along the corner's normal, length long, in the current transforms.
    void mDrawNormals(tView3D* view, bool surfaceNormals, bool vertexNormals, float length) const;

    // False when a polygon names a material at or above count.
    bool mCheckMaterials(size_t count) const;
    // Sets coefficient A of every material a polygon uses to 0.3.
    void mMarkMaterials(std::vector<tViewMaterial>& materials) const;

    uint32_t mGetVertexCount() const { return static_cast<uint32_t>(fVertices.size()); }
    const std::vector<tVector3>& mGetVertices() const { return fVertices; }
    uint32_t mGetPolygonCount() const { return static_cast<uint32_t>(fSet.fList.size()); }
    const tViewPolygon* const* mGetPolygons() const { return fSet.fList.data(); }
    const std::vector<const tViewPolygon*>& mGetDamagePolygons() const { return fDamage.fList; }
    int32_t mGetShadeMode() const
    {
        return (fShadeMode & kShadeModeSet) != 0 ? static_cast<int32_t>(fShadeMode & 0x7FFFFFFFu) : kDefaultShadeMode;
    }
    // The damage material last handed to the view.
    const tViewMaterial& mGetDamageMaterial() const { return fDamageMaterial; }

private:
    struct tPolygonSet {
        std::vector<tViewPolygon> fRecords;
        std::vector<tViewVertexRef> fCorners;
        std::vector<size_t> fFirstCorner;
        std::vector<const tViewPolygon*> fList;

        // Points every record at its corners and fills the list.
        void mLink();
    };

    bool mReadPolygon(const tModelChunk& chunk, tModelInput& input);
    void mBuildParts();
    void mSetDamageMaterial(int32_t family, int32_t level);
    // Sends polygons as immediate polygons (kind 9) with their own vertices.
    void mSendPolygons(tView3D* view, const std::vector<const tViewPolygon*>& list, const tViewMaterial* materials,
                       bool selectTextures);

    uint32_t fFlags = 0;
    std::vector<tVector3> fVertices;
    uint32_t fVertexLimit = 0;  // the vertex count the level declares
    tPolygonSet fSet;
    tPolygonSet fDamage;
    bool fDamageBuilt = false;
    uint32_t fShadeMode = 0;
    std::vector<tVector3> fUnscaled;
    float fMaxY = 0.0f;
    float fMinY = 0.0f;
    bool fPartsBuilt = false;
    std::vector<int32_t> fPartEnds;
    std::vector<tVector3> fPartCentres;
    tViewMaterial fDamageMaterial{};
};
