#pragma once
// tQueueList: a singly linked list of copies that remembers a current element, walked
// with mFirst and mNext. T is a handle: default-made it has no id, and == compares ids.
// Copying a list copies its elements (and where its current element stands).
#include "Vantor/Base/Map/CopyChain.h"

template <class T>
class tQueueList : public tCopyChain<T> {
    using tChain = tCopyChain<T>;

public:
    using tQueueListObj = typename tChain::tNode;

    tQueueList() = default;
    tQueueList(const tQueueList& other) : tChain() { fCurrent = tChain::mAppendAll(other, other.fCurrent); }
    tQueueList& operator=(const tQueueList& other)
    {
        if (this != &other) {
            tChain::mClear();
            fCurrent = tChain::mAppendAll(other, other.fCurrent);
        }
        return *this;
    }

    void mPush(T item) { tChain::mAppend(item); }

    // The head becomes the current element; an empty list gives a T with no id.
    T mFirst()
    {
        if (this->fHead == nullptr)
            return T();
        fCurrent = this->fHead;
        return *fCurrent->fItem;
    }

    // The element after the given one, which becomes current; a T with no id after the
    // last one. An element not in the list throws "Unable to find the requested object".
    T mNext(const T& item)
    {
        tQueueListObj* found = nullptr;
        if (fCurrent != nullptr && *fCurrent->fItem == item) {
            found = fCurrent;
        } else {
            for (tQueueListObj* node = this->fHead; node != nullptr && found == nullptr; node = node->fNext) {
                if (*node->fItem == item)
                    found = node;
            }
        }
        if (found == nullptr)
            throw "Unable to find the requested object";
        if (found->fNext == nullptr)
            return T();
        fCurrent = found->fNext;
        return *fCurrent->fItem;
    }

private:
    tQueueListObj* fCurrent = nullptr;
};
