#pragma once
// tValueBtn: a button that steps through the values 0 to its maximum, one image per value.
// A press advances the value (wrapping to 0), runs script event 2, opens its target file
// at value 1 and closes it at 0, and publishes the value to a bound integer value. The
// bound value's changes set the button's value; code 2 (detached) disables it.
#include "Vantor/UI/Control/Button.h"
#include "Vantor/UI/Control/SpriteCntl.h"
#include "Vantor/UI/Values/VisNotifiee.h"

#include <cstdint>

class tValueBtn : public tButton, public tVisNotifiee {
public:
    tValueBtn() = default;
    ~tValueBtn() override = default;

    // Negative: the maximum; above the maximum: 0. A new value updates the state.
    void SetCommand(int32_t value) override;
    void mLoadFromAsset(int32_t assetId) override;
    const uint32_t* mGetStateTable() override;
    void mUpdateState() override;
    void mPress(tPoint16 point) override;

    // From the bound value.
    void mOnNotify(int32_t code) override;

    int16_t mGetMaxValue() const { return fMaxValue; }
    void mSetMaxValue(int16_t value) { fMaxValue = value; }
    tSpriteCntl& mGetSprites() { return fSprites; }

private:
    int16_t fMaxValue = 0;
    tSpriteCntl fSprites;
    uint32_t fStateTable[4] = {};
};
