/*
 * Carries one empire question through two steps, Ask and Show, linked by fEmpire. The constructor
 * adds both steps before its first Next; each step then reads its message, calls Next and only
 * afterwards acts. Ask sends the request through the panel, and Show hands the answer's text back
 * to the panel. RegisterHelpListCreators ties the procedure to the panel's kGetEmpireInfo message.
 */
#include "MetaClient/MetaClientHelpList/AsyncClientHelpListProcedures/HelpListProcedures.h"

#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/EndOnThrow.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "MetaClient/MetaClientHelpList/MetaClientHelpListPanel.h"
#include "MetaClient/PanelProcedureCreator.h"
#include "common/DataStore/Input.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"

namespace nAsyncClientHelpListProcedures {

namespace {

using namespace nStoredProcedureArguments;
using tPanel = tMetaClientHelpListPanel;

constexpr const char* kSource =
    "MetaClient\\MetaClientHelpList\\AsyncClientHelpListProcedures\\AsyncClientHelpListProcedures_GetEmpireInfo";

}  // namespace

tGetEmpireInfo::tGetEmpireInfo(tPanel* panel) : fPanel(panel)
{
    // A null panel is reported here but does not stop construction, which is why both steps test
    // fPanel before using it.
    QV_VALIDATE_TEXT_AT(panel != nullptr, "relay", kSource, 25);
    AddState(tPanel::kGetEmpireInfo,
             nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { Ask(data); }));
    AddState(tPanel::kEmpireInfoAnswer,
             nServerProcedures::EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { Show(data); }));
    Next();
}

void tGetEmpireInfo::Ask(const nDataStore::tBuffer* data)
{
    nLog::InfoStream << "MetaClient: kGetEmpireInfo" << nLog::EndMessage;
    if (data == nullptr)
        throw nException::tBaseException("no empire given", kSource, 44);
    // The incoming buffer is const and the reader takes a pointer to a mutable one, so the number
    // is read from a copy.
    nDataStore::tBuffer bytes(*data);
    nDataStore::tInput input(&bytes);
    uint32_t empire = 0;
    input.BufferTransfer32(empire);
    fEmpire = static_cast<long>(empire);
    // Moving on before the request is sent means the procedure is already at its answer step when
    // the map server replies.
    Next();
    if (fPanel == nullptr)
        return;
    // The request carries this procedure's own address and answer message. Without a character
    // OwnEmpire is -1, which goes out as 4294967295.
    const tGetPoliticalTensionRequest request(GetAddress(), MessageID(tPanel::kEmpireInfoAnswer),
                                              static_cast<uint32_t>(tPanel::OwnEmpire()),
                                              static_cast<uint32_t>(fEmpire));
    const tRefPtr<nSwitch::tAddress> map = tAddressMgr::Instance()->GetMapRelayAddress();
    QV_VALIDATE_TEXT_AT(map, "tAddressMgr::Instance()->GetMapRelayAddress()", kSource, 50);
    // The check above only reports a missing map address; this test is what keeps the send from
    // using it.
    if (map)
        fPanel->GetSwitchAccess().SendIfAddressed(map, tPanel::kPoliticalTension, request);
}

void tGetEmpireInfo::Show(const nDataStore::tBuffer* data)
{
    tGetPoliticalTensionRequest::tGetPoliticalTensionResponse response;
    ReadProcedureRecord(data, response);
    Next();
    // The empire number comes from fEmpire, stored by Ask, and only the text is taken from the
    // response.
    if (fPanel != nullptr)
        fPanel->ShowEmpireInfo(fEmpire, response.GetText());
}

void RegisterHelpListCreators(tPanel& panel)
{
    tOptexLock lock(&panel.GetLock());
    nMetaClient::AddPanelProcedure<tGetEmpireInfo>(panel, tPanel::kGetEmpireInfo);
}

}  // namespace nAsyncClientHelpListProcedures
