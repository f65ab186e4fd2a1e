#pragma once
// Test support: a small TCP server on loopback in the test's own process. Its thread
// accepts one connection at a time and hands it to the test's handler, which reads the
// request (framed messages, lines) and writes the reply bytes the test built; the
// connection closes when the handler returns. Every read waits on the socket, bounded
// by kBoundMs and by the server's stop. What the handlers saw is kept for the test.
#include "online/WONAPI/NetAddress.h"
#include "online/WONAPI/ServerRequest.h"
#include "online/WONAPI/WONAPICore.h"
#include "online/testing/OnlineTestSupport.h"
#include "platform/NetSocket.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nOnlineTest {

using Bytes = std::vector<uint8_t>;

class LoopbackConnection {
public:
    LoopbackConnection(nPlatform::tNetSocket& socket, const std::atomic<bool>& stop) : fSocket(socket), fStop(stop) {}

    // Exactly count bytes appended to out; false when the peer closed or the bound passed.
    bool Read(size_t count, Bytes& out)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
        while (count > 0) {
            if (fStop || std::chrono::steady_clock::now() > end)
                return false;
            if (fSocket.WaitReadable(50) != nPlatform::tNetSocket::eWait::kReady)
                continue;
            uint8_t chunk[4096];
            size_t got = 0;
            const int result = fSocket.Receive(chunk, count < sizeof chunk ? count : sizeof chunk, got);
            if (result == nPlatform::kWsaWouldBlock)
                continue;
            if (result != 0 || got == 0)
                return false;
            out.insert(out.end(), chunk, chunk + got);
            count -= got;
        }
        return true;
    }
    // One message with a length field of fieldSize bytes (the field included in out).
    bool ReadFrame(int fieldSize, Bytes& out)
    {
        out.clear();
        if (!Read(static_cast<size_t>(fieldSize), out))
            return false;
        uint32_t length = 0;
        for (int i = 0; i < fieldSize; ++i)
            length |= uint32_t{out[static_cast<size_t>(i)]} << (8 * i);
        return length >= static_cast<uint32_t>(fieldSize) && Read(length - static_cast<size_t>(fieldSize), out);
    }
    // The lines of an HTTP request up to its empty line, without their CR LF.
    bool ReadHttpRequest(std::vector<std::string>& lines, std::string& raw)
    {
        lines.clear();
        std::string line;
        for (;;) {
            Bytes byte;
            if (!Read(1, byte))
                return false;
            raw.push_back(static_cast<char>(byte[0]));
            line.push_back(static_cast<char>(byte[0]));
            if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) {
                line.resize(line.size() - 2);
                if (line.empty())
                    return true;
                lines.push_back(line);
                line.clear();
            }
        }
    }
    bool Write(const Bytes& bytes) { return Write(bytes.data(), bytes.size()); }
    bool Write(const std::string& text) { return Write(text.data(), text.size()); }
    bool Write(const void* data, size_t size)
    {
        const auto* at = static_cast<const uint8_t*>(data);
        size_t done = 0;
        while (done < size) {
            size_t sent = 0;
            const int result = fSocket.Send(at + done, size - done, sent);
            if (result == nPlatform::kWsaWouldBlock) {
                fSocket.WaitWritable(50);
                continue;
            }
            if (result != 0)
                return false;
            done += sent;
        }
        return true;
    }
    // Waits until the peer closes (or the server stops).
    void WaitClosed()
    {
        while (!fStop) {
            if (fSocket.WaitReadable(50) != nPlatform::tNetSocket::eWait::kReady)
                continue;
            uint8_t chunk[256];
            size_t got = 0;
            const int result = fSocket.Receive(chunk, sizeof chunk, got);
            if (result != nPlatform::kWsaWouldBlock && (result != 0 || got == 0))
                return;
        }
    }

private:
    nPlatform::tNetSocket& fSocket;
    const std::atomic<bool>& fStop;
};

class LoopbackServer {
public:
    using Handler = std::function<void(LoopbackConnection&)>;

    explicit LoopbackServer(Handler handler) : fHandler(std::move(handler))
    {
        if (fListener.Open(nPlatform::tNetSocket::eKind::kStream) != 0 || fListener.Bind(0, false) != 0 ||
            fListener.Listen(16) != 0)
            ADD_FAILURE() << "no listening socket on loopback";
        fThread = std::thread([this] { Serve(); });
    }
    ~LoopbackServer()
    {
        fStop = true;
        fThread.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    uint16_t Port() const { return fListener.LocalPort(); }
    WONAPI::NetAddress Address() const { return WONAPI::NetAddress(0x7F000001u, Port()); }
    int Connections() const { return fConnections; }
    // Waits until count connections have been handled to their end.
    bool WaitHandled(int count) const
    {
        return WaitUntil([&] { return fHandled.load() >= count; });
    }

private:
    void Serve()
    {
        while (!fStop) {
            if (fListener.WaitReadable(50) != nPlatform::tNetSocket::eWait::kReady)
                continue;
            nPlatform::tNetSocket accepted;
            uint32_t ip = 0;
            uint16_t port = 0;
            if (fListener.Accept(accepted, ip, port) != 0)
                continue;
            ++fConnections;
            LoopbackConnection connection(accepted, fStop);
            fHandler(connection);
            accepted.Close();
            ++fHandled;
        }
    }

    Handler fHandler;
    nPlatform::tNetSocket fListener;
    std::atomic<bool> fStop{false};
    std::atomic<int> fConnections{0};
    std::atomic<int> fHandled{0};
    std::thread fThread;
};

// The bytes of a text as UTF-16LE code units, for expected messages.
inline Bytes Utf16(const std::string& text)
{
    Bytes bytes;
    for (char c : text) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(0);
    }
    return bytes;
}

// Builds expected and reply bytes field by field.
class ByteWriter {
public:
    ByteWriter& U8(uint32_t value)
    {
        fBytes.push_back(static_cast<uint8_t>(value));
        return *this;
    }
    ByteWriter& U16(uint32_t value) { return U8(value).U8(value >> 8); }
    ByteWriter& U32(uint32_t value) { return U16(value).U16(value >> 16); }
    ByteWriter& Raw(const Bytes& bytes)
    {
        fBytes.insert(fBytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    ByteWriter& Raw(const std::string& text)
    {
        fBytes.insert(fBytes.end(), text.begin(), text.end());
        return *this;
    }
    // A wide text with its u16 length, a narrow one with its u8 length.
    ByteWriter& Wide(const std::string& text) { return U16(static_cast<uint32_t>(text.size())).Raw(Utf16(text)); }
    ByteWriter& Narrow(const std::string& text) { return U8(static_cast<uint32_t>(text.size())).Raw(text); }
    // A server message's header.
    ByteWriter& Header(uint32_t service, uint32_t type) { return U8(5).U16(service).U16(type); }
    // The bytes with a length field of fieldSize in front that counts itself too.
    Bytes Framed(int fieldSize) const
    {
        const uint32_t total = static_cast<uint32_t>(fBytes.size()) + static_cast<uint32_t>(fieldSize);
        Bytes out;
        for (int i = 0; i < fieldSize; ++i)
            out.push_back(static_cast<uint8_t>(total >> (8 * i)));
        out.insert(out.end(), fBytes.begin(), fBytes.end());
        return out;
    }
    const Bytes& Get() const { return fBytes; }

private:
    Bytes fBytes;
};

// The requests a test's server read, kept for the test.
class RequestRecord {
public:
    void Add(const Bytes& request)
    {
        std::lock_guard<std::mutex> lock(fLock);
        fRequests.push_back(request);
    }
    std::vector<Bytes> Requests()
    {
        std::lock_guard<std::mutex> lock(fLock);
        return fRequests;
    }

private:
    std::mutex fLock;
    std::vector<Bytes> fRequests;
};

// A test over a running core with its threads; server contexts keep their order.
class OnlineCoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        WONAPI::ServerContext::SetShuffleForTests(false);
        fCore = std::make_unique<WONAPI::WONAPICore>(true, true);
    }
    void TearDown() override { fCore.reset(); }

    // Runs asynchronously and waits for the end; the final status.
    WONAPI::WONStatus RunAndWait(WONAPI::AsyncOp& op, uint32_t timeout = 60000)
    {
        auto done = MakeCounting();
        op.SetCompletion(AsCompletion(done));
        op.RunAsync(timeout);
        EXPECT_TRUE(done->WaitForCount(1, fCore.get()));
        return done->Count() == 1 ? done->Statuses()[0] : WONAPI::WS_Pending;
    }
    // A context of the addresses, in order.
    static WONAPI::SmartPtr<WONAPI::ServerContext> Context(std::initializer_list<WONAPI::NetAddress> addresses)
    {
        WONAPI::SmartPtr<WONAPI::ServerContext> context(new WONAPI::ServerContext);
        for (const WONAPI::NetAddress& address : addresses)
            context->AddAddress(address);
        return context;
    }

    std::unique_ptr<WONAPI::WONAPICore> fCore;
};

}  // namespace nOnlineTest
