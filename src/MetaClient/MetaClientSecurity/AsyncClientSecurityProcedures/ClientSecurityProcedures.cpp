/*
 * Checks the client's files in two states: the first sends the relay's list to the security
 * server, the second reads the answer and hands its status and text to the relay. The request
 * carries this procedure's address and the message ID of the second state, so the answer comes
 * back to the instance that asked. RegisterCreators ties message 0 to a new procedure for the
 * given relay.
 */
#include "MetaClient/MetaClientSecurity/AsyncClientSecurityProcedures/ClientSecurityProcedures.h"

#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/VerifyClientRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/EndOnThrow.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "MetaClient/MetaClientSecurity/SecurityRelayC.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"

using nStoredProcedureArguments::tVerifyClientRequest;

namespace nAsyncClientSecurityProcedures {

tInitialize::tInitialize(tSecurityRelayC* relay) : fRelay(relay)
{
    QV_VALIDATE_TEXT(relay != nullptr, "relay");
    AddState(kInitialize, nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer*) {
                 nLog::InfoStream << "MetaClient: kInitialize (Security)" << nLog::EndMessage;
                 // A null relay ends the procedure here, before GetList or Send would go through
                 // the pointer.
                 if (fRelay == nullptr) {
                     Finish();
                     return;
                 }
                 const tVerifyClientRequest request(GetAddress(), MessageID(kVerifyAnswer), fRelay->GetList());
                 const tRefPtr<nSwitch::tAddress> security = tAddressMgr::Instance()->GetSecurityRelayAddress();
                 const bool addressed = security.IsValid() && security->IsValid();
                 QV_VALIDATE_TEXT(addressed, "tAddressMgr::Instance()->GetSecurityRelayAddress()");
                 if (!addressed) {
                     Finish();
                     return;
                 }
                 // Steps on to kVerifyAnswer before the request leaves, so the procedure already
                 // expects the answer when it arrives.
                 Next();
                 fRelay->GetSwitchAccess().Send(*security, tSecurityRelayC::kVerifyProcedure, request);
             }));
    AddState(kVerifyAnswer, nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                 tVerifyClientRequest::tVerifyClientRequestResponse response;
                 ReadProcedureRecord(data, response);
                 Next();
                 fRelay->SetVerdict(response.GetStatus(), response.GetMessage());
             }));
    Next();
}

void RegisterCreators(tSecurityRelayC& relay)
{
    tSecurityRelayC* owner = &relay;
    relay.AddCreator(kInitialize, [owner] { return tRefPtr<nSwitch::tAsyncProcedure>(new tInitialize(owner)); });
}

}  // namespace nAsyncClientSecurityProcedures
