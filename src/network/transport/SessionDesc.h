#pragma once
// A session description as the transport keeps it (an owning copy whose password is
// overwritten when it goes), its conversion into the record the network control lists,
// and the session's user words.
#include "network/transport/NetSession.h"
#include "platform/peer/PeerTypes.h"

#include <cstdint>
#include <memory>

namespace direct_play {

class tSessionDesc {
public:
    tSessionDesc() = default;
    explicit tSessionDesc(const nPlatform::tPeerSessionDesc& desc) : fDesc(desc) {}
    tSessionDesc(const tSessionDesc& other) : fDesc(other.fDesc) {}
    tSessionDesc& operator=(const tSessionDesc& other);
    ~tSessionDesc();

    nPlatform::tPeerSessionDesc fDesc;
};

// The record of a description: its flags (exactly 0x1000 when joining is disabled), its
// name, instance, limits kept to 16 bits and its four user words as 16 bytes of user data.
std::unique_ptr<tNetSessionBase> MakeSessionInfo(const nPlatform::tPeerSessionDesc& desc);

// Fills user data of at most 340 bytes into the record (longer data leaves it empty,
// length 0).
void SetSessionRecordData(tNetSessionBase& record, const void* data, std::size_t size);

// Up to 16 bytes into the four user words, each word first 0, then the next four bytes
// or the last one to three into its low bytes. Above 16: 1025, nothing changed; no
// data: 0, nothing changed.
uint32_t SetSessionUserData(nPlatform::tPeerSessionDesc& desc, const void* data, uint32_t size);

// Overwrites the text's characters before it goes.
void WipeText(std::string& text);

}  // namespace direct_play
