#pragma once
// tStaticText: one text in a glyph font: a fixed label, a UI string, or the current value
// of a watched string or integer value, redrawn on every change notification. A static
// text asset gives it its size and its text record; a record text that is a UI string
// tag shows that string, any other text names the value to watch (connector, '.',
// value).
//
// Slot added after tVisStateObject's 42: 42 mGetValueText. Main thread only.
#include "Vantor/UI/Group/VisStateObject.h"
#include "Vantor/UI/StaticText/TextRecord.h"
#include "Vantor/UI/Values/VisNotifiee.h"

#include <cstdint>

class tStaticText : public tVisStateObject, public tVisNotifiee {
public:
    tStaticText() = default;
    ~tStaticText() override = default;

    void mDraw(const tRect16* clip) override;
    void mSetText(const tString& text) override;
    void mLoadFromAsset(int32_t assetId) override;
    // The watched value as text: a text value's string, an integer value's decimal
    // number, "???" for any other kind or without a value.
    virtual tString mGetValueText();

    // Codes 1 and 3 show the value, 2 clears the text.
    void mOnNotify(int32_t code) override;

    bool mShowText(const tString& text);
    // Copies the record, fills its default style bytes and resolves its UI string.
    void mSetTextRecord(const tTextRecord& record);
    void mSizeToText();
    void mClearRecord() { fRecord = tTextRecord(); }

    const tString& mGetShownText() const { return fShownText; }
    const tTextRecord& mGetRecord() const { return fRecord; }

private:
    tString fShownText;
    tTextRecord fRecord;
};
