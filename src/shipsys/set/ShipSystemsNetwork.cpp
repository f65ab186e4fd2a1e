// The set's named fields, the broadcasts of its systems' state from the driving machine
// and their application on the others.
#include "common/DataStore/FieldStream.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/set/SystemIndex.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/ShieldGroup.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr uint32_t kHealthMask = tIndividualShipSystem::kStreamHealth;
constexpr uint32_t kChangesMask = tIndividualShipSystem::kStreamChanges;
// The one-system bit makes QueueSystemRecords stop after its first message, so a shield change
// costs one message and does not run on through the rest of the list.
constexpr uint32_t kShieldMask = tIndividualShipSystem::kStreamChanges | tIndividualShipSystem::kStreamOneSystem;
constexpr double kHealthPeriodMicroseconds = 7000000.0;
constexpr double kInternalsPeriodMicroseconds = 4000000.0;
// Queued at the current network time.
constexpr double kSendNow = -1.0;

// Stretches the broadcast periods on a slow connection: an average lag of 0 gives 1.0 and one of
// 250 gives 1.25, which turns the health period of 7,000,000 into 8,750,000 microseconds.
double LagFactor(const tShipServices& services)
{
    return (services.Clocks().GetAverageLag() + 1000.0) / 1000.0;
}

// Derives the text or binary form from the message's flags on both sides, so writer and reader
// agree on it. The write bit is left out here and added by WriteSetRecord.
uint32_t ModeOf(uint32_t flags)
{
    return (flags & tIndividualShipSystem::kStreamText) != 0 ? tFieldStream::kText : 0u;
}

}  // namespace

// The group of the first flag bit present, in the order 8, 32, 128, 64.
uint32_t tShipSystemsExt::Stream(tFieldStream& stream, uint32_t flags, uint32_t mode)
{
    // The complete bit wins over every other bit. The state bit selects the same fields only while
    // the health bit is absent, so state with health falls through to the shorter health group.
    const bool complete = (flags & tIndividualShipSystem::kStreamComplete) != 0 ||
                          ((flags & kHealthMask) == 0 && (flags & tIndividualShipSystem::kStreamState) != 0);
    if (complete) {
        // The same calls write and read, so a field added, removed or moved in a group changes
        // both directions at once. Every machine must therefore run the same list.
        StreamFieldDouble(fResetOnceOnlyTableTime, stream, mode, "fResetOnceOnlyTableTime");
        StreamFieldI32(fOriginalBoxes, stream, mode, "fOriginalBoxes");
        StreamFieldFloat(fLumenarCapacitor, stream, mode, "fLumenarCapacitor");
        StreamFieldFloat(fMaxLumenarCapacity, stream, mode, "fMaxLumenarCapacity");
        StreamFieldBool(fShootToDisable, stream, mode, "fShootToDisable");
        StreamFieldMinMaxFloat(fDesiredLumenarRate, stream, mode, "fDesiredLumenarRate");
        StreamFieldMinMaxFloat(fDesiredQRBRate, stream, mode, "fDesiredQRBRate");
        StreamFieldMinMaxFloat(fCurrentSpeed, stream, mode, "fCurrentSpeed");
        StreamFieldMinMaxFloat(fDesiredSpeed, stream, mode, "fDesiredSpeed");
        StreamFieldMinMaxFloat(fPowerUsedForSpeed, stream, mode, "fPowerUsedForSpeed");
        StreamFieldMinMaxFloat(fDesiredPowerForSpeed, stream, mode, "fDesiredPowerForSpeed");
        StreamFieldMinMaxFloat(fPowerUsedForShields, stream, mode, "fPowerUsedForShields");
        StreamFieldMinMaxFloat(fDesiredPowerForShields, stream, mode, "fDesiredPowerForShields");
        StreamFieldMinMaxFloat(fExcessPower, stream, mode, "fExcessPower");
        StreamFieldMinMaxFloat(fHealth, stream, mode, "fHealth");
        StreamFieldMinMaxFloat(fEnginePowerRatio, stream, mode, "fEnginePowerRatio");
        StreamFieldMinMaxFloat(fTotalDesiredPower, stream, mode, "fTotalDesiredPower");
        StreamFieldMinMaxFloat(fTotalPowerUsed, stream, mode, "fTotalPowerUsed");
    } else if ((flags & kHealthMask) != 0) {
        StreamFieldMinMaxFloat(fHealth, stream, mode, "fHealth");
        StreamFieldMinMaxFloat(fEnginePowerRatio, stream, mode, "fEnginePowerRatio");
        // The driver's damage totals travel with its health (see GetDamageTotals).
        StreamFieldI32(fDamageTotals.fShield, stream, mode, "fShieldDamageTotal");
        StreamFieldI32(fDamageTotals.fInternal, stream, mode, "fInternalDamageTotal");
    } else if ((flags & kChangesMask) != 0) {
        StreamFieldMinMaxFloat(fCurrentSpeed, stream, mode, "fCurrentSpeed");
        StreamFieldMinMaxFloat(fDesiredSpeed, stream, mode, "fDesiredSpeed");
        StreamFieldMinMaxFloat(fPowerUsedForShields, stream, mode, "fPowerUsedForShields");
    }
    return flags;
}

// The heading and id as a system's header, so one reader serves every record.
void tShipSystemsExt::WriteSetRecord(tFieldStream& stream, uint32_t mask)
{
    const uint32_t mode = tFieldStream::kWrite | ModeOf(mask);
    const int32_t depth = stream.GetDepth();
    // This reserved id in the place of a system's id tells ApplyInternalsUpdate to read the record
    // into the set itself and not to look up a system.
    int32_t id = kSetRecordID;
    stream.BeginBlock("tShipSystemsExt", mode);
    stream.IncreaseDepth();
    StreamFieldI32(id, stream, mode, "fUniqueShipSystemID");
    stream.IncreaseDepth();
    Stream(stream, mask, mode);
    // Unwinds to the depth found on entry, however many levels were opened above, so the system
    // records that follow start at the same level as this one.
    while (stream.GetDepth() > depth)
        stream.DecreaseDepth();
}

// Spreads the records over as many messages as they need. WriteSystemChanges returns the system at
// which the next message must resume, and null once the list is done; a caller passes null to
// start without a resume point, or a system to start from.
void tShipSystemsExt::QueueSystemRecords(uint32_t mask, tIndividualShipSystem* resumeFrom, bool withSetRecord,
                                         double delay)
{
    tShipServices& services = GetServices();
    bool first = true;
    do {
        // Made anew in each round, because the stream writes straight into this message's own byte
        // array.
        tNetMsg_kUpdateInternals message;
        message.fFlags = mask;
        tFieldStream stream(message.fInternals.fBytes, static_cast<uint32_t>(sizeof(message.fInternals.fBytes)));
        if (first && withSetRecord)
            WriteSetRecord(stream, mask);
        // Measured after the set's record, so a round in which no system wrote anything sends
        // nothing, not even that record. The same test ends the loop if a resume point makes no
        // progress.
        const uint32_t before = stream.GetWriteLength();
        resumeFrom = fList.WriteSystemChanges(stream, mask, resumeFrom);
        if (stream.GetWriteLength() == before)
            return;
        // Must be set before queueing: the receiver takes this size as the end of the records.
        message.fInternals.fSize = stream.GetWriteLength();
        services.GetNetQueue().QueueMsg(message, tNetMsgId::kUpdateInternals, services.GetShipID(), delay);
        first = false;
    } while (resumeFrom != nullptr && (mask & tIndividualShipSystem::kStreamOneSystem) == 0);
}

// Sends the frequent internals first, as they have a timer and a driver check of their own and
// must not wait until the health is due.
void tShipSystemsExt::SendHealthUpdate()
{
    SendInternalsUpdate();
    tShipServices& services = GetServices();
    if (!services.IsShipDrivenHere())
        return;
    const double now = services.Clocks().GetEngineTimeMicroseconds();
    if (now < fNextHealthBroadcast)
        return;
    // Counted from now and not from the missed due time, so a late call is followed by a full
    // period and not by a burst of catching up.
    fNextHealthBroadcast = now + kHealthPeriodMicroseconds * LagFactor(services);
    QueueSystemRecords(kHealthMask, nullptr, true, 0.0);
}

// Sends the health at once, neither asking nor moving the timer of SendHealthUpdate.
void tShipSystemsExt::SendLastHealthUpdate()
{
    if (GetServices().IsShipDrivenHere())
        QueueSystemRecords(kHealthMask, nullptr, true, 0.0);
}

// Three independent sends: the changed systems on a timer, then the shields and the cloak as soon
// as they report a change, whatever the timer says.
void tShipSystemsExt::SendInternalsUpdate()
{
    tShipServices& services = GetServices();
    if (!services.IsShipDrivenHere())
        return;
    const double now = services.Clocks().GetEngineTimeMicroseconds();
    if (now >= fNextInternalsBroadcast) {
        fNextInternalsBroadcast = now + kInternalsPeriodMicroseconds * LagFactor(services);
        QueueSystemRecords(kChangesMask, nullptr, false, kSendNow);
    }
    tShieldGroup* shields = GetShieldGroup();
    if (shields != nullptr && shields->TakeShieldsChanged()) {
        // Marked before the records are written, since the shield mask asks for changes and the
        // group is the system to start from.
        shields->MarkChanged();
        QueueSystemRecords(kShieldMask, shields, false, kSendNow);
    }
    tCloakSystem* cloak = GetCloak();
    if (cloak != nullptr && cloak->TakeStateChanged()) {
        tNetMsg_kUpdateCloakStatus status;
        status.fState = cloak->GetState();
        services.GetNetQueue().QueueMsg(status, tNetMsgId::kUpdateCloakStatus, services.GetShipID(), kSendNow);
    }
}

// The driver's own copy would undo what ran between writing and executing it: only
// the other machines apply it. The body is read no further than its size.
void tShipSystemsExt::ApplyInternalsUpdate(const tNetMsg_kUpdateInternals& message)
{
    if (GetServices().IsShipDrivenHere())
        return;
    std::array<uint8_t, sizeof(message.fInternals.fBytes)> bytes{};
    // The size comes from the message, so it is capped at the array's length before it drives the
    // copy.
    const uint32_t size = std::min<uint32_t>(message.fInternals.fSize, static_cast<uint32_t>(bytes.size()));
    std::copy_n(message.fInternals.fBytes, size, bytes.begin());
    tFieldStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Puts the write position at the end of the received bytes; the loop below runs up to it and
    // not to the end of the zero-filled array.
    stream.SetWriteLength(size);
    const uint32_t flags = message.fFlags;
    const uint32_t mode = ModeOf(flags);
    // A message holds many records: their systems are looked up by id in an index made
    // once, not by a search of the whole list for each.
    tSystemIndex& index = fReceivedIndex;
    // Built again for each message, so the ids match the list as it stands now.
    index.Build(fList);
    while (stream.GetReadPosition() < stream.GetWritePosition()) {
        const uint8_t* start = stream.GetReadPosition();
        const int32_t id = ReadSystemHeader(stream, flags, mode);
        if (id == kSetRecordID) {
            Stream(stream, flags, mode);
        } else {
            tIndividualShipSystem* system = index.Find(id);
            // An id without a system here leaves no reader for its fields, so the rest of the
            // message is dropped. Records already applied stay, and the values below are still
            // computed.
            if (system == nullptr)
                break;
            system->ReadStream(stream, flags);
        }
        stream.ResetDepth();
        // A record that consumed no bytes would otherwise repeat forever.
        if (stream.GetReadPosition() == start)
            break;
    }
    // Derived values come last, once the systems hold their received state. ComputeEngineValues
    // also replaces an engine power ratio read from the set's record.
    ComputeHealth();
    ComputeEngineValues();
}

void tShipSystemsExt::ApplyCloakStatus(const tNetMsg_kUpdateCloakStatus& message)
{
    tCloakSystem* cloak = GetCloak();
    if (GetServices().IsShipDrivenHere() || cloak == nullptr)
        return;
    cloak->SetCloakState(message.fState);
}
