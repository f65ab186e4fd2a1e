/*
 * Runs the probe launcher from charging to launch. The energy side asks GetHoldingCost and pays
 * through PayHolding, which fills fProbeCharge; LaunchProbe then needs a full charge, and Launch
 * queues the message, lowers the stock and empties the charge again. SetProbeMode also empties it,
 * so a charge built in one mode cannot be spent in another. LaunchProbe makes all its checks
 * before anything is queued, drawn or spent.
 */
#include "shipsys/systems/ProbeSystem.h"

#include "lockstep/RandomSequence.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/set/SystemSetUp.h"

namespace {

constexpr uint8_t kProbeWeaponKind = 13;
constexpr uint8_t kNoHardPoint = 255;
constexpr uint8_t kOrdinarySpeedClass = 0;
constexpr uint8_t kWeaponSpeedClass = 9;
constexpr float kOrdinaryCost = 1.0f;
constexpr float kWeaponCost = 2.0f;
constexpr int32_t kLaunchVoice = 12;
constexpr const char* kWeaselWarning = "WeaselWarning";
constexpr int32_t kWeaselSpentVariant = 4;
constexpr float kWeaselWarningTime = 0.25f;

}  // namespace

tProbeSystem::tProbeSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                           int32_t)
{
    fParent = parent;
    SetOwner(owner);
    nSystemSetUp::Apply(*this, {kKindProbes, 20, 0, 3}, descriptors);
    fProbeMode = 0;
    // The stock follows the maximum, not the health the system starts with.
    fProbesLeft.SetAndNotify(kProbesPerBox * GetMaxBoxes());
    // The maximum of 1.0 is the full charge that IsCharged compares with, and additions in
    // PayHolding stop there.
    fProbeCharge.mSetMax(1.0f);
    fProbeCharge.mSetValue(0.0f);
}

float tProbeSystem::GetHoldingCost()
{
    if (fProbesLeft.Get() <= 0 || IsCharged())
        return 0.0f;
    return IsWeaponMode() ? kWeaponCost : kOrdinaryCost;
}

float tProbeSystem::PayHolding(float amount, float step)
{
    if (fProbesLeft.Get() <= 0 || IsCharged())
        return amount;
    const float cost = IsWeaponMode() ? kWeaponCost : kOrdinaryCost;
    // An offer equal to the cost is handed back whole. In the weapon mode 2.0 buys nothing, while
    // 3.0 with a step of 0.5 returns 1.0 and adds 0.25 to the charge.
    if (amount <= cost)
        return amount;
    fProbeCharge.mAddToValue(IsWeaponMode() ? step / 2.0f : step);
    return amount - cost;
}

int32_t tProbeSystem::GetPowerCategory() const
{
    return 2;
}

void tProbeSystem::SetProbeMode(int32_t mode)
{
    fProbeMode = mode;
    fProbeCharge.mSetValue(0.0f);
}

bool tProbeSystem::LaunchProbe()
{
    tShipServices* services = Services();
    tShipSystems* owner = GetOwner();
    // A null owner is accepted and simply skips the broken-down check; null services refuse the
    // launch, which lets Launch and SpendWildWeasel dereference them unchecked.
    if (services == nullptr || fProbesLeft.Get() <= 0 || (owner != nullptr && owner->IsBrokenDown()) || !IsCharged())
        return false;
    const int32_t target = services->GetShipTargetID();
    float distance = 0.0f;
    if (IsWeaponMode()) {
        // A target that is gone has no distance (-1.0): nothing to attack either.
        distance = target >= 0 ? services->World().GetSurfaceDistance(services->GetShipID(), target) : -1.0f;
        // The negative test must stay beside the range test, because -1.0 would otherwise pass as
        // a very near target.
        if (distance < 0.0f || distance > kWeaponRange)
            return false;
    }
    // A full id block launches nothing.
    const int32_t probeID = services->World().NextFreeID();
    if (probeID < 0)
        return false;
    if (!IsWeaponMode()) {
        Launch(target, probeID, 0, kOrdinarySpeedClass);
        SpendWildWeasel();
    } else {
        SpendWildWeasel();
        // The chance to hit falls with distance: at 45 a draw of 0.8 gives 48 and hits, while 0.7
        // gives 42 and misses. The draw comes after every refusal, so a refused launch does not
        // advance the shared sequence. A miss still launches, with warhead 0.
        const bool hits = services->Draws().GetSharedSequence().mRandomFractionFloat() * kWeaponRange >= distance;
        Launch(target, probeID, hits ? kWeaponWarhead : int16_t{0}, kWeaponSpeedClass);
    }
    if (services->IsPlayerShip())
        services->Presentation().SubmitVoiceRequest(kLaunchVoice);
    return true;
}

// LaunchProbe has to check the services, stock, charge and id first; nothing is checked again
// here.
void tProbeSystem::Launch(int32_t targetID, int32_t probeID, int16_t warhead, uint8_t speedClass)
{
    tShipServices& services = *Services();
    tNetMsg_kCreateSeeker body;
    body.fTargetID = targetID;
    body.fNewEntityID = probeID;
    body.fWeaponKind = kProbeWeaponKind;
    body.fWeaponIndex = kNoHardPoint;
    body.fMode = 0;
    body.fMaxDamage = warhead;
    // The speed class travels in the special damage flags field, while fMode stays 0 in both
    // modes.
    body.fSpecialDamageFlags = speedClass;
    services.GetNetQueue().QueueMsg(body, tNetMsgId::kCreateSeeker, services.GetShipID(), 0.0);
    fProbesLeft.SetAndNotify(fProbesLeft.Get() - 1);
    fProbeCharge.mSetValue(0.0f);
}

void tProbeSystem::SpendWildWeasel()
{
    tShipServices& services = *Services();
    // A negative id means no wild weasel is out, and then neither the spending nor the warning
    // happens.
    if (services.GetShipWildWeasel() < 0)
        return;
    services.SpendShipWildWeasel();
    if (services.IsPlayerShip())
        services.Presentation().ShowScrollingMessage(kWeaselWarning, kWeaselSpentVariant, kWeaselWarningTime);
}
