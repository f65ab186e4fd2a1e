/*
 * Stands between one loaded mission script and the game. Events and descriptions from the game are
 * passed to the module when one is loaded and no film is playing; the script answers through
 * static callbacks, which find their manager in sCalling and act on its parts. LoadScript comes
 * first, then StartWithSetup, the teams' ready messages, BeginMission and StartBattle;
 * UnloadScript takes the battle's entities, teams and timers down again.
 */
#include "missions/MissionScriptMgr.h"

#include "Meta/MetaDatabase/MatchedMission.h"
#include "Meta/MetaDatabase/MetaSpecLoader.h"
#include "entity/core/EntityMgr.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/teams/TeamMgr.h"
#include "lockstep/RandomSequence.h"
#include "missions/CampaignShip.h"
#include "missions/MissionScriptModule.h"
#include "missions/NameLists.h"
#include "missions/NarrowText.h"
#include "missions/ScriptCallbacks.h"
#include "missions/ScriptCommands.h"
#include "missions/ScriptTexts.h"
#include "network/NetFilm.h"
#include "network/msg/NetEntityIds.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgQueue.h"
#include "network/msg/NetMsgScript.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr double kEventNoDelay = -1.0;
// Equal to kTeams, one past the last valid index, so IsTeam turns it down.
constexpr int32_t kNoTeam = 20;

// The callbacks carry no manager argument, so the one whose script is running is kept here for the
// whole process; tCallGuard is what writes it.
tMissionScriptMgr* sCalling = nullptr;

bool IsTeam(int32_t team)
{
    return team >= 0 && team < tMissionScriptMgr::kTeams;
}

tShipSystemsInfo MakeEvent(int32_t type, int32_t entity, int32_t team, const std::array<int32_t, 5>& ints,
                           const std::array<float, 5>& floats)
{
    tShipSystemsInfo event;
    event.fKind = type;
    event.fEntityID = entity;
    event.fPlayerID = team;
    std::copy(ints.begin(), ints.end(), event.fInt);
    std::copy(floats.begin(), floats.end(), event.fFloat);
    return event;
}

}  // namespace

// Keeping the previous manager makes calls nest: when a script call leads into another manager's
// script, the end of the inner guard restores the outer manager instead of clearing it.
tMissionScriptMgr::tCallGuard::tCallGuard(tMissionScriptMgr& manager) : fPrevious(sCalling)
{
    sCalling = &manager;
}

tMissionScriptMgr::tCallGuard::~tCallGuard()
{
    sCalling = fPrevious;
}

tMissionScriptMgr::tMissionScriptMgr(tScriptMgrParts parts)
    : fParts(std::move(parts)),
      fSetup(std::make_unique<tMissionSetup>())
{
    // The clock is chosen once, here; giving the parts another clock later does not change the
    // timers.
    fTimers = std::make_unique<tScriptTimers>(fParts.fClock != nullptr ? *fParts.fClock : fOwnClock);
    // The default looks at fShips when it is called, so a ship table bound after construction is
    // used too.
    if (!fParts.fClassBPV)
        fParts.fClassBPV = [this](const std::string& className) {
            tShipSpecs spec;
            return fParts.fShips != nullptr && fParts.fShips->FindSpec(className.c_str(), spec) ? spec.fBPV : -1;
        };
    RegisterHandlers(fHandlers);
}

tMissionScriptMgr::~tMissionScriptMgr()
{
    // With a module still loaded this calls into the entity and team managers of fParts, so they
    // have to outlive the manager.
    UnloadScript();
}

tScriptContext& tMissionScriptMgr::Context() const
{
    return fParts.fContext != nullptr ? *fParts.fContext : ProgramScriptContext();
}

tMissionScriptMgr* tMissionScriptMgr::Calling()
{
    return sCalling;
}

bool tMissionScriptMgr::FilmPlayingBack() const
{
    return fParts.fFilm != nullptr && fParts.fFilm->mState() == tNetFilm::kPlaying;
}

// ---- Life cycle ----

bool tMissionScriptMgr::LoadScript(const std::string& name)
{
    // The old module goes first: a failed load leaves no module rather than the previous one.
    UnloadScript();
    fTeams.fill(tTeamEntry{});
    fScriptModule = std::make_unique<tMissionScriptModule>(*this);
    if (fScriptModule->LoadScript(name) != 0) {
        fScriptModule.reset();
        return false;
    }
    return true;
}

void tMissionScriptMgr::UnloadScript()
{
    // Comes before the early return because BeginMission sets the flag even without a module.
    fTeamsReadyHandled = false;
    if (!fScriptModule)
        return;
    if (fParts.fEntities != nullptr)
        fParts.fEntities->RemoveAllEntities();
    // The teams are reset and the manager inactive until the next start.
    if (fParts.fTeams != nullptr)
        fParts.fTeams->EndBattle();
    // The record keeps the names the script gave its ships.
    fSetupTexts.KeepChanges(*fSetup);
    // The names must have been kept before this, since the module's own texts do not survive it.
    fScriptModule->Unload();
    fScriptModule.reset();
    fTimers->Clear();
}

bool tMissionScriptMgr::EnsureShipList()
{
    fTimers->Clear();
    if (fSpecLoader)
        return true;
    auto loader = std::make_unique<tMetaSpecLoader>();
    // The loader becomes a member only after a successful read, so a later call tries a failed
    // list again.
    if (!fParts.fShipList.empty() && !loader->LoadShipSpecs(fParts.fShipList))
        return false;
    // Every machine's script asks for the same ships: the choice draws the shared sequence.
    loader->SetDraw([this] {
        constexpr double kDraws = 32768.0;
        const double fraction = fParts.fShared != nullptr ? fParts.fShared->mRandomFraction() : 0.0;
        // Maps a fraction to 0 to 32767: 0.5 gives 16384, and the cap takes care of a fraction of
        // 1. Without a shared sequence the draw is 0.
        return std::min(static_cast<int32_t>(fraction * kDraws), 32767);
    });
    fSpecLoader = std::move(loader);
    return true;
}

// Gathers the role mask for the current impulse and, when a mission is selected, its campaign
// time, then leaves the choice to ChooseClass. The name is cleared first, so a missing loader
// yields an empty one; without a usable time the choice gets null.
void tMissionScriptMgr::MakeCampaignShip(const tScriptShipRequest& request, std::string& className)
{
    className.clear();
    if (!fSpecLoader)
        return;
    constexpr int32_t kImpulses = 4;
    const int32_t impulse = fParts.fEntities != nullptr ? fParts.fEntities->ImpulseOfTurn(kImpulses) : 0;
    const uint32_t roles = nCampaignShip::RoleMask(request.fEntry.fFlagWord, impulse);
    tCurrentTime time;
    bool dated = false;
    if (const tMissionCatalogueEntry* selected = Catalogue().Instance()) {
        // Until the campaign client binds its map panel, its matched mission is the empty one.
        tMatchedMission matched;
        MakeEmptyMatchedMission(matched);
        dated = nCampaignShip::MissionTime(selected->fMissionType,
                                           fParts.fGameInfo != nullptr ? *fParts.fGameInfo : GameInfo(),
                                           matched.fCampaignTime, time);
    }
    className = nCampaignShip::ChooseClass(*fSpecLoader, request, roles, dated ? &time : nullptr);
}

bool tMissionScriptMgr::StartWithSetup(tMissionSetup& setup)
{
    if (!fScriptModule)
        return false;
    mActivateTeams();
    // Values from an earlier battle are wiped before the script runs: old pending ships would be
    // created again, and an old end delay would stay in force unless the script set its own.
    setup.fPendingShipCount = 0;
    setup.fWord10 = -1;
    setup.fEndDelay = -1;
    setup.SetName(fScriptModule->FileName().c_str());
    setup.fMissionType = fScriptModule->Description().fMissionType;
    // The script completes the manager's copy, which its ship creations fill; the
    // caller gets the completed record back.
    *fSetup = setup;
    fScriptModule->SetupMission(fSetup.get());
    mStartScriptShips(*fSetup);
    // Done after the ships are created and before the record is copied back, so that the caller's
    // copy refers to the kept names and not to the module's texts.
    fSetupTexts.KeepAfresh(*fSetup);
    setup = *fSetup;
    return true;
}

void tMissionScriptMgr::mActivateTeams()
{
    // Activating an active team manager changes nothing.
    if (fParts.fTeams != nullptr)
        fParts.fTeams->BeginBattle();
}

void tMissionScriptMgr::mStartScriptShips(tMissionSetup& setup)
{
    mActivateTeams();
    // Starts out as done, so that with no calculation to start the wait below ends by itself; a
    // starter clears it through the pointer handed over here.
    fSetupDone = true;
    if (fParts.fStartSetupCalculation)
        fParts.fStartSetupCalculation(&fSetupDone);
    const int32_t count = std::clamp(setup.fPendingShipCount, 0, tMissionSetup::kPendingShips);
    // The queued ships in order while the calculation runs; then until it is done.
    for (int32_t next = 0; next < count || !fSetupDone;) {
        // One ship and at most one step per pass. With 3 ships and a calculation that ends in the
        // second step, passes 1 and 2 create a ship and step, pass 3 creates the last ship without
        // stepping, and the loop ends.
        if (next < count) {
            if (fParts.fCreateScriptShip)
                fParts.fCreateScriptShip(setup.fPendingShips[next]);
            ++next;
        }
        // Without a step, or once the step finds nothing running, nothing could end it.
        if (!fSetupDone && (!fParts.fStepSetupCalculation || !fParts.fStepSetupCalculation()))
            fSetupDone = true;
    }
    Context().fShipsLive = true;
}

void tMissionScriptMgr::CancelSetupCalculation()
{
    if (fParts.fCancelSetupCalculation)
        fParts.fCancelSetupCalculation();
    // Set even when no cancel part is bound, so that nothing goes on waiting for the flag.
    fSetupDone = true;
}

bool tMissionScriptMgr::BeginMission()
{
    // Marked before the module check, so later ready messages queue no second begin even when no
    // script is loaded.
    fTeamsReadyHandled = true;
    if (!fScriptModule)
        return false;
    fScriptModule->BeginMission();
    return true;
}

void tMissionScriptMgr::StartBattle()
{
    if (fScriptModule)
        fScriptModule->StartBattle();
}

void tMissionScriptMgr::NotifyBecameHost()
{
    // This script call belongs to the new host alone, so its random draws must not advance the
    // shared sequence.
    if (fScriptModule)
        RunHostOnly([this] { fScriptModule->BecameHost(); });
}

bool tMissionScriptMgr::NotifyAIShipCreated(int32_t owner, int32_t aiValue, int32_t shipId, int32_t word)
{
    if (!fScriptModule || FilmPlayingBack())
        return false;
    return fScriptModule->AIShipCreated(owner, aiValue, shipId, word);
}

uint32_t tMissionScriptMgr::GetScriptFileCRC() const
{
    return fScriptModule ? fScriptModule->GetFileCRC() : 0;
}

// ---- Forwarders ----

void tMissionScriptMgr::DeliverEvent(const tShipSystemsInfo& event)
{
    if (!fScriptModule || FilmPlayingBack())
        return;
    // info.fText points into this string, so the script may read the text only until HandleEvent
    // returns.
    const std::string text = nMissions::NarrowText(event.fText);
    tScriptInfo info;
    info.fKind = event.fKind;
    info.fEntityID = event.fEntityID;
    info.fPlayerID = event.fPlayerID;
    info.fX = event.fX;
    info.fY = event.fY;
    std::copy(std::begin(event.fInt), std::end(event.fInt), info.fInt);
    std::copy(std::begin(event.fFloat), std::end(event.fFloat), info.fFloat);
    info.fText = text.c_str();
    // The data slot as it came: at most three characters and their end.
    std::memcpy(info.fData, event.fData, sizeof event.fData);
    info.fData[3] = 0;
    fScriptModule->HandleEvent(&info);
}

void tMissionScriptMgr::DeliverTeamDescription(const tTeamDescription& team)
{
    if (!fScriptModule || FilmPlayingBack())
        return;
    fScriptModule->TeamDescriptionReceived(&team);
}

// Adds the ship's point value to its team's strength before passing it on: values of 100 and 120
// make 220. A ship with a team outside the table, or a class of unknown value, changes nothing and
// does not reach the script.
void tMissionScriptMgr::DeliverShipDescription(const tShipDescription& ship)
{
    if (!fScriptModule || FilmPlayingBack() || !IsTeam(ship.fTeam))
        return;
    const int32_t bpv = fParts.fClassBPV ? fParts.fClassBPV(ship.fClassName != nullptr ? ship.fClassName : "") : -1;
    if (bpv < 0)
        return;
    fTeams[static_cast<std::size_t>(ship.fTeam)].fStrength += bpv;
    fScriptModule->ShipDescriptionReceived(&ship);
}

int32_t tMissionScriptMgr::GetTeamRelation(int32_t a, int32_t b)
{
    if (!fScriptModule || FilmPlayingBack())
        return 0;
    return fScriptModule->GetTeamRelation(a, b);
}

bool tMissionScriptMgr::GetScriptDescription(tMissionDescription& out) const
{
    if (!fScriptModule || FilmPlayingBack())
        return false;
    return fScriptModule->GetDescription(out);
}

// Null means no module or a film playing; a reader that is unset or finds no mission gives
// kNoBriefing instead. The result points to the text returned by ExpandTokens, so the next
// expansion can replace it.
const std::string* tMissionScriptMgr::GetBriefing(bool firstPart)
{
    if (!fScriptModule || FilmPlayingBack())
        return nullptr;
    int32_t team = 0, race = 0;
    fBriefing = tMissionScriptModule::kNoBriefing;
    if (fParts.fBriefingReader && fParts.fBriefingReader(team, race))
        fBriefing = fScriptModule->GetBriefingText(firstPart, team, race);
    return &ExpandTokens(fBriefing);
}

const tScriptDrawing* tMissionScriptMgr::GetScriptEntity(int32_t index) const
{
    if (index < 0 || index >= tScriptContext::kDrawings)
        return nullptr;
    return Context().fDrawings[static_cast<std::size_t>(index)].get();
}

// ---- Timers, texts, catalogue ----

void tMissionScriptMgr::AddTimer(int32_t key1, int32_t key2, int32_t key3, int32_t clock, float seconds)
{
    fTimers->AddTimer(key1, key2, key3, clock, seconds);
}

void tMissionScriptMgr::CancelTimer(int32_t key1, int32_t key2, int32_t key3)
{
    fTimers->CancelTimer(key1, key2, key3);
}

void tMissionScriptMgr::UpdateTimers()
{
    fTimers->UpdateTimers([this](int32_t key1, int32_t key2, int32_t key3) {
        PostScriptEvent(kEventLocal, {key1, key2, key3, 0, 0});
    });
}

const std::string& tMissionScriptMgr::ExpandTokens(std::string_view text)
{
    if (fParts.fTexts != nullptr)
        return fParts.fTexts->ExpandTokens(text);
    fExpanded = std::string(text);
    return fExpanded;
}

tMissionCatalogue& tMissionScriptMgr::Catalogue()
{
    if (!fCatalogue)
        fCatalogue = std::make_unique<tMissionCatalogue>(fModules, Context().fDataRoot + "/assets/scripts");
    return *fCatalogue;
}

// ---- Events ----

void tMissionScriptMgr::PostScriptEvent(int32_t type, const std::array<int32_t, 5>& ints,
                                        const std::array<float, 5>& floats)
{
    PostEntityEvent(kNoTeam, nEntityIds::kNoEntity, type, ints, floats);
}

// Type 1 is delivered here and also queued to all, 32 is only delivered here, 0x100000 is only
// queued for the host's player, and another type such as 0x40 is only queued to all. Without a
// net, the local delivery is what remains.
void tMissionScriptMgr::PostEntityEvent(int32_t team, int32_t entity, int32_t type, const std::array<int32_t, 5>& ints,
                                        const std::array<float, 5>& floats)
{
    const tShipSystemsInfo event = MakeEvent(type, entity, team, ints, floats);
    if (type == kEventHereAndAll || type == kEventLocal)
        DeliverEvent(event);
    if (type == kEventLocal || fParts.fNet == nullptr)
        return;
    tNetMsgQueue& queue = fParts.fNet->Queue();
    if (type == kEventHostOnly)
        queue.QueueMsgToPlayer(fParts.fNet->HostPlayer(), event, tNetMsgId::kScriptEvent, nEntityIds::kNoEntity,
                               kEventNoDelay);
    else
        queue.QueueMsg(event, tNetMsgId::kScriptEvent, nEntityIds::kNoEntity, kEventNoDelay);
}

void tMissionScriptMgr::RunHostOnly(const std::function<void()>& fn)
{
    // A depth instead of a flag, so that the end of a nested call does not end the outer one's
    // host-only state.
    ++fHostOnlyDepth;
    fn();
    --fHostOnlyDepth;
}

// ---- Teams ----

const tMissionDescription* tMissionScriptMgr::tTeamHost::SelectedDescription()
{
    return fManager.Catalogue().Instance();
}

int32_t tMissionScriptMgr::tTeamHost::LookupClassType(const tString& className)
{
    const tShipSpecManager* ships = fManager.fParts.fShips;
    tShipSpecs spec;
    const char* chars = className.mGetChars();
    return ships != nullptr && chars != nullptr && ships->FindSpec(chars, spec) ? spec.fClassType : -1;
}

int32_t tMissionScriptMgr::GetFromSlotTable(int32_t race, int32_t prestige) const
{
    const tNameLists& names = fParts.fNames != nullptr ? *fParts.fNames : ProgramNameLists();
    return race >= 0 && race < tNameLists::kRaces ? names.GetRankOfPrestige(race, prestige) : 0;
}

void tMissionScriptMgr::SetTeamHuman(int32_t team, int32_t owner)
{
    if (!IsTeam(team))
        return;
    tTeamEntry& entry = fTeams[static_cast<std::size_t>(team)];
    entry.fInUse = true;
    entry.fHuman = true;
    entry.fOwner = owner;
}

void tMissionScriptMgr::SetTeamScripted(int32_t team, int32_t value)
{
    if (!IsTeam(team))
        return;
    tTeamEntry& entry = fTeams[static_cast<std::size_t>(team)];
    entry.fInUse = true;
    entry.fHuman = false;
    entry.fOwner = value;
}

// Queues the begin once the teams in use are ready; unused entries do not count. With teams 0 and
// 1 in use, readiness of 0 queues nothing and readiness of 1 then queues kBeginMission.
// fTeamsReadyHandled is set by BeginMission, not here.
void tMissionScriptMgr::TeamReady(int32_t team)
{
    if (!IsTeam(team) || !mIsHost())
        return;
    fTeams[static_cast<std::size_t>(team)].fReady = true;
    const bool all = std::all_of(fTeams.begin(), fTeams.end(),
                                 [](const tTeamEntry& entry) { return !entry.fInUse || entry.fReady; });
    if (all && !fTeamsReadyHandled)
        mQueueToAll(tNetMsgId::kBeginMission);
}

void tMissionScriptMgr::ResetTeamWords(tTeamMgr& teams)
{
    teams.ResetCampaignTeamIDs();
}

bool tMissionScriptMgr::mIsHost()
{
    return fParts.fNet == nullptr || fParts.fNet->IsHost();
}

void tMissionScriptMgr::mQueueToAll(uint8_t id)
{
    if (fParts.fNet != nullptr)
        fParts.fNet->Queue().QueueMsg(nullptr, nullptr, id, nEntityIds::kNoEntity, kEventNoDelay);
}

// ---- Callbacks ----

void tScriptCalls::Command(tMissionScriptMgr& manager, tScriptInfo& command)
{
    tScriptCommands(manager.CommandHost()).Execute(command);
}

void tScriptCalls::CreateShip(tMissionScriptMgr& manager, tScriptShipRequest& request)
{
    nScriptCallbacks::CreateShip(manager.CommandHost(), request);
}

void tScriptCalls::InGameMessage(tMissionScriptMgr& manager, int32_t team, const char* text, int32_t kind,
                                 int32_t value)
{
    nScriptCallbacks::InGameMessage(manager.CommandHost(), team, text, kind, value);
}

void tMissionScriptMgr::ScriptCommandCallback(tScriptInfo* command)
{
    // Outside a guarded call there is no manager to act, and the command is dropped.
    if (sCalling != nullptr && command != nullptr)
        sCalling->fCalls->Command(*sCalling, *command);
}

void tMissionScriptMgr::CreateShipCallback(tScriptShipRequest* request)
{
    if (sCalling != nullptr && request != nullptr)
        sCalling->fCalls->CreateShip(*sCalling, *request);
}

void tMissionScriptMgr::InGameMessageCallback(int32_t team, const char* text, int32_t kind, int32_t value)
{
    if (sCalling != nullptr)
        sCalling->fCalls->InGameMessage(*sCalling, team, text, kind, value);
}

int32_t tMissionScriptMgr::RandomCallback(int32_t low, int32_t high)
{
    return sCalling != nullptr ? sCalling->Random(low, high) : low;
}

void tMissionScriptMgr::QueryCallback(int32_t value, void* pointer, int32_t kind)
{
    if (sCalling != nullptr)
        sCalling->Query(value, pointer, kind);
}

// Scales a fraction to the span and adds it to low: Random(1, 6) with 0.5 has a span of 6, an
// offset of 3 and gives 4; a fraction of 1 would give 7 and is capped at 6. Equal bounds still use
// up a draw while reversed bounds do not, so machines in step have to make the same calls.
int32_t tMissionScriptMgr::Random(int32_t low, int32_t high)
{
    if (low > high)
        return low;
    double fraction = 0.0;
    if (fHostOnlyDepth > 0)
        fraction = fParts.fLocalFraction ? fParts.fLocalFraction() : 0.0;
    else if (fParts.fShared != nullptr)
        fraction = fParts.fShared->mRandomFraction();
    // Worked out in double and 64 bits because high - low + 1 can exceed the range of int32_t.
    const double span = static_cast<double>(high) - static_cast<double>(low) + 1.0;
    const int64_t offset = static_cast<int64_t>(span * fraction);
    return static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(low) + offset, high));
}

void tMissionScriptMgr::Query(int32_t value, void* pointer, int32_t kind)
{
    if (kind == 0) {
        if (value < 0 || value >= tScriptContext::kDrawings || pointer == nullptr)
            return;
        const auto* from = static_cast<const tScriptDrawing*>(pointer);
        std::unique_ptr<tScriptDrawing>& slot = Context().fDrawings[static_cast<std::size_t>(value)];
        // An existing drawing is overwritten in place, so a pointer from GetScriptEntity stays
        // good and shows the new contents.
        if (!slot)
            slot = std::make_unique<tScriptDrawing>();
        const int32_t count = std::clamp(from->fCount, 0, tScriptDrawing::kMaxSegments);
        slot->fCount = count;
        // Six values per segment: a count of 2 copies 12. Segments beyond the count keep their old
        // contents.
        std::copy(&from->fSegments[0][0], &from->fSegments[0][0] + 6 * count, &slot->fSegments[0][0]);
        slot->fAnchorX = from->fAnchorX;
        slot->fAnchorY = from->fAnchorY;
        slot->fStyle = from->fStyle;
        return;
    }
    // Only the host sends, so machines running the same script do not queue the action once each.
    // The pointer is not used for these kinds.
    if (kind < 1 || kind > 3 || fParts.fNet == nullptr || !fParts.fNet->IsHost())
        return;
    // The kind is the action on the drawing of that index.
    tNetMsg_kScriptPrimitive message;
    message.fAction = kind;
    message.fScriptEntity = value;
    fParts.fNet->Queue().QueueMsg(message, tNetMsgId::kScriptPrimitive, nEntityIds::kNoEntity, kEventNoDelay);
}
