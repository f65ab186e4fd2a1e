// The game's two stages, made before the entry point. The one made second is the
// current stage that the scene helpers use; the other is only ever cleared.
#include "ui/UISceneHelpers.h"
#include "ui/UIStage.h"

namespace {

tUIStage gOtherUIStage;
tUIStage gGameUIStage;

}  // namespace

void UIClearSecondStage()
{
    gOtherUIStage.mClearStage();
}

void UIMakeGameStageCurrent()
{
    SetCurrentUIStage(&gGameUIStage);
}
