#pragma once
// tAIRelations: the relation of two teams as the AI sees it: the team manager's (1 same
// team, 2 to 5 friendly to neutral, 6 at war, 7 other), the running mission's when the
// team manager answers 0, and 6 for a pair that a captain of this machine was attacked
// across (message 50). That war is the AI's own view only: the team manager, whose
// relations every machine hashes alike, keeps its answer, so the peers never part.
//
// The side of a team is taken against the local player's team: -1 none, 1 friends of
// the local player (relations 1 to 5), 0 its enemies (6).
#include "entity/specs/TeamRelation.h"

#include <cstdint>
#include <set>
#include <utility>

class tEntityTeams;

namespace nAI {

class tAIWorld;

class tAIRelations {
public:
    static constexpr int32_t kAtWar = kRelationHostile;
    static constexpr int32_t kNeutral = kRelationNeutral;

    // teams may be null (every team-manager relation reads 0).
    tAIRelations(const tEntityTeams* teams, const tAIWorld& world) : fTeams(teams), fWorld(world) {}

    int32_t Relation(int32_t from, int32_t to) const;
    // The pair reads 6 from now on in the AI's view; false (and no change) unless it
    // reads 5 now.
    bool RaiseToWar(int32_t from, int32_t to);
    bool IsRaised(int32_t from, int32_t to) const { return fWar.contains({from, to}); }
    void ClearRaised() { fWar.clear(); }

    // -1, 0 or 1 for the team against the local player's team.
    int32_t GetSideIndex(int32_t team) const;
    // The side of a relation: the table of GetSideIndex.
    static int32_t SideOfRelation(int32_t relation);

private:
    const tEntityTeams* fTeams;
    const tAIWorld& fWorld;
    std::set<std::pair<int32_t, int32_t>> fWar;
};

}  // namespace nAI
