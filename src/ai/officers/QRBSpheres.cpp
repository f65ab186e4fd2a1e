// The QRB officer's sphere decision against incoming seekers and small craft.
#include "ai/manager/AIManager.h"
#include "ai/officers/AIPlan.h"
#include "ai/officers/CapacitorOfficers.h"
#include "entity/core/EntityMgr.h"
#include "entity/fired/Seeker.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/EntityBits.h"
#include "entity/teams/TeamMgr.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/TractorSystem.h"
#include "weapons/QRB2.h"

#include <algorithm>
#include <vector>

namespace nAI {

namespace {

// Seeker kinds the spheres do not weigh: Quellon torpedoes, the probe, Vortane charges.
bool IsUnweighedKind(int32_t kind)
{
    return kind == 11 || kind == 12 || kind == 13 || kind == 16 || kind == 17;
}

}  // namespace

// Sorts what comes at the ship into the tallies DefendWithSpheres compares: weight due before
// kNearTime, the part of it due before kCloseTime, a head count, and a flag for a ship arriving in
// the urgent window. Seekers of an unweighed kind match no branch and add nothing.
tAIQRBOfficer::tIncoming tAIQRBOfficer::CountIncoming(const tAIPlan& plan, tEntityShip& ship, float reach)
{
    tIncoming in;
    tEntityMgr& entities = Manager().Entities();
    const int32_t team = ship.GetTeam();
    const std::vector<int32_t> incoming = ship.GetIncomingSeekers(true);
    // Taken before the filters below, so this ID may name an entity the tallies leave out.
    if (!incoming.empty())
        in.fFirstID = incoming.front();
    for (const int32_t id : incoming) {
        tEntity* e = entities.GetEntity(id);
        tEntityShip* s = tEntityShip::Of(e);
        if (e == nullptr || (!e->IsWeapon() && s == nullptr))
            continue;
        // A negative team switches the friend test off, so then only the targetable flag can rule
        // an entity out.
        if ((team >= 0 && Manager().Teams().TeamOfEntity(id) == team) || !e->HasPropertyFlag(kPropertyTargetable))
            continue;
        const float d = entities.SurfaceDistance(&ship, e);
        const tPathQuery key = Key(plan, id);
        (void)Forecasts().RangeAt(0.0f, key);
        const float t = Forecasts().TimeUntilRange(0.0f, 0.0f, key);
        const auto* seeker = dynamic_cast<const tEntity_Seeker*>(e);
        if (s == nullptr && seeker != nullptr && !IsUnweighedKind(seeker->GetWeaponType())) {
            // One unit of weight is 64 health here and 128 for small craft below, rounded down:
            // 200 health weighs 3 as a seeker and 1 as a shuttle. A craft under 128 weighs 0 yet
            // still raises the count.
            const int32_t w = seeker->GetHealth() >> 6;
            if (t < kNearTime) {
                in.fNear += w;
                ++in.fCount;
            }
            if (t < kCloseTime)
                in.fClose += w;
        } else if (s != nullptr && s->IsFighterOrShuttle() && reach > d) {
            in.fNear += s->GetHealth() >> 7;
            // Small craft outside the reach fall through to the urgent test like any other ship.
            ++in.fCount;
        } else if (s != nullptr && t - kCloseTime >= 0.0f && t - kCloseTime < kUrgentSpan) {
            in.fUrgent = true;
        }
    }
    return in;
}

// Fires at most one sphere per call, then tells the ship's set whether beams should take over
// against seekers. The early returns leave that last setting as it was.
void tAIQRBOfficer::DefendWithSpheres(const tAIPlan& plan, tEntityShip& ship, tShipSystems& set)
{
    const tTractorSystem* tractor = set.GetTractor();
    const int32_t beams = tractor != nullptr ? std::max(tractor->GetBeamCount(), 0) : 0;
    if (set.GetQRBCharge() < kSphereCharge)
        return;
    int32_t strength = 0;
    float reach = 0.0f;
    for (int32_t w = 0; w < GetWeaponCount(); ++w) {
        const auto* qrb = dynamic_cast<const tQRB2*>(Weapon(w).fWeapon);
        if (qrb == nullptr)
            continue;
        strength += qrb->GetActiveStrength();
        // The strength sums every QRB, ready or not, but the reach is that of the first ready one
        // with a radius of at least 0.1.
        if (reach < 0.1f && qrb->IsReady())
            reach = qrb->GetRadius();
    }
    // How many must come in to be worth a sphere: 2 to 5 more than the tractor beams,
    // drawn afresh at every check with the charge for one, whatever then comes in.
    const auto threshold =
        static_cast<int32_t>(static_cast<double>(beams) + 2.0 + 3.5 * Manager().Random().NextFractionDouble());
    const tIncoming in = CountIncoming(plan, ship, reach);
    // An urgent ship overrides both reasons to hold back, the link and the ready wild weasel.
    if (!in.fUrgent) {
        if (ship.GetLinkedEntityID() != -1)
            return;
        // The bay's launch list is its wild weasels, as the seeker defence reads it.
        const tShuttleBaySystem* bay = set.GetShuttleBay();
        if (bay != nullptr && bay->GetWildWeaselCount() > 0 && bay->GetLaunchReadiness() == 1.0f)
            return;
    }
    int32_t excess = 0;
    int32_t spare = 0;
    if (strength == 0) {
        excess = in.fNear - in.fClose;
    } else {
        // With strength 5, near 9 and close 2, the spare is 3 and the excess 7, so a sphere is
        // worth it if the count also meets the threshold. With strength 2 and close 5, the spare
        // is held at 0 and only 2 are taken, which again leaves an excess of 7.
        spare = strength - in.fClose;
        int32_t taken = in.fClose;
        if (spare < 0) {
            spare = 0;
            taken = strength;
        }
        excess = in.fNear - taken;
    }
    if (in.fUrgent || (in.fCount >= threshold && excess > spare)) {
        for (int32_t w = 0; w < GetWeaponCount(); ++w) {
            auto* qrb = dynamic_cast<tQRB2*>(Weapon(w).fWeapon);
            if (qrb != nullptr && qrb->IsReady()) {
                qrb->FireAt(in.fFirstID, false);
                break;
            }
        }
    }
    // Uses the strength summed before the shot. Strength 5 against close 5 asks for the beams,
    // against close 4 it does not.
    set.SetBeamSeekerDefence(strength == 0 || strength <= in.fClose ? 1 : 0);
}

}  // namespace nAI
