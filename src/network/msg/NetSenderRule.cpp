/*
 * Decides whether a frame may run here, judging by its sender, its header and a few fields picked
 * straight out of the undecoded body. SenderMayRun looks up the id's rule in kSenderRule and
 * applies it, asking tSenderFacts who owns an entity and who is host. The body offsets are worked
 * out once from the message field tables, so they follow any change to those tables. A field that
 * cannot be read never counts as a match.
 */
#include "network/msg/NetSenderRule.h"

#include "network/msg/NetEntityIds.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgScript.h"
#include "network/msg/NetMsgSession.h"
#include "network/msg/NetWireOffset.h"

namespace {

using tOffsets = std::array<int32_t, static_cast<std::size_t>(tSenderBodyField::kCount)>;

// Every field needs its own line here: one left out would keep offset 0 and silently read the
// body's first word. The kBodyPlayer offset comes from one message but serves all those under the
// body player rules, so fPlayerId must stay first in each.
tOffsets BodyOffsets()
{
    using F = tSenderBodyField;
    tOffsets offsets{};
    const auto set = [&offsets](F field, int32_t offset) { offsets[static_cast<std::size_t>(field)] = offset; };
    set(F::kNone, -1);
    set(F::kCreateShipId, NetWireOffsetOf(&tNetMsg_kCreateShipFromSpec::fEntityID));
    set(F::kBodyPlayer, NetWireOffsetOf(&tNetMsg_kSetPlayerReady::fPlayerId));
    set(F::kDamageSource, NetWireOffsetOf(&tNetMsg_kDamage::fSourceID));
    set(F::kSystemAnswerShip, NetWireOffsetOf(&tNetMsg_kQUERRYREQUEST_HEALTH::fShip));
    set(F::kItemAnswerShip, NetWireOffsetOf(&tNetMsg_kQUERRYREQUEST_ITEM_AMOUNT::fShip));
    set(F::kTransportMode, NetWireOffsetOf(&tNetMsg_kTransportMen::fMode));
    set(F::kTransportShip, NetWireOffsetOf(&tNetMsg_kTransportMen::fTargetShipID));
    set(F::kTransportFlag, NetWireOffsetOf(&tNetMsg_kTransportMen::fFlag));
    set(F::kTractorTarget, NetWireOffsetOf(&tNetMsg_kTractorChangeMessage::fTargetID));
    set(F::kTractorEngage, NetWireOffsetOf(&tNetMsg_kTractorChangeMessage::fEngage));
    set(F::kOldHost, NetWireOffsetOf(&tNetMsg_kChangeHost::fOldHost));
    set(F::kNewHost, NetWireOffsetOf(&tNetMsg_kChangeHost::fNewHost));
    set(F::kContactTarget, NetWireOffsetOf(&tNetMsg_kSeekerContact::fTargetID));
    return offsets;
}

// The little-endian 32-bit word of the field, or false when the body is too short.
bool BodyWord(const tNetFrame& frame, tSenderBodyField field, int32_t& word)
{
    const int32_t offset = SenderBodyOffset(field);
    // The sign is tested before the cast: -1 as an unsigned size plus 4 wraps to 3, and a short
    // body would pass. A field at offset 4 needs a body of at least 8 bytes.
    if (offset < 0 || frame.fBody.size() < static_cast<std::size_t>(offset) + 4)
        return false;
    // Put together byte by byte, so neither alignment nor the machine's byte order matters. Four
    // bytes of FF give -1.
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(frame.fBody[static_cast<std::size_t>(offset) + i]) << (8 * i);
    word = static_cast<int32_t>(value);
    return true;
}

// The byte of the field, or false when the body is too short.
bool BodyByte(const tNetFrame& frame, tSenderBodyField field, uint8_t& byte)
{
    const int32_t offset = SenderBodyOffset(field);
    if (offset < 0 || frame.fBody.size() <= static_cast<std::size_t>(offset))
        return false;
    byte = frame.fBody[static_cast<std::size_t>(offset)];
    return true;
}

// Owner of a damage source: the id itself below 16384 (host-placed shooters included),
// the low 16 bits of a packed source of 65536 or more; -1, other negatives and the ids
// between name no one.
int32_t OwnerOfSource(const tSenderFacts& facts, int32_t source)
{
    // For example, 0x00030402 becomes 0x0402, id 1026. Negative sources pass both tests and are
    // refused in the return.
    if (source >= 0x10000)
        source &= 0xFFFF;
    else if (source >= nEntityIds::kIdBound)
        return -1;
    return source >= 0 ? facts.OwnerOfId(source) : -1;
}

// The owner must be above 0, or an id without an owner (-1) would match a sender of -1.
bool IsOwner(const tSenderFacts& facts, int32_t sender, int32_t id)
{
    const int32_t owner = id >= 0 ? facts.OwnerOfId(id) : -1;
    return owner > 0 && owner == sender;
}

}  // namespace

// The table is built on the first call and kept. An index past its end, kCount included, gives -1,
// which the body readers refuse.
int32_t SenderBodyOffset(tSenderBodyField field)
{
    static const tOffsets offsets = BodyOffsets();
    const auto index = static_cast<std::size_t>(field);
    return index < offsets.size() ? offsets[index] : -1;
}

// The checks on the id and on a target made here come before the rule, so they bind even ids under
// kAny.
bool SenderMayRun(const tSenderFacts& facts, int32_t sender, const tNetFrame& frame)
{
    const uint8_t id = frame.fHeader.mId();
    // The table has 128 entries, so ids 128 to 255 stop here.
    if (id >= kSenderRule.size())
        return false;
    const tSenderRuleEntry& entry = kSenderRule[id];
    const int32_t target = frame.fHeader.fTarget;
    // A machine-local or drawn entity is this machine's alone: no peer's frame reaches it.
    if (nEntityIds::IsMadeHereID(target) && sender != facts.LocalPlayer())
        return false;
    int32_t word = 0;
    switch (entry.fRule) {
    // Also the rule of any id that Build() does not list, since it is the entry's default.
    case tSenderRule::kAny:
        return true;
    case tSenderRule::kLocalOnly:
        return sender == facts.LocalPlayer();
    case tSenderRule::kHost:
        return sender == facts.HostPlayer();
    case tSenderRule::kOwnerOfTarget:
        return IsOwner(facts, sender, target);
    case tSenderRule::kOwnerOfIdBlockOrHost:
        // A body too short for the id is refused even from the host.
        if (!BodyWord(frame, tSenderBodyField::kCreateShipId, word))
            return false;
        return sender == facts.HostPlayer() || (word != -1 && IsOwner(facts, sender, word));
    case tSenderRule::kSenderIsBodyPlayer:
        return BodyWord(frame, tSenderBodyField::kBodyPlayer, word) && word == sender;
    case tSenderRule::kHostOrLocal:
        return sender == facts.HostPlayer() || sender == facts.LocalPlayer();
    case tSenderRule::kBodyPlayerOrHost:
        // The host passes without the body being read.
        return sender == facts.HostPlayer() || (BodyWord(frame, tSenderBodyField::kBodyPlayer, word) && word == sender);
    case tSenderRule::kBodyPlayerOrHostForComputer:
        // The host's branch needs the player id as well, so here a short body is refused for every
        // sender.
        if (!BodyWord(frame, tSenderBodyField::kBodyPlayer, word))
            return false;
        return word == sender || (sender == facts.HostPlayer() && facts.IsComputerPlayer(word));
    case tSenderRule::kHostChange:
        // Failing this is not final: the sender may still be the new host, but that counts only
        // after a reported change.
        if (BodyWord(frame, tSenderBodyField::kOldHost, word) && word == sender)
            return true;
        return facts.HostChangeReported() && BodyWord(frame, tSenderBodyField::kNewHost, word) && word == sender;
    case tSenderRule::kControllerOfDecidingEntity: {
        // A deciding entity of -1 is no trouble, as IsOwner refuses negative ids.
        if (IsOwner(facts, sender, target) || IsOwner(facts, sender, facts.DecidingEntityOf(target)))
            return true;
        // The kKillEntity entry names no body field, so its offset is -1 and the check ends here;
        // kDamage goes on to its source.
        if (!BodyWord(frame, entry.fBody, word))
            return false;
        const int32_t owner = OwnerOfSource(facts, word);
        return owner > 0 && owner == sender;
    }
    case tSenderRule::kOwnerOfBodyShip:
        return BodyWord(frame, entry.fBody, word) && IsOwner(facts, sender, word);
    case tSenderRule::kTransportMen: {
        if (IsOwner(facts, sender, target))
            return true;
        // With mode 0 and flag 1, the owner of the first ship named may send; a body with mode 1
        // is left to the target's owner.
        int32_t mode = 0, flag = 0;
        return BodyWord(frame, tSenderBodyField::kTransportMode, mode) && mode == 0 &&
               BodyWord(frame, tSenderBodyField::kTransportFlag, flag) && flag == 1 &&
               BodyWord(frame, tSenderBodyField::kTransportShip, word) && IsOwner(facts, sender, word);
    }
    case tSenderRule::kTractorChange: {
        if (IsOwner(facts, sender, target))
            return true;
        // Engage is a single byte in the body, hence BodyByte; only 0, a release, lets the named
        // ship's owner through.
        uint8_t engage = 1;
        return BodyByte(frame, tSenderBodyField::kTractorEngage, engage) && engage == 0 &&
               BodyWord(frame, tSenderBodyField::kTractorTarget, word) && IsOwner(facts, sender, word);
    }
    }
    // A rule value without a case of its own is refused.
    return false;
}
