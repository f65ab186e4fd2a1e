#include "common/Thread/Optex.h"

#include "common/Debug/Validate.h"
#include "common/ProcessSwitches.h"
#include "platform/CpuPause.h"
#include "platform/ProcessThreads.h"
#include "platform/ThreadId.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

namespace {

constexpr std::size_t kNameBufferSize = 100;

bool IsSingleProcessor()
{
    auto& flag = nCommon::ProcessSwitches().fSingleProcessor;
    uint32_t value = flag.load(std::memory_order_relaxed);
    if (value == nCommon::tProcessSwitches::kProcessorsUnknown) {
        value = std::thread::hardware_concurrency() == 1 ? 1u : 0u;
        flag.store(value, std::memory_order_relaxed);
    }
    return value == 1;
}

std::string NarrowName(bool wideName, const void* name)
{
    if (!wideName)
        return static_cast<const char*>(name);
    // UTF-16 to UTF-8.
    std::string result;
    for (const char16_t* p = static_cast<const char16_t*>(name); *p != 0; ++p) {
        uint32_t c = *p;
        if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        }
        if (c < 0x80) {
            result += static_cast<char>(c);
        } else if (c < 0x800) {
            result += static_cast<char>(0xC0 | (c >> 6));
            result += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            result += static_cast<char>(0xE0 | (c >> 12));
            result += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            result += static_cast<char>(0xF0 | (c >> 18));
            result += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            result += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return result;
}

// The prefixed name as it fits the 100-character buffer.
std::string PrefixedName(const char* prefix, const std::string& name)
{
    char buffer[kNameBufferSize];
    std::snprintf(buffer, sizeof buffer, "%s%s", prefix, name.c_str());
    return buffer;
}

// The semaphore of an unnamed lock is made by the first thread that must wait or wake a
// waiter; a thread that loses the race to install its own closes it again.
nPlatform::tSemaphore EventOf(nPlatform::tSemaphore& slot)
{
    std::atomic_ref<nPlatform::tSemaphore> event(slot);
    nPlatform::tSemaphore current = event.load(std::memory_order_acquire);
    if (current != nullptr)
        return current;
    nPlatform::tSemaphore made = nPlatform::CreateLocalSemaphore();
    QV_VALIDATE(made != nullptr);
    if (event.compare_exchange_strong(current, made, std::memory_order_acq_rel, std::memory_order_acquire))
        return made;
    nPlatform::CloseSemaphore(made);
    return current;
}

}  // namespace

tOptex::tOptex(uint32_t spinCount)
{
    Init(spinCount, false, nullptr);
}

tOptex::~tOptex()
{
    if (fFileMapping == nullptr && fShared != nullptr && IsOwnedByCurrentThread())
        Leave();
    Release();
}

void tOptex::Release()
{
    nPlatform::CloseSemaphore(fEvent);
    if (fFileMapping != nullptr)
        nPlatform::CloseSharedMapping(fFileMapping);
    fEvent = nullptr;
    fFileMapping = nullptr;
    fShared = nullptr;
}

void tOptex::Init(uint32_t spinCount, bool wideName, const void* name)
{
    IsSingleProcessor();
    Release();
    if (name != nullptr) {
        const std::string narrow = NarrowName(wideName, name);
        nPlatform::tSemaphore event = nPlatform::OpenNamedSemaphore(PrefixedName("Optex_Event_", narrow));
        nPlatform::tSharedMapping mapping =
            event != nullptr ? nPlatform::OpenSharedMapping(PrefixedName("Optex_MMF_", narrow), sizeof(tOptexShared))
                             : nullptr;
        QV_VALIDATE(event != nullptr && mapping != nullptr);
        if (event != nullptr && mapping != nullptr) {
            fEvent = event;
            fFileMapping = mapping;
            fShared = static_cast<tOptexShared*>(nPlatform::SharedMappingView(mapping));
        } else {
            // Fall back to a lock of this process alone.
            nPlatform::CloseSemaphore(event);
        }
    }
    // An unnamed lock's record starts free; it makes its semaphore on first contention
    // (EventOf).
    if (fShared == nullptr) {
        for (std::atomic<uint32_t>* field : {&fLocal.fSpinCount, &fLocal.fOwnerThreadId})
            field->store(0, std::memory_order_relaxed);
        for (std::atomic<int32_t>* field : {&fLocal.fLockCount, &fLocal.fRecursionCount})
            field->store(0, std::memory_order_relaxed);
        fShared = &fLocal;
    }
    SetSpinCount(spinCount);
}

void tOptex::SetSpinCount(uint32_t spinCount)
{
    if (!IsSingleProcessor())
        fShared->fSpinCount.exchange(spinCount);
}

uint32_t tOptex::GetSpinCount() const
{
    return fShared->fSpinCount.load(std::memory_order_relaxed);
}

[[gnu::always_inline]] inline void tOptex::TakeOwnership(uint32_t threadId)
{
    fShared->fOwnerThreadId.store(threadId, std::memory_order_relaxed);
    fShared->fRecursionCount.store(1, std::memory_order_relaxed);
}

// While the process has one thread, no other thread can see an unnamed lock's record,
// so plain updates stand in for the atomic ones (a named record is shared with other
// processes and is always updated atomically).
[[gnu::always_inline]] inline bool tOptex::IsAlone() const
{
    return fFileMapping == nullptr && nPlatform::IsSingleThreadedProcess();
}

[[gnu::always_inline]] inline int32_t tOptex::AddToLockCount(int32_t delta, std::memory_order order, bool alone)
{
    std::atomic<int32_t>& count = fShared->fLockCount;
    if (alone) {
        const int32_t result = count.load(std::memory_order_relaxed) + delta;
        count.store(result, std::memory_order_relaxed);
        return result;
    }
    return count.fetch_add(delta, order) + delta;
}

// Only the owner finds its own id in the record (it clears it before it lets go), so a
// plain look at the owner decides a re-enter, and the recursion count, which only the
// owner touches, needs no atomic update.
[[gnu::always_inline]] inline bool tOptex::TryEnterAs(uint32_t threadId)
{
    tOptexShared& shared = *fShared;
    const bool alone = IsAlone();
    if (shared.fOwnerThreadId.load(std::memory_order_relaxed) == threadId) {
        AddToLockCount(1, std::memory_order_relaxed, alone);
        shared.fRecursionCount.store(shared.fRecursionCount.load(std::memory_order_relaxed) + 1,
                                     std::memory_order_relaxed);
        return true;
    }
    if (alone && shared.fLockCount.load(std::memory_order_relaxed) == 0) {
        shared.fLockCount.store(1, std::memory_order_relaxed);
        TakeOwnership(threadId);
        return true;
    }
    int32_t expected = 0;
    if (shared.fLockCount.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
        TakeOwnership(threadId);
        return true;
    }
    return SpinToEnter(threadId);
}

// Each unit of spin is one more look; only a look that finds the lock free tries the
// compare-exchange again, so waiters do not fight over the line the owner needs for its
// leave.
bool tOptex::SpinToEnter(uint32_t threadId)
{
    tOptexShared& shared = *fShared;
    uint32_t spin = shared.fSpinCount.load(std::memory_order_relaxed);
    for (;;) {
        do {
            if (spin == 0)
                return false;
            --spin;
            nPlatform::CpuPause();
        } while (shared.fLockCount.load(std::memory_order_relaxed) != 0);
        int32_t expected = 0;
        if (shared.fLockCount.compare_exchange_strong(expected, 1, std::memory_order_acquire,
                                                      std::memory_order_relaxed)) {
            TakeOwnership(threadId);
            return true;
        }
    }
}

bool tOptex::TryEnter()
{
    return TryEnterAs(nPlatform::CurrentThreadId());
}

void tOptex::Enter()
{
    const uint32_t threadId = nPlatform::CurrentThreadId();
    if (TryEnterAs(threadId))
        return;
    if (fShared->fLockCount.fetch_add(1, std::memory_order_acquire) + 1 == 1) {
        TakeOwnership(threadId);
        return;
    }
    while (!nPlatform::WaitSemaphore(EventOf(fEvent))) {
        // Only a broken semaphore fails; not taking the lock would break exclusion.
        nPlatform::CpuPause();
    }
    std::atomic_thread_fence(std::memory_order_acquire);
    TakeOwnership(threadId);
}

void tOptex::Leave()
{
    tOptexShared& shared = *fShared;
    // A leave by a thread that does not hold the lock takes it first, so the net hold
    // is unchanged.
    if (shared.fOwnerThreadId.load(std::memory_order_relaxed) != nPlatform::CurrentThreadId())
        Enter();
    const bool alone = IsAlone();
    const int32_t recursion = shared.fRecursionCount.load(std::memory_order_relaxed) - 1;
    shared.fRecursionCount.store(recursion, std::memory_order_relaxed);
    if (recursion > 0) {
        AddToLockCount(-1, std::memory_order_relaxed, alone);
        return;
    }
    shared.fOwnerThreadId.store(0, std::memory_order_relaxed);
    if (AddToLockCount(-1, std::memory_order_release, alone) > 0)
        nPlatform::PostSemaphore(EventOf(fEvent));
}

bool tOptex::IsOwnedByCurrentThread() const
{
    return fShared->fOwnerThreadId.load(std::memory_order_relaxed) == nPlatform::CurrentThreadId();
}
