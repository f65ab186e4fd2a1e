#pragma once
// The bases of the records of one field: a request (the header, then the field), an
// answer (the result, then the field) and a one-way record (the field alone). Each
// record class gives its class key, its version and the names of its getters over
// fField.
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Streamable.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

template <class T>
class tOneFieldRequest : public nSwitch::tRequestWithResponse {
public:
    tOneFieldRequest() = default;
    tOneFieldRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID)
        : tRequestWithResponse(returnAddress, returnMessageID)
    {
    }
    tOneFieldRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID, const T& field)
        : tRequestWithResponse(returnAddress, returnMessageID),
          fField(field)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fField);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fField);
    }

protected:
    T fField{};
};

template <class T>
class tOneFieldResponse : public nSwitch::tResponse {
public:
    tOneFieldResponse() = default;
    explicit tOneFieldResponse(const T& field) : fField(field) {}

    void WriteBody(nDataStore::tOutput& output) const override
    {
        WriteAfter<nSwitch::tResponse>(output, *this, fField);
    }
    void ReadBody(nDataStore::tInput& input) override { ReadAfter<nSwitch::tResponse>(input, *this, fField); }

protected:
    T fField{};
};

template <class T>
class tOneFieldRecord : public nDataStore::tStreamable {
public:
    tOneFieldRecord() : tStreamable(0) {}
    explicit tOneFieldRecord(const T& field) : tStreamable(0), fField(field) {}

    void WriteBody(nDataStore::tOutput& output) const override { WriteFields(output, fField); }
    void ReadBody(nDataStore::tInput& input) override { ReadFields(input, fField); }

protected:
    T fField{};
};

}  // namespace nStoredProcedureArguments
