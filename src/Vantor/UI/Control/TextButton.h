#pragma once
// tTextButton: a push button drawn as a bevelled box with a caption. The caption is the
// UI string of the label's string id (found by the label's text when it has none), or
// "???". Twelve colour words give face, light and dark edge for the states normal,
// pressed, disabled and highlighted; a word carrying the use-default mark takes the
// default table's entry.
//
// Slot 47: mSetCaption.
#include "Vantor/UI/Control/Button.h"
#include "Vantor/UI/StaticText/TextRecord.h"

#include <cstdint>

class tTextButton : public tPushBtnBase {
public:
    static constexpr uint32_t kUseDefault = 0x20000000u;
    static constexpr uint32_t kDirect16 = 0x80000000u;

    tTextButton();
    ~tTextButton() override = default;

    void mDraw(const tRect16* clip) override;
    void mLoadFromAsset(int32_t assetId) override;
    virtual bool mSetCaption(const tString& text);

    // The state whose colours are drawn: 2 disabled, 1 pressed, 3 highlighted or focused, 0.
    int32_t mDrawState();
    const uint32_t* mGetColors() const { return fColors; }
    const tString& mGetCaption() const { return fCaption; }
    const tRect16& mGetTextRect() const { return fTextRect; }
    const tTextRecord& mGetLabel() const { return fLabel; }

private:
    uint32_t fColors[12];
    tRect16 fTextRect;
    tTextRecord fLabel;
    tString fCaption;
};

// The default colours: three 16-bit colour words per state.
const uint32_t* TextButtonDefaultColors();
