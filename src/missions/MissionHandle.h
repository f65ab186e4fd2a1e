#pragma once
// The mission loaded for the current battle: its map and, for a mission made from an
// image, the image. The handle owns the mission, the mission its map and image, so
// deleting the handle deletes all. A handle holds an empty map of 256 by 256 until a
// load gives it the mission's own.
#include "missions/MissionMap.h"

#include <memory>
#include <stdexcept>
#include <string>

class tTexBmp;

// Thrown by a load whose image cannot be read; the mission keeps its new, empty map.
class tMissionFileError : public std::runtime_error {
public:
    tMissionFileError() : std::runtime_error("Unable to open mission file") {}
};

// A world of no entities, no description and no nebula, whose queue drops everything.
tMissionMapWorld& NoMissionMapWorld();

class tMissionData {
public:
    tMissionData(tMissionMapWorld& world, const std::string* imageName);
    ~tMissionData();
    tMissionData(const tMissionData&) = delete;
    tMissionData& operator=(const tMissionData&) = delete;

    // A new map for the name: the selected description's map of that name, or without an
    // image, or the image's scan with one (which throws tMissionFileError when the image
    // cannot be read). An empty name without an image leaves the map empty.
    tMissionMap* Load(const std::string& mapName);
    void SetHost() { fHost = true; }
    bool IsHost() const { return fHost; }
    tMissionMap* Map() const { return fMap.get(); }
    const std::string& MapName() const { return fMapName; }
    const std::string& ImageName() const { return fImageName; }

private:
    bool fHost = false;
    std::unique_ptr<tMissionMap> fMap;
    std::unique_ptr<tTexBmp> fImage;
    std::string fImageName;
    std::string fMapName;
    tMissionMapWorld& fWorld;
};

class tMissionHandle {
public:
    explicit tMissionHandle(tMissionMapWorld& world = NoMissionMapWorld());
    tMissionHandle(tMissionMapWorld& world, const std::string& imageName);
    ~tMissionHandle();
    tMissionHandle(const tMissionHandle&) = delete;
    tMissionHandle& operator=(const tMissionHandle&) = delete;

    tMissionMap* Load(const std::string& mapName) { return fData->Load(mapName); }
    void SetHost() { fData->SetHost(); }
    tMissionData& Data() const { return *fData; }
    tMissionMap* Map() const { return fData->Map(); }

private:
    std::unique_ptr<tMissionData> fData;
};
