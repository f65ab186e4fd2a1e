/*
 * Lets the mission scripts act on the running battle. One half is a command host that looks up the
 * entity, ship, officer or captain for an id at each call; where the lookup finds nothing, the
 * method does nothing or returns a neutral value such as 0, -1, null or false. The other half
 * fills the script manager's parts with callbacks that reach the session, its AI and its entities.
 * Those callbacks hold references, so the session and entities must stay alive until the scripts
 * are unbound.
 */
#include "network/session/SessionScriptHost.h"

#include "ai/calc/CalculationMgr.h"
#include "ai/captain/AICaptain.h"
#include "ai/manager/AIManager.h"
#include "ai/orders/Commands.h"
#include "app/GameEvent.h"
#include "app/INIMgr.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipEnd.h"
#include "fx/hud/ScrollText.h"
#include "fx/present/Visual3D.h"
#include "missions/GameInfo.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ScriptContext.h"
#include "network/NetControl.h"
#include "network/NetFilm.h"
#include "network/VQXPlayer.h"
#include "network/msg/NetMsgScript.h"
#include "network/msg/NetMsgSession.h"
#include "network/session/GameSession.h"
#include "shipsys/officers/CaptainOfficerSystem.h"
#include "shipsys/officers/CommunicationsOfficerSystem.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/officers/ScienceOfficerSystem.h"
#include "shipsys/officers/SecurityOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "sound/SndMgr.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The ship's watched point and distance, and its final destination: its helm compares
// them with where the ship is and tells the script through the armed bits.
void StoreTracking(tEntityShip& ship, const tVector3& point, float distance)
{
    // The ship takes both of its points in one call, so the stored destination is read back and
    // passed in again; otherwise a new watched point would overwrite it.
    ship.SetScriptPoints(point, ship.GetScriptPoint2());
    ship.SetScriptRange(distance);
}

void StoreDestination(tEntityShip& ship, const tVector3& point)
{
    // The counterpart of StoreTracking: the watched point is handed back unchanged, and the
    // watched distance is not touched.
    ship.SetScriptPoints(ship.GetScriptPoint(), point);
}

// A model the script preloaded: one reference of the visual, released with the hold.
class tHeldModel final : public tScriptModelHold {
public:
    // Takes over a reference the caller already has and adds none. The visual must not be null, as
    // the destructor uses it unchecked.
    explicit tHeldModel(t3DVisual* visual) : fVisual(visual) {}
    ~tHeldModel() override
    {
        // A true result means this was the last reference, and the visual is deleted here;
        // otherwise its other holders keep it alive.
        if (fVisual->mRelease())
            delete fVisual;
    }
    // A copy would release the same single reference a second time.
    tHeldModel(const tHeldModel&) = delete;
    tHeldModel& operator=(const tHeldModel&) = delete;

private:
    t3DVisual* fVisual;
};

}  // namespace

// The player record may be null. Career totals are then dropped, and rank, elite rank, difficulty
// and team come from the base host.
tScriptBattleHost::tScriptBattleHost(tMissionScriptMgr& scripts, tGameSession& session, tEntityMgr& entities,
                                     tVQXPlayer* player)
    : tManagerCommandHost(scripts),
      fSession(session),
      fEntities(entities),
      fPlayer(player)
{
}

int32_t tScriptBattleHost::GetGameType()
{
    return fSession.GameInformation().GetGameType();
}

int32_t tScriptBattleHost::GetIntSetting(const std::string& section, const std::string& key, int32_t fallback)
{
    tINIMgr* settings = GetINIMgr();
    // The fallback passes through an unsigned type and back, which keeps negative values: -1 goes
    // in as 4294967295 and is returned as -1.
    return settings != nullptr
               ? static_cast<int32_t>(settings->mGetInt(section.c_str(), key.c_str(), static_cast<uint32_t>(fallback)))
               : fallback;
}

void tScriptBattleHost::AddCareerTotal(int32_t event, int32_t classType, int32_t amount)
{
    if (fPlayer != nullptr)
        fPlayer->AddCareerTotal(event, classType, amount);
}

int32_t tScriptBattleHost::GetRankLevel()
{
    return fPlayer != nullptr ? fPlayer->GetRankLevel() : tManagerCommandHost::GetRankLevel();
}

int32_t tScriptBattleHost::GetEliteRank()
{
    return fPlayer != nullptr ? fPlayer->GetEliteRank() : tManagerCommandHost::GetEliteRank();
}

int32_t tScriptBattleHost::GetDifficultyLevel()
{
    return fPlayer != nullptr ? static_cast<int32_t>(fPlayer->GetDifficultyLevel())
                              : tManagerCommandHost::GetDifficultyLevel();
}

int32_t tScriptBattleHost::GetPlayerTeam()
{
    return fPlayer != nullptr ? fPlayer->GetPlayerTeam() : tManagerCommandHost::GetPlayerTeam();
}

tEntity* tScriptBattleHost::mEntity(int32_t id) const
{
    return fEntities.GetEntity(id);
}

tEntityShip* tScriptBattleHost::mShip(int32_t id) const
{
    // Null for an id that is no ship, even if an entity of another kind has it. Methods that need
    // a ship start here, those that work on any entity start from mEntity.
    return tEntityShip::Of(fEntities.GetShip(id));
}

nAI::tAIManager* tScriptBattleHost::mAI() const
{
    // Asked of the session at each call and not kept, because the session may have no AI; callers
    // check for null.
    return fSession.AI();
}

bool tScriptBattleHost::IsShip(int32_t id)
{
    return mShip(id) != nullptr;
}

bool tScriptBattleHost::Exists(int32_t id)
{
    return mEntity(id) != nullptr;
}

void tScriptBattleHost::ForEachEntity(const std::function<void(int32_t)>& visit)
{
    // The next one is read first: a visit may remove the entity it is given.
    for (tEntity* entity = fEntities.FirstEntity(); entity != nullptr;) {
        // Only the entity being visited may be removed by the visit, since the one after it is
        // already held here.
        tEntity* next = entity->fNextEntity;
        visit(entity->fID);
        entity = next;
    }
}

tVector3 tScriptBattleHost::Position(int32_t id)
{
    const tEntity* entity = mEntity(id);
    return entity != nullptr ? entity->GetPosition() : tVector3{};
}

float tScriptBattleHost::Radius(int32_t id)
{
    const tEntity* entity = mEntity(id);
    return entity != nullptr ? entity->GetRadius() : 0.0f;
}

// Looks only at the grid cell that contains the point's x and y, and takes the first entity listed
// there, which need not be the nearest. An empty cell, or no cell at all, gives 0.
float tScriptBattleHost::RadiusAt(const tVector3& point)
{
    const tSpatialGrid& grid = fEntities.Grid();
    const tSpatialGrid::tCellIndex index = tSpatialGrid::CellOf(point.fX, point.fY);
    const tSpatialGrid::tCell* cell = grid.GetCell(static_cast<uint32_t>(index.fX), static_cast<uint32_t>(index.fY));
    return cell != nullptr && cell->fFirst != nullptr ? cell->fFirst->fEntity->GetRadius() : 0.0f;
}

int32_t tScriptBattleHost::OwnerOf(int32_t id)
{
    // The entity is looked up first, so an unknown id gives -1 whatever the manager would answer
    // for it.
    return mEntity(id) != nullptr ? fEntities.OwnerOfId(id) : -1;
}

bool tScriptBattleHost::IsDrivenHere(int32_t id)
{
    return mEntity(id) != nullptr && fEntities.IsControlledLocally(id);
}

void tScriptBattleHost::SetScriptNotify(int32_t id, uint32_t bits)
{
    if (tEntity* entity = mEntity(id))
        entity->SendScriptNotifyMask(bits);
}

void tScriptBattleHost::StandDown(int32_t id)
{
    if (tEntityShip* ship = mShip(id))
        ship->StandDownForMissionEnd();
}

void tScriptBattleHost::SetTrackedDistance(int32_t id, const tVector3& point, float distance)
{
    if (tEntityShip* ship = mShip(id))
        StoreTracking(*ship, point, distance);
}

void tScriptBattleHost::SetFinalDestination(int32_t id, const tVector3& point)
{
    if (tEntityShip* ship = mShip(id))
        StoreDestination(*ship, point);
}

void tScriptBattleHost::SetSpeedChangeRate(int32_t id, float rate)
{
    if (tEntityShip* ship = mShip(id))
        ship->SetSpeedChangeRate(rate);
}

float tScriptBattleHost::GetConditionRatio(int32_t id)
{
    const tEntityShip* ship = mShip(id);
    // A missing ship gives 0, just as a ship with no health left would; IsShip tells the two
    // apart.
    return ship != nullptr ? ship->GetHealthFraction() : 0.0f;
}

void tScriptBattleHost::SetName(int32_t id, const std::string& name)
{
    if (tEntityShip* ship = mShip(id))
        ship->SetInstanceName(name.c_str());
}

void tScriptBattleHost::TakeFromAI(int32_t id)
{
    if (tEntity* entity = mEntity(id))
        entity->TakeFromAI();
}

void tScriptBattleHost::ReleaseToAI(int32_t id)
{
    if (tEntity* entity = mEntity(id))
        entity->ReleaseToAI();
}

const char* tScriptBattleHost::GetClassName(int32_t id)
{
    const tEntityShip* ship = mShip(id);
    return ship != nullptr ? ship->GetClassName() : nullptr;
}

int32_t tScriptBattleHost::GetTargetID(int32_t id)
{
    const tEntity* entity = mEntity(id);
    return entity != nullptr ? entity->GetTargetID() : -1;
}

void tScriptBattleHost::SetProperty(int32_t id, uint32_t bit, bool on)
{
    tEntity* entity = mEntity(id);
    if (entity == nullptr)
        return;
    if (on)
        entity->AddProperty(bit);
    else
        entity->RemoveProperty(bit);
}

tShipSystems* tScriptBattleHost::mSystems(int32_t id) const
{
    const tEntityShip* ship = mShip(id);
    return ship != nullptr ? ship->GetSystems() : nullptr;
}

// Turns a script's officer number into the station's system, from 0 for weapons to 6 for the
// captain. A number outside that range, such as 7 or -1, gives null, as does a ship without
// systems; the rank and name methods report both as false.
tOfficerSystem* tScriptBattleHost::mOfficer(int32_t id, int32_t officer) const
{
    tShipSystems* systems = mSystems(id);
    if (systems == nullptr)
        return nullptr;
    switch (officer) {
    case 0:
        return systems->GetWeaponsOfficer();
    case 1:
        return systems->GetEngineeringOfficer();
    case 2:
        return systems->GetScienceOfficer();
    case 3:
        return systems->GetCommunicationsOfficer();
    case 4:
        return systems->GetHelmOfficer();
    case 5:
        return systems->GetSecurityOfficer();
    case 6:
        return systems->GetCaptain();
    default:
        return nullptr;
    }
}

bool tScriptBattleHost::GetOfficerRank(int32_t id, int32_t officer, int32_t& rank)
{
    const tOfficerSystem* found = mOfficer(id, officer);
    // On false the caller's rank keeps its earlier value, so the result must be checked before the
    // rank is used.
    if (found == nullptr)
        return false;
    rank = found->GetOfficerRank();
    return true;
}

bool tScriptBattleHost::SetOfficerRank(int32_t id, int32_t officer, int32_t rank)
{
    tOfficerSystem* found = mOfficer(id, officer);
    if (found == nullptr)
        return false;
    found->SetOfficerRank(rank);
    return true;
}

bool tScriptBattleHost::SetOfficerName(int32_t id, int32_t officer, const std::string& name)
{
    tOfficerSystem* found = mOfficer(id, officer);
    if (found == nullptr)
        return false;
    found->SetOfficerName(tString(name.c_str()));
    return true;
}

tShipSystemManager* tScriptBattleHost::SystemManager(int32_t id)
{
    tShipSystems* systems = mSystems(id);
    return systems != nullptr ? systems->GetSystemManager() : nullptr;
}

tTacticalStoresManager* tScriptBattleHost::StoresManager(int32_t id)
{
    tShipSystems* systems = mSystems(id);
    return systems != nullptr ? systems->GetStoresManager() : nullptr;
}

// The second argument is ignored. The handle is returned as a signed number and cast back by
// StopSound and IsSoundPlaying, so one above 2147483647 looks negative to the script but still
// finds its sound.
int32_t tScriptBattleHost::PlaySound(int32_t sound, int32_t)
{
    return static_cast<int32_t>(fEntities.Sound().mPlay(sound, -1));
}

void tScriptBattleHost::StopSound(int32_t handle)
{
    fEntities.Sound().mStop(static_cast<uint32_t>(handle));
}

bool tScriptBattleHost::IsSoundPlaying(int32_t handle)
{
    return fEntities.Sound().mIsPlaying(static_cast<uint32_t>(handle));
}

void tScriptBattleHost::QueueGameEvent(uint32_t code, const int32_t (&words)[4])
{
    tGameEvent event;
    event.fType = code;
    event.fKey = words[0];
    // Word 0 is the key, and data slot i takes word i + 1, so slot 0 gets word 1. With four words
    // given, fData may hold three values at most, or the loop would read past them.
    for (std::size_t i = 0; i < std::size(event.fData); ++i)
        event.fData[i] = static_cast<uint32_t>(words[i + 1]);
    fSession.QueueGameEvent(event);
}

// Builds the AI command that matches the order's kind and gives it to the ship. The meaning of the
// order's numbers and points depends on that kind, so a new kind needs its own case here. Without
// an AI the order is dropped, and the caller is not told.
void tScriptBattleHost::IssueCommand(int32_t id, const tScriptOrder& order)
{
    nAI::tAIManager* ai = mAI();
    if (ai == nullptr)
        return;
    using tKind = tScriptOrder::tKind;
    const int32_t a = order.fInts[0];
    const int32_t b = order.fInts[1];
    // Orders with a single point use the first one; an empty list gives a default vector, so
    // front() is not called on it.
    const tVector3 point = order.fPoints.empty() ? tVector3{} : order.fPoints.front();
    switch (order.fKind) {
    case tKind::kClearCurrentOrders:
        // The number is narrowed to eight bits, here and for a destination: 1 stays 1, but 256
        // would arrive as 0.
        ai->GiveOrderToShip(id, nAI::tCommandClearCurrentOrders(static_cast<uint8_t>(a)));
        break;
    case tKind::kDisengage:
        ai->GiveOrderToShip(id, nAI::tCommandDisengage(static_cast<uint32_t>(a), b));
        break;
    case tKind::kHelmPatrol: {
        // The script's count is held to the points really supplied, since the command is given a
        // bare pointer: with three points, a count of 5 becomes 3 and a count of -2 becomes 0.
        const int32_t count = std::clamp(b, 0, static_cast<int32_t>(order.fPoints.size()));
        ai->GiveOrderToShip(id, nAI::tCommandHelmPatrol(a, order.fFloat, count, order.fPoints.data()));
        break;
    }
    case tKind::kHelmDefendEntity:
        ai->GiveOrderToShip(id, nAI::tCommandHelmDefendEntity(a, b, order.fFloat, order.fFloat2));
        break;
    case tKind::kHelmMoveObject:
        ai->GiveOrderToShip(id, nAI::tCommandHelmMoveObject(a, b, point));
        break;
    case tKind::kHelmFollowEntity:
        ai->GiveOrderToShip(id, nAI::tCommandHelmFollowEntity(a, b));
        break;
    case tKind::kHelmFireProbe:
        ai->GiveOrderToShip(id, nAI::tCommandHelmFireProbe(a, b));
        break;
    case tKind::kDestination:
        ai->GiveOrderToShip(id, nAI::tCommandDestination(point, static_cast<uint8_t>(a), b));
        break;
    }
}

void tScriptBattleHost::PairWith(int32_t id, int32_t other, int32_t value)
{
    if (nAI::tAIManager* ai = mAI())
        ai->AddCaptainContact(id, other, value);
}

nAI::tAICaptain* tScriptBattleHost::mCaptain(int32_t id) const
{
    nAI::tAIManager* ai = mAI();
    // Null both when the session has no AI and when the AI has no captain for this entity.
    return ai != nullptr ? ai->GetCaptainOfEntity(id) : nullptr;
}

// The officer number goes to the AI captain as it is, without the station lookup of mOfficer. True
// means only that a captain was there to take the flag.
bool tScriptBattleHost::SetOfficerFlag(int32_t id, int32_t officer, bool flag)
{
    nAI::tAICaptain* captain = mCaptain(id);
    if (captain != nullptr)
        captain->SetOfficerEnabled(officer, flag);
    return captain != nullptr;
}

// The option is the captain's cloak setting, and the result again tells whether there was a
// captain.
bool tScriptBattleHost::SetCaptainOption(int32_t id, bool flag)
{
    nAI::tAICaptain* captain = mCaptain(id);
    if (captain != nullptr)
        captain->SetCloak(flag);
    return captain != nullptr;
}

void tScriptBattleHost::PreloadModel(int32_t slot, const std::string& path)
{
    // Checked before loading, so that no reference is taken for a model that has no slot to hold
    // it.
    if (slot < 0 || slot >= tScriptContext::kPreloadedModels)
        return;
    // The hold takes over the reference that LoadModel returns. An earlier hold in the slot is
    // released only after the new one is made, so loading the same model again does not drop its
    // last reference in between. If loading fails, the slot keeps what it had.
    if (t3DVisual* visual = fEntities.LoadModel(path.c_str()))
        fManager.Context().fPreloadedModels[static_cast<std::size_t>(slot)] = std::make_unique<tHeldModel>(visual);
}

void tScriptBattleHost::AddShipStrength(int32_t aiControl, int32_t owner, float bpv, int32_t classType)
{
    if (nAI::tAIManager* ai = mAI())
        ai->AddUnit(aiControl, owner, bpv, classType);
}

void tScriptBattleHost::AddLargeShipStrength(int32_t aiControl, int32_t owner)
{
    if (nAI::tAIManager* ai = mAI())
        ai->AddPriorityUnit(aiControl, owner);
}

bool tScriptBattleHost::AddSideStrength(int32_t team, int32_t owner, int32_t aiControl, float bpv)
{
    nAI::tAIManager* ai = mAI();
    // False stands for a missing AI as well as for a refusal by the AI itself.
    return ai != nullptr && ai->AddThreat(team, owner, aiControl, bpv);
}

namespace {

void AddScrollLine(tScrollText_Base* box, const std::string& text, uint32_t colour)
{
    // The line is dropped while the text box does not exist.
    if (box != nullptr)
        box->mAddLine(text.c_str(), &colour);
}

// The ship of a script's message 75 or 76 when its owner is a player of the session.
tEntityShip* ShipOfSessionPlayer(tGameSession& session, tEntityMgr& entities, int32_t id)
{
    // Null also when the session has no network control or the owner is not in its player list,
    // and the message is then ignored. The owner is asked for only once the ship is known to
    // exist.
    tEntityShip* ship = tEntityShip::Of(entities.GetShip(id));
    tNetControl* net = session.Net();
    return ship != nullptr && net != nullptr && net->FindPlayer(entities.OwnerOfId(id)) != nullptr ? ship : nullptr;
}

}  // namespace

// Fills the manager's parts with callbacks on the session and entities, then hands it the command
// host. The rest callback may be empty. UnbindScriptsFromSession must clear each part set here, so
// a new one has to be added in both places.
void BindScriptsToSession(tMissionScriptMgr& scripts, tGameSession& session, tEntityMgr& entities,
                          tScriptCommandHost* host, std::function<void()> rest)
{
    tScriptMgrParts& parts = scripts.Parts();
    // Read once, so the scripts keep the teams the session has at this moment; the AI is instead
    // asked for whenever a callback runs.
    parts.fTeams = session.Teams();
    parts.fEntities = &entities;
    parts.fShared = &entities.SharedRandom();
    parts.fStartSetupCalculation = [&session](bool* done) {
        // Its result waits until the mission's ships are in place.
        nAI::tAIManager* ai = session.AI();
        // Without an AI there is nothing to wait for, so the flag is set at once and the waiting
        // script can go on. Otherwise the flag is set later through this pointer, which must stay
        // valid until the calculation has finished or been cancelled.
        if (ai == nullptr)
            *done = true;
        else
            ai->StartDesignation(done, true);
    };
    parts.fCancelSetupCalculation = [&session] {
        if (nAI::tAIManager* ai = session.AI())
            ai->CancelDesignation();
    };
    // One step of the wait for the set-up calculation: true means keep waiting, false means that
    // no result will come. Results are dispatched before the check, so a calculation that has just
    // ended can deliver its result before it is given up.
    parts.fStepSetupCalculation = [&session, rest = std::move(rest)] {
        if (rest)
            rest();
        nAI::tCalculationMgr& calculations = nAI::CalculationMgr();
        calculations.DispatchResults();
        nAI::tAIManager* ai = session.AI();
        if (ai == nullptr)
            return false;
        // A calculation that ended without a result it accepts never sets the flag.
        const int8_t slot = ai->Designation().RunningSlot();
        // If slot 2 is noted as running but the calculation manager has nothing there, the
        // designation is cancelled and the wait ends. A negative slot does not count as a failure
        // and still returns true.
        if (slot >= 0 && calculations.GetCalculation(slot) == nullptr) {
            ai->CancelDesignation();
            return false;
        }
        return true;
    };
    // The admiral of the first team takes the script's stance towards the second.
    parts.fTeamAI = [&session](int32_t a, int32_t b, int32_t word, float) {
        // The stance is set in one direction only, from a towards b; the callback's last argument
        // is not used.
        if (nAI::tAIManager* ai = session.AI())
            ai->SetAdmiralStance(a, b, static_cast<uint32_t>(word));
    };
    // The communications officer of the local player's ship takes the in-game messages.
    parts.fOfficerMessage = [&entities](int32_t kind, const std::string& text) {
        // The ship is looked up for each message, so a change of the player's ship is followed.
        // With no ship, no systems or no such officer, the message is dropped.
        const tEntityShip* ship = tEntityShip::Of(entities.GetShip(entities.GetPlayerShipID()));
        tShipSystems* systems = ship != nullptr ? ship->GetSystems() : nullptr;
        if (tCommunicationsOfficerSystem* officer = systems != nullptr ? systems->GetCommunicationsOfficer() : nullptr)
            officer->AddMessage(kind, tString(text.c_str()));
    };
    // The owner of a ship the host does not own stores what the script watches for it,
    // and every machine arms the ship's bits.
    parts.fTrackDistance = [&session, &entities](const tNetMsg_kTrackDistanceFromTarget& m) {
        if (tEntityShip* ship = ShipOfSessionPlayer(session, entities, m.fShipId)) {
            // Stored before the bits are armed, so that the helm does not compare the ship with an
            // earlier point or distance.
            StoreTracking(*ship, m.fPoint, m.fDistance);
            ship->SendScriptNotifyMask(static_cast<uint32_t>(m.fNotifyBits));
        }
    };
    parts.fFinalDestination = [&session, &entities](const tNetMsg_kSetFinalDestination& m) {
        if (tEntityShip* ship = ShipOfSessionPlayer(session, entities, m.fShipId)) {
            // The same order as for tracking: first the new destination, then the bits that watch
            // it.
            StoreDestination(*ship, m.fPoint);
            ship->SendScriptNotifyMask(static_cast<uint32_t>(m.fNotifyBits));
        }
    };
    // The ship gains the player's control and becomes the local player's; a film being
    // recorded keeps the change through message 60 to this machine alone.
    parts.fPlayerControlled = [&scripts, &entities](int32_t ship) {
        // An id with no ship on this machine leaves the local player's present ship in place.
        if (entities.GetShip(ship) == nullptr)
            return;
        entities.SetPlayersShip(ship);
        const tNetFilm* film = scripts.Parts().fFilm;
        tScriptNet* net = scripts.Parts().fNet;
        // Only a film that is being recorded needs the message; the change itself has already been
        // made directly above.
        if (film != nullptr && film->mState() == tNetFilm::kRecording && net != nullptr) {
            tNetMsg_kSetPlayerShipID message;
            message.fShipId = ship;
            net->Queue().QueueMsgToPlayer(entities.LocalPlayer(), message, tNetMsgId::kSetPlayerShipID, -1, -1.0);
        }
    };
    // The end of the mission: its kind with the delay in seconds as the key word. Every
    // machine runs it; each sends its own ships' last damage totals, which reach the
    // others within the delay, before the battle's end builds the debriefings.
    parts.fGameEvent = [&session, &entities](int32_t kind, int32_t seconds) {
        // Sent before the event is queued, so the totals are on their way before the countdown to
        // the end can start.
        SendDrivenShipsLastHealth(entities);
        tGameEvent event;
        event.fType = static_cast<uint32_t>(kind);
        event.fKey = seconds;
        session.QueueGameEvent(event);
    };
    parts.fSoundCue = [&entities](int32_t cue) { entities.Sound().mCueA(cue); };
    // The box is read from its global when a line arrives and not at binding, so one made later is
    // still found.
    parts.fTopText = [](const std::string& text, uint32_t colour) { AddScrollLine(gScrollTextTop, text, colour); };
    parts.fBottomText = [](const std::string& text, uint32_t colour) {
        AddScrollLine(gScrollTextBottom, text, colour);
    };
    // Set last, when the parts that commands rely on are filled. The manager is given a plain
    // pointer, so the host must live until it is unbound.
    scripts.SetCommandHost(host);
}

void UnbindScriptsFromSession(tMissionScriptMgr& scripts)
{
    // The host goes first, so no script command can reach it while the parts are being emptied.
    scripts.SetCommandHost(nullptr);
    tScriptMgrParts& parts = scripts.Parts();
    parts.fTeams = nullptr;
    parts.fEntities = nullptr;
    parts.fShared = nullptr;
    // Clearing the callbacks also drops their references to the session and entities, which may
    // then be shut down.
    parts.fStartSetupCalculation = {};
    parts.fCancelSetupCalculation = {};
    parts.fStepSetupCalculation = {};
    parts.fTeamAI = {};
    parts.fOfficerMessage = {};
    parts.fTrackDistance = {};
    parts.fFinalDestination = {};
    parts.fPlayerControlled = {};
    parts.fGameEvent = {};
    parts.fSoundCue = {};
    parts.fTopText = {};
    parts.fBottomText = {};
}
