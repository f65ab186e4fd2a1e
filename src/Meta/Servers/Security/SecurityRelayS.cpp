/*
 * Answers a client's file check. RegisterCreators has a new tVerifyClient made for each request of
 * code 2; its single state reads the record, has the relay admit it, checks its size and only then
 * lets the controller compare it. The procedure keeps a plain pointer to the relay, which owns the
 * controller, so the relay must outlive it.
 */
#include "Meta/Servers/Security/SecurityRelayS.h"

#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/VerifyClientRequest.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Log/LogStream.h"
#include "switch/AsyncProcedure.h"

#include <sstream>

namespace nAsyncSecurityProcedures {

namespace {

using nStoredProcedureArguments::tVerifyClientRequest;
using tVerifyResponse = tVerifyClientRequest::tVerifyClientRequestResponse;

// Both limits are inclusive: 4096 entries and a name of 255 bytes pass, 4097 entries or a name of
// 256 bytes do not. The count is tested first, so the names of an oversized record are not walked.
bool WithinBounds(const tVerification& record)
{
    if (record.GetFileCRCs().size() > tSecurityRelayS::kMaxClientFiles)
        return false;
    for (const auto& [name, crc] : record.GetFileCRCs())
        if (name.size() > tSecurityRelayS::kMaxFileNameBytes)
            return false;
    return true;
}

std::string FailureMessage()
{
    std::string message;
    tServerSettings::Instance()->GetString("Assets/Files/SecurityCheckFailureMessage", &message);
    return message;
}

}  // namespace

class tVerifyClient : public nSwitch::tAsyncProcedure {
public:
    explicit tVerifyClient(tSecurityRelayS* relay) : fRelay(relay)
    {
        AddState(
            2, [this](const nDataStore::tBuffer* data) { OnRequest(data); }, nSwitch::kClientFacing);
        Next();
    }

private:
    void OnRequest(const nDataStore::tBuffer* data)
    {
        tVerifyClientRequest request;
        ReadProcedureRecord(data, request);
        Next();
        // Admission comes before any answer is built: a refused request ends here with nothing
        // sent to the address it names.
        if (!fRelay->AdmitClientRecord(request, GetMessageOrigin()))
            return;
        tVerifyResponse response;
        if (!WithinBounds(request.GetVerification())) {
            nLog::GeneralStream << nLog::Warning << "Security check refused a record of "
                                << request.GetVerification().GetFileCRCs().size() << " files or with an overlong name"
                                << nLog::EndMessage;
            response.SetStatus(tVerifyResponse::kFailed);
            response.SetMessage(FailureMessage());
            request.Respond(response);
            return;
        }
        std::ostringstream report;
        if (fRelay->GetController()->Verify(request.GetVerification(), report)) {
            response.SetStatus(tVerifyResponse::kPassed);
            response.SetMessage(tVerifyResponse::kPassedMessage);
        } else {
            response.SetStatus(tVerifyResponse::kFailed);
            // The report follows the configured message directly, so a message "Your files differ:
            // " with b.dat missing gives "Your files differ: b.dat| Missing File | ".
            response.SetMessage(FailureMessage() + report.str());
            nLog::InfoStream << "Client failed to authorize: " << report.str() << nLog::EndMessage;
        }
        request.Respond(response);
    }

    tSecurityRelayS* fRelay;
};

}  // namespace nAsyncSecurityProcedures

tSecurityRelayS::tSecurityRelayS() : fController(std::make_unique<tSecurityCtlrS>()) {}

tSecurityRelayS::tSecurityRelayS(const std::string& referenceFolder)
    : fController(std::make_unique<tSecurityCtlrS>(referenceFolder))
{
}

tSecurityRelayS::~tSecurityRelayS()
{
    tOptexLock lock(&fLock);
    fController.reset();
}

bool tSecurityRelayS::IsReady()
{
    tOptexLock lock(&fLock);
    // The constructor has already read the reference, so there is nothing left to wait for.
    return true;
}

void tSecurityRelayS::RegisterCreators()
{
    tOptexLock lock(&fLock);
    AddCreator(
        2, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new nAsyncSecurityProcedures::tVerifyClient(this)); },
        nSwitch::kClientFacing);
}
