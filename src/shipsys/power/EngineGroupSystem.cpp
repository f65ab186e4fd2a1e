/*
 * Adds up the boxes of the engines it built into the ship's power and passes the maximum to the
 * owning set as its capacity. The overload flag doubles the warp share of the sums, so each change
 * of it is followed by SetCapacityAndRefresh. A start opens a period on the game clock, paced
 * updates charge a hit for a period that has run out, and a stop charges one for the part period
 * unless it was short. Engines without a descriptor stay null and count as zero.
 */
#include "shipsys/power/EngineGroupSystem.h"

#include "shipsys/power/APRSystem.h"
#include "shipsys/power/ImpulseEngine.h"
#include "shipsys/power/WarpEngine.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/set/SystemDescriptor.h"
#include "values/Value.h"

#include <algorithm>

namespace {

int32_t BoxesBegun(const tIndividualShipSystem* engine)
{
    return engine != nullptr ? engine->GetBoxesBegun() : 0;
}

int32_t MaxBoxes(const tIndividualShipSystem* engine)
{
    return engine != nullptr ? engine->GetMaxBoxes() : 0;
}

int32_t PointValue(const tIndividualShipSystem* engine)
{
    return engine != nullptr ? engine->GetTotalBPV() : 0;
}

template <class tEngine>
void Make(tEngine*& member, tShipSystems* owner, tIndividualShipSystem* group, const tSystemDescriptor& descriptor)
{
    member = new tEngine(owner, group, &descriptor, 1);
    group->AddSubSystem(member);
}

}  // namespace

tEngineGroupSystem::tEngineGroupSystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                       const tSystemDescriptor* descriptors, int32_t count)
{
    fParent = parent;
    SetOwner(owner);
    fKind = kKindEngineGroup;
    fPowerPriority = 20;
    MakeGroup();
    // The kind picks the member, so the order of the descriptors is free. Each engine kind should
    // appear once: a second one would replace the member, and the sums and the damage read only
    // the members.
    for (int32_t i = 0; descriptors != nullptr && i < count; ++i) {
        const tSystemDescriptor& descriptor = descriptors[i];
        switch (descriptor.fKind) {
        case kKindLeftWarp:
            Make(fLeftWarp, owner, this, descriptor);
            break;
        case kKindRightWarp:
            Make(fRightWarp, owner, this, descriptor);
            break;
        case kKindCenterWarp:
            Make(fCenterWarp, owner, this, descriptor);
            break;
        case kKindImpulse:
            Make(fImpulse, owner, this, descriptor);
            break;
        case kKindAPR:
            Make(fAPR, owner, this, descriptor);
            break;
        default:
            break;
        }
    }
    // The first paced update sets the capacity again (fCapacitySet stays false).
    SetCapacity();
}

int32_t tEngineGroupSystem::GetTotalBPV() const
{
    const float warp = static_cast<float>(PointValue(fLeftWarp)) + static_cast<float>(PointValue(fRightWarp)) +
                       static_cast<float>(PointValue(fCenterWarp));
    // The 64-bit sum cannot overflow before the division. Warp engines worth 80000 in all, an
    // impulse engine of 30000 and an APR of 20000 give 130000 / 3 = 43333, plus 8000 for the
    // tenth: 51333.
    const int64_t third = (static_cast<int64_t>(warp) + PointValue(fImpulse) + PointValue(fAPR)) / 3;
    return static_cast<int32_t>(static_cast<float>(third) + warp / 10.0f);
}

void tEngineGroupSystem::Update(float step)
{
    float gathered = 0.0f;  // the group has no use for the gathered steps
    if (!ThrottleUpdate(step, gathered))
        return;
    if (!fCapacitySet) {
        fCapacitySet = true;
        SetCapacity();
    }
    // A set whose engine power value differs from the maximum is refreshed at each paced run until
    // the two agree.
    if (fOwner != nullptr) {
        tValue<float>* power = fOwner->EnginePowerValue();
        if (power != nullptr && power->Get() != GetMaxEnginePower())
            fOwner->RefreshDerivedValues();
    }
    // One hit a run at most: if several periods have passed, the following runs catch up. The end
    // moves on from the old end, not from now, so a run at 3.01 for an end of 3.0 sets 4.0.
    if (fOverload && GameTime() > fOverloadPeriodEnd) {
        ApplyOverloadDamage();
        fOverloadPeriodEnd += kOverloadPeriodTurns;
    }
}

int32_t tEngineGroupSystem::GetPowerCategory() const
{
    return 1;
}

float tEngineGroupSystem::GetCurrentEnginePower()
{
    const int32_t warp = BoxesBegun(fLeftWarp) + BoxesBegun(fRightWarp) + BoxesBegun(fCenterWarp);
    const int32_t sum = (fOverload ? 2 : 1) * warp + BoxesBegun(fImpulse) + BoxesBegun(fAPR);
    return static_cast<float>(std::max(sum, 0));
}

float tEngineGroupSystem::GetMaxEnginePower()
{
    const int32_t warp = MaxBoxes(fLeftWarp) + MaxBoxes(fRightWarp) + MaxBoxes(fCenterWarp);
    const int32_t sum = (fOverload ? 2 : 1) * warp + MaxBoxes(fImpulse) + MaxBoxes(fAPR);
    return static_cast<float>(std::max(sum, 0));
}

float tEngineGroupSystem::GetCurrentWarpPower()
{
    const int32_t warp = BoxesBegun(fLeftWarp) + BoxesBegun(fRightWarp) + BoxesBegun(fCenterWarp);
    return static_cast<float>(std::max((fOverload ? 2 : 1) * warp, 0));
}

tIndividualShipSystem* tEngineGroupSystem::GetEngine(int32_t index) const
{
    switch (index) {
    case 0:
        return fLeftWarp;
    case 1:
        return fRightWarp;
    case 2:
        return fCenterWarp;
    case 3:
        return fAPR;
    case 4:
        return fImpulse;
    default:
        return nullptr;
    }
}

void tEngineGroupSystem::StartWarpOverload()
{
    if (fOverload)
        return;
    // The flag must be set before the capacity is recomputed, or the warp boxes would not yet
    // count twice.
    fOverload = true;
    fOverloadPeriodEnd = GameTime() + kOverloadPeriodTurns;
    SetCapacityAndRefresh();
}

void tEngineGroupSystem::StopWarpOverload()
{
    if (!fOverload)
        return;
    // Cleared first, so that the capacity set after a hit is already the undoubled one.
    fOverload = false;
    // The time spent in the current period: started at 3.0 it ends at 4.0, and a stop at 3.05
    // gives 0.05, more than the free 0.03.
    const double elapsed = kOverloadPeriodTurns - (fOverloadPeriodEnd - GameTime());
    if (elapsed > kFreeOverloadTurns)
        ApplyOverloadDamage();
    SetCapacityAndRefresh();
}

void tEngineGroupSystem::ApplyOverloadDamage()
{
    const tShipServices* services = Services();
    const int32_t sizeClass = services != nullptr ? services->GetShipSizeClass() : 0;
    const int32_t left = BoxesBegun(fLeftWarp);
    const int32_t right = BoxesBegun(fRightWarp);
    const int32_t center = BoxesBegun(fCenterWarp);
    // Below class 4, which includes the 0 used without services, each warp engine with a box begun
    // loses half a box. From class 4 on a single engine is hit: the side with more boxes, the
    // right on a tie, and the centre only when neither side has a box left.
    if (sizeClass < 4) {
        for (tWarpEngine* engine : {fLeftWarp, fRightWarp, fCenterWarp}) {
            if (engine != nullptr && engine->GetBoxesBegun() >= 1)
                engine->DamageHalfBox();
        }
    } else if (left < 1 && right < 1) {
        if (fCenterWarp != nullptr && center >= 1)
            fCenterWarp->DamageHalfBox();
    } else if (right < left) {
        if (fLeftWarp != nullptr)
            fLeftWarp->DamageHalfBox();
    } else if (fRightWarp != nullptr) {
        fRightWarp->DamageHalfBox();
    }
    SetCapacityAndRefresh();
}

void tEngineGroupSystem::SetCapacity()
{
    if (fOwner != nullptr)
        fOwner->SetPowerCapacity(static_cast<int32_t>(GetMaxEnginePower()));
}

void tEngineGroupSystem::SetCapacityAndRefresh()
{
    SetCapacity();
    if (fOwner != nullptr)
        fOwner->RefreshDerivedValues();
}

double tEngineGroupSystem::GameTime() const
{
    const tShipServices* services = Services();
    // Without services time stands at 0: no period runs out, and a stop counts 0 elapsed turns and
    // costs nothing.
    return services != nullptr ? services->Clocks().GetGameTime() : 0.0;
}
