/*
 * Keeps both ends of the observer link in step: the notifier's list and each notifiee's back
 * pointer. mAttach makes the link, and either end may undo it, since Detach goes through mDetach
 * and both destructors clear it. The pointers are raw, so neither side owns the other.
 */
#include "Vantor/UI/Notifier.h"

#include <algorithm>

void tNotifiee::mOnNotify(int32_t) {}

tNotifiee::~tNotifiee()
{
    // The derived part is already gone here, so the kDetached call made by mDetach ends in the
    // base's empty mOnNotify.
    Detach();
}

void tNotifiee::Detach()
{
    if (fNotifier != nullptr)
        fNotifier->mDetach(this);
    fNotifier = nullptr;
}

tNotifier::~tNotifier()
{
    mNotify(kDetached);
    for (tNotifiee* notifiee : fNotifiees)
        notifiee->fNotifier = nullptr;
}

bool tNotifier::mHolds(const tNotifiee* notifiee) const
{
    return std::find(fNotifiees.begin(), fNotifiees.end(), notifiee) != fNotifiees.end();
}

void tNotifier::mNotify(int32_t code)
{
    // A snapshot: a notifiee may detach itself (or another) while it is told.
    const std::vector<tNotifiee*> snapshot(fNotifiees);
    for (tNotifiee* notifiee : snapshot) {
        // Compared by address only, so an entry gone since the snapshot is skipped without being
        // dereferenced.
        if (mHolds(notifiee))
            notifiee->mOnNotify(code);
    }
}

void tNotifier::mAttach(tNotifiee* notifiee)
{
    if (notifiee == nullptr)
        return;
    if (notifiee->fNotifier != nullptr && notifiee->fNotifier != this)
        notifiee->Detach();
    notifiee->fNotifier = this;
    // Attaching again adds no second entry, yet kAttached is sent once more.
    if (!mHolds(notifiee))
        fNotifiees.push_back(notifiee);
    notifiee->mOnNotify(kAttached);
}

void tNotifier::mDetach(tNotifiee* notifiee)
{
    if (notifiee == nullptr || !mHolds(notifiee))
        return;
    notifiee->mOnNotify(kDetached);
    // Looked up again: the notifiee may have left already while it was told.
    const auto at = std::find(fNotifiees.begin(), fNotifiees.end(), notifiee);
    if (at != fNotifiees.end())
        fNotifiees.erase(at);
    notifiee->fNotifier = nullptr;
}

void tNotifier::mDetachAll()
{
    const std::vector<tNotifiee*> all = std::move(fNotifiees);
    fNotifiees.clear();
    for (tNotifiee* notifiee : all) {
        notifiee->mOnNotify(kDetached);
        notifiee->fNotifier = nullptr;
    }
}
