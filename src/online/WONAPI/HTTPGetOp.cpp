/*
 * Runs a GET as a chain of socket operations that ends with the cache file up to date or an error
 * status. RunHook resets the run and calls Connect; from there Step starts an operation, and
 * StepDone takes its result and picks the next one by fPhase. HeadersDone is where the paths part:
 * a reply leads back to Connect for a redirect, on to the body, or straight to Finish. The socket,
 * the HTTP status and the new flag are shared between threads and are touched under fDataLock.
 */
#include "online/WONAPI/HTTPGetOp.h"

#include "online/WONAPI/Buffers.h"
#include "online/WONAPI/HttpDate.h"
#include "online/WONAPI/SocketOp.h"
#include "platform/FileAccess.h"

#include <algorithm>
#include <cstdio>

namespace WONAPI {

namespace {

// One tag is enough: a single child runs at a time, and fPhase tells StepDone which step ended.
constexpr uint32_t kTag = 1;

std::string Trimmed(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(begin, end - begin);
}

// Leading decimal digits of text from at (at least one, no overflow); false otherwise.
bool ReadDigits(const std::string& text, size_t& at, uint64_t& value)
{
    const size_t start = at;
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        // The bound keeps value * 10 + 9 within 64 bits whatever digit follows:
        // 1844674407370955160 may take one more digit, 1844674407370955161 may not.
        if (value > (UINT64_MAX - 9) / 10)
            return false;
        value = value * 10 + static_cast<uint64_t>(text[at++] - '0');
    }
    return at > start;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

HTTPGetOp::HTTPGetOp(const std::string& host, uint16_t port, const std::string& path, const std::string& file)
    : fStartHost(host),
      fStartPort(port),
      fStartPath(path),
      fFile(file)
{
}

int32_t HTTPGetOp::GetHTTPStatus() const
{
    AutoCrit lock(fDataLock);
    return fHTTPStatus;
}

bool HTTPGetOp::IsNew() const
{
    AutoCrit lock(fDataLock);
    return fNew;
}

std::string HTTPGetOp::BuildRequestText(const std::string& host, uint16_t port, const std::string& path, bool cached,
                                        uint64_t cacheSize, int64_t cacheTime)
{
    std::string text = "GET " + path + " HTTP/1.1\r\nHost: " + host;
    if (port != kDefaultPort)
        text += ":" + std::to_string(port);
    text += "\r\nConnection: close\r\n";
    // With 1000 bytes cached this asks for "bytes=1000-", the part after them. If-Range makes the
    // server send the whole file (a 200, not a 206) when it has changed since cacheTime, so old
    // and new content are not joined.
    if (cached) {
        text += "If-Range: " + FormatHttpDate(cacheTime) + "\r\n";
        text += "Range: bytes=" + std::to_string(cacheSize) + "-\r\n";
    }
    text += "\r\n";
    return text;
}

uint32_t HTTPGetOp::StepTimeout() const
{
    return IsAsync() ? kStepTimeout : std::min(kStepTimeout, TimeLeft());
}

void HTTPGetOp::DropSocket()
{
    CloseHeldSocket(fDataLock, fSocket);
}

// Starts from the constructor's host, port and path, because redirects overwrite the current ones.
// The cache file's size and time are read once, here: the request, the 206 check and the unchanged
// check must all use the same values, also after a redirect.
void HTTPGetOp::RunHook()
{
    {
        AutoCrit lock(fDataLock);
        fHTTPStatus = 0;
        fNew = false;
    }
    fHost = fStartHost;
    fPort = fStartPort;
    fPath = fStartPath;
    fRedirects = 0;
    fNext.Reset();
    fStepping = false;
    fCached = nPlatform::FileSizeAndTime(fFile, fCacheSize, fCacheTime);
    Connect();
}

void HTTPGetOp::CleanupHook()
{
    KillAllTracked();
    DropSocket();
}

// Also the way back in after a redirect: the old socket goes and the previous reply's header flags
// are cleared, so its length or date cannot pass for the next reply's. fRedirects is kept, or the
// redirect limit would never be reached.
void HTTPGetOp::Connect()
{
    DropSocket();
    fHeaderLines = 0;
    fHasLength = fHasModified = fHasRange = fChunked = false;
    fLocation.clear();
    NetAddress address;
    if (fHost.empty() || !address.Set(fHost, fPort)) {
        Finish(WS_WSAEHOSTUNREACH);  // a name that cannot be resolved
        return;
    }
    SmartPtr<BlockingSocket> socket(new BlockingSocket(AsyncSocket::TCP));
    {
        AutoCrit lock(fDataLock);
        fSocket = socket;
    }
    Step(SmartPtr<SocketOp>(new ConnectOp(AsyncSocketPtr(socket), address)), Phase::kConnect);
}

void HTTPGetOp::Step(const SmartPtr<SocketOp>& op, Phase phase)
{
    if (!IsPending())
        return;
    if (IsAsync()) {
        // The phase and the tracking are set before RunAsync, since the operation may complete on
        // another thread before that call returns, and StepDone reads fPhase.
        fPhase = phase;
        Track(AsyncOpPtr(op), kTag);
        op->RunAsync(kStepTimeout);
        return;
    }
    // In a blocking run StepDone calls Step again from inside the loop below. That inner call only
    // leaves its operation in fNext and returns, so the stack does not grow with each header line.
    // The loop ends when StepDone has queued nothing more or the run is no longer pending.
    fNext = op;
    fNextPhase = phase;
    if (fStepping)
        return;  // the loop below runs it
    fStepping = true;
    while (fNext && IsPending()) {
        const SmartPtr<SocketOp> current = fNext;
        fNext.Reset();
        fPhase = fNextPhase;
        current->RunBlock(StepTimeout());
        StepDone(AsyncOpPtr(current));
    }
    fNext.Reset();
    fStepping = false;
}

bool HTTPGetOp::ChildOpCompleted(const AsyncOpPtr& child, uint32_t tag)
{
    (void)tag;
    StepDone(child);
    return true;
}

void HTTPGetOp::StepDone(const AsyncOpPtr& op)
{
    const WONStatus status = op->GetStatus();
    const bool reading = fPhase == Phase::kStatusLine || fPhase == Phase::kHeaders;
    if (status != WS_Success) {
        // A status or header line that is too long is reported as a bad header; in the other
        // phases the same status passes through unchanged.
        Finish(reading && status == WS_RecvMsg_InvalidMessageLength ? WS_HTTP_InvalidHeader : status);
        return;
    }
    SmartPtr<BlockingSocket> socket;
    {
        AutoCrit lock(fDataLock);
        socket = fSocket;
    }
    // DropSocket may have taken the socket since the step was started.
    if (!socket) {
        Finish(WS_Killed);
        return;
    }
    const AsyncSocketPtr on(socket);
    if (fPhase == Phase::kConnect) {
        const std::string text = BuildRequestText(fHost, fPort, fPath, fCached, fCacheSize, fCacheTime);
        SmartPtr<ByteBuffer> bytes(new ByteBuffer(text.data(), static_cast<uint32_t>(text.size())));
        Step(SmartPtr<SocketOp>(new SendBytesOp(on, bytes)), Phase::kSend);
        return;
    }
    if (fPhase == Phase::kBody) {
        const auto* body = static_cast<const RecvBytesOp*>(op.Get());
        AutoCrit lock(fDataLock);
        // Without a range the file was written anew, which counts as a change even with no bytes
        // received; a 206 changed it only if something was appended. HeadersDone clears fHasRange
        // for other replies so that this holds.
        fNew = !fHasRange || body->GetBytesReceived() > 0;
        // Left before Finish, so that whatever Finish sets off does not run under the lock.
        lock.Leave();
        Finish(WS_Success);
        return;
    }
    if (reading) {
        std::string line;
        // The message's last byte is not taken into the line, so a message of one byte gives an
        // empty line, which ends the headers.
        if (const SmartPtr<ByteBuffer> message = static_cast<const RecvCRMsgOp*>(op.Get())->GetMessage())
            line.assign(reinterpret_cast<const char*>(message->data()), message->length() - 1);
        WONStatus verdict = WS_Success;
        if (fPhase == Phase::kStatusLine) {
            verdict = StatusLine(line);
        } else if (line.empty()) {
            HeadersDone();
            return;
        } else {
            verdict = HeaderLine(line);
        }
        if (verdict != WS_Success) {
            Finish(verdict);
            return;
        }
    }
    Step(SmartPtr<SocketOp>(new RecvCRMsgOp(on)), fPhase == Phase::kSend ? Phase::kStatusLine : Phase::kHeaders);
}

WONStatus HTTPGetOp::StatusLine(const std::string& line)
{
    // A protocol word ("HTTP/" and its version), a blank and a three-digit number.
    const size_t blank = line.find(' ');
    if (blank == std::string::npos || !StartsWith(line, "HTTP/"))
        return WS_HTTP_InvalidHeader;
    size_t at = blank;
    while (at < line.size() && line[at] == ' ')
        ++at;
    const size_t start = at;
    uint64_t code = 0;
    // "HTTP/1.1 200 OK" gives 200, while "2000" and "200x" are refused.
    if (!ReadDigits(line, at, code) || at - start != 3 || (at < line.size() && line[at] != ' '))
        return WS_HTTP_InvalidHeader;
    {
        // Stored before the range check, so that after a WS_HTTP_StatusError the caller can still
        // read the code, a 404 for instance.
        AutoCrit lock(fDataLock);
        fHTTPStatus = static_cast<int32_t>(code);
    }
    if (code < 200 || code > 302)
        return WS_HTTP_StatusError;
    return WS_Success;
}

WONStatus HTTPGetOp::HeaderLine(const std::string& line)
{
    if (++fHeaderLines > kMaxHeaderLines)
        return WS_HTTP_InvalidHeader;
    const size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0)
        return WS_HTTP_InvalidHeader;
    const std::string name = ToLower(Trimmed(line.substr(0, colon)));
    const std::string value = Trimmed(line.substr(colon + 1));
    if (name == "content-length") {
        size_t at = 0;
        if (!ReadDigits(value, at, fLength) || at != value.size())
            return WS_HTTP_InvalidHeader;
        fHasLength = true;
    } else if (name == "last-modified") {
        fHasModified = ParseHttpDate(value, fModified);
    } else if (name == "location") {
        fLocation = value;
    } else if (name == "transfer-encoding") {
        // Once set it stays set for this reply: a later "identity" line does not undo an earlier
        // coding.
        fChunked = fChunked || ToLower(value) != "identity";
    } else if (name == "content-range") {
        // "bytes N-M/T": only the start is needed.
        const std::string lower = ToLower(value);
        size_t at = 5;
        if (!StartsWith(lower, "bytes"))
            return WS_HTTP_InvalidHeader;
        while (at < lower.size() && lower[at] == ' ')
            ++at;
        fHasRange = ReadDigits(lower, at, fRangeStart) && at < lower.size() && lower[at] == '-';
    }
    return WS_Success;
}

void HTTPGetOp::HeadersDone()
{
    const int32_t code = GetHTTPStatus();
    if (code == 301 || code == 302) {
        if (++fRedirects > kMaxRedirects) {
            Finish(WS_HTTP_TooManyRedirects);
            return;
        }
        // A location with blanks or control characters would change the next request.
        const bool plain = std::none_of(fLocation.begin(), fLocation.end(), [](char c) {
            // Where char is signed, a byte such as 0xC3 would be -61 without the cast and would
            // count as a control character.
            return static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) == 0x7F;
        });
        // Only the compared copy is lower-cased, because the case of the path must survive. An
        // empty location matches neither branch and fails.
        if (plain && StartsWith(ToLower(fLocation), "http://")) {
            const std::string rest = fLocation.substr(7);
            const size_t slash = rest.find('/');
            const std::string hostPort = rest.substr(0, slash);
            const size_t colon = hostPort.find(':');
            uint16_t port = kDefaultPort;
            if (colon != std::string::npos) {
                size_t at = colon + 1;
                uint64_t number = 0;
                if (!ReadDigits(hostPort, at, number) || at != hostPort.size() || number == 0 || number > 0xFFFF) {
                    Finish(WS_HTTP_InvalidRedirect);
                    return;
                }
                port = static_cast<uint16_t>(number);
            }
            const std::string host = hostPort.substr(0, colon);
            if (host.empty()) {
                Finish(WS_HTTP_InvalidRedirect);
                return;
            }
            fHost = host;
            fPort = port;
            fPath = slash == std::string::npos ? "/" : rest.substr(slash);
        } else if (plain && StartsWith(fLocation, "/")) {
            fPath = fLocation;
        } else {
            Finish(WS_HTTP_InvalidRedirect);
            return;
        }
        Connect();
        return;
    }
    // Tested after the redirects, whose bodies are not read, so a chunked 302 is still followed.
    if (fChunked) {
        Finish(WS_HTTP_InvalidHeader);
        return;
    }
    if (code == 206) {
        // Appending anywhere but at the cache's end would corrupt it.
        if (!fCached || !fHasRange || fRangeStart != fCacheSize) {
            Finish(WS_HTTP_InvalidHeader);
            return;
        }
    } else {
        fHasRange = false;
        if (fCached && fHasLength && fHasModified && fLength == fCacheSize && fModified == fCacheTime) {
            Finish(WS_Success);  // unchanged: nothing is read
            return;
        }
    }
    if (fHasLength && fLength > fBodyLimit) {
        Finish(WS_RecvMsg_InvalidMessageLength);
        return;
    }
    // A stated length of 0 is settled here because StartBody gets 0 when the reply named no
    // length. For replies other than 206, opening with "wb" empties the file.
    if (fHasLength && fLength == 0) {
        if (code == 206) {
            Finish(WS_Success);
            return;
        }
        std::FILE* file = nPlatform::OpenStream(fFile, "wb");
        if (file == nullptr) {
            Finish(WS_FailedToOpenFile);
            return;
        }
        // Closed before the times are set, since a write or close afterwards could change the
        // write time again.
        const bool closed = std::fclose(file) == 0;
        if (!closed || (fHasModified && !nPlatform::SetFileTimes(fFile, fModified))) {
            Finish(WS_FailedToWriteToFile);
            return;
        }
        {
            AutoCrit lock(fDataLock);
            fNew = true;
        }
        Finish(WS_Success);
        return;
    }
    // The cast loses nothing: a stated length has been checked against the 32-bit fBodyLimit.
    StartBody(fHasLength ? static_cast<uint32_t>(fLength) : 0, code == 206);
}

void HTTPGetOp::StartBody(uint32_t wanted, bool append)
{
    SmartPtr<BlockingSocket> socket;
    {
        AutoCrit lock(fDataLock);
        socket = fSocket;
    }
    SmartPtr<RecvBytesOp> body(new RecvBytesOp(AsyncSocketPtr(socket), wanted));
    // The receive needs the limit too, as a reply without Content-Length has passed HeadersDone
    // unmeasured.
    body->SetLimit(fBodyLimit);
    body->SetPath(fFile, append);
    // This time is what the next run sends in If-Range and compares with Last-Modified.
    if (fHasModified)
        body->SetFileTime(static_cast<std::time_t>(fModified));
    Step(SmartPtr<SocketOp>(body), Phase::kBody);
}

}  // namespace WONAPI
