#pragma once
// The security server's relay, published at once, owning its controller. Procedure 2
// tVerifyClient (clients too, answered on the client's own switch only) compares the
// client's file CRCs with the reference: status 0 and "Successful security check", or
// status 1 with "Assets/Files/SecurityCheckFailureMessage" followed by the report. A
// record of more than kMaxClientFiles entries or with a name longer than
// kMaxFileNameBytes is answered status 1 with the message alone, never compared.
#include "Meta/Servers/Relay.h"
#include "Meta/Servers/Security/SecurityCtlrS.h"

#include <memory>

class tSecurityRelayS : public tRelay {
    QV_CLASS_KEY(tSecurityRelayS, ".?AVtSecurityRelayS@@")

public:
    static constexpr size_t kMaxClientFiles = 4096;
    static constexpr size_t kMaxFileNameBytes = 255;

    tSecurityRelayS();
    // The reference from the given folder (tests).
    explicit tSecurityRelayS(const std::string& referenceFolder);
    ~tSecurityRelayS() override;

    bool IsReady() override;
    void RegisterCreators() override;

    tSecurityCtlrS* GetController() { return fController.get(); }

private:
    std::unique_ptr<tSecurityCtlrS> fController;
};
