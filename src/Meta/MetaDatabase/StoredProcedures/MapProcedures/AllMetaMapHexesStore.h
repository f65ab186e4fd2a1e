/*
 * Carries a list of hexes to be stored and brings back a bare result. The sender builds the
 * request with its return address, fills the list through SetHexes or the mutable GetHexes, and
 * must do so before WriteBody runs. The reading side starts from the default constructor and lets
 * ReadBody fill the header and the list.
 */
#pragma once
// Hexes for the database to add (41), for the map server's start-up; the sender fills
// the list after construction. The answer is the result alone.
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/AllMetaMapHexesRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tAllMetaMapHexesStore : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tAllMetaMapHexesStore, ".?AVtAllMetaMapHexesStore@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tAllMetaMapHexesStoreResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tAllMetaMapHexesStoreResponse,
                     ".?AVtAllMetaMapHexesStoreResponse@tAllMetaMapHexesStore@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        tAllMetaMapHexesStoreResponse() = default;

        // No field is passed after the base, so the body is what tResponse itself writes; a field
        // added here needs the same place in ReadBody.
        void WriteBody(nDataStore::tOutput& output) const override { WriteAfter<nSwitch::tResponse>(output, *this); }
        void ReadBody(nDataStore::tInput& input) override { ReadAfter<nSwitch::tResponse>(input, *this); }
    };

    tAllMetaMapHexesStore() = default;
    explicit tAllMetaMapHexesStore(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fHexes);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fHexes);
    }

    const std::vector<tMetaMapHex>& GetHexes() const { return fHexes; }
    std::vector<tMetaMapHex>& GetHexes() { return fHexes; }
    // Copies the whole list. For a large map, filling the vector through the mutable GetHexes
    // avoids holding it twice.
    void SetHexes(const std::vector<tMetaMapHex>& hexes) { fHexes = hexes; }

private:
    std::vector<tMetaMapHex> fHexes;
};

}  // namespace nStoredProcedureArguments
