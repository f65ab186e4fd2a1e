#pragma once
// The program's mission-script manager, over the program's network control, game clock
// and film recorder, the keyword expansion over the program's player record and race
// lists, and the program's script context, whose data tree is the files' root; and the session controller's seam bound to it (a new host takes the script's
// host duties, the session's events reach the script). Made on first use; main thread
// only. Tests make their own managers, one per simulated machine.
#include "network/SessionScripts.h"

class tMissionScriptMgr;
struct tVQXPlayerWorld;

class tManagerSessionScripts final : public tSessionScripts {
public:
    explicit tManagerSessionScripts(tMissionScriptMgr& manager) : fManager(manager) {}
    void mTakeHostDuties() override;
    // At most five values; more are dropped.
    void mPostScriptEvent(uint32_t type, const int32_t* values, int32_t count) override;

private:
    tMissionScriptMgr& fManager;
};

tMissionScriptMgr& ProgramScriptManager();
// The player record's seams through the manager: the rank of a career's prestige
// (GetFromSlotTable) and the mission schedule's block (the catalogue's StreamSchedule).
void BindPlayerRecordSeams(tVQXPlayerWorld& world, tMissionScriptMgr& manager);
tSessionScripts& ProgramSessionScripts();
