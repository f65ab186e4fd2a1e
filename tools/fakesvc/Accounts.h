#pragma once
// The presence stand-in's accounts: read from a file that only its owner may read (mode
// 0600), one account a line "e-mail nickname password-MD5" (32 hexadecimal characters,
// since the log-on proof needs the digest on this side); new users live in memory. The
// live sessions of the logged-on users. Nothing here logs a password or a digest.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nFakeSvc {

struct tAccount {
    std::string fEmail;  // lower case
    std::string fNick;
    std::string fPasswordMd5;
    int fUserId = 0;
    int fProfileId = 0;
};

class tAccounts {
public:
    // Adds the accounts of the file; false with a reason (a line is named by number,
    // never shown) when it cannot be read, is open to others or holds a bad line.
    bool mLoad(const std::string& path, std::string& error);

    const tAccount* mFind(const std::string& email, const std::string& nick) const;
    bool mKnowsEmail(const std::string& email) const;
    // The account of the e-mail (each e-mail has one), or null.
    const tAccount* mFindEmail(const std::string& email) const;
    // A new account (false when the e-mail is taken).
    const tAccount* mAdd(const std::string& email, const std::string& nick, const std::string& passwordMd5);

    // A new session key (positive) for the account's e-mail.
    int mOpenSession(const std::string& email);
    void mCloseSession(int key);
    bool mSessionLive(const std::string& email, int key) const;
    std::size_t mCount() const { return fAccounts.size(); }

private:
    std::vector<tAccount> fAccounts;
    std::map<int, std::string> fSessions;
    int fNextId = 1;
};

// Letters A to Z lowered, as the clients send e-mails.
std::string LowerAscii(std::string text);

}  // namespace nFakeSvc
