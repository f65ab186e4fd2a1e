#pragma once
// An observable float kept between a minimum and a maximum (0.0, 1.0 and 0.0 at
// first). A setter that stores a new number notifies only when it moved by 1e-5 or
// more; an equal number changes nothing.
#include "values/FloatRule.h"
#include "values/Value.h"

class tMinMaxFloat : public tValue<float> {
public:
    static constexpr float kNotifyStep = kFloatNotifyStep;

    tMinMaxFloat() : tValue<float>(0.0f) {}
    ~tMinMaxFloat() override;

    // Capped at the maximum, then raised to the minimum (the minimum wins).
    virtual void mSetValue(float value)
    {
        if (value == fValue)
            return;
        const float old = fValue;
        fValue = value;
        if (fValue > fMax)
            fValue = fMax;
        if (fValue < fMin)
            fValue = fMin;
        NotifyIfMoved(old, fValue);
    }

    virtual void mSetMax(float maximum)
    {
        if (maximum == fMax)
            return;
        const float old = fMax;
        fMax = maximum;
        if (fMin > fMax)
            mSetMin(fMax);
        if (fValue > fMax)
            mSetValue(fMax);
        NotifyIfMoved(old, fMax);
    }

    virtual void mSetMin(float minimum)
    {
        if (minimum == fMin)
            return;
        const float old = fMin;
        fMin = minimum;
        if (fMin > fMax)
            mSetMax(fMin);
        if (fMin > fValue)
            mSetValue(fMin);
        NotifyIfMoved(old, fMin);
    }

    // Ignored when minimum > maximum.
    virtual void mSetRange(float minimum, float maximum)
    {
        if (minimum > maximum || (minimum == fMin && maximum == fMax))
            return;
        const bool moved = Moved(fMin, minimum) || Moved(fMax, maximum);
        fMin = minimum;
        fMax = maximum;
        if (fValue < fMin)
            mSetValue(fMin);
        else if (fValue > fMax)
            mSetValue(fMax);
        if (moved)
            mNotify(kChanged);
    }

    virtual void mAddToValue(float delta) { mSetValue(fValue + delta); }

    // A plain set of the value is a bounded one.
    void Set(float value) override { mSetValue(value); }

    float GetFloatValue() const { return fValue; }
    float mGetMax() const { return fMax; }
    float mGetMin() const { return fMin; }

private:
    static bool Moved(float from, float to) { return FloatMovedEnough(from, to); }
    void NotifyIfMoved(float from, float to)
    {
        if (Moved(from, to))
            mNotify(kChanged);
    }

    float fMax = 1.0f;
    float fMin = 0.0f;
};
