/*
 * Keeps the process's one log-on object and runs the account log-on through a tPresence client.
 * LogOn starts a new client and leaves the status pending; the result is not pushed, so
 * GetLogonStatus has to be polled to turn it into success, failure or time-out. The getters read
 * the same client under fLock and give empty or 0 once LogOff or a time-out has deleted it.
 */
#include "Meta/WON/WonLogon.h"

#include "common/DataStore/SettingsInstances.h"
#include "common/Timer/HeartbeatTimer.h"
#include "online/presence/Presence.h"

#include <mutex>

namespace {

std::unique_ptr<tWonLogon>& Slot()
{
    static std::unique_ptr<tWonLogon> instance;
    return instance;
}

// The listener's completions ask for the instance on the online library's threads.
std::mutex& SlotLock()
{
    static std::mutex lock;
    return lock;
}

}  // namespace

tWonLogon* tWonLogon::Instance()
{
    std::lock_guard<std::mutex> lock(SlotLock());
    if (!Slot())
        Slot() = std::make_unique<tWonLogon>();
    return Slot().get();
}

void tWonLogon::ResetInstance()
{
    // Swapped out under the lock but deleted after its release: the mutex is not recursive, so a
    // call to Instance during the deletion would otherwise deadlock.
    std::unique_ptr<tWonLogon> instance;
    {
        std::lock_guard<std::mutex> lock(SlotLock());
        instance.swap(Slot());
    }
    instance.reset();
}

const tWonLogon::tStatus* tWonLogon::LogOn(const std::string& email, const std::string& password,
                                           const std::string& nickname, const std::u16string&)
{
    tOptexLock lock(&fLock);
    int32_t timeout = kDefaultLogOnTimeoutMs;
    tServerSettings::Instance()->GetInt(kLogOnTimeoutSetting, &timeout);
    // Zero and negative settings fall back to the default; cast directly, -1 would become
    // 4294967295 ms, about 49 days.
    fLogOnTimeoutMs = timeout > 0 ? static_cast<uint32_t>(timeout) : static_cast<uint32_t>(kDefaultLogOnTimeoutMs);
    fPresence.reset();
    fPresence = std::make_unique<tPresence>();
    fLogOnStarted = tHeartbeatData::Instance()->Now();
    fPresence->LogOn(email, password, nickname);
    fLogonStatus.Set(WONAPI::WS_Pending);
    return &fLogonStatus;
}

WONAPI::WONStatus tWonLogon::GetLogonStatus()
{
    tOptexLock lock(&fLock);
    if (fPresence) {
        // Checked before the time, so a log-on that finished but was polled late is not reported
        // as timed out.
        if (fPresence->IsFinished()) {
            fLogonStatus.Set(fPresence->IsLoggedOn() ? WONAPI::WS_Success : WONAPI::WS_AuthServ_UserNotFound);
        } else if (tHeartbeatData::Instance()->Now() - fLogOnStarted > fLogOnTimeoutMs) {
            // The kit has no time-out of its own: deleting the client disconnects it.
            fLogonStatus.Set(WONAPI::WS_TimedOut);
            fPresence.reset();
        }
    }
    return fLogonStatus.Get();
}

const tWonLogon::tStatus* tWonLogon::LogOff()
{
    tOptexLock lock(&fLock);
    fLogOffStatus.Set(WONAPI::WS_Success);
    fLogonStatus.Set(WONAPI::WS_None);
    fMOTDStatus.Set(WONAPI::WS_None);
    if (fPresence) {
        fPresence->LogOff();
        fPresence.reset();
    }
    return &fLogOffStatus;
}

std::string tWonLogon::GetLogonStatusText()
{
    tOptexLock lock(&fLock);
    return fPresence ? fPresence->GetStatusText() : std::string();
}

int tWonLogon::GetLogonProfileId()
{
    tOptexLock lock(&fLock);
    return fPresence ? fPresence->GetProfileId() : 0;
}

std::string tWonLogon::GetLogonEmail()
{
    tOptexLock lock(&fLock);
    return fPresence ? fPresence->GetLogonEmail() : std::string();
}

uint32_t tWonLogon::GetLogonSessionKey()
{
    tOptexLock lock(&fLock);
    return fPresence ? fPresence->GetSessionKey() : 0;
}
