#pragma once
// The program's mission-script manager, over the program's network control, game clock
// and film recorder, the keyword expansion over the program's player record and race
// lists, and the program's script context, whose data tree is the files' root; and the session controller's seam bound
// to it (a new host takes the script's host duties, the session's events reach the script). Made on first use; main
// thread only. Tests make their own managers, one per simulated machine.
#include "entity/binding/EntityServices.h"
#include "missions/SetupScript.h"
#include "network/SessionScripts.h"

class tMatchedMission;
class tMissionScriptMgr;
struct tVQXPlayerWorld;

class tManagerSessionScripts final : public tSessionScripts {
public:
    explicit tManagerSessionScripts(tMissionScriptMgr& manager) : fManager(manager) {}
    void mTakeHostDuties() override;
    // At most five values; more are dropped.
    void mPostScriptEvent(uint32_t type, const int32_t* values, int32_t count) override;
    void mUpdateTimers() override;

private:
    tMissionScriptMgr& fManager;
};

// The entities' questions to the mission script, answered by the manager on each
// machine alike: an entity's event reaches this machine's script as the event of its
// kind (the four values and the word as its integers, the five floats as its floats), a
// ship of a script assignment is announced to the script. The scripts keep no value of
// crippled ships (0).
class tManagerEntityScripts final : public tEntityScripts {
public:
    explicit tManagerEntityScripts(tMissionScriptMgr& manager) : fManager(manager) {}
    void Notify(int32_t team, int32_t id, uint32_t event, int32_t d1, int32_t d2, int32_t d3, int32_t d4, int32_t word,
                float f1, float f2, float f3, float f4, float f5) override;
    int32_t CrippledShipValue(const tEntity&) override { return 0; }
    void AnnounceShip(int32_t team, int32_t assignment, int32_t id, int32_t companion) override;

private:
    tMissionScriptMgr& fManager;
};

// The set-up's catalogue over the manager's: the selected entry's module is the one the
// manager runs, and the set-up record goes to the manager's StartWithSetup.
class tManagerSetupCatalogue final : public tSetupCatalogue {
public:
    explicit tManagerSetupCatalogue(tMissionScriptMgr& manager) : fManager(manager) {}
    void RefreshCatalogue() override;
    std::string FindFileByTitle(const char* title, int32_t missionType) override;
    void ScheduleMission(const std::string& file) override;
    void TakeScheduledMission() override;
    std::string SelectByChecksum(uint16_t checksum) override;
    bool HasSelectedMission() override;
    void StartWithSetup(const tMissionSetup& setup) override;

private:
    tMissionScriptMgr& fManager;
};

tMissionScriptMgr& ProgramScriptManager();
// The campaign's matched mission that the program's script texts name, when a source is
// bound and fills one (none by default: the stand-in mission of the token sources).
using tMatchedMissionSource = bool (*)(tMatchedMission& mission);
void SetProgramMatchedMissionSource(tMatchedMissionSource source);
tEntityScripts& ProgramEntityScripts();
// The player record's seams through the manager: the rank of a career's prestige
// (GetFromSlotTable) and the mission schedule's block (the catalogue's StreamSchedule).
void BindPlayerRecordSeams(tVQXPlayerWorld& world, tMissionScriptMgr& manager);
tSessionScripts& ProgramSessionScripts();
