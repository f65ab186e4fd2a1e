#pragma once
// Lists the subscriptions the database stores (procedure 60). The request is its
// header only; the answer after the result: the subscriptions (u32 count, each nested).
#include "Meta/MetaDatabase/Notify.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tGetNotifies : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tGetNotifies, ".?AVtGetNotifies@nStoredProcedureArguments@@")

    class tGetNotifiesResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tGetNotifiesResponse, ".?AVtGetNotifiesResponse@tGetNotifies@nStoredProcedureArguments@@")

        tGetNotifiesResponse();
        explicit tGetNotifiesResponse(const std::vector<tNotify>& notifies);
        ~tGetNotifiesResponse() override;

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        std::vector<tNotify>& GetNotifies() { return fNotifies; }
        const std::vector<tNotify>& GetNotifies() const { return fNotifies; }

    private:
        std::vector<tNotify> fNotifies;
    };

    tGetNotifies() = default;
    tGetNotifies(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID)
        : tRequestWithResponse(returnAddress, returnMessageID)
    {
    }
};

}  // namespace nStoredProcedureArguments
