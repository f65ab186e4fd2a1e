// The skirmish screen's check before the hand-over: the mission's plug-in loads, each
// distinct model file of the line-up's ships reads whole and the battle's scenes are in
// the cast. A start that fails it hands nothing over: the skirmish scene is shown again
// with one line saying what is missing or damaged.
#include "battle/screen/BattleCastScenes.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/specs/ShipSpecs.h"
#include "states/FrontEndServices.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "states/Skirmish.h"

#include <cstring>
#include <filesystem>
#include <set>

namespace tState_Namespace_Skirmish {

namespace {

// The briefing shows one short line: the key's text and the name after it.
std::string Line(const char* key, const std::string& name = {})
{
    std::string line = ScreenUI().mLookupUIString(key);
    if (!name.empty())
        line += " " + name;
    return line;
}

}  // namespace

std::string tState_Skirmish::mStartProblem()
{
    if (!FrontEndGame().mMissionLoads(fShownMission, kSkirmishMissionType))
        return Line(kMissionDamagedKey);
    std::set<std::string> models;
    for (const tPlayingTeamInfo& team : fTeams) {
        for (const tShip& ship : team.fShips) {
            tShipSpecs spec;
            const std::string name = ship.GetShipClassName();
            if (!ShipSpecManager().FindSpec(name.c_str(), spec) || spec.fGeometryFileName[0] == '\0')
                continue;
            const std::string file = spec.fGeometryFileName;
            if (models.insert(file).second && !FrontEndGame().mModelLoads(file))
                return Line(kCannotLoadKey, std::filesystem::path(file).filename().string());
        }
    }
    using namespace tState_Namespace_Tactical;
    for (const char* scene : kBattleFixedScenes)
        if (!ScreenUI().mSceneInCast(scene))
            return Line(kCannotLoadKey, scene);
    for (const tBattlePreload& preload : kBattlePreloads)
        if (!ScreenUI().mSceneInCast(preload.fScene))
            return Line(kCannotLoadKey, preload.fScene);
    return {};
}

void tState_Skirmish::mRefuseStart(const std::string& line)
{
    // From the line-up back to the skirmish scene, the line-up kept.
    while (fCurrentSubScene != nullptr && std::strcmp(fCurrentSubScene, kScene) != 0 && !fSubScenes.empty() &&
           fSubScenes.back() != fBottomMarker)
        mGoBack();
    fStartPhase = 0;
    ScreenControls().mSetNamedText(kBriefingText, line);
}

}  // namespace tState_Namespace_Skirmish
