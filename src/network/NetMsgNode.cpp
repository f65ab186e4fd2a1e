/*
 * Keeps frame nodes for reuse and queues pointers to them on a ring. The pool owns every node
 * through fNodes, while its free list and the queues hold bare pointers. Popping or clearing a
 * queue therefore releases nothing.
 */
#include "network/NetMsgNode.h"

#include <algorithm>
#include <cstring>

tNetMsgNode* tNetMsgPool::Alloc(uint32_t length, const uint8_t* data)
{
    // The most recently released node that fits; the last free one takes its place.
    auto fit = std::find_if(fFree.rbegin(), fFree.rend(),
                            [length](const tNetMsgNode* node) { return node->fData.size() >= length; });
    tNetMsgNode* node = nullptr;
    if (fit != fFree.rend()) {
        node = *fit;
        *fit = fFree.back();
        // Taking B from free nodes A, B, C, D leaves A, D, C, with no shifting.
        fFree.pop_back();
    } else {
        fNodes.push_back(std::make_unique<tNetMsgNode>());
        node = fNodes.back().get();
        node->fData.resize(length);
        // Room for every node made, so releasing each once never reallocates.
        fFree.reserve(fNodes.size());
    }
    node->fLength = length;
    if (data != nullptr && length > 0) {
        std::memcpy(node->fData.data(), data, length);
    }
    ++fInUse;
    return node;
}

void tNetMsgPool::Release(tNetMsgNode* node)
{
    if (node == nullptr) {
        return;
    }
    --fInUse;
    fFree.push_back(node);
}

void tNetNodeQueue::push_back(tNetMsgNode* node)
{
    // Also true for the empty ring, whose first push makes 16 slots.
    if (fCount == fRing.size()) {
        std::vector<tNetMsgNode*> grown(std::max<std::size_t>(16, fRing.size() * 2));
        for (std::size_t i = 0; i < fCount; ++i) {
            grown[i] = (*this)[i];
        }
        fRing.swap(grown);
        // The copy was laid out from the front, so the head restarts at 0.
        fHead = 0;
    }
    ++fCount;
    Slot(fCount - 1) = node;
}

void tNetNodeQueue::insert(std::size_t at, tNetMsgNode* node)
{
    push_back(node);
    for (std::size_t i = fCount - 1; i > at; --i) {
        Slot(i) = Slot(i - 1);
    }
    Slot(at) = node;
}
