#pragma once
// A subscription to notifications: to the notification server (message 2) without a
// return address, or stored by the database (procedure 59) with one. The answer
// carries the subscription as stored, with its record id.
//
// Body: the subscription nested, has-return (bool: whether an answer is wanted), and
// only when that is set the request header after them. Answer after the result: the subscription nested.
#include "Meta/MetaDatabase/Notify.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tRegisterForNotify : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tRegisterForNotify, ".?AVtRegisterForNotify@nStoredProcedureArguments@@")

    class tRegisterForNotifyResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tRegisterForNotifyResponse,
                     ".?AVtRegisterForNotifyResponse@tRegisterForNotify@nStoredProcedureArguments@@")

        tRegisterForNotifyResponse();
        explicit tRegisterForNotifyResponse(const tNotify& notify);
        ~tRegisterForNotifyResponse() override;

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        tNotify& GetNotify() { return fNotify; }
        const tNotify& GetNotify() const { return fNotify; }

    private:
        tNotify fNotify;
    };

    tRegisterForNotify();
    // Without a return address.
    explicit tRegisterForNotify(const tNotify& notify);
    // The subscription before the return address.
    tRegisterForNotify(const tNotify& notify, const tRefPtr<nSwitch::tAddress>& returnAddress,
                       uint32_t returnMessageID);
    ~tRegisterForNotify() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    tNotify& GetNotify() { return fNotify; }
    const tNotify& GetNotify() const { return fNotify; }

private:
    tNotify fNotify;
};

}  // namespace nStoredProcedureArguments
