#pragma once
// The HUD text box: coloured, word-wrapped lines drawn top down inside its rectangle
// until the rectangle is full, straight into the frame's surface. Its owner clears and
// refills it. Colours are 0xAARRGGBB; null gives kDefaultTextColour. Main thread only.
#include "CORE/vxr3d/glsurface/GLRect.h"
#include "fx/hud/HudFont.h"

#include <cstdint>
#include <string>
#include <vector>

class tGLSurface;

class tHUDText_Base {
public:
    virtual ~tHUDText_Base() = default;
    virtual void mClear() = 0;
    // Null text adds nothing; without a font the line is dropped.
    virtual void mAddLine(const char* text, const uint32_t* colour) = 0;
    virtual void mAddLine(const char16_t* text, const uint32_t* colour) = 0;
    // False without a font or when the surface does not lock, else the unlock's answer.
    virtual bool mDraw(tGLSurface* surface) = 0;
    virtual void mSetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
};

class tHUDText_VQX : public tHUDText_Base {
public:
    void mClear() override { fLines.clear(); }
    void mAddLine(const char* text, const uint32_t* colour) override;
    void mAddLine(const char16_t* text, const uint32_t* colour) override;
    bool mDraw(tGLSurface* surface) override;
    void mSetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override
    {
        fBox = {left, top, right, bottom};
    }

    size_t mLineCount() const { return fLines.size(); }

private:
    struct tLine {
        std::u16string fText;
        int32_t fHeight;
        uint32_t fColour;
    };
    void mAdd(std::u16string text, const uint32_t* colour);

    std::vector<tLine> fLines;
    tGLRect fBox;
    tHudFont fFont;
};

// The battle screen's two HUD boxes, for the whole run.
extern tHUDText_Base* gHUDTextUpper;
extern tHUDText_Base* gHUDTextLower;
