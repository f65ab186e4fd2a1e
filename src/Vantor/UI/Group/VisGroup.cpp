#include "Vantor/UI/Group/VisGroup.h"

tVisGroup::tVisGroup() { mSetState(mGetState() | kActive); }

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

void tVisGroup::mRunScriptEvent(int32_t event, int32_t parameter) { fMachine.mRunScript(this, event, parameter); }

void tVisGroup::mStart() { mRunScriptEvent(0, 0); }
