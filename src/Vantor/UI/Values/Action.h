#pragma once
// Actions: notifiers that run something when executed. A button reaches its action
// through a tActionUser (a named notifiee); a tUIActionBase is also told of every
// script event the bound button runs.
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Values/VisNotifiee.h"
#include "values/Notifier.h"

#include <cstdint>

class tActionBase : public tNotifier {
public:
    explicit tActionBase(int16_t argument = 0) : fArgument(argument) {}
    ~tActionBase() override = default;

    // The base runs nothing and answers 0.
    virtual int32_t mExecute(int32_t a, int32_t b);

    int16_t mGetArgument() const { return fArgument; }
    void mSetArgument(int16_t argument) { fArgument = argument; }

private:
    int16_t fArgument;
};

// Runs a plain function; no function answers 0.
class tGlobalAction : public tActionBase {
public:
    using tFunction = int32_t (*)(int32_t a, int32_t b);

    explicit tGlobalAction(tFunction function, int16_t argument = 0) : tActionBase(argument), fFunction(function) {}
    ~tGlobalAction() override = default;

    int32_t mExecute(int32_t a, int32_t b) override;

private:
    tFunction fFunction;
};

// The hook for program actions that follow a button's script events; an action of
// this kind is not executed again when the button is pressed.
class tUIActionBase : public tActionBase {
public:
    ~tUIActionBase() override = default;

    // Told of a script event the bound button ran; the base does nothing.
    virtual void mOnScriptEvent(tNotifiee* observer, int32_t code, int32_t eventNumber, const tString& text);
};

// The notifiee through which a button reaches its action.
class tActionUser : public tVisNotifiee {
public:
    ~tActionUser() override = default;

    // The action attached to, or null when the notifier is not an action.
    tActionBase* mGetAction() const;
};
