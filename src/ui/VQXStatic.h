#pragma once
// tVQXStatic: the game's one-line text label in a bitmap font. Its asset's text is
// either the dotted name of a value it shows (text, integer or two-decimal float; "???"
// for any other kind) or a key of the UI string table. A set text may begin with label
// layout codes; a font they name is used. The character array grows to a longer text
// and is kept for a shorter one.
// Main thread only.
#include "Vantor/UI/Group/VisStateObject.h"
#include "Vantor/UI/Values/VisNotifiee.h"

#include <cstdint>
#include <vector>

class tBitmapFont;

class tVQXStatic : public tVisStateObject, public tVisNotifiee {
public:
    tVQXStatic() = default;
    ~tVQXStatic() override;

    void mDraw(const tRect16* clip) override;
    void mSetText(const tString& text) override;
    void mLoadFromAsset(int32_t assetId) override;
    void mOnNotify(int32_t code) override;
    // The bound value as text.
    tString mValueText() const;

    tString mGetShownText() const;
    int32_t mGetLength() const { return fLength; }
    int32_t mGetCapacity() const { return fCapacity; }
    tBitmapFont* mGetFont() const { return fFont; }

private:
    std::vector<char16_t> fChars;
    int32_t fLength = 0;
    int32_t fCapacity = 0;
    uint16_t fColour = 0;
    tBitmapFont* fFont = nullptr;
    int32_t fAlignment = 0;
    int32_t fFontSize = 0;
};
