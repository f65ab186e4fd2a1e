#pragma once
// The mission scripts on a session's battle world: the AI's view of the mission's team
// relations (the script's answer for two teams the team manager holds no relation of),
// the scripts' command host over the world's entities, grid, models and AI (the screens
// answer as the manager's own host does), and the binding of a manager's parts to the
// session: its teams and entities, the world's shared sequence, the AI's set-up
// calculation, the AI told of the script's relations, the scrolling text boxes, the
// communications officer of the local player's ship, the watched distance and final
// destination a ship's owner stores, the ship a script gives the player (kept by a film
// being recorded), the end's game event and sound cue. Main thread only.
#include "missions/ScriptCommandBinding.h"

#include <cstdint>
#include <functional>
#include <string>

class tEntity;
class tEntityMgr;
class tEntityShip;
class tGameSession;
class tMissionScriptMgr;
class tOfficerSystem;
class tShipSystems;
class tVQXPlayer;
namespace nAI {
class tAICaptain;
class tAIManager;
}  // namespace nAI

// Orders and captains only for ships this machine drives (the AI refuses the others).
// The local player's record answers the player's questions (none: the neutral answers).
class tScriptBattleHost final : public tManagerCommandHost {
public:
    tScriptBattleHost(tMissionScriptMgr& scripts, tGameSession& session, tEntityMgr& entities,
                      tVQXPlayer* player = nullptr);

    // The session's game information and the settings file (VQX.INI).
    int32_t GetGameType() override;
    int32_t GetIntSetting(const std::string& section, const std::string& key, int32_t fallback) override;

    void AddCareerTotal(int32_t event, int32_t classType, int32_t amount) override;
    int32_t GetRankLevel() override;
    int32_t GetEliteRank() override;
    int32_t GetDifficultyLevel() override;
    int32_t GetPlayerTeam() override;

    bool IsShip(int32_t id) override;
    bool Exists(int32_t id) override;
    void ForEachEntity(const std::function<void(int32_t)>& visit) override;
    tVector3 Position(int32_t id) override;
    float Radius(int32_t id) override;
    // The radius of the first entity listed in the world grid's cell of the point.
    float RadiusAt(const tVector3& point) override;
    int32_t OwnerOf(int32_t id) override;
    bool IsDrivenHere(int32_t id) override;
    void SetScriptNotify(int32_t id, uint32_t bits) override;
    // Only a ship this machine drives stands down (its system set's stand-down).
    void StandDown(int32_t id) override;
    // The ship's watched point and distance, and its final destination, on this machine's
    // copy (the primitive stores them where the host owns the ship, else the owner does
    // on message 75 or 76).
    void SetTrackedDistance(int32_t id, const tVector3& point, float distance) override;
    void SetFinalDestination(int32_t id, const tVector3& point) override;
    void TakeFromAI(int32_t id) override;
    void ReleaseToAI(int32_t id) override;
    void SetSpeedChangeRate(int32_t id, float rate) override;
    // The ship's hull fraction 0 to 1 (0 without a system set).
    float GetConditionRatio(int32_t id) override;
    const char* GetClassName(int32_t id) override;
    int32_t GetTargetID(int32_t id) override;
    // The ship's own name, cut to 31 characters.
    void SetName(int32_t id, const std::string& name) override;
    void SetProperty(int32_t id, uint32_t bit, bool on) override;
    bool GetOfficerRank(int32_t id, int32_t officer, int32_t& rank) override;
    bool SetOfficerRank(int32_t id, int32_t officer, int32_t rank) override;
    bool SetOfficerName(int32_t id, int32_t officer, const std::string& name) override;
    tShipSystemManager* SystemManager(int32_t id) override;
    tTacticalStoresManager* StoresManager(int32_t id) override;

    // Through the world's sound manager, as nobody's sound; it plays with the sound
    // table's own loop setting, whatever the play count.
    int32_t PlaySound(int32_t sound, int32_t playCount) override;
    void StopSound(int32_t handle) override;
    bool IsSoundPlaying(int32_t handle) override;

    // Into the game-state event ring: the first word as the key word, the others as data.
    void QueueGameEvent(uint32_t code, const int32_t (&words)[4]) override;

    void IssueCommand(int32_t id, const tScriptOrder& order) override;
    // The other entity becomes a contact of the ship's captain with the value as its
    // priority (nothing without a captain).
    void PairWith(int32_t id, int32_t other, int32_t value) override;
    // The captain's officer of the table index enabled or not, and the captain's cloak
    // ordered on or off; false when the ship has no captain.
    bool SetOfficerFlag(int32_t id, int32_t officer, bool flag) override;
    bool SetCaptainOption(int32_t id, bool flag) override;
    void AddShipStrength(int32_t aiControl, int32_t owner, float bpv, int32_t classType) override;
    void AddLargeShipStrength(int32_t aiControl, int32_t owner) override;
    bool AddSideStrength(int32_t team, int32_t owner, int32_t aiControl, float bpv) override;

    // The model through the world's loader, held in the slot until the module goes; a
    // model that does not load leaves the slot empty.
    void PreloadModel(int32_t slot, const std::string& path) override;

private:
    tEntity* mEntity(int32_t id) const;
    tEntityShip* mShip(int32_t id) const;
    tShipSystems* mSystems(int32_t id) const;
    // The officers 0 weapons, 1 engineering, 2 science, 3 communications, 4 helm, 5
    // security and 6 the captain; null without the set or officer.
    tOfficerSystem* mOfficer(int32_t id, int32_t officer) const;
    nAI::tAIManager* mAI() const;
    nAI::tAICaptain* mCaptain(int32_t id) const;

    tGameSession& fSession;
    tEntityMgr& fEntities;
    tVQXPlayer* fPlayer;
};

// host: the command host the scripts act through (may be null: the manager's own); it
// outlives the binding. rest: the cooperative threads' turn while the AI's set-up
// calculation runs (none: the calculations are only dispatched).
void BindScriptsToSession(tMissionScriptMgr& scripts, tGameSession& session, tEntityMgr& entities,
                          tScriptCommandHost* host, std::function<void()> rest);
// Every part BindScriptsToSession set is cleared.
void UnbindScriptsFromSession(tMissionScriptMgr& scripts);
