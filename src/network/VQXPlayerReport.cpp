// The player record's battle report: the summary lines of the battle on the current
// mission-log page.
#include "entity/teams/TeamMgr.h"
#include "missions/log/MissionLog.h"
#include "network/UIStrings.h"
#include "network/VQXPlayer.h"

#include <string>

namespace {

// Writes the battle report to the current mission-log page. The tallies of the teams are summed by
// their relation to the player's team, using the three codes here, and gathered in one tSide for
// each group. WriteBattleReport then turns each tSide into label and number lines, leaving out
// allies or enemies when no such team exists.
constexpr int32_t kOwnTeam = 1;
constexpr int32_t kAllied = 2;
constexpr int32_t kEnemy = 6;

// Puts the number between the looked-up label and the tail, which is a percent sign for the
// efficiencies.
tString Line(const char* key, int32_t value, const char* tail = "")
{
    tString text = LookupUIString(key);
    text += std::to_string(value).c_str();
    text += tail;
    return text;
}

struct tSide {
    int32_t fLosses = 0;
    int32_t fInternal = 0;
    int32_t fShield = 0;
    int32_t Total() const { return fInternal + fShield; }
    // Percentage of all damage that the shields took. With 1 internal and 2 shield damage it is 2
    // / 3 * 100, cut to 66. No damage at all counts as 100, which also avoids dividing by zero.
    int32_t ShieldEfficiency() const
    {
        const int32_t total = Total();
        if (total == 0)
            return 100;
        return static_cast<int32_t>(static_cast<double>(total - fInternal) / static_cast<double>(total) * 100.0);
    }
};

// Whether an existing team stands in that relation to the team.
bool Present(const tTeamMgr& teams, int32_t team, int32_t relation)
{
    for (int32_t u = 0; u < tTeamMgr::kTeams; ++u)
        if (teams.FindTeam(u) != nullptr && teams.GetRelation(team, u) == relation)
            return true;
    return false;
}

tSide SideOf(const tTeamMgr& teams, int32_t team, int32_t relation)
{
    // The tally numbers 0, 1 and 2 fill the members of tSide in the order of their declaration, so
    // the two orders must stay the same.
    return {teams.SumTallies(team, relation, 0), teams.SumTallies(team, relation, 1),
            teams.SumTallies(team, relation, 2)};
}

}  // namespace

void tVQXPlayer::WriteBattleReport()
{
    if (fWorld.fTeams == nullptr)
        return;
    const tTeamMgr& teams = *fWorld.fTeams;
    const int32_t team = GetPlayerTeam();
    // Presence is asked separately from the sums, so a group that took no damage still gets its
    // lines.
    const bool allied = Present(teams, team, kAllied);
    const bool enemy = Present(teams, team, kEnemy);
    const tSide alliedSide = SideOf(teams, team, kAllied);
    const tSide enemySide = SideOf(teams, team, kEnemy);
    const tSide own = SideOf(teams, team, kOwnTeam);
    tMissionLogPage& page = tMissionLogPage::CurrentOrNew();
    if (allied)
        page.AddMapAreaLine(Line("AlliedFltLoss", alliedSide.fLosses));
    if (enemy)
        page.AddMapAreaLine(Line("EmyFleetLoss", enemySide.fLosses));
    // The player's own lines are written in any case.
    page.AddMapAreaLine(Line("PlayerFltLoss", own.fLosses));
    page.AddMapAreaLine(tString());
    if (allied) {
        page.AddMapAreaLine(Line("AlliedFltShEff", alliedSide.ShieldEfficiency(), "%"));
        page.AddMapAreaLine(Line("IntDmgAlliedFl", alliedSide.fInternal));
        page.AddMapAreaLine(Line("DmgAlliedFleet", alliedSide.Total()));
        page.AddMapAreaLine(tString());
    }
    if (enemy) {
        page.AddMapAreaLine(Line("EmyFltShldEff", enemySide.ShieldEfficiency(), "%"));
        page.AddMapAreaLine(Line("IntDmgEmyFleet", enemySide.fInternal));
        page.AddMapAreaLine(Line("DmgEnemyFleet", enemySide.Total()));
        page.AddMapAreaLine(tString());
    }
    page.AddMapAreaLine(Line("PlayerFltShEff", own.ShieldEfficiency(), "%"));
    page.AddMapAreaLine(Line("IntDmgPlayerFlt", own.fInternal));
    page.AddMapAreaLine(Line("DmgPlayerFleet", own.Total()));
    // Closes the report with its title and the player's name.
    tString last = LookupUIString("BattleReport");
    last += " ";
    last += GetPlayerName();
    last += "\n";
    page.AddMapAreaLine(last);
}
