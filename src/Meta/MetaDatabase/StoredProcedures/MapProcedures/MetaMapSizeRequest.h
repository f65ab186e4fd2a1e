/*
 * Asks for the map's size and carries the two numbers back. The request has no fields of its own,
 * so only its base's part is streamed. A whole-map answer of tMetaMapDataRequest needs the same
 * two numbers when it is built.
 */
#pragma once
// The map's size for the client's map start-up (map server 2). The answer is a plain
// record: width (columns) and height (rows).
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tMetaMapSizeRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tMetaMapSizeRequest, ".?AVtMetaMapSizeRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    // Derives straight from tStreamable, so its body is just the two numbers.
    class tResponse : public nDataStore::tStreamable {
        QV_CLASS_KEY(tResponse, ".?AVtResponse@tMetaMapSizeRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        tResponse() : nDataStore::tStreamable(kVersion) {}
        tResponse(uint32_t width, uint32_t height) : nDataStore::tStreamable(kVersion), fWidth(width), fHeight(height)
        {
        }

        void WriteBody(nDataStore::tOutput& output) const override { WriteFields(output, fWidth, fHeight); }
        // Width comes first, as in WriteBody. With the order swapped, a map of 60 by 40 would be
        // read as 40 by 60.
        void ReadBody(nDataStore::tInput& input) override { ReadFields(input, fWidth, fHeight); }

        uint32_t GetWidth() const { return fWidth; }
        void SetWidth(uint32_t width) { fWidth = width; }
        uint32_t GetHeight() const { return fHeight; }
        void SetHeight(uint32_t height) { fHeight = height; }

    private:
        // A default-built answer is 0 by 0 until it is read or set.
        uint32_t fWidth = 0;
        uint32_t fHeight = 0;
    };

    tMetaMapSizeRequest() = default;
    explicit tMetaMapSizeRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        // Nothing follows the base request's fields here, and ReadBody likewise expects nothing
        // more.
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this);
    }
    void ReadBody(nDataStore::tInput& input) override { ReadAfter<nSwitch::tRequestWithResponse>(input, *this); }
};

}  // namespace nStoredProcedureArguments
