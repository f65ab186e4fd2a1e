#include "battle/screen/SceneSlider.h"

#include "ui/UIStage.h"

namespace tState_Namespace_Tactical {

bool tSceneSlider::SlideBy(const tString& scene, float seconds, int32_t dx, int32_t dy)
{
    // Only a scene on the stage slides: the mover would load a missing one, which nothing
    // shows or hides.
    const tUIStage* stage = GetGameUIStage();
    fStarted = stage != nullptr && GetStageObjectById(stage->mResolveSceneName(scene)) != nullptr &&
               fMover.StartMoveBy(scene, seconds, static_cast<float>(dx), static_cast<float>(dy));
    return fStarted;
}

bool tSceneSlider::Step()
{
    return fStarted && fMover.Step();
}

}  // namespace tState_Namespace_Tactical
