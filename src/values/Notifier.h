#pragma once
// The observer mechanism of the user interface: a notifier tells the notifiees
// attached to it about changes. Codes: 1 attached, 2 detached, 3 value changed.
//
// A notifier holds each notifiee once and tells them in the order they were attached
// (not by address: the order must not differ between runs). A notifiee may detach
// itself, or another notifiee, while it is told; one detached during a notification is
// not told afterwards, and one attached during a notification is told from the next
// one on. A notification allocates nothing: it walks the list by position, and a
// detach moves the positions of the walks under way.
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

    void mNotify(int32_t code);
    void mAttach(tNotifiee* notifiee);
    void mDetach(tNotifiee* notifiee);
    void mDetachAll();

    // The notifiees in attach order.
    const std::vector<tNotifiee*>& mGetNotifiees() const { return fNotifiees; }

    tNotifier(const tNotifier&) = delete;
    tNotifier& operator=(const tNotifier&) = delete;

private:
    // A notification under way (they nest when a notifiee changes the value it is told
    // of): the position told now and the end of the notifiees it tells.
    struct tWalk {
        std::ptrdiff_t fAt;
        std::ptrdiff_t fEnd;
        tWalk* fOuter;
    };

    bool mHolds(const tNotifiee* notifiee) const;
    // Removes the entry at that position and moves the walks under way past it.
    void mErase(std::ptrdiff_t at);

    std::vector<tNotifiee*> fNotifiees;
    tWalk* fWalks = nullptr;
};
