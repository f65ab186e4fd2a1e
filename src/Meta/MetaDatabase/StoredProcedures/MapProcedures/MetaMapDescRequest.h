/*
 * Carries the question for the map's description and the record that answers it. The sender fixes
 * the for-update choice at construction or through SetForUpdate, and it is streamed after the base
 * request's own fields. The nested tResponse adds only named access to the single field that its
 * base class holds.
 */
#pragma once
// The map's description (its size) from the database (38), plain or held for update.
// The answer is a plain record: the description (a default one, 0 by 0, when none is
// stored).
#include "Meta/MetaDatabase/MetaMapDesc.h"
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tMetaMapDescRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tMetaMapDescRequest, ".?AVtMetaMapDescRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    // Built on tOneFieldRecord, not on the tOneFieldResponse used by tMetaMapDescStore. It
    // declares no streaming of its own and leaves that to the base.
    class tResponse : public tOneFieldRecord<tMetaMapDesc> {
        QV_CLASS_KEY(tResponse, ".?AVtResponse@tMetaMapDescRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        using tOneFieldRecord::tOneFieldRecord;

        const tMetaMapDesc& GetDescription() const { return fField; }
        // Gives the held description itself, so changes made through it alter the record.
        tMetaMapDesc& GetDescription() { return fField; }
        void SetDescription(const tMetaMapDesc& description) { fField = description; }
    };

    tMetaMapDescRequest() = default;
    tMetaMapDescRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID, bool forUpdate)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID),
          fForUpdate(forUpdate)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fForUpdate);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        // Must read in the order WriteBody wrote: the base request first, then the flag.
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fForUpdate);
    }

    bool IsForUpdate() const { return fForUpdate; }
    void SetForUpdate(bool forUpdate) { fForUpdate = forUpdate; }

private:
    // A default-built request asks for the plain description.
    bool fForUpdate = false;
};

}  // namespace nStoredProcedureArguments
