#pragma once
// Closes the auctions that are due (database procedure 57), sent by the economy server
// at its turn breaks and by a bid that closes its auction at once. The request is its
// header only, the answer its result only.
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tCloseBidsRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tCloseBidsRequest, ".?AVtCloseBidsRequest@nStoredProcedureArguments@@")

    class tCloseBidsResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tCloseBidsResponse, ".?AVtCloseBidsResponse@tCloseBidsRequest@nStoredProcedureArguments@@")
    };

    tCloseBidsRequest() = default;
    tCloseBidsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID)
        : tRequestWithResponse(returnAddress, returnMessageID)
    {
    }
};

}  // namespace nStoredProcedureArguments
