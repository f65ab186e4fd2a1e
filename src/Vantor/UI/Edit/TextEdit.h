#pragma once
// tTextEdit: a control into which the user types one line of text. Keys (UI key codes,
// the low 16 bits of a key event's first word) edit while the field has the focus; a
// press takes the focus and places the caret, a drag selects. A character that would
// not fit in the field's width less 6 pixels, or beyond the maximum length (0: none),
// is dropped. Tab, Enter and Esc collapse the selection and go on to the parents.
//
// The text may be bound by name to a string value: every edit sets the value, and a
// change of the value replaces the text (codes 1 and 3; code 1 also enables the field).
//
// Positions are unsigned 16-bit character offsets; start <= end, equal means none.
// Main thread only.
#include "Vantor/UI/Control/Control.h"
#include "Vantor/UI/StaticText/TextRecord.h"
#include "Vantor/UI/Values/VisNotifiee.h"

#include <cstdint>
#include <string>

class tTextEdit : public tControl, public tVisNotifiee {
public:
    static constexpr uint32_t kUseDefault = 0x20000000u;
    static constexpr uint32_t kDirect16 = 0x80000000u;

    // UI key codes the fields act on.
    static constexpr int32_t kKeyHome = 1;
    static constexpr int32_t kKeyEnd = 4;
    static constexpr int32_t kKeyBackspace = 8;
    static constexpr int32_t kKeyTab = 9;
    static constexpr int32_t kKeyEnter = 13;
    static constexpr int32_t kKeyEscape = 27;
    static constexpr int32_t kKeyLeft = 28;
    static constexpr int32_t kKeyRight = 29;
    static constexpr int32_t kKeyUp = 30;
    static constexpr int32_t kKeyDown = 31;
    static constexpr int32_t kKeyDelete = 127;

    tTextEdit();
    ~tTextEdit() override;

    void mDraw(const tRect16* clip) override;
    bool mHasText() override;
    const tString& mGetTextRef() override;
    // Nothing when the text is the same; otherwise caret and selection go to its end.
    void mSetText(const tString& text) override;
    bool mHandleEvent(tUIEvent& event) override;
    void mLoadFromAsset(int32_t assetId) override;
    void mSetPressed(tPoint16 point) override;
    void mSetReleased(tPoint16 point) override;
    void mTrack(tPoint16 point) override;

    void mOnNotify(int32_t code) override;

    uint16_t mGetCaret() const { return fCaret; }
    uint16_t mGetSelStart() const { return fSelStart; }
    uint16_t mGetSelEnd() const { return fSelEnd; }
    uint16_t mGetMaxLength() const { return fMaxLength; }
    void mSetMaxLength(uint16_t length) { fMaxLength = length; }
    bool mIsDragging() const { return fDragging != 0; }
    const tTextRecord& mGetLabel() const { return fLabel; }
    // The record as it is: style bytes of 0 are not defaulted here.
    void mSetLabel(const tTextRecord& label) { fLabel = label; }
    const uint32_t* mGetColors() const { return fColors; }
    // A masked field (a password) shows and measures each character as '*'; its text
    // stays what was typed and goes only to its bound value.
    void mSetMasked(bool masked) { fMasked = masked; }
    bool mIsMasked() const { return fMasked; }
    // The text as the field draws it.
    tString mShownText() const;

protected:
    // The width of the text in the label's style.
    int32_t mMeasure(const std::u16string& text) const;
    // The width of the first count characters of the text.
    int32_t mTextX(int32_t count) const;
    // The position whose character's middle, moved 3 right, lies past x; the text length
    // when none does. measure(i) is the width of the first i characters.
    template <class tMeasure>
    static int32_t PosFromX(int32_t x, int32_t length, tMeasure measure)
    {
        for (int32_t i = 0; i < length; ++i) {
            const int32_t at = measure(i);
            if (at + (measure(i + 1) - at) / 2 + 3 > x)
                return i;
        }
        return length;
    }
    bool mHasSelection() const { return fSelStart != fSelEnd; }
    void mCollapse(uint16_t at);
    // Sets the bound string value to the text.
    void mPublish();
    std::u16string mTextChars() const;
    // A 16-bit pixel of one of the twelve colours.
    uint16_t mColor(int32_t index) const;

    tTextRecord fLabel;
    uint32_t fColors[12];
    tString fText;
    uint16_t fSelStart = 0;
    uint16_t fSelEnd = 0;
    uint8_t fDragging = 0;
    uint16_t fAnchor = 0;
    uint16_t fCaret = 0;
    uint16_t fMaxLength = 0;
    bool fMasked = false;

    // A key while the field has the focus; the multi-line field keys lines and tabs.
    virtual bool mHandleKey(int32_t key);

private:
    void mDeleteSelection();
    void mInsert(char16_t character);
};

// The text field of the cast class "maskedEdit": masked from its making.
class tMaskedTextEdit : public tTextEdit {
public:
    tMaskedTextEdit() { mSetMasked(true); }
};

// The default colours of text fields: face, light and dark edge of the states normal,
// pressed, disabled and highlighted or focused.
const uint32_t* TextEditDefaultColors();
// Clamps a text position to the 16-bit range of the field's positions.
uint16_t EditPosition(int32_t position);
