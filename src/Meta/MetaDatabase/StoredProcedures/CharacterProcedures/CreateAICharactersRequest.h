/*
 * Sends a list of parameter sets out and brings a list of full server character records back. The
 * request streams its own vector after the request base, while the response keeps its vector in
 * the fField of the one-field base and only gives it a fitting name. The file ends with the least
 * stream size of one parameter set, which has to follow the layout of that type.
 */
#pragma once
// Computer characters to create, one parameter set each: character server 4, from the
// mission server's mission choice and the map server's base characters. The answer lists
// the characters created.
#include "Meta/MetaDatabase/AICharacterParameters.h"
#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tCreateAICharactersRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tCreateAICharactersRequest, ".?AVtCreateAICharactersRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tCreateAICharactersResponse : public tOneFieldResponse<std::vector<tServCharacter>> {
        QV_CLASS_KEY(tCreateAICharactersResponse,
                     ".?AVtCreateAICharactersResponse@tCreateAICharactersRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        using tOneFieldResponse::tOneFieldResponse;

        const std::vector<tServCharacter>& GetCharacters() const { return fField; }
        std::vector<tServCharacter>& GetCharacters() { return fField; }
        void SetCharacters(const std::vector<tServCharacter>& characters) { fField = characters; }
    };

    tCreateAICharactersRequest() = default;
    // Copies the whole list, so the caller may change or drop its own vector afterwards. An empty
    // list is accepted here without a check.
    tCreateAICharactersRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                               const std::vector<tAICharacterParameters>& parameters)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID),
          fParameters(parameters)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fParameters);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fParameters);
    }

    const std::vector<tAICharacterParameters>& GetParameters() const { return fParameters; }
    std::vector<tAICharacterParameters>& GetParameters() { return fParameters; }
    void SetParameters(const std::vector<tAICharacterParameters>& parameters) { fParameters = parameters; }

    // Replaces the list with the range from first up to but not including last; an empty range
    // leaves the list empty. The iterators must not point into fParameters itself, since assign
    // overwrites the elements it would be reading.
    template <class tIterator>
    void SetParameters(tIterator first, tIterator last)
    {
        fParameters.assign(first, last);
    }

private:
    std::vector<tAICharacterParameters> fParameters;
};

// A parameter set at the least: its words, the hex and the two flags (the strength
// not counted).
template <>
struct tLeastBody<tAICharacterParameters> {
    // Six words of 4 bytes make 24 and two flags of one byte make 2, so the sum is 26 plus the hex
    // body. This is a lower bound: it must not exceed the shortest body a parameter set can write,
    // so a field removed from that type has to be taken off here too.
    static constexpr uint32_t kSize = 6 * 4 + tHexPoint::kBodySize + 2;
};

}  // namespace nStoredProcedureArguments
