// The battle commands that order the player's own ship: speed, helm orders, firing,
// alert levels, cloak, mines, shields, weapons modes, shuttles and transporters. Only the
// ship this machine drives is ordered (none while a film plays or the player observes);
// orders every machine must run leave as the ship's messages, the systems' commands run
// here and reach the other machines through the systems' own messages.
#include "CORE/vxr3d/math/AngleTables.h"
#include "app/GameStateMgr.h"
#include "battle/screen/BattleNetMessages.h"
#include "battle/screen/DrivenShip.h"
#include "battle/screen/PointDefence.h"
#include "battle/screen/StateTactical.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityControlShip.h"
#include "entity/ship/EntityShip.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "sound/SndMgr.h"
#include "weapons/BaseWeapon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tState_Namespace_Tactical {
namespace {

constexpr double kSpeedOrderDelay = 250.0;
constexpr double kSpeedRepeatSeconds = 0.1;
constexpr double kCloakRepeatSeconds = 0.75;
constexpr int32_t kFireSound = 354;
constexpr int32_t kLaunchSound = 131;
constexpr int32_t kPointDefenceVoice = 25;
constexpr int32_t kDefenceTractorVoice = 26;
constexpr float kTractorEpsilon = 0.0001f;
constexpr int32_t kOrbitOrderState = 1;
constexpr int32_t kHoldOrderState = 2;
constexpr float kFireNoticeSeconds = 0.25f;
// Keeps the low 13 bits, so a heading lies in 0 to 8191: 0x2001 becomes 1.
constexpr uint16_t kHeadingMask = 0x1FFF;
constexpr float kTransportReach = 50.0f;
constexpr uint32_t kAimTransport = 0x1002D;
constexpr uint32_t kInterfaceAlertNotice = 0x100;
constexpr int32_t kAlertShipEvent = 0x200;
constexpr uint32_t kFirstShieldCommand = 0x10125;
constexpr uint32_t kLastShieldCommand = 0x1012E;
constexpr int32_t kFirstShieldType = 42;
constexpr int32_t kMaxWarfarePoints = 6;
constexpr int32_t kEvenWarfarePoints = 3;

// The shield types of each reinforcement command (0 ends a list).
constexpr std::array<std::array<int32_t, 3>, 10> kShieldCommands = {{{42, 0, 0},
                                                                     {43, 0, 0},
                                                                     {44, 0, 0},
                                                                     {45, 0, 0},
                                                                     {46, 0, 0},
                                                                     {47, 0, 0},
                                                                     {42, 43, 47},
                                                                     {45, 44, 46},
                                                                     {43, 44, 0},
                                                                     {47, 46, 0}}};
// Checks at compile time that the table starts with the first shield type; the other rows rest on
// the order of the command codes.
static_assert(kShieldCommands[0][0] == kFirstShieldType);

tBattleScreenServices& OrderServices()
{
    return BattleScreenServices();
}

double NowSeconds()
{
    return OrderServices().mRealTimeMicros() / 1000000.0;
}

bool SessionRuns()
{
    return OrderServices().mGetSessionState() != 0;
}

// Visits the filled weapon places in index order, first and last place included; empty places are
// passed over.
template <class tVisit>
void ForEachWeapon(tShipSystems& systems, tVisit visit)
{
    for (int32_t index = tShipSystems::kFirstWeaponIndex; index <= tShipSystems::kLastWeaponIndex; ++index)
        if (tBaseWeapon* weapon = systems.GetWeapon(index))
            visit(*weapon);
}

// Treats a command's shields as one switch: they are released when every one of them is
// reinforced, otherwise reinforced together. With 42 reinforced but 43 and 47 not, the command for
// these three asks for reinforcement of all three.
void ToggleShields(tShieldGroup& shields, const std::array<int32_t, 3>& types)
{
    bool all = true;
    for (int32_t type : types)
        if (type != 0)
            all = all && shields.IsShieldReinforced(type);
    for (int32_t type : types)
        if (type != 0 && all)
            shields.UnreinforceShield(type);
        else if (type != 0)
            shields.ReinforceShield(type);
}

// The points of electronic counter-measures and counter-counter-measures asked for (a
// negative count leaves that one); an unchanged count is not asked again.
void SetWarfarePoints(tSensorGroupSystem& sensors, int32_t ecm, int32_t eccm)
{
    if (ecm >= 0 && sensors.GetDesiredECM() != ecm)
        sensors.SetDesiredECM(ecm);
    if (eccm >= 0 && sensors.GetDesiredECCM() != eccm)
        sensors.SetDesiredECCM(eccm);
}

void SetOrderState(tEntityShip& ship, int32_t state)
{
    tEntityControl* control = ship.GetControl();
    // A ship with no control, or one whose control is not a ship helm, is left as it is.
    if (tEntityControlShip* helm = control != nullptr ? control->AsShipHelm() : nullptr)
        helm->SetOrderState(state);
}

// The defensive tractors: none to the most the tractor has, fewer than the working beams
// to the most, else none.
void ToggleDefenceTractors(tEntityShip& ship, tTractorSystem& tractor)
{
    tMinMaxFloat& wanted = tractor.SeekerBeamsWanted();
    const float count = wanted.Get();
    const float most = static_cast<float>(std::max(tractor.GetBeamCount(), 0));
    const float available = static_cast<float>(std::max(tractor.GetWorkingBeams(), 0));
    // With 4 beams of which 3 work, a count of 0 or 2 becomes 4, and a count of 3 or 4 becomes 0.
    // The epsilon keeps a count that is slightly off by rounding from passing for too few.
    if (count <= kTractorEpsilon || count + kTractorEpsilon < available) {
        wanted.mSetValue(most);
        ship.PlayVoiceCue(kDefenceTractorVoice);
    } else {
        wanted.mSetValue(0.0f);
    }
}

// The system whose area-6 panel a panel command shows.
tIndividualShipSystem* PanelSystem(tShipSystems& systems, uint32_t code)
{
    // A code other than the four named gives the shuttle bay; HandleOrderCommand gets there with
    // 0x10148 and tests the answer for null.
    switch (code) {
    case 0x10144:
        return systems.GetSensorGroup();
    case 0x10145:
        return systems.GetShieldGroup();
    case 0x10146:
        return systems.GetTractor();
    case 0x10147:
        return systems.GetTransporters();
    default:
        return systems.GetShuttleBay();
    }
}

void ShowFireNotice(const char* key)
{
    OrderServices().mShowKey(key, tState_Tactical::kOpaqueRed, kFireNoticeSeconds);
}

// The sound comes before the tests, so it plays even without a running session or a ship to fire.
// A ship that is cloaked or has no system set gets a notice instead of a shot, and the cloak
// decides the text when both hold.
void Fire(uint8_t flag)
{
    SndMgr()->mPlay(kFireSound, -1);
    if (!SessionRuns())
        return;
    tEntityShip* ship = DrivenPlayerShip();
    if (ship == nullptr)
        return;
    if (!ship->IsCloaked() && ship->GetSystems() != nullptr)
        ship->FireWeapons(flag, 0);
    else
        ShowFireNotice(ship->IsCloaked() ? "NoFireCloak" : "GeneralFail");
}

void MoveToward(const tVector3& point)
{
    tEntityShip* ship = DrivenPlayerShip();
    if (ship == nullptr)
        return;
    const tVector3 d = point - ship->GetPosition();
    // The heading uses x and y alone, so a point at the ship or straight above it gives no
    // direction, and no order is sent; the same goes for a difference that is not finite.
    if (!d.mIsFinite() || (d.fX == 0.0f && d.fY == 0.0f))
        return;
    tNetMsg_kMoveInDirection message;
    message.fDirection = static_cast<int16_t>(static_cast<uint16_t>(Angle16FromXY(d.fX, d.fY)) & kHeadingMask);
    ship->OrderMoveInDirection(message);
}

// Lays a bomb when a chain of conditions holds: a system set, transporters, a weapons officer with
// a bomb left, a distance of at most 50 from the ship's surface to the point, and transporters
// that can transport. A failed condition ends the command without a notice.
void TransportToPoint(const tVector3& point)
{
    tEntityShip* ship = DrivenPlayerShip();
    tShipSystems* systems = ship != nullptr ? ship->GetSystems() : nullptr;
    if (systems == nullptr)
        return;
    tTransporterSystem* transporters = systems->GetTransporters();
    tWeaponsOfficerSystem* officer = systems->GetWeaponsOfficer();
    if (transporters == nullptr || officer == nullptr || officer->GetTransporterBombs() <= 0)
        return;
    if (OrderServices().mEntities().SurfaceDistanceToPoint(ship, point) <= kTransportReach &&
        transporters->CanTransport())
        transporters->LayBomb(point);
}

// Starts one kind of launch from the shuttle bay. The squadrons' sound plays whatever the bay
// does; the wild weasel's plays just when the bay answers true, and the other launches make no
// sound here. HandleOrderCommand reaches the default case with 0x10057.
void Launch(tShipSystems& systems, uint32_t code)
{
    tShuttleBaySystem* bay = systems.GetShuttleBay();
    if (bay == nullptr)
        return;
    switch (code) {
    case 0x10020:
        bay->LaunchSuicideShuttle();
        break;
    case 0x10021:
        bay->LaunchShuttle();
        break;
    case 0x10022:
        bay->LaunchAllSquadrons();
        SndMgr()->mPlay(kLaunchSound, -1);
        break;
    case 0x1013E:
        bay->LaunchScatterPack();
        break;
    default:
        if (bay->LaunchWildWeasel())
            SndMgr()->mPlay(kLaunchSound, -1);
        break;
    }
}

}  // namespace

// The gate for the ship orders below: null in film state 2, in observer mode, without a player
// ship, or when that entity is not a ship. The callers look the ship up anew for each command and
// test for null.
tEntityShip* DrivenPlayerShip()
{
    tBattleScreenServices& services = OrderServices();
    if (services.mGetFilmState() == 2 || services.mIsObserverMode())
        return nullptr;
    tEntity* entity = services.mEntities().GetPlayerShip();
    return entity != nullptr ? entity->AsShipObject() : nullptr;
}

tShipSystems* DrivenPlayerSystems()
{
    tEntityShip* ship = DrivenPlayerShip();
    return ship != nullptr ? ship->GetSystems() : nullptr;
}

// Brings the places that hold the alert level into line: the state's own field, the alert control,
// an event for the driven ship, and last the alert itself. ApplyAlert is left out when the current
// level already equals the new one, so asking twice for one level does not apply it again.
void tState_Tactical::mSetAlertShown(int32_t level)
{
    tBattleScreenServices& services = OrderServices();
    fAlertShown = level;
    services.mSetControlValue(static_cast<int32_t>(kAlertControl), level);
    if (tEntityShip* ship = DrivenPlayerShip())
        services.mPostShipEvent(kAlertShipEvent, ship->GetTeam(), ship->fID, level);
    if (services.mHasPlayerShip() && services.mGetAlertLevel() != level)
        ApplyAlert(level);
}

void tState_Tactical::mAlertCommand(uint32_t code)
{
    tGameEvent notice;
    notice.fType = kInterfaceAlertNotice;
    mPassToInterface(notice);
    // The old level must be read before mSetAlertShown overwrites the control, because it decides
    // how the ship leaves that level.
    const int32_t shown = OrderServices().mGetControlValue(static_cast<int32_t>(kAlertControl));
    tShipSystems* systems = DrivenPlayerSystems();
    // Without a running session the shown level still changes, but the ship is not told to raise
    // or lower its alert.
    const bool act = systems != nullptr && SessionRuns();
    switch (code) {
    case 0x1000F:
        if (act && shown == 2)
            systems->StandDown();
        mSetAlertShown(1);
        if (act)
            systems->SetYellowAlert();
        break;
    case 0x10010:
        mSetAlertShown(2);
        if (act)
            systems->SetRedAlert();
        if (systems != nullptr && fInterface)
            fInterface->ShowArea6MultiPanel();
        break;
    default:
        // Leaving level 1 lowers the shields, leaving level 2 stands the ship down; from level 0
        // neither is needed.
        if (act && shown == 1)
            systems->LowerShields();
        else if (act && shown == 2)
            systems->StandDown();
        mSetAlertShown(0);
        if (systems != nullptr)
            systems->ClearAlertState();
        break;
    }
}

void tState_Tactical::mSpeedStep(float step)
{
    if (!SessionRuns())
        return;
    const double now = NowSeconds();
    // Thins out repeated steps: one taken at 10.0 s blocks the next until after 10.1 s. The wait
    // starts even when no ship is found.
    if (now <= fSpeedRepeatTime)
        return;
    fSpeedRepeatTime = now + kSpeedRepeatSeconds;
    // The step leaves as a queued message with the ship's id; the speed is not changed here.
    if (tEntityShip* ship = DrivenPlayerShip())
        OrderServices().mQueueMessage(
            {static_cast<int32_t>(tNetMsgId::kAdjustSpeedRel), ship->fID, kSpeedOrderDelay, {FloatField(step)}});
}

void tState_Tactical::mToggleCloak()
{
    // The same kind of limit as for the speed, here 0.75 s. It starts before the cloak is looked
    // up, so an attempt without a cloak counts too. Unlike the speed step, this command does not
    // ask for a running session.
    const double now = NowSeconds();
    if (now <= fCloakRepeatTime)
        return;
    fCloakRepeatTime = now + kCloakRepeatSeconds;
    tShipSystems* systems = DrivenPlayerSystems();
    tCloakSystem* cloak = systems != nullptr ? systems->GetCloak() : nullptr;
    if (cloak == nullptr)
        return;
    if (cloak->IsOnLine())
        cloak->SetOffLine();
    else
        cloak->SetOnLine();
}

// Sorts the codes by what they need. The first switch takes commands whose helpers look for the
// ship themselves, the second needs a driven ship, and the rest need its system set as well. Each
// path returns true, also for an unknown code or an order dropped for want of a ship, so the
// result does not tell whether anything was done.
bool tState_Tactical::HandleOrderCommand(const tGameEvent& event)
{
    const uint32_t code = event.fType;
    switch (code) {
    case 0x1000D:
    case 0x1000E:
        mSpeedStep(code == 0x1000D ? 1.0f : -1.0f);
        return true;
    case 0x1000F:
    case 0x10010:
    case 0x10011:
        mAlertCommand(code);
        return true;
    case 0x10013:
        Fire(IsShiftDown() ? 1 : 0);
        return true;
    case 0x10107:
        Fire(0);
        return true;
    case 0x10050:
        mToggleCloak();
        return true;
    case 0x10023:
        if (fHoverValid)
            MoveToward(fHoverPoint);
        return true;
    case 0x10024:
    case 0x10029: {
        tVector3 point(0.0f, 0.0f, 0.0f);
        // A screen point that gives no point of the battle plane ends both commands here.
        if (!ScreenToBattlePlane(event.fX, event.fY, point))
            return true;
        if (code == 0x10029) {
            TransportToPoint(point);
        } else if (tEntityShip* ship = DrivenPlayerShip()) {
            tNetMsg_kMoveTo message;
            message.fPosition = point;
            ship->OrderMoveTo(message);
        }
        return true;
    }
    default:
        break;
    }
    tEntityShip* ship = DrivenPlayerShip();
    tShipSystems* systems = ship != nullptr ? ship->GetSystems() : nullptr;
    if (ship == nullptr)
        return true;
    tHelmOfficerSystem* helm = systems != nullptr ? systems->GetHelmOfficer() : nullptr;
    tWeaponsOfficerSystem* officer = systems != nullptr ? systems->GetWeaponsOfficer() : nullptr;
    // The systems may still be null at this point; the orbit and hold orders do not need them and
    // so come before that test.
    switch (code) {
    case 0x10041: {
        tNetMsg_kOrbit message;
        // The order state is set on the ship's control before the order goes out, and the order
        // names the target the ship has at this moment.
        SetOrderState(*ship, kOrbitOrderState);
        message.fEntityID = ship->GetTargetID();
        ship->OrderOrbit(message);
        return true;
    }
    case 0x10042: {
        tNetMsg_kHoldPosition message;
        SetOrderState(*ship, kHoldOrderState);
        message.fEntityID = ship->GetTargetID();
        ship->OrderHoldPosition(message);
        return true;
    }
    default:
        break;
    }
    if (systems == nullptr)
        return true;
    // The table row is the code less 0x10125: 0x1012B is row 6, shields 42, 43 and 47. The range
    // test keeps the index within the ten rows.
    if (code >= kFirstShieldCommand && code <= kLastShieldCommand) {
        if (tShieldGroup* shields = systems->GetShieldGroup())
            ToggleShields(*shields, kShieldCommands[code - kFirstShieldCommand]);
        return true;
    }
    switch (code) {
    case 0x10012:
        if (SessionRuns())
            systems->PutAllPowerIntoSpeed();
        break;
    case 0x1003F:
        if (helm != nullptr)
            helm->SendEmergencyDeceleration(true);
        break;
    case 0x10040:
        if (helm != nullptr)
            helm->ToggleErraticManeuvers();
        break;
    case 0x10043:
        if (helm != nullptr && OrderServices().mGetFilmState() != 2)
            helm->StartHighEnergyTurn(false);
        break;
    case 0x1004E:
        if (officer != nullptr)
            officer->RequestLayMine(IsShiftDown() && officer->IsMineReady());
        break;
    case 0x100CE:
        // With a bomb in stock this just queues the aiming event; a bomb is laid by 0x10029,
        // through TransportToPoint.
        if (officer != nullptr && officer->GetTransporterBombs() > 0) {
            tGameEvent aim;
            aim.fType = kAimTransport;
            tGameStateMgr::QueueEvent(aim);
        }
        break;
    case 0x100EC:
        ForEachWeapon(*systems, [](tBaseWeapon& weapon) { weapon.Fire(true); });
        break;
    case 0x100ED:
        ForEachWeapon(*systems, [](tBaseWeapon& weapon) { weapon.SetOffLine(); });
        break;
    case 0x100EE:
    case 0x100EF:
        ForEachWeapon(*systems, [code](tBaseWeapon& weapon) { weapon.SetFiringMode(code == 0x100EF ? 1 : 0); });
        break;
    case 0x10122:
    case 0x10123:
    case 0x10124:
        // A count of -1 leaves that one as it is: 0x10122 asks for 6 counter-measure points and
        // 0x10123 for 6 counter-counter-measure points, neither touching the other kind, and
        // 0x10124 asks for 3 of both.
        if (tSensorGroupSystem* sensors = systems->GetSensorGroup())
            SetWarfarePoints(*sensors,
                             code == 0x10123   ? -1
                             : code == 0x10122 ? kMaxWarfarePoints
                                               : kEvenWarfarePoints,
                             code == 0x10122   ? -1
                             : code == 0x10123 ? kMaxWarfarePoints
                                               : kEvenWarfarePoints);
        break;
    case 0x1012F: {
        // The new state is the opposite of the flag, read before SetPointDefence changes it; the
        // voice is for switching on.
        const bool on = !IsPointDefenceOn(*ship);
        SetPointDefence(*ship, on);
        if (on)
            ship->PlayVoiceCue(kPointDefenceVoice);
        break;
    }
    case 0x10144:
    case 0x10145:
    case 0x10146:
    case 0x10147:
    case 0x10148:
        // The panel is shown when the system exists and the interface is not sliding and stands in
        // slide state 1; otherwise the command is dropped.
        if (const tIndividualShipSystem* system = PanelSystem(*systems, code);
            system != nullptr && fInterface && !fInterface->IsSliding() && fInterface->GetSlideState() == 1)
            fInterface->ShowArea6Panel(system->GetKind());
        break;
    case 0x10132:
        if (tTractorSystem* tractor = systems->GetTractor())
            ToggleDefenceTractors(*ship, *tractor);
        break;
    case 0x10061:
        if (tEngineeringOfficerSystem* engineer = systems->GetEngineeringOfficer())
            engineer->ToggleWarpOverload();
        break;
    case 0x10020:
    case 0x10021:
    case 0x10022:
    case 0x1013E:
    case 0x10057:
        Launch(*systems, code);
        break;
    default:
        break;
    }
    return true;
}

}  // namespace tState_Namespace_Tactical
