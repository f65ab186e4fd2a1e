/*
 * Answers the AI's questions by asking the game information, the player record and the mission
 * scripts at each call, and passes the question to the base class where the source is null. The
 * map questions all go through mMap, which fetches the map anew each time, so nothing here is
 * cached and a change in the game information shows in the next answer.
 */
#include "network/session/SessionAIWorld.h"

#include "missions/GameInfo.h"
#include "missions/MissionMap.h"
#include "missions/MissionScriptMgr.h"
#include "network/VQXPlayer.h"

#include <cstdint>

const tMissionMap* tSessionAIWorld::mMap() const
{
    return fInfo.GetMissionMap();
}

int32_t tSessionAIWorld::Difficulty() const
{
    return fInfo.GetDifficulty();
}

int32_t tSessionAIWorld::GameType() const
{
    return fInfo.GetGameType();
}

int32_t tSessionAIWorld::LocalTeam() const
{
    return fPlayer != nullptr ? fPlayer->GetPlayerTeam() : tAIWorld::LocalTeam();
}

int32_t tSessionAIWorld::MissionRelation(int32_t from, int32_t to) const
{
    return fScripts != nullptr ? fScripts->GetTeamRelation(from, to) : tAIWorld::MissionRelation(from, to);
}

int32_t tSessionAIWorld::MapWidth() const
{
    const tMissionMap* map = mMap();
    return map != nullptr ? map->Width() : tAIWorld::MapWidth();
}

int32_t tSessionAIWorld::MapHeight() const
{
    const tMissionMap* map = mMap();
    return map != nullptr ? map->Height() : tAIWorld::MapHeight();
}

nAI::tMapPoint tSessionAIWorld::WorldToMapPoint(const tVector3& point) const
{
    // The map's own conversion, where its 16-bit points reach.
    const tMissionMap* map = mMap();
    if (map == nullptr)
        return tAIWorld::WorldToMapPoint(point);
    const tMapPoint cell = map->FrameToPoint(point);
    if (cell.IsNone())
        return tAIWorld::WorldToMapPoint(point);
    return {cell.fX, cell.fY};
}

tVector3 tSessionAIWorld::MapToWorldPoint(const nAI::tMapPoint& cell) const
{
    const tMissionMap* map = mMap();
    // The map's points are 16-bit. A cell at 40000 would wrap to -25536 in the casts below, so
    // such cells take the base class's conversion.
    const bool fits = cell.fX >= INT16_MIN && cell.fX <= INT16_MAX && cell.fY >= INT16_MIN && cell.fY <= INT16_MAX;
    if (map == nullptr || !fits)
        return tAIWorld::MapToWorldPoint(cell);
    return map->PointToFrame({static_cast<int16_t>(cell.fX), static_cast<int16_t>(cell.fY)});
}

// Without a map the answer is false, not the base class's.
bool tSessionAIWorld::PlacedEntityFlag() const
{
    const tMissionMap* map = mMap();
    return map != nullptr && map->HasHypermass();
}

int32_t tSessionAIWorld::PlayerFleetShip(int32_t index) const
{
    // The negative test comes before the cast to unsigned. With three ships, 0 to 2 reach the
    // record, while 3 or -1 gives -1 for no ship.
    if (fPlayer == nullptr || index < 0 || static_cast<uint32_t>(index) >= fPlayer->GetNumOfShips())
        return -1;
    return fPlayer->GetShipID(static_cast<uint32_t>(index));
}
