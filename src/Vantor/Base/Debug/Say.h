#pragma once
// A trace channel: formats printf-style text, filters it by a level threshold, a
// repeat divider and an enable switch, puts an optional prefix before it (name, level,
// indentation) and hands it to the debug part with the channel's target mask. Printing
// never throws: before a debug part has started (or after it stopped) the text is dropped.
#include <cstdint>

class tSay {
public:
    static constexpr int kNameSize = 80;    // 79 characters and the NUL
    static constexpr int kTextSize = 1024;  // formatted text: 1023 characters and the NUL
    static constexpr int kPrefixSize = 512;

    // name may be null (the empty name); targets are the debug part's target bits.
    tSay(const char* name, uint32_t targets);
    tSay(const tSay&) = delete;
    tSay& operator=(const tSay&) = delete;
    virtual ~tSay();

    // The filtered print.
    void mSay(int32_t level, const char* text);
    // Formats and prints at level 0.
    void mPrintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void mPrintfLevel(int32_t level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Formats and sends with the channel's mask, without filter or prefix.
    static void mPrintfRaw(const tSay& say, const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Sets the master switch; only the first call in a process counts.
    static void mSetMasterOnOff(bool on);
    static void mSetShowName(bool show);
    static void mSetShowLevel(bool show);

    void mSetEnabled(bool enabled) { fEnabled = enabled; }
    void mSetLevel(int32_t threshold) { fLevel = threshold; }
    void mSetPadChar(char pad) { fPadChar = pad; }
    void mSetIndent(int32_t indent) { fIndent = indent; }
    // Adds change to the indentation (not below 0) and returns it.
    int32_t mAddIndent(int32_t change);
    // Prints the (n+1)-th call, then every (n+1)-th after it; 0 prints every call.
    void mSetEvery(int32_t n);
    // Add or clear the device bits (1 to 32) of mask; log-file bits stay as they are.
    void mAddTargets(uint32_t mask);
    void mRemoveTargets(uint32_t mask);

    // Opens the channel's own log file (an existing file is replaced); false when it
    // cannot be opened. mCloseLog closes it; its bit stays in the target mask.
    bool mOpenLog(const char* name);
    bool mCloseLog();

    const char* mGetName() const { return fName; }
    uint32_t mGetTargets() const { return fTargets; }
    uint32_t mGetLogBit() const { return fLogBit; }
    int32_t mGetIndent() const { return fIndent; }

    static int32_t LiveCount();
    // Test support: the master and prefix switches back to their start values.
    static void ResetSwitches();

private:
    void mSend(const char* text) const;

    char fName[kNameSize];
    int32_t fLevel = 0;
    char fPadChar = ' ';
    int32_t fIndent = 0;
    int32_t fEvery = 0;
    int32_t fCountdown = 0;
    uint32_t fTargets;
    uint32_t fLogBit = 0;
    bool fEnabled = true;
};

// The channel named "Global Say" (default target).
extern tSay gGlobalSay;
