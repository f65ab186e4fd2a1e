/*
 * Connects the screens after a battle to the program's own objects. Callers reach the services
 * through FrontEndAftermath, which follows one pointer that is never null: it starts at the
 * program's implementation and returns there when null is installed. That implementation holds no
 * data and asks for the player, scripts, clock or network control anew in each call. Both
 * debriefing steps make their own source from the current script parts, so nothing is carried from
 * one to the other.
 */
#include "states/AftermathServices.h"

#include "Vantor/Base/File/BasicFile.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "missions/Debriefing.h"
#include "missions/MissionCatalogue.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ProgramScripts.h"
#include "missions/SetupScript.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/VQXPlayer.h"

namespace {

// The program's player record, mission-script manager, set-up object, game clock and
// network control. Films are the recorder's: in the C runtime file root.
class tProgramAftermath : public tFrontEndAftermath {
public:
    bool mGetAutoFilm() override { return ProgramPlayer().GetAutoFilm(); }
    void mSetAutoFilm(bool on) override { ProgramPlayer().SetAutoFilm(on); }
    // Handed on as a plain number, which keeps the player's type out of the interface header.
    int32_t mGetPlayMode() override { return static_cast<int32_t>(ProgramPlayer().GetGameType()); }
    void mSaveFleet() override { ProgramPlayer().SaveFleet(); }
    void mRestoreFleet() override { ProgramPlayer().RestoreFleet(); }
    bool mPrepareDebriefing() override
    {
        tMissionScriptMgr& scripts = ProgramScriptManager();
        // This check has to come before Source, which dereferences the texts.
        if (scripts.Parts().fTexts == nullptr)
            return false;
        tScriptDebriefingSource source = Source(scripts);
        return BuildDebriefing(source, ProgramPlayer());
    }
    bool mShowDebriefing(tDebriefingControls& controls) override
    {
        tMissionScriptMgr& scripts = ProgramScriptManager();
        if (scripts.Parts().fTexts == nullptr)
            return false;
        // The source is made afresh, so its elapsed seconds are those of this call and not of the
        // preparation.
        tScriptDebriefingSource source = Source(scripts);
        return ShowDebriefing(source, controls);
    }
    void mEndMission() override { ProgramScriptManager().UnloadScript(); }
    bool mCanRestartMission() override { return SetupScript().MissionName()[0] != '\0'; }
    void mRestartMission() override
    {
        tSetupScript& setup = SetupScript();
        // The name is copied because StartLocalGame runs on the same object that supplied it. The
        // argument must not point into text which that call may change.
        const std::string name = setup.MissionName();
        if (!name.empty())
            setup.StartLocalGame(name.c_str(), true, setup.Setup().fMissionType);
    }
    void mSetGameSpeedIndex(int32_t index) override { GameClock().SetSpeedIndex(index); }
    std::string mFilmFolder() override
    {
        // The root is set up on first need, so the film folder can be asked for before anything
        // else has used the C runtime files.
        if (!IsCRTFileRootKnown())
            InitCRTFileRoot(true);
        const std::string& root = GetCRTFileRoot();
        // An empty root becomes "/", so callers do not get an empty path.
        return root.empty() ? "/" : root;
    }
    bool mStartFilmPlayback(const std::string& path) override { return NetControl().mStartPlayback(path.c_str()); }
    void mStopFilmPlayback() override { NetControl().mStopPlayback(); }
    void mMakeMissionCurrent(const std::string& file) override
    {
        tMissionCatalogue& catalogue = ProgramScriptManager().Catalogue();
        // Scheduling comes first, and the mission is taken in the same call. What the second call
        // returns is not used.
        catalogue.ScheduleMission(file);
        catalogue.TakeScheduledMission();
    }

private:
    static tScriptDebriefingSource Source(tMissionScriptMgr& scripts)
    {
        // Requires that fTexts is not null. The source is given the script manager and its texts,
        // so it is used only within the calling method.
        return tScriptDebriefingSource(scripts, *scripts.Parts().fTexts, scripts.TeamHost().SelectedDescription(),
                                       GameClock().SecondsSinceStart());
    }
};

tProgramAftermath gProgramAftermath;
tFrontEndAftermath* gAftermath = &gProgramAftermath;

}  // namespace

tFrontEndAftermath& FrontEndAftermath()
{
    return *gAftermath;
}

void SetFrontEndAftermath(tFrontEndAftermath* aftermath)
{
    // The pointer is not owned: an installed object has to live until another one or null replaces
    // it. A reference obtained earlier from FrontEndAftermath still leads to the old object.
    gAftermath = aftermath != nullptr ? aftermath : &gProgramAftermath;
}
