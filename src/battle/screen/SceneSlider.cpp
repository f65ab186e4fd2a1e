#include "battle/screen/SceneSlider.h"

namespace tState_Namespace_Tactical {

bool tSceneSlider::SlideBy(const tString& scene, float seconds, int32_t dx, int32_t dy)
{
    fStarted = fMover.StartMoveBy(scene, seconds, static_cast<float>(dx), static_cast<float>(dy));
    return fStarted;
}

bool tSceneSlider::Step()
{
    return fStarted && fMover.Step();
}

}  // namespace tState_Namespace_Tactical
