/*
 * Keeps each log's lines in a queue and draws them from the top of its box down, oldest first.
 * Tagged messages go through the repeat filter and the string table, then join plain text in mAdd,
 * which measures a line against the box as it stands, so the rectangle should be set before lines
 * are added. A draw removes at most one line before drawing the rest, and running out of room asks
 * the next draw for another removal. The clocks, the scroll speed and the filter's last key are
 * shared by all logs.
 */
#include "fx/hud/ScrollText.h"

#include "CORE/vxr3d/glsurface/GLSurface.h"
#include "Vantor/Base/StrMgr/FormatStr.h"
#include "Vantor/Base/StrMgr/StringTag.h"
#include "platform/Clock.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kFlashSeconds = 0.2;

int64_t (*gRealClock)() = nullptr;
double (*gGameClock)() = nullptr;

// The last message that passed the repeat filter, shared by every log.
std::string gLastKey;
double gLastTime = 0;

double RealSeconds()
{
    return static_cast<double>(gRealClock != nullptr ? gRealClock() : nPlatform::MonotonicMicros()) / 1e6;
}

double GameSeconds()
{
    return gGameClock != nullptr ? gGameClock() : 0.0;
}

void AddText(tScrollText_Base& box, const tString& text, const uint32_t* colour)
{
    const std::u16string line(text.mGetData(), static_cast<size_t>(text.mLength()));
    box.mAddLine(line.c_str(), colour);
}

tScrollText_VQX gTop;
tScrollText_VQX gBottom;

}  // namespace

tScrollText_Base* gScrollTextTop = &gTop;
tScrollText_Base* gScrollTextBottom = &gBottom;
float gScrollTextSpeed = 25.0f;

// Hold times are stored, not worked out at each draw, so any log besides these two keeps its old
// one until its own mUpdateHoldTime runs.
void SetScrollTextSpeed(float speed)
{
    gScrollTextSpeed = speed;
    gScrollTextTop->mUpdateHoldTime();
    gScrollTextBottom->mUpdateHoldTime();
}

void SetScrollTextRealClock(int64_t (*clock)())
{
    gRealClock = clock;
}
void SetScrollTextGameClock(double (*clock)())
{
    gGameClock = clock;
}

void ForgetLastScrollMessage()
{
    gLastKey.clear();
    gLastTime = 0;
}

bool tScrollText_Base::mPassesRepeatFilter(float seconds, const char* tag, int32_t n)
{
    std::string key = tag != nullptr ? tag : "";
    if (n >= 0)
        key += "-" + std::to_string(n);
    const double now = GameSeconds();
    // A dropped message leaves gLastTime alone, so the seconds run from the last one that passed
    // and steady repeats cannot hold the filter shut.
    if (key == gLastKey && now < gLastTime + seconds)
        return false;
    gLastTime = now;
    gLastKey = std::move(key);
    return true;
}

void tScrollText_Base::mAddTagged(const char* tag, const uint32_t* colour, float repeatSeconds)
{
    if (repeatSeconds > 0 && !mPassesRepeatFilter(repeatSeconds, tag, -1))
        return;
    tStringTag entry(tag);
    AddText(*this, entry.mGetString(), colour);
}

void tScrollText_Base::mAddTaggedVariant(const char* tag, int32_t n, const uint32_t* colour, float repeatSeconds)
{
    if (repeatSeconds > 0 && !mPassesRepeatFilter(repeatSeconds, tag, n))
        return;
    tStringTag entry(tag);
    AddText(*this, entry.mGetVariant(n), colour);
}

void tScrollText_Base::mAddTaggedFormatted(tFormatStr& values, const char* tag, const uint32_t* colour,
                                           float repeatSeconds)
{
    if (repeatSeconds > 0 && !mPassesRepeatFilter(repeatSeconds, tag, -1))
        return;
    tStringTag entry(tag);
    tString text;
    values.mFormat(text, entry);
    AddText(*this, text, colour);
}

void tScrollText_Base::mAddTaggedVariantFormatted(tFormatStr& values, const char* tag, int32_t n,
                                                  const uint32_t* colour, float repeatSeconds)
{
    if (repeatSeconds > 0 && !mPassesRepeatFilter(repeatSeconds, tag, n))
        return;
    tStringTag entry(tag);
    tString text;
    values.mFormatVariant(text, entry, n);
    AddText(*this, text, colour);
}

void tScrollText_VQX::mClear()
{
    fLines.clear();
    // Otherwise a removal requested by the last draw would take the first line added after the
    // clear.
    fScrollStart.reset();
}

void tScrollText_VQX::mAddLine(const char* text, const uint32_t* colour)
{
    if (text != nullptr)
        mAdd(WidenText(text), colour);
}

void tScrollText_VQX::mAddLine(const char16_t* text, const uint32_t* colour)
{
    if (text != nullptr)
        mAdd(CopyText(text), colour);
}

void tScrollText_VQX::mAdd(std::u16string text, const uint32_t* colour)
{
    if (fFont.mGet() == nullptr)
        return;
    // With a line height of 12, a text wrapped to two rows of 12 advances by 24 - 6 + 4 = 22.
    const int32_t advance = fFont.mMeasure(fBox, text) - fFont.mLineHeight() / 2 + 4;
    tLine line{std::move(text), advance, colour != nullptr ? *colour : kDefaultTextColour, std::nullopt, 0};
    // Only the front line needs this time; the others get theirs in mDraw when the line ahead of
    // them goes.
    if (fLines.empty())
        line.fOldestSince = RealSeconds();
    fLines.push_back(std::move(line));
}

void tScrollText_VQX::mSetHoldScale(float v)
{
    fHoldScale = v / 25.0f;
    mUpdateHoldTime();
}

void tScrollText_VQX::mUpdateHoldTime()
{
    fHoldTime = (50.0f - gScrollTextSpeed) * fHoldScale;
}

void tScrollText_VQX::mDraw(tGLSurface* surface)
{
    // The lock is tried last, so none of the early returns leaves the surface locked.
    if (fFont.mGet() == nullptr || fLines.empty() || surface == nullptr || !surface->mLock())
        return;
    const double now = RealSeconds();
    if (!fScrollStart && now - fLines.front().fOldestSince > fHoldTime)
        fScrollStart = now;
    if (fScrollStart) {
        // This is 0 when the hold time has just run out, or the time since the previous draw when
        // that one found the box full. Moving fShown back by it makes running flashes end that
        // much sooner.
        const double d = now - *fScrollStart;
        fScrollStart.reset();
        fLines.pop_front();
        if (!fLines.empty())
            fLines.front().fOldestSince = now;
        for (tLine& line : fLines)
            if (line.fShown)
                *line.fShown -= d;
    }
    const int32_t gap = fFont.mLineHeight() / 3;
    int32_t y = fBox.fTop;
    for (tLine& line : fLines) {
        if (y + line.fAdvance >= fBox.fBottom) {
            fScrollStart = fScrollStart.value_or(now);
            break;
        }
        if (y + line.fAdvance >= fBox.fTop)
            mDrawLine(*surface, line, y, now);
        y += line.fAdvance + gap;
        // The gap counts as well: a line that fits still triggers a removal when the gap below it
        // reaches the bottom.
        if (y >= fBox.fBottom) {
            fScrollStart = fScrollStart.value_or(now);
            break;
        }
    }
    surface->mUnlock();
}

void tScrollText_VQX::mDrawLine(tGLSurface& surface, tLine& line, int32_t y, double now)
{
    // The flash starts at the first draw, not when the line is added, so a line that waited for
    // room still flashes.
    if (!line.fShown)
        line.fShown = now;
    const double f = (now - *line.fShown) / kFlashSeconds;
    uint32_t colour = line.fColour;
    if (f < 1) {
        // After 0.15 s, f is 0.75 and the boost is 31.75, rounded to 32.
        const uint32_t boost = static_cast<uint32_t>(std::lround((1 - f) * 127));
        colour = 0xFF000000u;
        for (int shift : {16, 8, 0})
            colour |= std::min<uint32_t>(((line.fColour >> shift) & 0xFF) + boost, 255) << shift;
    }
    fFont.mDraw(surface, fBox, fBox.fLeft, y, PackTextColour(surface, colour), line.fText);
}
