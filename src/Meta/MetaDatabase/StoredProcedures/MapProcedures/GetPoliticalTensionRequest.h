/*
 * Asks for a sentence about two empires and carries it back as ready text, so the receiver needs
 * no matrix. The server builds the answer directly from the request and its matrix; the receiver
 * builds an empty one and lets ReadBody replace the text. The order of the two empires matters in
 * the constructor, on the wire and in the lookup.
 */
#pragma once
// The diplomacy sentence between two empires for the client's empire information (map
// server 18). The answer's text is "???" unless the matrix holds a tension of the first
// empire towards the second; its result stays 1.
#include "Meta/MetaDatabase/PoliticalTensionMatrix.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <string>

namespace nStoredProcedureArguments {

class tGetPoliticalTensionRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tGetPoliticalTensionRequest, ".?AVtGetPoliticalTensionRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tGetPoliticalTensionResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tGetPoliticalTensionResponse,
                     ".?AVtGetPoliticalTensionResponse@tGetPoliticalTensionRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        tGetPoliticalTensionResponse() = default;
        // Takes the whole request so that both empires come from one place and in the order asked.
        // The matrix is used during construction and no reference to it is kept.
        tGetPoliticalTensionResponse(const tGetPoliticalTensionRequest& request, const tPoliticalTensionMatrix& matrix);

        void WriteBody(nDataStore::tOutput& output) const override
        {
            WriteAfter<nSwitch::tResponse>(output, *this, fText);
        }
        void ReadBody(nDataStore::tInput& input) override { ReadAfter<nSwitch::tResponse>(input, *this, fText); }

        const std::string& GetText() const { return fText; }
        std::string& GetText() { return fText; }
        void SetText(const std::string& text) { fText = text; }

        static constexpr const char* kUnknownTension = "???";

    private:
        // This initialiser runs before either constructor's body, which is how an answer without a
        // known tension gets its text: the constructor that looks one up writes here only on
        // success.
        std::string fText = kUnknownTension;
    };

    tGetPoliticalTensionRequest() = default;
    tGetPoliticalTensionRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                uint32_t empire, uint32_t otherEmpire)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID),
          fEmpire(empire),
          fOtherEmpire(otherEmpire)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        // Both are u32, so a reader with the two swapped would not fail but would ask for the
        // opposite direction, empire 5 towards 2 instead of 2 towards 5.
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fEmpire, fOtherEmpire);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fEmpire, fOtherEmpire);
    }

    uint32_t GetEmpire() const { return fEmpire; }
    void SetEmpire(uint32_t empire) { fEmpire = empire; }
    uint32_t GetOtherEmpire() const { return fOtherEmpire; }
    void SetOtherEmpire(uint32_t otherEmpire) { fOtherEmpire = otherEmpire; }

    // All bits set, which becomes -1 when the answer's constructor casts the empire to int32_t for
    // the matrix lookup.
    static constexpr uint32_t kNoEmpire = 0xFFFFFFFFu;

private:
    // Unset is kept apart from empire 0, so a default-built request does not ask about a real pair
    // by accident.
    uint32_t fEmpire = kNoEmpire;
    uint32_t fOtherEmpire = kNoEmpire;
};

}  // namespace nStoredProcedureArguments
