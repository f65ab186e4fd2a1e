#pragma once
// The command host of a mission-script manager: what the primitives and callbacks ask
// of the manager's own parts (set-up record, timers, texts, records, the network side,
// the machine's sound and preload state, the script's relations, the set-up ships)
// comes from the manager; what they ask of the battle, the player record and the
// screens answers neutrally here (no map, no entities, nothing driven) until the game
// binds a host of its own over this one. Main thread only.
#include "missions/ScriptCommandHost.h"

class tMissionScriptMgr;

class tManagerCommandHost : public tScriptCommandHost {
public:
    explicit tManagerCommandHost(tMissionScriptMgr& manager) : fManager(manager) {}

    // The manager's parts (the map: the one its parts give).
    tScriptMap* Map() override;
    tMissionSetup& Setup() override;
    tScriptTimers& Timers() override;
    const std::string& ExpandTokens(const std::string& text) override;
    const char* ScriptText() override;
    void AddScriptRecord(const tScriptResultRecord& record) override;
    void AddPendingMission(const std::string& name) override;
    bool MatchedLocation(int32_t&, int32_t&) override { return false; }
    int32_t GetGameType() override { return 0; }
    tNetMsgQueue& Queue() override;
    bool IsHost() override;
    int32_t HostPlayerId() override;
    bool FindPlayerByTeam(int32_t team, int32_t& player) override;
    std::vector<int32_t> PlayersOfTeam(int32_t team) override;
    int32_t& ScriptSound() override;
    int32_t GetTeamRelation(int32_t teamA, int32_t teamB) override;
    bool ShipsLive() override;
    void CreateScriptShip(const tScriptShipEntry& entry) override;
    bool ShipPreload() override;
    bool IsModelPreloaded(int32_t slot) override;
    void PreloadModel(int32_t, const std::string&) override {}

    // The player record and the screens.
    void AddCareerTotal(int32_t, int32_t, int32_t) override {}
    int32_t GetRankLevel() override { return 0; }
    int32_t GetEliteRank() override { return 0; }
    int32_t GetDifficultyLevel() override { return 0; }
    int32_t GetPlayerTeam() override { return 0; }
    void QueueGameEvent(uint32_t, const int32_t (&)[4]) override {}
    int32_t GetControlValue(int32_t) override { return -1; }
    bool SetFlashing(const std::string&, bool) override { return false; }
    int32_t GetIntSetting(const std::string&, const std::string&, int32_t fallback) override { return fallback; }
    int32_t PlaySound(int32_t, int32_t) override { return -1; }
    void StopSound(int32_t) override {}
    bool IsSoundPlaying(int32_t) override { return false; }

    // The battle's entities and their AI.
    bool IsShip(int32_t) override { return false; }
    bool Exists(int32_t) override { return false; }
    void ForEachEntity(const std::function<void(int32_t)>&) override {}
    tVector3 Position(int32_t) override { return {}; }
    float Radius(int32_t) override { return 0; }
    float RadiusAt(const tVector3&) override { return 0; }
    int32_t OwnerOf(int32_t) override { return -1; }
    bool IsDrivenHere(int32_t) override { return false; }
    void SetScriptNotify(int32_t, uint32_t) override {}
    void StandDown(int32_t) override {}
    void SetTrackedDistance(int32_t, const tVector3&, float) override {}
    void SetFinalDestination(int32_t, const tVector3&) override {}
    void TakeFromAI(int32_t) override {}
    void ReleaseToAI(int32_t) override {}
    void SetSpeedChangeRate(int32_t, float) override {}
    float GetConditionRatio(int32_t) override { return 0; }
    const char* GetClassName(int32_t) override { return nullptr; }
    int32_t GetTargetID(int32_t) override { return -1; }
    void SetName(int32_t, const std::string&) override {}
    void SetProperty(int32_t, uint32_t, bool) override {}
    bool GetOfficerRank(int32_t, int32_t, int32_t&) override { return false; }
    bool SetOfficerRank(int32_t, int32_t, int32_t) override { return false; }
    bool SetOfficerName(int32_t, int32_t, const std::string&) override { return false; }
    tShipSystemManager* SystemManager(int32_t) override { return nullptr; }
    tTacticalStoresManager* StoresManager(int32_t) override { return nullptr; }
    void IssueCommand(int32_t, const tScriptOrder&) override {}
    void PairWith(int32_t, int32_t, int32_t) override {}
    bool SetOfficerFlag(int32_t, int32_t, bool) override { return false; }
    bool SetCaptainOption(int32_t, bool) override { return false; }

    // Ship creation over the ship table.
    bool FindSpec(const std::string& className, int32_t& classType, int32_t& bpv, const char*& specClassName) override;
    void MakeCampaignShip(const tScriptShipRequest& request, std::string& className) override;
    void AddShipStrength(int32_t, int32_t, float, int32_t) override {}
    void AddLargeShipStrength(int32_t, int32_t) override {}
    bool AddSideStrength(int32_t, int32_t, int32_t, float) override { return false; }

protected:
    tMissionScriptMgr& fManager;
};
