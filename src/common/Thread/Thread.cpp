#include "common/Thread/Thread.h"

#include "common/Debug/CallStack.h"
#include "common/Debug/Exception.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "common/ProcessSwitches.h"
#include "common/Thread/ThreadId.h"
#include "platform/MessageBoxRequest.h"
#include "platform/ThreadPriority.h"

#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <sstream>

static_assert(tThread::kPriorityLevels == nPlatform::kThreadPriorityLevels);

namespace {

thread_local tThread* tlCurrentThread = nullptr;

// The library's own call-stack records: the text of a tCallStack, one frame a line.
std::string CaptureCallStack()
{
    std::ostringstream text;
    tCallStack(true).Print(text);
    return text.str();
}

std::string ChainCallStacks(const std::string& fresh, const std::string& callers)
{
    return fresh + tCallStack::kNextStack + "\n" + callers;
}

void CompactCallStack(std::string& record)
{
    tCallStack::FilterText(record);
}

constexpr tCallStackHooks kDefaultHooks{&CaptureCallStack, &ChainCallStacks, &CompactCallStack};

std::mutex gHooksLock;
constinit tCallStackHooks gHooks = kDefaultHooks;

tCallStackHooks Hooks()
{
    std::lock_guard<std::mutex> guard(gHooksLock);
    return gHooks;
}

nCommon::tProcessSwitches& Switches()
{
    return nCommon::ProcessSwitches();
}

}  // namespace

tThread::tThread()
{
    std::promise<uint32_t> started;
    std::future<uint32_t> id = started.get_future();
    fHandle = std::thread([this, &started] {
        tlCurrentThread = this;
        started.set_value(nThreadId::Current());
        WorkLoop();
    });
    fThreadId = id.get();
}

tThread::~tThread()
{
    Stop(kStopTimeoutMs);
    // The loop may still run an item that outlasted the wait: the object stays until
    // the loop has ended.
    if (fHandle.joinable()) {
        if (fHandle.get_id() == std::this_thread::get_id())
            fHandle.detach();
        else
            fHandle.join();
    }
}

// The locations that the thread's own checks report.
constexpr const char* kThreadSource = "Thread/Thread";
constexpr int kValidateWorkItemLine = 61;
constexpr int kValidateStoppedLine = 115;

bool tThread::Start(tWorkItem* workItem, int32_t argument)
{
    tOptexLock lock(&fLock);
    QV_VALIDATE_AT(workItem, kThreadSource, kValidateWorkItemLine);
    if (workItem == nullptr)
        return false;
    if (!fAlive.Get() || fBusy.Get())
        return false;
    fBusy.Set(true);
    fWorkItem = workItem;
    fWorkArg = argument;
    if (Switches().fThreadCallStackTracking != 0)
        RecordCaller();
    fWorkEvent.Set();
    return true;
}

void tThread::RecordCaller()
{
    fCallStack = CallerRecord();
}

std::string tThread::CallerRecord()
{
    const tCallStackHooks hooks = Hooks();
    std::string record = hooks.fCapture != nullptr ? hooks.fCapture() : std::string();
    // The caller's record changes only on the caller's own thread, which is here.
    const tThread* caller = Current();
    if (caller != nullptr && hooks.fChain != nullptr)
        record = hooks.fChain(record, caller->fCallStack);
    if (Switches().fThreadCompactCallStack != 0 && hooks.fCompact != nullptr)
        hooks.fCompact(record);
    return record;
}

void tThread::SetCallStack(std::string record)
{
    tOptexLock lock(&fLock);
    fCallStack = std::move(record);
}

void tThread::Stop(uint32_t timeoutMs)
{
    bool wait = false;
    {
        tOptexLock lock(&fLock);
        if (fAlive.Get()) {
            fAlive.Set(false);
            fWorkEvent.Set();
            wait = timeoutMs != 0 && Current() != this;
        }
    }
    // Waited for outside the lock: the loop takes it once more before it ends.
    if (wait) {
        const tWaitResult result = WaitForSingle(fDoneEvent.GetHandle(), timeoutMs);
        QV_VALIDATE_AT(result.Ready(), kThreadSource, kValidateStoppedLine);
    }
}

void tThread::WorkLoop()
{
    for (;;) {
        const tWaitResult wait = WaitForSingle(fWorkEvent.GetHandle(), Switches().fThreadIdleTimeoutMs);
        tWorkItem* item = nullptr;
        int32_t argument = 0;
        {
            tOptexLock lock(&fLock);
            if (fWorkItem != nullptr) {
                // Handed over, perhaps just as the wait timed out or the thread was
                // stopped: it runs all the same.
                item = fWorkItem;
                argument = fWorkArg;
            } else if (!fAlive.Get()) {
                break;
            } else if (!wait.Ready()) {
                Stop(0);  // idle too long
                break;
            } else {
                continue;  // a signal that carried no work
            }
        }
        Run(item, argument);
        {
            tOptexLock lock(&fLock);
            if (Switches().fThreadCallStackTracking != 0)
                fCallStack.clear();
            fWorkItem = nullptr;
            fBusy.Set(false);
        }
        if (!fAlive.Get())
            break;
    }
    fDoneEvent.Set();
}

namespace {

// The box of the message-box switch: no text, caption "Error", OK and Cancel. In a
// program with a window the main thread shows it and this thread does not wait for it;
// elsewhere it is a line on standard error.
void ShowExceptionBox()
{
    if (Switches().fThreadMessageBox != 0)
        nPlatform::ReportMessageBox(
            {"Error", "", nPlatform::tMessageButtons::kOkCancel, nPlatform::tMessageIcon::kError});
}

}  // namespace

void tThread::Run(tWorkItem* workItem, int32_t argument)
{
    if (Switches().fThreadExceptionGuard == 0) {
        workItem->Call(argument);
        return;
    }
    try {
        workItem->Call(argument);
    } catch (const nException::tBaseException& exception) {
        char text[128];
        std::snprintf(text, sizeof text, "Exception caught in tThread::Work() [Thread ID %d], and was thrown out.",
                      static_cast<int>(fThreadId));
        exception.Report(text);
        nLog::ErrorStream << nLog::EndMessage;
        ShowExceptionBox();
    } catch (...) {
        nLog::ErrorStream << "tThread::Work() [Thread ID " << fThreadId << "] unhandled exception, closing down.\n";
        if (Current() != nullptr)
            nLog::ErrorStream << Current()->GetCallStack();
        nLog::ErrorStream << nLog::EndMessage;
        nLog::ErrorStream << nLog::EndMessage;
        ShowExceptionBox();
        // Other threads still run: end without running static destructors.
        std::_Exit(1);
    }
}

std::string tThread::GetCallStack() const
{
    tOptexLock lock(&fLock);
    return fCallStack;
}

int32_t tThread::PriorityValue(uint32_t level)
{
    static constexpr int32_t kValues[kPriorityLevels] = {-15, -2, -1, 0, 1, 2, 15};
    return level < kPriorityLevels ? kValues[level] : 0;
}

bool tThread::SetPriority(uint32_t level)
{
    QV_VALIDATE(level < kPriorityLevels);
    if (level >= kPriorityLevels)
        return false;
    tOptexLock lock(&fLock);
    fPriority = PriorityValue(level);
    // While alive the loop has not ended, so the id still names this thread.
    return fAlive.Get() && nPlatform::SetThreadPriority(fThreadId, static_cast<nPlatform::tThreadPriority>(level));
}

bool tThread::operator<(const tThread& other) const
{
    const bool alive = IsAlive();
    const bool otherAlive = other.IsAlive();
    if (alive != otherAlive)
        return alive;
    return fThreadId < other.fThreadId;
}

tThread* tThread::Current()
{
    return tlCurrentThread;
}

void tThread::SetCallStackOptions(uint8_t track, uint8_t compact)
{
    Switches().fThreadCallStackTracking = track;
    Switches().fThreadCompactCallStack = compact;
}

void tThread::SetExceptionOptions(uint8_t guard, uint8_t messageBox)
{
    Switches().fThreadExceptionGuard = guard;
    Switches().fThreadMessageBox = messageBox;
}

tCallStackHooks tThread::DefaultCallStackHooks()
{
    return kDefaultHooks;
}

void tThread::SetCallStackHooks(const tCallStackHooks& hooks)
{
    std::lock_guard<std::mutex> guard(gHooksLock);
    gHooks = hooks;
}
