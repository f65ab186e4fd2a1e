/*
 * Shared ground for the duty panels: ship binding, refresh timing and helm orders. A panel keeps
 * only a ship id and looks the ship up again at each use. Helm events don't use that id: they go
 * to the ship driven at that moment, either as a direct move order or as a turn direction set on
 * its helm followed by a queued turn event.
 */
#include "battle/panels/Area3Panel.h"

#include "app/GameStateMgr.h"
#include "battle/panels/PanelShip.h"
#include "battle/screen/BattleScreenServices.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "network/msg/NetMsgEntity.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "ui/UISceneHelpers.h"

namespace nArea3Panel {
namespace {

// A heading as a move-in-direction order carries it.
constexpr uint16_t kHeadingMask = 0x1FFF;

void SetTurnDirection(tHelmOfficerSystem& helm, uint32_t code)
{
    // The setter numbers don't follow the code order. HandleEvent has already checked the range,
    // so default stands for 0x10048 alone.
    switch (code) {
    case 0x10044:
        helm.SetTurnDirection4();
        break;
    case 0x10045:
        helm.SetTurnDirection1();
        break;
    case 0x10046:
        helm.SetTurnDirection0();
        break;
    case 0x10047:
        helm.SetTurnDirection2();
        break;
    default:
        helm.SetTurnDirection3();
        break;
    }
}

}  // namespace
}  // namespace nArea3Panel

bool tPanelThrottle::mDue(double nowMicros, double turnFraction)
{
    if (nowMicros - fStamp < kInterval)
        return false;
    // The fraction pushes the stamp past now: at 0.5 with factor 109991 it is now + 54995.5, so
    // work is next due 256229.5 µs from now. A refused call leaves the stamp alone.
    fStamp = nowMicros + turnFraction * fTurnFactor;
    return true;
}

tArea3Panel::tArea3Panel()
{
    if (tEntityShip* ship = nBattlePanels::PanelPlayerShip())
        fShipId = ship->fID;
}

tArea3Panel::~tArea3Panel()
{
    if (!fSceneName.empty())
        UIConcealScene(tString(fSceneName));
}

void tArea3Panel::Show()
{
    if (!fSceneName.empty())
        UIRevealScene(tString(fSceneName));
}

tEntityShip* tArea3Panel::BoundShip() const
{
    return fShipId >= 0 ? nBattlePanels::PanelShipById(fShipId) : nullptr;
}

bool tArea3Panel::RebindPlayerShip()
{
    tEntityShip* ship = nBattlePanels::PanelPlayerShip();
    const int32_t id = ship != nullptr ? ship->fID : -1;
    // Losing the ship counts as a change (id becomes -1); still having none does not.
    if (id == fShipId)
        return false;
    fShipId = id;
    return true;
}

double tArea3Panel::NowMicros()
{
    return tState_Namespace_Tactical::BattleScreenServices().mRealTimeMicros();
}

double tArea3Panel::TurnFraction()
{
    return tState_Namespace_Tactical::BattleScreenServices().mEntities().TurnFraction();
}

void tArea3Panel::HandleEvent(const tGameEvent& event)
{
    tEntityShip* ship = nBattlePanels::PanelDrivenShip();
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    tHelmOfficerSystem* helm = set != nullptr ? set->GetHelmOfficer() : nullptr;
    if (helm == nullptr)
        return;
    if (event.fType == kGoSteady) {
        tNetMsg_kMoveInDirection message;
        // Keeps the low 13 bits, so 0x2005 becomes 0x0005 and the result always fits a
        // non-negative int16_t.
        message.fDirection = static_cast<int16_t>(ship->GetHeading() & nArea3Panel::kHeadingMask);
        ship->OrderMoveInDirection(message);
        return;
    }
    // Relies on the five turn codes being contiguous. kTurn lies just below them, so the event
    // queued here is not taken for a new command.
    if (event.fType < kMakeUTurn || event.fType > kTurnSharpLeft)
        return;
    // The direction must be on the helm before the turn is queued, since only the type is set on
    // that event.
    nArea3Panel::SetTurnDirection(*helm, event.fType);
    tGameEvent turn;
    turn.fType = kTurn;
    tGameStateMgr::QueueEvent(turn);
}
