#pragma once
// Test support: the far end of a link between switches, scripted byte by byte over a
// plain loopback socket. It writes whole messages (or any bytes) and reads messages back,
// each wait bounded generously so that a fault fails the test instead of hanging it.
#include "platform/NetSocket.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace nWONTest {

constexpr uint32_t kLoopback = 0x7F000001;
constexpr uint32_t kBoundMs = 20000;

// A loopback port nothing listens on (taken and let go again); 0 when none could be had.
inline uint16_t ClosedPort()
{
    nPlatform::tNetSocket unused;
    if (unused.Open(nPlatform::tNetSocket::eKind::kStream) != 0 || unused.BindTo(kLoopback, 0, true) != 0)
        return 0;
    return unused.LocalPort();
}

class tRawLinkPeer {
public:
    using tBytes = std::vector<uint8_t>;

    // Connects to a listener on loopback.
    bool Connect(uint16_t port)
    {
        if (fSocket.Open(nPlatform::tNetSocket::eKind::kStream) != 0)
            return false;
        const int started = fSocket.Connect(kLoopback, port);
        if (started == 0)
            return true;
        int error = 0;
        return started == nPlatform::kWsaInProgress &&
               fSocket.WaitConnected(kBoundMs, error) == nPlatform::tNetSocket::eWait::kReady && error == 0;
    }
    // Listens on a free loopback port; the port, 0 on failure.
    uint16_t Listen()
    {
        if (fListener.Open(nPlatform::tNetSocket::eKind::kStream) != 0 || fListener.BindTo(kLoopback, 0, true) != 0 ||
            fListener.Listen(5) != 0)
            return 0;
        return fListener.LocalPort();
    }
    bool Accept()
    {
        if (fListener.WaitReadable(kBoundMs) != nPlatform::tNetSocket::eWait::kReady)
            return false;
        uint32_t address = 0;
        uint16_t port = 0;
        return fListener.Accept(fSocket, address, port) == 0;
    }

    static tBytes Framed(const tBytes& body)
    {
        const auto length = static_cast<uint32_t>(body.size() + 4);
        tBytes bytes{static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                     static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
        bytes.insert(bytes.end(), body.begin(), body.end());
        return bytes;
    }
    bool SendBody(const tBytes& body) { return Write(Framed(body)); }
    bool Write(const tBytes& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            size_t sent = 0;
            const int result = fSocket.Send(bytes.data() + done, bytes.size() - done, sent);
            if (result == nPlatform::kWsaWouldBlock) {
                if (fSocket.WaitWritable(kBoundMs) != nPlatform::tNetSocket::eWait::kReady)
                    return false;
                continue;
            }
            if (result != 0)
                return false;
            done += sent;
        }
        return true;
    }
    // The next message's body; none when the link closed or the bound passed.
    std::optional<tBytes> ReceiveBody()
    {
        tBytes prefix;
        if (!ReadExactly(4, prefix))
            return std::nullopt;
        const uint32_t length =
            prefix[0] | (uint32_t{prefix[1]} << 8) | (uint32_t{prefix[2]} << 16) | (uint32_t{prefix[3]} << 24);
        tBytes body;
        if (length < 4 || !ReadExactly(length - 4, body))
            return std::nullopt;
        return body;
    }
    // The next body whose kind is not data (kind 0); none as above.
    std::optional<tBytes> ReceiveControl()
    {
        for (;;) {
            std::optional<tBytes> body = ReceiveBody();
            if (!body || body->empty() || (*body)[0] != 0)
                return body;
        }
    }
    // True once the far end closed the connection (what it still sends is read and
    // dropped on the way).
    bool WaitClosed()
    {
        uint8_t chunk[4096];
        for (;;) {
            if (fSocket.WaitReadable(kBoundMs) != nPlatform::tNetSocket::eWait::kReady)
                return false;
            size_t received = 0;
            const int result = fSocket.Receive(chunk, sizeof chunk, received);
            if (result == nPlatform::kWsaWouldBlock)
                continue;
            if (result != 0 || received == 0)
                return true;
        }
    }
    void Abort() { fSocket.Abort(); }
    void Close() { fSocket.Close(); }

private:
    bool ReadExactly(size_t count, tBytes& out)
    {
        out.resize(count);
        size_t done = 0;
        while (done < count) {
            if (fSocket.WaitReadable(kBoundMs) != nPlatform::tNetSocket::eWait::kReady)
                return false;
            size_t received = 0;
            const int result = fSocket.Receive(out.data() + done, count - done, received);
            if (result == nPlatform::kWsaWouldBlock)
                continue;
            if (result != 0 || received == 0)
                return false;
            done += received;
        }
        return true;
    }

    nPlatform::tNetSocket fListener;
    nPlatform::tNetSocket fSocket;
};

}  // namespace nWONTest
