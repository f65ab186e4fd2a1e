#pragma once
// The debug part carries the engine's trace text to its targets, chosen by a bit mask:
// the default target, the debugger output, a serial port, the debug window, the
// second monitor (accepted, silent), the monochrome display and up to 16 log files.
// Which targets are on comes from the registry key "SOFTWARE\Merrowind\Debug" and the
// [DEBUG] section of ZPDEBUG.INI in the current folder, read once at the first print.
// The debugger output reaches standard error only once the settings show it
// ("DebuggerEnabled" not 0): a player's console gets no trace text by default, as no
// debugger watches a player's run.
#include "Vantor/Base/Part/Part.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace nPlatform {
class tSettingsStore;
}

class tDebugPart : public tPart {
public:
    // Target bits.
    static constexpr uint32_t kDefaultTarget = 1;
    static constexpr uint32_t kDebugger = 2;
    static constexpr uint32_t kComPort = 4;
    static constexpr uint32_t kWindow = 8;
    static constexpr uint32_t k2ndMonitor = 16;
    static constexpr uint32_t kMono = 32;
    static constexpr uint32_t kFirstLogFile = 64;  // log file i is kFirstLogFile << i
    static constexpr int kMaxLogFiles = 16;
    static constexpr uint32_t kDeviceMask = 63;

    // Sends a NUL-terminated text to the targets of mask.
    virtual void mPrint(const char* text, uint32_t mask) = 0;
    // Bit of the log file opened under name (the same bit when it is open already), 0
    // when none could be opened.
    virtual uint32_t mOpenLog(const char* name, bool append, bool create) = 0;
    virtual void mCloseLogByBit(uint32_t bit) = 0;
    virtual void mCloseLog(const char* name) = 0;

    static tDebugPart* Instance() { return mFindKind<tDebugPart>(fInstanceCache); }
    static bool IsAvailable() { return mProbe<tDebugPart>(fInstanceCache); }

    // Test support: while a capture is set, every text that reaches mPrint goes to it,
    // with the mask it was sent with, instead of to the targets (settings are not
    // read). An empty function removes the capture. Typical use in a test:
    //     tPart::tRegistrySandbox sandbox;
    //     twDebugPart debug;
    //     tPart::mSelectAll(); tPart::mStartAll();
    //     tDebugPart::tCaptureText capture;   // ... capture.mText()
    using tCaptureFn = std::function<void(std::string_view text, uint32_t mask)>;
    static void mSetCapture(tCaptureFn capture);

    // Collects every printed text into one string for its lifetime.
    class tCaptureText {
    public:
        tCaptureText();
        ~tCaptureText();
        tCaptureText(const tCaptureText&) = delete;
        tCaptureText& operator=(const tCaptureText&) = delete;

        std::string mText() const;
        void mClear();

    private:
        mutable std::mutex fLock;
        std::string fText;
    };

protected:
    // Hands text to the capture when one is set; true when it took it.
    static bool mCaptured(std::string_view text, uint32_t mask);

private:
    static inline constinit tPart* fInstanceCache = nullptr;
};

class tDbgTarget;
class tWinDbg;
class tWin32Mono;
class tWinComPort;
class tWinDbgFile;

// The debug part of this platform. Targets are created silent and set themselves up
// at their first write.
class twDebugPart : public tDebugPart {
public:
    // registry: the registry stand-in to read (null: the process's own store);
    // iniFolder: the folder that holds ZPDEBUG.INI (empty: the current folder).
    explicit twDebugPart(nPlatform::tSettingsStore* registry = nullptr, std::string iniFolder = {});
    ~twDebugPart() override;

    bool mWantsToRun() override { return true; }
    bool mReadyToStart() override { return true; }
    void mStart() override {}
    void mStop() override {}

    void mPrint(const char* text, uint32_t mask) override;
    uint32_t mOpenLog(const char* name, bool append, bool create) override;
    void mCloseLogByBit(uint32_t bit) override;
    void mCloseLog(const char* name) override;

    // Initially every bit except 4, 8, 16 and 32.
    uint32_t mGetEnabledMask() const { return fEnabledMask; }
    uint32_t mGetDefaultBit() const { return fDefaultBit; }
    // Whether the debugger output is shown on standard error.
    bool mShowsDebugger() const { return fShowsDebugger; }
    bool mSettingsLoaded() const { return fSettingsLoaded; }
    // Loads the settings now when they are not loaded yet (the first print does it).
    void mLoadSettingsOnce();

    tWin32Mono* mMonoTarget() { return fMono.get(); }
    tWinComPort* mComPortTarget() { return fComPort.get(); }
    tWinDbgFile* mLogTarget(int index) { return fLogFiles[index].get(); }
    // The process-wide window target, while a debug part exists.
    static tWinDbg* WindowTarget();

    // Process-wide serial settings (initially port 0 and 19200 baud).
    static int32_t SerialPortNumber();
    static uint32_t SerialSpeed();
    // The debug part that exists now, or null.
    static twDebugPart* Current();
    // Test support: puts the process-wide serial settings back to their start values.
    static void ResetProcessState();

    // Rounds a requested speed up to the first supported one (above 128000: 256000).
    static uint32_t RoundBaud(uint32_t requested);
    // Bit of a target name of the settings ("Default", "Debugger", "ComPort", "Window",
    // "2ndMonitor", "mono"; case-insensitive); 0 for any other name.
    static uint32_t TargetBitOfName(std::string_view name);

private:
    void mWriteTarget(uint32_t bit, const char* text);

    nPlatform::tSettingsStore* fRegistry;
    std::string fIniFolder;
    std::recursive_mutex fPrintLock;
    std::unique_ptr<tWin32Mono> fMono;
    std::unique_ptr<tWinComPort> fComPort;
    std::unique_ptr<tWinDbgFile> fLogFiles[kMaxLogFiles];
    uint32_t fEnabledMask;
    uint32_t fDefaultBit;
    bool fShowsDebugger = false;
    bool fSettingsLoaded;
};
