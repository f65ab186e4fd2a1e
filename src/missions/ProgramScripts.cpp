/*
 * Connects the network session, the entities and the mission set-up to a mission-script manager.
 * The adapter classes hold a reference to the manager and put each call into the form it takes.
 * The Program functions make the shared objects on first use, and asking for the session or entity
 * scripts first makes the manager. The token hook and the player record's bindings run later, so
 * what they refer to must still exist then.
 */
#include "missions/ProgramScripts.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "entity/core/EntityMgr.h"
#include "missions/GameTokenSources.h"
#include "missions/MissionCatalogue.h"
#include "missions/MissionScriptMgr.h"
#include "missions/NameLists.h"
#include "missions/ScriptNet.h"
#include "network/FilmRecorder.h"
#include "network/NetworkInstances.h"
#include "network/VQXPlayer.h"
#include "network/msg/NetMsgScript.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <iterator>

void tManagerSessionScripts::mTakeHostDuties()
{
    fManager.NotifyBecameHost();
}

void tManagerSessionScripts::mPostScriptEvent(uint32_t type, const int32_t* values, int32_t count)
{
    // Values not given stay 0. The clamp keeps the copy within the five slots: a count of 7 copies
    // five and a negative count none.
    std::array<int32_t, 5> ints{};
    if (values != nullptr)
        std::copy(values, values + std::clamp(count, 0, 5), ints.begin());
    fManager.PostScriptEvent(static_cast<int32_t>(type), ints);
}

void tManagerSessionScripts::mUpdateTimers()
{
    fManager.UpdateTimers();
}

void tManagerEntityScripts::Notify(int32_t team, int32_t id, uint32_t event, int32_t d1, int32_t d2, int32_t d3,
                                   int32_t d4, int32_t word, float f1, float f2, float f3, float f4, float f5)
{
    tShipSystemsInfo info;
    info.fKind = static_cast<int32_t>(event);
    info.fEntityID = id;
    info.fPlayerID = team;
    // Position tells these values apart, so the order is fixed: d1 to d4 go to fInt[0] to fInt[3]
    // and word to fInt[4].
    const int32_t ints[5] = {d1, d2, d3, d4, word};
    const float floats[5] = {f1, f2, f3, f4, f5};
    std::copy(std::begin(ints), std::end(ints), info.fInt);
    std::copy(std::begin(floats), std::end(floats), info.fFloat);
    fManager.DeliverEvent(info);
}

void tManagerEntityScripts::AnnounceShip(int32_t team, int32_t assignment, int32_t id, int32_t companion)
{
    fManager.NotifyAIShipCreated(team, assignment, id, companion);
}

void tManagerSetupCatalogue::RefreshCatalogue()
{
    fManager.Catalogue().RefreshCatalogue();
}

std::string tManagerSetupCatalogue::FindFileByTitle(const char* title, int32_t missionType)
{
    // The catalogue answers with a pointer or null; the caller gets a copy of the text, empty when
    // nothing was found.
    const std::string* file = fManager.Catalogue().FindFileByTitle(title != nullptr ? title : "", missionType);
    return file != nullptr ? *file : std::string();
}

void tManagerSetupCatalogue::ScheduleMission(const std::string& file)
{
    fManager.Catalogue().ScheduleMission(file);
}

void tManagerSetupCatalogue::TakeScheduledMission()
{
    fManager.Catalogue().TakeScheduledMission();
}

std::string tManagerSetupCatalogue::SelectByChecksum(uint16_t checksum)
{
    const std::string* file = fManager.Catalogue().SelectByChecksum(checksum);
    return file != nullptr ? *file : std::string();
}

bool tManagerSetupCatalogue::HasSelectedMission()
{
    return fManager.Catalogue().Instance() != nullptr;
}

void tManagerSetupCatalogue::StartWithSetup(const tMissionSetup& setup)
{
    // The manager is given a copy, so the caller's record stays unchanged.
    tMissionSetup started = setup;
    fManager.StartWithSetup(started);
}

tEntityScripts& ProgramEntityScripts()
{
    static tManagerEntityScripts sScripts(ProgramScriptManager());
    return sScripts;
}

namespace nProgramScripts {
namespace {

// The team and race whose briefing the local player reads: a campaign mission's (types 0
// and 1) are those of the player's campaign character, any other's team 0 and the
// player's race.
bool ReadBriefingOf(int32_t& team, int32_t& race)
{
    const tMissionCatalogue& catalogue = ProgramScriptManager().Catalogue();
    if (catalogue.Instance() == nullptr)
        return false;
    tVQXPlayer& player = ProgramPlayer();
    const int32_t type = catalogue.GetMissionType();
    if (type == 0 || type == 1) {
        const tLockedPtrGuard<tClientCharacter> character = player.GetLockedCharacter();
        // Without a character there is no team or race to give, so the answer is false and the
        // outputs stay as they were.
        if (character.Get() == nullptr)
            return false;
        team = character->GetTeam();
        race = character->GetRace();
        return true;
    }
    team = 0;
    const uint32_t own = player.GetRace();
    // A race too large for int32_t becomes -1 instead of a converted value.
    race = own <= static_cast<uint32_t>(INT32_MAX) ? static_cast<int32_t>(own) : -1;
    return true;
}

}  // namespace
}  // namespace nProgramScripts

namespace {

std::atomic<tMatchedMissionSource> gMatchedMissionSource{nullptr};

tGameTokenSources::tHooks ProgramTokenHooks()
{
    tGameTokenSources::tHooks hooks = tGameTokenSources::WorldHooks(EntityMgr());
    hooks.fMatchedMission = [](tMatchedMission& mission) {
        // The source is read on each call, so one set after the manager was made still takes
        // effect. A single load into a local makes the null test and the call use the same
        // pointer.
        const tMatchedMissionSource source = gMatchedMissionSource.load();
        return source != nullptr && source(mission);
    };
    return hooks;
}

}  // namespace

void SetProgramMatchedMissionSource(tMatchedMissionSource source)
{
    gMatchedMissionSource.store(source);
}

tMissionScriptMgr& ProgramScriptManager()
{
    // The order of these statics must stay: the texts are made from the sources, and the manager
    // is given the net and the texts. Destruction runs in reverse, so the manager goes first.
    static tNetControlScriptNet sNet(NetControl());
    static tGameTokenSources sSources(&ProgramPlayer(), ProgramTokenHooks());
    static tScriptTexts sTexts(sSources, ProgramNameLists());
    static tMissionScriptMgr sManager([] {
        tScriptContext& context = ProgramScriptContext();
        // A data root set before the first call is kept. This step must come before fShipList,
        // whose path starts with the root.
        if (context.fDataRoot.empty())
            context.fDataRoot = GetCRTFileRoot();
        tScriptMgrParts parts;
        parts.fNet = &sNet;
        parts.fFilm = &FilmRecorder();
        parts.fClock = &GameClock();
        parts.fContext = &context;
        parts.fTexts = &sTexts;
        parts.fShipList = context.fDataRoot + "/Assets/Specs/ShipList.txt";
        parts.fBriefingReader = nProgramScripts::ReadBriefingOf;
        return parts;
    }());
    return sManager;
}

void BindPlayerRecordSeams(tVQXPlayerWorld& world, tMissionScriptMgr& manager)
{
    // This sets the same function as BindRankOfPrestige, so the later binding wins. The manager is
    // captured by reference and must outlive the world's use of it. Races above INT32_MAX give 0
    // without being converted.
    world.fRankOfPrestige = [&manager](uint32_t race, int32_t prestige) {
        return race <= static_cast<uint32_t>(INT32_MAX) ? manager.GetFromSlotTable(static_cast<int32_t>(race), prestige)
                                                        : 0;
    };
    world.fStreamSchedule = [&manager](tFieldStream& stream, uint32_t mode) {
        return manager.Catalogue().StreamSchedule(stream, mode);
    };
}

tSessionScripts& ProgramSessionScripts()
{
    static tManagerSessionScripts sScripts(ProgramScriptManager());
    return sScripts;
}
