/*
 * Turns a broken rule of the cooperative threads into an exception, printing the text of its kind
 * only the first time since the last Reset.
 */
#include "Vantor/Base/Thread/CoopCheck.h"

#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/Part/GenericException.h"

#include <atomic>

namespace {

// Indexed by eKind, so the order here must match the enum.
constexpr const char* kTexts[tCoopCheck::kKindCount] = {
    "Coop threads: the client already has a coroutine\n",
    "Coop threads: no free coroutine record (at most 100 coroutines, main included)\n",
    "Coop threads: the main coroutine cannot be ended\n",
    "Coop threads: the caller is not the running coroutine\n",
    "Coop threads: hand-over to a coroutine that is not waiting for one\n",
    "Coop threads: a coroutine woke without being released\n",
    "Coop threads: a coroutine runs on another thread\n",
    "Coop threads: an ended coroutine was given control\n",
    "Coop threads: the ended list is inconsistent\n",
    "Coop threads: the part must be stopped on the main coroutine\n",
};

std::atomic<bool> gReported[tCoopCheck::kKindCount];

}  // namespace

void tCoopCheck::Fail(eKind kind)
{
    // exchange sets the flag and returns its old value in one step, so of several threads failing
    // alike just one prints. The flag is set even when no debug part is available, and that report
    // is not made up later.
    if (kind >= 0 && kind < kKindCount && !gReported[kind].exchange(true)) {
        if (tDebugPart::IsAvailable())
            tDebugPart::Instance()->mPrint(kTexts[kind], tDebugPart::kDebugger);
    }
    throw GenericException();
}

const char* tCoopCheck::Text(eKind kind)
{
    return kind >= 0 && kind < kKindCount ? kTexts[kind] : "";
}

int32_t tCoopCheck::ReportCount(eKind kind)
{
    return kind >= 0 && kind < kKindCount && gReported[kind].load() ? 1 : 0;
}

void tCoopCheck::Reset()
{
    for (auto& reported : gReported)
        reported.store(false);
}
