#pragma once
// The AI's facts of the running game from the battle's set-up: the difficulty and game
// type of the game information, the local player record's team and fleet ships, the
// mission scripts' relation of two teams and the mission map (its size, the conversions
// between world points and cells, and whether it placed its hypermass). Without a map,
// a record or scripts each answers as the world without a mission does. Main thread only.
#include "ai/manager/AIWorld.h"

class tGameInfo;
class tMissionMap;
class tMissionScriptMgr;
class tVQXPlayer;

class tSessionAIWorld final : public nAI::tAIWorld {
public:
    // info is required; player and scripts may be null.
    tSessionAIWorld(const tGameInfo& info, const tVQXPlayer* player, tMissionScriptMgr* scripts)
        : fInfo(info),
          fPlayer(player),
          fScripts(scripts)
    {
    }

    int32_t Difficulty() const override;
    int32_t GameType() const override;
    int32_t LocalTeam() const override;
    int32_t MissionRelation(int32_t from, int32_t to) const override;
    int32_t MapWidth() const override;
    int32_t MapHeight() const override;
    nAI::tMapPoint WorldToMapPoint(const tVector3& point) const override;
    tVector3 MapToWorldPoint(const nAI::tMapPoint& cell) const override;
    bool PlacedEntityFlag() const override;
    int32_t PlayerFleetShip(int32_t index) const override;

private:
    const tMissionMap* mMap() const;

    const tGameInfo& fInfo;
    const tVQXPlayer* fPlayer;
    tMissionScriptMgr* fScripts;
};
