/*
 * Asks for one empire's economic status and carries back that status together with two figures for
 * the whole campaign. The request holds the empire's number; the answer holds the status record,
 * the total and the count. In both classes the write and the read pass the same fields in the same
 * order, and the default constructors exist so that ReadBody has an object to fill.
 */
#pragma once
// An empire's economic status: map server 17, from the ship and economy servers. The
// answer adds the sum of every empire's economic value and how many empires it sums.
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "Meta/Servers/Values/MapValues.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tEconomicStatusRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tEconomicStatusRequest, ".?AVtEconomicStatusRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tEconomicStatusResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tEconomicStatusResponse,
                     ".?AVtEconomicStatusResponse@tEconomicStatusRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        tEconomicStatusResponse() = default;
        // The total arrives as 32 bits, so a sum kept in a wider integer would lose its high part
        // on the way in.
        tEconomicStatusResponse(const tEmpireEconomicStatus& status, uint32_t total, uint32_t empires)
            : fStatus(status),
              fTotal(total),
              fEmpires(empires)
        {
        }

        void WriteBody(nDataStore::tOutput& output) const override
        {
            // Status, total, empires: ReadBody must keep this order. Total and count are both u32,
            // so swapping them on one side would still read without an error and give wrong
            // figures.
            WriteAfter<nSwitch::tResponse>(output, *this, fStatus, fTotal, fEmpires);
        }
        void ReadBody(nDataStore::tInput& input) override
        {
            ReadAfter<nSwitch::tResponse>(input, *this, fStatus, fTotal, fEmpires);
        }

        const tEmpireEconomicStatus& GetStatus() const { return fStatus; }
        tEmpireEconomicStatus& GetStatus() { return fStatus; }
        void SetStatus(const tEmpireEconomicStatus& status) { fStatus = status; }
        uint32_t GetTotal() const { return fTotal; }
        void SetTotal(uint32_t total) { fTotal = total; }
        uint32_t GetEmpires() const { return fEmpires; }
        void SetEmpires(uint32_t empires) { fEmpires = empires; }

    private:
        tEmpireEconomicStatus fStatus;
        uint32_t fTotal = 0;
        // Divides the total to give an average: a total of 900 over 6 empires is 150 each. It is 0
        // in a default-built answer, so a reader must check it before dividing.
        uint32_t fEmpires = 0;
    };

    tEconomicStatusRequest() = default;
    tEconomicStatusRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID, uint32_t empire)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID),
          fEmpire(empire)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fEmpire);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fEmpire);
    }

    uint32_t GetEmpire() const { return fEmpire; }
    void SetEmpire(uint32_t empire) { fEmpire = empire; }

private:
    // There is no mark for an unset empire here: a default-built request names empire 0 until
    // ReadBody or SetEmpire changes it.
    uint32_t fEmpire = 0;
};

}  // namespace nStoredProcedureArguments
