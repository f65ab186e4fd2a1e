#pragma once
// tTeamMgr: the battle's teams 0 to 19, made on first request and dropped at the start
// and end of each battle, and the campaign side's identifier of each. It answers the
// entity core's team questions (tEntityTeams). Relations are directional: read from the
// first team's table.
//
// Every operation that takes a team index ignores, or answers 0, -1, false or null for,
// an index outside 0 to 19 or a team that does not exist; only GetTeam and GetFleet make
// a team. SetRelation ignores a second team outside 0 to 19, and IsTeammate makes none:
// a team made on one machine only would change relations there only.
#include "entity/binding/EntityServices.h"
#include "entity/teams/Team.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class tEntity;
class tEntityMgr;

// The AI's fleet object of the local team.
class tTeamFleet {
public:
    virtual ~tTeamFleet() = default;
    // flag: the ship joins only when its fleet-eligibility allows (the fleet decides).
    virtual void AddShip(int32_t id, int32_t flag) = 0;
    virtual void DropShip(int32_t id) = 0;
    // A guided seeker a member's sensor hands over; false when the fleet did not take it.
    virtual bool AddSeeker(int32_t id) = 0;
    // What the fleet panel reads and sets: the ship ids in the fleet's order, whether a
    // ship is a member, and the lead row (0 to 5) with the formation (0 to 3), set
    // together (other values refused). None, false and 0 by default.
    virtual std::vector<int32_t> GetShipIds() const { return {}; }
    virtual bool IsMember(int32_t id) const
    {
        (void)id;
        return false;
    }
    virtual void GetLeadAndFormation(int32_t& lead, int32_t& formation) const
    {
        lead = 0;
        formation = 0;
    }
    virtual bool SetLeadAndFormation(int32_t lead, int32_t formation)
    {
        (void)lead, (void)formation;
        return false;
    }
};

// The AI manager as the teams tell it.
class tTeamAI {
public:
    virtual ~tTeamAI() = default;
    virtual void TeamMade(int32_t team) = 0;
    virtual void TeamGone(int32_t team) = 0;
    virtual void MemberAdded(int32_t team, int32_t id) = 0;
    virtual void MemberRemoved(int32_t team, int32_t id) = 0;
    virtual void RelationChanged(int32_t team, int32_t other) = 0;
    virtual std::unique_ptr<tTeamFleet> MakeFleet(int32_t team) = 0;
};

// The campaign side's identifiers of the teams.
class tTeamCampaign {
public:
    virtual ~tTeamCampaign() = default;
    virtual bool IsCampaignGame() const = 0;
    // The identifier of the current matched mission's team record of that index.
    virtual bool MatchedMissionTeam(int32_t team, int32_t& identifier) const = 0;
    // The identifier the session derives from the mission description's team entry.
    virtual bool DescriptionTeam(int32_t team, int32_t& identifier) const = 0;
};

class tTeamMgr : public tEntityTeams {
public:
    static constexpr int32_t kTeams = tTeam::kTeams;
    static constexpr int32_t kNotLookedUp = -2;

    // entities: the world whose entities the teams hold; ai and campaign may be null.
    tTeamMgr(tEntityMgr& entities, tTeamAI* ai = nullptr, tTeamCampaign* campaign = nullptr);
    // The campaign side the teams made from now on ask (none: no campaign identifiers).
    void SetCampaign(tTeamCampaign* campaign) { fCampaign = campaign; }
    ~tTeamMgr() override;
    tTeamMgr(const tTeamMgr&) = delete;
    tTeamMgr& operator=(const tTeamMgr&) = delete;

    // Makes the team on first request.
    tTeam* GetTeam(int32_t i);
    // The team when it exists; never makes one.
    tTeam* FindTeam(int32_t i) const;
    int32_t GetRelation(int32_t a, int32_t b) const;
    int32_t GetRelationByID(int32_t a, int32_t b) const;
    int32_t GetRelationToEntity(const tEntity* entity, int32_t team) const;
    void SetRelation(int32_t a, int32_t b, int32_t code);
    int32_t FindTeamWithRelation(int32_t team, int32_t code) const;
    int32_t TeamOfEntity(int32_t id) const;
    bool IsTeammate(int32_t id, int32_t other) const;
    void AddTally(int32_t team, int32_t value, int32_t which);
    int32_t SumTallies(int32_t team, int32_t code, int32_t which) const;
    void AddRecent(int32_t team, int32_t id);
    bool IsRecent(int32_t id, int32_t team) const;
    void AddPending(int32_t team, int32_t id, int32_t value);
    void RemovePending(int32_t team, int32_t id);
    const std::vector<tTeam::tPending>* GetPending(int32_t team);
    int32_t GetPendingCount(int32_t team) const;
    tTeamFleet* GetFleet(int32_t team);
    void ResetCampaignTeamIDs();
    int32_t GetCampaignTeamIDEntry(int32_t team) const;
    // The AI told of the teams from now on (may be null): every team tells it of its
    // members, its end and its fleet, and each team that exists already is announced to it
    // (TeamMade) in index order.
    void SetAI(tTeamAI* ai);
    tTeamAI* GetAI() const { return fAI; }
    // The race a team takes when it is made while its race is unset (tTeam::kNoRace: it
    // stays unset); none: every new team's race stays unset until its first ship.
    using tRaceChooser = std::function<int32_t(int32_t team)>;
    void SetRaceChooser(tRaceChooser chooser) { fChooseRace = std::move(chooser); }
    bool IsBattleActive() const { return fBattleActive; }
    void BeginBattle();
    void EndBattle();

    // tEntityTeams.
    bool Exists(int32_t team) const override { return FindTeam(team) != nullptr; }
    void AddMember(int32_t team, int32_t id, int32_t flag) override;
    void DropMember(int32_t team, int32_t id) override;
    int32_t Relation(int32_t from, int32_t to) const override { return GetRelation(from, to); }
    tTeamFleet* Fleet(int32_t team) override;
    void TakeRaceIfUnset(int32_t team, int32_t race) override;

private:
    void DeleteTeams();

    std::array<int32_t, kTeams> fCampaignTeamIDs{};
    bool fBattleActive = false;
    std::array<std::unique_ptr<tTeam>, kTeams> fTeams;
    tEntityMgr& fEntities;
    tTeamAI* fAI;
    tTeamCampaign* fCampaign;
    tRaceChooser fChooseRace;
};
