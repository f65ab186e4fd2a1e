#pragma once
// The battle screen's camera over the services' camera manager, the one the render pass
// draws through: resets, the look point and the follow ID. Without a manager it has no
// look point and follows -1. Main thread only.
#include "battle/screen/BattleScreenServices.h"

namespace tState_Namespace_Tactical {

class tManagedBattleCamera final : public tBattleCamera {
public:
    explicit tManagedBattleCamera(tBattleScreenServices& services) : fServices(services) {}

    void Reset(int32_t camera) override;
    bool GetLookPoint(tVector3& point) override;
    void SetFollowID(int32_t id) override;
    int32_t GetFollowID() const override;

private:
    tBattleScreenServices& fServices;
};

}  // namespace tState_Namespace_Tactical
