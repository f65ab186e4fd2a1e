#include "values/Notifier.h"

#include <algorithm>

void tNotifiee::mOnNotify(int32_t) {}

tNotifiee::~tNotifiee()
{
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

void tNotifier::mErase(std::ptrdiff_t at)
{
    fNotifiees.erase(fNotifiees.begin() + at);
    for (tWalk* walk = fWalks; walk != nullptr; walk = walk->fOuter) {
        if (at < walk->fEnd)
            --walk->fEnd;
        if (at <= walk->fAt)
            --walk->fAt;
    }
}

void tNotifier::mNotify(int32_t code)
{
    // Most values are watched by no one: no walk to set up.
    if (fNotifiees.empty())
        return;
    tWalk walk{0, static_cast<std::ptrdiff_t>(fNotifiees.size()), fWalks};
    // Unlinked again however the walk ends, a notifiee's exception included.
    struct tUnlink {
        tNotifier& fNotifier;
        tWalk& fWalk;
        ~tUnlink() { fNotifier.fWalks = fWalk.fOuter; }
    } unlink{*this, walk};
    fWalks = &walk;
    for (; walk.fAt < walk.fEnd; ++walk.fAt)
        fNotifiees[static_cast<std::size_t>(walk.fAt)]->mOnNotify(code);
}

void tNotifier::mAttach(tNotifiee* notifiee)
{
    if (notifiee == nullptr)
        return;
    if (notifiee->fNotifier != nullptr && notifiee->fNotifier != this)
        notifiee->Detach();
    notifiee->fNotifier = this;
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
        mErase(at - fNotifiees.begin());
    notifiee->fNotifier = nullptr;
}

void tNotifier::mDetachAll()
{
    const std::vector<tNotifiee*> all = std::move(fNotifiees);
    fNotifiees.clear();
    // The walks under way have no one left to tell.
    for (tWalk* walk = fWalks; walk != nullptr; walk = walk->fOuter) {
        walk->fAt = 0;
        walk->fEnd = 0;
    }
    for (tNotifiee* notifiee : all) {
        notifiee->mOnNotify(kDetached);
        notifiee->fNotifier = nullptr;
    }
}
