// A test mission script: one description of the mission QV_SCRIPT_NAME with the
// interface version QV_SCRIPT_VERSION and selection kind QV_SCRIPT_KIND, answered only
// for the host's version, with one primary team; without QV_SCRIPT_EXPORT it exports
// nothing.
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
        made.AddTeam(team);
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
