// The presence stand-in and the account commands of online_probe as separate processes:
// an account created, a log-on with it, a wrong password, a stalled service timing out,
// and the service killed while a log-on waits.
#include "QvTestPaths.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"
#include "tools/fakesvc/testing/StandinTestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace nFakeSvc {
namespace {

// Each test gets its own service process and its own settings folder for the probe, joined only by
// the ports the service reports.
struct PresenceHeadline : testing::Test {
    void SetUp() override
    {
        // The service starts with no accounts, so each test creates the one it uses. The mode is
        // narrowed to 0600 because the accounts loader refuses a file that others may read.
        fServices.Write("accounts.txt", "");
        ::chmod((fServices / "accounts.txt").c_str(), 0600);
        fServices.Write("fakesvc.conf", "accounts " + (fServices / "accounts.txt") + "\n");
        // Both files must be written before this start, since the program is given their paths.
        fProgram = std::make_unique<nPlatform::tSpawnedProgram>(
            QV_FAKESVC,
            std::vector<std::string>{"--services", "presence,search", "--config", fServices / "fakesvc.conf"});
        // The ports must be known before Settings runs: it looks them up with operator[], which
        // would put in port 0 for a missing name.
        ASSERT_TRUE(ReadStandinPorts(*fProgram, fPorts));
        Settings(1500);
    }
    // Can be called again within a test; a probe started afterwards gets the new timeout.
    void Settings(int timeoutMs)
    {
        const std::string n = "\r\n";
        fClient.Write("ServerSettings.gf", "ProfilesPath = Profiles" + n);
        fClient.Write("Profiles/Presence.gf", "Name = OnlineServices/Presence" + n + "Address = \"127.0.0.1:" +
                                                  std::to_string(fPorts["presence"]) + "\"" + n +
                                                  "SearchAddress = \"127.0.0.1:" + std::to_string(fPorts["search"]) +
                                                  "\"" + n + "LogOnTimeoutMs = " + std::to_string(timeoutMs) + n);
    }
    // The probe's output lines and its exit status; the password goes to its input.
    std::vector<std::string> Probe(const std::string& command, const std::string& password, int& status)
    {
        // Words splits at spaces, so the settings path must not hold one.
        nPlatform::tSpawnedProgram probe(QV_ONLINE_PROBE, Words("--settings " + fClient.Path() + " " + command));
        probe.mWriteLine(password);
        std::vector<std::string> lines;
        std::string line;
        // Reads until the output ends, so every line is collected before the exit status is asked
        // for.
        while (probe.mReadLine(line))
            lines.push_back(line);
        const nPlatform::tChildEnd end = probe.mWait();
        // A probe ended by other means than its own exit gives -1, which cannot pass for the
        // success status 0.
        status = end.fExited ? end.fExitCode : -1;
        return lines;
    }
    // Splits at each single space: "logon a b" gives three words. Two spaces in a row would give
    // an empty word between them.
    static std::vector<std::string> Words(const std::string& text)
    {
        std::vector<std::string> words;
        std::size_t at = 0;
        while (at < text.size()) {
            // For the last word find returns npos, so min picks the text's size; at then becomes
            // size + 1 and the loop ends.
            const std::size_t end = std::min(text.find(' ', at), text.size());
            words.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return words;
    }
    void Script(const std::string& line)
    {
        ASSERT_TRUE(fProgram->mWriteLine("script presence " + line));
        std::string answer;
        // Waiting for the answer line makes sure the script is in force before the next probe
        // connects.
        ASSERT_TRUE(fProgram->mReadLine(answer));
    }

    nPlatform::tTestFolder fServices;
    nPlatform::tTestFolder fClient;
    std::unique_ptr<nPlatform::tSpawnedProgram> fProgram;
    std::map<std::string, uint16_t> fPorts;
};

TEST_F(PresenceHeadline, AnAccountIsCreatedAndLogsOnLeavingAPrivateCacheWithoutSecrets)
{
    int status = -1;
    EXPECT_EQ(Probe("create ann@example.org ann", "secret", status), std::vector<std::string>{"account created"});
    EXPECT_EQ(status, 0);

    const std::vector<std::string> logon = Probe("logon ann@example.org ann", "secret", status);
    ASSERT_EQ(logon.size(), 3u);
    EXPECT_EQ(logon[1].rfind("logged on profile ", 0), 0u) << logon[1];
    // 18 is the length of "logged on profile ", so the number after it is what gets parsed.
    EXPECT_GT(std::stoi(logon[1].substr(18)), 0);
    EXPECT_EQ(logon[2], "WS_Success");
    EXPECT_EQ(status, 0);
    struct stat info {};
    ASSERT_EQ(::stat((fClient / "gp.info").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string cache = nPlatform::ReadFileText(fClient / "gp.info");
    // The cache may hold neither the password nor the e-mail's domain.
    EXPECT_EQ(cache.find("secret"), std::string::npos);
    EXPECT_EQ(cache.find("example.org"), std::string::npos);

    EXPECT_EQ(Probe("logon ann@example.org ann", "wrong", status),
              (std::vector<std::string>{"log-on started", "The password provided is incorrect.",
                                        "WS_AuthServ_UserNotFound"}));
    EXPECT_NE(status, 0);

    // The stall comes last because the service has no script that ends it. The probe gives up by
    // its own timeout of 1500 ms.
    Script("stall");
    EXPECT_EQ(Probe("logon ann@example.org ann", "secret", status),
              (std::vector<std::string>{"log-on started", "WS_TimedOut"}));
    EXPECT_NE(status, 0);
}

TEST_F(PresenceHeadline, AServiceKilledDuringALogOnEndsItWithAFailure)
{
    int status = -1;
    ASSERT_EQ(Probe("create ann@example.org ann", "secret", status), std::vector<std::string>{"account created"});
    // Ten minutes, so that the failure seen after the kill cannot be the probe's timeout.
    Settings(600000);
    Script("stall");
    nPlatform::tSpawnedProgram probe(QV_ONLINE_PROBE,
                                     Words("--settings " + fClient.Path() + " logon ann@example.org ann"));
    probe.mWriteLine("secret");
    std::string line;
    // Reading this line first makes sure the log-on has begun when the service is killed.
    ASSERT_TRUE(probe.mReadLine(line));
    EXPECT_EQ(line, "log-on started");
    ASSERT_TRUE(fProgram->mKill());
    fProgram->mWait();
    std::vector<std::string> lines;
    while (probe.mReadLine(line))
        lines.push_back(line);
    const nPlatform::tChildEnd end = probe.mWait();
    EXPECT_TRUE(end.fExited);
    EXPECT_NE(end.fExitCode, 0);
    // Must stop the test, as back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "WS_AuthServ_UserNotFound");
}

}  // namespace
}  // namespace nFakeSvc
