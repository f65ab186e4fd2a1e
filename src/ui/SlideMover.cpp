/*
 * Resolves an object's name to an asset id, finds or loads that object on the current stage and
 * derives its position from the clock on each step. StartMoveBy sets up the motion state; Step
 * reads it, lets TestArrival settle the end and writes the result to the object, whose pointer is
 * borrowed and must stay valid during the slide.
 */
#include "ui/SlideMover.h"

#include "Vantor/UI/Scene/MainStage.h"
#include "ui/UISceneHelpers.h"
#include "ui/UIStage.h"
#include "ui/WidgetServices.h"

#include <cmath>

namespace {

tMainStage* CurrentMainStage()
{
    return dynamic_cast<tMainStage*>(GetCurrentUIStage());
}

}  // namespace

void LoadStageObjectById(int32_t id)
{
    tMainStage* stage = CurrentMainStage();
    if (stage == nullptr || id <= 0)
        return;
    stage->mFindOrCreate(static_cast<uint32_t>(id), stage);
}

tObjBase* GetStageObjectById(int32_t id)
{
    const tMainStage* stage = CurrentMainStage();
    return stage == nullptr || id <= 0 ? nullptr : stage->mFindObject(static_cast<uint32_t>(id));
}

// Without a game stage the id is 0, which both helpers turn away. A failed bind leaves fObject
// null, so an object bound earlier is let go and Step answers false.
bool tSlideMover::BindObject(const tString& objectName)
{
    const tUIStage* stage = GetGameUIStage();
    const int32_t id = stage != nullptr ? stage->mResolveSceneName(objectName) : 0;
    fObject = GetStageObjectById(id);
    if (fObject == nullptr) {
        LoadStageObjectById(id);
        fObject = GetStageObjectById(id);
    }
    return fObject != nullptr;
}

bool tSlideMover::StartMoveBy(const tString& objectName, float duration, float dx, float dy)
{
    if (!BindObject(objectName))
        return false;
    const tPoint16& at = fObject->mGetPosition();
    fX = fStartX = static_cast<float>(at.fX);
    fY = fStartY = static_cast<float>(at.fY);
    fTargetX = fX + dx;
    fTargetY = fY + dy;
    // The velocity is signed distance per second: -200 over 2 seconds gives -100.
    if (duration > 0.0f) {
        fVelocityX = (fTargetX - fX) / duration;
        fVelocityY = (fTargetY - fY) / duration;
    } else {
        fX = fTargetX;
        fY = fTargetY;
        fVelocityX = fVelocityY = 0.0f;
    }
    Restart();
    return true;
}

void tSlideMover::Restart()
{
    fMovingX = fVelocityX != 0.0f;
    fMovingY = fVelocityY != 0.0f;
    fDone = false;
    fStartTime = WidgetRealTime();
}

bool tSlideMover::Step()
{
    if (fDone || fObject == nullptr)
        return false;
    // Microseconds to seconds. Counting from the start, not adding up frames, keeps the truncation
    // from piling up: from 300 at -100 per second, 1.255 seconds give -125 and so x = 175.
    const double t = (WidgetRealTime() - fStartTime) * 0.000001;
    if (fMovingX)
        fX = static_cast<float>(fStartX + std::trunc(static_cast<double>(fVelocityX) * t));
    if (fMovingY)
        fY = static_cast<float>(fStartY + std::trunc(static_cast<double>(fVelocityY) * t));
    // Must come before the move, so that an overshoot is replaced by the target before the object
    // gets it.
    TestArrival();
    fObject->mMoveTo(static_cast<int32_t>(fX), static_cast<int32_t>(fY));
    FitParentToChildren(fObject);
    return true;
}

// The velocity's sign tells which side of the target counts as past: a distance of 7 at velocity
// 15 is past, -15 is not. When neither axis moves, d stays 0 and the slide ends.
void tSlideMover::TestArrival()
{
    float d = 0.0f;
    float v = 0.0f;
    if (fMovingX) {
        d = fX - fTargetX;
        v = fVelocityX;
    }
    if (fMovingY) {
        d = fY - fTargetY;
        v = fVelocityY;
    }
    if ((v > 0.0f && d > 0.0f) || (v < 0.0f && d < 0.0f) || d == 0.0f) {
        fX = fTargetX;
        fY = fTargetY;
        fDone = true;
    }
}
