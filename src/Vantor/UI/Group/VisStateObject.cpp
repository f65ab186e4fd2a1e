/*
 * Keeps the disabled, highlighted and pressed bits of a screen object and reports their changes to
 * the stage. A changed disabled or highlighted bit is passed to the children before mUpdateState
 * redraws the object and picks the value for the stage; an unchanged bit stops there.
 */
#include "Vantor/UI/Group/VisStateObject.h"

#include "Vantor/UI/Stage/Stage.h"

bool tVisStateObject::mIsDisabled()
{
    return (fState & kDisabled) != 0;
}

void tVisStateObject::mSetDisabled(int32_t flag)
{
    // Only bit 0 counts, so a flag of 2 enables the object; the children get the flag as it came.
    const bool disable = (flag & 1) != 0;
    if (disable != mIsDisabled()) {
        fState = disable ? fState | kDisabled : fState & ~kDisabled;
        for (tObjBase* child = mGetFirstChild(); child != nullptr; child = child->mGetNext())
            child->mSetDisabled(flag);
        mUpdateState();
    }
    tVisObject::mSetDisabled(flag);
}

bool tVisStateObject::mIsHighlighted()
{
    return (fState & kHighlighted) != 0;
}

void tVisStateObject::mSetHighlighted(int32_t flag)
{
    const bool highlight = (flag & 1) != 0;
    if (highlight == mIsHighlighted())
        return;
    fState = highlight ? fState | kHighlighted : fState & ~kHighlighted;
    for (tObjBase* child = mGetFirstChild(); child != nullptr; child = child->mGetNext())
        child->mSetHighlighted(flag);
    mUpdateState();
}

void tVisStateObject::mResetState()
{
    mSetHighlighted(0);
    if ((fState & kPressed) == 0)
        return;
    fState &= ~kPressed;
    mUpdateState();
}

const uint32_t* tVisStateObject::mGetStateTable()
{
    return nullptr;
}

void tVisStateObject::mUpdateState()
{
    mInvalidate();
    const uint32_t* table = fStateTable != nullptr ? fStateTable : mGetStateTable();
    if (table == nullptr)
        return;
    // Later tests win: disabled over pressed over highlighted. With bits 1 and 4 set, table[3] is
    // picked first and then replaced by table[2].
    uint32_t value = 0;
    if (fState & kHighlighted)
        value = table[3];
    if (fState & kPressed)
        value = table[1];
    if (fState & kDisabled)
        value = table[2];
    if (tStageBase* stage = mGetStage())
        stage->mSlot47(static_cast<int32_t>(value));
}
