#pragma once
// Display modes of the system: list them once, switch the display to one of them and
// back, and walk the ones the display accepts. twDisplayMgr works over a back end (the
// window system's mode list; a fake in tests). One manager exists for the process,
// reached through gOSDisplayMgr; destroying a manager puts the desktop mode back when
// it changed it, and so does a processor fault (through the platform's fault handler).
// Failures are results (false) or an empty list; nothing is reported.
#include <cstdint>
#include <vector>

class tOSDisplayMgr {
public:
    using tModeCallback = bool (*)(int width, int height, int bitsPerPixel, void* user);

    tOSDisplayMgr() = default;
    tOSDisplayMgr(const tOSDisplayMgr&) = delete;
    tOSDisplayMgr& operator=(const tOSDisplayMgr&) = delete;
    virtual ~tOSDisplayMgr() = default;

    // Fills the list once; true when it holds modes (from this call or an earlier one).
    virtual bool mEnumerate() = 0;
    // Frees the list and restores the desktop mode when it was changed.
    virtual void mReset() = 0;
    // Applies the first listed mode of exactly that size and depth.
    virtual bool mSetMode(int width, int height, int bitsPerPixel) = 0;
    // Calls back for each listed mode the display accepts until the callback says
    // false; false when the list is empty.
    virtual bool mForEachMode(tModeCallback callback, void* user) = 0;
};

struct tDisplayModeEntry {
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    int32_t fBitsPerPixel = 0;
};

// What the manager asks of the system.
class tDisplayModeBackEnd {
public:
    virtual ~tDisplayModeBackEnd() = default;
    // The modes as the system lists them; false when it cannot.
    virtual bool mList(std::vector<tDisplayModeEntry>& modes) = 0;
    virtual bool mApply(const tDisplayModeEntry& mode) = 0;
    // Whether the system would take the mode (a test, nothing changes).
    virtual bool mTest(const tDisplayModeEntry& mode) = 0;
    // Back to the desktop's own mode.
    virtual bool mRestore() = 0;
    // The same inside a fault handler: no allocation, no locks.
    virtual void mRestoreAfterFault() = 0;
};

class twDisplayMgr : public tOSDisplayMgr {
public:
    // The back end must outlive the manager; null uses the window system's.
    explicit twDisplayMgr(tDisplayModeBackEnd* backEnd = nullptr);
    ~twDisplayMgr() override;

    bool mEnumerate() override;
    void mReset() override;
    bool mSetMode(int width, int height, int bitsPerPixel) override;
    bool mForEachMode(tModeCallback callback, void* user) override;

    bool mModeChanged() const { return fModeChanged; }
    uint32_t mModeCount() const { return static_cast<uint32_t>(fModes.size()); }

private:
    static void RestoreAfterFault(void* self);

    tDisplayModeBackEnd* fBackEnd;
    bool fModeChanged = false;
    std::vector<tDisplayModeEntry> fModes;
    int fFaultSlot = -1;
};

// The process's display manager.
extern tOSDisplayMgr* gOSDisplayMgr;

// The window system's modes: listed by SDL; a mode set is the one full-screen windows
// take (SDL changes the display only for a full-screen window).
tDisplayModeBackEnd& SystemDisplayModes();
