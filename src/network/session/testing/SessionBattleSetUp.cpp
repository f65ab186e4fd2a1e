/*
 * Sends the messages that set up a battle on every machine, and starts a catalogue mission for a
 * host or a guest. The Queue functions hand delayed messages to tNetControl, and the longer delay
 * of the start signal keeps it behind the rest. tStartingBattle later turns the ready count and
 * the start signal into the session's started and running states. The mission functions share one
 * catalogue lookup, so the checksum and the start of the same title settle on the same entry while
 * the catalogue stays unchanged.
 */
#include "network/session/testing/SessionBattleSetUp.h"

#include "entity/core/EntityMgr.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/teams/TeamMgr.h"
#include "missions/MissionCatalogue.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ProgramScripts.h"
#include "missions/SetupScript.h"
#include "network/NetControl.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgSession.h"
#include "shipsys/set/CreateShipMessage.h"

#include <algorithm>

namespace nSessionBattle {

namespace {
constexpr int32_t kEnemies = 5;
// A frame reaches the other machines at their next poll.
constexpr double kSetUpDelay = 2.0 * kFrameMillis;
// At 25 ms a frame this is 100 ms against 50 ms for kSetUpDelay, so a start signal queued in the
// same frame as the set-up messages falls due two frames after them.
constexpr double kStartDelay = 4.0 * kFrameMillis;
}  // namespace

void tStartingBattle::mAllReadyCheck(tGameSession& session)
{
    // Both conditions must hold in the same check: with two players and one report, 1 >= 2 fails
    // and the battle waits even though the start signal is in.
    if (session.StartReceived() && session.ReadyCount() >= static_cast<int32_t>(fNet.mPlayers().size())) {
        session.SetGameStarted(true);
    }
}

void tStartingBattle::mStartStep(tGameSession& session)
{
    if (session.StartAllowed()) {
        session.SetRunning(true);
    }
}

void MakeTeams(tTeamMgr& teams)
{
    teams.GetTeam(kTeams[0]);
    teams.GetTeam(kTeams[1]);
    teams.SetRelation(kTeams[0], kTeams[1], kEnemies);
    teams.SetRelation(kTeams[1], kTeams[0], kEnemies);
}

void QueueMap(tNetControl& net)
{
    net.QueueMsg(tNetMsg_kSelectMap{}, tNetMsgId::kSelectMap, -1, kSetUpDelay);
}

// Both failure paths return before QueueMsg, so a refused ship sends nothing. Any side other than
// 0 counts as the second one. The id returned is the one written into the message; the ship itself
// is not made here.
int32_t QueueShip(tNetControl& net, tEntityMgr& world, const std::string& className, int32_t side, std::string& error)
{
    tShipSpecs spec;
    if (!ShipSpecManager().FindSpec(className.c_str(), spec)) {
        error = "no class " + className + " in the ship table";
        return -1;
    }
    tNetMsg_kCreateShipFromSpec message;
    message.fPosition = {side == 0 ? 0.0f : kApart, 0.0f, 0.0f};
    message.fFacingPoint = {side == 0 ? kApart : 0.0f, 0.0f, 0.0f};
    message.fEntityID = world.NextFreeID();
    message.fTeam = kTeams[side == 0 ? 0 : 1];
    // The length test comes first because the copy below is unbounded. With >= the name must leave
    // a byte spare: an array of 32 would take at most 31 characters. The copy writes no
    // terminator, so that byte keeps whatever the new message holds.
    if (className.size() >= sizeof message.fShipName || !WriteCreateShipSpec(message, spec)) {
        error = "the row of " + className + " does not fit the create-ship message";
        return -1;
    }
    std::copy(className.begin(), className.end(), message.fShipName);
    net.QueueMsg(message, tNetMsgId::kCreateShipFromSpec, -1, kSetUpDelay);
    return message.fEntityID;
}

void QueueReady(tNetControl& net)
{
    tNetMsg_kReadyToStart ready;
    ready.fPlayerId = net.mLocalPlayer();
    net.QueueMsg(ready, tNetMsgId::kReadyToStart, -1, kSetUpDelay);
}

void QueueStart(tNetControl& net)
{
    net.mQueueMsg(nullptr, nullptr, tNetMsgId::kStartSignal, static_cast<uint32_t>(-1), kStartDelay);
}

// The catalogue's mission of the name: the module of that file name, else of the entries
// of that title (each empire's campaign missions share theirs) the one whose file name
// sorts first, whatever order the folder lists them in; null when there is none.
const tMissionCatalogueEntry* FindCatalogueMission(tMissionCatalogue& catalogue, const std::string& name)
{
    // The refresh comes before the search, so the pointer returned is taken from the refreshed
    // entries. The catalogue's entry still owns the object, so callers must not delete it.
    catalogue.RefreshCatalogue();
    const tMissionCatalogueEntry* found = nullptr;
    for (const auto& entry : catalogue.Entries()) {
        // A file name match wins at once, even over a title match found earlier in the loop.
        if (entry->fFileName == name)
            return entry.get();
        // For entries "b" and "a" of one title, "b" is taken first and then replaced by "a"; in
        // the other order "a" simply stays.
        if (entry->fTitle == name && (found == nullptr || entry->fFileName < found->fFileName))
            found = entry.get();
    }
    return found;
}

uint16_t CatalogueMissionChecksum(const std::string& title)
{
    const tMissionCatalogueEntry* entry = FindCatalogueMission(ProgramScriptManager().Catalogue(), title);
    return entry != nullptr ? tMissionCatalogue::NameChecksum(entry->fFileName) : 0;
}

bool StartCatalogueMission(const std::string& title, const char* shipClass, std::string& error,
                           const tMissionSide& side)
{
    tMissionCatalogue& catalogue = ProgramScriptManager().Catalogue();
    const tMissionCatalogueEntry* const mission = FindCatalogueMission(catalogue, title);
    // A missing mission becomes type -1, so the type < 0 test below also guards the later uses of
    // the mission pointer.
    const int32_t type = mission != nullptr ? mission->fMissionType : -1;
    tShipSpecs spec;
    if (type < 0 || !ShipSpecManager().FindSpec(shipClass, spec)) {
        error = "no mission " + title + " among the catalogue's " + std::to_string(catalogue.Count());
        for (const auto& entry : catalogue.Entries())
            error += "\n  " + entry->fFileName + ": " + entry->fTitle + ", type " + std::to_string(entry->fMissionType);
        return false;
    }
    tSetupScript& setup = SetupScript();
    setup.ClearTeams();
    setup.SetLocalPlayer(tString(side.fPlayerName), side.fTeam, 0);
    setup.SetLocalShip(shipClass, 0, "Vigilant", spec.fHullType, 0, 0);
    if (side.fHost) {
        // The set-up script looks its mission up by title and type: the entry found is
        // selected first, and a name that no entry of the type bears as its title (a file
        // name) keeps it so.
        catalogue.ScheduleMission(mission->fFileName);
        catalogue.TakeScheduledMission();
        // The title is passed on only if it leads back to the chosen file. If "a" was chosen but
        // the title lookup gives "b", or gives null because the caller named a file, the file name
        // is passed instead.
        const std::string* titled = catalogue.FindFileByTitle(title, type);
        const std::string& name = titled != nullptr && *titled == mission->fFileName ? title : mission->fFileName;
        if (setup.StartLocalGame(name.c_str(), false, type) != 0) {
            error = "mission " + title + " does not start";
            return false;
        }
        return true;
    }
    // The host's map starts the guest's battle.
    class tWaitingStarter final : public tSetupMissionStarter {
    public:
        void StartSetupMission(const char*) override {}
    };
    static tWaitingStarter sWaiting;
    tSetupMissionStarter* const starter = setup.MissionStarter();
    // The empty starter lets StartLocalGame run without launching a mission on the guest. The
    // previous starter goes back before the result is tested, so a failed start restores it too.
    // The waiting one is static, so its address outlives this call.
    setup.SetMissionStarter(&sWaiting);
    const int32_t started = setup.StartLocalGame(nullptr, false, type);
    setup.SetMissionStarter(starter);
    if (started != 0 || catalogue.Instance() == nullptr) {
        error = "the session's mission " + title + " is not in this machine's catalogue";
        return false;
    }
    catalogue.SelectMission(catalogue.Instance());
    return true;
}

}  // namespace nSessionBattle
