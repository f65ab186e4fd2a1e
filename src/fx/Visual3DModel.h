#pragma once
// The model visual: a .mod file's levels of detail, materials, named points and strings,
// shared by every user of the same file name (letter case ignored) through one
// process-wide list, with automatic level choice and rescaling from the model size table.
//
// Create(name) answers the address of the process-wide model holder, which keeps only
// the latest result (copy the visual out at once): the existing visual of that name with
// one more reference, a newly read one, or null for an empty name or a file that does
// not load. A new visual's textures are loaded (ModelTextures.h) and, when the size table
// gives a size whose "%2.2f" text differs from the file radius's, it is scaled to it.
//
// mLoadFile reads the file field by field (ModelFormat.h) and checks every count, offset
// and index against its chunk and its tables: a bad one fails with "Model file seems
// corrupt\n" (mGetLoadError), never reading past a chunk or allocating for an unchecked
// count. A polygon must name a material below the material count; a name offset must lie
// inside the string block (with no block every name is empty).
//
// Level choice: the squared distance of the object's origin from the camera against the
// switch-in thresholds (d_i + h)^2 when moving away and the switch-out thresholds
// (d_i - h)^2 when coming closer, so that levels change with hysteresis.
#include "fx/Model0.h"
#include "fx/present/Visual3D.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class t3DVisual_Model : public t3DVisual {
public:
    static constexpr int kNameSize = 260;
    static constexpr int32_t kSlots = 5;

    struct tPoint {
        tVector3 fPosition;
        uint32_t fName;
    };
    struct tGroup {
        std::string fName;
        std::vector<tVector3> fPositions;
    };

    t3DVisual_Model();
    ~t3DVisual_Model() override;

    static t3DVisual** Create(const char* name);
    // The visual of that name in the list, or null (no reference counted).
    static t3DVisual_Model* Find(const char* name);
    // The number of model visuals alive.
    static int32_t Count();

    bool mLoadFile(const char* name);
    const char* mGetLoadError() const { return fLoadError; }
    // Loads the materials' textures from the folder of the visual's name.
    void mLoadTextures();

    const char* mGetName() override { return fName.c_str(); }
    void mDraw(tView3D* view, float damage, int32_t family) override;
    void mDrawTinted(tView3D* view, float intensity, float damage, int32_t family) override;
    void mDrawPart(tView3D* view, int32_t part, int32_t family) override;
    // The model viewer's draw: no damage; decal layers by mask (bit 0: the materials'
    // second textures, the only decal layer a .mod file has; without it they are left
    // out); then the surface and vertex normals as lines a tenth of the radius long.
    void mDrawMarked(tView3D* view, bool surfaceNormals, bool vertexNormals, uint32_t decalMask);
    static constexpr uint32_t kDecalSecondTexture = 1u;
    float mGetRadius() override { return fRadius * fScale; }
    bool mGetPoint(tVector3* out, const char* name) override;
    int32_t mGetPointCount() override { return static_cast<int32_t>(fPoints.size()); }
    bool mGetGroupPoint(tVector3* out, const char* group, int32_t index) override;
    int32_t mGetGroupPointCount(const char* group) override;
    void mSetScale(float factor) override;
    float mGetScale() override { return fScale; }
    int32_t mForceLOD(int32_t level) override;
    void mAutoLOD() override { fForcedLevel = -1; }
    int32_t mGetLODCount() override { return fLevelCount; }
    int32_t mGetLOD() override { return fForcedLevel >= 0 ? fForcedLevel : fCurrentLevel; }
    int32_t mGetPartCount() override;
    bool mGetPartCentre(tVector3* out, int32_t part) override;
    void mSetShadeMode(int32_t mode) override
    {
        fShadeMode = 0x80000000u | (static_cast<uint32_t>(mode) & 0x7FFFFFFFu);
    }
    void mClearShadeMode() override { fShadeMode = 0; }
    bool mGetPartPolygons(int32_t part, const tViewPolygon* const** polygons, int32_t* count, const tVector3** vertices,
                          const tViewMaterial** materials) override;
    float mGetMaxY() override;
    float mGetMinY() override;
    void mSetFlags(uint32_t flags);
    uint32_t mGetFlags(int32_t level);

    // What was read.
    uint32_t mGetVersion() const { return fVersion; }
    float mGetFileRadius() const { return fRadius; }
    float mGetHysteresis() const { return fHysteresis; }
    float mGetDistance(int32_t i) const { return fDistances[static_cast<size_t>(i)]; }
    float mGetSwitchIn(int32_t i) const { return fSwitchIn[static_cast<size_t>(i)]; }
    float mGetSwitchOut(int32_t i) const { return fSwitchOut[static_cast<size_t>(i)]; }
    const std::vector<tViewMaterial>& mGetMaterials() const { return fMaterials; }
    // A material's coefficient A as the file gives it (the levels set it to 0.3 for the
    // materials their polygons use).
    float mGetFileCoefficientA(size_t material) const
    {
        return material < fFileCoefficientA.size() ? fFileCoefficientA[material] : 0.0f;
    }
    // A material's first or second texture name ("" for none).
    std::string mGetMaterialName(size_t material, bool second) const;
    const std::vector<tPoint>& mGetPoints() const { return fPoints; }
    std::string mGetPointName(size_t point) const;
    const std::vector<tGroup>& mGetGroups() const { return fGroups; }
    tModel0* mGetLevel(int32_t level) const;
    // The level the last draw chose.
    int32_t mGetCurrentLevel() const { return fCurrentLevel; }
    // The text at an offset of the string block ("" outside it or without one).
    std::string mGetString(uint32_t offset) const;

private:
    bool mFail(const char* text);
    bool mReadChunks(tModelInput& input, uint32_t end);
    bool mCheckReferences();
    void mBuildGroups();
    // The level to draw at the view's current object transform.
    int32_t mChooseLevel(tView3D* view);
    tModel0* mPrepareLevel(tView3D* view);

    t3DVisual_Model* fNext = nullptr;
    t3DVisual_Model* fPrevious = nullptr;
    std::string fName;
    uint32_t fVersion = 0;
    float fRadius = 0.0f;
    int32_t fLevelCount = 0;
    int32_t fForcedLevel = -1;
    int32_t fCurrentLevel = 0;
    float fLastDistance = 0.0f;
    float fHysteresis = 0.0f;
    std::array<float, kSlots> fDistances{};
    std::array<float, kSlots> fSwitchIn{};
    std::array<float, kSlots> fSwitchOut{};
    std::vector<char> fStrings;
    std::vector<tViewMaterial> fMaterials;
    std::vector<tViewMaterial> fUndecorated;  // fMaterials without second textures, for mDrawMarked
    std::vector<float> fFileCoefficientA;
    std::array<std::unique_ptr<tModel0>, kSlots> fLevels;
    int32_t fLevelsRead = 0;
    uint32_t fShadeMode = 0;
    float fScale = 1.0f;
    std::vector<tPoint> fPoints;
    std::vector<tGroup> fGroups;
    const char* fLoadError = nullptr;
};

// The model holder's address after Create, or the sun holder's for "yellowsun" (any
// letter case), which always holds a new sun.
t3DVisual** CreateSunVisual(const char* name);
