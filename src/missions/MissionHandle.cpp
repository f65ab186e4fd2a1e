/*
 * Builds the mission's map, either from the selected description or by scanning an image. Load
 * replaces the map first and fills it afterwards, so a pointer from an earlier Load or Map call is
 * dead even when the load throws. Whether an image name was given at construction decides the
 * route for every later Load.
 */
#include "missions/MissionHandle.h"

#include "CORE/vxr3d/common/TexBmp.h"
#include "Vantor/Base/File/ErrInfo.h"
#include "network/msg/NetMsgQueue.h"

namespace {

class tNoMissionMapWorld : public tMissionMapWorld {
public:
    // With null here, CreateBody and CreateShip return before they queue anything.
    tEntityMgr* Entities() override { return nullptr; }
    tNetMsgQueue& Queue() override { return DroppingNetMsgQueue(); }
    bool IsHost() override { return false; }
    const tMissionDescription* SelectedDescription() override { return nullptr; }
    bool NebulaOn() override { return false; }
    void SetNebula(bool) override {}
    bool FindShipClass(const std::string&, tShipSpecs&, std::string&) override { return false; }
};

constexpr int32_t kImageBits = 8;

// Reads the image's pixels into the map and releases them; throws tMissionFileError when
// the file cannot be read.
void ScanImageFile(tTexBmp& image, const std::string& name, tMissionMap& map)
{
    try {
        // This throw lands in the second handler below, which closes the image on the way out.
        if (!image.mInit(name.c_str()) || !image.mLock())
            throw tMissionFileError();
    } catch (const tErrInfo&) {
        image.mClose();
        throw tMissionFileError();
    } catch (const tMissionFileError&) {
        image.mClose();
        throw;
    }
    const bool bytePixels = image.mGetBitsPerPixel() == kImageBits && image.mGetPlanes() <= 1;
    // Null pixels make ScanImage return false, so an image of another depth leaves an empty map
    // and raises no error.
    map.ScanImage(bytePixels ? image.mGetPixels() : nullptr, image.mGetWidth(), image.mGetHeight(), image.mGetPitch(),
                  image.mIsBottomUp());
    image.mClose();
}

}  // namespace

tMissionMapWorld& NoMissionMapWorld()
{
    static tNoMissionMapWorld world;
    return world;
}

tMissionData::tMissionData(tMissionMapWorld& world, const std::string* imageName)
    : fMap(std::make_unique<tMissionMap>(world)),
      fWorld(world)
{
    if (imageName != nullptr) {
        fImage = std::make_unique<tTexBmp>();
        fImageName = *imageName;
    }
}

// Defined here because the header only forward-declares tTexBmp, and unique_ptr needs the complete
// type to delete it.
tMissionData::~tMissionData() = default;

tMissionMap* tMissionData::Load(const std::string& mapName)
{
    fMap = std::make_unique<tMissionMap>(fWorld);
    if (fImage == nullptr) {
        if (!mapName.empty()) {
            fMapName = mapName;
            fMap->PlaceDescription(mapName);
        }
        return fMap.get();
    }
    ScanImageFile(*fImage, fImageName, *fMap);
    // Reached only after a successful scan; a throw keeps the previous name.
    fMapName = mapName;
    return fMap.get();
}

tMissionHandle::tMissionHandle(tMissionMapWorld& world) : fData(std::make_unique<tMissionData>(world, nullptr)) {}

tMissionHandle::tMissionHandle(tMissionMapWorld& world, const std::string& imageName)
    : fData(std::make_unique<tMissionData>(world, &imageName))
{
}

tMissionHandle::~tMissionHandle() = default;
