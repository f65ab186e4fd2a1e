#pragma once
// The mission loaded for the current battle and its map, as the game information keeps
// them: the handle owns its map, so deleting the handle deletes both.
#include <memory>

class tMissionMap {
public:
    virtual ~tMissionMap() = default;
};

class tMissionHandle {
public:
    explicit tMissionHandle(std::unique_ptr<tMissionMap> map = std::make_unique<tMissionMap>()) : fMap(std::move(map))
    {
    }
    virtual ~tMissionHandle() = default;
    tMissionMap* Map() const { return fMap.get(); }

private:
    std::unique_ptr<tMissionMap> fMap;
};
