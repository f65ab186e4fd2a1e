#pragma once
// The game's push buttons: tVQXPushBtn draws a text label per state over its sprite
// (the variants of the UI string-table entry its asset's text names); tMouseOverBtn is
// a push button while enabled and, while disabled, still becomes the stage's mouse-over
// object and lights up when the pointer passes over it. tMouseOverBtn and
// tHelpTextButton (a text button) run their action in phase 2 when the pointer enters
// them (a bound command's second code: the control's help).
// Main thread only.
#include "Vantor/UI/Control/PushBtn.h"
#include "Vantor/UI/Control/TextButton.h"
#include "ui/StateLabels.h"

#include <cstdint>

struct tTextRecord;
class tObjBase;

// A label's font word from a text record: the alignment code (the style word's top
// byte) in the high byte, the font size (its low byte) in the low byte.
uint32_t LabelFontWord(const tTextRecord& record);
// A text record's first colour as a 16-bit colour.
uint16_t LabelColour(const tTextRecord& record);
// Deletes the label text child a button's load made: the game's buttons draw their own.
void DropLoadedLabel(tObjBase& button);
// The object's rectangle clipped by the clip (the whole rectangle without one).
tRect16 DrawArea(const tObjBase& object, const tRect16* clip);

class tVQXPushBtn : public tPushBtn {
public:
    void mDraw(const tRect16* clip) override;
    void mLoadFromAsset(int32_t assetId) override;
    const tStateLabelSet& mGetLabels() const { return fLabels; }

protected:
    tStateLabelSet fLabels;
};

class tHelpTextButton : public tTextButton {
public:
    void mHighlightOn() override;
};

class tMouseOverBtn : public tPushBtn {
public:
    bool mHandleEvent(tUIEvent& event) override;
    void mHighlightOn() override;
    bool mIsHovered() const { return fHovered; }

private:
    bool fHovered = false;
};
