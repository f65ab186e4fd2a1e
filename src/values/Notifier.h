#pragma once
// The observer mechanism of the user interface: a notifier tells the notifiees
// attached to it about changes. Codes: 1 attached, 2 detached, 3 value changed.
//
// A notifier holds each notifiee once and tells them in the order they were attached
// (not by address: the order must not differ between runs). A notifiee may detach
// itself, or another notifiee, while it is told; one detached during a notification is
// not told afterwards, and one attached during a notification is told from the next
// one on. A notification allocates nothing: it walks the list by position up to the
// end it had when it began. While notifications are under way a detach only empties
// its entry, which the walks pass over, so no position moves; the emptied entries go
// when the outermost notification ends.
#include <cstddef>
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

    // Tells every notifiee; a value no one watches returns here, without a call.
    void mNotify(int32_t code)
    {
        if (!fNotifiees.empty())
            mNotifyAll(code);
    }
    void mAttach(tNotifiee* notifiee);
    void mDetach(tNotifiee* notifiee);
    void mDetachAll();

    // The notifiees in attach order (between notifications: during one, an entry
    // detached in it is null).
    const std::vector<tNotifiee*>& mGetNotifiees() const { return fNotifiees; }

    tNotifier(const tNotifier&) = delete;
    tNotifier& operator=(const tNotifier&) = delete;

private:
    // mNotify with one notifiee or more.
    void mNotifyAll(int32_t code);
    bool mHolds(const tNotifiee* notifiee) const;
    // Removes the entry at that position; while notifications are under way, empties it.
    void mErase(std::ptrdiff_t at);
    // Ends a notification: the outermost one removes the entries emptied in it.
    void mEndWalk();

    std::vector<tNotifiee*> fNotifiees;
    // Notifications under way (they nest when a notifiee changes the value it is told of).
    int32_t fWalks = 0;
    bool fEmptied = false;
};
