#pragma once
// The game's value-button variants: toggles whose states carry text labels, a toggle
// that can show one override text, selectors switched on and off over a value, buttons
// that hide or blank themselves, a capture gauge, and the flashing buttons. A flashing
// button's press answers the flashing first (Flasher.h).
// Main thread only.
#include "Vantor/UI/Control/ValueBtn.h"
#include "ui/Flasher.h"
#include "ui/PushButtons.h"
#include "ui/StateLabels.h"

#include <cstdint>
#include <vector>

// Shows the sprite of the list at the index; false when the index is outside it.
bool ShowListSprite(tControl& control, const std::vector<uint32_t>& list, int32_t index);
// Shows the picture the flasher picks from the button's sprite lists for the state, if any.
template <class tButtonKind>
void ShowFlashPicture(tButtonKind& button, tFlasher& flasher, int32_t state)
{
    const tSpriteLists& lists = button.mGetSprites().mGetLists();
    if (const uint32_t picture = flasher.mPickPicture(lists.fNormal, lists.fHighlighted, state); picture != 0)
        button.mShowSprite(picture);
}
// Whether the control is highlighted or holds the mouse.
bool IsHighlightedOrHeld(tControl& control);

class tPushToggle : public tValueBtn {
public:
    void mDraw(const tRect16* clip) override;
    void mLoadFromAsset(int32_t assetId) override;
    void mHighlightOff() override;
    void mUpdateState() override;
    void mPress(tPoint16 point) override;
    void mHighlightOn() override;
    const tStateLabelSet& mGetLabels() const { return fLabels; }

protected:
    tStateLabelSet fLabels;
};

// A labelled toggle with the framework's highlighting.
class tMultiStateText : public tPushToggle {
public:
    void mHighlightOff() override { tValueBtn::mHighlightOff(); }
    void mUpdateState() override { tValueBtn::mUpdateState(); }
    void mHighlightOn() override { tValueBtn::mHighlightOn(); }
};

class tNonSelectableBtn : public tMultiStateText {};

class tDisableToggle : public tValueBtn {
public:
    void mDraw(const tRect16* clip) override;
    void mLoadFromAsset(int32_t assetId) override;
    void mHighlightOff() override;
    void mUpdateState() override;
    void mPress(tPoint16 point) override;
    void mHighlightOn() override;
    virtual void mSetOverrideText(const tString& text);
    // Null empties the labels (those loaded from the asset too) and clears the override.
    virtual void mSetOverrideChars(const char16_t* text);
    const tStateLabelSet& mGetLabels() const { return fLabels; }
    bool mHasOverride() const { return fOverride != 0; }

private:
    tString fOverrideText;
    uint8_t fOverride = 0;
    tStateLabelSet fLabels;
};

class tMultiStateSel : public tValueBtn {
public:
    void mPress(tPoint16 point) override;
    void mOnNotify(int32_t code) override;
    void mSetOn(uint8_t on);
    bool mIsOn() const { return fOn != 0; }

private:
    void mRead();
    uint8_t fOn = 0;
    int32_t fBaseState = 0;
};

class tTallyButton : public tValueBtn {
public:
    void mSetDisabled(int32_t flag) override;
    void mDraw(const tRect16* clip) override;
    bool mIsHidden() const { return fHidden != 0; }

private:
    uint8_t fHidden = 1;
};

class tQuickChargeBtn : public tValueBtn {
public:
    void mPress(tPoint16) override {}
};

class tVarImageBtn : public tValueBtn {
public:
    tVarImageBtn();
    void mDraw(const tRect16* clip) override;
    virtual void mSetBlank(uint8_t blank);
    virtual void mShowIfNotBlank();
    bool mIsBlank() const { return fBlank != 0; }
    // The pictures of the named value-button template; false (nothing changed) when the
    // name names none.
    bool mSetTemplatePicture(const tString& name)
    {
        if (!mTakeTemplate(name))
            return false;
        mInvalidate();
        return true;
    }

protected:
    // Takes the asset, the last state and the sprite lists of a value-button template and
    // clears the blank flag; false (nothing changed) when the name names none.
    bool mTakeTemplate(const tString& name);
    uint8_t fBlank = 1;
};

class tCaptureGauge : public tMultiStateText {
public:
    void mDraw(const tRect16* clip) override;
    void mOnNotify(int32_t code) override;
    float mGetProgress() const { return fProgress; }
    // The part of the bounds the bar image shows.
    tRect16 mBarRect() const;

private:
    void mRead();
    const void* fBarImage = nullptr;
    int32_t fRace = 18;
    int32_t fSecond = 18;
    float fProgress = 0.0f;
};

class tFlashButton : public tVQXPushBtn, public tFlasher {
public:
    tFlashButton() { mSetActive(1); }
    void mTick() override;
    void mPress(tPoint16 point) override;
};

class tFlashPToggle : public tPushToggle, public tFlasher {
public:
    tFlashPToggle() { mSetActive(1); }
    void mTick() override;
    void mPress(tPoint16 point) override;
};
