/*
 * Takes a connection from a checked set of credentials to a proven log-on. gpiConnect stores the
 * credentials, starts the TCP connect and adds the connect operation; gpiCheckConnect polls until
 * the link is up; gpiProcessConnect then answers each reply according to the operation's state.
 * The steps run challenge, then login, with the new user step between them when an account is
 * created. Replies are only appended to the output buffer here. A failure after the start is noted
 * in the operation's result, from which gpiEndFailedOperations later makes the callback.
 */
#include "online/presence/gpiConnect.h"

#include "common/DataStore/SettingsInstances.h"
#include "common/Log/Log.h"
#include "online/WONAPI/NetAddress.h"
#include "online/presence/gpiCallback.h"
#include "online/presence/gpiProfile.h"
#include "online/presence/gpiUtility.h"
#include "platform/Digest.h"
#include "platform/RandomBytes.h"

#include <cstring>

namespace {

constexpr int kLoopbackNet = 127;

// Marks the operation as failed as well as reporting the error; without a result the operation
// would stay in the list and its callback would never learn of the failure.
GPResult gpiConnectUnexpected(GPIConnection* iconnection, GPIOperation* operation, const char* text)
{
    operation->result = gpiReportError(iconnection, GP_PARSE, text, GP_RESULT_NETWORK, GP_FATAL);
    return operation->result;
}

// Only appends the message to the output buffer. The ids go in when they are known, from the
// profile cache or from a new user reply, and are left out when zero. The closing "\id\1" is the
// id gpiAddOperation gives a connect.
void SendLogin(GPIConnection* iconnection, GPIConnectData& data)
{
    const std::string hash = data.passwordHash;
    // The user challenge comes first here; the server's proof is checked with the two challenges
    // swapped, so the response cannot simply be sent back as the proof.
    const std::string response =
        gpiLogOnDigest(hash, iconnection->nick, iconnection->email, data.userChallenge, data.serverChallenge);
    std::string& out = iconnection->outputBuffer.data;
    out += "\\login\\\\challenge\\";
    out += data.userChallenge;
    out += "\\user\\";
    out += iconnection->nick;
    out += "@";
    out += iconnection->email;
    if (iconnection->userid != 0)
        out += "\\userid\\" + std::to_string(iconnection->userid);
    if (iconnection->profileid != 0)
        out += "\\profileid\\" + std::to_string(iconnection->profileid);
    out += "\\response\\" + response + "\\firewall\\1\\port\\0\\id\\1";
    out += kGpiFinal;
}

// Unlike the login, this carries the password itself, which is why gpiConnect demands a wire-safe
// password for a new user and asks PlainCreationAllowed first.
void SendNewUser(GPIConnection* iconnection)
{
    std::string& out = iconnection->outputBuffer.data;
    out += "\\newuser\\\\email\\";
    out += iconnection->email;
    out += "\\nick\\";
    out += iconnection->nick;
    out += "\\password\\";
    out += iconnection->password;
    out += "\\id\\1";
    out += kGpiFinal;
}

// A new user's password goes on the wire in the clear: only to a service on this
// machine, unless the settings allow it.
bool PlainCreationAllowed(uint32_t ip)
{
    if ((ip >> 24) == kLoopbackNet)
        return true;
    // Stays 0 when the setting is missing, so creation is refused unless the value is exactly 1.
    int32_t allowed = 0;
    tServerSettings::Instance()->GetInt(kPresencePlainCreationSetting, &allowed);
    return allowed == 1;
}

GPResult StartLink(GPIConnection* iconnection, uint32_t ip, uint16_t port)
{
    if (iconnection->cmSocket.Open(nPlatform::tNetSocket::eKind::kStream) != 0)
        return gpiReportError(iconnection, GP_NETWORK, "There was an error creating a socket.", GP_RESULT_NETWORK,
                              GP_FATAL);
    const int started = iconnection->cmSocket.Connect(ip, port);
    // A non-blocking connect normally reports that it is still under way; gpiCheckConnect finds
    // out later how it ended.
    if (started != 0 && started != nPlatform::kWsaInProgress && started != nPlatform::kWsaWouldBlock)
        return gpiReportError(iconnection, GP_NETWORK, "There was an error connecting a socket.", GP_RESULT_NETWORK,
                              GP_FATAL);
    return GP_NO_ERROR;
}

}  // namespace

// Both sides must join the parts in exactly this order and with the same letter case, or the
// digests differ. The nick and e-mail are therefore the stored ones, already cut and with the
// e-mail in lower case.
std::string gpiLogOnDigest(const std::string& passwordHash, const std::string& nick, const std::string& email,
                           const std::string& first, const std::string& second)
{
    return nPlatform::Md5Hex(passwordHash + std::string(48, ' ') + nick + "@" + email + first + second + passwordHash);
}

bool gpiUserChallenge(char (&challenge)[33])
{
    uint8_t bytes[32];
    if (!nPlatform::RandomBytes(bytes, sizeof bytes))
        return false;
    // Each byte picks one of 62 letters and digits: 200 % 62 is 14, which gives "O". The alphabet
    // has no backslash, so the challenge cannot break the message it is put into.
    for (std::size_t i = 0; i < sizeof bytes; ++i)
        challenge[i] = kGpiChallengeAlphabet[bytes[i] % kGpiChallengeAlphabet.size()];
    challenge[32] = '\0';
    gpiWipe(reinterpret_cast<char*>(bytes), sizeof bytes);
    return true;
}

// Writes ip and port only on success; on failure the caller's values stay.
bool gpiServerAddress(const char* setting, uint16_t defaultPort, uint32_t& ip, uint16_t& port)
{
    std::string text;
    if (!tServerSettings::Instance()->GetString(setting, &text) || text.empty())
        return false;
    const WONAPI::NetAddress address(text, defaultPort);
    if (!address.IsValid())
        return false;
    ip = address.GetHostIP();
    port = address.GetPort();
    return true;
}

// GP_NO_ERROR means only that the link was started; the outcome of the log-on comes through the
// callback. A failure found here is returned directly and the callback is not queued for it.
GPResult gpiConnect(GPConnection* connection, const char* nick, const char* email, const char* password, int firewall,
                    bool newuser, int blocking, GPCallback callback, void* param)
{
    GPIConnection* iconnection = gpiRecord(connection);
    // A connection that was closed before is reset so that it can be used again; one that is
    // connecting or connected is refused by the next check.
    if (iconnection->connectState == GPI_DISCONNECTED)
        gpiReset(iconnection);
    if (iconnection->connectState != GPI_NOT_CONNECTED)
        return gpiParameterError(iconnection, "Invalid connection.");
    // A backslash would add keys to the message.
    if (nick == nullptr || nick[0] == '\0' || !gpiIsWireSafe(nick))
        return gpiParameterError(iconnection, "Invalid nick.");
    if (email == nullptr || email[0] == '\0' || !gpiIsWireSafe(email))
        return gpiParameterError(iconnection, "Invalid email.");
    // An existing user's password is only hashed, so it may hold any character; a new user's goes
    // into the message and may not.
    if (password == nullptr || password[0] == '\0' || (newuser && !gpiIsWireSafe(password)))
        return gpiParameterError(iconnection, "Invalid password.");
    // Without the flag the kit would need a listening socket for peers; it behaves as
    // with it (port 0).
    if (firewall != GP_FIREWALL && firewall != GP_NO_FIREWALL)
        return gpiParameterError(iconnection, "Invalid firewall.");

    uint32_t ip = 0;
    uint16_t port = 0;
    // An unresolved address is not reported yet. It is handled after the operation exists, so that
    // it shares the clean-up of a failed link.
    const bool resolved = gpiServerAddress(kPresenceAddressSetting, kPresencePort, ip, port);
    if (resolved && newuser && !PlainCreationAllowed(ip)) {
        nLog::tLog::Instance()->Write(nLog::kError,
                                      "Presence: a new account is not sent to a presence service off this machine (its "
                                      "password would travel in the clear); set " +
                                          std::string(kPresencePlainCreationSetting) + " to 1 to allow it",
                                      0, nLog::tLog::kDefaultEventId, 0);
        return gpiParameterError(iconnection, "Account creation is not allowed to this presence service.");
    }

    // Nothing of the new log-on is stored before all checks have passed. Texts too long for their
    // fields are cut, and from here on the stored forms are the ones used in messages and digests.
    gpiCopyCut(iconnection->nick, sizeof iconnection->nick, nick);
    gpiCopyCut(iconnection->email, sizeof iconnection->email, email);
    gpiLowerAscii(iconnection->email);
    gpiCopyCut(iconnection->password, sizeof iconnection->password, password);
    iconnection->firewall = true;

    auto* data = new GPIConnectData;
    data->newuser = newuser;
    // The operation owns data from here on; removing it also frees data.
    GPIOperation* operation = gpiAddOperation(iconnection, GPI_CONNECT, data, blocking != 0, callback, param);

    GPResult result = GP_NO_ERROR;
    if (!resolved)
        result = gpiReportError(iconnection, GP_NETWORK, "Could not resolve connection mananger host name.",
                                GP_RESULT_NETWORK, GP_FATAL);
    else
        result = StartLink(iconnection, ip, port);
    if (result != GP_NO_ERROR) {
        // Removed without its callback, since the caller gets the error as the return value.
        gpiRemoveOperation(iconnection, operation);
        gpiDisconnect(connection, false);
        return result;
    }
    // The service speaks first, so the operation starts by waiting for the challenge.
    // GPI_CONNECTING is the state in which the link is still to be polled by gpiCheckConnect.
    operation->state = GPI_CONNECT_STEP_CHALLENGE;
    iconnection->connectState = GPI_CONNECTING;
    return GP_NO_ERROR;
}

GPResult gpiCheckConnect(GPIConnection* iconnection)
{
    int error = 0;
    // With a wait of zero this does not hold up the process step; a timeout means the connect is
    // still pending and is asked about again at the next poll.
    const nPlatform::tNetSocket::eWait wait = iconnection->cmSocket.WaitConnected(0, error);
    if (wait == nPlatform::tNetSocket::eWait::kTimedOut)
        return GP_NO_ERROR;
    // Ready alone is not success: the socket also becomes ready when the connect failed, and then
    // error is set.
    if (wait == nPlatform::tNetSocket::eWait::kReady && error == 0) {
        iconnection->connectState = GPI_NEGOTIATING;
        return GP_NO_ERROR;
    }
    GPResult result = GP_NO_ERROR;
    if (wait == nPlatform::tNetSocket::eWait::kReady)
        result = gpiReportError(iconnection, GP_LOGIN_CONNECTION_FAILED, "The server has refused the connection.",
                                GP_RESULT_SERVER, GP_FATAL);
    else
        result = gpiReportError(iconnection, GP_NETWORK, "There was an error checking for a completed connection.",
                                GP_RESULT_NETWORK, GP_FATAL);
    // The operation gets GP_RESULT_SERVER for both kinds of failure, while the return value is
    // what gpiReportError gave.
    if (GPIOperation* operation = gpiFindConnectOperation(iconnection))
        operation->result = GP_RESULT_SERVER;
    return result;
}

// Copies the code and text of the reply into the connection, then tells the error callback. Only a
// connect operation gets its result set here; for another operation the caller has the return
// value to go by.
GPResult gpiProcessError(GPIConnection* iconnection, const std::string& message, GPIOperation* operation)
{
    std::string value;
    // A reply without a code counts as code 0, and one without a text clears the old text.
    iconnection->errorCode = gpiValueForKey(message, "err", value, 15) ? gpiDecimal(value) : 0;
    if (!gpiValueForKey(message, "errmsg", value, GP_ERROR_STRING_LEN - 1))
        value.clear();
    gpiCopyCut(iconnection->errorString, sizeof iconnection->errorString, value);
    const int fatal = message.find("\\fatal\\") != std::string::npos ? GP_FATAL : GP_NON_FATAL;

    if (operation != nullptr && operation->type == GPI_CONNECT) {
        // A log-on with a remembered profile id can fail because that profile is gone. The cached
        // record and both ids are dropped, or the next challenge step would find the same ids
        // again. The error is then cleared and a new log-on is requested instead: no error
        // callback runs and the operation's result stays unset. Without a profile id there is
        // nothing to forget, and the error is handled like others.
        if (iconnection->errorCode == GP_LOGIN_PROFILE_DELETED && iconnection->profileid != 0) {
            if (GPIProfile* profile = gpiGetProfile(iconnection, iconnection->profileid))
                gpiRemoveProfile(iconnection, profile);
            iconnection->errorCode = 0;
            iconnection->errorString[0] = '\0';
            iconnection->userid = 0;
            iconnection->profileid = 0;
            iconnection->reloginPending = true;
            return GP_NO_ERROR;
        }
        // The reply names the profile concerned; the id is kept so that gpiEndFailedOperations can
        // pass it to the connect callback.
        if (iconnection->errorCode == GP_NEWPROFILE_BAD_OLD_NICK && gpiValueForKey(message, "pid", value))
            static_cast<GPIConnectData*>(operation->data)->failedProfile = gpiDecimal(value);
    }
    gpiCallErrorCallback(iconnection, GP_RESULT_SERVER, fatal);
    if (operation != nullptr && operation->type == GPI_CONNECT)
        operation->result = GP_RESULT_SERVER;
    return GP_RESULT_SERVER;
}

GPResult gpiProcessConnect(GPConnection* connection, GPIOperation* operation, const std::string& message)
{
    GPIConnection* iconnection = gpiRecord(connection);
    // rfind with position 0 looks only at the start of the message, so "\error\" further inside
    // does not count. Errors are handled first because they can answer any step.
    if (message.rfind("\\error\\", 0) == 0)
        return gpiProcessError(iconnection, message, operation);
    auto& data = *static_cast<GPIConnectData*>(operation->data);
    std::string value;
    if (operation->state == GPI_CONNECT_STEP_CHALLENGE) {
        // The limit of 127 characters leaves room for the closing zero in serverChallenge.
        if (message.rfind("\\lc\\1", 0) != 0 ||
            !gpiValueForKey(message, "challenge", value, sizeof data.serverChallenge - 1))
            return gpiConnectUnexpected(iconnection, operation, "Unexpected data was received from the server.");
        gpiCopyCut(data.serverChallenge, sizeof data.serverChallenge, value);
        if (!gpiUserChallenge(data.userChallenge)) {
            operation->result = gpiReportError(iconnection, GP_NETWORK, "There was an error creating a challenge.",
                                               GP_RESULT_NETWORK, GP_FATAL);
            return operation->result;
        }
        // The MD5 of the password as 32 hex digits fills the field of 33 with its closing zero. It
        // is made before the branch because a new user also needs it for the login that follows.
        gpiCopyCut(data.passwordHash, sizeof data.passwordHash, nPlatform::Md5Hex(iconnection->password));
        if (data.newuser) {
            SendNewUser(iconnection);
            operation->state = GPI_CONNECT_STEP_NEWUSER;
            return GP_NO_ERROR;
        }
        // When caching is on, a known nick and e-mail supply the ids that SendLogin then adds.
        // Without a match the ids stay as they are.
        if (iconnection->infoCaching)
            if (const GPIProfile* cached = gpiFindProfileByUser(iconnection, iconnection->nick, iconnection->email)) {
                iconnection->userid = cached->userId;
                iconnection->profileid = cached->profileId;
            }
        SendLogin(iconnection, data);
        operation->state = GPI_CONNECT_STEP_LOGIN;
        return GP_NO_ERROR;
    }
    if (operation->state == GPI_CONNECT_STEP_NEWUSER) {
        if (message.rfind("\\nur\\", 0) != 0)
            return gpiConnectUnexpected(iconnection, operation, "Unexpected data was received from the server.");
        std::string profile;
        if (!gpiValueForKey(message, "userid", value) || !gpiValueForKey(message, "profileid", profile))
            return gpiConnectUnexpected(iconnection, operation, "Unexepected data was received from the server.");
        // Stored before SendLogin, so that the login names the account just created.
        iconnection->userid = gpiDecimal(value);
        iconnection->profileid = gpiDecimal(profile);
        // The login gets a fresh user challenge, while the server challenge from the first reply
        // is still the valid one.
        if (!gpiUserChallenge(data.userChallenge)) {
            operation->result = gpiReportError(iconnection, GP_NETWORK, "There was an error creating a challenge.",
                                               GP_RESULT_NETWORK, GP_FATAL);
            return operation->result;
        }
        SendLogin(iconnection, data);
        operation->state = GPI_CONNECT_STEP_LOGIN;
        return GP_NO_ERROR;
    }
    // The remaining state is the login step, whose reply must start with "\lc\2".
    if (message.rfind("\\lc\\2", 0) != 0)
        return gpiConnectUnexpected(iconnection, operation, "Unexpected data was received from the server.");
    std::string session, user, profile, proof;
    if (!gpiValueForKey(message, "sesskey", session) || !gpiValueForKey(message, "userid", user) ||
        !gpiValueForKey(message, "profileid", profile) || !gpiValueForKey(message, "proof", proof))
        return gpiConnectUnexpected(iconnection, operation, "Unexepected data was received from the server.");
    const std::string expected = gpiLogOnDigest(data.passwordHash, iconnection->nick, iconnection->email,
                                                data.serverChallenge, data.userChallenge);
    // Only the first 32 characters count; a shorter proof cannot match. The check stands before
    // the session key and ids are stored, so a server that does not know the password hash never
    // gets the connection to GPI_CONNECTED.
    if (proof.substr(0, 32) != expected) {
        operation->result = gpiReportError(iconnection, GP_LOGIN_SERVER_AUTH_FAILED, "Could not authenticate server.",
                                           GP_RESULT_NETWORK, GP_FATAL);
        return operation->result;
    }
    iconnection->sessKey = gpiDecimal(session);
    iconnection->userid = gpiDecimal(user);
    iconnection->profileid = gpiDecimal(profile);
    iconnection->connectState = GPI_CONNECTED;
    // Makes sure the own profile has a record carrying its user id. A profile id of zero or below
    // gives no record and is passed over.
    if (iconnection->infoCaching)
        if (GPIProfile* own = gpiProfileListAdd(iconnection, iconnection->profileid))
            own->userId = iconnection->userid;
    // Queued before the removal, because the callback and id are read from the operation. Neither
    // operation nor data may be used after it.
    gpiAddCallback(iconnection, operation->callback,
                   gpiMakeArg(GPConnectResponseArg{GP_NO_ERROR, iconnection->profileid}), operation->id, GPI_CONNECT);
    gpiRemoveOperation(iconnection, operation);
    return GP_NO_ERROR;
}
