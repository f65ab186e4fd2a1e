/*
 * Sets a process limit for the life of an object. For file size it also ignores SIGXFSZ, whose
 * default action ends the process, so that an oversized write returns an error. fApplied and
 * fSignalSaved record separately what mRestore must undo.
 */
#include "platform/testing/ResourceLimitTestSupport.h"

#include <signal.h>
#include <sys/resource.h>

namespace nPlatform {
namespace {

int Which(tLimitedResource resource)
{
    switch (resource) {
    case tLimitedResource::kFileSize:
        break;
    }
    return RLIMIT_FSIZE;
}

}  // namespace

tScopedResourceLimit::tScopedResourceLimit(tLimitedResource resource, uint64_t soft, std::optional<uint64_t> hard)
    : fResource(resource)
{
    rlimit old{};
    if (::getrlimit(Which(resource), &old) != 0)
        return;
    if (resource == tLimitedResource::kFileSize) {
        fOldSignal = ::signal(SIGXFSZ, SIG_IGN);
        fSignalSaved = fOldSignal != SIG_ERR;
    }
    const rlimit wanted{static_cast<rlim_t>(soft), hard ? static_cast<rlim_t>(*hard) : old.rlim_max};
    fOldSoft = old.rlim_cur;
    fOldHard = old.rlim_max;
    fApplied = ::setrlimit(Which(resource), &wanted) == 0;
    // With the limit refused, mRestore would have only the signal left to undo, so its old
    // handling goes back at once.
    if (!fApplied && fSignalSaved) {
        ::signal(SIGXFSZ, fOldSignal);
        fSignalSaved = false;
    }
}

void tScopedResourceLimit::mRestore()
{
    if (fApplied) {
        const rlimit old{static_cast<rlim_t>(fOldSoft), static_cast<rlim_t>(fOldHard)};
        ::setrlimit(Which(fResource), &old);
        fApplied = false;
    }
    if (fSignalSaved) {
        ::signal(SIGXFSZ, fOldSignal);
        fSignalSaved = false;
    }
}

}  // namespace nPlatform
