#pragma once
// The battle panels' system buttons: a picture button observing one ship system of the
// player's ship. The variable button shows the system's health as its state (a
// schematic's button: the state of the schematic's record of its system) and, when
// pressed, selects the weapon or opens the system's panel, or puts the system in the
// repair queue or the hit-and-run list (by mode); the shield button opens the shield's
// panel; the repair and hit-and-run buttons take their system out of that list again
// and hide. The flashing variable button answers its flashing first.
// Main thread only.
#include "Vantor/Base/String/String.h"
#include "ui/Flasher.h"
#include "ui/Toggles.h"
#include "values/UIShipSystem.h"

#include <cstdint>

class tSystemButton : public tVarImageBtn {
public:
    static constexpr int32_t kNoStateYet = 0;

    // The value button's load; a template's text, when not empty, becomes the label.
    void mLoadFromAsset(int32_t assetId) override;
    void mOnNotify(int32_t code) override;
    // Observes the system (null: none).
    virtual void mSetSystem(tUIShipSystem* system);
    virtual tUIShipSystem* mGetSystem() const { return fSystem; }
    virtual void mAct() = 0;
    // The template's pictures, or (null) a blank, hidden, disabled button.
    virtual void mSetPicture(const tString* name);
    int32_t mGetMode() const { return fMode; }

protected:
    virtual void mTakeLabel(const tString&) {}
    // Reads the observed system into the button.
    virtual void mReadSystem();
    // The press script (event 2) and the state update.
    void mPressScript();

    tUIShipSystem* fSystem = nullptr;
    int32_t fMode = 0;
};

class tVariableBtn : public tSystemButton {
public:
    static constexpr int32_t kBlankState = 13;
    static constexpr int32_t kCommonShieldType = 76;

    void mDraw(const tRect16* clip) override;
    void mPress(tPoint16 point) override;
    void mSetPicture(const tString* name) override;
    void mSetSystem(tUIShipSystem* system) override;
    void mAct() override;
    virtual void mSetState(int32_t state);
    virtual void mSetWeaponType(int32_t type);
    // Mode 1 blanks and hides a button whose state is 0.
    void mSetMode(int32_t mode);

    int32_t mGetState() const { return fState; }
    int32_t mGetWeaponType() const { return fWeaponType; }
    bool mIsWeapon() const { return fWeapon; }

protected:
    void mReadSystem() override;

    bool fWeapon = false;
    uint8_t fSelected = 0;
    int32_t fState = 0;
    uint8_t fFirstUpdate = 1;
    int32_t fWeaponType = -1;
};

class tShieldBtn : public tSystemButton {
public:
    void mPress(tPoint16 point) override;
    void mAct() override;
};

class tRepairBtn : public tSystemButton {
public:
    tRepairBtn() { fMode = 3; }
    void mPress(tPoint16 point) override;
    void mAct() override {}

protected:
    virtual void mRemoveFromList(tUIShipSystem& system);
};

class tHitNRunBtn : public tRepairBtn {
public:
    tHitNRunBtn() { fMode = 4; }

protected:
    void mRemoveFromList(tUIShipSystem& system) override;
};

class tFlashVarButton : public tVariableBtn, public tFlasher {
public:
    tFlashVarButton() { mSetActive(1); }
    void mTick() override;
    void mPress(tPoint16 point) override;
};
