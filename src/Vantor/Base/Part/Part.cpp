/*
 * Keeps the parts in fixed tables and moves them through their life. A constructor appends its
 * part to the registered table, mSelectAll copies the willing ones to the selected table and
 * numbers their services, and mStartAll sweeps that table until each part is on the start stack,
 * which mStopAll pops from the top. Accessors search the stack from the bottom and list their
 * caches, so that a reset or a replacement can clear them. The tables are plain variables without
 * a lock, so calls that change them must not overlap.
 */
#include "Vantor/Base/Part/Part.h"

namespace {

// Fixed tables in static storage, constant-initialised: registration works during
// static construction in any order, before the heap or any service is set up.
constinit int32_t gGuard = 777;

constinit tPart* gRegistered[tPart::kMaxParts] = {};
constinit int32_t gRegisteredCount = 0;
constinit tPart* gSelected[tPart::kMaxParts] = {};
constinit int32_t gSelectedCount = 0;
constinit tPart* gStarted[tPart::kMaxParts] = {};
constinit int32_t gStartedCount = 0;
// Holds the addresses of the accessors' caches, not parts, so that a cache can be set to null from
// here.
constinit tPart** gBindings[tPart::kMaxBindings] = {};
constinit int32_t gBindingCount = 0;
constinit tPart::tObserver gObserver = nullptr;

void Notify(tPart::tEvent event, tPart* part)
{
    if (gObserver)
        gObserver(event, part);
}

void CheckGuard()
{
    if (gGuard != 777)
        throw GenericException();
}

bool IsBindingListed(tPart** cache)
{
    for (int32_t i = 0; i < gBindingCount; ++i)
        if (gBindings[i] == cache)
            return true;
    return false;
}

}  // namespace

// Only the address is stored here; the derived part is not built yet, so no virtual method may be
// called. A full table makes the constructor throw.
tPart::tPart() : fState(kConstructed), fServiceGroup(-1)
{
    mRegister();
}

tPart::~tPart() = default;

bool tPart::mIsSameService(tPart* other)
{
    return other == this;
}

void tPart::mRegister()
{
    CheckGuard();
    // Checked before the state, so with 100 parts registered even a repeated call for a listed
    // part throws.
    if (gRegisteredCount >= kMaxParts)
        throw GenericException();
    if (fState != kConstructed)
        return;
    gRegistered[gRegisteredCount++] = this;
    fState = kRegistered;
    fServiceGroup = -1;
}

void tPart::mSelectAll()
{
    CheckGuard();
    // An earlier selection or a single listed cache blocks a new one; both must be reset first.
    if (gRegisteredCount > kMaxParts || gSelectedCount != 0 || gBindingCount != 0)
        throw GenericException();
    for (int32_t i = 0; i < gRegisteredCount; ++i) {
        if (gSelectedCount >= kMaxParts)
            throw GenericException();
        tPart* part = gRegistered[i];
        if (part->mWantsToRun()) {
            gSelected[gSelectedCount++] = part;
            part->fState = kSelected;
        }
    }
    // Numbers the services in selection order. For parts A1, B, A2, where A1 and A2 share a
    // service, A1 takes 100 and passes it to A2, then B takes 101.
    int32_t nextGroup = kFirstGroup;
    for (int32_t a = 0; a < gSelectedCount; ++a) {
        tPart* first = gSelected[a];
        if (first->fServiceGroup == -1)
            first->fServiceGroup = nextGroup++;
        for (int32_t b = a + 1; b < gSelectedCount; ++b) {
            tPart* other = gSelected[b];
            if (first->mIsSameService(other)) {
                if (!other->mIsSameService(first))
                    throw GenericException();
                other->fServiceGroup = first->fServiceGroup;
            } else if (first->fServiceGroup == other->fServiceGroup) {
                // Catches a claim that does not carry over: if A matches B and C, both hold 100,
                // and B denying C ends here.
                throw GenericException();
            }
        }
    }
}

void tPart::mStartAll()
{
    CheckGuard();
    if (gSelectedCount > kMaxParts || gSelectedCount < 1 || gStartedCount != 0)
        throw GenericException();
    // Each pass either starts a part or throws, so the loop ends.
    while (gStartedCount < gSelectedCount) {
        int32_t startedThisPass = 0;
        Notify(tEvent::kPass, nullptr);
        for (int32_t i = 0; i < gSelectedCount; ++i) {
            tPart* part = gSelected[i];
            if (part->fServiceGroup < 0)
                throw GenericException();
            // The state is tested first, so a started part is not asked again.
            if (part->fState != kSelected || !part->mReadyToStart())
                continue;
            bool heldBack = false;
            // Only parts listed earlier count: a started part holds back later ones of its
            // service, but not one listed before it.
            for (int32_t j = 0; j < i && !heldBack; ++j)
                heldBack = gSelected[j]->fState == kStarted && gSelected[j]->fServiceGroup == part->fServiceGroup;
            if (heldBack)
                continue;
            part->mStart();
            // Set only after mStart returns. If mStart throws, the part stays kSelected and off
            // the stack, so mStopAll leaves it alone.
            part->fState = kStarted;
            gStarted[gStartedCount++] = part;
            mStartStackChanged();
            ++startedThisPass;
            Notify(tEvent::kStart, part);
        }
        if (startedThisPass == 0)
            throw tPartStartupException();
    }
}

void tPart::mStopAll()
{
    CheckGuard();
    if (gSelectedCount > kMaxParts || gStartedCount > kMaxParts)
        throw GenericException();
    while (gStartedCount != 0) {
        // Popped before mStop runs, so a part whose mStop throws is not stopped again by the next
        // call.
        tPart* part = gStarted[--gStartedCount];
        mStartStackChanged();
        if (part->fState != kStarted)
            throw GenericException();
        part->mStop();
        Notify(tEvent::kStop, part);
    }
}

tPart* tPart::mReplace(tPart* running, tPart* replacement)
{
    if (!running || !replacement || running->fState != kStarted || replacement->fState != kSelected ||
        !running->mIsSameService(replacement) || !replacement->mIsSameService(running) || !replacement->mReadyToStart())
        throw GenericException();
    // The state alone does not prove that the part is running, since mStopAll leaves kStarted
    // behind; it must also be on the stack.
    int32_t slot = -1;
    for (int32_t i = 0; i < gStartedCount; ++i)
        if (gStarted[i] == running)
            slot = i;
    if (slot < 0)
        throw GenericException();
    running->mStop();
    running->fState = kSelected;
    replacement->mStart();
    replacement->fState = kStarted;
    // The replacement inherits the stop position: with a, running, z started, the stop order
    // becomes z, replacement, a.
    gStarted[slot] = replacement;
    mStartStackChanged();
    // A cache still holding the stopped part would hand it out; the next call of its
    // accessor searches the start stack again.
    for (int32_t i = 0; i < gBindingCount; ++i)
        if (*gBindings[i] == running)
            *gBindings[i] = nullptr;
    return replacement;
}

// Counts selected parts, started or not, including the part itself. An unselected part has group
// -1 and gets 0.
int32_t tPart::mCountInService(tPart* part)
{
    int32_t count = 0;
    for (int32_t i = 0; i < gSelectedCount; ++i)
        if (gSelected[i]->fServiceGroup == part->fServiceGroup)
            ++count;
    return count;
}

tPart* tPart::mGetServicePart(tPart* part, uint32_t n)
{
    uint32_t index = 0;
    for (int32_t i = 0; i < gSelectedCount; ++i) {
        if (gSelected[i]->fServiceGroup != part->fServiceGroup)
            continue;
        if (index == n)
            return gSelected[i];
        ++index;
    }
    throw GenericException();
}

// The cache must outlive its entry, because mResetBindings writes through it.
void tPart::mRegisterBinding(tPart** cache)
{
    if (gBindingCount >= kMaxBindings)
        throw GenericException();
    gBindings[gBindingCount++] = cache;
}

void tPart::mResetBindings()
{
    if (gBindingCount > kMaxBindings)
        throw GenericException();
    for (int32_t i = 0; i < gBindingCount; ++i) {
        if (!gBindings[i])
            throw GenericException();
        *gBindings[i] = nullptr;
    }
    gBindingCount = 0;
}

// On a miss the cache stays as it was and unlisted. Listing comes before the assignment, so a full
// binding table throws with the cache still unset.
bool tPart::mTryBindFirst(tPart*& cache, bool (*isKind)(tPart*))
{
    for (int32_t i = 0; i < gStartedCount; ++i) {
        if (isKind(gStarted[i])) {
            // A cache cleared by mReplace is still listed.
            if (!IsBindingListed(&cache))
                mRegisterBinding(&cache);
            cache = gStarted[i];
            return true;
        }
    }
    return false;
}

void tPart::mBindFirst(tPart*& cache, bool (*isKind)(tPart*))
{
    if (!mTryBindFirst(cache, isKind))
        throw tPartBindingException();
}

void tPart::mSetObserver(tObserver observer)
{
    gObserver = observer;
}

int32_t tPart::mRegisteredCount()
{
    return gRegisteredCount;
}

tPart* tPart::mRegisteredPart(int32_t index)
{
    return index >= 0 && index < gRegisteredCount ? gRegistered[index] : nullptr;
}

int32_t tPart::mSelectedCount()
{
    return gSelectedCount;
}

int32_t tPart::mStartedCount()
{
    return gStartedCount;
}

tPart* tPart::mStartedPart(int32_t index)
{
    return index >= 0 && index < gStartedCount ? gStarted[index] : nullptr;
}

// Forgets the parts without touching them, so it also works when they have already been destroyed.
void tPart::mClearRegistry()
{
    mResetBindings();
    gSelectedCount = 0;
    gStartedCount = 0;
    mStartStackChanged();
    gRegisteredCount = 0;
}

// Writes to every registered part, so all must still be alive. It does not call mStop.
void tPart::mResetRegistry()
{
    mResetBindings();
    gSelectedCount = 0;
    gStartedCount = 0;
    mStartStackChanged();
    for (int32_t i = 0; i < gRegisteredCount; ++i) {
        gRegistered[i]->fState = kRegistered;
        gRegistered[i]->fServiceGroup = -1;
    }
}

tPart::tRegistrySandbox::tRegistrySandbox() : fSaved{}, fSavedCount(gRegisteredCount)
{
    for (int32_t i = 0; i < fSavedCount; ++i)
        fSaved[i] = gRegistered[i];
    mClearRegistry();
}

// Only the registrations come back; a selection or start made before the sandbox is dropped, and
// the saved parts return to kRegistered.
tPart::tRegistrySandbox::~tRegistrySandbox()
{
    mClearRegistry();
    for (int32_t i = 0; i < fSavedCount; ++i)
        gRegistered[i] = fSaved[i];
    gRegisteredCount = fSavedCount;
    mResetRegistry();
}
