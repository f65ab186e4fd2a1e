/*
 * Runs a battle session frame by frame: Update ticks the clock, drains the due network messages,
 * then steps the simulation or, while nothing is running, lets the battle's start step advance. A
 * message with a target goes to that entity; the others pass through mRunUntargeted, which changes
 * the world, the clock, the player list or the battle. Initialize has to come first, as it makes
 * the teams, the AI and the services and binds them into the entity manager's service table;
 * mReleaseWorld undoes this for both Shutdown and the destructor. Ship creations wait in fPending
 * until a map selection has reseeded the random sequences.
 */
#include "network/session/GameSession.h"

#include "Vantor/Base/StrMgr/FormatStr.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "Vantor/Base/String/Cp1252.h"
#include "ai/manager/AIManager.h"
#include "ai/officers/CombatCrew.h"
#include "ai/officers/DutyOfficerMaker.h"
#include "ai/officers/OrderConversionMaker.h"
#include "entity/binding/EntityNeighbours.h"
#include "entity/binding/MusicVoiceBinding.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/ship/CreateShipExecutor.h"
#include "entity/ship/EntityNameManager.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/teams/Team.h"
#include "entity/teams/TeamMgr.h"
#include "fx/Nebula.h"
#include "lockstep/RandomSequence.h"
#include "missions/GameInfo.h"
#include "missions/records/MissionDescription.h"
#include "missions/records/ScriptApi.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/SessionScripts.h"
#include "network/VQXPlayer.h"
#include "network/msg/NetCommandStats.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgHandlers.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgScript.h"
#include "network/msg/NetMsgSession.h"
#include "network/msg/NetSenderRule.h"
#include "network/session/BattleSetUp.h"
#include "network/session/SessionBodies.h"
#include "network/session/SessionServices.h"
#include "shipsys/officers/CommunicationsOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace {
// Answers false when the stream refuses the frame's bytes. Callers use the body's fields only
// after a true answer, so an unreadable message leaves the state those fields would have set as it
// was.
template <class T>
bool ReadBody(const tNetFrame& frame, T& body)
{
    return tNetMsg::mStreamIn(body, frame.fBody.data(), frame.fBody.size()) != kNetStreamRefused;
}

// The world's answers to the sender check, and the network control's of a host change
// and of the host's computer players.
class tDispatchFacts final : public tSenderFacts {
public:
    // Keeps references only, so it must not outlive the world or the network control.
    // DispatchNetMessages builds a fresh one for each check.
    tDispatchFacts(const tSenderFacts& world, tNetControl& net) : fWorld(world), fNet(net) {}
    int32_t OwnerOfId(int32_t id) const override { return fWorld.OwnerOfId(id); }
    int32_t HostPlayer() const override { return fWorld.HostPlayer(); }
    int32_t LocalPlayer() const override { return fWorld.LocalPlayer(); }
    int32_t DecidingEntityOf(int32_t target) const override { return fWorld.DecidingEntityOf(target); }
    bool HostChangeReported() const override { return fNet.HostChangeReported(); }
    bool IsComputerPlayer(int32_t player) const override { return fNet.IsComputerPlayer(player); }

private:
    const tSenderFacts& fWorld;
    tNetControl& fNet;
};

constexpr uint32_t kHostChangeColour = 0xFFFFFF00;
constexpr int32_t kCommsKind = 4;
constexpr uint32_t kHostChangeEvent = 0x100000;
constexpr uint32_t kOldHostEvent = 0x80000;

// Entry 0 of "MigrateHost" with the new host's name; empty without the string tables.
std::string HostChangeText(const std::string& name)
{
    if (!tStrManagerPart::IsAvailable()) {
        return {};
    }
    try {
        tFormatStr format;
        format.mAddCharTag("playerName", name.c_str());
        tString text;
        format.mFormatVariant(text, "MigrateHost", 0);
        return StringToCp1252(text);
    } catch (const eFormatException&) {
        // A text that can't be formatted comes back empty instead of throwing out of mChangeHost,
        // whose hand-over of the host's duties still has to run after the announcement.
        return {};
    }
}
}  // namespace

tGameSession::tGameSession(tSessionParts parts) : fParts(std::move(parts)) {}

// The process's ship table and names may be gone by now; the world and the network
// control outlive the session.
tGameSession::~tGameSession()
{
    // Does nothing after a Shutdown, because the pointers mReleaseWorld tests are null by then.
    mReleaseWorld();
}

// A null ship table or name manager in the parts falls back to the process-wide one. Teams and AI
// are made only when absent, while the services and the music binder are replaced at each call.
// The teams must exist before the AI manager, which takes a reference to them.
bool tGameSession::Initialize()
{
    tShipSpecManager& ships = fParts.fShips != nullptr ? *fParts.fShips : ShipSpecManager();
    tEntityNameManager& names = fParts.fNames != nullptr ? *fParts.fNames : EntityNameManager();
    ships.Load("assets/specs", "shiplist.txt");
    names.LoadIfNeeded();
    tEntityMgr& entities = *fParts.fEntities;
    if (!fTeams) {
        fTeams = std::make_unique<tTeamMgr>(entities, nullptr, fParts.fTeamCampaign);
        // The callback captures this session, so the teams must not outlive it; fTeams is owned
        // here and reset in mReleaseWorld.
        fTeams->SetRaceChooser([this](int32_t team) { return mChooseTeamRace(team); });
    }
    if (!fAI) {
        // The set-up's facts of the game and mission; without a set-up the parts' world,
        // or the world without a mission.
        // Every captain gets a real helm and offensive officer and its duty officers (the
        // shuttle officer converting through the ships' own orders), and the manager
        // starts enabled, its movement and officer switches on, as the game's battle needs.
        static const nAI::tAICombatCrew sCrew;
        // Both makers are static because the AI manager is handed their addresses, which therefore
        // stay valid however long the manager lives.
        static const nAI::tAIDutyOfficerMaker sOfficers(&nAI::OrderConversionMaker());
        fAI = std::make_unique<nAI::tAIManager>(
            entities, *fTeams, fParts.fSetUp != nullptr ? fParts.fSetUp->AIWorld() : fParts.fAIWorld, &sCrew);
        fAI->SetOfficerMaker(&sOfficers);
        fAI->Init();
    }
    fServices = std::make_unique<tSessionServices>(*this, *fParts.fClock, *fParts.fNet, fParts.fPlayer);
    // The table holds plain pointers to objects that this session or its parts own. Each field set
    // here is put back in mReleaseWorld, so a field added to this list needs its line there too.
    tEntityServices& services = entities.Services();
    services.fTeams = fTeams.get();
    services.fCaptains = fAI.get();
    services.fNet = fParts.fNet;
    services.fPlayer = fParts.fPlayer;
    services.fMissionCtrl = fParts.fMissionCtrl;
    services.fClocks = fServices.get();
    services.fSession = fServices.get();
    fMusicVoice = std::make_unique<tMusicVoiceBinder>(entities, [this] { return mLocalRace(); });
    fMusicVoice->Bind();
    // From here on creations are queued; only kSelectMap clears the flag.
    fDeferShipCreation = true;
    return true;
}

// Works before or after Initialize: the parts keep both pointers for a later Initialize, and teams
// or services that already exist are updated at once. Without fServices the service table isn't
// bound by this session and is left alone.
void tGameSession::SetCampaignSide(tTeamCampaign* teams, tEntityMissionCtrl* missionCtrl)
{
    fParts.fTeamCampaign = teams;
    fParts.fMissionCtrl = missionCtrl;
    if (fTeams)
        fTeams->SetCampaign(teams);
    if (fServices)
        fParts.fEntities->Services().fMissionCtrl = missionCtrl;
}

// A second call returns at once, since the first leaves all three pointers null. The names and the
// ship table are emptied here and not in mReleaseWorld, so that the destructor can run without
// touching them.
void tGameSession::Shutdown()
{
    if (!fServices && !fTeams && !fAI) {
        return;
    }
    (fParts.fNames != nullptr ? *fParts.fNames : EntityNameManager()).mClear();
    (fParts.fShips != nullptr ? *fParts.fShips : ShipSpecManager()).Reset();
    mReleaseWorld();
}

// The order matters. The entities are removed while the teams, the AI and the services still
// exist, because the service table points at all of them. The teams and the AI go next, then the
// table's pointers are put back, and only then is fServices freed, as the table names it until
// that moment.
void tGameSession::mReleaseWorld()
{
    if (!fServices && !fTeams && !fAI && !fMusicVoice) {
        return;
    }
    tEntityMgr& entities = *fParts.fEntities;
    fMusicVoice.reset();
    entities.RemoveAllEntities();
    fAI.reset();
    fTeams.reset();
    tEntityServices& services = entities.Services();
    // A default-built table supplies the unbound values, so they aren't spelled out here. Only the
    // fields that Initialize sets are restored; others, such as fDraws and fTractorClumps, keep
    // their values for the next battle.
    const tEntityServices unbound;
    services.fTeams = unbound.fTeams;
    services.fCaptains = unbound.fCaptains;
    services.fNet = unbound.fNet;
    services.fPlayer = unbound.fPlayer;
    services.fMissionCtrl = unbound.fMissionCtrl;
    services.fClocks = unbound.fClocks;
    services.fSession = unbound.fSession;
    fServices.reset();
    // The nebula is the battle's: the next battle of the run starts outside one.
    gNebula->mSetEnabled(false);
    fParts.fNet->mCloseSession();
}

// Maps a message's colour code to an ARGB value with full alpha. For example 0x1BE0 gives
// 0xFF31FF00, which is red 0x31, green 0xFF and blue 0. A code not listed gets kDefaultChatColour.
uint32_t tGameSession::ChatColour(int32_t code)
{
    switch (code) {
    case 0x003E:
        return 0xFF0000FF;
    case 0x64C0:
        return 0xFFCE3100;
    case 0x1BE0:
        return 0xFF31FF00;
    case 0x4D80:
        return 0xFF9C6300;
    case 0x3026:
        return 0xFF63009C;
    case 0x1A60:
        return 0xFF319C00;
    default:
        return kDefaultChatColour;
    }
}

int32_t tGameSession::SpeedIndexOf(float speed)
{
    if (std::isnan(speed)) {
        return 1;
    }
    return static_cast<int32_t>(std::clamp(speed, 0.0f, 11.0f));
}

// Messages are dispatched before the step, and fRunning is read after them, so what a message
// changes counts in the same frame. The fRest callback is optional and runs before the dispatch,
// after it and at the frame's end.
void tGameSession::Update()
{
    const auto rest = [this] {
        if (fParts.fRest) {
            fParts.fRest();
        }
    };
    ++fFrames;
    fParts.fClock->Tick();
    rest();
    DispatchNetMessages();
    rest();
    if (fRunning) {
        StepSimulation();
        // The script's timers fire in the same frame of the battle on every machine.
        if (fParts.fScripts != nullptr) {
            fParts.fScripts->mUpdateTimers();
        }
    } else {
        (fParts.fBattle != nullptr ? *fParts.fBattle : fNoBattle).mStartStep(*this);
    }
    // The captains' timers that are due, after the frame's simulation.
    if (fAI && fRunning) {
        // fRunning is read afresh here, so a battle that was stopped or started by the branch
        // above is treated by its new state.
        fAI->Update();
    }
    rest();
}

// Starts the time-out that DispatchNetMessages checks, unless the start is allowed and the game
// has started already. A further call before that restarts the wait from the current network time.
// A zero in fWaitStart means that no wait is running.
void tGameSession::mStartWait()
{
    if (!(fStartAllowed && fGameStarted)) {
        fWaitStart = fParts.fNet->GetNetTime();
    }
}

uint32_t tGameSession::SeedOfStamp(double stamp)
{
    // Stamps are network times, 0 to 2^32 - 1 milliseconds; anything else seeds 0.
    if (!(stamp >= 0.0 && stamp < 4294967296.0)) {
        return 0;
    }
    return static_cast<uint32_t>(stamp);
}

// Answers 0 without a player, without teams, for an unknown team and for a team whose race is
// negative, so the music voice gets an index of zero or more.
int32_t tGameSession::mLocalRace() const
{
    if (fParts.fPlayer == nullptr || !fTeams)
        return 0;
    const tTeam* team = fTeams->FindTeam(fParts.fPlayer->GetTeam());
    return team != nullptr && team->GetRace() >= 0 ? team->GetRace() : 0;
}

// The choice is given the seed that mReseed took from a frame's stamp, so machines that ran the
// same frame with the same description choose from the same inputs. No description, a team past
// its last one or a missing spec gives kNoRace.
int32_t tGameSession::mChooseTeamRace(int32_t team) const
{
    // There is no campaign match to take a race from: the mission description's team
    // spec chooses it.
    const tMissionDescription* description = fParts.fSetUp != nullptr ? fParts.fSetUp->SelectedDescription() : nullptr;
    if (description == nullptr || team >= description->GetTeamCount())
        return tTeam::kNoRace;
    const tTeamSpec* spec = description->GetTeam(team);
    if (spec == nullptr)
        return tTeam::kNoRace;
    return ChooseTeamRace(static_cast<uint32_t>(nScriptApi::Relation(*spec)), nScriptApi::RaceMask(*spec), nullptr,
                          fSetUpSeed);
}

// The seed comes from the frame's own stamp, so every machine that runs the frame derives the same
// one and no separate seed has to be sent. All three sequences restart from it, and fSetUpSeed
// keeps it for the later choice of team races.
void tGameSession::mReseed(const tNetFrame& frame)
{
    fSetUpSeed = SeedOfStamp(frame.fHeader.fTimeStamp);
    tEntityDraws& draws = *fParts.fEntities->Services().fDraws;
    draws.SharedSequence().mSetSeed(fSetUpSeed);
    draws.EntitySequence().mSetSeed(fSetUpSeed);
    draws.SetupSequence().mSetSeed(fSetUpSeed);
}

// Pops the due messages one at a time until none is left or a handler ends the loop. The order of
// the steps is a rule: a frame has to be readable and pass the sender check before it is recorded,
// and held ships are created before the message that follows them runs.
void tGameSession::DispatchNetMessages()
{
    tNetControl& net = *fParts.fNet;
    net.mPollNetwork();
    if (fSynchWait <= 0) {
        const int32_t seconds = fParts.fSynchWaitSeconds ? fParts.fSynchWaitSeconds() : 60;
        // Converts seconds to milliseconds without overflow: 60 gives 60000, while anything above
        // 2147483 seconds becomes INT32_MAX. Zero or less gives 0, which switches the time-out off
        // and makes the next call ask for the setting again.
        fSynchWait = seconds > 0 && seconds <= INT32_MAX / 1000 ? seconds * 1000 : (seconds > 0 ? INT32_MAX : 0);
    }
    if (fWaitStart != 0 && fSynchWait > 0 && net.GetNetTime() > fWaitStart + static_cast<uint32_t>(fSynchWait)) {
        // When the wait runs out the game counts as started, however many players have reported
        // ready. Clearing fWaitStart keeps this from happening again on the next frame.
        SetGameStarted(true);
        fWaitStart = 0;
    }
    // While a film plays nothing is driven here: the film holds what every machine ran.
    fParts.fEntities->SetNoneControlledLocally(net.mPlayingFilm());
    net.mBeginDispatch();
    for (;;) {
        uint32_t length = 0;
        uint32_t sender = 0;
        const uint8_t* data = net.mPopDueMessage(&length, &sender);
        if (data == nullptr) {
            break;
        }
        tNetFrame frame;
        if (!NetReadFrame(std::span<const uint8_t>(data, length), frame)) {
            continue;
        }
        // Noted before the sender check, so the messages refused below are included.
        StoreNetCommands(frame.fHeader.mId());
        // A film's frame passed the check when it was recorded, judged by the recording
        // machine's host, players and owners.
        if (!net.mPoppedFromFilm() &&
            !SenderMayRun(tDispatchFacts(*fParts.fEntities, net), static_cast<int32_t>(sender), frame)) {
            ++fRefused;
            continue;
        }
        net.mRecordDispatched(data, length, sender);
        // Creations held until the map was selected run first, oldest first.
        while (!fDeferShipCreation && !fPending.empty()) {
            // Copied out, because pop_front destroys the element. The loop runs when the next
            // accepted message arrives after the map selection, so if that message creates a ship
            // as well, the held ones still come first and the order of arrival is kept.
            tNetMsg_kCreateShipFromSpec held = fPending.front();
            fPending.pop_front();
            mCreateShip(held);
        }
        if (frame.fHeader.fTarget >= 0) {
            // A message that can't be delivered is dropped, except for a tractor change: its other
            // side may still be linked to the missing entity and has to be let go.
            if (!fParts.fEntities->DeliverMessage(frame) && frame.fHeader.mId() == tNetMsgId::kTractorChangeMessage) {
                mTractorOfMissing(frame);
            }
            continue;
        }
        const tAfter after = mRunUntargeted(frame, sender);
        // Both answers leave the remaining messages unpopped, so they are there for a later call.
        if (after == tAfter::kEndLoop || after == tAfter::kEndDispatch) {
            break;
        }
    }
}

// mReportReady runs whether or not a ship was made, so a failed creation is reported under its id
// as well. Only a real ship goes on to mShipCreated.
void tGameSession::mCreateShip(tNetMsg_kCreateShipFromSpec& message)
{
    const int32_t id = message.fEntityID;
    tEntityShip* ship = ExecuteCreateShip(*fParts.fEntities, message);
    mReportReady(id);
    if (ship != nullptr) {
        mShipCreated(*ship, message);
    }
}

void tGameSession::mTractorOfMissing(const tNetFrame& frame)
{
    // The holder is gone: the other side lets go of it and the pair is unlinked.
    tNetMsg_kTractorChangeMessage body;
    if (!ReadBody(frame, body)) {
        return;
    }
    tEntityMgr& entities = *fParts.fEntities;
    const int32_t missing = frame.fHeader.fTarget;
    tEntity* other = entities.GetEntity(body.fTargetID);
    // A target that exists but isn't physical ends the work here. A target that is gone too goes
    // on, because the link between the two ids still has to be removed from the clumps.
    if (other != nullptr && !other->IsPhysical()) {
        return;
    }
    if (tPhysicalEntity* held = other != nullptr ? tPhysicalEntity::Of(other) : nullptr) {
        held->ClearTractoredBy(missing);
    }
    if (entities.Services().fTractorClumps != nullptr) {
        entities.Services().fTractorClumps->Unlink(missing, body.fTargetID, -1);
    }
}

void tGameSession::mShowChat(const std::string& line, uint32_t argb)
{
    if (fParts.fChat != nullptr) {
        fParts.fChat->mShowLine(line, argb);
    }
}

namespace {
// The communications officer of the local player's ship, if it has one.
tCommunicationsOfficerSystem* PlayersCommsOfficer(tEntityMgr& entities)
{
    tEntityShip* ship = tEntityShip::Of(entities.GetEntity(entities.GetPlayerShipID()));
    tShipSystems* systems = ship != nullptr ? ship->GetSystems() : nullptr;
    return systems != nullptr ? systems->GetCommunicationsOfficer() : nullptr;
}
}  // namespace

// Each case passes its body's fields on to the session's player list. An unreadable body changes
// nothing, and the answer is kGoOn in every case, so a player message never ends the dispatch.
tGameSession::tAfter tGameSession::mRunPlayerList(const tNetFrame& frame)
{
    tSessionPlayers& players = mPlayers();
    switch (frame.fHeader.mId()) {
    case tNetMsgId::kSetPlayerReady: {
        tNetMsg_kSetPlayerReady body;
        if (ReadBody(frame, body)) {
            players.mSetReady(body.fPlayerId, body.fReady != 0);
        }
        break;
    }
    case tNetMsgId::kSetPlayerTeam: {
        tNetMsg_kSetPlayerTeam body;
        if (ReadBody(frame, body)) {
            players.mSetTeam(body.fPlayerId, body.fTeam);
        }
        break;
    }
    case tNetMsgId::kSetPlayerTag: {
        tNetMsg_kSetPlayerTag body;
        if (ReadBody(frame, body)) {
            players.mSetTag(body.fPlayerId, body.fTag);
        }
        break;
    }
    case tNetMsgId::kSetPlayerFleetInfo: {
        tNetMsg_kSetPlayerFleetInfo body;
        if (ReadBody(frame, body)) {
            players.mSetFleetInfo(body.fPlayerId, body.fFleetValue1, body.fFleetValue2);
        }
        break;
    }
    case tNetMsgId::kPlayerInfo: {
        // Carries a player's whole entry at once and goes through the same setters as the single
        // messages, so a change to one of those setters shows in both ways.
        tNetMsg_kPlayerInfo body;
        if (ReadBody(frame, body)) {
            players.mSetTeam(body.fPlayerId, body.fTeam);
            players.mSetTag(body.fPlayerId, body.fTag);
            players.mSetRace(body.fPlayerId, body.fRace);
            players.mSetReady(body.fPlayerId, body.fReady != 0);
            players.mSetBPVLimit(body.fPlayerId, body.fFleetPointLimit);
            players.mSetFleetInfo(body.fPlayerId, body.fFleetValue1, body.fFleetValue2);
            players.mSetChecksums(body.fPlayerId, body.fSpecChecksum, body.fScriptChecksum, body.fModelSizeChecksum,
                                  body.fCheckRequest != 0);
            players.mSetOptionFlag(body.fPlayerId, body.fOptionFlag);
        }
        break;
    }
    case tNetMsgId::kSetPlayerRace:
    case tNetMsgId::kSetPlayerRaceCompareData: {
        // Both messages share one body. Only the compare variant passes true as the last argument
        // of mSetChecksums, the flag that kPlayerInfo takes from fCheckRequest.
        tNetMsg_kSetPlayerRace body;
        if (ReadBody(frame, body)) {
            players.mSetRace(body.fPlayerId, body.fRace);
            players.mSetChecksums(body.fPlayerId, body.fSpecChecksum, body.fScriptChecksum, body.fModelSizeChecksum,
                                  frame.fHeader.mId() == tNetMsgId::kSetPlayerRaceCompareData);
        }
        break;
    }
    case tNetMsgId::kSetPlayerBPVLimit: {
        tNetMsg_kSetPlayerBPVLimit body;
        if (ReadBody(frame, body)) {
            players.mSetBPVLimit(body.fPlayerId, body.fFleetPointLimit);
        }
        break;
    }
    case tNetMsgId::kRejectPlayer: {
        tNetMsg_kRejectPlayer body;
        if (ReadBody(frame, body)) {
            players.mReject(StringToCp1252(body.fReasonKey));
        }
        break;
    }
    case tNetMsgId::kReadyPolling: {
        tNetMsg_kReadyPolling body;
        if (ReadBody(frame, body)) {
            players.mAnswerPolling(body.fPlayerId);
        }
        break;
    }
    default:
        break;
    }
    return tAfter::kGoOn;
}

// Every machine that has started announces the change; the part after the local player test runs
// on the new host alone. There the order is fixed: note the old host's ships, become host, claim
// the ids, take over the scripts, release the noted ships, and tell the scripts last, when the
// hand-over is complete.
tGameSession::tAfter tGameSession::mChangeHost(const tNetFrame& frame)
{
    // Before the start the message is dropped and the rest of the frame's messages wait.
    if (!fGameStarted) {
        return tAfter::kEndDispatch;
    }
    tNetMsg_kChangeHost body;
    if (!ReadBody(frame, body)) {
        return tAfter::kGoOn;
    }
    tEntityMgr& entities = *fParts.fEntities;
    std::string name;
    // A player missing from the list gives an empty text, which still goes to the chat and the
    // officer.
    const std::string text = mPlayers().mPlayerName(body.fNewHost, name) ? HostChangeText(name) : std::string();
    mShowChat(text, kHostChangeColour);
    if (tCommunicationsOfficerSystem* officer = PlayersCommsOfficer(entities)) {
        officer->AddMessage(kCommsKind, StringFromCp1252(text));
    }
    if (body.fNewHost != fParts.fNet->mLocalPlayer()) {
        return tAfter::kGoOn;
    }
    // The old host's ships that no human fleet holds go to this machine's AI. They are
    // noted before the host's ids are claimed, which makes them this machine's.
    std::vector<int32_t> released;
    for (const tEntity* entity = entities.FirstEntity(); entity != nullptr; entity = entity->fNextEntity) {
        if (entities.OwnerOfId(entity->fID) == body.fOldHost && entity->IsShip() && !entity->fBelongsToHumanFleet) {
            released.push_back(entity->fID);
        }
    }
    mPlayers().mBecomeHost();
    entities.ClaimHostBlock();
    if (fParts.fScripts != nullptr) {
        fParts.fScripts->mTakeHostDuties();
    }
    for (const int32_t id : released) {
        // Looked up again by id instead of keeping pointers, so a ship that is gone by now is
        // passed over.
        if (tEntity* entity = entities.GetEntity(id)) {
            entity->ReleaseToAI();
        }
    }
    if (fParts.fScripts != nullptr) {
        // The number after each array is its count of values: three with both hosts and the script
        // value, two when the new host is left out.
        const int32_t both[] = {body.fOldHost, body.fNewHost, body.fScriptValue};
        fParts.fScripts->mPostScriptEvent(kHostChangeEvent, both, 3);
        const int32_t old[] = {body.fOldHost, body.fScriptValue};
        fParts.fScripts->mPostScriptEvent(kOldHostEvent, old, 2);
    }
    return tAfter::kGoOn;
}

// Runs a message that names no entity and answers how the dispatch goes on; only kEndGame and a
// host change before the start stop it. Where both the set-up and the battle handle a message, the
// set-up goes first, so the battle finds its work done.
tGameSession::tAfter tGameSession::mRunUntargeted(const tNetFrame& frame, uint32_t sender)
{
    tSessionBattle& battle = mBattle();
    tNetControl& net = *fParts.fNet;
    switch (frame.fHeader.mId()) {
    case tNetMsgId::kCreatePhysicalEntity: {
        kNetMsg_CreatePhysicalEntity body;
        if (ReadBody(frame, body)) {
            CreatePhysicalEntity(*fParts.fEntities, body);
        }
        battle.mCreatePhysicalEntity(*this, frame);
        return tAfter::kGoOn;
    }
    case tNetMsgId::kCreateShipFromSpec: {
        tNetMsg_kCreateShipFromSpec body;
        if (!ReadBody(frame, body)) {
            return tAfter::kGoOn;
        }
        if (fDeferShipCreation) {
            fPending.push_back(body);
        } else {
            mCreateShip(body);
        }
        return tAfter::kGoOn;
    }
    case tNetMsgId::kEndGame:
        battle.mEndGame(*this);
        return tAfter::kEndLoop;
    case tNetMsgId::kSetGameSpeed: {
        tNetMsg_kSetGameSpeed body;
        const bool campaign = fParts.fCampaignGame && fParts.fCampaignGame();
        // The speed changes only without a network connection or in a campaign game. In any other
        // session the message is read and then ignored.
        if (ReadBody(frame, body) && (net.mConnectionType() == kNetConnectionNull || campaign)) {
            fParts.fClock->SetSpeedIndex(SpeedIndexOf(body.fSpeed));
        }
        return tAfter::kGoOn;
    }
    case tNetMsgId::kSetTurnAndFireSpeed: {
        tNetMsg_kSetTurningAndFiringSpeed body;
        if (ReadBody(frame, body)) {
            fParts.fClock->SetTurnRate(body.fTurnRate);
            fParts.fClock->SetChargeRate(body.fChargeRate);
        }
        return tAfter::kGoOn;
    }
    case tNetMsgId::kSelectMap:
        if (fParts.fGameType && fParts.fGameType() == 2 && fParts.fPlayer != nullptr) {
            fParts.fPlayer->SetApplySnapshots(true);
        }
        // Reseeded before the set-up and the battle see the frame, so that any draw they make
        // starts from its stamp. Ships are let through only after both have finished.
        mReseed(frame);
        if (fParts.fSetUp != nullptr) {
            fParts.fSetUp->ApplySelectMap(frame);
        }
        battle.mSelectMap(*this, frame);
        fDeferShipCreation = false;
        return tAfter::kGoOn;
    case tNetMsgId::kSetPlayerReady:
    case tNetMsgId::kSetPlayerTeam:
    case tNetMsgId::kSetPlayerTag:
    case tNetMsgId::kSetPlayerFleetInfo:
    case tNetMsgId::kPlayerInfo:
    case tNetMsgId::kSetPlayerRace:
    case tNetMsgId::kSetPlayerRaceCompareData:
    case tNetMsgId::kSetPlayerBPVLimit:
    case tNetMsgId::kRejectPlayer:
    case tNetMsgId::kReadyPolling:
        return mRunPlayerList(frame);
    case tNetMsgId::kSessionChat: {
        tNetMsg_kSessionChat body;
        if (!ReadBody(frame, body)) {
            return tAfter::kGoOn;
        }
        // The sender's name leads the line unless it is plain (or the list has no name).
        const std::string line =
            mPlayers().mShowChat(body.fPlayerId, StringToCp1252(body.fText), body.fPlain != 0, body.fColour);
        // The scrolling text shows at most 79 characters.
        mShowChat(line.substr(0, 79), ChatColour(body.fColour));
        // The officer gets the whole line, not the 79 characters shown above, and only once the
        // game has started.
        if (fGameStarted) {
            if (tCommunicationsOfficerSystem* officer = PlayersCommsOfficer(*fParts.fEntities)) {
                officer->AddMessage(kCommsKind, StringFromCp1252(line));
            }
        }
        return tAfter::kGoOn;
    }
    case tNetMsgId::kReadyToStart:
        ++fReadyCount;
        battle.mAllReadyCheck(*this);
        // Other players' messages only raise the count; this machine's wait begins with its own.
        if (static_cast<int32_t>(sender) == net.mLocalPlayer()) {
            mStartWait();
        }
        return tAfter::kGoOn;
    case tNetMsgId::kChangeHost:
        return mChangeHost(frame);
    case tNetMsgId::kCreateMissionMap:
        // A new battle's map: the start signal of the last battle no longer counts, as
        // a map selection clears it too.
        fStartReceived = false;
        // Seeds afresh from this frame, before the map is made, so that nothing drawn since the
        // map selection influences it.
        mReseed(frame);
        if (fParts.fSetUp != nullptr) {
            fParts.fSetUp->CreateMissionMap(frame, sender);
        }
        battle.mCreateMissionMap(*this, frame);
        // The computer teams the front end set up (with their ships) are announced to
        // every machine's script once the map is there.
        GameInformation().AnnounceScriptTeams();
        return tAfter::kGoOn;
    case tNetMsgId::kSetPlayerShipID: {
        tNetMsg_kSetPlayerShipID body;
        if (ReadBody(frame, body)) {
            fParts.fEntities->SetPlayersShip(body.fShipId);
        }
        return tAfter::kGoOn;
    }
    case tNetMsgId::kSendMapInfo: {
        tNetMsg_kSendDropInPlayerInfo body;
        // Acts on the host's machine alone; elsewhere the message has no effect.
        if (ReadBody(frame, body) && net.mLocalPlayer() == net.mHostPlayer()) {
            if (fParts.fSetUp != nullptr) {
                fParts.fSetUp->HandleDropInPlayer(body.fPlayerId);
            }
            battle.mDropIn(*this, body.fPlayerId);
        }
        return tAfter::kGoOn;
    }
    case tNetMsgId::kSendVoice:
        return tAfter::kGoOn;
    case tNetMsgId::kStartSignal:
        // Set before the check, which is given the session and can therefore see it. Unlike
        // kReadyToStart, this starts the wait whoever the sender is.
        fStartReceived = true;
        battle.mAllReadyCheck(*this);
        mStartWait();
        return tAfter::kGoOn;
    default: {
        // A film played back does not reach the scripts. A team relation a script set is
        // the battle's own state, though: the film's battle holds it as the recorded one
        // did (the admiral's stance that comes with it plays no part in a film).
        if (net.mPlayingFilm()) {
            if (frame.fHeader.mId() == tNetMsgId::kSetTeamRelation) {
                mFilmTeamRelation(frame);
            }
            return tAfter::kGoOn;
        }
        tNetMsgHandlers& handlers = fParts.fHandlers != nullptr ? *fParts.fHandlers : NetMsgHandlers();
        handlers.mDispatch(frame);
        return tAfter::kGoOn;
    }
    }
}

void tGameSession::mFilmTeamRelation(const tNetFrame& frame)
{
    tNetMsg_kSetTeamRelation body;
    // The tests run from left to right, so the team numbers are looked at only once the body has
    // been read. Both must lie from 0 to kTeams - 1 before they are used to reach a team.
    if (fTeams == nullptr || !ReadBody(frame, body) || body.fTeamA < 0 || body.fTeamA >= tTeam::kTeams ||
        body.fTeamB < 0 || body.fTeamB >= tTeam::kTeams) {
        return;
    }
    fTeams->GetTeam(body.fTeamA);
    fTeams->GetTeam(body.fTeamB);
    fTeams->SetRelation(body.fTeamA, body.fTeamB, body.fRelation);
}

// Answers 0 whether or not a step was run, so the result doesn't tell the two apart. The network
// time is stored once before the step, so all that reads fStepNetTime during it sees the same
// value.
int32_t tGameSession::StepSimulation()
{
    if (!fRunning) {
        return 0;
    }
    // The first step (music director, tractor links), the updates, the post-update pass
    // and the removal of the dead, which leaves the player without a ship that died.
    fStepNetTime = fParts.fNet->GetNetTime();
    // The delta is that of the tick Update made at the start of this frame, with any speed change
    // from the messages dispatched since then already made on the clock.
    fParts.fEntities->RunSimulationStep(fParts.fClock->GetScaledDelta());
    return 0;
}
