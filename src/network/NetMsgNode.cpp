#include "network/NetMsgNode.h"

#include <algorithm>
#include <cstring>

tNetMsgNode* tNetMsgPool::Alloc(uint32_t length, const uint8_t* data)
{
    auto fit = std::find_if(fFree.begin(), fFree.end(),
                            [length](const tNetMsgNode* node) { return node->fData.size() >= length; });
    tNetMsgNode* node = nullptr;
    if (fit != fFree.end()) {
        node = *fit;
        fFree.erase(fit);
    } else {
        fNodes.push_back(std::make_unique<tNetMsgNode>());
        node = fNodes.back().get();
        node->fData.resize(length);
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
