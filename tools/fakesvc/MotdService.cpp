/*
 * Answers HTTP requests for the motd.txt of a product folder, with the faults a script has
 * switched on. mReceived gathers bytes up to the blank line and passes the head to mAnswer, which
 * builds the complete reply as one string that is then sent before the connection is finished. The
 * mode set by mScript holds for all later requests until another script changes it. An empty reply
 * is the sign for a stall, in which case the connection is left open.
 */
#include "MotdService.h"

#include "online/WONAPI/HttpDate.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <system_error>

namespace nFakeSvc {

namespace {

// Dots, slashes and the empty name don't pass, so a folder named that way is not served.
bool IsProductName(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// more has to be whole header lines, each with its line end, because the Connection line follows
// directly. A body is appended by the caller.
std::string Head(int status, const char* reason, const std::string& more)
{
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n" + more + "Connection: close\r\n\r\n";
}

// The value of a header line (name compared without case), trimmed; false when absent.
bool HeaderValue(const std::string& head, const std::string& name, std::string& value)
{
    std::istringstream lines(head);
    std::string line;
    // The request line is dropped first, so that it is never taken for a header.
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t colon = line.find(':');
        // A line without a colon gives npos and is skipped here too. Equal lengths also keep the
        // index within both strings in the loop below.
        if (colon != name.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < colon && same; ++i)
            same =
                std::tolower(static_cast<unsigned char>(line[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        if (!same)
            continue;
        const std::size_t start = line.find_first_not_of(' ', colon + 1);
        // A header with nothing after its colon counts as present, with an empty value.
        value = start == std::string::npos ? std::string() : line.substr(start);
        return true;
    }
    return false;
}

}  // namespace

std::string tMotdService::mServedFile(const std::string& path) const
{
    // The folder's own names make the table of paths; the request only picks one.
    std::error_code error;
    // With the error argument a missing folder gives an empty walk instead of an exception, and
    // the request ends as 404.
    for (const auto& entry : std::filesystem::directory_iterator(fFolder, error)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory(error) || !IsProductName(name))
            continue;
        const std::string file = (entry.path() / "motd.txt").string();
        if (path == "/motd/" + name + "/motd.txt" && std::filesystem::is_regular_file(file, error))
            return file;
    }
    return std::string();
}

std::string tMotdService::mAnswer(const std::string& head)
{
    // Counted before anything is judged, so stalled and malformed requests are in the number as
    // well.
    ++fRequests;
    if (fMode == eMode::kStall)
        return std::string();
    std::istringstream first(head.substr(0, head.find("\r\n")));
    std::string method, target, protocol;
    // Missing words stay empty and fail the test below, which answers 400.
    first >> method >> target >> protocol;
    if (method != "GET" || protocol.rfind("HTTP/1.", 0) != 0)
        return Head(400, "Bad Request", "Content-Length: 0\r\n");
    if (fMode == eMode::kError)
        return Head(500, "Internal Server Error", "Content-Length: 0\r\n");

    // A chain of redirects: "/r/<k>" before a path means k more to come.
    int toCome = -1;
    std::string path = target;
    if (path.rfind("/r/", 0) == 0) {
        const std::size_t slash = path.find('/', 3);
        int number = 0;
        // In "/r/2/motd/x/motd.txt" the slash is at 4, the number is 2 and the path that remains
        // is "/motd/x/motd.txt". The smaller of slash and size keeps the end within the text when
        // there is no second slash.
        const auto [end, error] = std::from_chars(path.data() + 3, path.data() + std::min(slash, path.size()), number);
        if (slash == std::string::npos || error != std::errc() || end != path.data() + slash || number < 0)
            return Head(404, "Not Found", "Content-Length: 0\r\n");
        toCome = number;
        path = path.substr(slash);
    }
    // Looked up before any redirect, so an unknown path gets 404 at once and not at the end of a
    // chain.
    const std::string file = mServedFile(path);
    if (file.empty())
        return Head(404, "Not Found", "Content-Length: 0\r\n");
    // With a count of 3 the plain path leads to /r/2, then /r/1, then /r/0, which is served: three
    // redirects. Without the prefix toCome is -1 and the chain starts from fRedirects.
    if (fMode == eMode::kRedirect && toCome != 0) {
        const int next = (toCome < 0 ? fRedirects : toCome) - 1;
        const std::string nextPath = "/r/" + std::to_string(next) + path;
        std::string host;
        // Every other step names the host in full.
        const bool full = next % 2 == 0 && HeaderValue(head, "Host", host);
        // An even next gives 301 and, if the client sent a Host, a full address; an odd one gives
        // 302 and the path alone.
        return Head(next % 2 == 0 ? 301 : 302, next % 2 == 0 ? "Moved Permanently" : "Found",
                    "Location: " + (full ? "http://" + host : std::string()) + nextPath + "\r\nContent-Length: 0\r\n");
    }

    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    // The size is checked before the file is read, which keeps an oversized one out of memory.
    if (error || size > kMaxFile)
        return Head(500, "Internal Server Error", "Content-Length: 0\r\n");
    std::ifstream in(file, std::ios::binary);
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0)
        return Head(500, "Internal Server Error", "Content-Length: 0\r\n");
    const std::string date = WONAPI::FormatHttpDate(status.st_mtim.tv_sec);

    std::string range, ifRange;
    std::size_t from = 0;
    bool partial = false;
    // A part is sent only for an open range such as "bytes=4-" whose If-Range equals the file's
    // current date, character by character. The prefix test comes before back(), which needs a
    // non-empty string.
    if (HeaderValue(head, "Range", range) && range.rfind("bytes=", 0) == 0 && range.back() == '-' &&
        HeaderValue(head, "If-Range", ifRange) && ifRange == date) {
        // Parses what lies between "bytes=" and the final dash; "bytes=-" leaves nothing to parse
        // and so gets the whole file.
        const auto [end, parsed] = std::from_chars(range.data() + 6, range.data() + range.size() - 1, from);
        // The whole file again when the range is unreadable or holds nothing new.
        partial = parsed == std::errc() && end == range.data() + range.size() - 1 && from < body.size();
    }
    std::string reply;
    if (partial) {
        // For a file of 10 bytes and "bytes=4-" this is range 4-9/10 with a length of 6. from is
        // below the size here, so the subtractions can't wrap.
        reply = Head(206, "Partial Content",
                     "Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(body.size() - 1) + "/" +
                         std::to_string(body.size()) + "\r\nContent-Length: " + std::to_string(body.size() - from) +
                         "\r\nLast-Modified: " + date + "\r\n") +
                body.substr(from);
    } else {
        reply =
            Head(200, "OK", "Content-Length: " + std::to_string(body.size()) + "\r\nLast-Modified: " + date + "\r\n") +
            body;
        // A rejected range may have left a number in from; the cut below has to count from the
        // start of the body, or body.size() - from could wrap.
        from = 0;
    }
    // Content-Length keeps the full figure while half of the body bytes are dropped: 5 of 10. At
    // least one byte goes, so that a one-byte body is cut short too.
    if (fMode == eMode::kCut)
        reply.resize(reply.size() - std::max<std::size_t>(1, (body.size() - from) / 2));
    return reply;
}

void tMotdService::mReceived(tStandinLoop&, tConnection& connection)
{
    const std::size_t end = connection.fIn.find("\r\n\r\n");
    if (end == std::string::npos || end > kMaxRequest) {
        // An unfinished head within the limit just waits for more bytes; one that has outgrown it,
        // or whose blank line comes too late, is refused without reaching mAnswer or its count.
        if (connection.fIn.size() > kMaxRequest) {
            connection.fIn.clear();
            connection.mSend(Head(400, "Bad Request", "Content-Length: 0\r\n"));
            connection.mFinish();
        }
        return;
    }
    // The two extra characters keep the line end of the last header, so even a request without
    // headers has the "\r\n" that ends its first line.
    const std::string head = connection.fIn.substr(0, end + 2);
    connection.fIn.clear();
    const std::string reply = mAnswer(head);
    if (reply.empty())
        return;
    connection.mSend(reply);
    connection.mFinish();
}

// A refused script leaves the mode and the redirect count as they were and explains itself in
// answer.
bool tMotdService::mScript(tStandinLoop&, const std::vector<std::string>& words, std::string& answer)
{
    int count = 0;
    if (words.size() == 2 && words[0] == "redirect") {
        const auto [end, error] = std::from_chars(words[1].data(), words[1].data() + words[1].size(), count);
        // The whole word must be a number, so "3x" is refused like 0 and 101.
        if (error != std::errc() || end != words[1].data() + words[1].size() || count < 1 || count > 100) {
            answer = "redirect takes a count of 1 to 100";
            return false;
        }
        fMode = eMode::kRedirect;
        fRedirects = count;
    } else if (words.size() == 1 && words[0] == "500") {
        fMode = eMode::kError;
    } else if (words.size() == 1 && words[0] == "stall") {
        fMode = eMode::kStall;
    } else if (words.size() == 1 && words[0] == "cut") {
        fMode = eMode::kCut;
    } else if (words.size() == 1 && words[0] == "normal") {
        fMode = eMode::kNormal;
    } else {
        answer = "motd scripts: redirect <n>, 500, stall, cut, normal";
        return false;
    }
    // Only the first word is repeated: "redirect 3" is answered with "motd redirect".
    answer = "motd " + words[0];
    return true;
}

std::string tMotdService::mStats() const
{
    return "motd requests " + std::to_string(fRequests);
}

}  // namespace nFakeSvc
