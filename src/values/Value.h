#pragma once
// Observable values: the base of every value a screen can watch, and a plain value.
// The framework's integer value is tValue<int32_t>: 32 bits on every build, as the
// formats and scripts that read it expect.
#include "values/Notifier.h"

class tValueBase : public tNotifier {
public:
    ~tValueBase() override = default;
};

template <class T>
class tValue : public tValueBase {
public:
    explicit tValue(T value = T()) : fValue(value) {}

    // Stores the value and notifies, whether or not it changed.
    virtual void Set(T value) { SetAndNotify(value); }
    void SetAndNotify(T value)
    {
        fValue = value;
        mNotify(kChanged);
    }
    T Get() const { return fValue; }

protected:
    T fValue;
};
