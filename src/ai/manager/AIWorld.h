#pragma once
// tAIWorld: the facts of the running game and mission that the AI reads: the difficulty
// level, the game type, the local player's team and fleet ships, the mission's relation
// of two teams, the mission map (its size in cells, the conversions between world points and cells,
// and the placed-entity flag) and whether the helm steers around planets. The session
// and the mission host bind the real ones; this base is the world without a mission: a
// 256 x 256 map at 1/16 cell per world unit, every mission relation 0, the flag clear.
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace nAI {

// A cell of the mission map.
struct tMapPoint {
    int32_t fX = 0;
    int32_t fY = 0;
    bool operator==(const tMapPoint&) const = default;
};

class tAIWorld {
public:
    static constexpr int32_t kDefaultMapSize = 256;
    // The game type of the online campaign.
    static constexpr int32_t kOnlineCampaign = 5;
    // The world's scale: world units per tens of the game's distances (a tractor reaches
    // 2.5 of them, a drone's line of fire keeps 0.75 of them clear).
    static constexpr float kGlobalScale = 10.0f;

    virtual ~tAIWorld() = default;

    // Whether the game session runs (the captains act only then).
    virtual bool SessionRunning() const { return true; }
    // The difficulty level 0 to 2.
    virtual int32_t Difficulty() const { return fDifficulty; }
    // 0 ordinary, 4 single-player campaign, 5 online campaign.
    virtual int32_t GameType() const { return fGameType; }
    // The local player's team; -1 when there is none.
    virtual int32_t LocalTeam() const { return fLocalTeam; }
    // The relation of two teams as the running mission defines it; 0 without a mission.
    virtual int32_t MissionRelation(int32_t from, int32_t to) const;
    // The mission map's size in cells.
    virtual int32_t MapWidth() const { return kDefaultMapSize; }
    virtual int32_t MapHeight() const { return kDefaultMapSize; }
    // The cell of a world point (world z is ignored) and the world point of a cell.
    virtual tMapPoint WorldToMapPoint(const tVector3& point) const;
    virtual tVector3 MapToWorldPoint(const tMapPoint& cell) const;
    // Set once the map has placed its kind-8 physical entity.
    virtual bool PlacedEntityFlag() const { return false; }
    virtual bool PlanetCollisions() const { return fPlanetCollisions; }
    // The local player's fleet ship of that index (0 first); -1 past the last.
    virtual int32_t PlayerFleetShip(int32_t index) const;

    int32_t fDifficulty = 2;
    int32_t fGameType = 0;
    int32_t fLocalTeam = -1;
    bool fPlanetCollisions = false;
    std::vector<int32_t> fPlayerFleet;
};

}  // namespace nAI
