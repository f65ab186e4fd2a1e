/*
 * Turns a channel's printf-style calls into at most two prints on the debug part: the prefix, then
 * the text, both with the channel's target mask. Formatted calls fill a local buffer and go
 * through mSay, which applies the switches, threshold and divider; the raw form goes straight to
 * mSend. The master and prefix switches are atomics shared by the whole process, while the other
 * settings belong to the channel and have no lock.
 */
#include "Vantor/Base/Debug/Say.h"

#include "Vantor/Base/Debug/DebugPart.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Constant initialisation makes these ready before the constructor of any global channel, in
// whichever file, counts itself.
constinit std::atomic<int32_t> gLiveCount{0};
constinit std::atomic<bool> gMasterFirstSetting{true};
constinit std::atomic<bool> gMaster{true};
constinit std::atomic<bool> gShowName{true};
constinit std::atomic<bool> gShowLevel{true};

constexpr uint32_t kMasterReportMask = 22;  // debugger, serial port, second monitor

// Each call formats into its own buffer, so channels on several threads keep apart.
struct tText {
    char fText[tSay::kTextSize];
};

void Format(tText& out, const char* format, va_list args)
{
    // A negative result means a formatting error, and the text becomes empty.
    if (std::vsnprintf(out.fText, sizeof out.fText, format, args) < 0)
        out.fText[0] = '\0';
}

}  // namespace

tSay gGlobalSay("Global Say", tDebugPart::kDefaultTarget);

tSay::tSay(const char* name, uint32_t targets) : fTargets(targets)
{
    std::snprintf(fName, sizeof fName, "%s", name ? name : "");
    ++gLiveCount;
}

tSay::~tSay()
{
    --gLiveCount;
}

int32_t tSay::LiveCount()
{
    return gLiveCount;
}

void tSay::ResetSwitches()
{
    gMasterFirstSetting = true;
    gMaster = true;
    gShowName = true;
    gShowLevel = true;
}

void tSay::mSend(const char* text) const
{
    // A trace line never throws: without a started debug part it is dropped.
    if (tDebugPart::IsAvailable())
        tDebugPart::Instance()->mPrint(text, fTargets);
}

void tSay::mSay(int32_t level, const char* text)
{
    if (!gMaster || !fEnabled || fLevel > level)
        return;
    // Calls filtered out above do not count. With fEvery 2 the countdown goes 1, 0, -1: two calls
    // are dropped, the third prints and sets it back to 2. A negative fEvery is below zero at
    // once, so each call prints.
    if (fEvery != 0) {
        if (--fCountdown >= 0)
            return;
        fCountdown = fEvery;
    }
    char prefix[kPrefixSize];
    int length = 0;
    prefix[0] = '\0';
    // snprintf returns the length it wanted, not what it wrote; the clamp keeps length on the
    // terminating NUL, so the next append stays inside the buffer.
    auto append = [&](const char* format, auto value) {
        int n = std::snprintf(prefix + length, sizeof prefix - static_cast<size_t>(length), format, value);
        if (n > 0)
            length = std::min(length + n, kPrefixSize - 1);
    };
    if (gShowName)
        append("(%8s)", fName);
    if (gShowLevel)
        append("<%5d> ", level);
    if (fIndent > 0) {
        // After a 17-character name and level prefix, at most 494 pad characters fit.
        int pad = std::min(fIndent, kPrefixSize - 1 - length);
        std::memset(prefix + length, static_cast<unsigned char>(fPadChar), static_cast<size_t>(pad));
        length += pad;
        prefix[length] = '\0';
    }
    if (length > 0)
        mSend(prefix);
    mSend(text ? text : "");
}

void tSay::mPrintf(const char* format, ...)
{
    tText text;
    va_list args;
    va_start(args, format);
    Format(text, format, args);
    va_end(args);
    mSay(0, text.fText);
}

void tSay::mPrintfLevel(int32_t level, const char* format, ...)
{
    tText text;
    va_list args;
    va_start(args, format);
    Format(text, format, args);
    va_end(args);
    mSay(level, text.fText);
}

void tSay::mPrintfRaw(const tSay& say, const char* format, ...)
{
    tText text;
    va_list args;
    va_start(args, format);
    Format(text, format, args);
    va_end(args);
    say.mSend(text.fText);
}

void tSay::mSetMasterOnOff(bool on)
{
    bool first = true;
    // The exchange lets exactly one caller win, even when threads race. Later calls change nothing
    // and are reported directly, past the channel filters.
    if (gMasterFirstSetting.compare_exchange_strong(first, false)) {
        gMaster = on;
        return;
    }
    if (tDebugPart::IsAvailable())
        tDebugPart::Instance()->mPrint("tSay::mSetMasterOnOff(): Can only be called once\n", kMasterReportMask);
}

void tSay::mSetShowName(bool show)
{
    gShowName = show;
}

void tSay::mSetShowLevel(bool show)
{
    gShowLevel = show;
}

int32_t tSay::mAddIndent(int32_t change)
{
    fIndent = std::max(0, fIndent + change);
    return fIndent;
}

void tSay::mSetEvery(int32_t n)
{
    fEvery = n;
    fCountdown = n;
}

void tSay::mAddTargets(uint32_t mask)
{
    fTargets |= mask & tDebugPart::kDeviceMask;
}

void tSay::mRemoveTargets(uint32_t mask)
{
    fTargets &= ~(mask & tDebugPart::kDeviceMask);
}

bool tSay::mOpenLog(const char* name)
{
    // The old file is closed first, so its bit is free again. If the new open fails, the channel
    // is left without a log.
    if (fLogBit != 0)
        mCloseLog();
    uint32_t bit = tDebugPart::Instance()->mOpenLog(name, false, true);
    if (bit == 0)
        return false;
    fLogBit = bit;
    fTargets |= bit;
    return true;
}

bool tSay::mCloseLog()
{
    if (fLogBit == 0)
        return false;
    tDebugPart::Instance()->mCloseLogByBit(fLogBit);
    fLogBit = 0;
    return true;
}
