/*
 * Builds a container's children from a group asset and routes script events to its machine.
 * Loading stores the options and script first, then creates the children, fits the bounds and
 * starts each visual child. The group's own start is not part of loading: script event 0 runs only
 * when mStart is called. An event the machine does not take goes on to tVisObject.
 */
#include "Vantor/UI/Group/VisGroup.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/GroupAssets.h"
#include "Vantor/UI/Scene/MainStage.h"

// A group passes mouse events on to its controls, so it receives them itself.
tVisGroup::tVisGroup()
{
    mSetState(mGetState() | kActive | kMouse);
}

bool tVisGroup::mHandleEvent(tUIEvent& event)
{
    if (event.mType() == nUIEvent::kScriptEvent && fMachine.mHandleScriptEvent(this, event))
        return true;
    return tVisObject::mHandleEvent(event);
}

void tVisGroup::mAddVisibleArea(std::vector<tRect16>& areas)
{
    if (!mIsShown())
        return;
    for (tObjBase* child = mGetFirstChild(); child != nullptr; child = child->mGetNext())
        child->mAddVisibleArea(areas);
}

tRect16 tVisGroup::mAdjustChildRect(tRect16 rect)
{
    mFitBoundsToChildren(false);
    return rect;
}

void tVisGroup::mRunScriptEvent(int32_t event, int32_t parameter)
{
    fMachine.mRunScript(this, event, parameter);
}

void tVisGroup::mStart()
{
    mRunScriptEvent(0, 0);
}

void tVisGroup::mLoadFromAsset(int32_t assetId)
{
    tVisObject::mLoadFromAsset(assetId);
    const auto* asset = dynamic_cast<const tVisGroupAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId)));
    if (asset == nullptr)
        return;
    fOptions = asset->fGroupWord;
    fMachine.mLoadScript(asset->fScript);
    // Without a current scene the options and script are still taken, but no children are made.
    if (tMainStage* scene = GetMainStage())
        for (const tGroupCell& cell : asset->fCells)
            scene->mCreateObject(static_cast<uint32_t>(mAbsoluteAssetId(static_cast<int32_t>(cell.fMember))), this,
                                 static_cast<int32_t>(cell.fX), static_cast<int32_t>(cell.fY), -1);
    mFitBoundsToChildren(false);
    // A second pass, so that a child's start runs only once its siblings exist and the bounds have
    // been fitted.
    for (tObjBase* child = mGetFirstChild(); child != nullptr; child = child->mGetNext())
        if (auto* visual = dynamic_cast<tVisObject*>(child))
            visual->mStart();
}
