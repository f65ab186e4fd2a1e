/*
 * Carries one character id out in a request and takes back a response that has no fields of its
 * own. The request lists the id after its base class both when writing and when reading, and the
 * two lists must stay alike or the reading end takes the bytes for something else. Return address
 * and message id go straight to the request base.
 */
#pragma once
// Clears a character's link to its prepared missions: database 37, sent without a return
// address by the mission server; with one, answered by the result alone.
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tClearPreparedMissionsIDRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tClearPreparedMissionsIDRequest, ".?AVtClearPreparedMissionsIDRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tClearPreparedMissionsIDResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tClearPreparedMissionsIDResponse,
                     ".?AVtClearPreparedMissionsIDResponse@tClearPreparedMissionsIDRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        tClearPreparedMissionsIDResponse() = default;

        // No field is named after the base, so the answer tells the asker only what tResponse
        // itself carries. A field added here has to be added to ReadBody in the same place.
        void WriteBody(nDataStore::tOutput& output) const override { WriteAfter<nSwitch::tResponse>(output, *this); }
        void ReadBody(nDataStore::tInput& input) override { ReadAfter<nSwitch::tResponse>(input, *this); }
    };

    // Leaves the id as its own default constructor makes it, until ReadBody or SetCharacterID
    // fills it.
    tClearPreparedMissionsIDRequest() = default;
    tClearPreparedMissionsIDRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                    const nDatabase::tID& characterID)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID),
          fCharacterID(characterID)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fCharacterID);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fCharacterID);
    }

    const nDatabase::tID& GetCharacterID() const { return fCharacterID; }
    nDatabase::tID& GetCharacterID() { return fCharacterID; }
    void SetCharacterID(const nDatabase::tID& characterID) { fCharacterID = characterID; }

private:
    nDatabase::tID fCharacterID;
};

}  // namespace nStoredProcedureArguments
