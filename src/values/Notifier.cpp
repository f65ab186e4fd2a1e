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
    if (fWalks == 0) {
        fNotifiees.erase(fNotifiees.begin() + at);
        return;
    }
    fNotifiees[static_cast<std::size_t>(at)] = nullptr;
    fEmptied = true;
}

void tNotifier::mEndWalk()
{
    if (--fWalks != 0 || !fEmptied)
        return;
    std::erase(fNotifiees, nullptr);
    fEmptied = false;
}

void tNotifier::mNotifyAll(int32_t code)
{
    // A lone notifiee: nothing is told after it, so there is no walk to keep.
    if (fNotifiees.size() == 1) {
        if (tNotifiee* notifiee = fNotifiees.front())
            notifiee->mOnNotify(code);
        return;
    }
    const std::size_t end = fNotifiees.size();
    ++fWalks;
    // Ended however the walk ends, a notifiee's exception included.
    struct tEnd {
        tNotifier& fNotifier;
        ~tEnd() { fNotifier.mEndWalk(); }
    } ending{*this};
    // Read by position each time: an attach while told may move the entries' storage.
    for (std::size_t at = 0; at < end; ++at) {
        if (tNotifiee* notifiee = fNotifiees[at])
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
    std::vector<tNotifiee*> all = std::move(fNotifiees);
    fNotifiees.clear();
    // The walks under way keep their ends: they find only emptied entries before them,
    // and one attached from here on goes after them.
    if (fWalks != 0) {
        fNotifiees.assign(all.size(), nullptr);
        fEmptied = true;
    }
    for (tNotifiee* notifiee : all) {
        if (notifiee == nullptr)
            continue;
        notifiee->mOnNotify(kDetached);
        notifiee->fNotifier = nullptr;
    }
}
