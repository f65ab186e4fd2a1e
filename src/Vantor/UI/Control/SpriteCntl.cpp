/*
 * Keeps a button's image ids locked in the cast manager and picks one for its state. A load calls
 * mSetLists, mHold and then mApply, which asks mChoose; kHeld pairs each lock with one unlock.
 */
#include "Vantor/UI/Control/SpriteCntl.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Control/Control.h"

namespace {

// Outside the list, also below 0, orLast takes the last entry. On false, id is left unchanged.
bool EntryAt(const std::vector<uint32_t>& list, int32_t index, bool orLast, uint32_t& id)
{
    if (list.empty())
        return false;
    if (index >= 0 && static_cast<size_t>(index) < list.size())
        id = list[static_cast<size_t>(index)];
    else if (orLast)
        id = list.back();
    else
        return false;
    return true;
}

}  // namespace

tSpriteCntl::~tSpriteCntl()
{
    mRelease();
}

void tSpriteCntl::mSetLists(const tSpriteLists& lists)
{
    // The old ids must be unlocked before fLists is overwritten.
    mRelease();
    fLists = lists;
}

void tSpriteCntl::mHold(const tControl& owner)
{
    if (fFlags & kHeld)
        return;
    fFlags |= kHeld;
    for (std::vector<uint32_t>* list : {&fLists.fNormal, &fLists.fDisabled, &fLists.fHighlighted})
        for (uint32_t& id : *list) {
            id = static_cast<uint32_t>(owner.mAbsoluteAssetId(static_cast<int32_t>(id)));
            gCastMgr.mLockSprite(id);
        }
}

void tSpriteCntl::mRelease()
{
    if ((fFlags & kHeld) == 0)
        return;
    fFlags &= ~kHeld;
    for (const std::vector<uint32_t>* list : {&fLists.fNormal, &fLists.fDisabled, &fLists.fHighlighted})
        for (const uint32_t id : *list)
            gCastMgr.mUnlockSprite(id);
}

uint32_t tSpriteCntl::mChoose(tControl& owner) const
{
    const int32_t index = owner.GetValue();
    uint32_t id = 0;
    if (owner.mIsDisabled() && EntryAt(fLists.fDisabled, index, true, id))
        return id;
    // No fallback to the last entry here: value 2 with {7, 8} goes on to the normal list.
    if (!owner.mIsDisabled() && owner.mIsHighlighted() && EntryAt(fLists.fHighlighted, index, false, id))
        return id;
    EntryAt(fLists.fNormal, index, true, id);
    return id;
}

void tSpriteCntl::mApply(tControl& owner) const
{
    if (const uint32_t id = mChoose(owner); id != 0)
        owner.mShowSprite(id);
}
