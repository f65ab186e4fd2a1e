#include "network/msg/NetSenderRule.h"

#include "network/msg/NetFrame.h"

namespace {

// The little-endian 32-bit word at offset, or false when the body is too short.
bool BodyWord(const tNetFrame& frame, std::size_t offset, int32_t& word)
{
    if (frame.fBody.size() < offset + 4)
        return false;
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(frame.fBody[offset + i]) << (8 * i);
    word = static_cast<int32_t>(value);
    return true;
}

// Owner of a damage source: the id itself below 16384 (host-placed shooters included),
// the low 16 bits of a packed source of 65536 or more; -1, other negatives and the ids
// between name no one.
int32_t OwnerOfSource(const tSenderFacts& facts, int32_t source)
{
    if (source >= 0x10000)
        source &= 0xFFFF;
    else if (source >= 0x4000)
        return -1;
    return source >= 0 ? facts.OwnerOfId(source) : -1;
}

bool IsOwner(const tSenderFacts& facts, int32_t sender, int32_t id)
{
    const int32_t owner = id >= 0 ? facts.OwnerOfId(id) : -1;
    return owner > 0 && owner == sender;
}

}  // namespace

bool SenderMayRun(const tSenderFacts& facts, int32_t sender, const tNetFrame& frame)
{
    const uint8_t id = frame.fHeader.mId();
    if (id >= kSenderRule.size())
        return false;
    const tSenderRuleEntry& entry = kSenderRule[id];
    const int32_t target = frame.fHeader.fTarget;
    int32_t word = 0;
    switch (entry.fRule) {
    case tSenderRule::kAny:
        return true;
    case tSenderRule::kLocalOnly:
        return sender == facts.LocalPlayer();
    case tSenderRule::kHost:
        return sender == facts.HostPlayer();
    case tSenderRule::kOwnerOfTarget:
        return IsOwner(facts, sender, target);
    case tSenderRule::kOwnerOfIdBlock:
        if (!BodyWord(frame, kCreateShipIdByte, word))
            return false;
        return word == -1 ? sender == facts.HostPlayer() : IsOwner(facts, sender, word);
    case tSenderRule::kSenderIsBodyPlayer:
        return BodyWord(frame, 0, word) && word == sender;
    case tSenderRule::kControllerOfDecidingEntity: {
        if (IsOwner(facts, sender, target) || IsOwner(facts, sender, facts.DecidingEntityOf(target)))
            return true;
        if (entry.fSourceByte < 0 || !BodyWord(frame, static_cast<std::size_t>(entry.fSourceByte), word))
            return false;
        const int32_t owner = OwnerOfSource(facts, word);
        return owner > 0 && owner == sender;
    }
    case tSenderRule::kOwnerOfBodyShip:
        return entry.fBodyWord >= 0 && BodyWord(frame, static_cast<std::size_t>(entry.fBodyWord) * 4, word) &&
               IsOwner(facts, sender, word);
    case tSenderRule::kTransportMen: {
        if (IsOwner(facts, sender, target))
            return true;
        int32_t mode = 0, flag = 0;
        return BodyWord(frame, 0, mode) && mode == 0 && BodyWord(frame, 16, flag) && flag == 1 &&
               BodyWord(frame, 4, word) && IsOwner(facts, sender, word);
    }
    case tSenderRule::kTractorChange:
        if (IsOwner(facts, sender, target))
            return true;
        return frame.fBody.size() >= 5 && frame.fBody[4] == 0 && BodyWord(frame, 0, word) &&
               IsOwner(facts, sender, word);
    }
    return false;
}
