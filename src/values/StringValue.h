#pragma once
// An observable text: assigning a text notifies, whether or not it changed. Screens
// tell it apart from the integer values by its class.
#include "Vantor/Base/String/String.h"
#include "values/Value.h"

template <class T>
class tValueI;

template <>
class tValueI<tString> : public tValueBase {
public:
    tValueI() = default;
    explicit tValueI(const tString& text) : fText(text) {}
    ~tValueI() override = default;

    virtual void Set(const tString& text)
    {
        fText = text;
        mNotify(kChanged);
    }
    void GetValue(tString& out) const { out = fText; }
    const tString& mGetText() const { return fText; }

private:
    tString fText;
};
