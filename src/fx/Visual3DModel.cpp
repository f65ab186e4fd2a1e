/*
 * Loads model files, shares each loaded model by name and draws it at a level of detail chosen by
 * distance. Create looks for the name in a process-wide list of models, else runs mLoadFile, then
 * mLoadTextures, then an optional rescale. mLoadFile reads the header and the chunks, and only
 * then checks the references between them, because chunks may come in any order. The draw calls
 * take a level from mPrepareLevel and lend it the shared materials, while part and height queries
 * use level 0. Textures are held through gVQXTexMgr and given back by the destructor.
 */
#include "fx/Visual3DModel.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "Vantor/Base/File/BasicFile.h"
#include "fx/ModelMgr.h"
#include "fx/ModelTextures.h"
#include "fx/VQXTexMgr.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace {

t3DVisual_Model* gFirstModel = nullptr;
t3DVisual* gModelHolder = nullptr;

// The largest float has 39 digits before the point, so 64 characters hold any value with its sign,
// decimals and terminator.
std::string TwoDecimals(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%2.2f", static_cast<double>(value));
    return text;
}

}  // namespace

t3DVisual_Model::t3DVisual_Model() : fNext(gFirstModel)
{
    if (gFirstModel != nullptr)
        gFirstModel->fPrevious = this;
    gFirstModel = this;
}

// Gives back one use for each texture handle the materials hold; 0 means that no texture was
// loaded. The second handle counts only under its flag, the same test mLoadTextures makes before
// filling it. The model then leaves the list, and the shared holder is cleared if it still points
// here, so it does not keep a deleted model.
t3DVisual_Model::~t3DVisual_Model()
{
    for (const tViewMaterial& material : fMaterials) {
        if (material.fTexture != 0)
            gVQXTexMgr->mRelease(material.fTexture);
        if ((material.fFlags & nModelFormat::kMaterialSecondTexture) != 0 && material.fTexture2 != 0)
            gVQXTexMgr->mRelease(material.fTexture2);
    }
    if (fPrevious != nullptr)
        fPrevious->fNext = fNext;
    else
        gFirstModel = fNext;
    if (fNext != nullptr)
        fNext->fPrevious = fPrevious;
    if (gModelHolder == this)
        gModelHolder = nullptr;
}

t3DVisual_Model* t3DVisual_Model::Find(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (t3DVisual_Model* model = gFirstModel; model != nullptr; model = model->fNext)
        if (nPlatform::EqualNoCase(model->fName, name))
            return model;
    return nullptr;
}

int32_t t3DVisual_Model::Count()
{
    int32_t count = 0;
    for (const t3DVisual_Model* model = gFirstModel; model != nullptr; model = model->fNext)
        ++count;
    return count;
}

// Answers the address of the one shared holder, never a null address; failure shows as a null
// pointer inside it. The next call overwrites the holder, so a caller must take the pointer out
// before calling again. A model already listed under the name gains a reference instead of being
// read again.
t3DVisual** t3DVisual_Model::Create(const char* name)
{
    gModelHolder = nullptr;
    if (name == nullptr || *name == '\0')
        return &gModelHolder;
    if (t3DVisual_Model* found = Find(name)) {
        found->mAddRef();
        gModelHolder = found;
        return &gModelHolder;
    }
    auto* model = new t3DVisual_Model;
    if (!model->mLoadFile(name)) {
        delete model;
        return &gModelHolder;
    }
    // Textures are loaded only once the file has proved good, since they need the checked strings
    // and the folder taken from fName.
    model->mLoadTextures();
    const float size = gModelMgr.GetModelSize(name);
    // Sizes are compared as two-decimal text, so tiny differences cause no rescale: 2.004 and 2.0
    // both give 2.00. A size of 3 for a radius of 2 scales by 1.5. A zero radius is left out
    // because it is the divisor.
    if (size != 0.0f && TwoDecimals(size) != TwoDecimals(model->fRadius) && model->fRadius != 0.0f)
        model->mSetScale(size / model->fRadius);
    gModelHolder = model;
    return &gModelHolder;
}

// Keeps the pointer and not a copy, so the text must outlive the model. The constant false lets a
// reader record the error and return in one statement.
bool t3DVisual_Model::mFail(const char* text)
{
    fLoadError = text;
    return false;
}

// Fills this object step by step and gives up at the first error, so after false the object may be
// partly filled; Create deletes it then.
bool t3DVisual_Model::mLoadFile(const char* name)
{
    using namespace nModelFormat;
    fLoadError = nullptr;
    std::unique_ptr<tBasicFile> file(GetCrtFileSystem());
    if (!file)
        return mFail(kNoFileObject);
    if (name == nullptr || !file->mOpenRead(name))
        return mFail(kCannotOpen);
    tStream_BasicFile stream(file.get(), false);
    tModelInput input(stream, file->mSize());
    tModelChunk model;
    // The file must open with a model chunk long enough for the fixed header, so the header reads
    // below stay inside its payload.
    if (!input.mReadChunk(input.mGetSize(), model) || model.fTag != kTagModel || model.mLength() < kModelHeaderSize)
        return mFail(kCorrupt);
    // The payload lies inside the file (checked above): one transfer, then fields from memory.
    if (!input.mPrefetch(model.mLength()))
        return mFail(kCorrupt);
    int32_t levels = 0;
    if (!input.mReadU32(fVersion) || !input.mReadF32(fRadius) || !input.mReadI32(levels))
        return mFail(kCorrupt);
    // The count is checked before it is stored, because it later bounds the indexes into the level
    // and switch arrays.
    if (levels < 1 || levels > kMaxLevels)
        return mFail(kBadLevelCount);
    if ((fVersion >> 8) < kMinMajorVersion)
        return mFail(kOldVersion);
    fLevelCount = levels;
    if (!input.mReadF32(fHysteresis))
        return mFail(kCorrupt);
    // All distance slots are read, even those past the level count, so that the input then stands
    // at the first inner chunk.
    for (float& distance : fDistances)
        if (!input.mReadF32(distance))
            return mFail(kCorrupt);
    // Each switch distance becomes a band, stored squared so that mChooseLevel needs no square
    // root. Distance 100 with hysteresis 10 gives 110 * 110 = 12100 for moving out and 90 * 90 =
    // 8100 for coming back. Level 0 has no distance of its own, so the loop starts at 1.
    for (int32_t i = 1; i < fLevelCount; ++i) {
        const float in = fDistances[static_cast<size_t>(i)] + fHysteresis;
        const float out = fDistances[static_cast<size_t>(i)] - fHysteresis;
        fSwitchIn[static_cast<size_t>(i)] = in * in;
        fSwitchOut[static_cast<size_t>(i)] = out * out;
    }
    if (!mReadChunks(input, model.fEnd))
        return false;
    file->mClose();
    fName.assign(name, std::min<size_t>(std::strlen(name), kNameSize - 1));
    // This has to wait for the last chunk, since a level may come before the materials it refers
    // to. mMarkMaterials and mBuildGroups below then work on checked references.
    if (!mCheckReferences())
        return mFail(kCorrupt);
    fFileCoefficientA.clear();
    for (const tViewMaterial& material : fMaterials)
        fFileCoefficientA.push_back(material.fEmissive);
    for (int32_t i = 0; i < fLevelsRead; ++i)
        if (fLevels[static_cast<size_t>(i)])
            fLevels[static_cast<size_t>(i)]->mMarkMaterials(fMaterials);
    mBuildGroups();
    return true;
}

// Reads the inner chunks until end. A repeated string, material or point chunk replaces the
// earlier one, while level chunks fill the next slot. Tags not handled here, and level chunks
// beyond the announced count, are passed over by mSkipTo.
bool t3DVisual_Model::mReadChunks(tModelInput& input, uint32_t end)
{
    using namespace nModelFormat;
    while (input.mTell() < end) {
        tModelChunk chunk;
        if (!input.mReadChunk(end, chunk))
            return mFail(kCorrupt);
        if (chunk.fTag == kTagStrings) {
            fStrings.assign(chunk.mLength(), '\0');
            if (!input.mReadBytes(fStrings.data(), chunk.mLength()))
                return mFail(kCorrupt);
            // Every offset inside the block then names a terminated text.
            if (!fStrings.empty())
                fStrings.push_back('\0');
        } else if (chunk.fTag == kTagMaterials) {
            fMaterials.clear();
            // Dividing by the shorter record size gives an upper bound, so the vector does not
            // grow while it is filled.
            fMaterials.reserve(chunk.mLength() / kMaterialSize);
            while (chunk.fEnd - input.mTell() >= 4) {
                tViewMaterial m{};
                uint8_t colour[4];
                float b = 0.0f;
                float c = 0.0f;
                if (!input.mReadU32(m.fFlags))
                    return mFail(kCorrupt);
                // The flags come first because they decide how long the record is. The rest of it
                // must still fit in the chunk, or the reads would run into the next one.
                const uint32_t size = (m.fFlags & kMaterialSecondTexture) != 0 ? kMaterialSize2 : kMaterialSize;
                if (chunk.fEnd - input.mTell() < size - 4)
                    return mFail(kCorrupt);
                if (!input.mReadBytes(colour, 4) || !input.mReadF32(m.fEmissive) || !input.mReadF32(b) ||
                    !input.mReadF32(c) || !input.mReadU32(m.fTexture) || !input.mReadU32(m.fSpare2))
                    return mFail(kCorrupt);
                if (size == kMaterialSize2 && (!input.mReadU32(m.fTexture2) || !input.mReadU32(m.fSpare3)))
                    return mFail(kCorrupt);
                // The first and third bytes trade places: 10, 20, 30, 40 in the file becomes 30,
                // 20, 10, 40.
                m.fColor = tGLColor{colour[2], colour[1], colour[0], colour[3]};
                // The two floats are kept bit for bit in integer slots; a numeric conversion here
                // would lose their fractions.
                m.fSpare[0] = std::bit_cast<uint32_t>(b);
                m.fSpare[1] = std::bit_cast<uint32_t>(c);
                // Handles in a file mean nothing here: only loaded textures are released.
                m.fTexture = 0;
                m.fTexture2 = 0;
                fMaterials.push_back(m);
            }
            // One to three stray bytes after the last record end the loop above and are refused
            // here.
            if (input.mTell() != chunk.fEnd)
                return mFail(kCorrupt);
        } else if (chunk.fTag == kTagPoints) {
            // Only whole points are read; a shorter rest is left to mSkipTo.
            const uint32_t count = chunk.mLength() / kPointSize;
            fPoints.clear();
            fPoints.reserve(count);
            for (uint32_t i = 0; i < count; ++i) {
                tPoint point{};
                if (!input.mReadF32(point.fPosition.fX) || !input.mReadF32(point.fPosition.fY) ||
                    !input.mReadF32(point.fPosition.fZ) || !input.mReadU32(point.fName))
                    return mFail(kCorrupt);
                fPoints.push_back(point);
            }
        } else if (chunk.fTag == kTagLevel && fLevelsRead < fLevelCount) {
            const char* error = nullptr;
            fLevels[static_cast<size_t>(fLevelsRead)] = tModel0::Create(chunk.fEnd, input, &error);
            // A null level without an error text is accepted and still takes its slot. This is why
            // users of fLevels test for null.
            if (!fLevels[static_cast<size_t>(fLevelsRead)] && error != nullptr)
                return mFail(error);
            ++fLevelsRead;
        }
        if (!input.mSkipTo(chunk))
            return mFail(kCorrupt);
    }
    return true;
}

// Checks every level's material indexes and every name offset. With a 10-byte string block
// fStrings holds 11 characters, so offset 9 passes and 10 is refused. Without strings no offset is
// checked, as mGetString then answers an empty text for all of them.
bool t3DVisual_Model::mCheckReferences()
{
    for (int32_t i = 0; i < fLevelsRead; ++i)
        if (fLevels[static_cast<size_t>(i)] && !fLevels[static_cast<size_t>(i)]->mCheckMaterials(fMaterials.size()))
            return false;
    if (fStrings.empty())
        return true;
    const size_t size = fStrings.size() - 1;  // without the added terminator
    for (const tViewMaterial& m : fMaterials) {
        if (m.fSpare2 >= size)
            return false;
        if ((m.fFlags & nModelFormat::kMaterialSecondTexture) != 0 && m.fSpare3 >= size)
            return false;
    }
    for (const tPoint& point : fPoints)
        if (point.fName >= size)
            return false;
    return true;
}

std::string t3DVisual_Model::mGetString(uint32_t offset) const
{
    if (fStrings.empty() || offset >= fStrings.size() - 1)
        return {};
    return std::string(&fStrings[offset]);
}

std::string t3DVisual_Model::mGetMaterialName(size_t material, bool second) const
{
    if (material >= fMaterials.size())
        return {};
    const tViewMaterial& m = fMaterials[material];
    if (second && (m.fFlags & nModelFormat::kMaterialSecondTexture) == 0)
        return {};
    return mGetString(second ? m.fSpare3 : m.fSpare2);
}

std::string t3DVisual_Model::mGetPointName(size_t point) const
{
    return point < fPoints.size() ? mGetString(fPoints[point].fName) : std::string();
}

// Sorts the named points into groups by the part of the name before its first digit: gun1 and gun2
// both go to gun, in file order. A point also joins a group whose longer name begins with that
// part, so gun1 read after gunner1 lands in gunner. In the opposite order the two get separate
// groups.
void t3DVisual_Model::mBuildGroups()
{
    fGroups.clear();
    for (size_t i = 0; i < fPoints.size(); ++i) {
        const std::string name = mGetPointName(i);
        if (name.empty())
            continue;
        const std::string group = name.substr(0, name.find_first_of("0123456789"));
        tGroup* home = nullptr;
        for (tGroup& candidate : fGroups) {
            if (candidate.fName.size() >= group.size() &&
                nPlatform::EqualNoCase(std::string_view(candidate.fName).substr(0, group.size()), group)) {
                home = &candidate;
                break;
            }
        }
        if (home == nullptr) {
            // Inserting at the front moves the other groups, so home is taken again afterwards. It
            // also means that the newest group is compared first.
            fGroups.insert(fGroups.begin(), tGroup{group, {}});
            home = &fGroups.front();
        }
        home->fPositions.push_back(fPoints[i].fPosition);
    }
}

void t3DVisual_Model::mLoadTextures()
{
    const std::string folder = nModelTextures::FolderOf(fName);
    auto load = [&](uint32_t nameOffset, uint32_t& handle, tViewMaterial& material) {
        const std::string name = mGetString(nameOffset);
        if (name.empty() || nModelTextures::IsMarkerTextureName(name))
            return;
        if (const uint32_t loaded = nModelTextures::LoadModelTexture(name, folder)) {
            // Only a successful load stores a handle and turns the colour to opaque white.
            // Otherwise the material keeps the file's colour and handle 0, which the destructor
            // skips.
            handle = loaded;
            material.fColor = tGLColor{255, 255, 255, 255};
        }
    };
    for (tViewMaterial& material : fMaterials) {
        load(material.fSpare2, material.fTexture, material);
        if ((material.fFlags & nModelFormat::kMaterialSecondTexture) != 0)
            load(material.fSpare3, material.fTexture2, material);
    }
}

tModel0* t3DVisual_Model::mGetLevel(int32_t level) const
{
    return level >= 0 && level < fLevelCount ? fLevels[static_cast<size_t>(level)].get() : nullptr;
}

// Picks the level from the squared length of the object's origin after the camera matrix, with a
// dead band around each switch distance. For distance 100 and hysteresis 10, level 0 lasts until
// 111 (12321 > 12100), and level 1 then holds at 95 (9025) and gives way at 89 (7921 < 8100). A
// forced level skips all of this.
int32_t t3DVisual_Model::mChooseLevel(tView3D* view)
{
    if (fForcedLevel >= 0)
        return fForcedLevel;
    if (fLevelCount <= 1)
        return 0;
    const float* object = view->mGetObjectMatrix()->mGetElements();
    // Elements 3, 7 and 11 are the translation part of the object matrix.
    tVector3 origin(object[3], object[7], object[11]);
    view->mGetCameraMatrix()->mTransformPoint(&origin);
    const float d = origin.mDot(origin);
    int32_t choice = fCurrentLevel;
    if (d > fLastDistance) {
        // The loop goes on after a match, so a big jump can pass several levels in one call.
        // fLastDistance is set inside it and so stays unchanged when no coarser level is left.
        for (int32_t i = fCurrentLevel + 1; i < fLevelCount; ++i) {
            if (fSwitchIn[static_cast<size_t>(i)] < d)
                choice = i;
            fLastDistance = d;
        }
    } else if (d < fLastDistance) {
        for (int32_t i = fCurrentLevel - 1; i >= 0; --i) {
            // The way back from level i + 1 to i is governed by the band of level i + 1, hence the
            // shifted index.
            if (fSwitchOut[static_cast<size_t>(i) + 1] > d)
                choice = i;
            fLastDistance = d;
        }
    }
    fCurrentLevel = choice;
    return choice;
}

tModel0* t3DVisual_Model::mPrepareLevel(tView3D* view)
{
    if (view == nullptr)
        return nullptr;
    tModel0* level = mGetLevel(mChooseLevel(view));
    if (level == nullptr)
        return nullptr;
    // The top bit says that a shade mode is set and the lower 31 bits hold it: 0x80000002 means
    // mode 2. The level is set or cleared on every draw, so an earlier mode does not linger.
    if ((fShadeMode & 0x80000000u) != 0)
        level->mSetShadeMode(static_cast<int32_t>(fShadeMode & 0x7FFFFFFFu));
    else
        level->mClearShadeMode();
    return level;
}

void t3DVisual_Model::mDraw(tView3D* view, float damage, int32_t family)
{
    if (tModel0* level = mPrepareLevel(view))
        level->mDraw(view, fMaterials.data(), damage, family);
}

void t3DVisual_Model::mDrawMarked(tView3D* view, bool surfaceNormals, bool vertexNormals, uint32_t decalMask)
{
    tModel0* level = mPrepareLevel(view);
    if (level == nullptr)
        return;
    const tViewMaterial* materials = fMaterials.data();
    if ((decalMask & kDecalSecondTexture) == 0) {
        // The flag is removed from a copy, so that fMaterials keeps it for other draws.
        fUndecorated = fMaterials;
        for (tViewMaterial& material : fUndecorated)
            material.fFlags &= ~tViewMaterial::kSecondTexture;
        materials = fUndecorated.data();
    }
    level->mDraw(view, materials, 0.0f, 0);
    level->mDrawNormals(view, surfaceNormals, vertexNormals, mGetRadius() * 0.1f);
}

void t3DVisual_Model::mDrawTinted(tView3D* view, float intensity, float damage, int32_t family)
{
    if (tModel0* level = mPrepareLevel(view))
        level->mDrawTinted(view, fMaterials.data(), intensity, damage, family);
}

void t3DVisual_Model::mDrawPart(tView3D* view, int32_t part, int32_t family)
{
    // Parts are numbered within level 0, as in mGetPartCount, so the distance plays no role here.
    if (tModel0* level = mGetLevel(0))
        level->mDrawPart(view, fMaterials.data(), part, family);
}

// Clears out before searching, so an unknown name leaves the origin there along with false. The
// first point of that name wins, and its file position is multiplied by the current scale.
bool t3DVisual_Model::mGetPoint(tVector3* out, const char* name)
{
    if (out == nullptr)
        return false;
    *out = tVector3(0, 0, 0);
    if (name == nullptr || fStrings.empty())
        return false;
    for (size_t i = 0; i < fPoints.size(); ++i) {
        if (nPlatform::EqualNoCase(mGetPointName(i), name)) {
            *out = fPoints[i].fPosition * fScale;
            return true;
        }
    }
    return false;
}

// Takes an index from 0 within the group. Unlike mBuildGroups, the whole group name must match,
// and the first match decides: an index past its end fails without looking further.
bool t3DVisual_Model::mGetGroupPoint(tVector3* out, const char* group, int32_t index)
{
    if (out == nullptr)
        return false;
    *out = tVector3(0, 0, 0);
    if (group == nullptr || *group == '\0' || index < 0)
        return false;
    for (const tGroup& candidate : fGroups) {
        if (!nPlatform::EqualNoCase(candidate.fName, group))
            continue;
        if (static_cast<size_t>(index) >= candidate.fPositions.size())
            return false;
        *out = candidate.fPositions[static_cast<size_t>(index)];
        return true;
    }
    return false;
}

int32_t t3DVisual_Model::mGetGroupPointCount(const char* group)
{
    if (group == nullptr || *group == '\0')
        return 0;
    for (const tGroup& candidate : fGroups)
        if (nPlatform::EqualNoCase(candidate.fName, group))
            return static_cast<int32_t>(candidate.fPositions.size());
    return 0;
}

void t3DVisual_Model::mSetScale(float factor)
{
    fScale = factor;
    for (auto& level : fLevels)
        if (level)
            level->mScale(factor);
}

// A level outside the model's range changes nothing and answers the current level, so a negative
// value does not bring back the choice by distance.
int32_t t3DVisual_Model::mForceLOD(int32_t level)
{
    if (level < 0 || level >= fLevelCount)
        return fCurrentLevel;
    fForcedLevel = level;
    return level;
}

int32_t t3DVisual_Model::mGetPartCount()
{
    tModel0* level = mGetLevel(0);
    return level != nullptr ? level->mGetPartCount() : 0;
}

bool t3DVisual_Model::mGetPartCentre(tVector3* out, int32_t part)
{
    tModel0* level = mGetLevel(0);
    return level != nullptr && level->mGetPartCentre(out, part);
}

// Lends pointers and copies nothing; the materials pointer leads into fMaterials and is good only
// while the model lives. A caller without need of the materials may pass null for them.
bool t3DVisual_Model::mGetPartPolygons(int32_t part, const tViewPolygon* const** polygons, int32_t* count,
                                       const tVector3** vertices, const tViewMaterial** materials)
{
    tModel0* level = mGetLevel(0);
    if (level == nullptr || !level->mGetPartPolygons(part, polygons, count, vertices))
        return false;
    if (materials != nullptr)
        *materials = fMaterials.data();
    return true;
}

float t3DVisual_Model::mGetMaxY()
{
    tModel0* level = mGetLevel(0);
    return level != nullptr ? level->mGetMaxY() : 0.0f;
}

float t3DVisual_Model::mGetMinY()
{
    tModel0* level = mGetLevel(0);
    return level != nullptr ? level->mGetMinY() : 0.0f;
}

void t3DVisual_Model::mSetFlags(uint32_t flags)
{
    for (auto& level : fLevels)
        if (level)
            level->mSetFlags(flags);
}

uint32_t t3DVisual_Model::mGetFlags(int32_t level)
{
    // An out-of-range level is answered with the flags of level 0, and a missing level with 0.
    tModel0* model = mGetLevel(level >= 0 && level < fLevelCount ? level : 0);
    return model != nullptr ? model->mGetFlags() : 0;
}
