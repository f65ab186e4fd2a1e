#pragma once
// tRadioGroup: a group that keeps one of its value buttons selected. Indexes are 1-based
// and count from the last child (the last child is 1, the first the highest); 0 is none.
// A click on a child turns the selected one off with a command of its own and selects
// the clicked one; a click on the selected child goes no further. Each selection runs
// script event 2 and sets a bound integer value to the index. The value's own
// notifications are ignored.
//
// Slots after tVisGroup's 40: 40 mSelectIndex, 41 mNotifySelection.
#include "Vantor/UI/Group/VisGroup.h"
#include "Vantor/UI/Values/VisNotifiee.h"

#include <cstdint>

class tRadioGroup : public tVisGroup, public tVisNotifiee {
public:
    tRadioGroup() = default;
    ~tRadioGroup() override = default;

    bool mHasValue() override { return true; }
    int32_t GetValue() override { return fIndex; }
    void SetCommand(int32_t value) override { mSelectIndex(value); }
    bool mHandleEvent(tUIEvent& event) override;
    // Removing the selected button, or what holds it, forgets the selection (the index
    // stays), so that a later selection sends nothing to an object that may be gone.
    tObjBase* mRemoveChild(tObjBase* child, bool hide) override;
    void mLoadFromAsset(int32_t assetId) override;
    // The n-th value button below the group, counted from the last child backwards and
    // depth first; nothing when n is the current index, below 1 or beyond the buttons.
    virtual void mSelectIndex(int32_t n);
    virtual void mNotifySelection();

    void mOnNotify(int32_t) override {}

    tObjBase* mGetSelected() const { return fSelected; }
    int32_t mGetPrevIndex() const { return fPrevIndex; }

protected:
    // No child selected and both indexes 0; the buttons keep their values.
    void mForgetSelection();
    // Records a selection made without the group's own stepping of the buttons.
    void mSetSelection(tObjBase* child, int32_t previous, int32_t index)
    {
        fSelected = child;
        fPrevIndex = previous;
        fIndex = index;
    }

private:
    tObjBase* fSelected = nullptr;
    int32_t fPrevIndex = 0;
    int32_t fIndex = 0;
};
