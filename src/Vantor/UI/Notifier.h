#pragma once
// The observer mechanism of the user interface: a notifier tells the notifiees
// attached to it about changes. Codes: 1 attached, 2 detached, 3 value changed.
#include <cstdint>
#include <set>

class tNotifier;

class tNotifiee {
public:
    tNotifiee() = default;
    virtual void mOnNotify(int32_t code);
    // Detaches from the notifier.
    virtual ~tNotifiee();

    void Detach();
    tNotifier* mGetNotifier() const { return fNotifier; }

    tNotifiee(const tNotifiee&) = delete;
    tNotifiee& operator=(const tNotifiee&) = delete;

private:
    friend class tNotifier;
    tNotifier* fNotifier = nullptr;
};

class tNotifier {
public:
    static constexpr int32_t kAttached = 1;
    static constexpr int32_t kDetached = 2;
    static constexpr int32_t kChanged = 3;

    tNotifier() = default;
    // Tells every notifiee it is detached and clears their links.
    virtual ~tNotifier();

    void mNotify(int32_t code);
    void mAttach(tNotifiee* notifiee);
    void mDetach(tNotifiee* notifiee);
    void mDetachAll();

    tNotifier(const tNotifier&) = delete;
    tNotifier& operator=(const tNotifier&) = delete;

private:
    std::set<tNotifiee*> fNotifiees;
};
