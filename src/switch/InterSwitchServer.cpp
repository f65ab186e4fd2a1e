/*
 * Keeps accepted links on a waiting list until the admission decides, then enters them in the
 * switch directory or closes them. A decision, a timeout, a withdrawal and a shutdown each take
 * the entry off the list under fLock before they go on, so only one of them gets to act on a link.
 * The admission, the directory and the links are called with the lock released, because an
 * admission may answer inside Admit and come back through Decide, which takes the same
 * non-recursive mutex.
 */
#include "switch/InterSwitchServer.h"

#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "switch/SwitchDirectory.h"

#include <algorithm>
#include <utility>

namespace nSwitch {

tInterSwitchServer::tInterSwitchServer(tRefPtr<tLinkAdmission> admission)
    : fAdmission(std::move(admission)),
      fTimer(std::make_unique<tHeartbeatTimer>())
{
    // Started in the body, when the lock, the list and the callback exist, since a firing runs
    // ExpireWaiting on them.
    fTimer->StartCallback(kCheckPeriodMs, kCheckPeriodMs, &fTimerCallback, 0);
}

tInterSwitchServer::~tInterSwitchServer()
{
    // Stopped first: a firing in progress ends before the list goes.
    fTimer.reset();
    // Does nothing after an earlier ClosePending: the list is empty then, and no link gets on it
    // without an admission.
    ClosePending();
}

void tInterSwitchServer::SetSwitchDirectory(tRefPtr<tSwitchDirectory> directory)
{
    std::scoped_lock lock(fLock);
    fSwitchDir = std::move(directory);
}

void tInterSwitchServer::AddPendingConnection(const tRefPtr<tInterSwitchConnection>& link)
{
    // A link that was not taken on is null or already closed, so the admission never hears of it.
    if (AddWaitingConnection(link))
        AdmitConnection(link, tAdmissionRequest{});
}

bool tInterSwitchServer::AddWaitingConnection(const tRefPtr<tInterSwitchConnection>& link)
{
    if (!link)
        return false;
    {
        std::scoped_lock lock(fLock);
        // With 63 waiting the link gets the last place; with 64 it is turned away.
        if (fPending.size() < kMaxWaiting && fAdmission) {
            fPending.push_back(tPending{link, tHeartbeatData::Instance()->Now()});
            return true;
        }
    }
    link->Close();
    nLog::GeneralStream << nLog::Warning << "Link from " << link->GetPeerAddress()
                        << " refused: too many links wait for admission" << nLog::EndMessage;
    return false;
}

void tInterSwitchServer::AdmitConnection(const tRefPtr<tInterSwitchConnection>& link, const tAdmissionRequest& request)
{
    tRefPtr<tLinkAdmission> admission;
    {
        std::scoped_lock lock(fLock);
        const auto found = std::find_if(fPending.begin(), fPending.end(),
                                        [&link](const tPending& pending) { return pending.fLink.Get() == link.Get(); });
        if (found == fPending.end() || found->fAsked || !fAdmission)
            return;
        // Set under the same lock as the check, so two calls for one link cannot both reach the
        // admission.
        found->fAsked = true;
        admission = fAdmission;
    }
    // The answer may come long after this call. It holds the server and the link, so both still
    // exist when Decide runs.
    tRefPtr<tInterSwitchServer> self(this);
    admission->Admit(link, request, [self, link](const tAdmissionDecision& decision) { self->Decide(link, decision); });
}

void tInterSwitchServer::RejectConnection(const tRefPtr<tInterSwitchConnection>& link)
{
    (void)TakePending(link);
}

size_t tInterSwitchServer::PendingCount() const
{
    std::scoped_lock lock(fLock);
    return fPending.size();
}

// The result is the claim on the link: of several callers exactly one gets true and may act on it.
bool tInterSwitchServer::TakePending(const tRefPtr<tInterSwitchConnection>& link)
{
    std::scoped_lock lock(fLock);
    const auto found = std::find_if(fPending.begin(), fPending.end(),
                                    [&link](const tPending& pending) { return pending.fLink.Get() == link.Get(); });
    if (found == fPending.end())
        return false;
    fPending.erase(found);
    return true;
}

void tInterSwitchServer::Decide(const tRefPtr<tInterSwitchConnection>& link, const tAdmissionDecision& decision)
{
    // A late or second answer finds the link gone from the list and changes nothing.
    if (!TakePending(link))
        return;
    if (decision.fKind == tAdmissionDecision::kRefuse) {
        Reject(link, decision.fReason);
        return;
    }
    tRefPtr<tSwitchDirectory> directory;
    {
        std::scoped_lock lock(fLock);
        directory = fSwitchDir;
    }
    QV_VALIDATE_TEXT(directory.IsValid(), "fSwitchDir.IsValid()");
    if (!directory) {
        Reject(link, "no switch directory");
        return;
    }
    // Refusals have returned above, so what is not kServer is a client; only a client's account is
    // passed on.
    const tOrigin::tKind kind = decision.fKind == tAdmissionDecision::kServer ? tOrigin::kServer : tOrigin::kClient;
    const int32_t switchID = directory->AddConnection(link, kind, kind == tOrigin::kClient ? decision.fAccount : "");
    nLog::InfoStream << "Connection assigned to switch ID: " << switchID << nLog::EndMessage;
}

void tInterSwitchServer::Reject(const tRefPtr<tInterSwitchConnection>& link, const std::string& reason)
{
    nLog::GeneralStream << nLog::Warning << "Link from " << link->GetPeerAddress() << " refused: " << reason
                        << nLog::EndMessage;
    // Called while the link is still open, so an override can act on it before the close.
    LinkRefused(link);
    link->Close();
}

// Shutdown is no refusal: the links are closed without a Warning and without LinkRefused.
void tInterSwitchServer::ClosePending()
{
    std::vector<tPending> pending;
    // Declared outside the locked block, so the admission and the answers it may hold are released
    // at the end of the function and not under fLock.
    tRefPtr<tLinkAdmission> admission;
    {
        std::scoped_lock lock(fLock);
        pending.swap(fPending);
        // The admission may keep answers that hold this server: let go of it.
        admission.Swap(fAdmission);
    }
    for (const tPending& entry : pending)
        entry.fLink->Close();
}

// Links expire whether or not the admission was asked; an answer that comes afterwards ends in
// Decide.
void tInterSwitchServer::ExpireWaiting(uint32_t)
{
    const uint32_t now = tHeartbeatData::Instance()->Now();
    std::vector<tRefPtr<tInterSwitchConnection>> expired;
    {
        std::scoped_lock lock(fLock);
        for (auto entry = fPending.begin(); entry != fPending.end();) {
            if (now - entry->fSince >= kAdmissionTimeoutMs) {
                // Moved out before the erase, which returns the next entry; only the else branch
                // steps on.
                expired.push_back(std::move(entry->fLink));
                entry = fPending.erase(entry);
            } else {
                ++entry;
            }
        }
    }
    // The reason spells out 10 s, so it has to change together with kAdmissionTimeoutMs.
    for (const tRefPtr<tInterSwitchConnection>& link : expired)
        Reject(link, "no admission within 10 s");
}

}  // namespace nSwitch
