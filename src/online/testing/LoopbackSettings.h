#pragma once
// What the presence and server-list tests share when they write settings that point a
// client at a server on this machine.
#include <cstdint>
#include <string>

namespace nOnlineTest {

// A bound on every wait for a peer: a test that passes it fails instead of hanging.
inline constexpr int kHangMs = 20000;

// A loopback address and port as a quoted settings value.
inline std::string Loopback(uint16_t port)
{
    return "\"127.0.0.1:" + std::to_string(port) + "\"";
}

}  // namespace nOnlineTest
