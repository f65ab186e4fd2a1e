/*
 * Checks the service's replies as raw text over loopback connections. The fixture fills a
 * temporary folder and starts listening, and the test client drives the same loop that serves it,
 * so nothing runs until a client call or an explicit step moves the loop. Plain requests go
 * through one helper that reads until the service closes the connection; failures and redirects
 * are armed by calling the script method directly on the service.
 */
#include "MotdService.h"
#include "platform/testing/FolderTestSupport.h"
#include "tools/fakesvc/testing/StandinTestSupport.h"

#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace nFakeSvc {
namespace {

struct MotdTest : testing::Test {
    void SetUp() override
    {
        fFolder.Write("sys/motd.txt", "1System news");
        fFolder.Write("quorvanecommand2kx/motd.txt", "0Game news!");
        // This file lies in the served folder itself, so the 404 test shows that being present
        // there is not enough to be served.
        fFolder.Write("secret.txt", "never served");
        // 2020-01-02 03:04:05 UTC.
        const timespec times[2] = {{1577934245, 0}, {1577934245, 0}};
        // Replies are compared with Last-Modified as text, so the date must be fixed. Only this
        // file gets one; the game's message keeps the time it was written.
        ASSERT_EQ(::utimensat(AT_FDCWD, (fFolder / "sys/motd.txt").c_str(), times, 0), 0);
        // Port 0 asks the system for a free port, which comes back in fPort for the client to use.
        ASSERT_EQ(fLoop.mListen(fService, 0, fPort), 0);
    }

    // more holds whole header lines, each with its own CRLF, because the last CRLF sent here is
    // the empty line that ends the head.
    std::string Get(const std::string& path, const std::string& more = "")
    {
        tTestClient client;
        EXPECT_TRUE(client.mConnect(fLoop, fPort));
        EXPECT_TRUE(client.mSend("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(fPort) +
                                 "\r\nConnection: close\r\n" + more + "\r\n"));
        return client.mReadUntilClosed(fLoop);
    }

    // fFolder must stay declared before fService, whose initialiser reads its path.
    nPlatform::tTestFolder fFolder;
    tStandinLoop fLoop;
    tMotdService fService{fFolder.Path()};
    uint16_t fPort = 0;
};

TEST_F(MotdTest, ServesBothMessagesWithLengthAndDate)
{
    EXPECT_EQ(Get("/motd/sys/motd.txt"), "HTTP/1.1 200 OK\r\nContent-Length: 12\r\nLast-Modified: Thu, 02 Jan 2020 "
                                         "03:04:05 GMT\r\nConnection: close\r\n\r\n1System news");
    const std::string game = Get("/motd/quorvanecommand2kx/motd.txt");
    EXPECT_EQ(game.rfind("HTTP/1.1 200 OK\r\nContent-Length: 11\r\n", 0), 0u) << game;
    // The date of this file is not known, so only the start of the reply and its last 11 bytes are
    // checked.
    EXPECT_EQ(game.substr(game.size() - 11), "0Game news!");
}

TEST_F(MotdTest, RangeWhoseDateMatchesGetsTheRest)
{
    // The file has 12 bytes, at offsets 0 to 11. Starting at 5 skips "1Syst" and leaves the 7
    // bytes "em news".
    const std::string partial =
        Get("/motd/sys/motd.txt", "If-Range: Thu, 02 Jan 2020 03:04:05 GMT\r\nRange: bytes=5-\r\n");
    EXPECT_EQ(partial, "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 5-11/12\r\nContent-Length: 7\r\n"
                       "Last-Modified: Thu, 02 Jan 2020 03:04:05 GMT\r\nConnection: close\r\n\r\nem news");
    // Another date, or a range at the end, gets the whole file.
    EXPECT_EQ(Get("/motd/sys/motd.txt", "If-Range: Fri, 03 Jan 2020 03:04:05 GMT\r\nRange: bytes=5-\r\n")
                  .rfind("HTTP/1.1 200 OK\r\nContent-Length: 12\r\n", 0),
              0u);
    // Offset 12 is one past the last byte, so no partial body could be sent.
    EXPECT_EQ(Get("/motd/sys/motd.txt", "If-Range: Thu, 02 Jan 2020 03:04:05 GMT\r\nRange: bytes=12-\r\n")
                  .rfind("HTTP/1.1 200 OK\r\n", 0),
              0u);
}

TEST_F(MotdTest, EveryOtherPathIsNotFound)
{
    const std::string notFound = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    // "/motd/sys/../sys/motd.txt" would resolve to a real file, yet is refused too: a path has to
    // match exactly.
    for (const char* path :
         {"/motd/../x", "/motd/../secret.txt", "/secret.txt", "/motd/sys/../sys/motd.txt", "/motd/other/motd.txt",
          "/motd/sys/motd.txt?x", "/motd//sys/motd.txt", "/r/x/motd/sys/motd.txt"})
        EXPECT_EQ(Get(path), notFound) << path;
}

TEST_F(MotdTest, ScriptedRedirectsChainToTheFile)
{
    std::string answer;
    ASSERT_TRUE(fService.mScript(fLoop, {"redirect", "7"}, answer));
    std::string path = "/motd/sys/motd.txt";
    int redirects = 0;
    std::string reply;
    // The limit ends an endless chain, and lies above 7 so that a chain that is too long shows in
    // the count.
    for (; redirects < 10; ++redirects) {
        reply = Get(path);
        const bool moved = reply.rfind("HTTP/1.1 301 ", 0) == 0 || reply.rfind("HTTP/1.1 302 ", 0) == 0;
        if (!moved)
            break;
        // 10 is the length of "Location: ", so at is the first character of the target.
        const std::size_t at = reply.find("Location: ") + 10;
        path = reply.substr(at, reply.find("\r\n", at) - at);
        const std::string host = "http://127.0.0.1:" + std::to_string(fPort);
        // A target may be a full address or a bare path. Get needs the path alone, so this host is
        // cut off.
        if (path.rfind(host, 0) == 0)
            path = path.substr(host.size());
        ASSERT_EQ(path[0], '/') << path;
    }
    EXPECT_EQ(redirects, 7);
    EXPECT_EQ(reply.substr(reply.size() - 12), "1System news");
}

TEST_F(MotdTest, ScriptedFailures)
{
    std::string answer;
    ASSERT_TRUE(fService.mScript(fLoop, {"500"}, answer));
    EXPECT_EQ(Get("/motd/sys/motd.txt").rfind("HTTP/1.1 500 ", 0), 0u);
    ASSERT_TRUE(fService.mScript(fLoop, {"cut"}, answer));
    const std::string cut = Get("/motd/sys/motd.txt");
    EXPECT_EQ(cut.rfind("HTTP/1.1 200 OK\r\nContent-Length: 12\r\n", 0), 0u);
    // The head promises 12 bytes but the body ends after 6.
    EXPECT_EQ(cut.substr(cut.find("\r\n\r\n") + 4), "1Syste");
    ASSERT_TRUE(fService.mScript(fLoop, {"stall"}, answer));
    tTestClient client;
    ASSERT_TRUE(client.mConnect(fLoop, fPort));
    // Get cannot be used here: it reads until the connection closes, and a stalled service leaves
    // it open.
    ASSERT_TRUE(client.mSend("GET /motd/sys/motd.txt HTTP/1.1\r\n\r\n"));
    for (int i = 0; i < 20; ++i)
        fLoop.mStep(0);
    EXPECT_EQ(client.mReadUntil(fLoop, [](const std::string&) { return true; }), "");
    EXPECT_FALSE(client.fClosed);
    EXPECT_FALSE(fService.mScript(fLoop, {"redirect", "0"}, answer));
}

TEST_F(MotdTest, OverlongRequestHeadIsRefused)
{
    // 9000 letters exceed kMaxRequest, which is 8192.
    EXPECT_EQ(Get("/motd/sys/motd.txt", "X-Long: " + std::string(9000, 'a') + "\r\n").rfind("HTTP/1.1 400 ", 0), 0u);
}

}  // namespace
}  // namespace nFakeSvc
