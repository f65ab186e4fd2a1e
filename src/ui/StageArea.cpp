/*
 * Picks the current stage's area, asking the drawing surface first and falling back to the stage's
 * bounds.
 */
#include "ui/StageArea.h"

#include "Vantor/UI/Stage/Stage.h"
#include "Vantor/UI/Surface/Surface.h"

tRect16 CurrentStageArea()
{
    tStageBase* stage = GetCurrentUIStage();
    if (stage == nullptr)
        return tRect16{};
    if (const tSurface* surface = stage->mGetStageSurface())
        return surface->mGetRect();
    return stage->mGetBounds();
}
