/*
 * Answers messages made of backslash-separated keys and values that end in kFinal. An accepted
 * presence connection gets its own challenge, kept in the connection's state; incoming bytes are
 * cut into whole messages, and each is answered by checking digests against the accounts and
 * opening or closing sessions. The search service reads the same accounts, so a session opened by
 * a log-on is the one its session check finds. Scripts either act on the open connections at once
 * or set a member that later messages consult.
 */
#include "PresenceService.h"

#include "KeyValueText.h"
#include "platform/Digest.h"

#include <charconv>

namespace nFakeSvc {

namespace {

// fSession is 0 until a log-on succeeds and again after log-out. Buddy messages go only to
// connections where it is not 0.
struct tPresenceState : tConnectionState {
    std::string fServerChallenge;
    int fSession = 0;
};

// The text both the response and the proof are made of, the two challenges in the order
// given.
std::string ProofText(const tAccount& account, const std::string& first, const std::string& second)
{
    return account.fPasswordMd5 + std::string(48, ' ') + account.fNick + "@" + account.fEmail + first + second +
           account.fPasswordMd5;
}

// Takes the text only if all of it is a number that fits an int: "", "12x" and "99999999999" fail,
// while "-5" passes, so callers check the sign themselves. On failure number may still have
// changed, as "12x" stores 12.
bool ReadNumber(const std::string& text, int& number)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

std::string ErrorReply(const std::string& code, const std::string& text, bool fatal, const std::string& pid = "")
{
    // "fatal" is a key with an empty value, which is why two backslashes follow it; a reply that
    // is not fatal leaves the key out.
    return "\\error\\\\err\\" + code + (fatal ? "\\fatal\\" : "") + "\\errmsg\\" + text +
           (pid.empty() ? "" : "\\pid\\" + pid) + "\\id\\1" + std::string(kFinal);
}

}  // namespace

// An empty function tests as false and is replaced by the default. Passing a fixed source makes
// the digests of a log-on predictable.
tPresenceService::tPresenceService(tAccounts& accounts, tChallengeSource challenge)
    : fAccounts(accounts),
      fChallenge(challenge ? std::move(challenge) : tChallengeSource([] { return RandomLetters(10); }))
{
}

void tPresenceService::mAccepted(tStandinLoop&, tConnection& connection)
{
    auto state = std::make_unique<tPresenceState>();
    state->fServerChallenge = fChallenge();
    // A stalled service still creates the state below, because the buddy script reads it on every
    // connection without a null check.
    if (!fStalled)
        connection.mSend("\\lc\\1\\challenge\\" + state->fServerChallenge + "\\id\\1" + std::string(kFinal));
    connection.fState = std::move(state);
}

std::string tPresenceService::mAnswer(const std::string& message, const std::string& serverChallenge, int& session,
                                      bool& closeAfter)
{
    closeAfter = false;
    if (message.rfind("\\login\\", 0) == 0) {
        // Comes before any check of the message, so even a correct log-on gets the armed error.
        // Clearing it makes it work once; an empty string means that none is armed.
        if (!fScriptedError.empty()) {
            std::string reply = fScriptedError;
            fScriptedError.clear();
            ++fRefused;
            return reply;
        }
        std::string userChallenge, user, response;
        if (!FindValue(message, "challenge", userChallenge) || !FindValue(message, "user", user) ||
            !FindValue(message, "response", response)) {
            ++fRefused;
            return ErrorReply("0", "Parse Error.", true);
        }
        const std::size_t at = user.find('@');
        const tAccount* account =
            at == std::string::npos ? nullptr : fAccounts.mFind(LowerAscii(user.substr(at + 1)), user.substr(0, at));
        // The response has the client's challenge first and the proof has the server's first, so
        // the two digests differ and a client cannot take its own response for a proof. An unknown
        // user and a wrong password get the same reply. The null test must stay on the left, as
        // ProofText reads the account.
        if (account == nullptr || nPlatform::Md5Hex(ProofText(*account, userChallenge, serverChallenge)) != response) {
            ++fRefused;
            return ErrorReply("260", "The password provided is incorrect.", true);
        }
        // Written through the reference into the connection's state, where log-out later compares
        // it with the key it is sent.
        session = fAccounts.mOpenSession(account->fEmail);
        ++fLogOns;
        // A scripted wrong proof: the two challenges swapped.
        const std::string proof = fWrongProof ? nPlatform::Md5Hex(ProofText(*account, userChallenge, serverChallenge))
                                              : nPlatform::Md5Hex(ProofText(*account, serverChallenge, userChallenge));
        // Reached only by a log-on that succeeds, so a refused one leaves the wrong proof armed.
        fWrongProof = false;
        return "\\lc\\2\\sesskey\\" + std::to_string(session) + "\\proof\\" + proof + "\\userid\\" +
               std::to_string(account->fUserId) + "\\profileid\\" + std::to_string(account->fProfileId) +
               "\\uniquenick\\" + account->fNick + "\\id\\1" + std::string(kFinal);
    }
    if (message.rfind("\\newuser\\", 0) == 0) {
        std::string email, nick, password;
        // A present but empty value is refused like a missing key.
        if (!FindValue(message, "email", email) || !FindValue(message, "nick", nick) ||
            !FindValue(message, "password", password) || email.empty() || nick.empty() || password.empty())
            return ErrorReply("0", "Parse Error.", true);
        // Only the password's digest is handed on; it is all that the response and the proof need.
        // A null result means the account could not be added.
        const tAccount* account = fAccounts.mAdd(LowerAscii(email), nick, nPlatform::Md5Hex(password));
        if (account == nullptr)
            return ErrorReply("516", "This account name is already in use!", true);
        return "\\nur\\\\userid\\" + std::to_string(account->fUserId) + "\\profileid\\" +
               std::to_string(account->fProfileId) + "\\id\\1" + std::string(kFinal);
    }
    if (message.rfind("\\logout\\", 0) == 0) {
        std::string key;
        int number = 0;
        // Only the key of this connection's own session closes a session. With another key the
        // session stays open, though the link is still closed.
        if (FindValue(message, "sesskey", key) && ReadNumber(key, number) && number == session) {
            fAccounts.mCloseSession(number);
            session = 0;
        }
        closeAfter = true;
    }
    // Log-out and unknown messages end here without a reply. For an unknown one closeAfter is
    // still false, so the link stays open.
    return std::string();
}

void tPresenceService::mReceived(tStandinLoop&, tConnection& connection)
{
    auto* state = static_cast<tPresenceState*>(connection.fState.get());
    if (fStalled)
        return;
    std::string message;
    // One read may bring several messages or only part of one, so whole ones are answered in turn
    // and the loop ends when none is left.
    while (TakeMessage(connection.fIn, message)) {
        bool closeAfter = false;
        connection.mSend(mAnswer(message, state->fServerChallenge, state->fSession, closeAfter));
        // Only a log-out sets this; a fatal error reply leaves the link open from this side.
        // Messages that came in behind the log-out are dropped unanswered.
        if (closeAfter) {
            connection.fIn.clear();
            connection.mFinish();
            return;
        }
    }
}

bool tPresenceService::mScript(tStandinLoop& loop, const std::vector<std::string>& words, std::string& answer)
{
    if (words.size() >= 2 && words[0] == "error") {
        int code = 0;
        if (!ReadNumber(words[1], code) || code < 0) {
            answer = "error takes a code";
            return false;
        }
        bool fatal = false;
        std::string pid;
        for (std::size_t i = 2; i < words.size(); ++i) {
            if (words[i] == "fatal") {
                // The pid check below overwrites code. That does no harm, as the reply is built
                // from the text in words[1], already checked.
                fatal = true;
            } else if (words[i] == "pid" && i + 1 < words.size() && ReadNumber(words[i + 1], code)) {
                pid = words[++i];
            } else {
                answer = "error takes a code, then fatal or pid <n>";
                return false;
            }
        }
        fScriptedError = ErrorReply(words[1], "Scripted error.", fatal, pid);
        answer = "presence error armed";
        return true;
    }
    if (words.size() == 1 && words[0] == "wrongproof") {
        fWrongProof = true;
        answer = "presence wrong proof armed";
        return true;
    }
    if (words.size() == 1 && words[0] == "stall") {
        // Nothing sets this back to false, so the stall lasts as long as the service object.
        fStalled = true;
        answer = "presence stalled";
        return true;
    }
    if (words.size() == 1 && words[0] == "close") {
        loop.mForEachConnection(*this, [](tConnection& c) {
            // Output still waiting is dropped before the link is finished, so a queued reply does
            // not go out first.
            c.fOut.clear();
            c.mFinish();
        });
        answer = "presence links closed";
        return true;
    }
    if (words.size() == 1 && words[0] == "keepalive") {
        // Goes to every presence connection, logged on or not.
        loop.mForEachConnection(*this, [](tConnection& c) { c.mSend("\\ka\\" + std::string(kFinal)); });
        answer = "presence keep-alive sent";
        return true;
    }
    if (words.size() >= 4 && words[0] == "buddy") {
        int kind = 0;
        int from = 0;
        if (!ReadNumber(words[1], kind) || !ReadNumber(words[2], from)) {
            answer = "buddy takes a kind, a profile and a text";
            return false;
        }
        std::string text;
        // The words are joined again with single spaces: "hello", "there" becomes "hello there".
        for (std::size_t i = 3; i < words.size(); ++i)
            text += (i > 3 ? " " : "") + words[i];
        // A backslash would end the value early and make the rest of the text read as further
        // keys.
        if (text.find('\\') != std::string::npos) {
            answer = "a buddy text holds no backslash";
            return false;
        }
        loop.mForEachConnection(*this, [&](tConnection& c) {
            if (static_cast<tPresenceState*>(c.fState.get())->fSession != 0)
                c.mSend("\\bm\\" + words[1] + "\\f\\" + words[2] + "\\msg\\" + text + std::string(kFinal));
        });
        answer = "presence buddy message sent";
        return true;
    }
    answer = "presence scripts: error <code> [fatal] [pid <n>], wrongproof, stall, close, keepalive, buddy <kind> "
             "<profile> <text>";
    return false;
}

std::string tPresenceService::mStats() const
{
    return "presence logons " + std::to_string(fLogOns) + " refused " + std::to_string(fRefused);
}

std::string tSearchService::mAnswer(const std::string& message) const
{
    std::string email;
    if (message.rfind("\\valid\\", 0) == 0 && FindValue(message, "email", email))
        return std::string(fAccounts.mKnowsEmail(LowerAscii(email)) ? "\\vr\\1" : "\\vr\\0") + std::string(kFinal);
    std::string key;
    int number = 0;
    if (message.rfind("\\authcheck\\", 0) == 0 && FindValue(message, "email", email) &&
        FindValue(message, "sesskey", key)) {
        // ReadNumber comes first so that a key that is no number is never looked up. The account
        // is fetched only for a live session, so every other case gets the same "\ac\0".
        const bool live = ReadNumber(key, number) && fAccounts.mSessionLive(LowerAscii(email), number);
        const tAccount* account = live ? fAccounts.mFindEmail(LowerAscii(email)) : nullptr;
        // A live session names its account's nickname: the campaign's admission takes it.
        return account != nullptr ? "\\ac\\1\\nick\\" + account->fNick + std::string(kFinal)
                                  : "\\ac\\0" + std::string(kFinal);
    }
    // Also the reply to a known request that lacks one of its keys.
    return "\\error\\\\err\\0\\fatal\\\\errmsg\\Unknown request." + std::string(kFinal);
}

void tSearchService::mReceived(tStandinLoop&, tConnection& connection)
{
    std::string message;
    // Part of a message is left for a later call. After one whole message the link is finished, so
    // each question needs its own connection, and anything sent behind it is dropped.
    if (!TakeMessage(connection.fIn, message))
        return;
    ++fChecks;
    connection.mSend(mAnswer(message));
    connection.fIn.clear();
    connection.mFinish();
}

std::string tSearchService::mStats() const
{
    return "search checks " + std::to_string(fChecks);
}

}  // namespace nFakeSvc
