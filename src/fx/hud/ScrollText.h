#pragma once
// The scrolling text box: a message log drawn straight into the frame's surface. New
// lines come in at the bottom and flash bright for 0.2 s when first drawn; the oldest
// line goes once it has been the oldest for the hold time, (50 - gScrollTextSpeed) ×
// the hold scale, or when the box is full, at most one line a frame. Messages come as
// text or as string-table tags, with variants and values, through a repeat filter that
// drops the message that passed last when it comes again within the seconds given.
// Colours are 0xAARRGGBB; null gives kDefaultTextColour. Main thread only.
//
// Real time (flashing, holding) is the monotonic clock and game time (the repeat
// filter) a function the battle world binds; tests set both.
#include "CORE/vxr3d/glsurface/GLRect.h"
#include "fx/hud/HudFont.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

class tFormatStr;
class tGLSurface;

class tScrollText_Base {
public:
    virtual ~tScrollText_Base() = default;
    virtual void mClear() = 0;
    // The tag's variant n (or its text) as a pattern expanded with the values.
    virtual void mAddTaggedVariantFormatted(tFormatStr& values, const char* tag, int32_t n, const uint32_t* colour,
                                            float repeatSeconds);
    virtual void mAddTaggedFormatted(tFormatStr& values, const char* tag, const uint32_t* colour, float repeatSeconds);
    virtual void mAddTaggedVariant(const char* tag, int32_t n, const uint32_t* colour, float repeatSeconds);
    // The tag's string-table text, unless repeatSeconds > 0 and the filter drops it.
    virtual void mAddTagged(const char* tag, const uint32_t* colour, float repeatSeconds);
    virtual void mAddLine(const char* text, const uint32_t* colour) = 0;
    virtual void mAddLine(const char16_t* text, const uint32_t* colour) = 0;
    virtual void mDraw(tGLSurface* surface) = 0;
    virtual void mSetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    // The hold scale becomes v / 25, and the hold time follows.
    virtual void mSetHoldScale(float v) = 0;
    virtual void mUpdateHoldTime() = 0;
    // The key is the tag, or "tag-n" for n >= 0. False when it is the key that passed
    // last and fewer than seconds of game time have gone since; else it becomes the last
    // key, at the game time now, and the answer is true.
    virtual bool mPassesRepeatFilter(float seconds, const char* tag, int32_t n);
};

class tScrollText_VQX : public tScrollText_Base {
public:
    void mClear() override;
    void mAddLine(const char* text, const uint32_t* colour) override;
    void mAddLine(const char16_t* text, const uint32_t* colour) override;
    void mDraw(tGLSurface* surface) override;
    void mSetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override
    {
        fBox = {left, top, right, bottom};
    }
    void mSetHoldScale(float v) override;
    void mUpdateHoldTime() override;

    size_t mLineCount() const { return fLines.size(); }
    float mHoldTime() const { return fHoldTime; }

private:
    struct tLine {
        std::u16string fText;
        int32_t fAdvance;
        uint32_t fColour;
        std::optional<double> fShown;  // real time of the first draw
        double fOldestSince = 0;       // real time at which it became the oldest line
    };
    void mAdd(std::u16string text, const uint32_t* colour);
    void mDrawLine(tGLSurface& surface, tLine& line, int32_t y, double now);

    std::deque<tLine> fLines;
    tGLRect fBox;
    std::optional<double> fScrollStart;
    float fHoldTime = 0.75f;
    float fHoldScale = 0;
    tHudFont fFont;
};

// The message logs: the one most game code writes to, and the bottom-right one.
extern tScrollText_Base* gScrollTextTop;
extern tScrollText_Base* gScrollTextBottom;

// The scroll speed (25 at start-up); the scroll-speed bar sets it through
// SetScrollTextSpeed, which updates both logs' hold times.
extern float gScrollTextSpeed;
void SetScrollTextSpeed(float speed);

// Microseconds of real time; null puts the monotonic clock back.
void SetScrollTextRealClock(int64_t (*clock)());
// Seconds of game time; null: 0.
void SetScrollTextGameClock(double (*clock)());
// The repeat filter forgets its last message (for tests and a fresh run).
void ForgetLastScrollMessage();
