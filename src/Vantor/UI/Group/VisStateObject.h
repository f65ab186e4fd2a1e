#pragma once
// tVisStateObject: a cast object with state bits (1 disabled, 4 highlighted, 16 pressed)
// and an optional table of four state values handed to the stage's state hook when the
// state changes. Scripts may enable and disable it.
//
// Slots after tVisObject's 40: 40 mGetStateTable, 41 mUpdateState.
#include "Vantor/UI/Core/VisObject.h"
#include "Vantor/UI/Script/ScriptHooks.h"

#include <cstdint>

class tVisStateObject : public tVisObject, public tScriptStateObject {
public:
    static constexpr uint32_t kDisabled = 1;
    static constexpr uint32_t kHighlighted = 4;
    static constexpr uint32_t kPressed = 16;

    tVisStateObject() = default;
    ~tVisStateObject() override = default;

    bool mIsDisabled() override;
    void mSetDisabled(int32_t flag) override;
    bool mIsHighlighted() override;
    void mSetHighlighted(int32_t flag) override;

    virtual const uint32_t* mGetStateTable();
    virtual void mUpdateState();
    // Back to the plain look: neither highlighted nor pressed (disabling is the caller's).
    void mResetState();

    uint32_t mGetStateBits() const { return fState; }
    void mSetStateTable(const uint32_t* table) { fStateTable = table; }
    uint32_t mGetOptions() const { return fOptions; }
    void mSetOptions(uint32_t options) { fOptions = options; }

protected:
    uint32_t fOptions = 0;
    // The object's own state bits (the tree's shown and active bits are tObjBase's).
    uint32_t fState = 0;
    const uint32_t* fStateTable = nullptr;
};
