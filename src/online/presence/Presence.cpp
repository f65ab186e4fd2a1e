/*
 * Logs a user on to the presence service or creates an account, without blocking the caller. LogOn
 * and CreateAccount start a request and return; the repeating timer calls Process, and the static
 * callbacks find their object through the user parameter and record the outcome. Callers poll
 * IsFinished, then ask for the result. A log-on takes two requests: the email check, then the
 * connection. The lock fLock guards the state written by both the callers and the callbacks.
 */
#include "online/presence/Presence.h"

#include "common/Timer/HeartbeatTimer.h"
#include "online/presence/gpi.h"

#include <algorithm>

namespace {

constexpr uint32_t kProcessPeriodMs = 50;
constexpr std::size_t kEmailLimit = 50;
constexpr std::size_t kPasswordLimit = 30;
constexpr std::size_t kNicknameLimit = 30;
const char* const kInitFailed = "Unable to initialize authorization system.  Try rebooting machine.\n";

}  // namespace

tPresence::tPresence()
{
    fTimer = std::make_unique<tHeartbeatTimer>();
    if (PresenceInitialize(&fConnection) != GP_NO_ERROR)
        SetError(kInitFailed);
    else if (PresenceSetCallback(&fConnection, GP_ERROR, OnPresenceError, this) != GP_NO_ERROR)
        SetError(kInitFailed);
    // The timer is given a raw pointer to this callback, so the member must outlive the timer; the
    // destructor therefore resets the timer first.
    fTimerCallback = std::make_unique<tMemberCallback<tPresence, uint32_t>>(this, &tPresence::Process);
    fTimer->StartCallback(kProcessPeriodMs, kProcessPeriodMs, fTimerCallback.get(), 0);
}

tPresence::~tPresence()
{
    tOptexLock lock(&fLock);
    // No process step runs once the timer is gone.
    fTimer.reset();
    fTimerCallback.reset();
    PresenceDisconnect(&fConnection);
    PresenceDestroy(&fConnection);
    ForgetPassword();
}

void tPresence::ForgetPassword()
{
    // Clearing a string only sets its length to zero, so the characters are overwritten
    // beforehand.
    std::fill(fPassword.begin(), fPassword.end(), '\0');
    fPassword.clear();
}

void tPresence::LogOn(const std::string& email, const std::string& password, const std::string& nickname)
{
    tOptexLock lock(&fLock);
    // Old results are dropped before anything can fail, so a poll cannot take the previous
    // attempt's outcome for this one.
    fFinished = false;
    fLoggedOn = false;
    if (nickname.size() > kNicknameLimit || email.size() > kEmailLimit || password.size() > kPasswordLimit) {
        SetError("Email address or password too long.\n");
        return;
    }
    fEmail = email;
    ForgetPassword();
    // The password is kept only because the connection is made later, in EmailValidResult. If the
    // check cannot even start, it is wiped at once.
    fPassword = password;
    fNickname = nickname;
    if (PresenceCheckEmail(&fConnection, fEmail.c_str(), GP_NON_BLOCKING, OnEmailValidResult, this) != GP_NO_ERROR) {
        ForgetPassword();
        SetError("Email address is not valid.\n");
    }
}

void tPresence::LogOff()
{
    tOptexLock lock(&fLock);
    PresenceDisconnect(&fConnection);
    fLoggedOn = false;
    fSessionKey = 0;
}

void tPresence::CreateAccount(const std::string& email, const std::string& password, const std::string& nickname)
{
    tOptexLock lock(&fLock);
    fAccountCreated = false;
    fLoggedOn = false;
    // The first failing test decides the message, and the request goes out only when all pass.
    // Limits are inclusive: a nickname of 30 characters is accepted, one of 31 is not.
    if (nickname.size() > kNicknameLimit)
        SetError("Nickname is too long.\n");
    else if (email.size() > kEmailLimit)
        SetError("Email address is too long.\n");
    else if (password.size() > kPasswordLimit)
        SetError("Password is too long.\n");
    else if (nickname.empty())
        SetError("You must enter a nickname.\n");
    else if (password.empty())
        SetError("You must enter a password.\n");
    else if (!IsEmailWellFormed(email))
        SetError("Email address does not appear to be valid.\n");
    else if (PresenceConnectNewUser(&fConnection, nickname.c_str(), email.c_str(), password.c_str(), GP_FIREWALL,
                                    GP_NON_BLOCKING, OnNewUserResult, this) != GP_NO_ERROR)
        SetError("Unable to create account.  Please try again later.\n");
}

bool tPresence::IsFinished()
{
    tOptexLock lock(&fLock);
    return fFinished;
}

bool tPresence::IsLoggedOn()
{
    tOptexLock lock(&fLock);
    // Both flags are needed: a failure also sets fFinished, through SetError.
    return fFinished && fLoggedOn;
}

bool tPresence::IsAccountCreated()
{
    tOptexLock lock(&fLock);
    return fFinished && fAccountCreated;
}

bool tPresence::GetErrorFlag()
{
    return fError;
}

std::string tPresence::GetStatusText()
{
    return fStatusText;
}

int tPresence::GetProfileId()
{
    tOptexLock lock(&fLock);
    return fProfileId;
}

bool tPresence::IsEmailWellFormed(const std::string& email)
{
    const std::size_t at = email.find('@');
    if (at == std::string::npos || at == 0)
        return false;
    const std::size_t dot = email.find('.');
    if (dot == std::string::npos)
        return false;
    // Without sign, as the length test always was: a text under 4 characters passes.
    return dot <= email.size() - 4;
}

void tPresence::SetError(const std::string& text)
{
    // An error also ends the request, so a caller polling IsFinished stops waiting and can read
    // the text.
    fFinished = true;
    fError = true;
    fStatusText = text;
}

// Runs every 50 ms and gives the library the chance to advance the non-blocking requests.
void tPresence::Process(uint32_t)
{
    (void)PresenceProcess(&fConnection);
}

void tPresence::OnPresenceError(GPConnection*, void* arg, void* param)
{
    auto* self = static_cast<tPresence*>(param);
    tOptexLock lock(&self->fLock);
    self->SetError(std::string(static_cast<GPErrorArg*>(arg)->errorString) + "\n");
}

void tPresence::OnEmailValidResult(GPConnection*, void* arg, void* param)
{
    static_cast<tPresence*>(param)->EmailValidResult(*static_cast<GPIsValidEmailResponseArg*>(arg));
}

void tPresence::EmailValidResult(const GPIsValidEmailResponseArg& result)
{
    tOptexLock lock(&fLock);
    // Only the value 1 counts as valid; anything else ends the log-on before a connection is
    // tried.
    if (result.isValid != 1) {
        ForgetPassword();
        SetError("The email supplied is not valid.\n");
        return;
    }
    const GPResult connected = PresenceConnect(&fConnection, fNickname.c_str(), fEmail.c_str(), fPassword.c_str(),
                                               GP_FIREWALL, GP_NON_BLOCKING, OnLogOnResult, this);
    // The kit's record holds the one copy from here on.
    ForgetPassword();
    // A rejected argument is reported as bad credentials, other immediate failures as a connection
    // problem. The real outcome of a started connection arrives in OnLogOnResult.
    if (connected == GP_RESULT_PARAMETER)
        SetError("Invalid email/password combo.\n");
    else if (connected != GP_NO_ERROR)
        SetError("Unable to connect.  Please try again later.\n");
}

void tPresence::OnLogOnResult(GPConnection* connection, void* arg, void* param)
{
    auto* self = static_cast<tPresence*>(param);
    tOptexLock lock(&self->fLock);
    self->fFinished = true;
    const auto* result = static_cast<GPConnectResponseArg*>(arg);
    self->fLoggedOn = result->result == GP_NO_ERROR;
    if (self->fLoggedOn) {
        // The profile id is taken only on success, so a failed attempt leaves the earlier one in
        // place.
        self->fProfileId = result->profile;
        // Without a connection record the session key keeps its value; the log-on still counts.
        if (const auto* record = static_cast<const GPIConnection*>(connection ? *connection : nullptr))
            self->fSessionKey = static_cast<uint32_t>(record->sessKey);
    }
}

std::string tPresence::GetLogonEmail()
{
    tOptexLock lock(&fLock);
    return fLoggedOn ? fEmail : std::string();
}

uint32_t tPresence::GetSessionKey()
{
    tOptexLock lock(&fLock);
    // A stored key is not handed out after a log-off or during a new attempt; the caller gets 0.
    return fLoggedOn ? fSessionKey : 0;
}

void tPresence::OnNewUserResult(GPConnection*, void* arg, void* param)
{
    auto* self = static_cast<tPresence*>(param);
    tOptexLock lock(&self->fLock);
    self->fFinished = true;
    // Creating an account leaves fLoggedOn false, so IsLoggedOn stays false until a LogOn
    // succeeds.
    self->fAccountCreated = static_cast<GPConnectResponseArg*>(arg)->result == GP_NO_ERROR;
}
