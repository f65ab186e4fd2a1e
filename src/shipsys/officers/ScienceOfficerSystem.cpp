/*
 * Adds a deep scan fed by holding power and a self-destruct countdown to the common officer.
 * StartDeepScan allows a charge, PayHolding builds it up while the scan is on, and GetHoldingCost
 * reports the present charge as the cost of keeping it. The countdown runs in Update, where a
 * value of zero or less means that it is not running.
 */
#include "shipsys/officers/ScienceOfficerSystem.h"

#include "common/DataStore/FieldStream.h"
#include "shipsys/seams/ShipServices.h"

#include <algorithm>

namespace {

constexpr int32_t kVoiceDeepScan = 15;

}  // namespace

tScienceOfficerSystem::tScienceOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                             const tSystemDescriptor*, int32_t)
    : tOfficerSystem(owner, parent, kKindScienceOfficer)
{
}

uint32_t tScienceOfficerSystem::StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode)
{
    // The base goes first, so the scan flag follows the rank in the stream.
    flags = tOfficerSystem::StreamOwnFields(stream, flags, mode);
    if (!StreamsOwnFields(flags))
        return flags;
    flags = StreamHeader(stream, flags, mode);
    StreamFieldBool(fIsDeepScanOn, stream, mode, "fIsDeepScanOn");
    return flags;
}

void tScienceOfficerSystem::Update(float dt)
{
    tOfficerSystem::Update(dt);
    if (fSelfDestructCountdown <= 0.0f)
        return;
    fSelfDestructCountdown -= dt;
    if (fSelfDestructCountdown > 0.0f)
        return;
    // Cleared before the ship is destroyed, so the countdown fires once even if there is no ship
    // to destroy.
    fSelfDestructCountdown = -1.0f;
    if (tShipServices* services = Services(); services != nullptr && services->HasShip())
        services->SelfDestructShip(0);
}

float tScienceOfficerSystem::GetHoldingCost()
{
    if (!fIsDeepScanOn)
        fCharge = 0.0f;
    fHoldingRate = fCharge;
    return fCharge;
}

float tScienceOfficerSystem::PayHolding(float amount, float dt)
{
    // Too little power lets the charge sink to what was paid: a charge of 3 with 2 offered becomes
    // 2, and nothing is left over.
    if (fCharge > amount) {
        fCharge = amount;
        return 0.0f;
    }
    // The growth below is not taken from this payment; it raises the next holding cost instead.
    // With 5 offered and a charge of 3, 2 is returned whatever the charge grows by.
    const float remaining = amount - fCharge;
    if (fIsDeepScanOn && fCharge < kDeepScanCharge)
        fCharge = std::min(fCharge + dt * kDeepScanRate, kDeepScanCharge);
    return remaining;
}

bool tScienceOfficerSystem::StartDeepScan()
{
    // The charge is not filled here; it grows from its present value with later payments.
    fIsDeepScanOn = true;
    fMaxCharge = kDeepScanCharge;
    if (tShipServices* services = Services(); services != nullptr && services->IsPlayerShip())
        services->Presentation().SubmitVoiceRequest(kVoiceDeepScan);
    return fIsDeepScanOn;
}

void tScienceOfficerSystem::StopDeepScan()
{
    fIsDeepScanOn = false;
    fMaxCharge = 0.0f;
    fCharge = 0.0f;
}

void tScienceOfficerSystem::ToggleSelfDestruct()
{
    // A second call while the countdown runs cancels it, and the next one starts again from the
    // full delay.
    fSelfDestructCountdown = fSelfDestructCountdown <= 0.0f ? kSelfDestructDelay : -1.0f;
}
