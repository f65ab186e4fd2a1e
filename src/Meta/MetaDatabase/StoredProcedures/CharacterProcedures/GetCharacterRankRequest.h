#pragma once
// A character's rank: character server 20, database 34.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterLookupRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tGetCharacterRankRequest : public tCharacterLookupRequest {
    QV_CLASS_KEY(tGetCharacterRankRequest, ".?AVtGetCharacterRankRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tGetCharacterRankResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tGetCharacterRankResponse,
                     ".?AVtGetCharacterRankResponse@tGetCharacterRankRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        tGetCharacterRankResponse() = default;
        explicit tGetCharacterRankResponse(uint32_t rank) : fRank(rank) {}

        void WriteBody(nDataStore::tOutput& output) const override
        {
            WriteAfter<nSwitch::tResponse>(output, *this, fRank);
        }
        void ReadBody(nDataStore::tInput& input) override { ReadAfter<nSwitch::tResponse>(input, *this, fRank); }

        uint32_t GetRank() const { return fRank; }
        void SetRank(uint32_t rank) { fRank = rank; }

    private:
        uint32_t fRank = 0;
    };

    using tCharacterLookupRequest::tCharacterLookupRequest;
};

}  // namespace nStoredProcedureArguments
