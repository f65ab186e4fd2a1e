/*
 * Asks for the characters near a given one and brings back full character records, not just ids.
 * The request carries the whole asking character with the range, the limit and the
 * computer-character flag, so the receiver has the asker's state as the sender saw it. The nested
 * response pairs the list with a separate count of foreigners in it. Both types stream their base
 * class's part first and then their own fields, and each read lists the fields exactly as the
 * write does.
 */
#pragma once
// The logged-on characters within a range of hexes around the asking character:
// database 22, from the mission server's matching. The value constructor takes the flag
// before the maximum; the wire has the maximum first.
#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tGetNearbyLoggedOnCharactersRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tGetNearbyLoggedOnCharactersRequest,
                 ".?AVtGetNearbyLoggedOnCharactersRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tGetNearbyLoggedOnCharactersRequestResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tGetNearbyLoggedOnCharactersRequestResponse,
                     ".?AVtGetNearbyLoggedOnCharactersRequestResponse@tGetNearbyLoggedOnCharactersRequest@"
                     "nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        tGetNearbyLoggedOnCharactersRequestResponse() = default;
        explicit tGetNearbyLoggedOnCharactersRequestResponse(const std::vector<tServCharacter>& characters)
            : fCharacters(characters)
        {
        }

        void WriteBody(nDataStore::tOutput& output) const override
        {
            // The foreign count is sent as a number of its own after the list; the reader takes it
            // as it comes and does not work it out from the characters.
            WriteAfter<nSwitch::tResponse>(output, *this, fCharacters, fForeignCount);
        }
        void ReadBody(nDataStore::tInput& input) override
        {
            ReadAfter<nSwitch::tResponse>(input, *this, fCharacters, fForeignCount);
        }

        const std::vector<tServCharacter>& GetCharacters() const { return fCharacters; }
        std::vector<tServCharacter>& GetCharacters() { return fCharacters; }
        void SetCharacters(const std::vector<tServCharacter>& characters) { fCharacters = characters; }
        // Of those, the ones serving another empire than the asker.
        uint32_t GetForeignCount() const { return fForeignCount; }
        // Independent of SetCharacters: replacing the list leaves the old count standing, so set
        // both together.
        void SetForeignCount(uint32_t foreignCount) { fForeignCount = foreignCount; }

    private:
        std::vector<tServCharacter> fCharacters;
        uint32_t fForeignCount = 0;
    };

    tGetNearbyLoggedOnCharactersRequest() = default;
    // Check the argument order at each call: bool and uint32_t convert to one another silently, so
    // a call with the last two swapped still compiles. A maximum of 20 passed in the flag's place
    // would become true, and a true in the maximum's place would become 1.
    tGetNearbyLoggedOnCharactersRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                        const tServCharacter& character, uint32_t range, bool includeAI,
                                        uint32_t maximum)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID),
          fCharacter(character),
          fRange(range),
          fMaximum(maximum),
          fIncludeAI(includeAI)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        // Wire order is character, range, maximum, flag, which is the order of the members and not
        // that of the constructor's parameters.
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fCharacter, fRange, fMaximum, fIncludeAI);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fCharacter, fRange, fMaximum, fIncludeAI);
    }

    // The asking character.
    const tServCharacter& GetCharacter() const { return fCharacter; }
    tServCharacter& GetCharacter() { return fCharacter; }
    void SetCharacter(const tServCharacter& character) { fCharacter = character; }
    // In hexes.
    uint32_t GetRange() const { return fRange; }
    void SetRange(uint32_t range) { fRange = range; }
    // The most characters answered; kNoMaximum for no limit.
    uint32_t GetMaximum() const { return fMaximum; }
    void SetMaximum(uint32_t maximum) { fMaximum = maximum; }
    bool GetIncludeAI() const { return fIncludeAI; }
    void SetIncludeAI(bool includeAI) { fIncludeAI = includeAI; }

    // The largest uint32_t marks "no limit"; a maximum of 0 is therefore an ordinary value and
    // does not mean unlimited.
    static constexpr uint32_t kNoMaximum = 0xFFFFFFFFu;

private:
    tServCharacter fCharacter;
    uint32_t fRange = 0;
    uint32_t fMaximum = kNoMaximum;
    // Starts true, while the flag of the same name in tGetLoggedOnCharacterIDsRequest starts
    // false; set it explicitly when moving code between the two.
    bool fIncludeAI = true;
};

}  // namespace nStoredProcedureArguments
