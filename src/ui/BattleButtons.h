#pragma once
// Buttons of the battle panels that act on the player's ship or on their owner: the
// cloak button engages or disengages the cloak of the player's ship (where this machine
// drives it) and can flash; the arc and weapon-panel buttons take their pictures from
// named value-button templates; the fire button shows whether firing is possible.
// Main thread only.
#include "ui/Flasher.h"
#include "ui/PushButtons.h"
#include "ui/StateLabels.h"
#include "ui/Toggles.h"

#include <cstdint>

class tValueBtnAsset;

class tCloakButton : public tValueBtn, public tFlasher {
public:
    tCloakButton() { mSetActive(1); }
    void mLoadFromAsset(int32_t assetId) override;
    void mDraw(const tRect16* clip) override;
    void mTick() override;
    void mPress(tPoint16 point) override;
    // Writes the global cloak-flashing byte, then flashes.
    void mSetFlashing(uint8_t flashing) override;

private:
    tStateLabelSet fLabels;
};

class tArcButton : public tVarImageBtn {
public:
    static constexpr const char* kTemplate = "A3_WEAPONARC";
    // Takes the pictures of the template and shows the state; nothing when the template
    // is not a value button's.
    void mSetUp(int32_t state, const tString& templateName);
};

// What a weapon-panel button's owner does with the panel index.
class tWeaponPanelOwner {
public:
    virtual ~tWeaponPanelOwner() = default;
    virtual void mPanelAction(int32_t index) = 0;
};

class tA3WpPnlBtn : public tVarImageBtn {
public:
    static constexpr int32_t kPanelCount = 5;
    static const char* TemplateName(int32_t index);
    virtual void mSetState(int32_t value) { SetCommand(value); }
    virtual void mSetup(int32_t index, tWeaponPanelOwner* owner);
    void mPress(tPoint16 point) override;
    int32_t mGetIndex() const { return fIndex; }

private:
    int32_t fIndex = 0;
    tWeaponPanelOwner* fOwner = nullptr;
};

class tVQXFireButton : public tVQXPushBtn {
public:
    tVQXFireButton() { mSetActive(1); }
    virtual void mSetOwnEnabled(uint8_t enabled) { fOwnEnabled = enabled; }
    virtual void mSetUseOwn(uint8_t useOwn) { fUseOwn = useOwn; }
    virtual uint8_t mIsFireEnabled() const { return fUseOwn != 0 ? fOwnEnabled : FireButtonsEnabled(); }
    void mTick() override;

private:
    uint8_t fUseOwn = 0;
    uint8_t fOwnEnabled = 0;
};

// The cast item of a template name through the game stage's name lookup (the cast's
// names without one); 0 when there is none.
uint32_t FindTemplateItem(const tString& name);
// The value-button template of the name (FindTemplateItem) with its item id; null when
// the name names none or another kind of asset.
const tValueBtnAsset* FindValueBtnTemplate(const tString& name, uint32_t& id);
// The button takes the template's last state and sprite lists and is enabled.
void TakeTemplatePictures(tVarImageBtn& button, const tValueBtnAsset& asset);
