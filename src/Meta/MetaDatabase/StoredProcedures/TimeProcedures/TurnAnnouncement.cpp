/*
 * Answers a turn break to the clock when the announcement asks for it. The lookup set once for the
 * process supplies the address, and Acknowledge asks it anew at each call, so a clock that has
 * moved or appeared since is found.
 */
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"

#include "common/Debug/Validate.h"
#include "switch/SwitchAccess.h"

#include <atomic>

namespace nStoredProcedureArguments {

namespace {

std::atomic<tTurnAnnouncement::tClockAddressLookup> gClockAddressLookup{nullptr};

}  // namespace

void tTurnAnnouncement::SetClockAddressLookup(tClockAddressLookup lookup)
{
    gClockAddressLookup.store(lookup);
}

void tTurnAnnouncement::Acknowledge() const
{
    if (!fAcknowledge)
        return;
    // Loaded once, so the pointer checked is the pointer called even if another thread changes the
    // hook in between.
    const tClockAddressLookup lookup = gClockAddressLookup.load();
    // The check reports and carries on, so the return below is still needed.
    QV_VALIDATE_TEXT(lookup != nullptr, "a clock address lookup");
    if (lookup == nullptr)
        return;
    const tRefPtr<nSwitch::tAddress> clock = lookup();
    QV_VALIDATE_TEXT(clock.IsValid() && clock->IsValid(), "the clock's address");
    if (clock.IsValid() && clock->IsValid())
        nSwitch::tSwitchAccess::Get().SendBuffer(*clock, kAcknowledgeMessageID, nullptr);
}

}  // namespace nStoredProcedureArguments
