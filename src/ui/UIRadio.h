#pragma once
// What the scene helpers need of a radio control: the framework's radio group selects
// an item and reports its value; the game's radio also clears its selection and limits
// how many items are enabled. A radio control implements this beside its object class.
#include <cstdint>

class tUIRadio {
public:
    virtual ~tUIRadio() = default;
    virtual int32_t mGetRadioValue() = 0;
    virtual void mSelectRadioItem(int32_t item) = 0;
    // False when the control is not the game's radio (it has no cleared selection).
    virtual bool mClearRadioSelection() { return false; }
    // False when the control is not the game's radio.
    virtual bool mSetRadioEnabledCount(int32_t) { return false; }
};
