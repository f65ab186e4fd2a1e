/*
 * Turns mouse events into hover, pressed state and script events. In mHandleEvent a press asks the
 * parent for the capture, and a release inside while it is held posts a command event; when that
 * event comes back naming this control, mPress runs. The flags kHovered and kCaptureHeld carry the
 * pointer's state from one event to the next. Changes of look go through mChangeState, which sets
 * the bits, updates the visual state and then runs the script event.
 */
#include "Vantor/UI/Control/Control.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "Vantor/UI/Stage/EvtMgr.h"

// Controls take mouse events: nothing else sets the receiving bit that the tree's mouse
// dispatch asks of every child.
tControl::tControl()
{
    mSetState(mGetState() | kActive | kMouse);
}

tControl::~tControl()
{
    // The scene may still hold this control as the hovered one, so it is released before the
    // object goes. Virtual calls made from here reach tControl's own versions, not those of a
    // derived class.
    mReleaseHover();
}

bool tControl::mAcceptsFocus()
{
    return !mIsDisabled() && mIsShown();
}

void tControl::mOnFocusGained()
{
    mRunScriptEvent(11, 0);
}

void tControl::mOnFocusLost()
{
    mRunScriptEvent(12, 0);
}

void tControl::mHide()
{
    mReleaseHover();
    tVisStateObject::mHide();
}

bool tControl::mHasValue()
{
    return true;
}

int32_t tControl::GetValue()
{
    return fValue;
}

void tControl::SetCommand(int32_t value)
{
    fValue = value;
}

void tControl::mTick()
{
    fMachine.mResumeTimedScripts(this);
    tVisStateObject::mTick();
}

bool tControl::mHandleEvent(tUIEvent& event)
{
    if (mIsDisabled() || !mIsShown())
        return false;
    const tPoint16 point{static_cast<int16_t>(event.mWord(1)), static_cast<int16_t>(event.mWord(2))};
    const int32_t type = event.mType();
    // The command is not consumed here: after mPress the event still goes on to the base class.
    if (type == nUIEvent::kCommand && event.mObject<tObjBase>(4) == this)
        mPress(point);
    if (tVisStateObject::mHandleEvent(event))
        return true;
    if (type == nUIEvent::kScriptEvent)
        return fMachine.mHandleScriptEvent(this, event);
    if (!event.mIsMouse())
        return false;

    const bool inside = mHitTest(point.fX, point.fY);
    // Unless a case below decides otherwise, a mouse event counts as handled when the pointer is
    // inside.
    bool result = inside;
    // The flag lets mHighlightOn run once on entry, not on each move inside.
    if (inside && (fControlFlags & kHovered) == 0) {
        if (tMainStage* scene = GetMainStage())
            scene->mSetHoverObject(this);
        fControlFlags |= kHovered;
        mHighlightOn();
    } else if (!inside && (fControlFlags & kHovered) != 0) {
        mReleaseHover();
    }

    switch (type) {
    case nUIEvent::kLeftDown:
        if (inside) {
            // With no parent, or when the parent refuses, the flag stays clear. The press still
            // shows, but the release branch below then does nothing.
            if (!mHoldsCapture()) {
                const bool taken = mGetParent() != nullptr && mGetParent()->mCaptureMouse(this);
                fControlFlags = taken ? fControlFlags | kCaptureHeld : fControlFlags & ~kCaptureHeld;
            }
            mSetPressed(point);
            result = true;
        }
        break;
    case nUIEvent::kLeftUp:
        // The flag is cleared before the command is posted and before mSetReleased, so code run
        // from there sees the capture as gone. A release outside posts no command but still ends
        // the pressed state.
        if (mHoldsCapture()) {
            if (mGetParent() != nullptr)
                mGetParent()->mReleaseMouse(this);
            fControlFlags &= ~kCaptureHeld;
            if (inside)
                PostCommandEvent(event, this);
            mSetReleased(point);
            result = true;
        }
        break;
    case nUIEvent::kMouseMove:
        if (inside) {
            // A move inside is reported as handled only during a capture, unlike the default
            // result.
            result = mHoldsCapture();
            mTrack(point);
        } else if (mHoldsCapture()) {
            mTrack(point);
            result = true;
        }
        break;
    default:
        break;
    }
    return result;
}

void tControl::mSetStage(tStageBase* stage)
{
    // Moving to the current stage, or to none, keeps the hover.
    if (stage != nullptr && stage != GetCurrentUIStage())
        mReleaseHover();
    tVisStateObject::mSetStage(stage);
}

void tControl::mLoadFromAsset(int32_t assetId)
{
    tVisStateObject::mLoadFromAsset(assetId);
    const auto* asset = dynamic_cast<const tControlAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId)));
    // An id that gives no control asset leaves the options and the script as they were.
    if (asset == nullptr)
        return;
    fOptions = asset->fOptions;
    fMachine.mLoadScript(asset->fScript);
}

void tControl::mRunScriptEvent(int32_t event, int32_t parameter)
{
    fMachine.mRunScript(this, event, parameter);
}

void tControl::mHighlightOff()
{
    // Cleared first, so an mReleaseHover reached while script event 10 runs returns at once.
    fControlFlags &= ~kHovered;
    mChangeState(0, kHighlighted | kPressed, 10);
}

void tControl::mStart()
{
    mRunScriptEvent(0, 0);
}

void tControl::mPress(tPoint16) {}

void tControl::mSetPressed(tPoint16)
{
    mChangeState(kPressed, 0, 6);
}

void tControl::mSetReleased(tPoint16)
{
    mChangeState(0, kPressed, 7);
}

void tControl::mTrack(tPoint16) {}

void tControl::mHighlightOn()
{
    // Coming back with the capture held restores the pressed look that mHighlightOff took away.
    mChangeState(kHighlighted | (mHoldsCapture() ? kPressed : 0), 0, 9);
}

void tControl::mChangeState(uint32_t set, uint32_t clear, int32_t scriptEvent)
{
    // Clearing comes before setting, so a bit given in both ends up set. The script event runs
    // last and finds the new state in place.
    fState = (fState & ~clear) | set;
    mUpdateState();
    mRunScriptEvent(scriptEvent, 0);
}

void tControl::mReleaseHover()
{
    if ((fControlFlags & kHovered) == 0)
        return;
    // The scene is told only when it names this control, so another control's hover is not
    // disturbed. Otherwise the highlight is turned off directly.
    tMainStage* scene = GetMainStage();
    if (scene != nullptr && scene->mGetHoverObject() == this)
        scene->mSetHoverObject(nullptr);
    else
        mHighlightOff();
}
