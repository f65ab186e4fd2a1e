/*
 * Carries a list of object updates to the server and one hex back. The list is filled by the
 * constructor that takes a hex, by SetHexUpdates or through the non-const getter, and is streamed
 * whole after the base request's fields. The answer holds a plain tMetaMapHex, not an update, so
 * the two directions use different types.
 */
#pragma once
// New states of hexes the sender holds for update (the database takes exactly one):
// map server 12, which asks database 43. The answer carries the hex as stored.
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/AllMetaMapHexesRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/Database/DatabaseObject.h"
#include "common/Database/DatabaseObjectUpdate.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tMetaMapHexUpdateRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tMetaMapHexUpdateRequest, ".?AVtMetaMapHexUpdateRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    // The base class holds the hex in fField and does the streaming; only named access is added
    // here.
    class tMetaMapHexUpdateResponse : public tOneFieldResponse<tMetaMapHex> {
        QV_CLASS_KEY(tMetaMapHexUpdateResponse,
                     ".?AVtMetaMapHexUpdateResponse@tMetaMapHexUpdateRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        using tOneFieldResponse::tOneFieldResponse;

        const tMetaMapHex& GetHex() const { return fField; }
        tMetaMapHex& GetHex() { return fField; }
        void SetHex(const tMetaMapHex& hex) { fField = hex; }
    };

    tMetaMapHexUpdateRequest() = default;
    // Leaves the list empty, so updates must be added before sending.
    explicit tMetaMapHexUpdateRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID)
    {
    }
    // Makes a request with exactly one update, the number the database takes. The hex comes in as
    // a general tDatabaseObject, and its address is what the update is built from.
    tMetaMapHexUpdateRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                             const nDatabase::tDatabaseObject& hex)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID)
    {
        fHexUpdates.emplace_back(&hex);
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fHexUpdates);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        // Must mirror WriteBody: the base request first, then the list.
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fHexUpdates);
    }

    const std::vector<nDatabase::tDatabaseObjectUpdate>& GetHexUpdateVector() const { return fHexUpdates; }
    // Gives the held list itself, for adding or changing updates in place.
    std::vector<nDatabase::tDatabaseObjectUpdate>& GetHexUpdateVector() { return fHexUpdates; }
    // Replaces the whole list; it does not append.
    void SetHexUpdates(const std::vector<nDatabase::tDatabaseObjectUpdate>& hexUpdates) { fHexUpdates = hexUpdates; }

private:
    // The type allows any number of updates; the limit of one is not checked in this class.
    std::vector<nDatabase::tDatabaseObjectUpdate> fHexUpdates;
};

}  // namespace nStoredProcedureArguments
