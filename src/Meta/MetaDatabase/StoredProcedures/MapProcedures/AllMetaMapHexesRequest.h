#pragma once
// Every stored hex from the database (39), for the map server's start-up. The answer is
// a plain record: the hexes.
#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tAllMetaMapHexesRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tAllMetaMapHexesRequest, ".?AVtAllMetaMapHexesRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tResponse : public nDataStore::tStreamable {
        QV_CLASS_KEY(tResponse, ".?AVtResponse@tAllMetaMapHexesRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        tResponse() : nDataStore::tStreamable(kVersion) {}

        void WriteBody(nDataStore::tOutput& output) const override { WriteFields(output, fHexes); }
        void ReadBody(nDataStore::tInput& input) override { ReadFields(input, fHexes); }

        const std::vector<tMetaMapHex>& GetHexes() const { return fHexes; }
        std::vector<tMetaMapHex>& GetHexes() { return fHexes; }
        void SetHexes(const std::vector<tMetaMapHex>& hexes) { fHexes = hexes; }

    private:
        std::vector<tMetaMapHex> fHexes;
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
