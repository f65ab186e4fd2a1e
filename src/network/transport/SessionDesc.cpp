/*
 * Converts between the session layer's description and the record the network control lists, and
 * wipes passwords on the way out. The four user words travel as 16 bytes, low byte first, in both
 * directions, so data stored by SetSessionUserData comes back unchanged from MakeSessionInfo.
 */
#include "network/transport/SessionDesc.h"

#include "network/transport/NetBase.h"
#include "platform/peer/PeerResults.h"

#include <cstring>

namespace direct_play {

void WipeText(std::string& text)
{
    // explicit_bzero is not optimised away as a plain memset before a discard may be. It must run
    // before clear(), which sets the size to 0.
    if (!text.empty())
        explicit_bzero(text.data(), text.size());
    text.clear();
}

tSessionDesc& tSessionDesc::operator=(const tSessionDesc& other)
{
    // Without this test, assigning an object to itself would wipe the password before copying it.
    if (this != &other) {
        WipeText(fDesc.fPassword);
        fDesc = other.fDesc;
    }
    return *this;
}

tSessionDesc::~tSessionDesc()
{
    WipeText(fDesc.fPassword);
}

void SetSessionRecordData(tNetSessionBase& record, const void* data, std::size_t size)
{
    record.fUserData.fill(0);
    record.fUserDataLength = 0;
    if (data == nullptr || size > tNetSessionBase::kUserDataSize)
        return;
    std::memcpy(record.fUserData.data(), data, size);
    record.fUserDataLength = static_cast<uint16_t>(size);
}

std::unique_ptr<tNetSessionBase> MakeSessionInfo(const nPlatform::tPeerSessionDesc& desc)
{
    auto record = std::make_unique<tNetSessionBase>();
    record->fName = desc.fName;
    std::copy(desc.fInstance.fBytes.begin(), desc.fInstance.fBytes.end(), record->fGuid.fBytes.begin());
    record->fFlags = (desc.fFlags & nPlatform::kSessionJoinDisabled) != 0 ? 0x1000 : desc.fFlags;
    record->fMaxPlayers = static_cast<uint16_t>(desc.fMaxPlayers);
    record->fCurrentPlayers = static_cast<uint16_t>(desc.fCurrentPlayers);
    uint8_t user[16];
    for (std::size_t word = 0; word < 4; ++word) {
        // A word of 0x04030201 gives the bytes 1, 2, 3, 4 on any machine.
        for (std::size_t byte = 0; byte < 4; ++byte)
            user[word * 4 + byte] = static_cast<uint8_t>(desc.fUser[word] >> (8 * byte));
    }
    SetSessionRecordData(*record, user, sizeof user);
    return record;
}

uint32_t SetSessionUserData(nPlatform::tPeerSessionDesc& desc, const void* data, uint32_t size)
{
    if (size > 16)
        return kNetBufferTooSmall;
    if (data == nullptr)
        return 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint32_t at = 0;
    // Six bytes 1 to 6 give 0x04030201, 0x00000605, 0 and 0: words past the data are cleared too,
    // so size 0 with a non-null pointer clears all four.
    for (uint32_t& word : desc.fUser) {
        word = 0;
        for (uint32_t byte = 0; byte < 4 && at < size; ++byte, ++at)
            word |= static_cast<uint32_t>(bytes[at]) << (8 * byte);
    }
    return 0;
}

}  // namespace direct_play
