#pragma once
// A character's current prestige: character server 18, database 32.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterLookupRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tGetCharacterPrestigeRequest : public tCharacterLookupRequest {
    QV_CLASS_KEY(tGetCharacterPrestigeRequest, ".?AVtGetCharacterPrestigeRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tGetCharacterPrestigeResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tGetCharacterPrestigeResponse,
                     ".?AVtGetCharacterPrestigeResponse@tGetCharacterPrestigeRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        tGetCharacterPrestigeResponse() = default;
        explicit tGetCharacterPrestigeResponse(uint32_t prestige) : fPrestige(prestige) {}

        void WriteBody(nDataStore::tOutput& output) const override
        {
            WriteAfter<nSwitch::tResponse>(output, *this, fPrestige);
        }
        void ReadBody(nDataStore::tInput& input) override { ReadAfter<nSwitch::tResponse>(input, *this, fPrestige); }

        uint32_t GetPrestige() const { return fPrestige; }
        void SetPrestige(uint32_t prestige) { fPrestige = prestige; }

    private:
        uint32_t fPrestige = 0;
    };

    using tCharacterLookupRequest::tCharacterLookupRequest;
};

}  // namespace nStoredProcedureArguments
