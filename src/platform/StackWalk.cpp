/*
 * Captures the calling thread's return addresses and, as a separate step, turns one address into a
 * module path and a demangled symbol name. A failed walk or look-up leaves its reason in a
 * thread-local text. Success does not clear that text, and neither does a call refused for a null
 * or empty array set it, so it is worth reading only after a real failure.
 */
#include "platform/StackWalk.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <memory>
#include <vector>

namespace nPlatform {

namespace {

thread_local std::string tlStackWalkError;

}  // namespace

// Must stay out of line: inlined, __builtin_return_address(0) would give the return address of our
// caller, not an address inside it.
__attribute__((noinline)) std::size_t CaptureStackFrames(void** frames, std::size_t capacity)
{
    if (frames == nullptr || capacity == 0)
        return 0;
    // The walk starts inside this function (and inside a sanitizer's wrapper of the walk
    // when there is one): drop the frames before our caller's, found by our own return
    // address.
    constexpr std::size_t kOwnFrames = 4;
    // Room for our own frames too, so that dropping them still leaves up to capacity frames.
    std::vector<void*> all(capacity + kOwnFrames);
    const int walked = backtrace(all.data(), static_cast<int>(all.size()));
    const std::size_t count = walked > 0 ? static_cast<std::size_t>(walked) : 0;
    const void* const caller = __builtin_return_address(0);
    std::size_t first = 0;
    while (first < count && first < kOwnFrames && all[first] != caller)
        ++first;
    // The caller was not found among the first four frames: drop just one as ours. With 10 walked,
    // 9 remain; with 1 walked, none do and the walk fails.
    if (first == count || first == kOwnFrames)
        first = count > 0 ? 1 : 0;
    if (first >= count) {
        tlStackWalkError = "The stack cannot be walked.";
        return 0;
    }
    const std::size_t written = std::min(count - first, capacity);
    std::copy_n(all.begin() + static_cast<std::ptrdiff_t>(first), written, frames);
    return written;
}

bool LookUpAddress(const void* address, tSymbolInfo& info)
{
    info = tSymbolInfo{};
    Dl_info found{};
    if (address == nullptr || dladdr(address, &found) == 0) {
        tlStackWalkError = "No loaded module holds the address.";
        return false;
    }
    if (found.dli_fname != nullptr)
        info.fModule = found.dli_fname;
    if (found.dli_sname != nullptr) {
        info.fHasSymbol = true;
        info.fSymbol = DemangledName(found.dli_sname);
        info.fSymbolStart = found.dli_saddr;
    }
    return true;
}

std::string DemangledName(const char* name)
{
    if (name == nullptr)
        return {};
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && readable != nullptr ? readable.get() : name;
}

std::string StackWalkErrorText()
{
    return tlStackWalkError;
}

}  // namespace nPlatform
