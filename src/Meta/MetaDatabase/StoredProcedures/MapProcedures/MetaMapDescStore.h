/*
 * Carries a map description to be stored and brings the stored one back. The sender's description
 * is copied into the request and streamed after the base request's fields, and ReadBody restores
 * it on the other side. The answer uses the same tMetaMapDesc type, held as the one field of its
 * base class.
 */
#pragma once
// Stores the map's description in the database (40): without a record id it is added,
// with one it replaces the stored one. The answer carries it as stored, with its id.
#include "Meta/MetaDatabase/MetaMapDesc.h"
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tMetaMapDescStore : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tMetaMapDescStore, ".?AVtMetaMapDescStore@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    // Built on tOneFieldResponse, unlike the plain record that answers tMetaMapDescRequest, so the
    // two answers are separate types although both hold a tMetaMapDesc.
    class tMetaMapDescStoreResponse : public tOneFieldResponse<tMetaMapDesc> {
        QV_CLASS_KEY(tMetaMapDescStoreResponse,
                     ".?AVtMetaMapDescStoreResponse@tMetaMapDescStore@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        using tOneFieldResponse::tOneFieldResponse;

        const tMetaMapDesc& GetDescription() const { return fField; }
        tMetaMapDesc& GetDescription() { return fField; }
        void SetDescription(const tMetaMapDesc& description) { fField = description; }
    };

    tMetaMapDescStore() = default;
    // The description is taken as it stands, including any record id, so the caller settles the id
    // before sending.
    tMetaMapDescStore(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                      const tMetaMapDesc& description)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID),
          fDescription(description)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fDescription);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        // Must mirror WriteBody: the base request first, then the description.
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fDescription);
    }

    const tMetaMapDesc& GetDescription() const { return fDescription; }
    // Edits made through this reference go out with the next WriteBody.
    tMetaMapDesc& GetDescription() { return fDescription; }
    void SetDescription(const tMetaMapDesc& description) { fDescription = description; }

private:
    // Held by value; a default-built request has a default description until SetDescription or
    // ReadBody fills it.
    tMetaMapDesc fDescription;
};

}  // namespace nStoredProcedureArguments
