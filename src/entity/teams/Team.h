#pragma once
// tTeam: one of the battle's 20 teams: its members in order of joining, its relation to
// every team (6 hostile, 1 itself), the AI admiral leading it, three tallies for the
// battle report, the 20 ids last noted with AddRecent, the (id, value) pairs the weapons
// keep, and, for the local player's team, the AI's fleet object. Made by tTeamMgr.
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class tEntityMgr;
class tTeamAI;
class tTeamFleet;

class tTeam {
public:
    static constexpr int32_t kTeams = 20;
    static constexpr int32_t kRecent = 20;
    static constexpr int32_t kPendingStep = 8;
    using tPending = std::pair<int32_t, int32_t>;

    tTeam(int32_t index, bool isLocal, tEntityMgr& entities, tTeamAI* ai);
    ~tTeam();
    tTeam(const tTeam&) = delete;
    tTeam& operator=(const tTeam&) = delete;

    int32_t GetIndex() const { return fIndex; }
    bool IsLocalTeam() const { return fIsLocalTeam; }
    int32_t GetRelation(int32_t team) const { return fRelations[static_cast<std::size_t>(team)]; }
    void SetRelationEntry(int32_t team, int32_t code) { fRelations[static_cast<std::size_t>(team)] = code; }

    void AddMember(int32_t id, int32_t flag);
    void RemoveMember(int32_t id);
    bool HasMember(int32_t id) const;
    const std::vector<int32_t>& Members() const { return fMembers; }

    void AddRecent(int32_t id);
    bool IsRecent(int32_t id) const;
    int32_t GetRecentCount() const { return fRecentCount; }

    // Drops the pairs whose entity is gone, then appends.
    void AddPending(int32_t id, int32_t value);
    void RemovePending(int32_t id);
    // Drops the pairs whose entity is gone first.
    const std::vector<tPending>& GetPending();
    int32_t GetPendingCount() const { return static_cast<int32_t>(fPending.size()); }

    int32_t GetTally(int32_t which) const;
    void AddTally(int32_t which, int32_t value);

    int32_t GetAdmiralID() const { return fAdmiralID; }
    void SetAdmiralID(int32_t id) { fAdmiralID = id; }
    int32_t TakeAdmiralID();
    // The team's race; kNoRace until a mission or the team's first ship sets it.
    static constexpr int32_t kNoRace = -2;
    int32_t GetRace() const { return fRace; }
    void SetRace(int32_t race) { fRace = race; }
    int32_t GetCampaignTeamID() const { return fCampaignTeamID; }
    void SetCampaignTeamID(int32_t value) { fCampaignTeamID = value; }

    // Made on first request, for the local team only; null otherwise.
    tTeamFleet* GetFleet();
    // The AI the team tells of its members and its end from now on (may be null); the
    // fleet the previous one made goes with it.
    void SetAI(tTeamAI* ai);

private:
    void DropMissingPending();

    std::vector<int32_t> fMembers;
    std::array<int32_t, kTeams> fRelations{};
    std::array<int32_t, kRecent> fRecent{};
    int32_t fRecentCount = 0;
    int32_t fRecentHead = kRecent;
    std::array<int32_t, 3> fTallies{};
    std::vector<tPending> fPending;
    bool fIsLocalTeam = false;
    int32_t fIndex;
    int32_t fAdmiralID = -1;
    std::unique_ptr<tTeamFleet> fFleet;
    int32_t fCampaignTeamID = -2;
    int32_t fRace = kNoRace;
    tEntityMgr& fEntities;
    tTeamAI* fAI;
};
