/*
 * Queues messages in memory until a forward address is set, then sends each new one straight on.
 * ReceivePacket unwraps a packet and passes its parts to HandleMessage, which forwards or keeps
 * them; SetForward drains the kept ones to the new owner. The lock is held across the sends too,
 * so a drain and a new arrival cannot interleave.
 */
#include "switch/MessageCache.h"

#include "common/Log/LogStream.h"
#include "switch/SwitchAccess.h"

namespace nSwitch {

tMessageCache::tMessageCache() : fLock(4000) {}

tMessageCache::~tMessageCache() = default;

void tMessageCache::ReceivePacket(const tRefPtr<tPacket>& packet)
{
    if (!packet.IsValid())
        return;
    if (IsDeleteRequested()) {
        nLog::InfoStream << GetUniqueName() << " received packet " << packet->fMessageID
                         << " while waiting to be deleted" << nLog::EndMessage;
        return;
    }
    HandleMessage(packet->fMessageID, packet->GetData(), packet->fOrigin);
}

void tMessageCache::HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const tOrigin& origin)
{
    tOptexLock lock(&fLock);
    if (fForward.IsValid()) {
        tSwitchAccess::Get().SendBuffer(*fForward, messageID, data, origin);
        return;
    }
    const uint64_t bytes = data != nullptr ? data->Size() : 0;
    // A message that exactly fills the byte limit still fits: with a limit of 10 and 6 bytes kept,
    // 4 more pass and 6 more do not. One without data adds no bytes but takes a slot.
    if (fMessages.size() >= fMaxMessages || fKeptBytes + bytes > fMaxBytes) {
        const tRefPtr<tAddress> address = GetAddress();
        nLog::GeneralStream << nLog::Warning << "Message cache ";
        if (address.IsValid())
            nLog::GeneralStream << *address;
        nLog::GeneralStream << " full, message " << messageID << " dropped" << nLog::EndMessage;
        return;
    }
    tCachedMessage& kept = fMessages.emplace_back();
    kept.fHasData = data != nullptr;
    kept.fMessageID = messageID;
    if (data != nullptr)
        kept.fData = *data;
    kept.fOrigin = origin;
    fKeptBytes += bytes;
}

void tMessageCache::SetForward(const tRefPtr<tAddress>& forward, const tAddress& owner)
{
    tOptexLock lock(&fLock);
    // Copied because owner may be the shared address itself, as in the one-argument overload; the
    // target then stays fixed for the whole loop.
    const tAddress to(owner);
    std::vector<tCachedMessage> kept;
    kept.swap(fMessages);
    fKeptBytes = 0;
    for (const tCachedMessage& message : kept)
        tSwitchAccess::Get().SendBuffer(to, message.fMessageID, message.fHasData ? &message.fData : nullptr,
                                        message.fOrigin);
    fForward = forward;
    // Moved last, so that senders using the shared address reach the owner only behind the kept
    // messages.
    if (forward.IsValid() && forward.Get() != &owner)
        forward->CopyFrom(to);
}

std::vector<tMessageCache::tCachedMessage> tMessageCache::GetMessages() const
{
    tOptexLock lock(&fLock);
    return fMessages;
}

void tMessageCache::SetLimits(uint32_t maxMessages, uint64_t maxBytes)
{
    tOptexLock lock(&fLock);
    fMaxMessages = maxMessages;
    fMaxBytes = maxBytes;
}

}  // namespace nSwitch
