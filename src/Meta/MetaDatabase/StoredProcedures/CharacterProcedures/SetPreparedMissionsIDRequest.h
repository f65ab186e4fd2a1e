/*
 * Offers a character a link to a set of prepared missions and reports which link it ends up with.
 * The request holds two ids and the overwrite flag behind its base class's part; the nested
 * response holds one id in the one-field base. Since the offer may be declined, the caller has to
 * go on with the id from the response and not with the one it sent.
 */
#pragma once
// Links a character to its prepared missions: database 36, from the mission server's
// matching. Without overwrite a character that has a valid link keeps it; the answer
// carries the link after the call.
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tSetPreparedMissionsIDRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tSetPreparedMissionsIDRequest, ".?AVtSetPreparedMissionsIDRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tSetPreparedMissionsIDResponse : public tOneFieldResponse<nDatabase::tID> {
        QV_CLASS_KEY(tSetPreparedMissionsIDResponse,
                     ".?AVtSetPreparedMissionsIDResponse@tSetPreparedMissionsIDRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        using tOneFieldResponse::tOneFieldResponse;

        // May differ from the id requested. If the character already has a valid link to A and the
        // request offers B without overwrite, this is A; with overwrite it is B.
        const nDatabase::tID& GetPreparedMissionsID() const { return fField; }
        nDatabase::tID& GetPreparedMissionsID() { return fField; }
        void SetPreparedMissionsID(const nDatabase::tID& preparedMissionsID) { fField = preparedMissionsID; }
    };

    tSetPreparedMissionsIDRequest() = default;
    // Both ids have the same type, so swapping them compiles: the character comes first, the
    // missions second.
    tSetPreparedMissionsIDRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                  const nDatabase::tID& characterID, const nDatabase::tID& preparedMissionsID,
                                  bool overwrite)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID),
          fCharacterID(characterID),
          fPreparedMissionsID(preparedMissionsID),
          fOverwrite(overwrite)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        // Character, missions, flag: ReadBody repeats this order, and because the two ids share a
        // type, a mismatch between the sides would exchange them unnoticed.
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fCharacterID, fPreparedMissionsID, fOverwrite);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fCharacterID, fPreparedMissionsID, fOverwrite);
    }

    const nDatabase::tID& GetCharacterID() const { return fCharacterID; }
    nDatabase::tID& GetCharacterID() { return fCharacterID; }
    void SetCharacterID(const nDatabase::tID& characterID) { fCharacterID = characterID; }
    const nDatabase::tID& GetPreparedMissionsID() const { return fPreparedMissionsID; }
    nDatabase::tID& GetPreparedMissionsID() { return fPreparedMissionsID; }
    void SetPreparedMissionsID(const nDatabase::tID& preparedMissionsID) { fPreparedMissionsID = preparedMissionsID; }
    bool GetOverwrite() const { return fOverwrite; }
    void SetOverwrite(bool overwrite) { fOverwrite = overwrite; }

private:
    nDatabase::tID fCharacterID;
    nDatabase::tID fPreparedMissionsID;
    // False by default, so a request that does not say otherwise leaves a valid link alone.
    bool fOverwrite = false;
};

}  // namespace nStoredProcedureArguments
