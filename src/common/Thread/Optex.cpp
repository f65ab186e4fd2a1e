#include "common/Thread/Optex.h"

#include "common/Debug/Validate.h"
#include "common/ProcessSwitches.h"
#include "common/Thread/NamedShared.h"
#include "common/Thread/ThreadId.h"

#include <cerrno>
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
    if (fFileMapping != nullptr) {
        nNamedShared::CloseSemaphore(fEvent);
        nNamedShared::CloseMapping(fFileMapping, sizeof(tOptexShared));
    } else if (fShared != nullptr) {
        sem_destroy(&fLocalEvent);
        delete fShared;
    }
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
        sem_t* event = nNamedShared::OpenSemaphore(PrefixedName("Optex_Event_", narrow));
        void* view = event != nullptr ? nNamedShared::OpenMapping(PrefixedName("Optex_MMF_", narrow),
                                                                  sizeof(tOptexShared))
                                      : nullptr;
        QV_VALIDATE(event != nullptr && view != nullptr);
        if (event != nullptr && view != nullptr) {
            fEvent = event;
            fFileMapping = view;
            fShared = static_cast<tOptexShared*>(view);
        } else {
            // Fall back to a lock of this process alone.
            nNamedShared::CloseSemaphore(event);
        }
    }
    if (fShared == nullptr) {
        sem_init(&fLocalEvent, 0, 0);
        fEvent = &fLocalEvent;
        fShared = new tOptexShared{};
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

void tOptex::TakeOwnership(uint32_t threadId)
{
    fShared->fOwnerThreadId.store(threadId, std::memory_order_relaxed);
    fShared->fRecursionCount.store(1, std::memory_order_relaxed);
}

bool tOptex::TryEnter()
{
    const uint32_t threadId = nThreadId::Current();
    uint32_t spin = fShared->fSpinCount.load(std::memory_order_relaxed);
    for (;;) {
        int32_t expected = 0;
        if (fShared->fLockCount.compare_exchange_strong(expected, 1, std::memory_order_acquire,
                                                        std::memory_order_relaxed)) {
            TakeOwnership(threadId);
            return true;
        }
        if (fShared->fOwnerThreadId.load(std::memory_order_relaxed) == threadId) {
            fShared->fLockCount.fetch_add(1, std::memory_order_relaxed);
            fShared->fRecursionCount.fetch_add(1, std::memory_order_relaxed);
            return true;
        }
        if (spin == 0)
            return false;
        --spin;
    }
}

void tOptex::Enter()
{
    if (TryEnter())
        return;
    const uint32_t threadId = nThreadId::Current();
    if (fShared->fLockCount.fetch_add(1, std::memory_order_acquire) + 1 == 1) {
        TakeOwnership(threadId);
        return;
    }
    if (fShared->fOwnerThreadId.load(std::memory_order_relaxed) == threadId) {
        fShared->fRecursionCount.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    while (sem_wait(fEvent) != 0 && errno == EINTR) {
    }
    std::atomic_thread_fence(std::memory_order_acquire);
    TakeOwnership(threadId);
}

void tOptex::Leave()
{
    // A leave by a thread that does not hold the lock takes it first, so the net hold
    // is unchanged.
    if (!IsOwnedByCurrentThread())
        Enter();
    const int32_t recursion = fShared->fRecursionCount.fetch_sub(1, std::memory_order_relaxed) - 1;
    if (recursion > 0) {
        fShared->fLockCount.fetch_sub(1, std::memory_order_relaxed);
        return;
    }
    fShared->fOwnerThreadId.store(0, std::memory_order_relaxed);
    if (fShared->fLockCount.fetch_sub(1, std::memory_order_release) - 1 > 0)
        sem_post(fEvent);
}

bool tOptex::IsOwnedByCurrentThread() const
{
    return fShared->fOwnerThreadId.load(std::memory_order_relaxed) == nThreadId::Current();
}
