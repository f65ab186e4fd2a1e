#include "Meta/Servers/Relay.h"

#include "Meta/MetaDatabase/StoredProcedures/ClientRequests.h"
#include "common/Thread/ThreadState.h"
#include "common/Database/ID.h"
#include "common/Log/LogStream.h"

#include <ostream>

tRelay::tRelay() : fLock(tThreadState::Instance()->GetValue()), fSwitch(&nSwitch::tSwitchAccess::Get()) {}

tRelay::~tRelay() = default;

void tRelay::Start()
{
    tOptexLock lock(&fLock);
    fStartsPending.fetch_add(1);
    fSwitch->SendBuffer(*GetAddress(), 0, nullptr, nSwitch::tOrigin::Local());
}

bool tRelay::StartAndWait()
{
    tOptexLock lock(&fLock);
    Start();
    return false;
}

void tRelay::HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const nSwitch::tOrigin& origin)
{
    if (messageID == 0) {
        if (origin.fKind != nSwitch::tOrigin::kLocal) {
            ReportRefused(origin, messageID, "only the relay starts itself");
            return;
        }
        int pending = fStartsPending.load();
        while (pending > 0 && !fStartsPending.compare_exchange_weak(pending, pending - 1)) {
        }
        if (pending <= 0) {
            ReportRefused(origin, messageID, "the relay was not started");
            return;
        }
    }
    nSwitch::tAsyncDataHandler::HandleMessage(messageID, data, origin);
}

bool tRelay::AdmitClientRecord(nDataStore::tStreamable& record, const nSwitch::tOrigin& origin)
{
    if (origin.fKind != nSwitch::tOrigin::kClient)
        return true;
    std::string reason;
    if (nStoredProcedureArguments::AdmitFromClient(record, origin, nDatabase::tID(), reason))
        return true;
    ReportRefused(origin, 0, reason);
    return false;
}

bool tRelay::IsOnClientSwitch(const nSwitch::tOrigin& origin, const nSwitch::tAddress& address, const char* what)
{
    if (origin.fKind != nSwitch::tOrigin::kClient)
        return true;
    if (address.IsValid() && !address.IsTemporary() && address.GetSwitchID() == origin.fLinkSwitchID)
        return true;
    ReportRefused(origin, 0, std::string(what) + " is not published on the client's switch");
    return false;
}

bool tRelay::AnswersOnClientSwitch(const nSwitch::tRequestWithResponse& request, const nSwitch::tOrigin& origin)
{
    if (origin.fKind != nSwitch::tOrigin::kClient || !request.WantsResponse())
        return true;
    if (request.GetReturnAddress()->GetSwitchID() == origin.fLinkSwitchID)
        return true;
    ReportRefused(origin, 0, "wants its answer on another switch");
    return false;
}

void tRelay::ReportRefused(const nSwitch::tOrigin& origin, uint32_t messageID, const std::string& reason)
{
    nLog::GeneralStream << nLog::Warning << "Request from " << origin << " to " << GetUniqueName() << " code 0x"
                        << std::hex << messageID << std::dec << " refused: " << reason << nLog::EndMessage;
}
