#pragma once
// Test support for the stand-ins: a client socket on loopback that writes raw bytes and
// reads while it steps the stand-ins' loop on the same thread, so that every wait is a
// wait for bytes (bounded only against a hang). Not used by the programs.
#include "platform/NetSocket.h"
#include "platform/testing/ProcessTestSupport.h"
#include "tools/fakesvc/StandinLoop.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace nFakeSvc {

inline constexpr uint32_t kSecondLoopback = 0x7F000002;

class tTestClient {
public:
    // Connects from the local address from (0: any) to the loop's address at port.
    bool mConnect(tStandinLoop& loop, uint16_t port, uint32_t from = 0)
    {
        if (fSocket.Open(nPlatform::tNetSocket::eKind::kStream) != 0 ||
            (from != 0 && fSocket.BindTo(from, 0, false) != 0))
            return false;
        const int started = fSocket.Connect(loop.mAddress(), port);
        int error = started;
        if (started == nPlatform::kWsaInProgress &&
            fSocket.WaitConnected(kHangMs, error) != nPlatform::tNetSocket::eWait::kReady)
            return false;
        return error == 0;
    }

    bool mSend(const std::string& bytes)
    {
        std::size_t at = 0;
        while (at < bytes.size()) {
            size_t sent = 0;
            const int result = fSocket.Send(bytes.data() + at, bytes.size() - at, sent);
            if (result != 0 && result != nPlatform::kWsaWouldBlock)
                return false;
            at += sent;
        }
        return true;
    }

    // Steps the loop and reads until done(what was read) holds or the stand-in closes;
    // everything read is kept in fReceived.
    const std::string& mReadUntil(tStandinLoop& loop, const std::function<bool(const std::string&)>& done)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
        while (!done(fReceived) && !fClosed && std::chrono::steady_clock::now() < giveUp) {
            loop.mStep(5);
            mReceiveWaiting();
        }
        return fReceived;
    }
    const std::string& mReadUntilHolds(tStandinLoop& loop, const std::string& text)
    {
        return mReadUntil(loop, [&](const std::string& got) { return got.find(text) != std::string::npos; });
    }
    const std::string& mReadUntilSize(tStandinLoop& loop, std::size_t size)
    {
        return mReadUntil(loop, [&](const std::string& got) { return got.size() >= size; });
    }
    const std::string& mReadUntilClosed(tStandinLoop& loop)
    {
        return mReadUntil(loop, [](const std::string&) { return false; });
    }
    // Takes the bytes read so far.
    std::string mTake()
    {
        std::string taken;
        taken.swap(fReceived);
        return taken;
    }

    bool fClosed = false;
    std::string fReceived;
    nPlatform::tNetSocket fSocket;

    static constexpr int kHangMs = 20000;

private:
    void mReceiveWaiting()
    {
        char buffer[8192];
        for (;;) {
            size_t received = 0;
            const int result = fSocket.Receive(buffer, sizeof buffer, received);
            if (result == nPlatform::kWsaWouldBlock)
                return;
            if (result != 0 || received == 0) {
                fClosed = true;
                return;
            }
            fReceived.append(buffer, received);
        }
    }
};

// A datagram socket of a test, stepping the loop while it waits for one datagram.
class tTestDatagram {
public:
    bool mOpen(uint32_t at = kLoopbackAddress)
    {
        return fSocket.Open(nPlatform::tNetSocket::eKind::kDatagram) == 0 && fSocket.BindTo(at, 0, false) == 0;
    }
    uint16_t mPort() const { return fSocket.LocalPort(); }
    void mSendTo(uint16_t port, const std::string& data)
    {
        size_t sent = 0;
        (void)fSocket.SendTo(kLoopbackAddress, port, data.data(), data.size(), sent);
    }
    // The next datagram, stepping the loop until one comes; false when none came.
    bool mReceive(tStandinLoop& loop, std::string& data, uint16_t& fromPort)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(tTestClient::kHangMs);
        while (std::chrono::steady_clock::now() < giveUp) {
            loop.mStep(5);
            char buffer[2048];
            size_t received = 0;
            uint32_t address = 0;
            bool truncated = false;
            if (fSocket.ReceiveFrom(buffer, sizeof buffer, received, address, fromPort, truncated) == 0) {
                data.assign(buffer, received);
                return true;
            }
        }
        return false;
    }
    // Steps the loop until nothing is waiting and the loop has had count passes more.
    bool mNothingWaits(tStandinLoop& loop, int passes = 20)
    {
        for (int i = 0; i < passes; ++i)
            loop.mStep(0);
        return fSocket.WaitReadable(0) != nPlatform::tNetSocket::eWait::kReady;
    }

    nPlatform::tNetSocket fSocket;
};

// Little-endian fields for requests written by hand.
inline std::string Le16(uint16_t value)
{
    return std::string{static_cast<char>(value), static_cast<char>(value >> 8)};
}
inline std::string Le32(uint32_t value)
{
    return Le16(static_cast<uint16_t>(value)) + Le16(static_cast<uint16_t>(value >> 16));
}
// A wide text: u16 length, then UTF-16LE of ASCII.
inline std::string Wide(const std::string& text)
{
    std::string out = Le16(static_cast<uint16_t>(text.size()));
    for (char c : text) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

// Reads the "<service> port <n>" lines of a started fakesvc into ports; true once its
// "ready" line came.
inline bool ReadStandinPorts(nPlatform::tSpawnedProgram& program, std::map<std::string, uint16_t>& ports)
{
    std::string line;
    while (program.mReadLine(line) && line != "ready") {
        const std::size_t at = line.find(" port ");
        if (at == std::string::npos)
            return false;
        ports[line.substr(0, at)] = static_cast<uint16_t>(std::stoul(line.substr(at + 6)));
    }
    return line == "ready";
}

}  // namespace nFakeSvc
