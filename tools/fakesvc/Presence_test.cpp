/*
 * Checks log-on, session lookup, new users and scripts over loopback connections, and the loading
 * of the accounts file on its own. Both services share one accounts object, so a session opened
 * through the presence port can be looked up through the search port. The server challenge is
 * fixed, which lets the expected digests stand as constants. A log-on leaves its client connected
 * for further messages, while each search opens a new connection that the service closes after its
 * answer.
 */
#include "KeyValueText.h"
#include "PresenceService.h"
#include "platform/Digest.h"
#include "platform/testing/FolderTestSupport.h"
#include "tools/fakesvc/testing/StandinTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace nFakeSvc {
namespace {

// The responses and the proof written out in the tests depend on this digest, so it cannot be
// changed alone.
constexpr const char* kSecretMd5 = "5eb65d433a752f20d1da4eb86c784c8a";

std::string WriteAccounts(const nPlatform::tTestFolder& folder, const std::string& text, mode_t mode = 0600)
{
    folder.Write("accounts.txt", text);
    // The mode is set on its own after writing because the loader judges it as well as the text;
    // the default of 0600 is one it accepts.
    const std::string path = folder / "accounts.txt";
    ::chmod(path.c_str(), mode);
    return path;
}

// Listens with both services on ports chosen by the system, with ann as the only account.
struct PresenceTest : testing::Test {
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(
            fAccounts.mLoad(WriteAccounts(fFolder, std::string("ann@example.org ann ") + kSecretMd5 + "\n"), error))
            << error;
        ASSERT_EQ(fLoop.mListen(fPresence, 0, fPresencePort), 0);
        ASSERT_EQ(fLoop.mListen(fSearch, 0, fSearchPort), 0);
    }

    std::string LogOn(tTestClient& client, const std::string& response)
    {
        EXPECT_TRUE(client.mConnect(fLoop, fPresencePort));
        // The server speaks first: its challenge arrives before the client has sent anything.
        EXPECT_EQ(client.mReadUntilHolds(fLoop, std::string(kFinal)),
                  "\\lc\\1\\challenge\\SRVCHALLENGE\\id\\1\\final\\");
        // Removes the greeting. Its kFinal would otherwise satisfy the next read before the reply
        // has come.
        client.mTake();
        // The response digest covers this challenge, so a changed challenge needs newly computed
        // constants.
        EXPECT_TRUE(client.mSend("\\login\\\\challenge\\ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef\\user\\ann@ann@example.org"
                                 "\\response\\" +
                                 response + "\\firewall\\1\\port\\0\\id\\1\\final\\"));
        return client.mReadUntilHolds(fLoop, std::string(kFinal));
    }

    std::string Search(const std::string& request)
    {
        tTestClient client;
        EXPECT_TRUE(client.mConnect(fLoop, fSearchPort));
        EXPECT_TRUE(client.mSend(request));
        // The service closes after one answer, so reading to the end gives exactly that answer.
        return client.mReadUntilClosed(fLoop);
    }

    // fAccounts must stay declared before the two services, which are built with references to it.
    nPlatform::tTestFolder fFolder;
    tAccounts fAccounts;
    tStandinLoop fLoop;
    tPresenceService fPresence{fAccounts, [] { return std::string("SRVCHALLENGE"); }};
    tSearchService fSearch{fAccounts};
    uint16_t fPresencePort = 0;
    uint16_t fSearchPort = 0;
};

TEST_F(PresenceTest, RightResponseGetsTheProofAndALiveSession)
{
    tTestClient client;
    // The digest for ann with the client's challenge before the server's.
    const std::string reply = LogOn(client, "58c4a2346727da86959456c71f44f170");
    ASSERT_EQ(reply.rfind("\\lc\\2\\", 0), 0u) << reply;
    std::string proof, key, profile;
    EXPECT_TRUE(FindValue(reply, "proof", proof));
    // Made from the same parts as the response but with the server's challenge first, hence
    // another value.
    EXPECT_EQ(proof, "8bdad9a127541b7495608fa24490d158");
    ASSERT_TRUE(FindValue(reply, "sesskey", key));
    EXPECT_TRUE(FindValue(reply, "profileid", profile));
    EXPECT_TRUE(HasKey(reply, "userid"));

    // The capitals show that the e-mail's case does not matter to the session check.
    EXPECT_EQ(Search("\\authcheck\\\\email\\ANN@example.org\\sesskey\\" + key + "\\final\\"),
              "\\ac\\1\\nick\\ann\\final\\");
    // Flipping the lowest bit always gives a different number, such as 7 for 6 and 6 for 7, so
    // this key is certain to be wrong.
    EXPECT_EQ(
        Search("\\authcheck\\\\email\\ann@example.org\\sesskey\\" + std::to_string(std::stoi(key) ^ 1) + "\\final\\"),
        "\\ac\\0\\final\\");
    // Too large for an int, so it is refused as a number and never compared with a session.
    EXPECT_EQ(Search("\\authcheck\\\\email\\ann@example.org\\sesskey\\99999999999\\final\\"), "\\ac\\0\\final\\");
    // A live key counts only together with the e-mail of the account that opened it.
    EXPECT_EQ(Search("\\authcheck\\\\email\\bob@example.org\\sesskey\\" + key + "\\final\\"), "\\ac\\0\\final\\");
    // Logging out ends the session and the link.
    client.mTake();
    ASSERT_TRUE(client.mSend("\\logout\\\\sesskey\\" + key + "\\final\\"));
    // Log-out has no reply of its own, so the link closes with nothing more to read.
    EXPECT_EQ(client.mReadUntilClosed(fLoop), "");
    EXPECT_EQ(Search("\\authcheck\\\\email\\ann@example.org\\sesskey\\" + key + "\\final\\"), "\\ac\\0\\final\\");
}

TEST_F(PresenceTest, WrongResponseIsAFatalErrorWithoutAProof)
{
    tTestClient client;
    // Differs from the right response only in its last digit, 1 in place of 0.
    const std::string reply = LogOn(client, "58c4a2346727da86959456c71f44f171");
    EXPECT_EQ(reply.rfind("\\error\\", 0), 0u) << reply;
    EXPECT_TRUE(HasKey(reply, "fatal"));
    EXPECT_FALSE(HasKey(reply, "proof"));
}

TEST_F(PresenceTest, EmailCheckKnowsAccountsAndNewUsers)
{
    EXPECT_EQ(Search("\\valid\\\\email\\ann@example.org\\final\\"), "\\vr\\1\\final\\");
    EXPECT_EQ(Search("\\valid\\\\email\\bob@example.org\\final\\"), "\\vr\\0\\final\\");

    tTestClient client;
    ASSERT_TRUE(client.mConnect(fLoop, fPresencePort));
    client.mReadUntilHolds(fLoop, std::string(kFinal));
    client.mTake();
    // Sent with a capital B and looked up below as "bob", which works because the service lowers
    // the e-mail before adding it.
    ASSERT_TRUE(client.mSend("\\newuser\\\\email\\Bob@example.org\\nick\\bob\\password\\hunter2\\id\\1\\final\\"));
    const std::string reply = client.mReadUntilHolds(fLoop, std::string(kFinal));
    EXPECT_EQ(reply.rfind("\\nur\\", 0), 0u) << reply;
    EXPECT_TRUE(HasKey(reply, "userid"));
    EXPECT_TRUE(HasKey(reply, "profileid"));
    EXPECT_EQ(Search("\\valid\\\\email\\bob@example.org\\final\\"), "\\vr\\1\\final\\");
    // The new user logs on with the digest of the password it gave.
    const std::string response = nPlatform::Md5Hex(nPlatform::Md5Hex("hunter2") + std::string(48, ' ') +
                                                   "bob@bob@example.orgUCSRVCHALLENGE" + nPlatform::Md5Hex("hunter2"));
    client.mTake();
    // Uses the link that created the account: a new user is neither logged on nor disconnected by
    // that. The client's challenge is "UC", so the digested text runs "UCSRVCHALLENGE".
    ASSERT_TRUE(client.mSend("\\login\\\\challenge\\UC\\user\\bob@bob@example.org\\response\\" + response +
                             "\\id\\1\\final\\"));
    EXPECT_EQ(client.mReadUntilHolds(fLoop, std::string(kFinal)).rfind("\\lc\\2\\", 0), 0u);
    // A second account on the same e-mail is refused.
    client.mTake();
    // The nickname is new, so it is the e-mail alone that causes the refusal.
    ASSERT_TRUE(client.mSend("\\newuser\\\\email\\bob@example.org\\nick\\bob2\\password\\x\\id\\1\\final\\"));
    EXPECT_EQ(client.mReadUntilHolds(fLoop, std::string(kFinal)).rfind("\\error\\", 0), 0u);
}

TEST_F(PresenceTest, ScriptsSendErrorsKeepAlivesAndBuddyMessages)
{
    std::string answer;
    ASSERT_TRUE(fPresence.mScript(fLoop, {"error", "262", "fatal"}, answer));
    tTestClient client;
    // The response is correct, so the error can only come from the script.
    EXPECT_EQ(LogOn(client, "58c4a2346727da86959456c71f44f170"),
              "\\error\\\\err\\262\\fatal\\\\errmsg\\Scripted error.\\id\\1\\final\\");
    // Once only: the next log-on goes through.
    tTestClient second;
    const std::string reply = LogOn(second, "58c4a2346727da86959456c71f44f170");
    ASSERT_EQ(reply.rfind("\\lc\\2\\", 0), 0u) << reply;
    second.mTake();
    ASSERT_TRUE(fPresence.mScript(fLoop, {"keepalive"}, answer));
    // The key has an empty value, so its closing backslash stands next to the one that opens
    // "\final\".
    EXPECT_EQ(second.mReadUntilHolds(fLoop, std::string(kFinal)), "\\ka\\\\final\\");
    second.mTake();
    ASSERT_TRUE(fPresence.mScript(fLoop, {"buddy", "1", "2002", "hello", "there"}, answer));
    EXPECT_EQ(second.mReadUntilHolds(fLoop, std::string(kFinal)), "\\bm\\1\\f\\2002\\msg\\hello there\\final\\");
    // The profile must be a number; "x" is refused and nothing is sent.
    EXPECT_FALSE(fPresence.mScript(fLoop, {"buddy", "1", "x", "text"}, answer));
    EXPECT_FALSE(fPresence.mScript(fLoop, {"dance"}, answer));
}

// Loads files directly, without the fixture's services or loop.
TEST(Accounts, FileMustBeTheOwnersAloneAndWellFormed)
{
    nPlatform::tTestFolder folder;
    const std::string line = std::string("ann@example.org ann ") + kSecretMd5 + "\n";
    struct tCase {
        std::string fText;
        mode_t fMode;
        bool fLoads;
    };
    // Comments and empty lines are skipped, and a read-only 0400 file is accepted. Rejected are
    // any rights for group or others, a digest of the wrong length, a fourth field, and a second
    // line whose e-mail differs only in case.
    const tCase cases[] = {
        {line, 0600, true},
        {"# comment\n\n" + line, 0400, true},
        {line, 0644, false},
        {line, 0660, false},
        {"ann@example.org ann 5ebe2294\n", 0600, false},
        {"ann@example.org ann " + std::string(kSecretMd5) + " more\n", 0600, false},
        {line + "ANN@example.org ann2 " + kSecretMd5 + "\n", 0600, false},
    };
    for (const tCase& c : cases) {
        // A new object for each case, so that accounts loaded by an earlier one cannot count as
        // duplicates.
        tAccounts accounts;
        std::string error;
        EXPECT_EQ(accounts.mLoad(WriteAccounts(folder, c.fText, c.fMode), error), c.fLoads) << c.fText;
        // The reason never shows a digest.
        EXPECT_EQ(error.find("5ebe"), std::string::npos) << error;
    }
    tAccounts accounts;
    std::string error;
    // A missing file is an error and not an empty list of accounts.
    EXPECT_FALSE(accounts.mLoad(folder / "missing.txt", error));
}

}  // namespace
}  // namespace nFakeSvc
