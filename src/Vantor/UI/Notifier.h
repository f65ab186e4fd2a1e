#pragma once
// The observer mechanism of the user interface: a notifier tells the notifiees
// attached to it about changes. Codes: 1 attached, 2 detached, 3 value changed.
//
// A notifier holds each notifiee once and tells them in the order they were attached
// (not by address: the order must not differ between runs). A notifiee may detach
// itself, or another notifiee, while it is told; one detached during a notification is
// not told afterwards.
#include <cstdint>
#include <vector>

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

    // The notifiees in attach order.
    const std::vector<tNotifiee*>& mGetNotifiees() const { return fNotifiees; }

    tNotifier(const tNotifier&) = delete;
    tNotifier& operator=(const tNotifier&) = delete;

private:
    bool mHolds(const tNotifiee* notifiee) const;

    std::vector<tNotifiee*> fNotifiees;
};
