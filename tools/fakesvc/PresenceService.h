#pragma once
// The presence stand-in: the connection manager's log-on (challenge, response and proof
// over MD5), new users, log-out, and on script keep-alives, error replies, buddy
// messages, a wrong proof, a stall and a close; and the search server's e-mail check
// and session check (a live session is answered with its account's nickname,
// "\ac\1\nick\<nickname>\final\").
#include "Accounts.h"
#include "StandinLoop.h"

#include <functional>
#include <string>

namespace nFakeSvc {

class tPresenceService : public tStandinService {
public:
    using tChallengeSource = std::function<std::string()>;

    // challenge gives each connection's server challenge (by default 10 random letters).
    explicit tPresenceService(tAccounts& accounts, tChallengeSource challenge = {});

    const char* mName() const override { return "presence"; }
    void mAccepted(tStandinLoop& loop, tConnection& connection) override;
    void mReceived(tStandinLoop& loop, tConnection& connection) override;
    bool mScript(tStandinLoop& loop, const std::vector<std::string>& words, std::string& answer) override;
    std::string mStats() const override;

    // The reply to one message of a connection whose server challenge is given; empty
    // when none goes back. session is set when the message logged a user on (or off: 0).
    std::string mAnswer(const std::string& message, const std::string& serverChallenge, int& session, bool& closeAfter);

private:
    tAccounts& fAccounts;
    tChallengeSource fChallenge;
    std::string fScriptedError;  // the next log-on's error reply
    bool fWrongProof = false;    // the next log-on's proof is wrong
    bool fStalled = false;       // nothing is answered any more
    int fLogOns = 0;
    int fRefused = 0;
};

class tSearchService : public tStandinService {
public:
    explicit tSearchService(const tAccounts& accounts) : fAccounts(accounts) {}

    const char* mName() const override { return "search"; }
    void mReceived(tStandinLoop& loop, tConnection& connection) override;
    std::string mStats() const override;

    std::string mAnswer(const std::string& message) const;

private:
    const tAccounts& fAccounts;
    int fChecks = 0;
};

}  // namespace nFakeSvc
