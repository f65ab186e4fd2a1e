#pragma once
// A character's medals word: character server 21, database 35.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterLookupRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tGetCharacterMedalsRequest : public tCharacterLookupRequest {
    QV_CLASS_KEY(tGetCharacterMedalsRequest, ".?AVtGetCharacterMedalsRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tGetCharacterMedalsResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tGetCharacterMedalsResponse,
                     ".?AVtGetCharacterMedalsResponse@tGetCharacterMedalsRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        tGetCharacterMedalsResponse() = default;
        explicit tGetCharacterMedalsResponse(uint32_t medals) : fMedals(medals) {}

        void WriteBody(nDataStore::tOutput& output) const override
        {
            WriteAfter<nSwitch::tResponse>(output, *this, fMedals);
        }
        void ReadBody(nDataStore::tInput& input) override { ReadAfter<nSwitch::tResponse>(input, *this, fMedals); }

        uint32_t GetMedals() const { return fMedals; }
        void SetMedals(uint32_t medals) { fMedals = medals; }

    private:
        uint32_t fMedals = 0;
    };

    using tCharacterLookupRequest::tCharacterLookupRequest;
};

}  // namespace nStoredProcedureArguments
