#pragma once
// The battle screen's camera over the services' camera manager, the one the render pass
// draws through: resets, the look point, the follow ID and the line of sight through a
// window point of the 3D viewport under the pass's perspective (a vertical field of view
// of 30 degrees over the viewport's aspect). Without a manager it has neither a look
// point nor a line of sight and follows -1. Main thread only.
#include "battle/screen/BattleScreenServices.h"

namespace tState_Namespace_Tactical {

class tManagedBattleCamera final : public tBattleCamera {
public:
    explicit tManagedBattleCamera(tBattleScreenServices& services) : fServices(services) {}

    void Reset(int32_t camera) override;
    bool GetLookPoint(tVector3& point) override;
    // From the eye through the window point (x, y) of the viewport; false without a
    // manager, a viewport or a finite answer.
    bool GetPickRay(int32_t x, int32_t y, tVector3& origin, tVector3& direction) override;
    void SetFollowID(int32_t id) override;
    int32_t GetFollowID() const override;

private:
    tBattleScreenServices& fServices;
};

}  // namespace tState_Namespace_Tactical
