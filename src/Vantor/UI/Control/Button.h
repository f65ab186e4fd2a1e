#pragma once
// tButton: a control that acts on a target: an object to start (by id, or by the name the
// UI name table gives it), an action, or a file to open. Its asset's label becomes a
// static text child.
//
// tPushBtnBase: a button whose value is its image index (0 up, 1 down). A press runs
// script event 2, then opens the target file (a name with a dot) or starts the target
// object, and fires a bound action that is not a tUIActionBase (those follow the
// button's script events through the machine). Codes 1 and 3 from the action enable it.
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Control/Control.h"
#include "Vantor/UI/Script/ScriptHooks.h"
#include "Vantor/UI/Values/Action.h"

#include <cstdint>

class tButton : public tControl {
public:
    tButton() = default;
    ~tButton() override = default;

    void mLoadFromAsset(int32_t assetId) override;

    const tString& mGetTargetName() const { return fTargetName; }
    uint32_t mGetTargetId() const { return fTargetId; }
    void mSetTarget(const tString& name, uint32_t id)
    {
        fTargetName = name;
        fTargetId = id;
    }

protected:
    // The id the UI name table gives the target name when no id was set.
    void mResolveTargetId();

    tString fTargetName;
    uint32_t fTargetId = 0;
};

class tPushBtnBase : public tButton, public tActionUser, public tScriptActionOwner {
public:
    tPushBtnBase();
    ~tPushBtnBase() override = default;

    void mHighlightOff() override;
    const uint32_t* mGetStateTable() override;
    void mPress(tPoint16 point) override;
    void mSetPressed(tPoint16 point) override;
    void mSetReleased(tPoint16 point) override;
    void mHighlightOn() override;

    // From the observed action.
    void mOnNotify(int32_t code) override;
    tActionUser* mGetActionObserver() override { return this; }

protected:
    // Binds the action observer to the target name, when there is one.
    void mBindAction();

private:
    uint32_t fStateTable[4] = {};
};

// True when the name has a dot: the target is a file to open by its extension.
bool IsFileTarget(const tString& name);
