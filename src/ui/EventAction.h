#pragma once
// An action that turns a button press into a game command: run in phase 0 or 1 (a
// press) it passes its first code to the callback, in a later phase its second.
#include "Vantor/UI/Values/Action.h"

#include <cstdint>

class tEventAction : public tGlobalAction {
public:
    explicit tEventAction(tFunction callback) : tGlobalAction(callback) {}
    ~tEventAction() override = default;

    // The framework's name for running an action: (source, phase). Phases 0 and 1 post
    // the first code, phase 2 (the pointer entering the control) the second, and
    // nothing when the action has none.
    int32_t mExecute(int32_t source, int32_t phase) override;
    int32_t mDo(int32_t source, int32_t phase) { return mExecute(source, phase); }

    void mSetCodes(int32_t first, int32_t second)
    {
        fFirstCode = first;
        fSecondCode = second;
    }
    int32_t mGetFirstCode() const { return fFirstCode; }
    int32_t mGetSecondCode() const { return fSecondCode; }

private:
    int32_t fFirstCode = 0;
    int32_t fSecondCode = 0;
};
