// The ship's answers to the panels and the AI about where it goes, and its
// pass-throughs to the set and the helm.
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityControlShip.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/set/ShipSystems.h"

// Sources are tried in order of precedence: the captain's answer for an AI ship, the targeted
// entity's position, the helm's order point and last the ship's own position. A captain without an
// answer falls through to the next source.
void tEntityShip::GetDestination(tVector3& out) const
{
    const tEntityMgr& manager = Manager();
    if (IsAIControlled() && manager.Services().fCaptains->CaptainDestination(*this, out))
        return;
    if (const tEntity* target = manager.GetEntity(fTargetID)) {
        out = target->GetPosition();
        return;
    }
    // The flag has to be checked, because without a helm GetControlOrder writes 0, 0, 0, which
    // would otherwise pass for a real destination.
    bool ordered = false;
    GetControlOrder(out, ordered);
    if (!ordered)
        out = GetPosition();
}

void tEntityShip::GetControlOrder(tVector3& out, bool& flag) const
{
    if (const tEntityControlShip* helm = GetHelm()) {
        helm->GetOrderPoint(out, flag);
        return;
    }
    out = {0, 0, 0};
    flag = false;
}

int32_t tEntityShip::GetOrderHeading() const
{
    const tEntityControlShip* helm = GetHelm();
    if (helm == nullptr || helm->Orders().empty())
        return GetControllerHeading(false);
    // Only the front order counts; orders queued behind it do not affect the heading.
    const tEntityControlShip::tOrder& order = *helm->Orders().front();
    if (order.fKind != tEntityControlShip::kMoveTo)
        return order.fHeading;
    const uint16_t bearing = Manager().RelativeBearingToPoint(this, order.fPoint.fX, order.fPoint.fY, order.fPoint.fZ);
    // Both terms are widened to signed 32 bits and the difference is not wrapped: a rotation of
    // 100 and a bearing of 300 give -200.
    return static_cast<int32_t>(fRotY) - static_cast<int32_t>(bearing);
}

void tEntityShip::FireWeapons(int32_t a, uint8_t b)
{
    if (fSystems != nullptr)
        fSystems->FireWeapons(a != 0, b != 0);
}

void tEntityShip::SetSystemsFlag(uint8_t flag)
{
    if (fSystems != nullptr)
        fSystems->SelectAllWeapons(flag != 0);
}

int32_t tEntityShip::GetSystemsValue() const
{
    return fSystems != nullptr ? fSystems->GetTotalInternalHealth() : 0;
}

void tEntityShip::SetControllerFlag(uint8_t flag)
{
    if (tEntityControlShip* helm = GetHelm())
        helm->SetFlag(flag != 0);
}
