/*
 * Turns mouse events into button states, sprites and posted events. mHandleEvent() tests the point
 * against the button, updates the pressed and captured flags, and passes the new state to
 * mSetButtonState(), which posts hover events and has mShowState() pick the sprite. The state sits
 * in the low four bits of fFlags and the two flags above it, so they change independently: a
 * button can look normal while it is still held down.
 */
#include "Vantor/UI/Fader/BtnBase.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Stage/EvtMgr.h"

tBtnBase::~tBtnBase()
{
    for (uint32_t& id : fSprites) {
        if (id != 0)
            gCastMgr.mUnlockSprite(id);
        id = 0;
    }
}

void tBtnBase::mReleaseSprites()
{
    mHide();
    fSprites[0] = fSprites[1] = fSprites[2] = 0;
}

void tBtnBase::mSetSprites(uint32_t normal, uint32_t pressed, uint32_t hover, bool redraw)
{
    const uint32_t ids[3] = {normal, pressed, hover};
    for (int i = 0; i < 3; ++i) {
        if (fSprites[i] != 0 && fSprites[i] != ids[i])
            gCastMgr.mUnlockSprite(fSprites[i]);
        if (ids[i] != 0)
            gCastMgr.mLockSprite(ids[i]);
        fSprites[i] = ids[i];
    }
    mShowState();
    if (redraw)
        mInvalidate();
}

bool tBtnBase::mCapture()
{
    // Fails without a parent, as the parent is what keeps track of the mouse's holder.
    return fParent != nullptr && fParent->mCaptureMouse(this);
}

void tBtnBase::mRelease()
{
    if (fParent != nullptr)
        fParent->mReleaseMouse(this);
}

void tBtnBase::mShowState()
{
    const uint32_t state = mGetState();
    // A state without its own sprite shows the normal one, so a button may be given just one id.
    const uint32_t id = state < 3 && fSprites[state] != 0 ? fSprites[state] : fSprites[0];
    mSetSprite(gCastMgr.mFindItemData(id), (fState & kHitBounds) != 0);
}

void tBtnBase::mSetButtonState(uint32_t state)
{
    // Stops repeated moves over the button from posting a hover start each time.
    if (state == mGetState())
        return;
    fFlags = (fFlags & ~kStateMask) | state;
    if (state == kHover || state == kNormal) {
        tUIEvent hover;
        hover.mSetType(state == kHover ? kHoverStart : kHoverEnd);
        hover.mSetWord(3, static_cast<int32_t>(fSprites[0]));
        hover.mSetObject(4, this);
        GetEvtMgr().mPostEvent(hover);
    }
    mShowState();
}

bool tBtnBase::mHandleEvent(tUIEvent& event)
{
    if (!event.mIsMouse())
        return false;
    const bool hit = mHitTest(event.mWord(1), event.mWord(2));
    switch (event.mType()) {
    case nUIEvent::kLeftDown:
        if (!hit)
            return false;
        if ((fFlags & kCapturedFlag) == 0) {
            if (mCapture())
                fFlags |= kPressedFlag | kCapturedFlag;
            else
                fFlags &= ~(kPressedFlag | kCapturedFlag);
        } else {
            fFlags |= kPressedFlag;
        }
        mSetButtonState(kPressed);
        return true;
    case nUIEvent::kLeftUp:
        mRelease();
        // The press is over either way; if the point is still on the button, the capture is taken
        // afresh for hovering.
        fFlags &= ~(kPressedFlag | kCapturedFlag);
        if (hit) {
            PostCommandEvent(event, this);
            if (mCapture())
                fFlags |= kCapturedFlag;
            mSetButtonState(kHover);
        } else {
            mSetButtonState(kNormal);
        }
        return true;
    case nUIEvent::kMouseMove:
        if (hit) {
            if ((fFlags & kPressedFlag) == 0) {
                if ((fFlags & kCapturedFlag) == 0 && mCapture())
                    fFlags |= kCapturedFlag;
                mSetButtonState(kHover);
            } else {
                mSetButtonState(kPressed);
            }
        } else {
            // A held button dragged off looks normal but keeps its capture and pressed flag, so
            // moving back shows it pressed again and the release still reaches it. A capture taken
            // for hovering is given back at once.
            mSetButtonState(kNormal);
            if ((fFlags & kCapturedFlag) != 0 && (fFlags & kPressedFlag) == 0) {
                mRelease();
                fFlags &= ~kCapturedFlag;
            }
        }
        return true;
    default:
        return false;
    }
}
