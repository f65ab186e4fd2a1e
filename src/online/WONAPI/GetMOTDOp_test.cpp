// The messages of the day and the HTTP fetch against a small web server of the test on
// loopback, with the cache files in the test's folder and the host in its settings.
#include "online/WONAPI/GetMOTDOp.h"

#include "common/DataStore/SettingsInstances.h"
#include "online/WONAPI/HTTPGetOp.h"
#include "online/WONAPI/HttpDate.h"
#include "online/testing/LoopbackServer.h"
#include "platform/FileAccess.h"
#include "platform/testing/FolderTestSupport.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace WONAPI {
namespace {

using nOnlineTest::LoopbackConnection;
using nOnlineTest::LoopbackServer;

constexpr int64_t kJan2020 = 1577934245;  // Thu, 02 Jan 2020 03:04:05 GMT

// Writes a file (making its folders) under the current folder.
void WriteHere(const std::string& relative, const std::string& text)
{
    // Binary mode keeps "\r\n" and the byte counts exactly as given, which the range tests depend
    // on. The stream is a temporary, so the file is closed when the statement ends and can be read
    // at once.
    const std::filesystem::path path(relative);
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Answers each request with the text the test's function gives for its path.
class WebServer {
public:
    using Answer = std::function<std::string(const std::string& path, const std::vector<std::string>& lines)>;

    explicit WebServer(Answer answer)
        : fAnswer(std::move(answer)),
          fServer([this](LoopbackConnection& connection) { Serve(connection); })
    {
    }

    uint16_t Port() const { return fServer.Port(); }
    int Connections() const { return fServer.Connections(); }
    std::vector<std::string> Requests()
    {
        std::vector<std::string> texts;
        for (const nOnlineTest::Bytes& bytes : fRecord.Requests())
            texts.emplace_back(bytes.begin(), bytes.end());
        return texts;
    }
    // The request for a path (the last one), empty when none came.
    std::string RequestFor(const std::string& path)
    {
        std::string found;
        for (const std::string& text : Requests()) {
            // Searching backwards from position 0 makes this a prefix test. The space after the
            // path keeps "/r1" from matching a request for "/r10".
            if (text.rfind("GET " + path + " ", 0) == 0)
                found = text;
        }
        return found;
    }

private:
    void Serve(LoopbackConnection& connection)
    {
        std::vector<std::string> lines;
        std::string raw;
        // A connection that brings no complete request is neither recorded nor answered.
        if (!connection.ReadHttpRequest(lines, raw) || lines.empty())
            return;
        fRecord.Add(nOnlineTest::Bytes(raw.begin(), raw.end()));
        // Takes the text between the first two spaces: in "GET /x HTTP/1.1" they are at 3 and 6,
        // so the path starts at 4 and is 2 characters long.
        const size_t start = lines[0].find(' ') + 1;
        const std::string path = lines[0].substr(start, lines[0].find(' ', start) - start);
        connection.Write(fAnswer(path, lines));
    }

    Answer fAnswer;
    nOnlineTest::RequestRecord fRecord;
    // Declared last because its handler uses the two members above: they exist before the server
    // is constructed, and the server is destroyed before them.
    LoopbackServer fServer;
};

// A whole reply with its length and date.
std::string Reply(int code, const std::string& body, int64_t modified = kJan2020, const std::string& more = "")
{
    // Every line in "more" must bring its own "\r\n", since the blank line that ends the header
    // follows it directly.
    return "HTTP/1.1 " + std::to_string(code) + " X\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nLast-Modified: " + FormatHttpDate(modified) + "\r\n" + more + "\r\n" + body;
}

// Cache names are relative to the current folder, so each test moves into a folder of its own and
// cannot find a cache file left by another.
class MessageOfTheDay : public nOnlineTest::OnlineCoreTest {
protected:
    void SetUp() override
    {
        OnlineCoreTest::SetUp();
        fOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
    }
    void TearDown() override
    {
        // The test folder is left here, before the destructor of fFolder runs. The settings are
        // reset as well, so the next test does not inherit this host.
        std::filesystem::current_path(fOldFolder);
        tServerSettings::ResetInstance();
        OnlineCoreTest::TearDown();
    }
    // The host setting (none when empty) in the server settings of the current folder.
    static void SetHost(const std::string& address)
    {
        WriteHere("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
        std::string text = "Name = OnlineServices/MessageOfTheDay\r\n";
        if (!address.empty())
            text += "Address = \"" + address + "\"\r\n";
        WriteHere("Profiles/Online.gf", text);
        // Dropping the old instance makes the next one start from the files just written. SetHost
        // must run before a GetMOTDOp is constructed, because the constructor is where the address
        // is read.
        tServerSettings::ResetInstance();
        tServerSettings::Instance()->SelectProfile("");
    }
    static std::string Cache(const std::string& name) { return nPlatform::ReadFileText(name); }

    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
};

TEST_F(MessageOfTheDay, BothMessagesAreFetchedIntoTheirCaches)
{
    WebServer web([](const std::string& path, const std::vector<std::string>&) {
        // The leading digits differ on purpose: "1system" is new only when the cache changes,
        // "0game" on every successful fetch.
        return Reply(200, path == "/motd/sys/motd.txt" ? "1system" : "0game");
    });
    SetHost("127.0.0.1:" + std::to_string(web.Port()));
    SmartPtr<GetMOTDOp> motd(new GetMOTDOp("QuorvaneCommand2KX"));
    EXPECT_EQ(RunAndWait(*motd), WS_Success);
    EXPECT_EQ(web.RequestFor("/motd/sys/motd.txt"), "GET /motd/sys/motd.txt HTTP/1.1\r\nHost: 127.0.0.1:" +
                                                        std::to_string(web.Port()) + "\r\nConnection: close\r\n\r\n");
    EXPECT_FALSE(web.RequestFor("/motd/quorvanecommand2kx/motd.txt").empty());
    EXPECT_EQ(Cache("_wonsysmotd.txt"), "1system");
    EXPECT_EQ(Cache("_wonQuorvaneCommand2KXmotd.txt"), "0game");
    EXPECT_TRUE(motd->IsSysMOTDNew());
    EXPECT_TRUE(motd->IsGameMOTDNew());
    EXPECT_EQ(motd->GetHTTPStatus(0), 200);
    EXPECT_EQ(motd->GetFetchStatus(1), WS_Success);
    const SmartPtr<ByteBuffer> text = motd->GetSysMOTD();
    ASSERT_TRUE(text);
    // The explicit length of 8 keeps the 0 byte that GetMOTD appends to the seven characters of
    // the message; without it the expected string would stop at 7.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text->data()), text->length()), std::string("1system\0", 8));
    uint64_t size = 0;
    int64_t seconds = 0;
    // The cache file takes the Last-Modified time of the reply, and a later request can send that
    // time back in If-Range.
    ASSERT_TRUE(nPlatform::FileSizeAndTime("_wonsysmotd.txt", size, seconds));
    EXPECT_EQ(seconds, kJan2020);

    // Again: the unchanged "1" message is not new, the "0" one is, by the same replies.
    EXPECT_EQ(RunAndWait(*motd), WS_Success);
    EXPECT_FALSE(motd->IsSysMOTDNew());
    EXPECT_TRUE(motd->IsGameMOTDNew());

    // Blocking, the same.
    EXPECT_TRUE(motd->RunBlock(60000));
    EXPECT_FALSE(motd->IsSysMOTDNew());
    EXPECT_TRUE(motd->IsGameMOTDNew());
}

TEST_F(MessageOfTheDay, APartlyFetchedCacheIsCompletedByARangeRequest)
{
    // Ten cached bytes, at offsets 0 to 9, make the fetch ask for the rest from offset 10. The
    // file time set below becomes the If-Range date.
    WriteHere("_wonsysmotd.txt", "1234567890");
    ASSERT_TRUE(nPlatform::SetFileTimes("_wonsysmotd.txt", kJan2020));
    WebServer web([](const std::string& path, const std::vector<std::string>& lines) {
        bool ranged = false;
        // The partial reply is given only if the exact range line came, so a fetch that ignored
        // the cached bytes would get an empty message and fail the checks below.
        for (const std::string& line : lines)
            ranged = ranged || line == "Range: bytes=10-";
        if (path == "/motd/sys/motd.txt" && ranged)
            return Reply(206, "abcdefghij", kJan2020, "Content-Range: bytes 10-19/20\r\n");
        return Reply(200, "");  // an empty message
    });
    SetHost("127.0.0.1:" + std::to_string(web.Port()));
    SmartPtr<GetMOTDOp> motd(new GetMOTDOp("QuorvaneCommand2KX"));
    EXPECT_EQ(RunAndWait(*motd), WS_Success);
    EXPECT_EQ(web.RequestFor("/motd/sys/motd.txt"),
              "GET /motd/sys/motd.txt HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(web.Port()) +
                  "\r\nConnection: close\r\nIf-Range: Thu, 02 Jan 2020 03:04:05 GMT\r\nRange: bytes=10-\r\n\r\n");
    // The ten bytes of the 206 reply are appended to the cached ten, matching the total of 20 in
    // Content-Range. The file changed, so the message counts as new although it begins with 1.
    EXPECT_EQ(Cache("_wonsysmotd.txt"), "1234567890abcdefghij");
    EXPECT_TRUE(motd->IsSysMOTDNew());
    // An empty message is never new.
    EXPECT_TRUE(std::filesystem::exists("_wonQuorvaneCommand2KXmotd.txt"));
    EXPECT_FALSE(motd->IsGameMOTDNew());
}

TEST_F(MessageOfTheDay, FailedFetchesNameTheMessageThatFailed)
{
    // When both fail the system message decides the result, as FinishRun looks at index 0 first.
    // The case where neither fails is covered by the first test.
    const struct {
        bool fSystemFails;
        bool fGameFails;
        WONStatus fResult;
    } cases[] = {
        {true, true, WS_GetMOTD_SysNotFound},
        {true, false, WS_GetMOTD_SysNotFound},
        {false, true, WS_GetMOTD_GameNotFound},
    };
    for (const auto& each : cases) {
        WebServer web([&](const std::string& path, const std::vector<std::string>&) {
            const bool fails = path == "/motd/sys/motd.txt" ? each.fSystemFails : each.fGameFails;
            return fails ? Reply(404, "") : Reply(200, "0text");
        });
        // Each case has its own server and thus its own port, so the host setting is written again
        // before the operation is constructed.
        SetHost("127.0.0.1:" + std::to_string(web.Port()));
        SmartPtr<GetMOTDOp> motd(new GetMOTDOp("QuorvaneCommand2KX"));
        EXPECT_EQ(RunAndWait(*motd), each.fResult);
    }
}

TEST_F(MessageOfTheDay, NothingIsContactedWithoutAHostOrForAnUnsafeProduct)
{
    WebServer web([](const std::string&, const std::vector<std::string>&) { return Reply(200, "0text"); });
    SetHost("");
    SmartPtr<GetMOTDOp> unset(new GetMOTDOp("QuorvaneCommand2KX"));
    // With no address both fetches fail on the empty host, and the run reports the system one.
    EXPECT_EQ(RunAndWait(*unset), WS_GetMOTD_SysNotFound);
    EXPECT_EQ(unset->GetFetchStatus(0), WS_WSAEHOSTUNREACH);

    SetHost("127.0.0.1:" + std::to_string(web.Port()));
    // Each name breaks the product rule in its own way: a dot and a slash, a slash alone, no
    // characters, a space.
    for (const char* product : {"../x", "a/b", "", "Quorvane 2"}) {
        SmartPtr<GetMOTDOp> unsafe(new GetMOTDOp(product));
        EXPECT_EQ(RunAndWait(*unsafe), WS_FailedToOpenFile) << product;
    }
    // The count covers both halves of the test, since the server was listening throughout; the
    // missing cache file shows that no fetch got as far as creating one.
    EXPECT_EQ(web.Connections(), 0);
    EXPECT_FALSE(std::filesystem::exists("_wonsysmotd.txt"));
}

// The HTTP fetch alone into a cache file of the test's folder.
class HttpFetch : public MessageOfTheDay {
protected:
    // The caller may keep the operation through "kept" to look at its HTTP status or IsNew after
    // the run.
    WONStatus Fetch(WebServer& web, const std::string& path, SmartPtr<HTTPGetOp>* kept = nullptr)
    {
        SmartPtr<HTTPGetOp> get(new HTTPGetOp("127.0.0.1", web.Port(), path, "cache.txt"));
        const WONStatus status = RunAndWait(*get);
        if (kept != nullptr)
            *kept = get;
        return status;
    }
};

TEST_F(HttpFetch, RedirectsAreFollowedSixTimes)
{
    // "/r<n>" redirects to "/r<n+1>" until "/r<last>", alternately by path and by URL.
    std::atomic<int> last{0};
    // The port is known only once the server is constructed, yet the answer function needs it for
    // its URLs, so it is filled in afterwards and before the first fetch.
    std::atomic<uint16_t> port{0};
    WebServer web([&](const std::string& path, const std::vector<std::string>&) {
        const int n = std::stoi(path.substr(2));
        if (n >= last)
            return Reply(200, "0done");
        const std::string next = "/r" + std::to_string(n + 1);
        // Even steps answer 301 with a bare path, odd steps 302 with a full URL, so one chain
        // exercises both codes and both forms of Location.
        const std::string location = n % 2 == 0 ? next : "http://127.0.0.1:" + std::to_string(port.load()) + next;
        return "HTTP/1.1 " + std::string(n % 2 == 0 ? "301" : "302") + " Moved\r\nLocation: " + location +
               "\r\nContent-Length: 0\r\n\r\n";
    });
    port = web.Port();
    // From "/r0" to "/r6" there are six redirects, which is still allowed; with last at 7 the
    // seventh ends the fetch with WS_HTTP_TooManyRedirects.
    last = 6;
    SmartPtr<HTTPGetOp> get;
    EXPECT_EQ(Fetch(web, "/r0", &get), WS_Success);
    EXPECT_EQ(get->GetHTTPStatus(), 200);
    EXPECT_EQ(nPlatform::ReadFileText("cache.txt"), "0done");
    last = 7;
    // Without this the second chain would start with the cached "0done" and send range requests.
    std::filesystem::remove("cache.txt");
    EXPECT_EQ(Fetch(web, "/r0"), WS_HTTP_TooManyRedirects);
}

TEST_F(HttpFetch, BadRepliesFailWithTheirStatusAndLeaveTheCache)
{
    // The first four replies are redirects with a foreign scheme, a relative path, a tab in the
    // path and no Location at all. The 206 reply is refused because its range starts at 3, while
    // the five cached bytes of "0kept" call for one starting at 5.
    const struct {
        std::string fReply;
        WONStatus fStatus;
    } cases[] = {
        {"HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/x\r\n\r\n", WS_HTTP_InvalidRedirect},
        {"HTTP/1.1 301 Moved\r\nLocation: x/y\r\n\r\n", WS_HTTP_InvalidRedirect},
        {"HTTP/1.1 301 Moved\r\nLocation: /a\tb\r\n\r\n", WS_HTTP_InvalidRedirect},
        {"HTTP/1.1 302 Found\r\n\r\n", WS_HTTP_InvalidRedirect},
        {Reply(500, "oops"), WS_HTTP_StatusError},
        {Reply(404, ""), WS_HTTP_StatusError},
        {"NOPE 200 OK\r\n\r\n", WS_HTTP_InvalidHeader},
        {"HTTP/1.1 OK\r\n\r\n", WS_HTTP_InvalidHeader},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", WS_HTTP_InvalidHeader},
        {"HTTP/1.1 200 OK\r\nContent-Length: 1x\r\n\r\n", WS_HTTP_InvalidHeader},
        {"HTTP/1.1 200 OK\r\nno colon\r\n\r\n", WS_HTTP_InvalidHeader},
        {"HTTP/1.1 200 OK\r\n" + std::string(9000, 'a') + "\r\n\r\n", WS_HTTP_InvalidHeader},
        {Reply(206, "tail", kJan2020, "Content-Range: bytes 3-6/7\r\n"), WS_HTTP_InvalidHeader},
        {Reply(200, std::string(64 * 1024 + 1, 'x')), WS_RecvMsg_InvalidMessageLength},
    };
    for (const auto& each : cases) {
        // Rewritten for each case, so that every reply meets the same five bytes and any change to
        // them is due to that reply alone.
        WriteHere("cache.txt", "0kept");
        WebServer web([&](const std::string&, const std::vector<std::string>&) { return each.fReply; });
        EXPECT_EQ(Fetch(web, "/motd/sys/motd.txt"), each.fStatus) << each.fReply.substr(0, 60);
        EXPECT_EQ(nPlatform::ReadFileText("cache.txt"), "0kept");
    }
    // Too many header lines.
    std::string many = "HTTP/1.1 200 OK\r\n";
    // Every line is well formed and the whole header is under 800 bytes, far less than the
    // 9000-character line above, so it is the number of lines that gets it refused.
    for (int i = 0; i < 65; ++i)
        many += "X-Line: " + std::to_string(i) + "\r\n";
    WebServer web([&](const std::string&, const std::vector<std::string>&) { return many + "\r\n"; });
    EXPECT_EQ(Fetch(web, "/"), WS_HTTP_InvalidHeader);
}

TEST_F(HttpFetch, ABodyWithoutALengthIsReadToTheClose)
{
    WebServer web([](const std::string&, const std::vector<std::string>&) {
        // With no Content-Length the end of the connection marks the end of the body, so the close
        // counts as success here.
        return std::string("HTTP/1.0 200 OK\r\n\r\n0until the end");
    });
    SmartPtr<HTTPGetOp> get;
    EXPECT_EQ(Fetch(web, "/", &get), WS_Success);
    EXPECT_TRUE(get->IsNew());
    EXPECT_EQ(nPlatform::ReadFileText("cache.txt"), "0until the end");
    // A peer that closes inside a counted body fails the fetch; what came stays.
    WebServer cut([](const std::string&, const std::vector<std::string>&) {
        return std::string("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n01234");
    });
    // Only 5 of the 10 announced bytes arrive, so the same close is now a failure. The 200 reply
    // had already replaced the earlier text, which leaves "01234" in the cache.
    EXPECT_EQ(Fetch(cut, "/"), WS_AsyncSocket_Shutdown);
    EXPECT_EQ(nPlatform::ReadFileText("cache.txt"), "01234");
}

TEST(HttpRequests, TheHostLineCarriesThePortUnlessItIs80)
{
    // With the range flag false, the size and time arguments leave no trace in the request.
    EXPECT_EQ(HTTPGetOp::BuildRequestText("motd.example", 80, "/motd/sys/motd.txt", false, 0, 0),
              "GET /motd/sys/motd.txt HTTP/1.1\r\nHost: motd.example\r\nConnection: close\r\n\r\n");
    // Here the flag is true: 10 becomes the start of the open-ended range and the time becomes the
    // If-Range date.
    EXPECT_EQ(HTTPGetOp::BuildRequestText("motd.example", 8080, "/x", true, 10, kJan2020),
              "GET /x HTTP/1.1\r\nHost: motd.example:8080\r\nConnection: close\r\n"
              "If-Range: Thu, 02 Jan 2020 03:04:05 GMT\r\nRange: bytes=10-\r\n\r\n");
}

TEST(HttpDates, AreFormattedAndParsedByTheCalendar)
{
    // The dates sit at the edges of the calendar: the epoch, the leap day of 2000 (divisible by
    // 400), the end of 2100 (not a leap year) and the last second with a four-digit year. The last
    // two do not fit in a signed 32-bit count.
    const struct {
        int64_t fSeconds;
        const char* fText;
    } cases[] = {
        {0, "Thu, 01 Jan 1970 00:00:00 GMT"},
        {kJan2020, "Thu, 02 Jan 2020 03:04:05 GMT"},
        {951782400, "Tue, 29 Feb 2000 00:00:00 GMT"},
        {4133980799, "Fri, 31 Dec 2100 23:59:59 GMT"},
        {253402300799, "Fri, 31 Dec 9999 23:59:59 GMT"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(FormatHttpDate(each.fSeconds), each.fText);
        // Starting from -1 keeps the epoch case honest: a parser that succeeded without storing
        // anything would otherwise pass with a leftover 0.
        int64_t parsed = -1;
        EXPECT_TRUE(ParseHttpDate(each.fText, parsed)) << each.fText;
        EXPECT_EQ(parsed, each.fSeconds);
    }
    int64_t parsed = 0;
    // One defect each: a wrong weekday, a one-digit day, a zone other than GMT, a leap day that
    // 2100 lacks, a lower-case month, hour 24, and no text.
    for (const char* bad :
         {"Fri, 02 Jan 2020 03:04:05 GMT", "Thu, 2 Jan 2020 03:04:05 GMT", "Thu, 02 Jan 2020 03:04:05 UTC",
          "Mon, 29 Feb 2100 00:00:00 GMT", "Thu, 02 jan 2020 03:04:05 GMT", "Thu, 02 Jan 2020 24:00:00 GMT", ""})
        EXPECT_FALSE(ParseHttpDate(bad, parsed)) << bad;
}

}  // namespace
}  // namespace WONAPI
