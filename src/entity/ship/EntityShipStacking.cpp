// Ship stacking: ships that overlap on screen are drawn at different heights, 0 to 10
// units. Presentation only: the height is fStackHeight, which only the drawing
// transform uses, so a per-user switch and the AI's local flight paths change nothing
// that the battle or the world-state hash sees.
#include "common/ProcessSwitches.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "fx/present/Visual3D.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kSinkRate = 10.0f;
constexpr float kPush = 10.0f;
constexpr float kMaxHeight = 10.0f;
constexpr float kTallModel = 7.5f;
constexpr float kWiden = 4.0f;
constexpr int32_t kPathToShip = 4;

// The addend keeps the division finite at speed 0: a radius of 2 gives about 0.2 at speed 10 and
// about 200,000 when stopped, so large, slow ships rank highest.
float Ratio(const tEntityShip& ship)
{
    return ship.GetRadius() / (ship.GetSpeed() + 0.00001f);
}

}  // namespace

void tEntityShip::StepStacking()
{
    // With the switch off, the height stays at its last value instead of sinking back.
    if (!nCommon::ProcessSwitches().fShipStacking.load())
        return;
    tEntityMgr& manager = Manager();
    const auto age = static_cast<float>(manager.GameSeconds() - fCreationTime);
    float h = fStackHeight;
    // A stopped ship can only sink towards 0, so climbing is left to the ships that move.
    if (GetSpeed() == 0.0f) {
        if (h > 0.0f)
            fStackHeight = std::max(0.0f, h - age * kSinkRate);
        return;
    }
    float push = h > 0.0f ? -kPush : h < 0.0f ? kPush : 0.0f;
    const float ratio = Ratio(*this);
    const tEntityCaptains& captains = *manager.Services().fCaptains;
    for (tEntity* entity = manager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity) {
        tEntityShip* other = Of(entity);
        if (other == nullptr || other == this || other->fID == fID || Ratio(*other) < ratio)
            continue;
        // Equal radii at equal speeds tie on ratio, so the id decides: ship 5 makes way for ship
        // 9, while 9 ignores 5. Without this both would climb together.
        if (other->GetRadius() == fRadius && other->fID < fID)
            continue;
        const tVector3 d = other->GetPosition() - fCurrPos;
        float c = std::sqrt(d.fX * d.fX + d.fY * d.fY);
        float time = 0.0f, distance = 0.0f;
        if (!captains.PredictedPath(kPathToShip, fID, other->fID, time, distance))
            time = distance = 0.0f;
        float climbTime = 1.0f;
        // The smaller of the present and the predicted distance is tested, and a predicted
        // approach spreads the climb over its time, at least 1.
        if (c > distance) {
            c = distance;
            climbTime = std::max(time, 1.0f);
        }
        if (!(c < 2.0f * (other->GetRadius() + fRadius)))
            continue;
        const float upper = other->GetModel() != nullptr ? other->GetModel()->mGetMaxY() : 0.0f;
        const float lower = fModel != nullptr ? fModel->mGetMinY() : 0.0f;
        // The other model's top minus this one's bottom: 5 becomes 9 with the margin, while 7.5 or
        // more asks for no clearance.
        float e = upper - lower;
        if (e >= kTallModel)
            e = 0.0f;
        else if (e > 0.0f)
            e += kWiden;
        // With e at 9, the other ship at height 0, this one at 3 and a climbTime of 2, the push is
        // (0 + 9 - 3) / 2 = 3, replacing a sinking -10. The maximum keeps the strongest demand.
        if (e > h - other->fStackHeight)
            push = std::max(push, (other->fStackHeight + e - h) / climbTime);
    }
    fStackHeight = std::clamp(h + push * age, 0.0f, kMaxHeight);
}
