#include "Vantor/UI/Notifier.h"

#include <vector>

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

void tNotifier::mNotify(int32_t code)
{
    // A notifiee may detach itself while it is told.
    const std::vector<tNotifiee*> snapshot(fNotifiees.begin(), fNotifiees.end());
    for (tNotifiee* notifiee : snapshot) {
        if (fNotifiees.count(notifiee) != 0)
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
    fNotifiees.insert(notifiee);
    notifiee->mOnNotify(kAttached);
}

void tNotifier::mDetach(tNotifiee* notifiee)
{
    if (notifiee == nullptr || fNotifiees.count(notifiee) == 0)
        return;
    notifiee->mOnNotify(kDetached);
    fNotifiees.erase(notifiee);
    notifiee->fNotifier = nullptr;
}

void tNotifier::mDetachAll()
{
    const std::set<tNotifiee*> all = std::move(fNotifiees);
    fNotifiees.clear();
    for (tNotifiee* notifiee : all) {
        notifiee->mOnNotify(kDetached);
        notifiee->fNotifier = nullptr;
    }
}
