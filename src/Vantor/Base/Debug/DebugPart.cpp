/*
 * Carries a trace text from mPrint to the targets its bit mask names. mPrint first offers the text
 * to the capture, then loads the settings if this is the first print, and passes on the bits that
 * are both asked for and enabled. The registry is read before the INI file, so valid INI numbers
 * and names replace the registry's while switches only add up. The current part, the window
 * target, the serial settings and the capture are process-wide, while the mask, the default bit
 * and the log files belong to the part. fPrintLock guards printing, loading and the log files; the
 * capture has its own lock.
 */
#include "Vantor/Base/Debug/DebugPart.h"

#include "Vantor/Base/Debug/DebugTargets.h"
#include "platform/DebugOutput.h"
#include "platform/FileNames.h"
#include "platform/Folders.h"
#include "platform/ProfileFile.h"
#include "platform/SettingsStore.h"
#include "platform/TextCase.h"

#include <atomic>
#include <ctime>

namespace {

constexpr const char* kRegistryKey = "SOFTWARE\\Merrowind\\Debug";
constexpr const char* kIniName = "ZPDEBUG.INI";
constexpr const char* kIniSection = "DEBUG";
constexpr int32_t kStartPort = 0;
constexpr uint32_t kStartSpeed = 19200;

// Set at the end of the constructor. mPrint and mOpenLog do nothing while it is null.
std::atomic<twDebugPart*> gCurrent{nullptr};
std::unique_ptr<tWinDbg> gWindow;
// Ports run from 1 to 4, so 0 means that no port was chosen. Both values outlive the part that
// loaded them.
std::atomic<int32_t> gSerialPort{kStartPort};
std::atomic<uint32_t> gSerialSpeed{kStartSpeed};

std::mutex gCaptureLock;
tDebugPart::tCaptureFn gCapture;
// Mirrors whether gCapture is set, so that a print without a capture need not take gCaptureLock.
std::atomic<bool> gCapturing{false};

// An INI number counts when it is neither 0 nor the default -1.
bool Counts(uint32_t value)
{
    // A missing key comes back as -1, which is 4294967295 once held unsigned, and so fails the
    // upper bound; 7 counts as on.
    return value >= 1 && value <= 4294967294u;
}

uint32_t LogBit(int index)
{
    // Index 0 gives 64 and index 15 gives 2097152.
    return tDebugPart::kFirstLogFile << index;
}

}  // namespace

// ---- capture ----

void tDebugPart::mSetCapture(tCaptureFn capture)
{
    std::lock_guard<std::mutex> lock(gCaptureLock);
    gCapture = std::move(capture);
    gCapturing = static_cast<bool>(gCapture);
}

bool tDebugPart::mCaptured(std::string_view text, uint32_t mask)
{
    if (!gCapturing)
        return false;
    std::lock_guard<std::mutex> lock(gCaptureLock);
    // Asked again under the lock, because the capture may have been removed since gCapturing was
    // read.
    if (!gCapture)
        return false;
    // Runs with gCaptureLock held, and that mutex is not recursive: a capture function must
    // neither print nor set another capture.
    gCapture(text, mask);
    return true;
}

tDebugPart::tCaptureText::tCaptureText()
{
    mSetCapture([this](std::string_view text, uint32_t) {
        std::lock_guard<std::mutex> lock(fLock);
        fText.append(text);
    });
}

tDebugPart::tCaptureText::~tCaptureText()
{
    // Takes gCaptureLock, so a capture call still running on another thread ends before fText goes
    // away. It removes whichever capture is set at that moment.
    mSetCapture({});
}

std::string tDebugPart::tCaptureText::mText() const
{
    std::lock_guard<std::mutex> lock(fLock);
    return fText;
}

void tDebugPart::tCaptureText::mClear()
{
    std::lock_guard<std::mutex> lock(fLock);
    fText.clear();
}

// ---- twDebugPart ----

twDebugPart::twDebugPart(nPlatform::tSettingsStore* registry, std::string iniFolder)
    : fRegistry(registry),
      fIniFolder(std::move(iniFolder)),
      fMono(std::make_unique<tWin32Mono>()),
      fComPort(std::make_unique<tWinComPort>()),
      fEnabledMask(~(kComPort | kWindow | k2ndMonitor | kMono)),
      fDefaultBit(0),
      fSettingsLoaded(false)
{
    gWindow = std::make_unique<tWinDbg>();
    for (auto& file : fLogFiles)
        file = std::make_unique<tWinDbgFile>();
    gCurrent = this;
}

twDebugPart::~twDebugPart()
{
    // The window target belongs to the current debug part.
    twDebugPart* self = this;
    // Clears only its own entry: when a newer part has taken over, the exchange fails and that
    // part keeps its window. The exchange may overwrite its first argument, hence the local copy
    // of this.
    if (gCurrent.compare_exchange_strong(self, nullptr))
        gWindow.reset();
}

int32_t twDebugPart::SerialPortNumber()
{
    return gSerialPort;
}

uint32_t twDebugPart::SerialSpeed()
{
    return gSerialSpeed;
}

twDebugPart* twDebugPart::Current()
{
    return gCurrent;
}

tWinDbg* twDebugPart::WindowTarget()
{
    return gWindow.get();
}

void twDebugPart::ResetProcessState()
{
    gSerialPort = kStartPort;
    gSerialSpeed = kStartSpeed;
}

uint32_t twDebugPart::RoundBaud(uint32_t requested)
{
    static constexpr uint32_t kSpeeds[] = {110,   300,   600,   1200,  2400,  4800,   9600,
                                           14400, 19200, 38400, 56000, 57600, 115200, 128000};
    // The table must stay in ascending order, as the first speed not below the request wins: 20000
    // passes 19200 and gives 38400, and 0 gives 110.
    for (uint32_t speed : kSpeeds)
        if (requested <= speed)
            return speed;
    return 256000;
}

uint32_t twDebugPart::TargetBitOfName(std::string_view name)
{
    static constexpr std::pair<const char*, uint32_t> kNames[] = {{"Default", kDefaultTarget}, {"Debugger", kDebugger},
                                                                  {"ComPort", kComPort},       {"Window", kWindow},
                                                                  {"2ndMonitor", k2ndMonitor}, {"mono", kMono}};
    for (const auto& [text, bit] : kNames)
        if (nPlatform::EqualNoCase(name, text))
            return bit;
    return 0;
}

void twDebugPart::mLoadSettingsOnce()
{
    // mPrint calls this with the lock already held, which is why the mutex is recursive.
    std::lock_guard<std::recursive_mutex> lock(fPrintLock);
    if (fSettingsLoaded)
        return;
    fSettingsLoaded = true;

    // The registry values.
    nPlatform::tSettingsStore& registry = fRegistry ? *fRegistry : nPlatform::tSettingsStore::Instance();
    // A missing value reads as 0, the same as switched off.
    auto dword = [&](const char* value) { return registry.GetDword(kRegistryKey, value).value_or(0); };
    uint32_t port = dword("ComPortNumber");
    if (dword("ComPortEnabled") != 0 && port >= 1 && port <= 4) {
        gSerialPort = static_cast<int32_t>(port);
        // Without a baud value the speed stays as it was.
        if (auto baud = registry.GetDword(kRegistryKey, "ComPortBaud"))
            gSerialSpeed = RoundBaud(*baud);
        fEnabledMask |= kComPort;
    }
    if (dword("WindowEnabled") != 0)
        fEnabledMask |= kWindow;
    if (dword("MonoEnabled") != 0)
        fEnabledMask |= kMono;
    if (dword("2ndMonitorEnabled") != 0)
        fEnabledMask |= k2ndMonitor;
    // The debugger bit is in the mask from the start; this separate flag decides whether its text
    // is shown.
    if (dword("DebuggerEnabled") != 0)
        fShowsDebugger = true;
    // An unknown name stores 0, which sends default prints nowhere, while an empty one leaves the
    // bit alone.
    if (auto name = registry.GetString(kRegistryKey, "Default"); name && !name->empty())
        fDefaultBit = TargetBitOfName(*name);

    // The [DEBUG] keys of the INI file in the current folder; they only add.
    std::string folder = fIniFolder.empty() ? nPlatform::CurrentFolder() : fIniFolder;
    std::string ini = nPlatform::ResolveFileName(kIniName, folder);
    auto number = [&](const char* key) { return nPlatform::GetProfileInt(ini, kIniSection, key, -1); };
    uint32_t iniPort = number("ComPortNumber");
    // Port and speed are taken only together with the switch. With ComPortEnabled=0, an INI port
    // of 3 does not replace a registry port of 2.
    if (Counts(number("ComPortEnabled")) && iniPort >= 1 && iniPort <= 4) {
        gSerialPort = static_cast<int32_t>(iniPort);
        if (uint32_t baud = number("ComPortBaud"); Counts(baud))
            gSerialSpeed = RoundBaud(baud);
        fEnabledMask |= kComPort;
    }
    if (Counts(number("WindowEnabled")))
        fEnabledMask |= kWindow;
    if (Counts(number("MonoEnabled")))
        fEnabledMask |= kMono;
    if (Counts(number("2ndMonitorEnabled")))
        fEnabledMask |= k2ndMonitor;
    if (Counts(number("DebuggerEnabled")))
        fShowsDebugger = true;
    if (std::string name = nPlatform::GetProfileString(ini, kIniSection, "Default", ""); !name.empty())
        fDefaultBit = TargetBitOfName(name);
}

void twDebugPart::mWriteTarget(uint32_t bit, const char* text)
{
    // Expects a single bit. 0 and kDefaultTarget itself end in the default branch, so a default
    // named "Default" prints nothing instead of looping.
    switch (bit) {
    case kDebugger:
        if (fShowsDebugger)
            nPlatform::DebuggerOutput(text);
        break;
    case kComPort:
        fComPort->mWrite(text);
        break;
    case kWindow:
        if (gWindow)
            gWindow->mWrite(text);
        break;
    case kMono:
        fMono->mWrite(text);
        break;
    default:  // the second monitor and unknown bits print nothing
        break;
    }
}

void twDebugPart::mPrint(const char* text, uint32_t mask)
{
    if (!text || !Current())
        return;
    // Comes before the settings are loaded, so a captured text leaves them unread.
    if (mCaptured(text, mask))
        return;
    std::lock_guard<std::recursive_mutex> lock(fPrintLock);
    mLoadSettingsOnce();
    uint32_t enabled = fEnabledMask & mask;
    // The default target must be enabled too: a default of 8 with the window off gives 0. A text
    // sent to both the default and that target's own bit is written twice.
    if (enabled & kDefaultTarget)
        mWriteTarget(fDefaultBit & fEnabledMask, text);
    for (uint32_t bit = kDebugger; bit <= kMono; bit <<= 1)
        if (enabled & bit)
            mWriteTarget(bit, text);
    for (int i = 0; i < kMaxLogFiles; ++i)
        if ((enabled & LogBit(i)) && fLogFiles[i])
            fLogFiles[i]->mWrite(text);
}

uint32_t twDebugPart::mOpenLog(const char* name, bool append, bool create)
{
    if (!name || !Current())
        return 0;
    std::lock_guard<std::recursive_mutex> lock(fPrintLock);
    // A name that is already open keeps its bit and its file; append and create are not looked at.
    for (int i = 0; i < kMaxLogFiles; ++i)
        if (fLogFiles[i]->mIsOpen() && nPlatform::EqualNoCase(fLogFiles[i]->mName(), name))
            return LogBit(i);
    for (int i = 0; i < kMaxLogFiles; ++i) {
        tWinDbgFile& file = *fLogFiles[i];
        // A failed open moves on to the next free slot, so a path that cannot be opened is tried
        // in all of them before 0 is returned.
        if (file.mIsOpen() || !file.mOpen(name, append, create))
            continue;
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char header[96];
        std::snprintf(header, sizeof header, "== Log file opened at %02d:%02d:%02d on %d/%d/%d ==\n", local.tm_hour,
                      local.tm_min, local.tm_sec, local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
        file.mWrite(header);
        return LogBit(i);
    }
    return 0;
}

void twDebugPart::mCloseLogByBit(uint32_t bit)
{
    std::lock_guard<std::recursive_mutex> lock(fPrintLock);
    // Compares the whole value, not single bits: 192, the sum of the first two log bits, closes
    // neither.
    for (int i = 0; i < kMaxLogFiles; ++i)
        if (bit == LogBit(i))
            fLogFiles[i]->mClose();
}

void twDebugPart::mCloseLog(const char* name)
{
    if (!name)
        return;
    std::lock_guard<std::recursive_mutex> lock(fPrintLock);
    for (auto& file : fLogFiles)
        if (file->mIsOpen() && nPlatform::EqualNoCase(file->mName(), name))
            file->mClose();
}
