/*
 * Builds the file list on a job thread, starts the relay with it and keeps the verdict for
 * polling. IsReady requests the job, BuildList stores the list and calls Start, and the procedure
 * then reads it through GetList and reports back through SetVerdict. fLock covers the making of
 * the job manager and the creators, while fDataLock covers the list and the text.
 */
#include "MetaClient/MetaClientSecurity/SecurityRelayC.h"

#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/VerificationFiles.h"
#include "MetaClient/ClientSenderRule.h"
#include "MetaClient/MetaClientSecurity/AsyncClientSecurityProcedures/ClientSecurityProcedures.h"
#include "MetaClient/TextCut.h"
#include "common/Thread/JobManager.h"
#include "common/Thread/ThreadPool.h"

#include <utility>

namespace {

// The job manager's block: the list is asked for in the current one.
constexpr uint32_t kBlockMs = 100;
constexpr float kIdleShare = 0.5F;

}  // namespace

tSecurityRelayC::tSecurityRelayC(std::string programPath) : fProgramPath(std::move(programPath)) {}

tSecurityRelayC::~tSecurityRelayC()
{
    // Waits for a job under way, which may still start the relay.
    fJobs.reset();
    tOptexLock lock(&fLock);
}

bool tSecurityRelayC::IsReady()
{
    tOptexLock lock(&fLock);
    // fJobs doubles as the mark that the job was requested, so repeated calls add no second one.
    if (fJobs == nullptr) {
        fJobs = std::make_unique<tJobManager>(kBlockMs, kIdleShare, tJobManager::kOptimizeToNoOpPercent);
        fJobs->RequestJob(fJobs->AddJob(&fBuildItem), 0, 0);
    }
    return false;
}

void tSecurityRelayC::BuildList(int32_t)
{
    tVerification list = nVerification::ClientFileList(fProgramPath);
    {
        std::scoped_lock lock(fDataLock);
        fList = std::move(list);
    }
    fListOnPool = tThreadPool::Instance()->IsRunningItem();
    fListBuilt = true;
    // Comes last, since the procedure it sets off copies fList and must find it complete.
    Start();
}

void tSecurityRelayC::RegisterCreators()
{
    tOptexLock lock(&fLock);
    nAsyncClientSecurityProcedures::RegisterCreators(*this);
}

void tSecurityRelayC::HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const nSwitch::tOrigin& origin)
{
    if (nMetaClient::RefusedClientPacket(*this, origin, messageID, "a client reaches no security relay", fRefused))
        return;
    if (messageID == 0 && origin.fKind != nSwitch::tOrigin::kLocal) {
        ++fRefused;
        ReportRefused(origin, messageID, "only the relay starts itself");
        return;
    }
    tRelay::HandleMessage(messageID, data, origin);
}

std::string tSecurityRelayC::GetResultText()
{
    std::scoped_lock lock(fDataLock);
    return fResultText;
}

void tSecurityRelayC::SetVerdict(uint32_t status, const std::string& text)
{
    std::scoped_lock lock(fDataLock);
    if (status == 0) {
        fResult = kAccepted;
        return;
    }
    // Only status 1 keeps its text; status 7, say, refuses with an empty one. The text is set
    // before fResult, so a poller that sees kRefused finds it in place.
    if (status == 1)
        fResultText = nMetaClient::CutToBytes(text, kMaxTextBytes);
    fResult = kRefused;
}

tVerification tSecurityRelayC::GetList()
{
    std::scoped_lock lock(fDataLock);
    return fList;
}
