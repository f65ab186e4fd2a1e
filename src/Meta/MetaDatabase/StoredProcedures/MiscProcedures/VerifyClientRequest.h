#pragma once
// The client's data-file check at the security server (procedure 2). The answer's
// status is 0 when the files passed, 1 when not, with the server's message; the
// security server leaves the result at 1.
//
// Body after the request header: the verification nested. Answer after the result:
// status (u32), message (string).
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/Verification.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <string>

namespace nStoredProcedureArguments {

class tVerifyClientRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tVerifyClientRequest, ".?AVtVerifyClientRequest@nStoredProcedureArguments@@")

    class tVerifyClientRequestResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tVerifyClientRequestResponse,
                     ".?AVtVerifyClientRequestResponse@tVerifyClientRequest@nStoredProcedureArguments@@")

        static constexpr uint32_t kPassed = 0;
        static constexpr uint32_t kFailed = 1;
        static constexpr const char* kPassedMessage = "Successful security check";

        tVerifyClientRequestResponse();
        ~tVerifyClientRequestResponse() override;

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        uint32_t GetStatus() const { return fStatus; }
        void SetStatus(uint32_t status) { fStatus = status; }
        const std::string& GetMessage() const { return fMessage; }
        void SetMessage(const std::string& message) { fMessage = message; }

    private:
        uint32_t fStatus = kPassed;
        std::string fMessage;
    };

    tVerifyClientRequest();
    tVerifyClientRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                         const tVerification& verification);
    ~tVerifyClientRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    tVerification& GetVerification() { return fVerification; }
    const tVerification& GetVerification() const { return fVerification; }

private:
    tVerification fVerification;
};

}  // namespace nStoredProcedureArguments
