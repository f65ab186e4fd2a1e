#pragma once
// A turn break announced by the clock to each registered server (procedure 1): the new
// turn's time and whether the clock wants to be told once the server has handled it.
// Acknowledge tells it with an empty message 5 to the clock, whose address a hook gives
// (the records sit below the servers' address book, which sets the hook).
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "Meta/Servers/Values/CurrentTime.h"
#include "common/Thread/RefCount.h"
#include "switch/Address.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tTurnAnnouncement : public nDataStore::tStreamable {
    QV_CLASS_KEY(tTurnAnnouncement, ".?AVtTurnAnnouncement@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    tTurnAnnouncement() : nDataStore::tStreamable(kVersion) {}
    tTurnAnnouncement(const tCurrentTime& time, bool acknowledge)
        : nDataStore::tStreamable(kVersion),
          fTime(time),
          fAcknowledge(acknowledge)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override { WriteFields(output, fTime, fAcknowledge); }
    void ReadBody(nDataStore::tInput& input) override { ReadFields(input, fTime, fAcknowledge); }

    const tCurrentTime& GetTime() const { return fTime; }
    tCurrentTime& GetTime() { return fTime; }
    void SetTime(const tCurrentTime& time) { fTime = time; }
    bool WantsAcknowledge() const { return fAcknowledge; }
    void SetAcknowledge(bool acknowledge) { fAcknowledge = acknowledge; }

    static constexpr uint32_t kAcknowledgeMessageID = 5;

    // The clock's address; empty while the clock is not found.
    using tClockAddressLookup = tRefPtr<nSwitch::tAddress> (*)();
    // Process-wide; null unhooks (the state a fresh process starts in).
    static void SetClockAddressLookup(tClockAddressLookup lookup);

    // With the flag set, one empty message 5 to the clock; unhooked, or with no clock
    // address, reported and nothing sent. Nothing with the flag clear.
    void Acknowledge() const;

private:
    tCurrentTime fTime;
    bool fAcknowledge = false;
};

}  // namespace nStoredProcedureArguments
