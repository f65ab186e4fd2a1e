// A test mission script: one description of the mission QV_SCRIPT_NAME with the
// interface version QV_SCRIPT_VERSION and selection kind QV_SCRIPT_KIND, answered only
// for the host's version, with one primary team; without QV_SCRIPT_EXPORT it exports
// nothing. With QV_SCRIPT_DRAFT the teams hold one to three ships of any value, and a
// best-candidate team open to any race and an optional enemy team, always left to a
// computer character when no one is placed there, follow the primary one.
#include "missions/records/ScriptApi.h"

#ifdef QV_SCRIPT_EXPORT
extern "C" __attribute__((visibility("default"))) const tMissionDescription* MissionSpecEntry(float version)
{
    if (version != kScriptInterfaceVersion)
        return nullptr;
    static const tMissionDescription description = [] {
        tMissionDescription made;
        nScriptApi::SetInterfaceVersion(made, QV_SCRIPT_VERSION);
        made.fFileName = "inside the module";
        made.fTitle = QV_SCRIPT_NAME;
        nScriptApi::SelectionKind(made) = QV_SCRIPT_KIND;
        tTeamSpec team;
        team.fName = QV_SCRIPT_NAME " Team";
        // The primary team, open to every race.
        team.fPlayerCount = 2;
        team.fTeamValue = 1.0f;
        nScriptApi::SetRaceMask(team, 0xFFFF);
#ifdef QV_SCRIPT_DRAFT
        // The player's own empire.
        team.fRaceChoiceWord = 0x10000;
        const tShipStrength any(2, 16, 0, 32767);
        team.fStrength = tStrength({any, any, any});
        made.AddTeam(team);
        tTeamSpec escort = team;
        escort.fName = QV_SCRIPT_NAME " Escort";
        escort.fTeamWord = 1;
        escort.fPlayerCount = 3;
        escort.fRaceChoiceWord = 0x60000;
        tTeamSpec raiders = team;
        raiders.fName = QV_SCRIPT_NAME " Raiders";
        raiders.fTeamWord = 2;
        raiders.fPlayerCount = 1;
        // Above every fraction a draw gives.
        raiders.fSecondValue = 1.5f;
        raiders.fRaceChoiceWord = 0x20000;
        made.AddTeam(escort);
        made.AddTeam(raiders);
#else
        made.AddTeam(team);
#endif
        return made;
    }();
    return &description;
}
#else
extern "C" int QvNotAMissionScript()
{
    return 0;
}
#endif
