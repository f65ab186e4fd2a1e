#pragma once
// tPushBtn: a push button that shows an image of its lists for its value (0 up, 1 down).
// tPushRect: an invisible clickable rectangle of the asset's size.
#include "Vantor/UI/Control/Button.h"
#include "Vantor/UI/Control/SpriteCntl.h"

class tPushBtn : public tPushBtnBase {
public:
    tPushBtn() = default;
    ~tPushBtn() override = default;

    void mLoadFromAsset(int32_t assetId) override;
    void mUpdateState() override;

    tSpriteCntl& mGetSprites() { return fSprites; }

private:
    tSpriteCntl fSprites;
};

class tPushRect : public tPushBtnBase {
public:
    tPushRect() = default;
    ~tPushRect() override = default;

    void mLoadFromAsset(int32_t assetId) override;
};
