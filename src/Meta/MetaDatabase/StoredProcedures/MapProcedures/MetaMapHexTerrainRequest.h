/*
 * Carries a hex position and a character id out, and the hex with its distances and tension matrix
 * back. The request streams its own three fields after those of its base. The answer is filled
 * through its setters or its non-const getters, and its three members then travel together in one
 * body.
 */
#pragma once
// What mission matching needs of a hex (map server 5): the row goes before the column,
// then the character being matched. The answer is a plain record: the hex, its distances
// to each empire's bases and the tension matrix.
#include "Meta/MetaDatabase/PoliticalTensionMatrix.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/AllMetaMapHexesRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "Meta/Servers/Values/MapValues.h"
#include "switch/RequestWithResponse.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tMetaMapHexTerrainRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tMetaMapHexTerrainRequest, ".?AVtMetaMapHexTerrainRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    // Derives straight from tStreamable, not from nSwitch::tResponse, so its body is only the
    // three members below.
    class tResponse : public nDataStore::tStreamable {
        QV_CLASS_KEY(tResponse, ".?AVtResponse@tMetaMapHexTerrainRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        // The base takes the version, so this constructor passes kVersion on.
        tResponse() : nDataStore::tStreamable(kVersion) {}

        // The hex, the distances and the tension go out in this order, and ReadBody must take them
        // in the same one.
        void WriteBody(nDataStore::tOutput& output) const override { WriteFields(output, fHex, fDistances, fTension); }
        void ReadBody(nDataStore::tInput& input) override { ReadFields(input, fHex, fDistances, fTension); }

        const tMetaMapHex& GetHex() const { return fHex; }
        tMetaMapHex& GetHex() { return fHex; }
        void SetHex(const tMetaMapHex& hex) { fHex = hex; }
        const std::vector<tDistanceToEmpireBase>& GetDistances() const { return fDistances; }
        // Lets the sender add distances one by one to the held list, while SetDistances replaces
        // the whole list.
        std::vector<tDistanceToEmpireBase>& GetDistances() { return fDistances; }
        void SetDistances(const std::vector<tDistanceToEmpireBase>& distances) { fDistances = distances; }
        const tPoliticalTensionMatrix& GetTension() const { return fTension; }
        tPoliticalTensionMatrix& GetTension() { return fTension; }
        void SetTension(const tPoliticalTensionMatrix& tension) { fTension = tension; }

    private:
        tMetaMapHex fHex;
        std::vector<tDistanceToEmpireBase> fDistances;
        tPoliticalTensionMatrix fTension;
    };

    tMetaMapHexTerrainRequest() = default;
    // Takes the column before the row, the reverse of the stream. Both are uint32_t, so the
    // compiler does not notice swapped arguments.
    tMetaMapHexTerrainRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                              uint32_t column, uint32_t row, const nDatabase::tID& characterID)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID),
          fRow(row),
          fColumn(column),
          fCharacterID(characterID)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        // For column 5 and row 9 the stream holds 9, then 5, then the character id, after the base
        // request's fields.
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fRow, fColumn, fCharacterID);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        // Must keep the row first as WriteBody does; otherwise the two values change places
        // without an error.
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fRow, fColumn, fCharacterID);
    }

    uint32_t GetRow() const { return fRow; }
    void SetRow(uint32_t row) { fRow = row; }
    uint32_t GetColumn() const { return fColumn; }
    void SetColumn(uint32_t column) { fColumn = column; }
    const nDatabase::tID& GetCharacterID() const { return fCharacterID; }
    nDatabase::tID& GetCharacterID() { return fCharacterID; }
    void SetCharacterID(const nDatabase::tID& characterID) { fCharacterID = characterID; }

private:
    // Declared row first to match the stream; the constructor's initialisers follow this order
    // too.
    uint32_t fRow = 0;
    uint32_t fColumn = 0;
    nDatabase::tID fCharacterID;
};

template <>
struct tLeastBody<tDistanceToEmpireBase> {
    static constexpr uint32_t kSize = 12;
};

}  // namespace nStoredProcedureArguments
