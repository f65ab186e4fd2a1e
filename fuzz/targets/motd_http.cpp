// Input bytes as the reply of a web server to the message-of-the-day fetch: the first
// byte picks the cache file the fetch starts from (none, ten bytes dated, or ten bytes
// of another date), the rest is what a loopback server of this process answers to every
// connection before it closes (redirects to this server meet the same bytes; every name
// resolves to loopback). The fetch ends with a status within its bound of time; a reply
// refused before its body leaves the cache file as it was, and no body grows the cache
// beyond the body limit.
#include "FuzzSupport.h"
#include "online/WONAPI/HTTPGetOp.h"
#include "platform/FileAccess.h"
#include "platform/NetSocket.h"
#include "platform/Socket.h"
#include "platform/testing/FolderTestSupport.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

using nPlatform::tNetSocket;

bool AnyNameIsLoopback(const std::string&, std::string& dotted)
{
    dotted = "127.0.0.1";
    return true;
}

// Answers every connection with the current reply, after reading its request.
class Server {
public:
    Server()
    {
        if (fListener.Open(tNetSocket::eKind::kStream) != 0 || fListener.Bind(0, true) != 0 ||
            fListener.Listen(16) != 0)
            __builtin_trap();
        std::thread([this] { Serve(); }).detach();
    }
    uint16_t Port() const { return fListener.LocalPort(); }
    void SetReply(const std::string& reply)
    {
        std::lock_guard<std::mutex> lock(fLock);
        fReply = reply;
    }

private:
    void Serve()
    {
        for (;;) {
            if (fListener.WaitReadable(1000) != tNetSocket::eWait::kReady)
                continue;
            tNetSocket peer;
            uint32_t ip = 0;
            uint16_t port = 0;
            if (fListener.Accept(peer, ip, port) != 0)
                continue;
            std::string request;
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
                if (peer.WaitReadable(2000) != tNetSocket::eWait::kReady)
                    break;
                char chunk[512];
                size_t got = 0;
                const int result = peer.Receive(chunk, sizeof chunk, got);
                if (result == nPlatform::kWsaWouldBlock)
                    continue;
                if (result != 0 || got == 0)
                    break;
                request.append(chunk, got);
            }
            std::string reply;
            {
                std::lock_guard<std::mutex> lock(fLock);
                reply = fReply;
            }
            size_t done = 0;
            while (done < reply.size()) {
                size_t sent = 0;
                const int result = peer.Send(reply.data() + done, reply.size() - done, sent);
                if (result == nPlatform::kWsaWouldBlock) {
                    if (peer.WaitWritable(2000) != tNetSocket::eWait::kReady)
                        break;
                    continue;
                }
                if (result != 0)
                    break;
                done += sent;
            }
            peer.Shutdown();
        }
    }

    tNetSocket fListener;
    std::mutex fLock;
    std::string fReply;
};

Server& TheServer()
{
    // Kept to the end of the process.
    static Server* server = [] {
        nPlatform::SetHostLookups(nullptr, &AnyNameIsLoopback);
        return new Server;
    }();
    return *server;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Server& server = TheServer();
    nFuzz::tReader input(data, size);
    const uint8_t choice = input.U8();
    server.SetReply(input.Rest());
    const std::string cache = nFuzz::InFolder("motd.txt");
    std::remove(cache.c_str());
    if (choice % 3 != 0) {
        nFuzz::WriteFile("1234567890", 10, "motd.txt");
        nPlatform::SetFileTimes(cache, choice % 3 == 1 ? 1577934245 : 1000000000);
    }
    const std::string before = nPlatform::ReadFileText(cache);

    WONAPI::SmartPtr<WONAPI::HTTPGetOp> get(
        new WONAPI::HTTPGetOp("127.0.0.1", server.Port(), "/motd/sys/motd.txt", cache));
    get->SetBodyLimit(4096);
    get->RunBlock(3000);
    const WONAPI::WONStatus status = get->GetStatus();
    if (status == WONAPI::WS_Pending || status == WONAPI::WS_None)
        __builtin_trap();
    const std::string after = nPlatform::ReadFileText(cache);
    const bool refusedBeforeBody = status == WONAPI::WS_HTTP_InvalidHeader || status == WONAPI::WS_HTTP_StatusError ||
                                   status == WONAPI::WS_HTTP_InvalidRedirect ||
                                   status == WONAPI::WS_HTTP_TooManyRedirects;
    if (refusedBeforeBody && after != before) {
        std::fprintf(stderr, "a refused reply changed the cache\n");
        std::abort();
    }
    if (after.size() > before.size() + 4096 + 1024) {
        std::fprintf(stderr, "the cache grew beyond the body limit\n");
        std::abort();
    }
    if (status == WONAPI::WS_Success && !get->IsNew() && after != before) {
        std::fprintf(stderr, "an unchanged fetch changed the cache\n");
        std::abort();
    }
    nFuzz::Observe(static_cast<uint64_t>(status));
    nFuzz::Observe(after);
    return 0;
}
