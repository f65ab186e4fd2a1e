#pragma once
// The node chain under tQueue and tQueueList: singly linked nodes, each owning a copy
// of its element. Copying a chain copies the elements, so each chain has one owner.
#include <memory>

template <class T>
class tCopyChain {
public:
    class tNode {
    public:
        explicit tNode(const T& item) : fItem(std::make_unique<T>(item)) {}
        virtual ~tNode() = default;

        std::unique_ptr<T> fItem;
        tNode* fNext = nullptr;
    };

    tCopyChain() = default;
    tCopyChain(const tCopyChain& other) { mAppendAll(other); }
    tCopyChain& operator=(const tCopyChain& other)
    {
        if (this != &other) {
            mClear();
            mAppendAll(other);
        }
        return *this;
    }
    virtual ~tCopyChain() { mClear(); }

protected:
    void mAppend(const T& item)
    {
        auto* node = new tNode(item);
        if (fHead == nullptr)
            fHead = node;
        else
            fTail->fNext = node;
        fTail = node;
    }

    void mDropHead()
    {
        tNode* node = fHead;
        if (node == nullptr)
            return;
        fHead = node->fNext;
        if (fHead == nullptr)
            fTail = nullptr;
        delete node;
    }

    void mClear()
    {
        while (fHead != nullptr)
            mDropHead();
    }

    // Appends copies of the other chain's elements; returns the copy of its node `mark`.
    tNode* mAppendAll(const tCopyChain& other, const tNode* mark = nullptr)
    {
        tNode* copyOfMark = nullptr;
        for (const tNode* node = other.fHead; node != nullptr; node = node->fNext) {
            mAppend(*node->fItem);
            if (node == mark)
                copyOfMark = fTail;
        }
        return copyOfMark;
    }

    tNode* fHead = nullptr;
    tNode* fTail = nullptr;
};
