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
    // arrival count.
    double fStamp = 0;
    uint32_t fSender = 0;
    uint64_t fOrder = 0;

    const uint8_t* GetData() const { return fData.data(); }
    uint32_t GetLength() const { return fLength; }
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
