#pragma once
// Every stored hex from the database (39), for the map server's start-up. The answer is
// a plain record: the hexes.
#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tAllMetaMapHexesRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tAllMetaMapHexesRequest, ".?AVtAllMetaMapHexesRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tResponse : public tOneFieldRecord<std::vector<tMetaMapHex>> {
        QV_CLASS_KEY(tResponse, ".?AVtResponse@tAllMetaMapHexesRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        using tOneFieldRecord::tOneFieldRecord;

        const std::vector<tMetaMapHex>& GetHexes() const { return fField; }
        std::vector<tMetaMapHex>& GetHexes() { return fField; }
        void SetHexes(const std::vector<tMetaMapHex>& hexes) { fField = hexes; }
    };

    tAllMetaMapHexesRequest() = default;
    explicit tAllMetaMapHexesRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this);
    }
    void ReadBody(nDataStore::tInput& input) override { ReadAfter<nSwitch::tRequestWithResponse>(input, *this); }
};

// A hex at the least: its position and its eight words and two reals.
template <>
struct tLeastBody<tMetaMapHex> {
    static constexpr uint32_t kSize = tHexPoint::kBodySize + 8 * 4 + 2 * 8;
};

}  // namespace nStoredProcedureArguments
