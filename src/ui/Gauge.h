#pragma once
// The gauges: a rectangle filled in proportion to a value between a minimum and a
// maximum, bound by name to an observable value. tGauge fills along its longer side,
// tVertGauge always from the bottom up; with a sprite the fill reveals the image (it
// is not scaled), without one the rectangle is filled with the fill colour. The speed,
// power and system gauges publish the value they show under a fixed name; the speed
// gauge blinks its whole bar once a second while its flashing byte is set.
// Values that are not finite are ignored; fill lengths are held to the int range.
// Main thread only.
#include "Vantor/UI/Control/Shape.h"
#include "Vantor/UI/Control/ValueBtn.h"
#include "Vantor/UI/Values/VisNotifiee.h"
#include "ui/Flasher.h"
#include "values/Value.h"

#include <cstdint>

class tGauge : public tGenericRect, public tVisNotifiee {
public:
    static constexpr float kStoreStep = 1e-6f;
    // (220, 0, 0) as a colour value.
    static constexpr uint32_t kFillColour = 0x80037000u;

    tGauge() = default;
    ~tGauge() override;

    virtual void mSetValue(float value);
    virtual void mRefresh();

    void mDraw(const tRect16* clip) override;
    void mLoadFromAsset(int32_t assetId) override;
    bool mHasValue() override { return true; }
    int32_t GetValue() override;
    void mOnNotify(int32_t code) override;

    void SetMinimum(float value);
    void SetMaximum(float value);

    float mGetFloatValue() const { return fValue; }
    float mGetMinimum() const { return fMinimum; }
    float mGetMaximum() const { return fMaximum; }
    bool mIsDirty() const { return fDirty != 0; }
    bool mIsHorizontal() const { return fHorizontal != 0; }
    int32_t mGetLength() const { return fLength; }
    // The part of the bounds the value fills.
    tRect16 mFillRect() const;

protected:
    void mReconnect(const tString& name);

    float fValue = 0.0f;
    float fMinimum = 0.0f;
    float fMaximum = 0.0f;
    uint8_t fDirty = 0;
    uint8_t fHorizontal = 0;
    int32_t fLength = 0;
    uint32_t fFillColour = kFillColour;
};

class tVertGauge : public tGauge {
public:
    void mLoadFromAsset(int32_t assetId) override;
};

// A gauge that publishes the value it shows under its name while it lives.
class tPublishingGauge : public tGauge {
public:
    ~tPublishingGauge() override;
    void mRefresh() override;
    tValue<float>& mGetPublished() { return fPublished; }

protected:
    explicit tPublishingGauge(const char* name);

private:
    const char* fName;
    tValue<float> fPublished;
};

class tSpeedGauge : public tPublishingGauge, public tFlasher {
public:
    static constexpr double kBlinkMicros = 1000000.0;
    tSpeedGauge();
    void mSetFlashing(uint8_t flashing) override;
    void mTick() override;
    void mDraw(const tRect16* clip) override;
};

// A value button showing a level bar read from a transporter's stat: the image of its
// first state sprite revealed from the bottom up to the level's share of the maximum.
class tTransporterGauge : public tValueBtn {
public:
    // Store and redraw when the figure differs (a NaN always does).
    virtual void mSetLevel(float level);
    virtual void mSetBarMaximum(float maximum);
    void mOnNotify(int32_t code) override;
    void mDraw(const tRect16* clip) override;
    // The part of the bounds the bar shows.
    tRect16 mBarRect() const;
    float mGetLevel() const { return fLevel; }

private:
    float fBarHeight = 0.0f;
    float fLevel = 0.0f;
    float fMaximum = 0.0f;
    const void* fBarImage = nullptr;
};

class tPowerGauge : public tPublishingGauge {
public:
    tPowerGauge() : tPublishingGauge("PlayerShipPower") {}
};

class tSystemGauge : public tPublishingGauge {
public:
    tSystemGauge() : tPublishingGauge("PlayerShipSystem") {}
};
