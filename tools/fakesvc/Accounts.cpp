/*
 * Holds the accounts and live sessions in memory, filled from a text file and then added to at run
 * time. Lines of the file and new users both go through mAdd, which keeps e-mails unique and hands
 * out the ids. E-mails are compared exactly, so callers must lower them first, as mLoad does. A
 * session is only a key mapped to an e-mail, and it is live while both match.
 */
#include "Accounts.h"

#include "platform/RandomBytes.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace nFakeSvc {

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

namespace {

bool IsDigest(const std::string& text)
{
    return text.size() == 32 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

bool tAccounts::mLoad(const std::string& path, std::string& error)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        error = "the accounts file " + path + " cannot be read";
        return false;
    }
    // Any permission bit for group or others refuses the file: 0640 & 077 leaves 040, while 0600
    // leaves 0.
    if ((status.st_mode & 077) != 0) {
        error = "the accounts file " + path + " is open to others (it must have mode 0600)";
        return false;
    }
    std::ifstream file(path);
    if (!file) {
        error = "the accounts file " + path + " cannot be read";
        return false;
    }
    std::string line;
    // The number also counts blank lines and comments, so an error names the line an editor shows.
    // Accounts added before a bad line stay.
    for (int number = 1; std::getline(file, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string email, nick, digest, more;
        words >> email >> nick >> digest;
        digest = LowerAscii(digest);
        // A missing word leaves its string empty, and an empty digest fails the length test.
        // Reading a fourth word must fail, or the line holds too much. The digest is lowered
        // beforehand because IsDigest takes only a to f.
        if (email.empty() || nick.empty() || !IsDigest(digest) || (words >> more)) {
            error = "line " + std::to_string(number) + " of the accounts file is not \"e-mail nickname digest\"";
            return false;
        }
        if (!mAdd(LowerAscii(email), nick, digest)) {
            error = "line " + std::to_string(number) + " of the accounts file repeats an e-mail";
            return false;
        }
    }
    return true;
}

const tAccount* tAccounts::mFind(const std::string& email, const std::string& nick) const
{
    for (const tAccount& account : fAccounts)
        if (account.fEmail == email && account.fNick == nick)
            return &account;
    return nullptr;
}

bool tAccounts::mKnowsEmail(const std::string& email) const
{
    return mFindEmail(email) != nullptr;
}

const tAccount* tAccounts::mFindEmail(const std::string& email) const
{
    for (const tAccount& account : fAccounts)
        if (account.fEmail == email)
            return &account;
    return nullptr;
}

// The pointer leads into the vector, so a later mAdd may invalidate it. Do not keep it across
// calls.
const tAccount* tAccounts::mAdd(const std::string& email, const std::string& nick, const std::string& passwordMd5)
{
    if (mKnowsEmail(email))
        return nullptr;
    tAccount account;
    account.fEmail = email;
    account.fNick = nick;
    account.fPasswordMd5 = passwordMd5;
    // Both ids come from one counter: the first account gets 1001 and 2001. A refused e-mail uses
    // up no number.
    account.fUserId = 1000 + fNextId;
    account.fProfileId = 2000 + fNextId;
    ++fNextId;
    fAccounts.push_back(account);
    return &fAccounts.back();
}

int tAccounts::mOpenSession(const std::string& email)
{
    int key = 0;
    while (key <= 0 || fSessions.count(key) != 0) {
        uint32_t bits = 0;
        if (!nPlatform::RandomBytes(&bits, sizeof bits))
            bits = static_cast<uint32_t>(fSessions.size() + 1);
        // Clearing the top bit keeps the key from being negative; the loop then rejects 0 and keys
        // that are still live.
        key = static_cast<int>(bits & 0x7FFFFFFF);
    }
    fSessions[key] = email;
    return key;
}

void tAccounts::mCloseSession(int key)
{
    fSessions.erase(key);
}

bool tAccounts::mSessionLive(const std::string& email, int key) const
{
    const auto found = fSessions.find(key);
    return found != fSessions.end() && found->second == email;
}

}  // namespace nFakeSvc
