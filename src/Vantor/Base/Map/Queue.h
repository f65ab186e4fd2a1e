#pragma once
// tQueue: a singly linked FIFO of copies. Copying a queue copies its elements, so that
// each node chain has exactly one owner.
#include "Vantor/Base/Map/CopyChain.h"

template <class T>
class tQueue : public tCopyChain<T> {
    using tChain = tCopyChain<T>;

public:
    using tQueueObj = typename tChain::tNode;

    void mPush(const T& item) { tChain::mAppend(item); }

    // Drops the front element; does nothing on an empty queue.
    void mPop() { tChain::mDropHead(); }

    // The front element; an empty queue throws "Front of an empty queue".
    T& mFront() const
    {
        if (this->fHead == nullptr)
            throw "Front of an empty queue";
        return *this->fHead->fItem;
    }

    bool mIsEmpty() const { return this->fHead == nullptr; }
};
