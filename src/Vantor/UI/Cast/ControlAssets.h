#pragma once
// The control assets: each starts with its script record (tControlAsset); the buttons
// then hold the button part (option word, label, target name and id) before their own
// fields. Only the buttons read the option word; other controls keep 0.
//
//   8 tPushBtnAsset      button part; sprite lists
//   9 tTextEditAsset     point; string; text record; colour table; u16
//  10 tValueBtnAsset     button part; u16 largest value (1 when new); sprite lists
//  11 tSliderAsset       point; u32; string
//  15 tScrollBoxAsset    point; u32; u32; string
//  16 tNavigatorAsset    point (size); string (bound name); u32 background member;
//                        u32 view rectangle member
//  18 tPushRectAsset     button part; point (width, height)
//  23 tTextButtonAsset   button part; point (caption area); colour table
#include "Vantor/UI/Cast/Asset.h"
#include "Vantor/UI/Core/Rect16.h"
#include "Vantor/UI/Script/ScriptCode.h"

class tControlAsset : public tAsset {
public:
    static constexpr uint32_t kHitAnywhere = 128;  // option bit: hit anywhere in the rectangle

    using tAsset::tAsset;

    void mSetScript(const tScriptCode& script) override { fScript = script; }
    tScriptCode* mGetControlPart() override { return &fScript; }
    tStream& mWrite(tStream& stream) const override;
    tStream& mRead(tStream& stream) override;

    uint32_t fOptions = 0;
    tScriptCode fScript;
};

class tButtonAsset : public tControlAsset {
public:
    using tControlAsset::tControlAsset;

    tStream& mWrite(tStream& stream) const override;
    tStream& mRead(tStream& stream) override;

    tTextRecord fLabel;
    tString fTargetName;
    uint32_t fTargetId = 0;  // 0 with a name: the button resolves the name when it loads
};

class tPushBtnAsset : public tButtonAsset {
public:
    using tButtonAsset::tButtonAsset;

    tStream& mWrite(tStream& stream) const override;
    tStream& mRead(tStream& stream) override;

    tSpriteLists fSprites;
};

class tValueBtnAsset : public tButtonAsset {
public:
    using tButtonAsset::tButtonAsset;

    tStream& mWrite(tStream& stream) const override;
    tStream& mRead(tStream& stream) override;

    uint16_t fLargestValue = 1;
    tSpriteLists fSprites;
};

class tPushRectAsset : public tButtonAsset {
public:
    using tButtonAsset::tButtonAsset;

    tStream& mWrite(tStream& stream) const override;
    tStream& mRead(tStream& stream) override;

    tPoint16 fSize;
};

class tTextButtonAsset : public tButtonAsset {
public:
    using tButtonAsset::tButtonAsset;

    tStream& mWrite(tStream& stream) const override;
    tStream& mRead(tStream& stream) override;

    tPoint16 fCaptionSize;
    tColourTable fColours;
};

class tTextEditAsset : public tControlAsset {
public:
    using tControlAsset::tControlAsset;

    tStream& mWrite(tStream& stream) const override;
    tStream& mRead(tStream& stream) override;

    tPoint16 fPoint;
    tString fText;
    tTextRecord fTextRecord;
    tColourTable fColours;
    uint16_t fWord = 0;
};

class tSliderAsset : public tControlAsset {
public:
    using tControlAsset::tControlAsset;

    tStream& mWrite(tStream& stream) const override;
    tStream& mRead(tStream& stream) override;

    tPoint16 fPoint;
    uint32_t fWord = 0;
    tString fText;
};

class tScrollBoxAsset : public tControlAsset {
public:
    using tControlAsset::tControlAsset;

    tStream& mWrite(tStream& stream) const override;
    tStream& mRead(tStream& stream) override;

    tPoint16 fPoint;
    uint32_t fWordA = 0;
    uint32_t fWordB = 0;
    tString fText;
};

class tNavigatorAsset : public tControlAsset {
public:
    using tControlAsset::tControlAsset;

    tStream& mWrite(tStream& stream) const override;
    tStream& mRead(tStream& stream) override;

    tPoint16 fSize;
    tString fBoundName;
    uint32_t fBackground = 0;
    uint32_t fViewRect = 0;
};
