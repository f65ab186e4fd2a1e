#pragma once
// The pooled frame nodes of the network control: a frame without its length word
// (header and body), with what the receive queue orders it by. Released nodes go back
// to the pool and are taken again, the most recently released that fits first, so
// steady traffic allocates nothing.
#include <cstdint>
#include <memory>
#include <vector>

struct tNetMsgNode {
    std::vector<uint8_t> fData;  // its size is the node's capacity
    uint32_t fLength = 0;
    // Receive queue only: the frame's stamp, the transport's sender and that sender's
    // arrival count (in the players' queues: the frame's queueing number, alike in every
    // player's copy).
    double fStamp = 0;
    uint32_t fSender = 0;
    uint64_t fOrder = 0;

    const uint8_t* GetData() const { return fData.data(); }
    uint32_t GetLength() const { return fLength; }
};

// A first-in first-out list of nodes on one ring that only grows (to a power of two),
// so that steady traffic allocates nothing; a node may also be put at any position.
class tNetNodeQueue {
public:
    bool empty() const { return fCount == 0; }
    std::size_t size() const { return fCount; }
    // i below size(): the node at that position, 0 the front.
    tNetMsgNode* operator[](std::size_t i) const { return fRing[(fHead + i) & (fRing.size() - 1)]; }
    tNetMsgNode* front() const { return (*this)[0]; }
    tNetMsgNode* back() const { return (*this)[fCount - 1]; }
    // The position after every node that node does not sort before (as std::upper_bound).
    template <class tLess>
    std::size_t mUpperBound(const tNetMsgNode* node, tLess less) const
    {
        std::size_t low = 0;
        std::size_t high = fCount;
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (less(node, (*this)[middle])) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        return low;
    }
    void push_back(tNetMsgNode* node);
    // at up to size(): the node goes there, the ones from there on one further back.
    void insert(std::size_t at, tNetMsgNode* node);
    void pop_front()
    {
        fHead = (fHead + 1) & (fRing.size() - 1);
        --fCount;
    }
    void clear()
    {
        fHead = 0;
        fCount = 0;
    }

private:
    tNetMsgNode*& Slot(std::size_t i) { return fRing[(fHead + i) & (fRing.size() - 1)]; }

    std::vector<tNetMsgNode*> fRing;
    std::size_t fHead = 0;
    std::size_t fCount = 0;
};

class tNetMsgPool {
public:
    // A node holding a copy of length bytes of data (not copied when null): the most
    // recently released node large enough, else a new one.
    tNetMsgNode* Alloc(uint32_t length, const uint8_t* data);
    void Release(tNetMsgNode* node);
    // Nodes handed out and not released.
    int32_t InUse() const { return fInUse; }
    std::size_t Made() const { return fNodes.size(); }

private:
    std::vector<std::unique_ptr<tNetMsgNode>> fNodes;
    std::vector<tNetMsgNode*> fFree;
    int32_t fInUse = 0;
};
